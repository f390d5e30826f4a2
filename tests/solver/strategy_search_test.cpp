// SPDX-License-Identifier: GPL-3.0-or-later
// Strategy's own search: the placings it finds win through the rules layer,
// the same deal and budget give the same line, and the node budget holds;
// the rules its placing search leaves choices out by keep every win (hand-
// built positions), and its answers agree with a plain exhaustive search on
// small positions.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/game.h"
#include "host/catalogue.h"
#include "rules/rules.h"
#include "solver/solver.h"

#include "hand_tables.h"

namespace {

using hand_tables::emptyTable;
using hand_tables::up;

using rules::Move;
using rules::Table;
using solver::Answer;

solver::Budget nodes(uint64_t n) {
    solver::Budget b;
    b.nodes = n;
    b.milliseconds = 0;
    return b;
}

Table dealt(uint32_t deal) {
    std::unique_ptr<Game> game = makeGame(rules::STRATEGY);
    game->newDeal(DEAL_NUMBER, deal);
    return game->table();
}

TEST(StrategySearch, PlacingsFoundWinThroughTheRulesLayer) {
    const rules::GameRules& g = rules::rulesFor(rules::STRATEGY);
    int won = 0;
    for (uint32_t deal = 1; deal <= 12; ++deal) {
        const Table t = dealt(deal);
        const solver::Result r = solver::solve(g, t, nodes(400'000));
        if (r.answer != Answer::WON) continue;
        ++won;
        Table u = t;
        bool placing = true;
        for (size_t k = 0; k < r.moves.size(); ++k) {
            const Move& m = r.moves[k];
            ASSERT_TRUE(rules::isLegal(g, u, m)) << "deal " << deal << " move " << k;
            // Every card is placed before any goes home.
            if (m.kind != rules::PLACE) placing = false;
            EXPECT_TRUE(placing || m.kind != rules::PLACE) << "deal " << deal;
            rules::play(g, u, m);
        }
        EXPECT_TRUE(rules::isWon(g, u)) << "deal " << deal;
    }
    // Most of these deals are won within the budget.
    EXPECT_GE(won, 8);
}

TEST(StrategySearch, TheSameDealAndBudgetGiveTheSameLineAndTheNodeBudgetHolds) {
    const rules::GameRules& g = rules::rulesFor(rules::STRATEGY);
    const Table t = dealt(3);
    const solver::Result a = solver::solve(g, t, nodes(400'000));
    const solver::Result b = solver::solve(g, t, nodes(400'000));
    ASSERT_EQ(a.answer, Answer::WON);
    EXPECT_EQ(a.nodes, b.nodes);
    EXPECT_TRUE(a.moves == b.moves);
    // Fewer nodes than one order's placements: nothing is tried.
    const solver::Result cut = solver::solve(g, t, nodes(40));
    EXPECT_EQ(cut.answer, Answer::UNKNOWN);
    EXPECT_LE(cut.nodes, 40u);
}

constexpr int CLUBS = 0, DIAMONDS = 1, HEARTS = 2, SPADES = 3;
constexpr int TABLEAU = 4, SOURCE = 12;

// Clubs and diamonds home, the aces of hearts and spades on theirs, the
// hearts from 2 to 1 + lows and the spades alike in pairs on the first
// piles (each spade on the heart of its rank: it leaves before it), the
// other spades and hearts under the first pair (all on top of the kings,
// in falling order), the rest of the piles empty. The stock gives the cards
// of toCome in their order.
Table twoSuitsLeft(int lows, std::initializer_list<int> heartsToCome,
                   std::initializer_list<int> spadesToCome, bool spadesFirst) {
    Table t = emptyTable(rules::STRATEGY);
    for (int r = 1; r <= 13; ++r) {
        t.push(0, up(CLUBS, r));
        t.push(1, up(DIAMONDS, r));
    }
    t.push(2, up(HEARTS, 1));
    t.push(3, up(SPADES, 1));
    auto coming = [](std::initializer_list<int> l, int r) {
        return std::find(l.begin(), l.end(), r) != l.end();
    };
    for (int r = 13; r > lows + 1; --r)
        if (!coming(heartsToCome, r)) t.push(TABLEAU, up(HEARTS, r));
    for (int r = 13; r > lows + 1; --r)
        if (!coming(spadesToCome, r)) t.push(TABLEAU, up(SPADES, r));
    for (int i = 0; i < lows; ++i) {
        t.push(TABLEAU + i, up(HEARTS, 2 + i));
        t.push(TABLEAU + i, up(SPADES, 2 + i));
    }
    // The stock's top card is placed first.
    std::vector<uint8_t> order;
    for (int r : heartsToCome)
        order.push_back(up(HEARTS, r));
    for (int r : spadesToCome)
        order.insert(spadesFirst ? order.begin() : order.end(), up(SPADES, r));
    for (auto it = order.rbegin(); it != order.rend(); ++it)
        t.push(SOURCE, *it);
    return t;
}

struct Placing {
    const char* name;
    Table (*build)();
    Answer expected;
};

// Each pair's spade leaves before its heart, so a heart to come above them
// has every pile's top to wait for: only an empty pile takes it. The win in
// the first needs the king of spades on the 9 of hearts placed just before
// it (a test that counted only the piles' tops would find no pile for the
// king); the second needs both empty piles, one for each heart (a test or a
// choice that counted the empty piles as one would lose it); with one empty
// pile fewer it is lost.
const Placing PLACINGS[] = {
    {"the king of spades goes only on the heart placed before it",
     [] { return twoSuitsLeft(7, {9}, {13}, false); }, Answer::WON},
    {"the king of spades first, on the empty pile, and the heart on it",
     [] { return twoSuitsLeft(7, {9}, {13}, true); }, Answer::WON},
    {"two hearts, one after the other, each needs an empty pile",
     [] {
         return twoSuitsLeft(6, {8, 9}, {}, false);
     },
     Answer::WON},
    {"two hearts and one empty pile",
     [] {
         return twoSuitsLeft(7, {9, 10}, {}, false);
     },
     Answer::LOST},
};

class StrategyPlacing : public ::testing::TestWithParam<Placing> {};

TEST_P(StrategyPlacing, AnswersAsTheExhaustiveSearchAndWinsThroughTheRulesLayer) {
    const rules::GameRules& g = rules::rulesFor(rules::STRATEGY);
    const Table t = GetParam().build();
    ASSERT_EQ(hand_tables::exhaustive(g, t, 2'000'000), GetParam().expected);
    const solver::Result r = solver::solve(g, t, nodes(100'000));
    ASSERT_EQ(r.answer, GetParam().expected);
    if (r.answer != Answer::WON) return;
    Table u = t;
    for (const Move& m : r.moves) {
        ASSERT_TRUE(rules::isLegal(g, u, m));
        rules::play(g, u, m);
    }
    EXPECT_TRUE(rules::isWon(g, u));
}

INSTANTIATE_TEST_SUITE_P(HandBuilt, StrategyPlacing, ::testing::ValuesIn(PLACINGS));

// Small positions made from random deals: each suit home up to a random
// rank, the other cards shuffled, the last few of them to come and the rest
// spread over the piles (some left empty). The search's answer is the plain
// exhaustive search's on every one.
TEST(StrategySearch, AgreesWithAnExhaustiveSearchOnSmallPositions) {
    const rules::GameRules& g = rules::rulesFor(rules::STRATEGY);
    uint32_t seed = 12345;
    int won = 0, lost = 0;
    for (int n = 0; n < 150; ++n) {
        Table t = emptyTable(rules::STRATEGY);
        std::vector<uint8_t> rest;
        for (int s = 0; s < 4; ++s) {
            const int home = 8 + int(hand_tables::nextRandom(seed) % 4);
            for (int r = 1; r <= 13; ++r) {
                if (r <= home)
                    t.push(s, up(s, r));
                else
                    rest.push_back(up(s, r));
            }
        }
        for (size_t i = rest.size(); i > 1; --i)
            std::swap(rest[i - 1], rest[hand_tables::nextRandom(seed) % i]);
        const size_t toCome = 2 + hand_tables::nextRandom(seed) % 3;
        const int piles = 3 + int(hand_tables::nextRandom(seed) % 4);
        for (size_t i = 0; i + toCome < rest.size(); ++i)
            t.push(TABLEAU + int(hand_tables::nextRandom(seed) % uint32_t(piles)), rest[i]);
        for (size_t i = rest.size() - toCome; i < rest.size(); ++i)
            t.push(SOURCE, rest[i]);
        const Answer expected = hand_tables::exhaustive(g, t, 5'000'000);
        ASSERT_NE(expected, Answer::UNKNOWN) << "position " << n;
        const solver::Result r = solver::solve(g, t, nodes(200'000));
        ASSERT_EQ(r.answer, expected) << "position " << n;
        (expected == Answer::WON ? won : lost)++;
    }
    // Both answers are met often enough to mean something.
    EXPECT_GE(won, 20);
    EXPECT_GE(lost, 20);
}

} // namespace
