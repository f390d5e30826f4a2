// SPDX-License-Identifier: GPL-3.0-or-later
// Freecell's own search: its packed positions, a position whose only win a
// wrong pruning would lose, agreement with a plain exhaustive search over
// the rules layer on small positions, and the one classic deal with no win.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <set>
#include <vector>

#include "engine/game.h"
#include "host/catalogue.h"
#include "rules/rules.h"
#include "solver/freecell.h"
#include "solver/solver.h"

namespace {

using rules::cardByte;
using rules::Move;
using rules::Table;
using solver::Answer;

constexpr int CLUBS = 0, DIAMONDS = 1, HEARTS = 2, SPADES = 3;
constexpr int COLUMN = 4, CELL = 12;

const rules::GameRules& fc() {
    return rules::rulesFor(rules::FREECELL);
}

uint8_t up(int suit, int rank) {
    return cardByte(suit, rank, false);
}

Table emptyTable() {
    Table t;
    for (int p = 0; p < fc().pileCount; ++p)
        t.addPile();
    return t;
}

// Foundation f holds suit's cards from the ace to rank.
void home(Table& t, int f, int suit, int rank) {
    for (int r = 1; r <= rank; ++r)
        t.push(f, up(suit, r));
}

solver::Budget nodes(uint64_t n) {
    solver::Budget b;
    b.nodes = n;
    b.milliseconds = 0;
    return b;
}

void expectWinningLine(const Table& start, const std::vector<Move>& line) {
    Table t = start;
    for (size_t k = 0; k < line.size(); ++k) {
        ASSERT_TRUE(rules::isLegal(fc(), t, line[k])) << "move " << k;
        rules::play(fc(), t, line[k]);
    }
    EXPECT_TRUE(rules::isWon(fc(), t));
}

// The hearts 3 to 6 fill the cells and wait for the two of hearts, under
// the eight of hearts. Every card on top of a column fits on no card in play
// (each could only go onto the card beneath it), so every win moves a card
// off the column it tops, and not the whole column, into an empty one: the
// ten of hearts there to free the nine of spades, or the eight of hearts
// once the nine's column has emptied.
Table partOfAColumnToAnEmptyOne() {
    Table t = emptyTable();
    home(t, 0, CLUBS, 13);
    home(t, 1, DIAMONDS, 13);
    home(t, 2, SPADES, 8);
    home(t, 3, HEARTS, 1);
    for (int i = 0; i < 4; ++i)
        t.push(CELL + i, up(HEARTS, 3 + i));
    const uint8_t columns[7][2] = {
        {up(HEARTS, 2), up(HEARTS, 8)},
        {up(SPADES, 13), up(HEARTS, 13)},
        {up(SPADES, 12), up(HEARTS, 12)},
        {up(SPADES, 11), up(HEARTS, 11)},
        {up(SPADES, 9), up(HEARTS, 10)},
        {up(SPADES, 10), up(HEARTS, 9)},
        {up(HEARTS, 7), 0},
    };
    for (int i = 0; i < 7; ++i)
        for (uint8_t c : columns[i])
            if (c) t.push(COLUMN + i, c);
    return t;
}

TEST(FreecellSearch, TheOnlyWinMovesPartOfAColumnIntoAnEmptyOne) {
    const Table t = partOfAColumnToAnEmptyOne();
    ASSERT_EQ(t.entryCount(), 52);
    const solver::Result r = solver::solve(fc(), t, nodes(100'000));
    ASSERT_EQ(r.answer, Answer::WON);
    expectWinningLine(t, r.moves);
    Table u = t;
    bool split = false;
    for (const Move& m : r.moves) {
        const bool column = m.from >= COLUMN && m.from < CELL && m.to >= COLUMN && m.to < CELL;
        if (column && m.index > 0 && u.count(m.to) == 0) split = true;
        rules::play(fc(), u, m);
    }
    EXPECT_TRUE(split);
}

TEST(FreecellSearch, PackedPositionsIgnoreTheOrderOfCellsColumnsAndFoundations) {
    const Table t = partOfAColumnToAnEmptyOne();
    const std::vector<uint8_t> packed = solver::freecellPacked(t);
    ASSERT_FALSE(packed.empty());
    // The same position with the cells, the columns and the foundations
    // dealt out in another order.
    Table shuffled = emptyTable();
    const int foundationOrder[4] = {3, 1, 0, 2};
    const int columnOrder[8] = {7, 0, 5, 2, 6, 1, 3, 4};
    const int cellOrder[4] = {2, 0, 3, 1};
    for (int p = 0; p < 4; ++p)
        for (int i = 0; i < t.count(p); ++i)
            shuffled.push(foundationOrder[p], t.at(p, i));
    for (int p = 0; p < 8; ++p)
        for (int i = 0; i < t.count(COLUMN + p); ++i)
            shuffled.push(COLUMN + columnOrder[p], t.at(COLUMN + p, i));
    for (int p = 0; p < 4; ++p)
        for (int i = 0; i < t.count(CELL + p); ++i)
            shuffled.push(CELL + cellOrder[p], t.at(CELL + p, i));
    EXPECT_EQ(solver::freecellPacked(shuffled), packed);
    // Two cards of one column swapped is another position; so is a card
    // moved from a cell onto a column.
    Table swapped = t;
    std::swap(swapped.entries[swapped.begin(COLUMN) + 1],
              swapped.entries[swapped.begin(COLUMN) + 2]);
    EXPECT_NE(solver::freecellPacked(swapped), packed);
    Table moved = t;
    moved.moveRun(CELL, 0, COLUMN + 7);
    EXPECT_NE(solver::freecellPacked(moved), packed);
    // A card face down or twice is not a position the search takes.
    Table faceDown = t;
    faceDown.entries[faceDown.begin(COLUMN)] = rules::turnedDown(faceDown.at(COLUMN, 0));
    EXPECT_TRUE(solver::freecellPacked(faceDown).empty());
    Table twice = t;
    twice.entries[twice.begin(COLUMN + 1)] = twice.at(COLUMN, 0);
    EXPECT_TRUE(solver::freecellPacked(twice).empty());
}

// A plain exhaustive search over the rules layer's moves: every table kept
// whole, no symmetry, no pruning. Past limit tables met it gives up (-1);
// else 1 for a win, 0 for none.
int plainWin(const Table& root, size_t limit) {
    std::set<std::vector<uint8_t>> met;
    auto fresh = [&](const Table& t) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(&t);
        return met.insert(std::vector<uint8_t>(bytes, bytes + sizeof t)).second;
    };
    struct Frame {
        Table table;
        std::vector<Move> moves;
        size_t next = 0;
    };
    std::vector<Frame> stack;
    if (rules::isWon(fc(), root)) return 1;
    fresh(root);
    stack.push_back({root, rules::legalMoves(fc(), root)});
    while (!stack.empty()) {
        Frame& f = stack.back();
        if (f.next == f.moves.size()) {
            stack.pop_back();
            continue;
        }
        Table next = f.table;
        rules::play(fc(), next, f.moves[f.next++]);
        if (rules::isWon(fc(), next)) return 1;
        if (!fresh(next)) continue;
        if (met.size() > limit) return -1;
        stack.push_back({next, rules::legalMoves(fc(), next)});
    }
    return 0;
}

// Small positions: the foundations part way up, the rest of the deck dealt
// at random into the cells (all four taken) and the columns (every one
// holding cards), kept when the table leaves few moves (one, or three): both
// wins and losses are met among them.
Table smallPosition(std::mt19937& random, size_t mostMoves) {
    for (;;) {
        Table t = emptyTable();
        std::vector<uint8_t> rest;
        for (int suit = 0; suit < 4; ++suit) {
            const int rank = std::uniform_int_distribution<int>(5, 10)(random);
            home(t, suit, suit, rank);
            for (int r = rank + 1; r <= 13; ++r)
                rest.push_back(up(suit, r));
        }
        if (rest.size() < 14) continue;
        std::shuffle(rest.begin(), rest.end(), random);
        size_t k = 0;
        for (int c = 0; c < 4; ++c)
            t.push(CELL + c, rest[k++]);
        for (int i = 0; k < rest.size(); ++i, ++k)
            t.push(COLUMN + i % 8, rest[k]);
        if (rules::legalMoves(fc(), t).size() <= mostMoves) return t;
    }
}

TEST(FreecellSearch, AgreesWithAPlainExhaustiveSearchOnSmallPositions) {
    std::mt19937 random(20261225);
    int won = 0, lost = 0;
    for (int n = 0; n < 90; ++n) {
        const Table t = smallPosition(random, n % 3 ? 1 : 3);
        const int plain = plainWin(t, 5'000);
        if (plain < 0) continue;
        const solver::Result r = solver::solve(fc(), t, nodes(1'000'000));
        ASSERT_NE(r.answer, Answer::UNKNOWN) << "position " << n;
        EXPECT_EQ(r.answer == Answer::WON, plain == 1) << "position " << n;
        if (r.answer == Answer::WON) {
            expectWinningLine(t, r.moves);
            ++won;
        } else {
            ++lost;
        }
    }
    // Both answers are met among the positions (about one in fourteen lost).
    EXPECT_GT(won, 50);
    EXPECT_GE(lost, 4);
}

// The complete depth-first stage, its moves as generated and ordered by each
// weighing: every order gives the plain search's answer, and where there is
// no win every order meets the same positions (the order changes which
// position comes first, never which are reachable).
TEST(FreecellSearch, EveryDepthFirstOrderAgreesWithAPlainExhaustiveSearch) {
    std::mt19937 random(20261226);
    int won = 0, lost = 0;
    for (int n = 0; n < 36; ++n) {
        const Table t = smallPosition(random, n % 3 ? 1 : 3);
        const int plain = plainWin(t, 5'000);
        if (plain < 0) continue;
        std::vector<const solver::FreecellWeights*> orders = {nullptr};
        for (const solver::FreecellWeights& w : solver::FREECELL_WEIGHTS)
            orders.push_back(&w);
        uint64_t lostNodes = 0;
        for (size_t k = 0; k < orders.size(); ++k) {
            const solver::Result r =
                solver::solveFreecellDepthFirst(fc(), t, nodes(1'000'000), orders[k]);
            ASSERT_NE(r.answer, Answer::UNKNOWN) << "position " << n << " order " << k;
            EXPECT_EQ(r.answer == Answer::WON, plain == 1) << "position " << n << " order " << k;
            if (r.answer == Answer::WON) {
                expectWinningLine(t, r.moves);
            } else if (k == 0) {
                lostNodes = r.nodes;
            } else {
                EXPECT_EQ(r.nodes, lostNodes) << "position " << n << " order " << k;
            }
        }
        ++(plain == 1 ? won : lost);
    }
    // Both answers are met among the positions (32 won, 3 lost).
    EXPECT_GE(won, 25);
    EXPECT_GE(lost, 2);
}

// Deals 9166 and 31433: every weighing's best-first search wanders among a
// million positions or more before it wins them; the depth-first turn
// ordered by the third weighing wins each in a few hundred, after the
// rounds before it (about 105,000 positions in all).
TEST(FreecellSearch, TheDealsTheBestFirstTurnsMissAreWonByAnOrderedDepthFirstTurn) {
    std::unique_ptr<Game> game = makeGame(rules::FREECELL);
    for (const uint32_t deal : {9166u, 31433u}) {
        game->newDeal(DEAL_NUMBER, deal);
        const solver::Result r = solver::solve(fc(), game->table(), nodes(150'000));
        ASSERT_EQ(r.answer, Answer::WON) << "deal " << deal;
        expectWinningLine(game->table(), r.moves);
        const solver::Result alone = solver::solveFreecellDepthFirst(
            fc(), game->table(), nodes(5'000), &solver::FREECELL_WEIGHTS[2]);
        ASSERT_EQ(alone.answer, Answer::WON) << "deal " << deal;
        expectWinningLine(game->table(), alone.moves);
    }
}

TEST(FreecellSearch, TheClassicDealWithNoWinIsProvedLostWithinAHundredThousandNodes) {
    std::unique_ptr<Game> game = makeGame(rules::FREECELL);
    game->newDeal(DEAL_NUMBER, 11982);
    const solver::Result r = solver::solve(fc(), game->table(), nodes(100'000));
    EXPECT_EQ(r.answer, Answer::LOST);
    EXPECT_TRUE(r.moves.empty());
    EXPECT_LE(r.nodes, 100'000u);
}

} // namespace
