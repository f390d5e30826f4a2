// SPDX-License-Identifier: GPL-3.0-or-later
// The small games' own searches (Golf, Pyramid, Aces Up, Clock): their
// answers agree with a plain exhaustive search over the rules layer's moves,
// their pruning keeps apart positions that differ, their lines replay to a
// win through the drawn game, and no position they prove lost is won by the
// general search.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/game.h"
#include "games/solved.h"
#include "host/catalogue.h"
#include "rules/rules.h"
#include "solver/small_search.h"
#include "solver/solver.h"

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
constexpr int SMALL_GAMES[] = {rules::PYRAMID, rules::GOLF, rules::CLOCK, rules::ACES_UP};

using solved::nodes;

rules::GameRules generalRules(int type) {
    rules::GameRules g = rules::rulesFor(type);
    g.solver.search = rules::SEARCH_GENERAL;
    return g;
}

using hand_tables::exhaustive;
using hand_tables::nextRandom;

// A position reached in play: from the deal, up to steps moves chosen by a
// fixed sequence, mostly moves that put cards away (to a pile that gives
// none back, or removals) where there are any.
Table played(int type, uint32_t deal, int steps) {
    std::unique_ptr<Game> game = makeGame(type);
    game->newDeal(DEAL_NUMBER, deal);
    const rules::GameRules& g = *game->rules();
    Table t = game->table();
    uint32_t seed = deal * 2654435761u + uint32_t(type);
    for (int k = 0; k < steps && !rules::isWon(g, t); ++k) {
        const std::vector<Move> moves = rules::legalMoves(g, t);
        if (moves.empty()) break;
        std::vector<Move> away;
        for (const Move& m : moves)
            if (m.kind == rules::REMOVE || (m.kind == rules::TRANSFER && !g.piles[m.to].draggable))
                away.push_back(m);
        const std::vector<Move>& from = !away.empty() && nextRandom(seed) % 4 != 0 ? away : moves;
        const Move m = from[nextRandom(seed) % from.size()];
        rules::play(g, t, m);
    }
    return t;
}

// The line is legal from t and wins.
void expectWinningLine(const rules::GameRules& g, Table t, const std::vector<Move>& line,
                       const std::string& where) {
    for (size_t k = 0; k < line.size(); ++k) {
        ASSERT_TRUE(rules::isLegal(g, t, line[k])) << where << " move " << k;
        rules::play(g, t, line[k]);
    }
    EXPECT_TRUE(rules::isWon(g, t)) << where;
}

// ------------------------------------------------------------ agreement

struct Sample {
    int type;
    int positions;  // deals 1.. of this type
    int steps;      // moves played from the deal before the comparison
    uint64_t plain; // the plain search's node budget
};

void PrintTo(const Sample& s, std::ostream* os) {
    *os << "type " << s.type;
}

class SmallGamesAgree : public ::testing::TestWithParam<Sample> {};

