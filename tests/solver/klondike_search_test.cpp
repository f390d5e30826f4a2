// SPDX-License-Identifier: GPL-3.0-or-later
// Klondike's and Yukon's packed search: its answers agree with a plain
// exhaustive search over the rules layer's moves on small positions, each of
// its pruning rules keeps a win that a wrong application would lose, its
// lines replay to a win through the rules layer, and it keeps to its budgets.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "rules/rules.h"
#include "solver/solver.h"

#include "hand_tables.h"

namespace {

using hand_tables::down;
using hand_tables::emptyTable;
using hand_tables::fill;
using hand_tables::up;
using rules::Table;
using solver::Answer;

constexpr int CLUBS = 0, DIAMONDS = 1, HEARTS = 2, SPADES = 3;

// The declaration with the search nothing but the rules layer's moves: the
// general search without its dominances and dead-end tests.
rules::GameRules plainRules(rules::GameRules g) {
    g.solver.search = rules::SEARCH_GENERAL;
    g.solver.dominance = 0;
    g.solver.deadEnd = rules::DEAD_END_NONE;
    g.solver.weighPositions = false;
    g.solver.firstStageStore = 0;
    return g;
}

rules::GameRules withRedeals(int type, int limit) {
    rules::GameRules g = rules::rulesFor(type);
    for (int p = 0; p < g.pileCount; ++p)
        if (g.piles[p].kind == rules::DRAW_STOCK) g.piles[p].redealLimit = int8_t(limit);
    return g;
}

// A small position from a deal: each suit's low cards already home, the
// others where the deal put them (a column's new top turned up), and in
// Klondike some of the stock turned onto the wastes and some redeals used.
Table smallPosition(const rules::GameRules& g, uint32_t deal, int inPlay, std::mt19937& rng) {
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
    Table t;
    for (int p = 0; p < g.pileCount; ++p)
        t.addPile();
    for (int s = 0; s < 4; ++s)
        for (int r = 1; r <= home[s]; ++r)
            t.push(g.foundations[s], up(s, r));
    auto keep = [&](uint8_t b) { return rules::rankOf(b) > home[rules::suitOf(b)]; };
    int stock = -1;
    for (int p = 0; p < g.pileCount; ++p) {
        if (g.piles[p].kind == rules::DRAW_STOCK) stock = p;
        if (g.piles[p].kind != rules::BASIC || !g.piles[p].acceptsDrops || !g.piles[p].draggable)
            continue;
        for (int i = 0; i < dealt.count(p); ++i)
            if (keep(dealt.at(p, i))) t.push(p, dealt.at(p, i));
        if (t.count(p) > 0) t.set(p, t.count(p) - 1, rules::turnedUp(t.last(p)));
    }
    if (stock >= 0) {
        for (int i = 0; i < dealt.count(stock); ++i)
            if (keep(dealt.at(stock, i))) t.push(stock, dealt.at(stock, i));
        const rules::PileRule& r = g.piles[stock];
        const int clicks = int(rng() % 4);
        for (int k = 0; k < clicks && rules::canClickStock(g, t, stock); ++k) {
            rules::Move click;
            click.kind = t.count(stock) > 0 ? rules::STOCK_TURN : rules::REDEAL;
            click.from = uint8_t(stock);
            rules::play(g, t, click);
        }
        if (r.redealLimit > 0) t.redealsDone = uint8_t(rng() % (r.redealLimit + 1));
    }
    return t;
}

// The declaration with the packed search alone, without the general
// search's short look first, so that its answers are its own (Yukon's
// declaration names a search of its own; this one still takes Yukon).
rules::GameRules packedOnly(rules::GameRules g) {
    g.solver.search = rules::SEARCH_KLONDIKE;
    g.solver.generalLookNodes = 0;
    return g;
}

struct Variant {
    const char* name;
    rules::GameRules rules;
};

// The packed search and the plain one give the same answer on every small
// position, and every win replays through the rules layer.
TEST(KlondikeSearch, AgreesWithAPlainExhaustiveSearchOnSmallPositions) {
    const Variant variants[] = {
        {"Klondike Draw 1", packedOnly(rules::rulesFor(rules::KLONDIKE_1))},
        {"Klondike Draw 3", packedOnly(rules::rulesFor(rules::KLONDIKE_3))},
        {"Klondike Draw 1, two redeals", packedOnly(withRedeals(rules::KLONDIKE_1, 2))},
        {"Klondike Draw 3, no redeal limit", packedOnly(withRedeals(rules::KLONDIKE_3, -1))},
        {"Klondike Draw 1, no redeal limit", packedOnly(withRedeals(rules::KLONDIKE_1, -1))},
        {"Yukon", packedOnly(rules::rulesFor(rules::YUKON))},
    };
    std::mt19937 rng(20240611);
    solver::Budget budget;
    budget.nodes = 400'000;
    for (const Variant& v : variants) {
        ASSERT_EQ(v.rules.solver.search, rules::SEARCH_KLONDIKE) << v.name;
        const rules::GameRules plain = plainRules(v.rules);
        int won = 0, lost = 0;
        for (uint32_t deal = 1; deal <= 60; ++deal) {
            const Table t = smallPosition(v.rules, deal, 16, rng);
            const solver::Result fast = solver::solve(v.rules, t, budget);
            const solver::Result slow = solver::solve(plain, t, budget);
            SCOPED_TRACE(std::string(v.name) + " deal " + std::to_string(deal));
            ASSERT_NE(slow.answer, Answer::UNKNOWN);
            ASSERT_EQ(fast.answer, slow.answer);
            if (fast.answer == Answer::WON) {
                ++won;
                Table x = t;
                for (const rules::Move& m : fast.moves) {
                    ASSERT_TRUE(rules::isLegal(v.rules, x, m));
                    rules::play(v.rules, x, m);
                }
                EXPECT_TRUE(rules::isWon(v.rules, x));
            } else {
                ++lost;
            }
        }
        // Both answers come up, or the comparison shows little.
        EXPECT_GT(won, 5) << v.name;
        EXPECT_GT(lost, 5) << v.name;
    }
}

// Plays a line from t through the rules layer: every move legal, the table won.
void expectWinningLine(const rules::GameRules& g, Table t, const std::vector<rules::Move>& line) {
    for (const rules::Move& m : line) {
        ASSERT_TRUE(rules::isLegal(g, t, m));
        rules::play(g, t, m);
    }
    EXPECT_TRUE(rules::isWon(g, t));
}

// The packed search wins t within the given positions, and its line replays
// to a win through the rules layer.
void expectSolvedToAWin(const rules::GameRules& g, const Table& t, uint64_t nodes) {
    solver::Budget budget;
    budget.nodes = nodes;
    const solver::Result r = solver::solve(g, t, budget);
    ASSERT_EQ(r.answer, Answer::WON);
    expectWinningLine(g, t, r.moves);
}

// Moves off a face-up card: Yukon, where the only win moves the jack of
// diamonds off the 8 of spades so that the 10 of clubs, carrying the 8, can
// go onto it. A rule that asked only whether the uncovered 8 goes home,
// takes a card or moves alone would prune that move and call the deal lost.
TEST(KlondikeSearch, AMoveOffAFaceUpCardIsKeptWhereTheCardBeneathIsCarriedOntoIt) {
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
    const rules::GameRules g = packedOnly(rules::rulesFor(rules::YUKON));
    solver::Budget budget;
    budget.nodes = 200'000;
    const solver::Result r = solver::solve(g, t, budget);
    ASSERT_EQ(r.answer, Answer::WON);
    expectWinningLine(g, t, r.moves);
    EXPECT_EQ(solver::solve(plainRules(g), t, budget).answer, Answer::WON);
}

// The waste's safe top card: three cards a click with a redeal left, where
// sending the 10 of diamonds home at once (the game's safe play would take it
// from a column) regroups the next pass so that the deal is lost, while the
// deal is won when it waits. The rule that sends it home alone must not apply
// here (it does with one card a click, or on the last pass).
TEST(KlondikeSearch, TheWastesSafeCardWaitsWhereTakingItWouldRegroupTheNextPass) {
    const rules::GameRules g = packedOnly(rules::rulesFor(rules::KLONDIKE_3));
    Table t = emptyTable(rules::KLONDIKE_3);
    const int home[4] = {12, 9, 9, 13};
    for (int s = 0; s < 4; ++s)
        for (int r = 1; r <= home[s]; ++r)
            t.push(s, up(s, r));
    fill(t, 11, {up(HEARTS, 10), up(HEARTS, 12), up(DIAMONDS, 10)});
    fill(t, 13,
         {down(HEARTS, 13), down(DIAMONDS, 13), down(CLUBS, 13), down(DIAMONDS, 11),
          down(DIAMONDS, 12), down(HEARTS, 11)});
    t.redealsDone = 1;
    solver::Budget budget;
    budget.nodes = 100'000;
    const solver::Result r = solver::solve(g, t, budget);
    ASSERT_EQ(r.answer, Answer::WON);
    expectWinningLine(g, t, r.moves);
    // The 10 of diamonds home first: lost, by both searches.
    rules::Move home10;
    home10.from = 11;
    home10.index = 2;
    home10.to = 1;
    ASSERT_TRUE(rules::isLegal(g, t, home10));
    Table after = t;
    rules::play(g, after, home10);
    EXPECT_EQ(solver::solve(g, after, budget).answer, Answer::LOST);
    EXPECT_EQ(solver::solve(plainRules(g), after, budget).answer, Answer::LOST);
}

// Passing a card that goes home: the same cards as above, all still in the
// stock, so that the first click shows the 10 of diamonds on top. With three
// cards a click and a redeal left, the line that wins clicks on past it
// (sending it home first regroups the next pass and loses), so the rule that
// never passes such a card must not apply here; with one card a click (or on
// the last pass) it may.
TEST(KlondikeSearch, AStockCardThatGoesHomeIsPassedWhereTheNextPassNeedsIt) {
    const rules::GameRules g = packedOnly(rules::rulesFor(rules::KLONDIKE_3));
    Table t = emptyTable(rules::KLONDIKE_3);
    const int home[4] = {12, 9, 9, 13};
    for (int s = 0; s < 4; ++s)
        for (int r = 1; r <= home[s]; ++r)
            t.push(s, up(s, r));
    fill(t, 13,
         {down(HEARTS, 13), down(DIAMONDS, 13), down(CLUBS, 13), down(DIAMONDS, 11),
          down(DIAMONDS, 12), down(HEARTS, 11), down(DIAMONDS, 10), down(HEARTS, 12),
          down(HEARTS, 10)});
    t.redealsDone = 1;
    rules::Move click;
    click.kind = rules::STOCK_TURN;
    click.from = 13;
    Table shown = t;
    rules::play(g, shown, click);
    ASSERT_EQ(shown.last(11), up(DIAMONDS, 10));
    solver::Budget budget;
    budget.nodes = 100'000;
    const solver::Result r = solver::solve(g, t, budget);
    ASSERT_EQ(r.answer, Answer::WON);
    expectWinningLine(g, t, r.moves);
    rules::Move home10;
    home10.from = 11;
    home10.index = uint8_t(shown.count(11) - 1);
    home10.to = 1;
    ASSERT_TRUE(rules::isLegal(g, shown, home10));
    rules::play(g, shown, home10);
    EXPECT_EQ(hand_tables::exhaustive(g, shown, 100'000), Answer::LOST);
}

// Any card at any time, and where it does not hold: with three cards a click
// and no redeal limit, which cards the stock can show depends on where the
// waste ends, so two positions that differ only there are not the same. A
// search that took them for one (as one card a click allows, where the
// waste's end leaves the key) calls this won position lost.
TEST(KlondikeSearch, WhereTheWasteEndsCountsWithThreeCardsAClick) {
    const rules::GameRules g = packedOnly(withRedeals(rules::KLONDIKE_3, -1));
    Table t = emptyTable(rules::KLONDIKE_3);
    const int home[4] = {10, 9, 5, 13};
    for (int s = 0; s < 4; ++s)
        for (int r = 1; r <= home[s]; ++r)
            t.push(s, up(s, r));
    fill(t, 5, {up(HEARTS, 13)});
    fill(t, 6, {down(CLUBS, 12), up(DIAMONDS, 12)});
    fill(t, 8, {up(DIAMONDS, 13)});
    fill(t, 9, {up(HEARTS, 11)});
    fill(t, 10, {down(DIAMONDS, 11), up(HEARTS, 6)});
    fill(t, 11, {up(HEARTS, 8), up(DIAMONDS, 10), up(HEARTS, 12)});
    fill(t, 13,
         {down(CLUBS, 11), down(HEARTS, 9), down(HEARTS, 7), down(HEARTS, 10), down(CLUBS, 13)});
    ASSERT_EQ(hand_tables::exhaustive(g, t, 300'000), Answer::WON);
    expectSolvedToAWin(g, t, 200'000);
}

// Home by ranks from anywhere in the talon, and where it does not hold: with
// one card a click and no redeal limit a talon card that may go home by
// ranks goes there at once from wherever it lies, but with three cards a
// click taking the 4 of hearts out from under the waste regroups every later
// pass: a search that sent it home at once calls this won position lost.
TEST(KlondikeSearch, ATalonCardGoesHomeFromAnywhereOnlyWithOneCardAClick) {
    const rules::GameRules g = packedOnly(withRedeals(rules::KLONDIKE_3, -1));
    Table t = emptyTable(rules::KLONDIKE_3);
    const int home[4] = {11, 13, 3, 7};
    for (int s = 0; s < 4; ++s)
        for (int r = 1; r <= home[s]; ++r)
            t.push(s, up(s, r));
    fill(t, 4, {up(SPADES, 8)});
    fill(t, 7, {up(SPADES, 11)});
    fill(t, 8, {down(HEARTS, 7), up(SPADES, 12)});
    fill(t, 9, {down(CLUBS, 12), down(HEARTS, 13), down(HEARTS, 8), up(HEARTS, 9)});
    fill(t, 10, {down(SPADES, 13), down(HEARTS, 10), up(HEARTS, 12)});
    fill(t, 11, {up(HEARTS, 5), up(SPADES, 10), up(HEARTS, 6)});
    fill(t, 12, {up(CLUBS, 13), up(HEARTS, 4), up(HEARTS, 11)});
    fill(t, 13, {down(SPADES, 9)});
    ASSERT_EQ(hand_tables::exhaustive(g, t, 300'000), Answer::WON);
    expectSolvedToAWin(g, t, 200'000);
}

// A talon card onto a column only for use, with one card a click and no
// redeal limit: the 10 of diamonds lies on the 9 beneath it and must go onto
// the jack of spades, which must go onto the queen of hearts, which must go
// onto the king of spades; both the jack and the queen lie in the stock, and
// the other black jack and the other red queen are home or face down. The
// queen goes onto the king although no card that may lie on her is face up in
// a column: the jack, in the stock, counts too. A rule that looked only at
// the columns' cards would never lay her there and call the deal lost.
TEST(KlondikeSearch, ATalonCardGoesOntoAColumnWhereTheCardForItIsInTheStock) {
    const rules::GameRules g = packedOnly(withRedeals(rules::KLONDIKE_1, -1));
    ASSERT_TRUE(g.solver.dominance & rules::DOMINATE_TALON_FOR_USE);
    Table t = emptyTable(rules::KLONDIKE_1);
    const int home[4] = {13, 8, 11, 10};
    for (int s = 0; s < 4; ++s)
        for (int r = 1; r <= home[s]; ++r)
            t.push(s, up(s, r));
    fill(t, 4, {up(SPADES, 13)});
    fill(t, 5, {down(DIAMONDS, 12), down(DIAMONDS, 9), up(DIAMONDS, 10)});
    fill(t, 13,
         {down(DIAMONDS, 13), down(DIAMONDS, 11), down(HEARTS, 13), down(SPADES, 12),
          down(SPADES, 11), down(HEARTS, 12)});
    ASSERT_EQ(hand_tables::exhaustive(g, t, 300'000), Answer::WON);
    expectSolvedToAWin(g, t, 100'000);
}

// A column emptied only for a king, where the king is in the stock: the
// queen of clubs lies on the jack of clubs and can leave only onto a red
// king, and both red kings are in the stock, so one must fill an empty
// column; the only column that can be emptied holds the jack of hearts
// alone, which goes onto the queen of clubs. No king lies face up in a
// column. A rule that counted only the columns' kings as ready would never
// empty it and call the deal lost.
TEST(KlondikeSearch, AColumnIsEmptiedForAKingTheWasteShows) {
    const rules::GameRules g = packedOnly(rules::rulesFor(rules::KLONDIKE_1));
    ASSERT_TRUE(g.solver.dominance & rules::DOMINATE_EMPTY_FOR_KING);
    Table t = emptyTable(rules::KLONDIKE_1);
    const int home[4] = {10, 12, 9, 5};
    for (int s = 0; s < 4; ++s)
        for (int r = 1; r <= home[s]; ++r)
            t.push(s, up(s, r));
    fill(t, 4, {up(HEARTS, 11)});
    fill(t, 5, {up(SPADES, 7)});
    fill(t, 6, {down(SPADES, 6), down(CLUBS, 11), down(HEARTS, 10), up(CLUBS, 12)});
    fill(t, 7, {up(SPADES, 8)});
    fill(t, 8, {up(SPADES, 9)});
    fill(t, 9, {up(CLUBS, 13)});
    fill(t, 10, {down(SPADES, 13), up(SPADES, 12)});
    fill(t, 13,
         {down(HEARTS, 13), down(HEARTS, 12), down(SPADES, 11), down(SPADES, 10),
          down(DIAMONDS, 13)});
    ASSERT_EQ(hand_tables::exhaustive(g, t, 300'000), Answer::WON);
    expectSolvedToAWin(g, t, 100'000);
}

// Home by ranks: the queen of hearts may go home (hearts at the jack), the
// spades are at the 10 and the clubs home, but the diamonds only at the 8,
// one short of what the rule asks. The jack of spades, carrying the 10 of
// diamonds, must go onto the queen to turn up the 9 of diamonds beneath it;
// with the queen sent home first the deal is lost. A rule that left out the
// other red suit's condition would send her home alone.
TEST(KlondikeSearch, HomeByRanksKeepsACardThatIsStillWanted) {
    const rules::GameRules g = packedOnly(rules::rulesFor(rules::KLONDIKE_1));
    ASSERT_TRUE(g.solver.dominance & rules::DOMINATE_HOME_BY_RANKS);
    Table t = emptyTable(rules::KLONDIKE_1);
    const int home[4] = {13, 8, 11, 10};
    for (int s = 0; s < 4; ++s)
        for (int r = 1; r <= home[s]; ++r)
            t.push(s, up(s, r));
    fill(t, 4,
         {down(DIAMONDS, 13), down(HEARTS, 13), down(DIAMONDS, 12), down(DIAMONDS, 9),
          up(SPADES, 11), up(DIAMONDS, 10)});
    fill(t, 5, {up(HEARTS, 12)});
    fill(t, 6, {down(SPADES, 13), up(DIAMONDS, 11)});
    fill(t, 7, {up(SPADES, 12)});
    solver::Budget budget;
    budget.nodes = 100'000;
    const solver::Result r = solver::solve(g, t, budget);
    ASSERT_EQ(r.answer, Answer::WON);
    expectWinningLine(g, t, r.moves);
    Table after = t;
    after.pop(5);
    after.push(HEARTS, up(HEARTS, 12));
    EXPECT_EQ(hand_tables::exhaustive(g, after, 100'000), Answer::LOST);
}

// Home by ranks in Yukon, where it does not hold: the queen of hearts meets
// the rule (the black jacks' suits at the 10 or above, the diamonds at the 9),
// but the jack of spades must go onto her carrying the queen of spades, which
// lies on it out of sequence as only Yukon allows, to turn up the 10 of
// diamonds. Yukon's declaration leaves the rule out and wins; with the rule
// forced on the search sends the queen home and calls the deal lost.
TEST(KlondikeSearch, HomeByRanksIsLeftOutOfYukonWhereAnyCardMayBeCarried) {
    rules::GameRules g = packedOnly(rules::rulesFor(rules::YUKON));
    ASSERT_FALSE(g.solver.dominance & rules::DOMINATE_HOME_BY_RANKS);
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
    solver::Budget budget;
    budget.nodes = 100'000;
    const solver::Result r = solver::solve(g, t, budget);
    ASSERT_EQ(r.answer, Answer::WON);
    expectWinningLine(g, t, r.moves);
    EXPECT_EQ(hand_tables::exhaustive(g, t, 100'000), Answer::WON);
    g.solver.dominance |= rules::DOMINATE_HOME_BY_RANKS;
    EXPECT_EQ(solver::solve(g, t, budget).answer, Answer::LOST);
}

// The search keeps to its budgets: a node budget too small for a deal gives
// unknown after at most that many positions, never a guess; a raised cancel
// flag gives unknown at once and says so.
TEST(KlondikeSearch, KeepsToItsNodeBudgetAndItsCancelFlag) {
    for (int type : {rules::KLONDIKE_1, rules::KLONDIKE_3, rules::YUKON}) {
        const rules::GameRules g = packedOnly(rules::rulesFor(type));
        const Table t = rules::deal(g, 4);
        solver::Budget small;
        small.nodes = 300;
        const solver::Result r = solver::solve(g, t, small);
        EXPECT_EQ(r.answer, Answer::UNKNOWN) << type;
        EXPECT_LE(r.nodes, small.nodes + 1) << type;
        std::atomic<bool> cancel{true};
        solver::Budget stopped;
        stopped.cancel = &cancel;
        const solver::Result c = solver::solve(g, t, stopped);
        EXPECT_EQ(c.answer, Answer::UNKNOWN) << type;
        EXPECT_TRUE(c.cancelled) << type;
    }
}

// A position the packed form has no room for (a face-down card above a
// face-up one, which no play leads to) is answered by the general search,
// the same as it answers it.
TEST(KlondikeSearch, APositionThePackedFormCannotHoldGoesToTheGeneralSearch) {
    Table t = emptyTable(rules::KLONDIKE_1);
    for (int s : {DIAMONDS, HEARTS, SPADES})
        for (int r = 1; r <= 13; ++r)
            t.push(s, up(s, r));
    for (int r = 13; r >= 3; --r)
        t.push(4, up(CLUBS, r));
    t.push(4, down(CLUBS, 1));
    t.push(4, up(CLUBS, 2));
    const rules::GameRules& g = rules::rulesFor(rules::KLONDIKE_1);
    solver::Budget budget;
    budget.nodes = 10'000;
    const solver::Result r = solver::solve(g, t, budget);
    const solver::Result general = solver::solve(plainRules(g), t, budget);
    EXPECT_NE(r.answer, Answer::UNKNOWN);
    EXPECT_EQ(r.answer, general.answer);
}

} // namespace
