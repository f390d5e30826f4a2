// SPDX-License-Identifier: GPL-3.0-or-later
// Corona's own search: its packed position follows the rules layer move for
// move (the automatic play included), every move it leaves out after stock
// turns leads where the same move before the turns leads, its dead end is
// sound, and its answers agree with a plain exhaustive search.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "rules/rules.h"
#include "solver/corona.h"
#include "solver/solver.h"

#include "hand_tables.h"

namespace {

using hand_tables::emptyTable;
using hand_tables::exhaustive;
using hand_tables::fill;
using hand_tables::nextRandom;
using hand_tables::up;
using rules::Move;
using rules::Table;
using solver::Answer;

const rules::GameRules& corona() {
    return rules::rulesFor(rules::CORONA);
}

solver::Budget nodes(uint64_t n) {
    solver::Budget b;
    b.nodes = n;
    b.milliseconds = 0;
    return b;
}

bool isStockClick(const Move& m) {
    return m.kind == rules::STOCK_TURN;
}

// Tables along random lines of the rules layer's moves from a few deals.
std::vector<Table> randomTables() {
    const rules::GameRules& g = corona();
    std::vector<Table> out;
    uint32_t seed = 12345;
    for (uint32_t deal = 1; deal <= 6; ++deal) {
        Table t = rules::deal(g, deal);
        for (int step = 0; step < 90; ++step) {
            if (step % 9 == 0) out.push_back(t);
            const std::vector<Move> legal = rules::legalMoves(g, t);
            if (legal.empty()) break;
            // Card moves more often than clicks, so that the lines go deep.
            std::vector<Move> cards;
            for (const Move& m : legal)
                if (!isStockClick(m)) cards.push_back(m);
            const bool click = cards.empty() || nextRandom(seed) % 3 == 0;
            const Move m = click ? legal[nextRandom(seed) % legal.size()]
                                 : cards[nextRandom(seed) % cards.size()];
            rules::play(g, t, m);
        }
    }
    return out;
}

TEST(CoronaSteps, LeadWhereTheRulesLead) {
    const rules::GameRules& g = corona();
    int checked = 0;
    for (const Table& t : randomTables()) {
        ASSERT_FALSE(solver::corona::packedOf(g, t).empty());
        for (const solver::corona::StepLine& st : solver::corona::steps(g, t)) {
            ASSERT_FALSE(st.moves.empty());
            Table c = t;
            for (const Move& m : st.moves) {
                ASSERT_TRUE(rules::isLegal(g, c, m));
                rules::play(g, c, m);
            }
            ASSERT_EQ(solver::corona::packedOf(g, c), st.packed);
            ++checked;
        }
    }
    EXPECT_GT(checked, 500);
}

std::string key(const std::vector<uint8_t>& packed) {
    return std::string(packed.begin(), packed.end());
}

// Every card move after any number of turns is a step, or leads where the
// same move made before the turns, followed by them, leads.
TEST(CoronaSteps, LeaveOutOnlyMovesTheTurnsCommuteWith) {
    const rules::GameRules& g = corona();
    int leftOut = 0, covered = 0;
    for (const Table& t : randomTables()) {
        std::set<std::string> reached;
        for (const solver::corona::StepLine& st : solver::corona::steps(g, t))
            reached.insert(key(st.packed));
        Table turned = t;
        std::vector<Move> clicks;
        for (int k = 0; k <= 70; ++k) {
            for (const Move& m : rules::legalMoves(g, turned)) {
                if (isStockClick(m)) continue;
                Table c = turned;
                rules::play(g, c, m);
                if (rules::isWon(g, c) || reached.count(key(solver::corona::packedOf(g, c)))) {
                    ++covered;
                    continue;
                }
                ASSERT_TRUE(rules::isLegal(g, t, m)) << "k " << k;
                Table before = t;
                rules::play(g, before, m);
                for (const Move& click : clicks) {
                    ASSERT_TRUE(rules::isLegal(g, before, click));
                    rules::play(g, before, click);
                }
                ASSERT_EQ(solver::corona::packedOf(g, before), solver::corona::packedOf(g, c))
                    << "k " << k;
                ++leftOut;
            }
            bool clicked = false;
            for (const Move& m : rules::legalMoves(g, turned))
                if (isStockClick(m)) {
                    rules::play(g, turned, m);
                    clicks.push_back(m);
                    clicked = true;
                    break;
                }
            if (!clicked) break;
        }
    }
    EXPECT_GT(leftOut, 100);
    EXPECT_GT(covered, 100);
}

// The last hearts: both foundations of hearts at four, the other suits
// home, the two fives of hearts under a card in the first pile, one card
// alone in the second and the rest in the third, the sixes on top.
Table lastHearts(uint8_t overFives, uint8_t alone) {
    const rules::GameRules& g = corona();
    Table t = emptyTable(rules::CORONA);
    const int suits[8] = {0, 0, 1, 1, 2, 2, 3, 3};
    for (int k = 0; k < 8; ++k)
        for (int r = 1; r <= (suits[k] == 2 ? 4 : 13); ++r)
            t.push(g.foundations[k], up(suits[k], r));
    fill(t, g.autoSources[0], {up(2, 5), up(2, 5), overFives});
    fill(t, g.autoSources[1], {alone});
    int left[14] = {0, 0, 0, 0, 0, 0, 2, 2, 2, 2, 2, 2, 2, 2};
    --left[rules::rankOf(overFives)];
    --left[rules::rankOf(alone)];
    for (int r = 13; r >= 6; --r)
        for (int copy = 0; copy < left[r]; ++copy)
            t.push(g.autoSources[2], up(2, r));
    return t;
}

TEST(CoronaDeadEnd, ACardThatCanNeverLeaveIsALoss) {
    const rules::GameRules& g = corona();
    struct Case {
        const char* what;
        uint8_t overFives, alone;
        bool blocked;
        Answer answer;
    };
    const Case cases[] = {
        // The king can only go home, which needs a five beneath it.
        {"a king over both fives", up(2, 13), up(2, 12), true, Answer::LOST},
        // The queen goes onto the other king: not blocked, and won.
        {"a queen over both fives, a king open", up(2, 12), up(2, 13), false, Answer::WON},
    };
    for (const Case& c : cases) {
        const Table t = lastHearts(c.overFives, c.alone);
        EXPECT_EQ(solver::corona::blocked(g, t), c.blocked) << c.what;
        EXPECT_EQ(exhaustive(g, t, 200'000), c.answer) << c.what;
        const solver::Result r = solver::solve(g, t, nodes(100'000));
        EXPECT_EQ(r.answer, c.answer) << c.what;
    }
}

// The hearts from the five up out, as lastHearts, with the piles and the
// talon given (the waste's cards bottom first, the stock's in the order
// they turn).
Table heartsFromFive(std::initializer_list<std::initializer_list<int>> piles,
                     std::initializer_list<int> waste, std::initializer_list<int> stock) {
    const rules::GameRules& g = corona();
    Table t = emptyTable(rules::CORONA);
    const int suits[8] = {0, 0, 1, 1, 2, 2, 3, 3};
    for (int k = 0; k < 8; ++k)
        for (int r = 1; r <= (suits[k] == 2 ? 4 : 13); ++r)
            t.push(g.foundations[k], up(suits[k], r));
    int i = 0;
    for (const auto& pile : piles) {
        for (int r : pile)
            t.push(g.autoSources[i], up(2, r));
        ++i;
    }
    for (int r : waste)
        t.push(g.refillSources[0], up(2, r));
    std::vector<int> turns(stock);
    for (auto it = turns.rbegin(); it != turns.rend(); ++it)
        t.push(g.refillSources[1], rules::turnedDown(up(2, *it)));
    return t;
}

// Each part of what a card's going home needs, with a table where leaving
// that part out would call a won table lost (each checked against the plain
// exhaustive search), and one like them that is lost, which the test must
// read off without search though the single-pile test does not see it.
TEST(CoronaDeadEnd, ACardNoLineCanBringHomeIsALoss) {
    const rules::GameRules& g = corona();
    struct Case {
        const char* what;
        Table t;
        bool stuck;
        Answer answer;
    };
    const Case cases[] = {
        // Each seven lies over a five and an eight, the other copies under
        // the other seven: neither seven can leave, across two piles.
        {"two sevens over each other's five and eight",
         heartsFromFive({{5, 8, 7}, {5, 8, 7}, {13, 13, 12, 12, 11, 11, 10, 10, 9, 9}, {6, 6}}, {},
                        {}),
         true, Answer::LOST},
        // One eight comes from the stock onto a nine on a pile's top: the
        // seven above a five goes onto it.
        {"an eight from the stock onto an open nine",
         heartsFromFive({{5, 8, 7}, {5, 7}, {13, 13, 12, 12, 11, 11, 10, 10, 9, 9}, {6, 6}}, {},
                        {8}),
         false, Answer::WON},
        // The king in the waste lies on a five, the other five lies under
        // two sevens and eights that wait for each other: only the king's
        // going into an empty pile frees the five the rest needs.
        {"a king in the waste into an empty pile",
         heartsFromFive({{5, 8, 7}, {8, 7}, {6}, {13, 12, 12, 11, 11, 10, 10, 9, 9, 6}}, {5, 13},
                        {}),
         false, Answer::WON},
        // The first seven goes home on one five and one six, the other five
        // lying under the other seven (asking two of each lower rank for
        // every card would call it lost); that seven then goes onto the
        // eight the first one uncovers.
        {"a seven home on one five, the other five under the other seven",
         heartsFromFive({{5, 8, 7}, {8, 7}, {13, 13, 12, 12, 11, 11, 10, 10, 9, 9}, {5}, {6, 6}},
                        {}, {}),
         false, Answer::WON},
    };
    for (const Case& c : cases) {
        ASSERT_FALSE(solver::corona::packedOf(g, c.t).empty()) << c.what;
        EXPECT_FALSE(solver::corona::blocked(g, c.t)) << c.what;
        EXPECT_EQ(solver::corona::stuck(g, c.t), c.stuck) << c.what;
        EXPECT_EQ(exhaustive(g, c.t, 200'000), c.answer) << c.what;
        const solver::Result r = solver::solve(g, c.t, nodes(100'000));
        EXPECT_EQ(r.answer, c.answer) << c.what;
        if (c.stuck) {
            EXPECT_LE(r.nodes, 1u) << c.what;
        }
    }
}

// No table along a won line is a dead end, nor any on random lines from
// won deals that the plain search still wins.
TEST(CoronaDeadEnd, NoTableOnAWonLineIsADeadEnd) {
    const rules::GameRules& g = corona();
    int checked = 0;
    for (uint32_t deal : {8u, 17u, 23u, 24u}) {
        Table t = rules::deal(g, deal);
        const solver::Result line = solver::solve(g, t, nodes(40'000));
        ASSERT_EQ(line.answer, Answer::WON) << deal;
        for (const Move& m : line.moves) {
            EXPECT_FALSE(solver::corona::stuck(g, t)) << deal;
            rules::play(g, t, m);
            ++checked;
        }
    }
    for (const Table& t : randomTables())
        if (solver::corona::stuck(g, t)) {
            EXPECT_NE(exhaustive(g, t, 20'000), Answer::WON);
            ++checked;
        }
    EXPECT_GT(checked, 400);
}

// The cards off the foundations shuffled among their places.
Table shuffled(const rules::GameRules& g, Table t, uint32_t seed) {
    std::vector<int> places;
    for (int p = 0; p < t.pileCount; ++p) {
        bool home = false;
        for (int k = 0; k < g.foundationCount; ++k)
            home = home || g.foundations[k] == p;
        for (int i = 0; !home && i < t.count(p); ++i)
            places.push_back(t.begin(p) + i);
    }
    for (size_t k = places.size(); k > 1; --k) {
        const size_t j = nextRandom(seed) % k;
        const uint8_t a = t.entries[places[k - 1]], b = t.entries[places[j]];
        t.entries[places[k - 1]] = rules::isFaceDown(a) ? rules::turnedDown(b) : rules::turnedUp(b);
        t.entries[places[j]] = rules::isFaceDown(b) ? rules::turnedDown(a) : rules::turnedUp(a);
    }
    return t;
}

TEST(CoronaSearch, AgreesWithAPlainExhaustiveSearch) {
    const rules::GameRules& g = corona();
    int compared = 0, won = 0, lost = 0, unknown = 0;
    for (uint32_t deal : {8u, 17u, 23u, 24u}) {
        const Table root = rules::deal(g, deal);
        const solver::Result line = solver::solve(g, root, nodes(40'000));
        ASSERT_EQ(line.answer, Answer::WON) << deal;
        for (size_t back : {size_t(8 + deal % 5), size_t(14 + deal % 7)}) {
            Table t = root;
            const size_t n = line.moves.size() - std::min(line.moves.size(), back);
            for (size_t k = 0; k < n; ++k)
                rules::play(g, t, line.moves[k]);
            // The table itself, two shuffles of it and, near the end, the
            // table short of one card (which no line wins: every search must
            // meet every position it can reach).
            Table shortOfOne = t;
            for (int i = 0; i < g.autoSourceCount; ++i)
                if (shortOfOne.count(g.autoSources[i]) > 0) {
                    shortOfOne.pop(g.autoSources[i]);
                    break;
                }
            for (uint32_t seed = 0; seed <= (back < 14 ? 3u : 2u); ++seed) {
                const Table pos = seed == 0   ? t
                                  : seed == 3 ? shortOfOne
                                              : shuffled(g, t, deal * 7919u + seed * 104729u);
                const Answer plain = exhaustive(g, pos, 4'000);
                if (plain == Answer::UNKNOWN) continue;
                const solver::Result fast = solver::solve(g, pos, nodes(10'000));
                // Its budget may run out where the plain search's order
                // finds a win sooner, but an answer it gives is the plain
                // search's.
                if (fast.answer == Answer::UNKNOWN) {
                    ++unknown;
                    continue;
                }
                ASSERT_EQ(fast.answer, plain) << "deal " << deal << " back " << back;
                ++compared;
                won += plain == Answer::WON;
                lost += plain == Answer::LOST;
                if (fast.answer != Answer::WON) continue;
                Table c = pos;
                for (const Move& m : fast.moves) {
                    ASSERT_TRUE(rules::isLegal(g, c, m));
                    rules::play(g, c, m);
                }
                EXPECT_TRUE(rules::isWon(g, c));
            }
        }
    }
    EXPECT_GE(compared, 12);
    EXPECT_LE(unknown, compared);
    EXPECT_GT(won, 0);
    EXPECT_GT(lost, 0);
}

// A table the packed form does not model is searched by the reserve
// games' search, and bad input answers without a crash.
TEST(CoronaSearch, TablesOutsideThePackedFormStillAnswer) {
    const rules::GameRules& g = corona();
    Table t = lastHearts(up(2, 12), up(2, 13));
    EXPECT_FALSE(solver::corona::packedOf(g, t).empty());
    // A face-down card on the table.
    Table down = t;
    down.entries[down.begin(g.autoSources[1])] = rules::turnedDown(up(2, 13));
    EXPECT_TRUE(solver::corona::packedOf(g, down).empty());
    const solver::Result r = solver::solve(g, down, nodes(2'000));
    if (r.answer == Answer::WON) {
        Table c = down;
        for (const Move& m : r.moves) {
            ASSERT_TRUE(rules::isLegal(g, c, m));
            rules::play(g, c, m);
        }
        EXPECT_TRUE(rules::isWon(g, c));
    }
    // A pile too tall to grow down to an Ace in the packed form (no deal
    // makes one).
    Table tall = emptyTable(rules::CORONA);
    for (int i = 0; i < 16; ++i)
        tall.push(g.autoSources[0], up(i % 4, 13));
    tall.push(g.autoSources[1], up(0, 12));
    EXPECT_TRUE(solver::corona::packedOf(g, tall).empty());
    EXPECT_NE(solver::solve(g, tall, nodes(2'000)).answer, Answer::WON);
    // Another layout.
    Table few = emptyTable(rules::KLONDIKE_1);
    EXPECT_TRUE(solver::corona::packedOf(g, few).empty());
    EXPECT_NO_FATAL_FAILURE(solver::solve(g, few, nodes(100)));
}

} // namespace