// The plain search finishes only on positions small enough; the others are
// left out, but most positions must be compared, and both answers must turn
// up among them.
TEST_P(SmallGamesAgree, WithAPlainExhaustiveSearch) {
    const Sample s = GetParam();
    const rules::GameRules& g = rules::rulesFor(s.type);
    int compared = 0, won = 0, lost = 0;
    for (int deal = 1; deal <= s.positions; ++deal) {
        // Random play mostly loses: every other position lies on a winning
        // line instead, where the deal has one.
        Table t = played(s.type, uint32_t(deal), s.steps + deal % 7);
        if (deal % 2 == 0) {
            std::unique_ptr<Game> game = makeGame(s.type);
            game->newDeal(DEAL_NUMBER, uint32_t(deal));
            const solver::Result line = solver::solve(g, game->table(), nodes(50'000));
            if (line.answer == Answer::WON) {
                t = game->table();
                const size_t n = line.moves.size() - std::min(line.moves.size(), size_t(18));
                for (size_t k = 0; k < n; ++k)
                    rules::play(g, t, line.moves[k]);
            }
        }
        const Answer plain = exhaustive(g, t, s.plain);
        if (plain == Answer::UNKNOWN) continue;
        const solver::Result fast = solver::solve(g, t, nodes(2'000'000));
        ASSERT_EQ(fast.answer, plain) << "type " << s.type << " position " << deal;
        if (s.type == rules::ACES_UP) {
            // The search of the rules themselves, which follows the wider
            // game's only where that one's line needs its own move.
            solver::Result byRules;
            ASSERT_TRUE(solver::small::solveAcesUp(g, t, nodes(2'000'000), byRules, false));
            ASSERT_EQ(byRules.answer, plain) << "by the rules, position " << deal;
            if (byRules.answer == Answer::WON)
                expectWinningLine(g, t, byRules.moves, "by the rules " + std::to_string(deal));
        }
        ++compared;
        won += plain == Answer::WON;
        lost += plain == Answer::LOST;
        if (fast.answer == Answer::WON)
            expectWinningLine(g, t, fast.moves, "type " + std::to_string(s.type));
    }
    EXPECT_GE(compared * 3, s.positions * 2) << "type " << s.type;
    EXPECT_GT(won, 0) << "type " << s.type;
    EXPECT_GT(lost, 0) << "type " << s.type;
}

INSTANTIATE_TEST_SUITE_P(SmallGames, SmallGamesAgree,
                         ::testing::Values(Sample{rules::GOLF, 200, 22, 20'000},
                                           Sample{rules::PYRAMID, 200, 26, 20'000},
                                           Sample{rules::ACES_UP, 200, 34, 20'000},
                                           Sample{rules::CLOCK, 200, 30, 20'000}));

// --------------------------------------------------------------- soundness

// Golf: the columns and the stock alike, only the foundation's top card
// differs. Its rank decides; its suit does not.
TEST(SmallGamesSoundness, GolfPositionsDifferingOnlyInTheFoundationsTopCardDiffer) {
    const rules::GameRules& g = rules::rulesFor(rules::GOLF);
    auto position = [](uint8_t top) {
        Table t = emptyTable(rules::GOLF);
        fill(t, 0, {up(HEARTS, 9), up(CLUBS, 7), up(SPADES, 6)});
        fill(t, 1, {up(DIAMONDS, 8)});
        fill(t, 7, {down(CLUBS, 2), top});
        fill(t, 8, {down(HEARTS, 13)});
        return t;
    };
    struct Case {
        uint8_t top;
        Answer answer;
    };
    const Case cases[] = {
        {up(SPADES, 5), Answer::WON},     // 6, 7, 8, 9
        {up(DIAMONDS, 5), Answer::WON},   // the same rank of another suit
        {up(SPADES, 7), Answer::WON},     // 6, then 7, 8, 9
        {up(SPADES, 10), Answer::LOST},   // nothing fits, and nothing on the king
        {up(DIAMONDS, 12), Answer::LOST}, // the king, then nothing
    };
    for (const Case& c : cases) {
        const Table t = position(c.top);
        const solver::Result r = solver::solve(g, t, nodes(100'000));
        EXPECT_EQ(r.answer, c.answer) << rules::rankOf(c.top);
        EXPECT_EQ(exhaustive(g, t, 100'000), c.answer) << rules::rankOf(c.top);
        if (r.answer == Answer::WON) expectWinningLine(g, t, r.moves, "golf");
    }
}

// Aces Up: while the stock still deals, two piles whose cards are swapped
// get different cards dealt onto them, so they must not be taken for one
// another: of these two positions one is won and the other lost.
TEST(SmallGamesSoundness, AcesUpPilesAreNotInterchangeableWhileTheStockDeals) {
    const rules::GameRules& g = rules::rulesFor(rules::ACES_UP);
    auto position = [](bool swapped) {
        Table t = emptyTable(rules::ACES_UP);
        const std::initializer_list<uint8_t> first = {up(SPADES, 12), up(HEARTS, 7)};
        const std::initializer_list<uint8_t> second = {up(DIAMONDS, 2), up(HEARTS, 6)};
        fill(t, swapped ? 1 : 0, first);
        fill(t, swapped ? 0 : 1, second);
        fill(t, 2, {up(CLUBS, 10)});
        // The stock deals its top card (the last) onto the first pile.
        const std::initializer_list<uint8_t> stock = {up(DIAMONDS, 6), up(CLUBS, 1), up(CLUBS, 3),
                                                      up(HEARTS, 1)};
        fill(t, 5, stock);
        // Every other card lies on the discard pile: five are left to go.
        for (uint8_t c = 1; c <= 52; ++c) {
            bool used = c == up(CLUBS, 10);
            for (const auto* list : {&first, &second, &stock})
                for (uint8_t u : *list)
                    used = used || u == c;
            if (!used) t.push(4, rules::turnedDown(c));
        }
        return t;
    };
    const Table a = position(false), b = position(true);
    const Answer plainA = exhaustive(g, a, 200'000), plainB = exhaustive(g, b, 200'000);
    ASSERT_NE(plainA, Answer::UNKNOWN);
    ASSERT_NE(plainB, Answer::UNKNOWN);
    EXPECT_EQ(plainA, Answer::WON);
    EXPECT_EQ(plainB, Answer::LOST);
    EXPECT_EQ(solver::solve(g, a, nodes(100'000)).answer, plainA);
    EXPECT_EQ(solver::solve(g, b, nodes(100'000)).answer, plainB);
}

// Aces Up with the whole deck: the given piles and stock, every other card
// on the discard pile.
Table acesUpTable(std::initializer_list<std::initializer_list<uint8_t>> piles,
                  std::initializer_list<uint8_t> stock = {}) {
    Table t = emptyTable(rules::ACES_UP);
    std::vector<bool> used(64, false);
    int p = 0;
    for (const auto& pile : piles) {
        fill(t, p++, pile);
        for (uint8_t c : pile)
            used[c] = true;
    }
    fill(t, 5, stock);
    for (uint8_t c : stock)
        used[c] = true;
    for (int suit = 0; suit < 4; ++suit)
        for (int rank = 1; rank <= 13; ++rank)
            if (!used[up(suit, rank)]) t.push(4, down(suit, rank));
    return t;
}

// Aces Up's dead end (the aces cannot all be brought out of the piles with
// another card at the bottom): positions right at its bound are won and
// must not be cut; one empty pile fewer and they are lost.
TEST(SmallGamesSoundness, AcesUpAcesBroughtOutOfTheirPilesNeedEmptyPiles) {
    const rules::GameRules& g = rules::rulesFor(rules::ACES_UP);
    struct Case {
        const char* name;
        Table table;
        Answer answer;
    };
    const Case cases[] = {
        // One ace over a five, one empty pile: the ace out, the five after.
        {"one ace, one empty pile",
         acesUpTable({{up(HEARTS, 5), up(HEARTS, 1)},
                      {up(SPADES, 1)},
                      {up(DIAMONDS, 1), up(CLUBS, 1)},
                      {}}),
         Answer::WON},
        {"one ace, no empty pile",
         acesUpTable(
             {{up(HEARTS, 5), up(HEARTS, 1)}, {up(SPADES, 1)}, {up(DIAMONDS, 1)}, {up(CLUBS, 1)}}),
         Answer::LOST},
        // Two aces over a five and two empty piles: won, with two aces left
        // in one pile.
        {"two aces, two empty piles",
         acesUpTable({{up(HEARTS, 5), up(HEARTS, 1), up(CLUBS, 1)},
                      {up(SPADES, 1), up(DIAMONDS, 1)},
                      {},
                      {}}),
         Answer::WON},
        {"two aces, one empty pile",
         acesUpTable({{up(HEARTS, 5), up(HEARTS, 1), up(CLUBS, 1)},
                      {up(SPADES, 1)},
                      {up(DIAMONDS, 1)},
                      {}}),
         Answer::LOST},
        // The pile without an ace empties first and takes an ace from the
        // next, which then empties and takes one from the last: the piles in
        // the order of their aces, the bound met at every step.
        {"piles emptied one after the other",
         acesUpTable({{up(CLUBS, 1), up(HEARTS, 1)},
                      {up(SPADES, 4), up(SPADES, 1)},
                      {up(DIAMONDS, 3), up(DIAMONDS, 1)},
                      {up(DIAMONDS, 2)}}),
         Answer::WON},
        {"piles emptied one after the other, one ace too many for the last",
         acesUpTable({{up(CLUBS, 1)},
                      {up(SPADES, 4), up(SPADES, 1), up(HEARTS, 1)},
                      {up(DIAMONDS, 3), up(DIAMONDS, 1)},
                      {up(DIAMONDS, 2)}}),
         Answer::LOST},
        // While the stock deals: the empty pile is there now and must take
        // the ace before the row (dealt from the stock's last card onto the
        // first pile) fills it; with the pile taken the row does not help.
        {"one ace, one empty pile, a row to come",
         acesUpTable({{up(HEARTS, 5), up(HEARTS, 1)}, {up(SPADES, 1)}, {up(DIAMONDS, 1)}, {}},
                     {up(CLUBS, 2), up(HEARTS, 12), up(HEARTS, 13), up(CLUBS, 1)}),
         Answer::WON},
        {"one ace, no empty pile, a row to come",
         acesUpTable(
             {{up(HEARTS, 5), up(HEARTS, 1)}, {up(SPADES, 1)}, {up(DIAMONDS, 1)}, {up(CLUBS, 13)}},
             {up(CLUBS, 2), up(HEARTS, 12), up(HEARTS, 13), up(CLUBS, 1)}),
         Answer::LOST},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(exhaustive(g, c.table, 200'000), c.answer) << c.name;
        const solver::Result r = solver::solve(g, c.table, nodes(100'000));
        EXPECT_EQ(r.answer, c.answer) << c.name;
        if (r.answer == Answer::WON) expectWinningLine(g, c.table, r.moves, c.name);
    }
}

// Aces Up's dead end when no pile can ever empty: with no pile empty, a card
// leaves its pile only when discarded, until some pile first empties. The
// search must count as letting a card go the first card below those that
// may go before it (here the ace of clubs under the 9 of hearts lets the 5
// of clubs go) and the cards the stock deals later (here the ace of clubs
// of the next row); without either, these won positions would be taken for
// dead ends. With nothing to let it go, the same kind of table is lost.
TEST(SmallGamesSoundness, AcesUpNoPileEverEmptiesCountsEveryCardThatMayShow) {
    const rules::GameRules& g = rules::rulesFor(rules::ACES_UP);
    struct Case {
        const char* name;
        Table table;
        Answer answer;
    };
    const Case cases[] = {
        // The 9 goes (the king of hearts), the ace of clubs shows and lets
        // the 5 go; the ace of spades into the empty pile lets the king go.
        {"the card below those that go lets another go",
         acesUpTable({{up(DIAMONDS, 1), up(CLUBS, 1), up(HEARTS, 9)},
                      {up(CLUBS, 5)},
                      {up(HEARTS, 13)},
                      {up(HEARTS, 1), up(SPADES, 1)}}),
         Answer::WON},
        // Nothing goes before the row; its ace of clubs (onto the first
        // pile) lets the 4 and the 5 of clubs go, the pile empties and takes
        // the ace of clubs, and the ace of spades lets the 3 go.
        {"a card of the next row lets the bottom card go",
         acesUpTable({{up(SPADES, 1)}, {up(HEARTS, 1)}, {up(DIAMONDS, 1)}, {up(CLUBS, 5)}},
                     {up(CLUBS, 4), up(SPADES, 3), up(SPADES, 2), up(CLUBS, 1)}),
         Answer::WON},
        // The 5 of hearts waits for the king of hearts under the queen of
        // diamonds, which waits for the king of diamonds under the 5; the
        // row lets only its own cards go.
        {"two cards waiting for each other",
         acesUpTable({{up(HEARTS, 1), up(DIAMONDS, 13), up(HEARTS, 5)},
                      {up(DIAMONDS, 1), up(HEARTS, 13), up(DIAMONDS, 12)},
                      {up(CLUBS, 1)},
                      {up(SPADES, 1)}},
                     {up(SPADES, 3), up(SPADES, 2), up(CLUBS, 4), up(CLUBS, 3)}),
         Answer::LOST},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(exhaustive(g, c.table, 200'000), c.answer) << c.name;
        const solver::Result r = solver::solve(g, c.table, nodes(100'000));
        EXPECT_EQ(r.answer, c.answer) << c.name;
        if (r.answer == Answer::WON) expectWinningLine(g, c.table, r.moves, c.name);
        solver::Result byRules;
        ASSERT_TRUE(solver::small::solveAcesUp(g, c.table, nodes(100'000), byRules, false));
        EXPECT_EQ(byRules.answer, c.answer) << "by the rules: " << c.name;
        if (byRules.answer == Answer::WON)
            expectWinningLine(g, c.table, byRules.moves, std::string("by the rules: ") + c.name);
    }
}

// Aces Up while the stock deals: a card that may be discarded must not
// always go at once. Here the 4 of diamonds (on the last pile) may go, let
// go by the ace of diamonds; it is the lowest diamond on the piles, but the
// 3 still lies in the stock, and the only wins keep the 4 to let the 3 go
// later. Discarded at once, the position is lost. The lowest card first,
// done by the search, must count the stock's cards as well.
TEST(SmallGamesSoundness, AcesUpADiscardThatMustWaitForALowerCardStillInTheStock) {
    const rules::GameRules& g = rules::rulesFor(rules::ACES_UP);
    // The stock deals its last card first, onto the first pile.
    const std::initializer_list<uint8_t> stock = {up(HEARTS, 3), up(HEARTS, 2),  up(DIAMONDS, 5),
                                                  up(CLUBS, 5),  up(SPADES, 3),  up(HEARTS, 1),
                                                  up(SPADES, 5), up(DIAMONDS, 3)};
    const Table keep = acesUpTable({{},
                                    {up(DIAMONDS, 1)},
                                    {up(SPADES, 4), up(SPADES, 1)},
                                    {up(CLUBS, 1), up(HEARTS, 5), up(DIAMONDS, 4)}},
                                   stock);
    Table gone = keep;
    const std::vector<Move> moves = rules::legalMoves(g, gone);
    const auto discard = std::find_if(moves.begin(), moves.end(),
                                      [](const Move& m) { return m.from == 3 && m.to == 4; });
    ASSERT_NE(discard, moves.end());
    rules::play(g, gone, *discard);
    ASSERT_EQ(exhaustive(g, keep, 200'000), Answer::WON);
    ASSERT_EQ(exhaustive(g, gone, 200'000), Answer::LOST);
    const solver::Result r = solver::solve(g, keep, nodes(100'000));
    ASSERT_EQ(r.answer, Answer::WON);
    expectWinningLine(g, keep, r.moves, "keep the 4");
    EXPECT_EQ(solver::solve(g, gone, nodes(100'000)).answer, Answer::LOST);
    // The same by the search of the rules alone.
    for (const Table* t : {&keep, static_cast<const Table*>(&gone)}) {
        solver::Result byRules;
        ASSERT_TRUE(solver::small::solveAcesUp(g, *t, nodes(100'000), byRules, false));
        EXPECT_EQ(byRules.answer, t == &keep ? Answer::WON : Answer::LOST);
        if (byRules.answer == Answer::WON)
            expectWinningLine(g, keep, byRules.moves, "by the rules");
    }
}

// Aces Up's last rows: once a row is dealt no pile is empty and its four
// cards show; when they are of four suits none may go, and after the last
// row nothing moves any more.
// The same table with a last row that lets its cards go one by one is won,
// and a last row of the four aces, with nothing else left, is no dead end.
TEST(SmallGamesSoundness, AcesUpALastRowOfFourSuitsLeavesNoMove) {
    const rules::GameRules& g = rules::rulesFor(rules::ACES_UP);
    const std::initializer_list<std::initializer_list<uint8_t>> aces = {
        {up(CLUBS, 1)}, {up(DIAMONDS, 1)}, {up(HEARTS, 1)}, {up(SPADES, 1)}};
    struct Case {
        const char* name;
        Table table;
        Answer answer;
    };
    // The stock deals its last card first, onto the first pile.
    const Case cases[] = {
        {"four clubs: each goes, the 8 last once the ace of clubs shows",
         acesUpTable(aces, {up(CLUBS, 8), up(CLUBS, 7), up(CLUBS, 6), up(CLUBS, 5)}), Answer::WON},
        {"four suits: nothing goes",
         acesUpTable(aces, {up(SPADES, 8), up(HEARTS, 7), up(DIAMONDS, 6), up(CLUBS, 5)}),
         Answer::LOST},
        // A row of four suits before the last: nothing moves between the
        // two; then the 6 of diamonds goes and four suits show again, each
        // pile still holding a card of the two rows.
        {"a row of four suits, then a last row that stops after one card",
         acesUpTable(aces, {up(SPADES, 9), up(HEARTS, 8), up(DIAMONDS, 7), up(DIAMONDS, 6),
                            up(SPADES, 5), up(HEARTS, 4), up(DIAMONDS, 3), up(CLUBS, 2)}),
         Answer::LOST},
        {"the four aces, nothing else left",
         acesUpTable({{}, {}, {}, {}},
                     {up(SPADES, 1), up(HEARTS, 1), up(DIAMONDS, 1), up(CLUBS, 1)}),
         Answer::WON},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(exhaustive(g, c.table, 200'000), c.answer) << c.name;
        const solver::Result r = solver::solve(g, c.table, nodes(100'000));
        EXPECT_EQ(r.answer, c.answer) << c.name;
        if (r.answer == Answer::WON) expectWinningLine(g, c.table, r.moves, c.name);
    }
}

// ------------------------------------------------------------ lines, proofs

// From the deal: every won line replays through the drawn game's pointer to
// a win, and no deal proved lost is won by the general search.
TEST(SmallGamesLines, WonLinesReplayThroughTheDrawnGameAndNoLossIsWonElsewhere) {
    for (int type : SMALL_GAMES) {
        const rules::GameRules general = generalRules(type);
        int won = 0, lost = 0;
        for (uint32_t deal = 1; deal <= 12; ++deal) {
            std::unique_ptr<Game> game = makeGame(type);
            game->newDeal(DEAL_NUMBER, deal);
            const rules::GameRules& g = *game->rules();
            const Table start = game->table();
            const solver::Result r = solver::solve(g, start, nodes(400'000));
            const std::string where =
                "type " + std::to_string(type) + " deal " + std::to_string(deal);
            if (r.answer == Answer::LOST) {
                ++lost;
                EXPECT_TRUE(r.moves.empty()) << where;
                EXPECT_NE(solver::solve(general, start, nodes(30'000)).answer, Answer::WON)
                    << where;
                continue;
            }
            if (r.answer != Answer::WON) continue;
            ++won;
            EXPECT_EQ(solved::pointerReplay(*game, r.moves), "") << where;
        }
        EXPECT_GT(won, 0) << type;
        if (type != rules::CLOCK) {
            EXPECT_GT(lost, 0) << type;
        }
    }
}

// From positions reached in play, not only from deals: the same.
TEST(SmallGamesLines, FromPositionsReachedInPlay) {
    for (int type : SMALL_GAMES) {
        const rules::GameRules& g = rules::rulesFor(type);
        const rules::GameRules general = generalRules(type);
        for (uint32_t deal = 1; deal <= 30; ++deal) {
            const Table t = played(type, deal, 5 + int(deal % 11));
            const solver::Result r = solver::solve(g, t, nodes(200'000));
            const std::string where =
                "type " + std::to_string(type) + " position " + std::to_string(deal);
            if (r.answer == Answer::WON) expectWinningLine(g, t, r.moves, where);
            if (r.answer == Answer::LOST) {
                EXPECT_NE(solver::solve(general, t, nodes(20'000)).answer, Answer::WON) << where;
            }
        }
    }
}

// ------------------------------------------------------------------ budgets

TEST(SmallGamesBudget, BudgetsGiveUnknownNeverLostAndTheSameInputsTheSameLine) {
    for (int type : SMALL_GAMES) {
        std::unique_ptr<Game> game = makeGame(type);
        // A deal that takes some search: the first whose answer needs more
        // than a few hundred positions.
        Table t;
        solver::Result full;
        for (uint32_t deal = 1; deal < 200; ++deal) {
            game->newDeal(DEAL_NUMBER, deal);
            t = game->table();
            full = solver::solve(*game->rules(), t, nodes(400'000));
            if (full.answer != Answer::UNKNOWN && full.nodes > 40) break;
        }
        ASSERT_NE(full.answer, Answer::UNKNOWN) << type;
        ASSERT_GT(full.nodes, 40u) << type;
        const rules::GameRules& g = *game->rules();

        const solver::Result again = solver::solve(g, t, nodes(400'000));
        EXPECT_EQ(again.answer, full.answer) << type;
        EXPECT_EQ(again.nodes, full.nodes) << type;
        EXPECT_TRUE(again.moves == full.moves) << type;

        const solver::Result cut = solver::solve(g, t, nodes(full.nodes / 2));
        EXPECT_EQ(cut.answer, Answer::UNKNOWN) << type;
        EXPECT_TRUE(cut.moves.empty()) << type;
        EXPECT_LE(cut.nodes, full.nodes / 2) << type;

        solver::Budget tight = nodes(400'000);
        tight.bytes = 4 << 10;
        EXPECT_EQ(solver::solve(g, t, tight).answer, Answer::UNKNOWN) << type;

        std::atomic<bool> cancel{true};
        solver::Budget cancelled = nodes(0);
        cancelled.cancel = &cancel;
        const solver::Result stopped = solver::solve(g, t, cancelled);
        EXPECT_EQ(stopped.answer, Answer::UNKNOWN) << type;
        EXPECT_TRUE(stopped.cancelled) << type;
    }
}

} // namespace
