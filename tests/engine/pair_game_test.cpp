// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/game.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/stock.h"

namespace {

// Seven rows of 7 down to 1 cards, a waste and a stock that turns onto it,
// spread out so that no two cards overlap.
class RowsGame : public Game {
public:
    explicit RowsGame(int maxSelected) {
        setCardSize(20, 20);
        setDeck(std::make_unique<Deck>(1, 4));
        for (int r = 0; r < 7; ++r)
            rows[r] = makePile<BasicPile>(this, 10, 10 + 40 * r, FAN_RIGHT, 30 * 256, false);
        waste = makePile<BasicPile>(this, 400, 10, FAN_RIGHT, 0, false);
        stock = makePile<DrawStock>(this, 500, 10);
        // The same piles declared: the rules layer decides what is free and
        // what a stock click does.
        decl_.variant = -1;
        decl_.pileCount = 9;
        decl_.maxSelected = uint8_t(maxSelected);
        for (int r = 0; r < 7; ++r) {
            decl_.piles[r].maxCards = int16_t(7 - r);
            decl_.dealing.cards[r] = uint8_t(7 - r);
        }
        rules::PileRule& s = decl_.piles[8];
        s.kind = rules::DRAW_STOCK;
        s.drawWaste = 7;
        s.redealLimit = 0;
        s.autoTurnTop = false;
        decl_.dealing.cards[8] = 24;
        decl_.dealing.faceDown[8] = 24;
        setRules(&decl_);
    }
    bool isWon() override { return false; }
    bool free(int pile, int entry) const { return rules::isFree(decl_, table(), pile, entry); }

    BasicPile* rows[7];
    BasicPile* waste;
    DrawStock* stock;

private:
    rules::GameRules decl_;
};

class PairGameTest : public ::testing::Test {
protected:
    void SetUp() override { game.newDeal(DEAL_NUMBER, 42); }

    Card* at(int row, int entry) { return game.rows[row]->cardAt(entry); }
    void rank(int row, int entry, int r) { at(row, entry)->rank = r; }
    void click(const Card* c) { game.onPress(c->homeX + 10, c->homeY + 10); }
    void click(int row, int entry) { click(at(row, entry)); }
    void clickStock() { game.onPress(game.stock->x() + 15, game.stock->y() + 10); }

