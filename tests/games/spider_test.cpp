// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/games/named_piles.h"

#include <gtest/gtest.h>

#include "game_test_support.h"
#include "pile_play.h"
#include "solved.h"

#include <algorithm>
#include <map>
#include <queue>
#include <set>
#include <string>
#include <vector>

namespace {

// Pile indexes in the game's list order.
constexpr int F0 = 0; // foundations F0..F7
constexpr int T0 = 8; // tableau T0..T9
constexpr int S = 18; // the stock
constexpr int PILE_COUNT = 19;

// A card in the saved-game byte form.
constexpr uint8_t card(int suit, int rank, bool faceDown = false) {
    return uint8_t((faceDown ? 64 : 0) + suit * 13 + rank);
}

using Table = std::map<int, std::vector<uint8_t>>;

// Puts exactly the given cards on the table (every other pile empty).
void setTable(Game& game, const Table& table) {
    std::vector<uint8_t> buf;
    for (int p = 0; p < game.pileCount(); ++p) {
        auto it = table.find(p);
        const std::vector<uint8_t> cards = it == table.end() ? std::vector<uint8_t>{} : it->second;
        buf.push_back(uint8_t(cards.size()));
        buf.insert(buf.end(), cards.begin(), cards.end());
    }
    buf.insert(buf.end(), {0, 0, 0, 0, 0, 0});
    ASSERT_NE(game.loadPosition(buf.data(), int(buf.size())), -2);
}

// The run from rank `high` down to rank `low` of one suit.
std::vector<uint8_t> run(int suit, int high, int low) {
    std::vector<uint8_t> out;
    for (int r = high; r >= low; --r)
        out.push_back(card(suit, r));
    return out;
}

bool lifts(Game& game, Pile* pile, int index) {
    int x, y;
    pressPoint(pile, index, x, y);
    game.onPress(x, y);
    const bool held = game.dragState() == DRAG_HELD && game.pickedIndex() == index;
    game.onRelease(x, y);
    game.onPress(630, 5); // a click on empty table drops a selection
    return held;
}

void clickStock(Game& game) {
    game.onPress(named::stock(game)->x() + game.cardWidth() / 2,
                 named::stock(game)->y() + game.cardHeight() / 2);
    game.onRelease(named::stock(game)->x() + game.cardWidth() / 2,
                   named::stock(game)->y() + game.cardHeight() / 2);
}

class SpiderStrength : public ::testing::TestWithParam<int> {};

TEST_P(SpiderStrength, LayoutDealAndSuits) {
    const int suits = GetParam();
    Game game{decl::spider(suits)};
    EXPECT_EQ(game.cardWidth(), 62);
    EXPECT_EQ(game.cardHeight(), 78);
    ASSERT_EQ(game.pileCount(), PILE_COUNT);
    game.newDeal(DEAL_NUMBER, 4242);

    std::map<std::pair<int, int>, int> perCard; // (suit, rank) -> copies
    int total = 0;
    for (int k = 0; k < 8; ++k) {
        BasicPile* f = named::foundation(game, k);
        EXPECT_EQ(f, game.pileAt(F0 + k));
        EXPECT_EQ(f->x(), 124 + 64 * k);
        EXPECT_EQ(f->y(), 365);
        EXPECT_FALSE(f->draggable());
        EXPECT_TRUE(f->rule().acceptsRuns);
        EXPECT_EQ(f->count(), 0);
    }
    for (int i = 0; i < 10; ++i) {
        BasicPile* t = named::tableau(game, i);
        EXPECT_EQ(t, game.pileAt(T0 + i));
        EXPECT_EQ(t->x(), 64 * i);
        ASSERT_EQ(t->count(), i < 4 ? 6 : 5);
        for (int k = 0; k < t->count(); ++k) {
            const Card* c = t->cardAt(k);
            EXPECT_EQ(c->faceDown, k < t->count() - 1) << "T" << i << " card " << k;
            EXPECT_EQ(c->homeY, 262 - 4 * k); // face-down cards step 4 units
            ++perCard[{c->suit, c->rank}];
            ++total;
        }
    }
    DealRowStock* stock = named::dealRowStock(game);
    EXPECT_EQ(stock, game.pileAt(S));
    EXPECT_EQ(stock->x(), 2);
    EXPECT_EQ(stock->y(), 365);
    ASSERT_EQ(stock->count(), 50);
    for (int k = 0; k < stock->count(); ++k) {
        EXPECT_TRUE(stock->cardAt(k)->faceDown);
        ++perCard[{stock->cardAt(k)->suit, stock->cardAt(k)->rank}];
        ++total;
    }
    EXPECT_EQ(total, 104);
    // One suit: eight clubs of each rank; two: four clubs and four diamonds;
    // four: two of every card.
    ASSERT_EQ(perCard.size(), size_t(13 * suits));
    for (const auto& [c, copies] : perCard) {
        EXPECT_LT(c.first, suits == 2 ? 2 : suits);
        EXPECT_EQ(copies, 8 / suits);
    }
    EXPECT_FALSE(game.isWon());
}

INSTANTIATE_TEST_SUITE_P(Suits, SpiderStrength, ::testing::Values(1, 2, 4));

class SpiderTest : public ::testing::Test {
protected:
    Game game{decl::spider(4)};
    Pile* pile(int i) { return game.pileAt(i); }
};

TEST_F(SpiderTest, FoundationsTakeOnlyAWholeSuit) {
    std::vector<uint8_t> twelve = run(HEARTS, KING, 2);
    std::vector<uint8_t> thirteen = run(SPADES, KING, ACE);
    std::vector<uint8_t> mixed = run(CLUBS, KING, ACE);
    mixed[6] = card(DIAMONDS, 7);
    setTable(game, {{T0, twelve},
                    {T0 + 1, thirteen},
                    {T0 + 2, {card(CLUBS, ACE)}},
                    {T0 + 3, mixed},
                    {F0 + 1, run(DIAMONDS, KING, ACE)}});
    EXPECT_FALSE(game.canMove(pile(T0), pile(F0), 0));     // a run of 12
    EXPECT_FALSE(game.canMove(pile(T0), pile(F0), 11));    // a single card
    EXPECT_FALSE(game.canMove(pile(T0 + 2), pile(F0), 0)); // a lone ace
    EXPECT_FALSE(game.canMove(pile(T0 + 3), pile(F0), 0)); // 13 cards of two suits
    EXPECT_FALSE(lifts(game, pile(T0 + 3), 0));
    EXPECT_TRUE(game.canMove(pile(T0 + 1), pile(F0), 0));
    EXPECT_FALSE(game.canMove(pile(T0 + 1), pile(F0 + 1), 0)); // already full

    ASSERT_TRUE(drag(game, pile(T0 + 1), 0, pile(F0 + 5)));
    EXPECT_EQ(pile(F0 + 5)->count(), 13);
    EXPECT_EQ(pile(T0 + 1)->count(), 0);
    EXPECT_FALSE(lifts(game, pile(F0 + 5), 12)); // cards never leave a foundation
}

TEST_F(SpiderTest, OnlySameSuitRunsCanBeLifted) {
    struct Case {
        std::vector<uint8_t> cards;
        int index;
        bool lifts;
    };
    const Case cases[] = {
        {{card(CLUBS, 8), card(CLUBS, 7), card(CLUBS, 6)}, 0, true},
        {{card(CLUBS, 8), card(DIAMONDS, 7), card(CLUBS, 6)}, 0, false}, // mixed suits
        {{card(CLUBS, 8), card(DIAMONDS, 7), card(CLUBS, 6)}, 1, false},
        {{card(CLUBS, 8), card(DIAMONDS, 7), card(CLUBS, 6)}, 2, true}, // the top card alone
        {{card(CLUBS, 8), card(CLUBS, 6)}, 0, false},                   // a gap
        {{card(CLUBS, 6), card(CLUBS, 7)}, 0, false},                   // ascending
        {{card(CLUBS, 9, true), card(CLUBS, 8), card(CLUBS, 7)}, 1, true},
    };
    for (const Case& c : cases) {
        setTable(game, {{T0, c.cards}});
        EXPECT_EQ(lifts(game, pile(T0), c.index), c.lifts) << "index " << c.index;
    }
}

TEST_F(SpiderTest, RunsBuildDownRegardlessOfSuit) {
    setTable(game, {{T0, {card(HEARTS, 10), card(DIAMONDS, 7), card(DIAMONDS, 6)}},
                    {T0 + 1, {card(CLUBS, 8)}},
                    {T0 + 2, {card(SPADES, 9)}}});
    EXPECT_TRUE(game.canMove(pile(T0), pile(T0 + 1), 1));
    EXPECT_FALSE(game.canMove(pile(T0), pile(T0 + 2), 1));
    EXPECT_TRUE(game.canMove(pile(T0), pile(T0 + 3), 1)); // an empty column takes anything
    ASSERT_TRUE(drag(game, pile(T0), 1, pile(T0 + 1)));
    EXPECT_EQ(codes(pile(T0 + 1)).size(), 3u);
    EXPECT_EQ(pile(T0)->count(), 1);
}

TEST_F(SpiderTest, MoveTurnsUpTheExposedCardAndUndoTurnsItBack) {
    setTable(game, {{T0, {card(HEARTS, 4, true), card(SPADES, 5, true), card(CLUBS, 6)}},
                    {T0 + 1, {card(CLUBS, 7)}}});
    const auto before = tableCodes(game);
    ASSERT_TRUE(drag(game, pile(T0), 2, pile(T0 + 1)));
    EXPECT_FALSE(pile(T0)->cardAt(1)->faceDown);
    EXPECT_TRUE(pile(T0)->cardAt(0)->faceDown);
    EXPECT_EQ(game.moves(), 1);
    game.undo();
    EXPECT_EQ(tableCodes(game), before);
    EXPECT_EQ(game.moves(), 2);
}

TEST_F(SpiderTest, StockDealsFiveRowsOntoEveryColumn) {
    Table table;
    for (int i = 0; i < 10; ++i)
        if (i != 3) table[T0 + i] = {card(CLUBS, i + 1)};
    for (int k = 0; k < 50; ++k)
        table[S].push_back(card(k % 4, k % 13 + 1, true));
    setTable(game, table);

    std::vector<std::vector<std::vector<uint8_t>>> states{tableCodes(game)};
    for (int row = 1; row <= 5; ++row) {
        const Card* next = pile(S)->cardAt(pile(S)->count() - 1);
        clickStock(game);
        EXPECT_EQ(game.moves(), row);
        EXPECT_EQ(pile(S)->count(), 50 - 10 * row);
        EXPECT_EQ(pile(T0)->topCard(), next); // the stock's top card goes to T0 first
        for (int i = 0; i < 10; ++i) {
            EXPECT_EQ(pile(T0 + i)->count(), (i == 3 ? 0 : 1) + row) << "T" << i;
            EXPECT_FALSE(pile(T0 + i)->topCard()->faceDown);
        }
        states.push_back(tableCodes(game));
    }
    clickStock(game); // nothing left to deal
    EXPECT_EQ(game.moves(), 5);
    EXPECT_EQ(tableCodes(game), states.back());

    for (int row = 5; row >= 1; --row) {
        game.undo();
        EXPECT_EQ(tableCodes(game), states[size_t(row - 1)]);
    }
}

TEST_F(SpiderTest, WonWithEightFullFoundations) {
    Table table;
    for (int k = 0; k < 8; ++k)
        table[F0 + k] = run(k % 4, KING, ACE);
    setTable(game, table);
    EXPECT_TRUE(game.isWon());
    table[F0 + 7].pop_back();
    table[T0] = {card(SPADES, ACE)};
    setTable(game, table);
    EXPECT_FALSE(game.isWon());
}

TEST(SpiderSave, RoundTripKeepsFacesAndOrder) {
    Game game{decl::spider(2)};
    game.newDeal(DEAL_NUMBER, 777);
    clickStock(game);
    uint8_t buf[2048] = {};
    const int n = game.save(buf, int(sizeof buf));

    Game other{decl::spider(2)};
    other.newDeal(DEAL_NUMBER, 1);
    EXPECT_EQ(other.load(buf, n), -1);
    EXPECT_EQ(tableCodes(other), tableCodes(game));
    EXPECT_EQ(other.deck()->dealNumber(), 777u);
    EXPECT_EQ(other.moves(), 1);
    EXPECT_FALSE(other.canUndo());
    // Play goes on from the restored table: the stock still deals four rows.
    for (int row = 0; row < 5; ++row)
        clickStock(other);
    EXPECT_EQ(named::stock(other)->count(), 0);
    EXPECT_EQ(other.moves(), 5);
}

// --- A full game won through the pointer -------------------------------------------------

TEST(SpiderWin, ChosenDealWonThroughThePointer) {
    constexpr uint32_t DEAL = 3;
    Game game{decl::spider(1)};
    game.newDeal(DEAL_NUMBER, DEAL);
    const std::vector<rules::Move> path = solved::winningLine(game, 100'000);
    ASSERT_FALSE(path.empty());
    for (size_t k = 0; k < path.size(); ++k) {
        const rules::Move& s = path[k];
        ASSERT_FALSE(game.isWon());
        if (pile_play::isStockClick(s))
            clickStock(game);
        else
            ASSERT_TRUE(drag(game, game.pileAt(s.from), s.index, game.pileAt(s.to)))
                << "step " << k;
        ASSERT_EQ(game.moves(), int(k + 1)) << "step " << k << " was not played";
    }
    EXPECT_TRUE(game.isWon());
}

} // namespace
