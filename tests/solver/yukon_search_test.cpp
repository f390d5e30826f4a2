// SPDX-License-Identifier: GPL-3.0-or-later
// Yukon's own search: its answers agree with a plain exhaustive search over
// the rules layer's moves on small positions, each of its pruning rules keeps
// a win that a wrong application loses, its lines replay to a win through the
// rules layer, and it keeps to its budgets.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "rules/rules.h"
#include "solver/solver.h"
#include "solver/yukon.h"

#include "hand_tables.h"

namespace {

using hand_tables::down;
using hand_tables::emptyTable;
using hand_tables::fill;
using hand_tables::up;
using rules::Table;
using solver::Answer;

constexpr int CLUBS = 0, DIAMONDS = 1, HEARTS = 2, SPADES = 3;

const rules::GameRules& yukon() {
    return rules::rulesFor(rules::YUKON);
}

// A small position from a deal: each suit's low cards already home, the
// others where the deal put them (a column's new top turned up).
Table smallPosition(uint32_t deal, int inPlay, std::mt19937& rng) {
    const rules::GameRules& g = yukon();
    const Table dealt = rules::deal(g, deal);
    int home[4];
    for (int left = 999; left > inPlay + 3 || left < inPlay - 3;) {
        left = 0;
        for (int s = 0; s < 4; ++s) {
            home[s] = int(rng() % 14);
            left += 13 - home[s];
        }
        if (left == 0) left = 999;
    }
    Table t = emptyTable(rules::YUKON);
    for (int s = 0; s < 4; ++s)
        for (int r = 1; r <= home[s]; ++r)
            t.push(g.foundations[s], up(s, r));
    for (int p = 0; p < g.pileCount; ++p) {
        if (!g.piles[p].draggable) continue;
        for (int i = 0; i < dealt.count(p); ++i)
            if (rules::rankOf(dealt.at(p, i)) > home[rules::suitOf(dealt.at(p, i))])
                t.push(p, dealt.at(p, i));
        if (t.count(p) > 0) t.set(p, t.count(p) - 1, rules::turnedUp(t.last(p)));
    }
    return t;
}

// Plays a line from t through the rules layer: every move legal, the table won.
void expectWinningLine(const rules::GameRules& g, Table t, const std::vector<rules::Move>& line) {
    for (const rules::Move& m : line) {
        ASSERT_TRUE(rules::isLegal(g, t, m));
        rules::play(g, t, m);
    }
    EXPECT_TRUE(rules::isWon(g, t));
}

solver::Budget nodes(uint64_t n) {
    solver::Budget b;
    b.nodes = n;
    return b;
}

// The search and the plain one give the same answer on every small position
// (some with face-down cards left, many with several columns of nothing
// face down, which the search takes as a set), and every win replays.
TEST(YukonSearch, AgreesWithAPlainExhaustiveSearchOnSmallPositions) {
    ASSERT_EQ(yukon().solver.search, rules::SEARCH_YUKON);
    std::mt19937 rng(20261225);
    int won = 0, lost = 0;
    for (uint32_t deal = 1; deal <= 80; ++deal) {
        const Table t = smallPosition(deal, deal % 2 ? 15 : 18, rng);
        SCOPED_TRACE("deal " + std::to_string(deal));
        const Answer slow = hand_tables::exhaustive(yukon(), t, 400'000);
        ASSERT_NE(slow, Answer::UNKNOWN);
        const solver::Result fast = solver::solve(yukon(), t, nodes(400'000));
        ASSERT_EQ(fast.answer, slow);
        if (fast.answer == Answer::WON) {
            ++won;
            expectWinningLine(yukon(), t, fast.moves);
        } else {
            ++lost;
        }
    }
    // Both answers come up, or the comparison shows little.
    EXPECT_GT(won, 10);
    EXPECT_GT(lost, 10);
}

// Moves off a face-up card: the only win moves the jack of diamonds off the
// 8 of spades so that the 10 of clubs, carrying the 8, can go onto it. A rule
// that asked only whether the uncovered 8 goes home, takes a card or moves
// alone would prune that move and call the deal lost.
TEST(YukonSearch, AMoveOffAFaceUpCardIsKeptWhereTheCardBeneathIsCarriedOntoIt) {
    Table t = emptyTable(rules::YUKON);
    for (int r = 1; r <= 9; ++r)
        t.push(0, up(CLUBS, r));
    for (int r = 1; r <= 10; ++r)
        t.push(1, up(DIAMONDS, r));
    for (int r = 1; r <= 12; ++r)
        t.push(2, up(HEARTS, r));
    for (int r = 1; r <= 5; ++r)
        t.push(3, up(SPADES, r));
    fill(t, 5, {up(SPADES, 7), up(SPADES, 11), up(CLUBS, 11)});
    fill(t, 6, {down(CLUBS, 12), up(SPADES, 12), up(CLUBS, 13)});
    fill(t, 7, {up(HEARTS, 13), up(SPADES, 13)});
    fill(t, 8, {down(SPADES, 9), down(SPADES, 6), up(CLUBS, 10), up(SPADES, 8), up(DIAMONDS, 11)});
    fill(t, 9, {down(SPADES, 10), up(DIAMONDS, 12)});
    fill(t, 10, {up(DIAMONDS, 13)});
    const solver::Result r = solver::solve(yukon(), t, nodes(200'000));
    ASSERT_EQ(r.answer, Answer::WON);
    expectWinningLine(yukon(), t, r.moves);
    EXPECT_EQ(hand_tables::exhaustive(yukon(), t, 200'000), Answer::WON);
    solver::YukonRules narrow;
    narrow.narrowUncovering = true;
    EXPECT_EQ(solver::solveYukon(yukon(), t, nodes(200'000), narrow).answer, Answer::LOST);
}

// Home by ranks, which holds in Klondike but not in Yukon: the queen of
// hearts meets the rule (the black jacks' suits at the 10 or above, the
// diamonds at the 9), but the jack of spades must go onto her carrying the
// queen of spades, which lies on it out of sequence as only Yukon allows, to
// turn up the 10 of diamonds. The search leaves the rule out and wins; with
// the rule it sends the queen home and calls the deal lost.
TEST(YukonSearch, AQueenThatKlondikeWouldSendHomeIsKeptForTheCardsItCarries) {
    Table t = emptyTable(rules::YUKON);
    const int home[4] = {13, 9, 11, 10};
    for (int s = 0; s < 4; ++s)
        for (int r = 1; r <= home[s]; ++r)
            t.push(s, up(s, r));
    fill(t, 4,
         {down(DIAMONDS, 13), down(HEARTS, 13), down(DIAMONDS, 12), down(DIAMONDS, 10),
          up(SPADES, 11), up(SPADES, 12)});
    fill(t, 5, {up(HEARTS, 12)});
    fill(t, 6, {down(SPADES, 13), up(DIAMONDS, 11)});
    const solver::Result r = solver::solve(yukon(), t, nodes(100'000));
    ASSERT_EQ(r.answer, Answer::WON);
    expectWinningLine(yukon(), t, r.moves);
    EXPECT_EQ(hand_tables::exhaustive(yukon(), t, 100'000), Answer::WON);
    solver::YukonRules klondike;
    klondike.homeByRanks = true;
    EXPECT_EQ(solver::solveYukon(yukon(), t, nodes(100'000), klondike).answer, Answer::LOST);
}

// Deals as dealt: each win replays through the rules layer, and the same
// table and node budget give the same line again (the probes' weighings come
// from a fixed seed, never from the clock).
TEST(YukonSearch, WinsDealsWithLinesThatReplayTheSameEachTime) {
    int won = 0;
    for (uint32_t deal : {1u, 2u, 3u, 11u}) {
        const Table t = rules::deal(yukon(), deal);
        const solver::Result a = solver::solve(yukon(), t, nodes(60'000));
        SCOPED_TRACE("deal " + std::to_string(deal));
        if (a.answer != Answer::WON) continue;
        ++won;
        expectWinningLine(yukon(), t, a.moves);
        const solver::Result b = solver::solve(yukon(), t, nodes(60'000));
        ASSERT_EQ(b.answer, Answer::WON);
        ASSERT_EQ(a.moves.size(), b.moves.size());
        for (size_t i = 0; i < a.moves.size(); ++i)
            EXPECT_TRUE(rules::sameAction(a.moves[i], b.moves[i])) << i;
    }
    EXPECT_GE(won, 3);
}

// The search keeps to its budgets: a node budget too small for a deal gives
// unknown after at most that many positions, never a guess; a raised cancel
// flag gives unknown at once and says so.
TEST(YukonSearch, KeepsToItsNodeBudgetAndItsCancelFlag) {
    const Table t = rules::deal(yukon(), 4);
    const solver::Result r = solver::solve(yukon(), t, nodes(300));
    EXPECT_EQ(r.answer, Answer::UNKNOWN);
    EXPECT_LE(r.nodes, 301u);
    std::atomic<bool> cancel{true};
    solver::Budget stopped;
    stopped.cancel = &cancel;
    const solver::Result c = solver::solve(yukon(), t, stopped);
    EXPECT_EQ(c.answer, Answer::UNKNOWN);
    EXPECT_TRUE(c.cancelled);
}

// Memory: where the memory budget is too small for the complete search, the
// search gives its room up and looks for wins alone, so a loss it could
// otherwise prove is unknown (never a guess), and a win is still found and
// replays.
TEST(YukonSearch, WithLittleMemoryALossIsUnknownAndAWinIsStillFound) {
    const Table lost = rules::deal(yukon(), 20);
    EXPECT_EQ(solver::solve(yukon(), lost, nodes(20'000)).answer, Answer::LOST);
    solver::Budget tiny = nodes(20'000);
    tiny.bytes = 256 * 1024;
    EXPECT_EQ(solver::solve(yukon(), lost, tiny).answer, Answer::UNKNOWN);
    const Table won = rules::deal(yukon(), 43);
    solver::Budget small = nodes(100'000);
    small.bytes = 8 * 1024 * 1024;
    const solver::Result r = solver::solve(yukon(), won, small);
    ASSERT_EQ(r.answer, Answer::WON);
    expectWinningLine(yukon(), won, r.moves);
}

// A position the packed form has no room for (a face-down card above a
// face-up one, which no play leads to) is answered by the general search.
TEST(YukonSearch, APositionThePackedFormCannotHoldGoesToTheGeneralSearch) {
    Table t = emptyTable(rules::YUKON);
    for (int s : {DIAMONDS, HEARTS, SPADES})
        for (int r = 1; r <= 13; ++r)
            t.push(s, up(s, r));
    for (int r = 13; r >= 3; --r)
        t.push(4, up(CLUBS, r));
    t.push(4, down(CLUBS, 1));
    t.push(4, up(CLUBS, 2));
    rules::GameRules plain = yukon();
    plain.solver.search = rules::SEARCH_GENERAL;
    const solver::Result r = solver::solve(yukon(), t, nodes(10'000));
    EXPECT_NE(r.answer, Answer::UNKNOWN);
    EXPECT_EQ(r.answer, solver::solve(plain, t, nodes(10'000)).answer);
}

} // namespace
