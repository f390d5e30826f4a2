// SPDX-License-Identifier: GPL-3.0-or-later
// Cruel's dead-end test: a position as a redeal leaves it whose first cards
// can never change, but by chains laid onto them that never leave, is lost. Hand-built positions
// where it holds (each proved lost by the plain exhaustive search) and, for each of its conditions,
// a won position that the test would take for lost without that condition; its answers agree with
// the plain search on random small positions, and the deals it proves lost at once are ones the
// general search does not win.

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "rules/rules.h"
#include "solver/cruel.h"
#include "solver/solver.h"

#include "hand_tables.h"

namespace {

using hand_tables::emptyTable;
using hand_tables::exhaustive;
using hand_tables::nextRandom;
using hand_tables::up;
using rules::Table;
using solver::Answer;

// The foundations in the deal's order of suits.
constexpr int FOUNDATION_SUITS[4] = {2, 1, 0, 3}; // hearts, diamonds, clubs, spades

solver::Budget nodes(uint64_t n) {
    solver::Budget b;
    b.nodes = n;
    return b;
}

// "C8" is the eight of clubs; "|" ends a pile. Without any "|" the cards are
// dealt as a redeal deals them, four to a pile.
Table cruelTable(const int (&homeHDCS)[4], const std::string& cards) {
    Table t = emptyTable(rules::CRUEL);
    for (int f = 0; f < 4; ++f)
        for (int r = 1; r <= homeHDCS[f]; ++r)
            t.push(f, up(FOUNDATION_SUITS[f], r));
    std::vector<std::vector<uint8_t>> piles(1);
    const bool inFours = cards.find('|') == std::string::npos;
    std::istringstream in(cards);
    std::string word;
    while (in >> word) {
        if (word == "|") {
            piles.emplace_back();
            continue;
        }
        const int suit = std::string("CDHS").find(word[0]);
        if (inFours && piles.back().size() == 4) piles.emplace_back();
        piles.back().push_back(up(suit, std::stoi(word.substr(1))));
    }
    for (size_t p = 0; p < piles.size(); ++p)
        for (size_t e = 0; e < piles[p].size(); ++e)
            t.push(4 + int(p),
                   e + 1 < piles[p].size() ? rules::turnedDown(piles[p][e]) : piles[p][e]);
    return t;
}

void expectWinningLine(const rules::GameRules& g, Table t, const std::vector<rules::Move>& line,
                       const std::string& where) {
    for (size_t k = 0; k < line.size(); ++k) {
        ASSERT_TRUE(rules::isLegal(g, t, line[k])) << where << " move " << k;
        rules::play(g, t, line[k]);
    }
    EXPECT_TRUE(rules::isWon(g, t)) << where;
}

struct FrontCase {
    const char* what;
    int home[4]; // hearts, diamonds, clubs, spades put away
    const char* cards;
    bool frozen;
    Answer answer;
};

const FrontCase FRONT_CASES[] = {
    // The first pile's top, the nine, can never go home (the eight lies
    // beneath it) nor onto the ten (covered by the seven under the nine).
    {"top with a lower card of its suit and its next card covered beneath it",
     {13, 13, 3, 13},
     "C8 C10 C7 C9 C13 C5 C11 C12 C6 C4",
     true,
     Answer::LOST},
    // The king on top goes home only after the five beneath it.
    {"a king on top of a lower card of its suit",
     {13, 13, 3, 13},
     "C5 C7 C4 C13 C6 C8 C9 C10 C11 C12",
     true,
     Answer::LOST},
    // The run ends inside the first pile: the nine lies for good on the ten
    // that lies on the eight; the club on top of them may come and go.
    {"a run that ends below the pile's top",
     {13, 7, 8, 13},
     "D8 D10 D9 C9 D11 C11 C10 C12 C13 D13 D12",
     true,
     Answer::LOST},
    // The run goes on into the second pile: the first pile's top, the seven,
    // could take only the six, which lies covered in the run.
    {"a run past the first pile whose tops take nothing",
     {13, 5, 13, 13},
     "D11 D9 D6 D7 D8 D10 D12 D13",
     true,
     Answer::LOST},
    // Without a lower card of its suit in the run, the top (the nine) goes
    // home. The ten, first of the next pile, does not cover the nine either.
    {"a top that may go home", {13, 13, 8, 13}, "C13 C12 C11 C9 C10", false, Answer::WON},
    // The queen on top goes onto the king, which shows on the next pile.
    {"a top whose next higher card shows elsewhere",
     {8, 13, 9, 13},
     "C11 H13 H12 C12 H10 H11 C10 C13 H9",
     false,
     Answer::WON},
    // The six goes onto the seven on top of the first pile, and every card of
    // the run after the seven moves one place on at the redeal.
    {"a top that takes a card with more of the run after it",
     {13, 13, 13, 4},
     "S13 S5 S9 S7 S10 S12 S8 S11 S6",
     false,
     Answer::WON},
    // The nine on top could take the eight, with the ten and the king after
    // it; laid on, the eight lies covered by the ten, which lies covered by
    // the king, which can never go home: stable with the chain as without.
    {"a top whose chain leaves the run stable",
     {13, 13, 6, 13},
     "C12 C11 C7 C9 C10 C13 C8",
     true,
     Answer::LOST},
    {"a top whose chain leaves the run stable, another suit",
     {13, 6, 13, 13},
     "D11 D12 D10 D9 D7 D13 D8",
     true,
     Answer::LOST},
    // With the ten laid on the jack the run is stable, but with the ten and
    // the nine laid on it the queen comes to a pile's top where the jack may
    // go onto it, and the win opens: every length of chain must be looked at.
    {"a chain stable when one card long but not when two",
     {3, 13, 13, 13},
     "H4 H6 H8 H11 H13 H12 H5 H7 H9 H10",
     false,
     Answer::WON},
    // Here the whole chain leaves the run stable and a shorter one does not.
    {"a chain stable when whole but not when shorter",
     {2, 13, 13, 13},
     "H13 H12 H5 H10 H11 H3 H4 H7 H8 H6 H9",
     false,
     Answer::WON},
    // A top that may take a chain with more of the run after it: the run as
    // it lies is stable, the runs with the chain are not.
    {"a chain that unsettles the run",
     {13, 13, 4, 13},
     "C13 C6 C5 C9 C12 C7 C10 C11 C8",
     false,
     Answer::WON},
    // Dealt in fours these would lie as one frozen pile; as they lie, the
    // queen goes onto the king and frees the jack.
    {"not as a redeal leaves it", {10, 13, 13, 13}, "H11 H12 | H13", false, Answer::WON},
};

TEST(CruelDeadEnd, HandBuiltPositionsAgreeWithThePlainSearch) {
    const rules::GameRules& g = rules::rulesFor(rules::CRUEL);
    for (const FrontCase& c : FRONT_CASES) {
        const Table t = cruelTable(c.home, c.cards);
        ASSERT_FALSE(solver::cruelPacked(g, t).empty()) << c.what;
        EXPECT_EQ(solver::cruelFrozenFront(g, t), c.frozen) << c.what;
        ASSERT_EQ(exhaustive(g, t, 200'000), c.answer) << c.what;
        const solver::Result r = solver::solve(g, t, nodes(200'000));
        EXPECT_EQ(r.answer, c.answer) << c.what;
        if (r.answer == Answer::WON) expectWinningLine(g, t, r.moves, c.what);
    }
}

// Random positions of one or two suits, mostly as a redeal leaves them, where
// the test often holds: the search's answers are the plain search's.
TEST(CruelDeadEnd, RandomSmallPositionsAgreeWithThePlainSearch) {
    const rules::GameRules& g = rules::rulesFor(rules::CRUEL);
    uint32_t seed = 2027;
    int frozen = 0, won = 0, lost = 0;
    for (int k = 0; k < 300; ++k) {
        int home[4] = {13, 13, 13, 13};
        const int suits = 1 + int(nextRandom(seed) % 2);
        const int left = 4 + int(nextRandom(seed) % 8);
        for (int s = 0; s < suits; ++s)
            home[nextRandom(seed) % 4] = 13 - left / suits;
        std::vector<std::string> cards;
        for (int f = 0; f < 4; ++f)
            for (int r = home[f] + 1; r <= 13; ++r)
                cards.push_back(std::string(1, "CDHS"[FOUNDATION_SUITS[f]]) + std::to_string(r));
        for (size_t i = cards.size(); i > 1; --i)
            std::swap(cards[i - 1], cards[nextRandom(seed) % i]);
        // One in four lies in piles of one to four cards, not as dealt.
        const bool dealt = nextRandom(seed) % 4 != 0;
        std::string text;
        for (size_t i = 0, inPile = 0; i < cards.size(); ++i) {
            if (!dealt && inPile > 0 && nextRandom(seed) % 3 == 0) {
                text += "| ";
                inPile = 0;
            }
            text += cards[i] + " ";
            ++inPile;
        }
        const Table t = cruelTable(home, text);
        const Answer plain = exhaustive(g, t, 100'000);
        ASSERT_NE(plain, Answer::UNKNOWN) << text;
        const solver::Result r = solver::solve(g, t, nodes(100'000));
        ASSERT_EQ(r.answer, plain) << text;
        if (solver::cruelFrozenFront(g, t)) {
            ++frozen;
            EXPECT_EQ(plain, Answer::LOST) << text;
        }
        won += plain == Answer::WON;
        lost += plain == Answer::LOST;
        if (r.answer == Answer::WON) expectWinningLine(g, t, r.moves, text);
    }
    EXPECT_GT(frozen, 30);
    EXPECT_GT(won, 30);
    EXPECT_GT(lost, 30);
}

// Deals whose first pile is frozen from the deal (a king on top of a lower
// club; the diamond king on the jack) are answered at once, and the general
// search finds no win from them.
TEST(CruelDeadEnd, DealsLostFromTheFirstPile) {
    const rules::GameRules& g = rules::rulesFor(rules::CRUEL);
    rules::GameRules general = g;
    general.solver.search = rules::SEARCH_GENERAL;
    for (uint32_t deal : {16u, 20u}) {
        const Table t = rules::deal(g, deal);
        EXPECT_TRUE(solver::cruelFrozenFront(g, t)) << deal;
        const solver::Result r = solver::solve(g, t, nodes(1'000));
        EXPECT_EQ(r.answer, Answer::LOST) << deal;
        EXPECT_NE(solver::solve(general, t, nodes(20'000)).answer, Answer::WON) << deal;
    }
    // A deal that is won is not frozen.
    EXPECT_FALSE(solver::cruelFrozenFront(g, rules::deal(g, 1)));
}

} // namespace
