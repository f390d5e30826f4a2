// SPDX-License-Identifier: GPL-3.0-or-later
// The packed searches of Canfield and Idiot's Delight: their answers agree
// with a plain exhaustive search over the rules layer's moves on small
// positions, each of their pruning rules keeps a win that a wrong
// application would lose, their lines replay to a win through the rules
// layer, and they keep to their budgets.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <random>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "rules/rules.h"
#include "solver/solver.h"

#include "hand_tables.h"

namespace {

using hand_tables::down;
using hand_tables::emptyTable;
using hand_tables::exhaustive;
using hand_tables::fill;
using hand_tables::up;
using rules::Table;
using solver::Answer;

constexpr int CLUBS = 0, DIAMONDS = 1, HEARTS = 2, SPADES = 3;

// Canfield's piles.
constexpr int C_T0 = 4, C_RESERVE = 8, C_STOCK = 11;
// Idiot's Delight's piles.
constexpr int I_T0 = 4, I_R0 = 13;

void expectWinningLine(const rules::GameRules& g, Table t, const std::vector<rules::Move>& line) {
    for (const rules::Move& m : line) {
        ASSERT_TRUE(rules::isLegal(g, t, m));
        rules::play(g, t, m);
    }
    EXPECT_TRUE(rules::isWon(g, t));
}

// How far a card lies from the base rank, counting round the corner.
int stepsFromBase(uint8_t b, int base) {
    return (rules::rankOf(b) - base + 13) % 13;
}

// A small position from a deal: of each suit the cards from the base rank up
// (round the corner in Canfield) already home, the others where the deal put
// them, in Canfield with some of the stock turned. The suit of the card
// dealt home in Canfield keeps at least that card home, on the first
// foundation, where the game reads its base rank.
Table smallPosition(int type, uint32_t deal, int inPlay, std::mt19937& rng,
                    bool reserveUsedUp = false, uint32_t reserveTenths = 1) {
    const rules::GameRules& g = rules::rulesFor(type);
    const Table dealt = rules::deal(g, deal);
    const bool canfield = type == rules::CANFIELD;
    const int base = canfield ? dealt.baseRank : 1;
    const int firstSuit = canfield ? rules::suitOf(dealt.at(0, 0)) : -1;
    int home[4];
    for (int left = 999; left > inPlay + 2 || left < inPlay - 2;) {
        left = 0;
        for (int s = 0; s < 4; ++s) {
            home[s] = int(rng() % 14);
            if (s == firstSuit && home[s] == 0) home[s] = 1;
            left += 13 - home[s];
        }
    }
    Table t = emptyTable(type);
    t.baseRank = dealt.baseRank;
    int f = 0;
    for (int s : {firstSuit, 0, 1, 2, 3}) {
        if (s < 0 || (s == firstSuit && f > 0) || home[s] == 0) continue;
        for (int i = 0; i < home[s]; ++i)
            t.push(g.foundations[f], up(s, (base - 1 + i) % 13 + 1));
        ++f;
    }
    // The cards left, in the deal's order, laid out afresh: one to each
    // tableau pile, then each to a random tableau pile, reserve or (Canfield)
    // the stock, so that cards come to lie above lower cards of their suit.
    std::vector<uint8_t> left;
    for (int p = 0; p < g.pileCount; ++p)
        for (int i = 0; i < dealt.count(p); ++i) {
            const uint8_t b = rules::turnedUp(dealt.at(p, i));
            if (stepsFromBase(b, base) >= home[rules::suitOf(b)]) left.push_back(b);
        }
    std::shuffle(left.begin(), left.end(), rng);
    const int columns = canfield ? 4 : 9, firstColumn = 4;
    size_t next = 0;
    for (int k = 0; k < columns && next < left.size(); ++k)
        t.push(firstColumn + k, left[next++]);
    for (; next < left.size(); ++next) {
        const uint8_t b = left[next];
        const uint32_t where = rng() % 10;
        if (canfield) {
            if (where < 3)
                t.push(firstColumn + int(rng() % 4), b);
            else if (where < 5 && !reserveUsedUp)
                t.push(C_RESERVE, rules::turnedDown(b));
            else
                t.push(C_STOCK, rules::turnedDown(b));
        } else {
            int reserve = -1;
            for (int r = 0; r < 7 && reserve < 0; ++r)
                if (t.count(I_R0 + r) == 0) reserve = I_R0 + r;
            if (where < reserveTenths && reserve >= 0)
                t.push(reserve, b);
            else
                t.push(firstColumn + int(rng() % 9), b);
        }
    }
    if (canfield) {
        const int clicks = int(rng() % 5);
        for (int k = 0; k < clicks && rules::canClickStock(g, t, C_STOCK); ++k) {
            rules::Move click;
            click.kind = t.count(C_STOCK) > 0 ? rules::STOCK_TURN : rules::REDEAL;
            click.from = uint8_t(C_STOCK);
            rules::play(g, t, click);
        }
    }
    return t;
}

// The packed search and the plain exhaustive one give the same answer on
// every small position both decide (also with the depth-first search going
// on from a best-first stage cut short), and every win replays through the
// rules layer.
TEST(CanfieldIdiotsDelightSearch, AgreesWithAPlainExhaustiveSearchOnSmallPositions) {
    // Canfield also with its reserve used up, where a tableau move's refill
    // reads the waste (WASTE AS IT LIES: such a move is made after the clicks
    // to every waste that gives another refill).
    struct Case {
        int type;
        int inPlay;
        uint32_t deals;
        bool reserveUsedUp;
        uint64_t plainNodes;
    };
    for (const Case c :
         {Case{rules::CANFIELD, 16, 40, false, 20'000}, Case{rules::CANFIELD, 16, 40, true, 20'000},
          Case{rules::IDIOTS_DELIGHT, 30, 70, false, 3'000}}) {
        const rules::GameRules& g = rules::rulesFor(c.type);
        ASSERT_EQ(g.solver.search, c.type == rules::CANFIELD ? rules::SEARCH_CANFIELD
                                                             : rules::SEARCH_IDIOTS_DELIGHT);
        // The same search with a best-first stage of a few positions, so
        // that the depth-first search from the positions it left decides.
        rules::GameRules deep = g;
        deep.solver.bestFirstNodes = 6;
        std::mt19937 rng(20261225 + c.type);
        solver::Budget budget;
        budget.nodes = 200'000;
        int won = 0, lost = 0;
        for (uint32_t deal = 1; deal <= c.deals; ++deal) {
            const Table t = smallPosition(c.type, deal, c.inPlay, rng, c.reserveUsedUp);
            const Answer slow = exhaustive(g, t, c.plainNodes);
            if (slow == Answer::UNKNOWN) continue;
            const solver::Result fast = solver::solve(g, t, budget);
            SCOPED_TRACE("type " + std::to_string(c.type) + " deal " + std::to_string(deal));
            ASSERT_EQ(fast.answer, slow);
            const solver::Result after = solver::solve(deep, t, budget);
            ASSERT_EQ(after.answer, slow);
            if (fast.answer == Answer::WON) {
                ++won;
                expectWinningLine(g, t, fast.moves);
                expectWinningLine(g, t, after.moves);
            } else {
                ++lost;
            }
        }
        // Both answers come up, or the comparison shows little.
        EXPECT_GT(won, 5) << c.type;
        EXPECT_GT(lost, 5) << c.type;
    }
}

// The plain exhaustive search with some moves forbidden: keep(t, m,
// clickedBefore) says whether move m may be made on t, clickedBefore telling
// whether a stock click came since the last card move. UNKNOWN past the
// node budget.
template <class Keep>
Answer restricted(const rules::GameRules& g, const Table& root, uint64_t budget, Keep keep) {
    auto bytes = [](Table t, bool clicked) {
        t.redealsDone = clicked ? 1 : 0;
        return std::string(reinterpret_cast<const char*>(&t), sizeof(Table));
    };
    std::unordered_set<std::string> seen{bytes(root, false)};
    std::vector<std::pair<Table, bool>> stack{{root, false}};
    uint64_t expanded = 0;
    while (!stack.empty()) {
        const auto [t, clicked] = stack.back();
        stack.pop_back();
        if (++expanded > budget) return Answer::UNKNOWN;
        for (const rules::Move& m : rules::legalMoves(g, t)) {
            if (!keep(t, m, clicked)) continue;
            Table next = t;
            rules::play(g, next, m);
            if (rules::isWon(g, next)) return Answer::WON;
            const bool click = m.kind == rules::STOCK_TURN || m.kind == rules::REDEAL;
            if (seen.insert(bytes(next, click || (clicked && m.kind != rules::TRANSFER))).second)
                stack.push_back({next, click});
        }
    }
    return Answer::LOST;
}

// Each pruning rule on the positions where it bears: small positions that
// the plain search wins, but loses without the moves the rule keeps (a
// rule applied too widely would lose them). RESERVE CARD WAITS (Idiot's
// Delight): without any reserve card to a column. WASTE AS IT LIES
// (Canfield, reserve used up): without a tableau move after a stock click.
TEST(CanfieldIdiotsDelightSearch, EachRuleKeepsTheWinsThatNeedWhatItKeeps) {
    struct Case {
        int type;
        int inPlay;
        bool reserveUsedUp;
        uint32_t reserveTenths;
        const char* rule;
    };
    for (const Case c : {Case{rules::IDIOTS_DELIGHT, 22, false, 5, "RESERVE CARD WAITS"},
                         Case{rules::CANFIELD, 14, true, 0, "WASTE AS IT LIES"}}) {
        const rules::GameRules& g = rules::rulesFor(c.type);
        auto keep = [&](const Table& t, const rules::Move& m, bool clicked) {
            if (m.kind != rules::TRANSFER) return true;
            if (c.type == rules::IDIOTS_DELIGHT)
                return !(m.from >= I_R0 && m.to >= I_T0 && m.to < I_R0);
            (void)t;
            return !clicked || m.from >= C_RESERVE;
        };
        std::mt19937 rng(7 + c.type);
        solver::Budget budget;
        budget.nodes = 100'000;
        int bearing = 0;
        for (uint32_t deal = 1; deal <= 120 && bearing < 2; ++deal) {
            const Table t =
                smallPosition(c.type, deal, c.inPlay, rng, c.reserveUsedUp, c.reserveTenths);
            if (exhaustive(g, t, 2'000) != Answer::WON) continue;
            if (restricted(g, t, 2'000, keep) != Answer::LOST) continue;
            ++bearing;
            SCOPED_TRACE(std::string(c.rule) + " deal " + std::to_string(deal));
            const solver::Result r = solver::solve(g, t, budget);
            ASSERT_EQ(r.answer, Answer::WON);
            expectWinningLine(g, t, r.moves);
        }
        EXPECT_GT(bearing, 0) << c.rule;
    }
}

// Whole deals: every win replays, and a deal proved lost is never won by
// the general search's line.
TEST(CanfieldIdiotsDelightSearch, WinsOfWholeDealsReplayAndLossesAreNotWonElsewhere) {
    for (int type : {rules::CANFIELD, rules::IDIOTS_DELIGHT}) {
        const rules::GameRules& g = rules::rulesFor(type);
        rules::GameRules general = g;
        general.solver.search = rules::SEARCH_GENERAL;
        solver::Budget budget;
        budget.nodes = 60'000;
        int won = 0, lost = 0;
        for (uint32_t deal = 1; deal <= 8; ++deal) {
            const Table t = rules::deal(g, deal);
            const solver::Result r = solver::solve(g, t, budget);
            SCOPED_TRACE("type " + std::to_string(type) + " deal " + std::to_string(deal));
            if (r.answer == Answer::WON) {
                ++won;
                expectWinningLine(g, t, r.moves);
            } else if (r.answer == Answer::LOST) {
                ++lost;
                EXPECT_NE(solver::solve(general, t, budget).answer, Answer::WON);
            }
        }
        EXPECT_GT(won, 2) << type;
        EXPECT_GT(lost, 0) << type;
    }
}

// Canfield as set up, not yet settled: three empty piles beside the
// reserve's cards (the refills wait for a card move), and the queen of
// spades the tableau's only card. Moving the queen alone to an empty pile
// (which at rest would only relabel the piles) sets off the refills while
// the queen stays out, and the win starts with it after five clicks; a
// search that left that move out as a relabelling calls the deal lost.
TEST(CanfieldIdiotsDelightSearch, AnUnsettledTableKeepsTheMovesThatSetOffTheRefills) {
    const rules::GameRules& g = rules::rulesFor(rules::CANFIELD);
    Table t = emptyTable(rules::CANFIELD);
    t.baseRank = 1;
    const int home[4] = {9, 2, 8, 11};
    for (int s = 0; s < 4; ++s)
        for (int r = 1; r <= home[s]; ++r)
            t.push(s, up(s, r));
    fill(t, C_T0 + 2, {up(SPADES, 12)});
    for (uint8_t b : {up(HEARTS, 9), up(DIAMONDS, 3), up(HEARTS, 13), up(DIAMONDS, 5),
                      up(DIAMONDS, 8), up(HEARTS, 11)})
        t.push(C_RESERVE, rules::turnedDown(b));
    for (uint8_t b :
         {up(DIAMONDS, 4), up(CLUBS, 13), up(DIAMONDS, 13), up(DIAMONDS, 10), up(DIAMONDS, 11),
          up(CLUBS, 11), up(DIAMONDS, 7), up(HEARTS, 12), up(DIAMONDS, 9), up(SPADES, 13),
          up(DIAMONDS, 12), up(CLUBS, 10), up(HEARTS, 10), up(DIAMONDS, 6), up(CLUBS, 12)})
        t.push(C_STOCK, rules::turnedDown(b));
    solver::Budget budget;
    budget.nodes = 100'000;
    const solver::Result r = solver::solve(g, t, budget);
    ASSERT_EQ(r.answer, Answer::WON);
    expectWinningLine(g, t, r.moves);
    EXPECT_EQ(exhaustive(g, t, 100'000), Answer::WON);
}

// Idiot's Delight, ONE EMPTY COLUMN FOR ALL and A LONE CARD STAYS: the only
// win moves a card from a column of two into an empty column (never a lone
// card, which gives the same columns); a search that left out every move to
// an empty column, or took the empty columns for one only when they are not
// alike, would call it lost.
TEST(CanfieldIdiotsDelightSearch, ACardToAnEmptyColumnIsKeptWhereTheWinNeedsIt) {
    const rules::GameRules& g = rules::rulesFor(rules::IDIOTS_DELIGHT);
    Table t = emptyTable(rules::IDIOTS_DELIGHT);
    const int home[4] = {13, 10, 13, 11};
    for (int s = 0; s < 4; ++s)
        for (int r = 1; r <= home[s]; ++r)
            t.push(s, up(s, r));
    // The jack of diamonds lies under the queen of spades; the queen must
    // step aside into an empty column (no king to take it).
    fill(t, I_T0, {up(DIAMONDS, 11), up(SPADES, 12)});
    fill(t, I_T0 + 1, {up(SPADES, 13), up(DIAMONDS, 13), up(DIAMONDS, 12)});
    solver::Budget budget;
    budget.nodes = 100'000;
    const Answer slow = exhaustive(g, t, 200'000);
    ASSERT_EQ(slow, Answer::WON);
    const solver::Result r = solver::solve(g, t, budget);
    ASSERT_EQ(r.answer, Answer::WON);
    expectWinningLine(g, t, r.moves);
}

// Idiot's Delight, TWOS GO HOME. The search sends a two home once its ace is
// home (the table's own play waits for both aces of the other colour too),
// so a line must play that move itself: here the king of diamonds goes home
// and bares the two of hearts above the ace of clubs, which the table's play
// leaves there. And the rule stops at the twos: in the second position the
// three of spades, bared the same way, must take the two of hearts off its
// ace (no column can empty); a search that sent threes home at once like the
// twos would call it lost.
TEST(CanfieldIdiotsDelightSearch, TwosGoHomeAndNothingAboveThemDoes) {
    const rules::GameRules& g = rules::rulesFor(rules::IDIOTS_DELIGHT);
    solver::Budget budget;
    budget.nodes = 100'000;
    {
        Table t = emptyTable(rules::IDIOTS_DELIGHT);
        t.push(HEARTS, up(HEARTS, 1));
        for (int r = 1; r <= 12; ++r)
            t.push(DIAMONDS, up(DIAMONDS, r));
        for (int r = 1; r <= 13; ++r)
            t.push(SPADES, up(SPADES, r));
        fill(t, I_T0, {up(CLUBS, 1), up(HEARTS, 2), up(DIAMONDS, 13)});
        for (int r = 13; r >= 2; --r)
            t.push(I_T0 + 1, up(CLUBS, r));
        for (int r = 13; r >= 3; --r)
            t.push(I_T0 + 2, up(HEARTS, r));
        ASSERT_EQ(exhaustive(g, t, 200'000), Answer::WON);
        const solver::Result r = solver::solve(g, t, budget);
        ASSERT_EQ(r.answer, Answer::WON);
        expectWinningLine(g, t, r.moves);
    }
    {
        Table t = emptyTable(rules::IDIOTS_DELIGHT);
        for (int r = 1; r <= 13; ++r)
            t.push(CLUBS, up(CLUBS, r));
        for (int r = 1; r <= 12; ++r)
            t.push(DIAMONDS, up(DIAMONDS, r));
        for (int r = 1; r <= 2; ++r)
            t.push(SPADES, up(SPADES, r));
        fill(t, I_T0, {up(HEARTS, 1), up(HEARTS, 2)});
        fill(t, I_T0 + 1, {up(HEARTS, 13), up(SPADES, 3), up(DIAMONDS, 13)});
        // Every other column a heart under the spade one higher, the last
        // one the rest of both suits.
        for (int k = 0; k < 6; ++k)
            fill(t, I_T0 + 2 + k, {up(HEARTS, 3 + k), up(SPADES, 4 + k)});
        fill(t, I_T0 + 8,
             {up(HEARTS, 12), up(HEARTS, 11), up(HEARTS, 10), up(HEARTS, 9), up(SPADES, 13),
              up(SPADES, 12), up(SPADES, 11), up(SPADES, 10)});
        ASSERT_EQ(exhaustive(g, t, 200'000), Answer::WON);
        const solver::Result r = solver::solve(g, t, budget);
        ASSERT_EQ(r.answer, Answer::WON);
        expectWinningLine(g, t, r.moves);
    }
}

// Idiot's Delight: a reserve card goes onto a column, and aces dealt to the
// reserve row wait for the first move before they go up: the search starts
// from the position as it stands.
TEST(CanfieldIdiotsDelightSearch, AReserveCardPlaysAndDealtAcesWaitForTheFirstMove) {
    const rules::GameRules& g = rules::rulesFor(rules::IDIOTS_DELIGHT);
    Table t = emptyTable(rules::IDIOTS_DELIGHT);
    const int home[4] = {12, 13, 13, 0};
    for (int s = 0; s < 3; ++s)
        for (int r = 1; r <= home[s]; ++r)
            t.push(s, up(s, r));
    for (int r = 13; r >= 3; --r)
        t.push(I_T0, up(SPADES, r));
    fill(t, I_R0, {up(SPADES, 1)});
    fill(t, I_R0 + 1, {up(SPADES, 2)});
    fill(t, I_T0 + 1, {up(CLUBS, 13)});
    solver::Budget budget;
    budget.nodes = 10'000;
    const solver::Result r = solver::solve(g, t, budget);
    ASSERT_EQ(r.answer, Answer::WON);
    expectWinningLine(g, t, r.moves);
    EXPECT_EQ(exhaustive(g, t, 100'000), Answer::WON);
}

// The searches keep to their budgets: a node budget too small for a deal
// gives unknown after at most that many positions, never a guess; a raised
// cancel flag gives unknown at once and says so.
TEST(CanfieldIdiotsDelightSearch, KeepToTheirNodeBudgetAndTheirCancelFlag) {
    for (int type : {rules::CANFIELD, rules::IDIOTS_DELIGHT}) {
        const rules::GameRules& g = rules::rulesFor(type);
        // Deals neither search decides within 300 positions.
        const Table t = rules::deal(g, type == rules::CANFIELD ? 28 : 15);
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

// A position the packed forms do not model (a face-down card in Canfield's
// tableau; two cards in one of Idiot's Delight's reserves) is answered by the
// general search, as it answers it.
TEST(CanfieldIdiotsDelightSearch, APositionThePackedFormCannotHoldGoesToTheGeneralSearch) {
    {
        Table t = emptyTable(rules::CANFIELD);
        t.baseRank = 1;
        for (int s : {CLUBS, DIAMONDS, HEARTS})
            for (int r = 1; r <= 13; ++r)
                t.push(s, up(s, r));
        for (int r = 1; r <= 11; ++r)
            t.push(3, up(SPADES, r));
        fill(t, C_T0, {down(SPADES, 12)});
        fill(t, C_T0 + 1, {up(SPADES, 13)});
        const rules::GameRules& g = rules::rulesFor(rules::CANFIELD);
        rules::GameRules general = g;
        general.solver.search = rules::SEARCH_GENERAL;
        solver::Budget budget;
        budget.nodes = 10'000;
        EXPECT_EQ(solver::solve(g, t, budget).answer, solver::solve(general, t, budget).answer);
    }
    {
        Table t = emptyTable(rules::IDIOTS_DELIGHT);
        for (int s : {CLUBS, DIAMONDS, HEARTS})
            for (int r = 1; r <= 13; ++r)
                t.push(s, up(s, r));
        for (int r = 1; r <= 11; ++r)
            t.push(3, up(SPADES, r));
        fill(t, I_R0, {up(SPADES, 13), up(SPADES, 12)});
        const rules::GameRules& g = rules::rulesFor(rules::IDIOTS_DELIGHT);
        rules::GameRules general = g;
        general.solver.search = rules::SEARCH_GENERAL;
        solver::Budget budget;
        budget.nodes = 10'000;
        const solver::Result r = solver::solve(g, t, budget);
        EXPECT_EQ(r.answer, solver::solve(general, t, budget).answer);
    }
}

} // namespace
