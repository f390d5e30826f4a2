// SPDX-License-Identifier: GPL-3.0-or-later
// The solver's answers: wins found for every game type and replayed through
// both the rules layer and the drawn game's pointer, positions proved lost,
// budgets and the cancel flag giving "unknown", never "lost".

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/game.h"
#include "games/known_wins.h"
#include "games/pointer_moves.h"
#include "games/solved.h"
#include "host/catalogue.h"
#include "rules/rules.h"
#include "solver/describe.h"
#include "solver/solver.h"
#include "solver/stats.h"
#include "tests/sanitizer_build.h"

#include "hand_tables.h"

namespace {

using hand_tables::down;
using hand_tables::emptyTable;
using hand_tables::fill;
using hand_tables::up;

using rules::cardByte;
using rules::Move;
using rules::Table;
using solver::Answer;

constexpr int CLUBS = 0, DIAMONDS = 1, HEARTS = 2, SPADES = 3;

std::unique_ptr<Game> dealt(int type, uint32_t deal) {
    std::unique_ptr<Game> game = makeGame(type);
    game->newDeal(DEAL_NUMBER, deal);
    return game;
}

using solved::nodes;

// The line wins on the compact table, and the drawn game, driven by its
// pointer from the same position, passes through the same tables to a win.
void expectLineWins(Game& game, const std::vector<Move>& line, const std::string& where) {
    EXPECT_EQ(solved::pointerReplay(game, line), "") << where;
}

// ------------------------------------------------------------------ wins

struct Win {
    int type;
    uint32_t deal;
    // Left out of the sanitizers' run, where it takes minutes; another case
    // of the same type stays in (for four-suit Spider, the win from the kept
    // opening below).
    bool heavy = false;
};

void PrintTo(const Win& w, std::ostream* os) {
    *os << "type " << w.type << " deal " << w.deal;
}

class SolverWins : public ::testing::TestWithParam<Win> {};

TEST_P(SolverWins, FindsAWinThatTheDrawnGameReplays) {
    const Win w = GetParam();
    if (SANITIZER_BUILD && w.heavy) GTEST_SKIP() << "run in the normal build only";
    std::unique_ptr<Game> game = dealt(w.type, w.deal);
    const solver::Result r = solver::solve(*game->rules(), game->table(), nodes(2'000'000));
    ASSERT_EQ(r.answer, Answer::WON) << "type " << w.type << " deal " << w.deal;
    EXPECT_FALSE(r.moves.empty());
    // A budget short of the nodes the win took leaves the deal undecided.
    const solver::Result cut = solver::solve(*game->rules(), game->table(), nodes(r.nodes / 2));
    EXPECT_EQ(cut.answer, Answer::UNKNOWN);
    EXPECT_TRUE(cut.moves.empty());
    expectLineWins(*game, r.moves, "type " + std::to_string(w.type));
}

// The full wins the game tests replay (Strategy's 3 is the deal the tests'
// Strategy plan wins), and for the types without one a deal the batch solver
// found won. Freecell 654 is won only after the search has taken turns with
// every weighing once. The heavy cases run in the normal build only.
INSTANTIATE_TEST_SUITE_P(EveryGame, SolverWins,
                         ::testing::Values(Win{0, 114}, Win{1, 1}, Win{2, 3}, Win{2, 654},
                                           Win{3, 37}, Win{4, 23}, Win{5, 19}, Win{6, 11},
                                           Win{7, 10}, Win{8, 4}, Win{9, 6}, Win{10, 28},
                                           Win{11, 3}, Win{12, 160}, Win{13, 0}, Win{14, 3},
                                           Win{15, 207}, Win{15, 1, true}, Win{16, 40, true},
                                           Win{17, 3}));

// Spider of four suits: no deal is won from its start within a budget a test
// can spend, so the solver starts where the kept opening of a win of deal 4
// leaves the table; the drawn game plays the opening and then the solver's
// line.
TEST(SolverWinsFromAPosition, FourSuitSpiderFromTheKeptOpening) {
    std::unique_ptr<Game> game = dealt(rules::SPIDER_4, known_wins::SPIDER_4_OPENING_DEAL);
    const std::vector<Move> opening(std::begin(known_wins::SPIDER_4_OPENING),
                                    std::end(known_wins::SPIDER_4_OPENING));
    Table t = game->table();
    for (const Move& m : opening) {
        ASSERT_TRUE(rules::isLegal(*game->rules(), t, m));
        rules::play(*game->rules(), t, m);
    }
    EXPECT_FALSE(rules::isWon(*game->rules(), t));
    const solver::Result r = solver::solve(*game->rules(), t, nodes(100'000));
    ASSERT_EQ(r.answer, Answer::WON);
    const solver::Result cut = solver::solve(*game->rules(), t, nodes(r.nodes / 2));
    EXPECT_EQ(cut.answer, Answer::UNKNOWN);
    std::vector<Move> line = opening;
    line.insert(line.end(), r.moves.begin(), r.moves.end());
    expectLineWins(*game, line, "type 16 from the opening");
}

// ------------------------------------------------------------ proved lost

struct Lost {
    int type;
    uint32_t deal;
};

void PrintTo(const Lost& l, std::ostream* os) {
    *os << "type " << l.type << " deal " << l.deal;
}

class SolverLost : public ::testing::TestWithParam<Lost> {};

TEST_P(SolverLost, DealsWithNoWinningLineAreProvedLostAndNotOnABudget) {
    const Lost l = GetParam();
    std::unique_ptr<Game> game = dealt(l.type, l.deal);
    const solver::Result r = solver::solve(*game->rules(), game->table(), nodes(2'000'000));
    EXPECT_EQ(r.answer, Answer::LOST) << "type " << l.type << " deal " << l.deal;
    EXPECT_TRUE(r.moves.empty());
    // The proof took a search; a budget short of it must not claim the same.
    ASSERT_GT(r.nodes, 10u);
    const solver::Result cut = solver::solve(*game->rules(), game->table(), nodes(r.nodes / 2));
    EXPECT_EQ(cut.answer, Answer::UNKNOWN);
}

// Freecell 11982 is the one classic deal of 1 to 32000 with no winning line.
INSTANTIATE_TEST_SUITE_P(SomeGames, SolverLost,
                         ::testing::Values(Lost{0, 119}, Lost{1, 25}, Lost{2, 11982}, Lost{3, 4},
                                           Lost{5, 3}, Lost{6, 20}, Lost{7, 3}, Lost{10, 60},
                                           Lost{12, 14}));

// Strategy after the last card is placed: clubs and diamonds home, hearts
// and spades on three piles. With the circle, the 5 of hearts waits for the
// 4 under the 3 of spades, which waits for the 2 of spades under the 5.
Table strategyEnd(bool circle) {
    Table t = emptyTable(rules::STRATEGY);
    t.phase = 1;
    for (int r = 1; r <= 13; ++r) {
        t.push(0, up(CLUBS, r));
        t.push(1, up(DIAMONDS, r));
    }
    t.push(2, up(HEARTS, 1));
    t.push(3, up(SPADES, 1));
    for (int r = 13; r >= 6; --r)
        t.push(4, up(HEARTS, r));
    fill(t, 4, {up(SPADES, circle ? 2 : 3), up(HEARTS, 5)});
    for (int r = 13; r >= 4; --r)
        t.push(5, up(SPADES, r));
    fill(t, 5, {up(HEARTS, 4), up(SPADES, circle ? 3 : 2)});
    fill(t, 6, {up(HEARTS, 3), up(HEARTS, 2)});
    return t;
}

// Spider after the stock is dealt: seven whole suits on the foundations
// (the suits the variant's two decks hold), the eighth king down to two in
// one column, its ace nowhere.
Table spiderWithoutAnAce(int type) {
    Table t = emptyTable(type);
    const int kinds = type == rules::SPIDER_1 ? 1 : type == rules::SPIDER_2 ? 2 : 4;
    const int suits[4] = {SPADES, HEARTS, CLUBS, DIAMONDS};
    for (int f = 0; f < 8; ++f)
        for (int r = 13; r >= (f < 7 ? 1 : 2); --r)
            t.push(f < 7 ? f : 8, up(suits[f % kinds], r));
    return t;
}

// Strategy while placing: clubs and diamonds home (and the spades, unless
// they are to come), hearts 2 to queen in
// the piles, falling in rank towards the top, one heart or more in every pile
// but the last (which is empty when lastEmpty). The stock still holds the
// king of hearts and, to be placed first, the spades from the king down to
// the 2 when spadesToCome. Without an empty pile the king must go on a lower
// heart that has to leave before it, however the spades go.
Table strategyPlacing(bool lastEmpty, bool spadesToCome) {
    Table t = emptyTable(rules::STRATEGY);
    for (int r = 1; r <= 13; ++r) {
        t.push(0, up(CLUBS, r));
        t.push(1, up(DIAMONDS, r));
    }
    t.push(2, up(HEARTS, 1));
    for (int r = 1; r <= (spadesToCome ? 1 : 13); ++r)
        t.push(3, up(SPADES, r));
    int pile = 4;
    for (int r = 12; r >= 2; --r) {
        t.push(pile, up(HEARTS, r));
        // Three cards on the first pile; the last pile alone for the 2.
        if (r <= 10 || lastEmpty) pile = std::min(pile + 1, lastEmpty ? 10 : 11);
    }
    t.push(12, up(HEARTS, 13));
    if (spadesToCome)
        for (int r = 13; r >= 2; --r)
            t.push(12, up(SPADES, r));
    return t;
}

struct HandBuilt {
    const char* name;
    int type;
    Table (*build)();
    Answer expected;
};

const HandBuilt HAND_BUILT[] = {
    {"Freecell: one free cell and only black cards in the columns", rules::FREECELL,
     [] {
         Table t = emptyTable(rules::FREECELL);
         for (int c = 0; c < 8; ++c)
             fill(t, 4 + c, {up(CLUBS, 3 + c), up(SPADES, 3 + c)});
         fill(t, 12, {up(HEARTS, 13)});
         fill(t, 13, {up(DIAMONDS, 13)});
         fill(t, 14, {up(DIAMONDS, 12)});
         return t;
     },
     Answer::LOST},
    {"Golf: the stock is empty and no column card is next to the foundation's", rules::GOLF,
     [] {
         Table t = emptyTable(rules::GOLF);
         fill(t, 0, {up(HEARTS, 9), up(CLUBS, 9)});
         fill(t, 1, {up(HEARTS, 2)});
         fill(t, 7, {up(SPADES, 5)});
         return t;
     },
     Answer::LOST},
    {"Golf: one column card fits, then none", rules::GOLF,
     [] {
         Table t = emptyTable(rules::GOLF);
         fill(t, 0, {up(HEARTS, 4)});
         fill(t, 1, {up(HEARTS, 9), up(CLUBS, 6)});
         fill(t, 7, {up(SPADES, 5)});
         return t;
     },
     Answer::LOST},
    {"Klondike: the 2 of clubs lies under the ace with no way to reach either", rules::KLONDIKE_1,
     [] {
         Table t = emptyTable(rules::KLONDIKE_1);
         fill(t, 4, {down(CLUBS, 1), down(CLUBS, 2), up(HEARTS, 5)});
         fill(t, 5, {up(DIAMONDS, 5)});
         return t;
     },
     Answer::LOST},
    {"Klondike: a king to the empty column frees the clubs", rules::KLONDIKE_1,
     [] {
         Table t = emptyTable(rules::KLONDIKE_1);
         for (int s : {DIAMONDS, HEARTS, SPADES})
             for (int r = 1; r <= 13; ++r)
                 t.push(s, up(s, r));
         for (int r = 12; r >= 1; --r)
             t.push(4, down(CLUBS, r));
         t.push(4, up(CLUBS, 13));
         return t;
     },
     Answer::WON},
    {"Aces Up: four suits showing, no stock, no empty pile", rules::ACES_UP,
     [] {
         Table t = emptyTable(rules::ACES_UP);
         fill(t, 0, {up(CLUBS, 3), up(CLUBS, 5)});
         fill(t, 1, {up(DIAMONDS, 7)});
         fill(t, 2, {up(HEARTS, 9)});
         fill(t, 3, {up(SPADES, 2)});
         return t;
     },
     Answer::LOST},
    {"Pyramid: the last card is a five with no partner, the redeals still to come", rules::PYRAMID,
     [] {
         Table t = emptyTable(rules::PYRAMID);
         fill(t, 7, {up(HEARTS, 5)});
         return t;
     },
     Answer::LOST},
    {"Scarab: deal 46, where no card can move", rules::SCARAB,
     [] { return dealt(rules::SCARAB, 46)->table(); }, Answer::LOST},
    {"Duchess: the spades in every column, the ace at the bottom of one", rules::DUCHESS,
     [] {
         Table t = emptyTable(rules::DUCHESS);
         t.opened = 1;
         t.baseRank = 1;
         for (int s : {CLUBS, DIAMONDS, HEARTS})
             for (int r = 1; r <= 13; ++r)
                 t.push(s, up(s, r));
         for (int r = 1; r <= 13; ++r)
             t.push(4 + std::min(3, (r - 1) / 4), up(SPADES, r));
         return t;
     },
     Answer::LOST},
    {"Duchess: the spades in one column with the ace on top", rules::DUCHESS,
     [] {
         Table t = emptyTable(rules::DUCHESS);
         t.opened = 1;
         t.baseRank = 1;
         for (int s : {CLUBS, DIAMONDS, HEARTS})
             for (int r = 1; r <= 13; ++r)
                 t.push(s, up(s, r));
         for (int r = 13; r >= 1; --r)
             t.push(4, up(SPADES, r));
         return t;
     },
     Answer::WON},
    {"Corona: the last spades in one column with the ace at the bottom", rules::CORONA,
     [] {
         Table t = emptyTable(rules::CORONA);
         const int suits[7] = {CLUBS, CLUBS, DIAMONDS, DIAMONDS, HEARTS, HEARTS, SPADES};
         for (int f = 0; f < 7; ++f)
             for (int r = 1; r <= 13; ++r)
                 t.push(f, up(suits[f], r));
         for (int r = 1; r <= 13; ++r)
             t.push(8, up(SPADES, r));
         return t;
     },
     Answer::LOST},
    {"Spider of one suit: seven suits home, the eighth without its ace", rules::SPIDER_1,
     [] { return spiderWithoutAnAce(rules::SPIDER_1); }, Answer::LOST},
    {"Spider of two suits: seven suits home, the eighth without its ace", rules::SPIDER_2,
     [] { return spiderWithoutAnAce(rules::SPIDER_2); }, Answer::LOST},
    {"Spider of four suits: seven suits home, the eighth without its ace", rules::SPIDER_4,
     [] { return spiderWithoutAnAce(rules::SPIDER_4); }, Answer::LOST},
    {"Cruel: the ace of spades is missing, the redeals have no limit", rules::CRUEL,
     [] {
         Table t = emptyTable(rules::CRUEL);
         for (int s : {CLUBS, DIAMONDS, HEARTS})
             for (int r = 1; r <= 13; ++r)
                 t.push(s, up(s, r));
         for (int r = 13; r >= 2; --r)
             t.push(4 + (r % 4), up(SPADES, r));
         return t;
     },
     Answer::LOST},
    {"Strategy: every card placed, a circle of demands", rules::STRATEGY,
     [] { return strategyEnd(true); }, Answer::LOST},
    {"Strategy: every card placed, no circle", rules::STRATEGY, [] { return strategyEnd(false); },
     Answer::WON},
    {"Strategy: the king of hearts to come, a lower heart in every pile", rules::STRATEGY,
     [] { return strategyPlacing(false, false); }, Answer::LOST},
    {"Strategy: the king of hearts after twelve spades, a lower heart in every pile",
     rules::STRATEGY, [] { return strategyPlacing(false, true); }, Answer::LOST},
    {"Strategy: the king of hearts to come and an empty pile for it", rules::STRATEGY,
     [] { return strategyPlacing(true, false); }, Answer::WON},
};

void PrintTo(const HandBuilt& h, std::ostream* os) {
    *os << h.name;
}

class SolverHandBuilt : public ::testing::TestWithParam<HandBuilt> {};

TEST_P(SolverHandBuilt, GivesTheExpectedAnswer) {
    const HandBuilt& h = GetParam();
    const rules::GameRules& g = rules::rulesFor(h.type);
    const Table t = h.build();
    const solver::Result r = solver::solve(g, t, nodes(1'000'000));
    EXPECT_EQ(r.answer, h.expected) << h.name;
    if (r.answer != Answer::WON) return;
    Table u = t;
    for (const Move& m : r.moves) {
        ASSERT_TRUE(rules::isLegal(g, u, m)) << h.name;
        rules::play(g, u, m);
    }
    EXPECT_TRUE(rules::isWon(g, u)) << h.name;
    // The won positions hold the whole deck, so the drawn game takes them and
    // follows the line with its pointer.
    std::unique_ptr<Game> game = dealt(h.type, 1);
    ASSERT_TRUE(game->setTable(t)) << h.name;
    expectLineWins(*game, r.moves, h.name);
}

INSTANTIATE_TEST_SUITE_P(Positions, SolverHandBuilt, ::testing::ValuesIn(HAND_BUILT));

// ---------------------------------------------------------------- budgets

TEST(SolverBudget, ANodeBudgetTooSmallGivesUnknownNeverLost) {
    for (int type : {rules::SPIDER_4, rules::FREECELL, rules::KLONDIKE_3, rules::CORONA}) {
        std::unique_ptr<Game> game = dealt(type, 1);
        const solver::Result r = solver::solve(*game->rules(), game->table(), nodes(50));
        EXPECT_EQ(r.answer, Answer::UNKNOWN) << type;
        EXPECT_FALSE(r.cancelled);
        EXPECT_LE(r.nodes, 50u);
    }
}

TEST(SolverBudget, AMemoryBudgetTooSmallGivesUnknownNeverLostAndAnAmpleOneChangesNothing) {
    struct Case {
        int type;
        uint32_t deal;
        size_t bytes;
        Answer answer;
    };
    const Case cases[] = {
        {0, 119, 256 << 10, Answer::UNKNOWN},             // proved lost without the limit
        {12, 79, 256 << 10, Answer::UNKNOWN},             // the same
        {rules::FREECELL, 3, 256 << 10, Answer::UNKNOWN}, // won best first without it
        {rules::FREECELL, 3, size_t(256) << 20, Answer::WON},
        {0, 119, size_t(256) << 20, Answer::LOST},
    };
    for (const Case& c : cases) {
        std::unique_ptr<Game> game = dealt(c.type, c.deal);
        solver::Budget b = nodes(2'000'000);
        const solver::Result free = solver::solve(*game->rules(), game->table(), b);
        b.bytes = c.bytes;
        const solver::Result r = solver::solve(*game->rules(), game->table(), b);
        EXPECT_EQ(r.answer, c.answer) << c.type << " " << c.deal << " in " << c.bytes;
        if (c.answer == Answer::UNKNOWN) {
            EXPECT_LT(r.nodes, free.nodes) << c.type << " " << c.deal;
            EXPECT_FALSE(r.cancelled);
        } else {
            EXPECT_EQ(r.nodes, free.nodes) << "an ample limit searches the same";
            EXPECT_TRUE(r.moves == free.moves);
        }
    }
}

TEST(SolverBudget, TheCancelFlagStopsTheSearchWithUnknown) {
    std::unique_ptr<Game> game = dealt(rules::SPIDER_4, 1);
    std::atomic<bool> cancel{true};
    solver::Budget b = nodes(0);
    b.cancel = &cancel;
    const solver::Result r = solver::solve(*game->rules(), game->table(), b);
    EXPECT_EQ(r.answer, Answer::UNKNOWN);
    EXPECT_TRUE(r.cancelled);
}

TEST(SolverBudget, TheSameInputsGiveTheSameAnswerAndLine) {
    std::unique_ptr<Game> game = dealt(rules::FREECELL, 3);
    const solver::Result a = solver::solve(*game->rules(), game->table(), nodes(500'000));
    const solver::Result b = solver::solve(*game->rules(), game->table(), nodes(500'000));
    ASSERT_EQ(a.answer, Answer::WON);
    EXPECT_EQ(a.answer, b.answer);
    EXPECT_EQ(a.nodes, b.nodes);
    EXPECT_TRUE(a.moves == b.moves);
}

TEST(SolverBudget, AWonPositionNeedsNoMoves) {
    Table t = emptyTable(rules::GOLF);
    fill(t, 7, {up(SPADES, 5)});
    const solver::Result r = solver::solve(rules::rulesFor(rules::GOLF), t, nodes(10));
    EXPECT_EQ(r.answer, Answer::WON);
    EXPECT_TRUE(r.moves.empty());
}

// ------------------------------------------------------------------- keys

TEST(SolverKey, InterchangeablePilesCountAsOne) {
    const rules::GameRules& fc = rules::rulesFor(rules::FREECELL);
    Table a = emptyTable(rules::FREECELL);
    fill(a, 4, {up(CLUBS, 9)});
    fill(a, 12, {up(HEARTS, 4)});
    Table b = emptyTable(rules::FREECELL);
    fill(b, 11, {up(CLUBS, 9)});
    fill(b, 15, {up(HEARTS, 4)});
    EXPECT_EQ(solver::positionKey(fc, a), solver::positionKey(fc, b));
    // A cell and a column are not alike.
    Table c = emptyTable(rules::FREECELL);
    fill(c, 4, {up(HEARTS, 4)});
    fill(c, 12, {up(CLUBS, 9)});
    EXPECT_NE(solver::positionKey(fc, a), solver::positionKey(fc, c));

    // Spider's columns are alike only once the stock has dealt its last row.
    const rules::GameRules& sp = rules::rulesFor(rules::SPIDER_1);
    Table s1 = emptyTable(rules::SPIDER_1), s2 = emptyTable(rules::SPIDER_1);
    fill(s1, 8, {up(SPADES, 7)});
    fill(s2, 9, {up(SPADES, 7)});
    EXPECT_EQ(solver::positionKey(sp, s1), solver::positionKey(sp, s2));
    fill(s1, 18, {down(SPADES, 1)});
    fill(s2, 18, {down(SPADES, 1)});
    EXPECT_NE(solver::positionKey(sp, s1), solver::positionKey(sp, s2));
}

TEST(SolverKey, TheRedealCountCountsOnlyWhenItIsLimited) {
    Table a = emptyTable(rules::KLONDIKE_3);
    fill(a, 13, {down(SPADES, 1)});
    Table b = a;
    b.redealsDone = 1;
    EXPECT_NE(solver::positionKey(rules::rulesFor(rules::KLONDIKE_3), a),
              solver::positionKey(rules::rulesFor(rules::KLONDIKE_3), b));
    Table c = emptyTable(rules::CANFIELD), d = emptyTable(rules::CANFIELD);
    fill(c, 11, {down(SPADES, 1)});
    fill(d, 11, {down(SPADES, 1)});
    d.redealsDone = 5;
    EXPECT_EQ(solver::positionKey(rules::rulesFor(rules::CANFIELD), c),
              solver::positionKey(rules::rulesFor(rules::CANFIELD), d));
}

// -------------------------------------------------------------- the rest

TEST(SolverOrder, FoundationMovesComeFirst) {
    std::unique_ptr<Game> game = dealt(rules::FREECELL, 3);
    const Table t = game->table();
    const std::vector<Move> moves = solver::orderedMoves(*game->rules(), t);
    ASSERT_FALSE(moves.empty());
    EXPECT_EQ(moves.size(), rules::legalMoves(*game->rules(), t).size());
    Table hand = emptyTable(rules::FREECELL);
    fill(hand, 0, {up(HEARTS, 1)});
    fill(hand, 4, {up(DIAMONDS, 9), up(HEARTS, 2)});
    fill(hand, 5, {up(SPADES, 8)});
    fill(hand, 6, {up(DIAMONDS, 7)});
    const std::vector<Move> order = solver::orderedMoves(rules::rulesFor(rules::FREECELL), hand);
    ASSERT_FALSE(order.empty());
    EXPECT_EQ(order.front().to, 0);
}

TEST(SolverWords, MovesAreNamedAsTheHelpPagesNameThePiles) {
    Table t = emptyTable(rules::FREECELL);
    fill(t, 4, {up(HEARTS, 5), up(SPADES, 13), up(HEARTS, 12)});
    Move m;
    m.from = 4;
    m.index = 1;
    m.to = 13;
    EXPECT_EQ(solver::describeMove(rules::rulesFor(rules::FREECELL), t, m),
              "move the king of spades and the 1 card above it from column 1 to free cell 2");
    Move s;
    s.kind = rules::STOCK_TURN;
    s.from = 13;
    EXPECT_EQ(solver::describeMove(rules::rulesFor(rules::KLONDIKE_3), emptyTable(1), s),
              "turn the stock");
    EXPECT_EQ(solver::pileName(rules::CLOCK, 0), "clock pile at twelve o'clock");
}

TEST(SolverStats, WilsonIntervalOfKnownShares) {
    const solver::Interval a = solver::wilson(8, 10);
    EXPECT_NEAR(a.rate, 0.8, 1e-9);
    EXPECT_NEAR(a.low, 0.4902, 1e-3);
    EXPECT_NEAR(a.high, 0.9433, 1e-3);
    const solver::Interval none = solver::wilson(0, 20);
    EXPECT_EQ(none.low, 0.0);
    EXPECT_NEAR(none.high, 0.1611, 1e-3);
    const solver::Interval empty = solver::wilson(0, 0);
    EXPECT_EQ(empty.low, 0.0);
    EXPECT_EQ(empty.high, 1.0);
}

} // namespace