    RowsGame game{2};
};

TEST_F(PairGameTest, FreeCardsFollowTheRowsInFront) {
    EXPECT_TRUE(game.free(0, 3)) << "the front row is always free";
    EXPECT_FALSE(game.free(1, 2));
    game.rows[0]->clearAt(2);
    EXPECT_FALSE(game.free(1, 2)) << "entry 3 of the front row still covers it";
    EXPECT_FALSE(game.free(1, 1)) << "entry 1 still covers this one";
    game.rows[0]->clearAt(3);
    EXPECT_TRUE(game.free(1, 2));
    // Entries past the end of the row in front count as gone.
    game.rows[0]->clearAt(6);
    game.rows[0]->clearAt(5);
    ASSERT_EQ(game.rows[0]->count(), 5);
    EXPECT_TRUE(game.free(1, 5));
    EXPECT_FALSE(game.free(1, 4));
    EXPECT_FALSE(game.free(6, 0)) << "the apex waits for the row below it";
    EXPECT_TRUE(game.free(7, 0)) << "waste cards are free";
    EXPECT_FALSE(game.free(8, 0)) << "stock cards never are";
}

TEST_F(PairGameTest, ThirteenRemovesTheSelectionAsOneMove) {
    rank(0, 1, 7);
    rank(0, 4, 6);
    Card* seven = at(0, 1);
    click(0, 1);
    EXPECT_TRUE(seven->lifted);
    EXPECT_EQ(game.selectedCount(), 1);
    click(0, 4);
    EXPECT_EQ(at(0, 1), nullptr);
    EXPECT_EQ(at(0, 4), nullptr);
    EXPECT_EQ(game.rows[0]->count(), 7);
    EXPECT_FALSE(seven->lifted);
    EXPECT_EQ(game.selectedCount(), 0);
    EXPECT_EQ(game.moves(), 1);
    EXPECT_EQ(game.historySize(), 1);
}

TEST_F(PairGameTest, KingAloneIsThirteen) {
    rank(0, 0, KING);
    click(0, 0);
    EXPECT_EQ(at(0, 0), nullptr);
    EXPECT_EQ(game.moves(), 1);
}

TEST_F(PairGameTest, FullSelectionWithoutThirteenIsLetGo) {
    struct Case {
        const char* what;
        int first, second;
    };
    rank(0, 0, 7);
    rank(0, 2, 5);
    const Case cases[] = {{"seven and five", 0, 2}, {"the same five twice", 2, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        click(0, c.first);
        click(0, c.second);
        EXPECT_EQ(game.selectedCount(), 0);
        EXPECT_FALSE(at(0, 0)->lifted);
        EXPECT_FALSE(at(0, 2)->lifted);
        EXPECT_EQ(game.moves(), 0);
    }
}

TEST_F(PairGameTest, CoveredCardAndEmptySpaceSelectNothing) {
    rank(0, 0, 7);
    click(0, 0);
    click(1, 1); // covered: nothing is found, so the selection drops
    EXPECT_EQ(game.selectedCount(), 0);
    EXPECT_FALSE(at(1, 1)->lifted);
    EXPECT_FALSE(at(0, 0)->lifted);
    click(0, 0);
    game.onPress(630, 440);
    EXPECT_EQ(game.selectedCount(), 0);
    EXPECT_FALSE(at(0, 0)->lifted);
}

TEST(PairGameLargerSelection, ThreeCardsMakeThirteenTogether) {
    RowsGame game(3);
    game.newDeal(DEAL_NUMBER, 42);
    auto click = [&](int entry) {
        const Card* c = game.rows[0]->cardAt(entry);
        game.onPress(c->homeX + 10, c->homeY + 10);
    };
    game.rows[0]->cardAt(0)->rank = 3;
    game.rows[0]->cardAt(1)->rank = 4;
    game.rows[0]->cardAt(2)->rank = 6;
    game.rows[0]->cardAt(4)->rank = 2;
    click(0);
    click(1);
    EXPECT_EQ(game.selectedCount(), 2) << "7 so far, room for one more";
    click(4);
    EXPECT_EQ(game.selectedCount(), 0) << "3 + 4 + 2 is full without 13";
    EXPECT_EQ(game.moves(), 0);
    click(0);
    click(1);
    click(2);
    EXPECT_EQ(game.rows[0]->cardAt(0), nullptr);
    EXPECT_EQ(game.rows[0]->cardAt(1), nullptr);
    EXPECT_EQ(game.rows[0]->cardAt(2), nullptr);
    EXPECT_EQ(game.moves(), 1);
    EXPECT_EQ(game.selectedCount(), 0);
    game.undo();
    EXPECT_NE(game.rows[0]->cardAt(0), nullptr);
    EXPECT_NE(game.rows[0]->cardAt(2), nullptr);
}

// Removing the last entries of a row shortens it; undo must put them back
// in their places whatever the order they were taken in.
TEST_F(PairGameTest, UndoRestoresEntriesTakenFromTheEndOfARow) {
    rank(0, 5, 6);
    rank(0, 6, 7);
    Card* six = at(0, 5);
    Card* seven = at(0, 6);
    click(0, 6);
    click(0, 5);
    ASSERT_EQ(game.rows[0]->count(), 5);
    game.undo();
    ASSERT_EQ(game.rows[0]->count(), 7);
    EXPECT_EQ(at(0, 5), six);
    EXPECT_EQ(at(0, 6), seven);
    EXPECT_FALSE(six->lifted);
    EXPECT_FALSE(seven->lifted);

    click(0, 5);
    click(0, 6);
    ASSERT_EQ(game.rows[0]->count(), 6) << "entry 5 stays as an empty place";
    EXPECT_EQ(at(0, 5), nullptr);
    game.undo();
    ASSERT_EQ(game.rows[0]->count(), 7);
    EXPECT_EQ(at(0, 5), six);
    EXPECT_EQ(at(0, 6), seven);
}

TEST_F(PairGameTest, WasteTopGoesAndComesBackOnTop) {
    clickStock();
    clickStock();
    ASSERT_EQ(game.waste->count(), 2);
    Card* top = game.waste->topCard();
    Card* under = game.waste->cardAt(0);
    top->rank = KING;
    click(top);
    EXPECT_EQ(game.waste->count(), 1);
    EXPECT_EQ(game.waste->topCard(), under);
    game.undo();
    EXPECT_EQ(game.waste->count(), 2);
    EXPECT_EQ(game.waste->topCard(), top);
}

TEST_F(PairGameTest, StockClickDropsTheSelectionAndTurnsACard) {
    rank(0, 0, 7);
    click(0, 0);
    Card* next = game.stock->cardAt(game.stock->count() - 1);
    clickStock();
    EXPECT_EQ(game.selectedCount(), 0);
    EXPECT_FALSE(at(0, 0)->lifted);
    EXPECT_EQ(game.waste->topCard(), next);
    EXPECT_EQ(game.moves(), 1);
}

TEST_F(PairGameTest, SetLiftedForgetsTheSelectionEitherWay) {
    rank(0, 0, 7);
    for (bool flag : {true, false}) {
        click(0, 0);
        game.setLifted(flag);
        EXPECT_EQ(at(0, 0)->lifted, flag);
        EXPECT_EQ(game.selectedCount(), 0);
        at(0, 0)->lifted = false;
    }
}

TEST_F(PairGameTest, NewDealAndLoadDropTheSelection) {
    rank(0, 0, 7);
    click(0, 0);
    Card* selected = at(0, 0);
    game.newDeal(DEAL_SAME, 0);
    EXPECT_EQ(game.selectedCount(), 0);
    EXPECT_FALSE(selected->lifted);

    std::vector<uint8_t> buffer(2048);
    const int written = game.save(buffer.data(), int(buffer.size()));
    rank(0, 3, 7);
    click(0, 3);
    ASSERT_EQ(game.selectedCount(), 1);
    ASSERT_GE(game.load(buffer.data(), written), -1);
    EXPECT_EQ(game.selectedCount(), 0);
    // A six clicked now is a selection of its own, not a pair with the old 7.
    rank(0, 4, 6);
    click(0, 4);
    EXPECT_EQ(game.selectedCount(), 1);
    EXPECT_NE(at(0, 4), nullptr);
}

TEST_F(PairGameTest, RowLaidOutAgainKeepsItsEmptyPlaces) {
    rank(0, 0, KING);
    rank(0, 1, KING);
    rank(0, 3, KING);
    click(0, 0);
    click(0, 1);
    click(0, 3);
    game.rows[0]->layout(true);
    EXPECT_EQ(at(0, 2)->x, 10 + 2 * 30);
    EXPECT_EQ(at(0, 4)->x, 10 + 4 * 30);
    EXPECT_EQ(at(0, 6)->x, 10 + 6 * 30);
}

} // namespace
