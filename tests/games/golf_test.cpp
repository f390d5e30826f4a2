// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/games/named_piles.h"

#include <gtest/gtest.h>

#include "game_test_support.h"
#include "solved.h"

#include <set>
#include <string>
#include <vector>

namespace {

constexpr uint32_t SOME_DEAL = 777;

class GolfTest : public ::testing::Test {
protected:
    void SetUp() override { game.newDeal(DEAL_NUMBER, SOME_DEAL); }

    void pressTop(int column) {
        const Card* c = named::tableau(game, column)->topCard();
        game.onPress(c->homeX + game.cardWidth() / 2, c->homeY + game.cardHeight() / 2);
    }
    void clickStock() { game.onPress(named::stock(game)->x() + 20, named::stock(game)->y() + 20); }

    Game game{decl::of(rules::GOLF)};
};

TEST_F(GolfTest, DealsSevenColumnsOfFiveAndOneFoundationCard) {
    EXPECT_EQ(game.cardWidth(), 88);
    EXPECT_EQ(game.cardHeight(), 110);
    ASSERT_EQ(game.pileCount(), 9);
    for (int i = 0; i < 7; ++i) {
        BasicPile* t = named::tableau(game, i);
        EXPECT_EQ(game.pileAt(i), t);
        ASSERT_EQ(t->count(), 5);
        for (int n = 0; n < 5; ++n) {
            EXPECT_FALSE(t->cardAt(n)->faceDown);
            EXPECT_EQ(t->cardAt(n)->x, 8 + 90 * i);
            EXPECT_EQ(t->cardAt(n)->y, 335 - 20 * n);
        }
    }
    EXPECT_EQ(game.pileAt(7), named::foundation(game));
    ASSERT_EQ(named::foundation(game)->count(), 1);
    EXPECT_FALSE(named::foundation(game)->topCard()->faceDown);
    EXPECT_EQ(named::foundation(game)->topCard()->x, 155);
    EXPECT_EQ(named::foundation(game)->topCard()->y, 5);
    // The first pass gives T0..T6, then the foundation, then the stock.
    EXPECT_EQ(named::foundation(game)->cardAt(0), game.deck()->cardAt(7));
    EXPECT_EQ(named::stock(game)->cardAt(0), game.deck()->cardAt(8));
    ASSERT_EQ(named::stock(game)->count(), 16);
    for (int n = 0; n < 16; ++n)
        EXPECT_TRUE(named::stock(game)->cardAt(n)->faceDown);
    EXPECT_FALSE(game.isWon());
}

// Which column card the foundation takes, each pressed on its column.
TEST_F(GolfTest, FoundationTakesOneRankUpOrDownWithoutWrap) {
    struct Case {
        int onto, suitOnto, card, suitCard;
        bool fits;
    };
    const Case cases[] = {
        {KING, SPADES, QUEEN, HEARTS, true}, {KING, SPADES, ACE, HEARTS, false},
        {KING, SPADES, JACK, CLUBS, false},  {ACE, CLUBS, 2, DIAMONDS, true},
        {ACE, CLUBS, KING, DIAMONDS, false}, {8, CLUBS, 7, HEARTS, true},
        {6, DIAMONDS, 7, CLUBS, true},       {7, CLUBS, 7, SPADES, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.card << " onto " << c.onto);
        game.newDeal(DEAL_NUMBER, SOME_DEAL);
        setCard(game, named::foundation(game), 0, c.suitOnto, c.onto);
        setCard(game, named::tableau(game, 3), 4, c.suitCard, c.card);
        Card* pressed = named::tableau(game, 3)->topCard();
        Card* before = named::foundation(game)->topCard();
        pressTop(3);
        if (c.fits) {
            EXPECT_TRUE(game.isAnimating()) << "the card goes at once, on the press";
            finishMoves(game);
            EXPECT_EQ(named::foundation(game)->topCard(), pressed);
            EXPECT_FALSE(pressed->faceDown);
            EXPECT_TRUE(before->faceDown) << "only the foundation's top card shows its face";
            EXPECT_EQ(named::tableau(game, 3)->count(), 4);
            EXPECT_EQ(game.moves(), 1);
        } else {
            EXPECT_FALSE(game.isAnimating());
            EXPECT_EQ(game.dragState(), DRAG_HELD) << "a card that does not fit is still picked";
            // Dropped on the foundation it is refused and goes home.
            const Pile* f = named::foundation(game);
            game.onDrag(f->x() + 20, f->y() + 20);
            game.onRelease(f->x() + 20, f->y() + 20);
            EXPECT_EQ(named::tableau(game, 3)->count(), 5);
            EXPECT_EQ(named::foundation(game)->topCard(), before);
            EXPECT_FALSE(pressed->lifted);
            EXPECT_EQ(game.moves(), 0);
        }
    }
}

TEST_F(GolfTest, OnlyTheTopCardOfAColumnIsPicked) {
    const Card* bottom = named::tableau(game, 2)->cardAt(0);
    // The top edge of the first card is covered by no other card.
    game.onPress(bottom->homeX + 40, bottom->homeY + game.cardHeight() - 3);
    EXPECT_EQ(game.dragState(), DRAG_NONE);
    EXPECT_EQ(game.pickedCard(), nullptr);
}

TEST_F(GolfTest, UndoPutsTheCardBackAndShowsTheOldFoundationTop) {
    setCard(game, named::foundation(game), 0, CLUBS, 9);
    setCard(game, named::tableau(game, 0), 4, HEARTS, 10);
    Card* old = named::foundation(game)->topCard();
    Card* moved = named::tableau(game, 0)->topCard();
    pressTop(0);
    finishMoves(game);
    ASSERT_EQ(named::foundation(game)->topCard(), moved);
    ASSERT_TRUE(old->faceDown);
    game.undo();
    EXPECT_EQ(named::tableau(game, 0)->topCard(), moved);
    EXPECT_EQ(named::foundation(game)->topCard(), old);
    EXPECT_FALSE(old->faceDown);
    EXPECT_EQ(named::foundation(game)->count(), 1);
    EXPECT_EQ(moved->y, 335 - 80);
}

TEST_F(GolfTest, StockTurnsOntoTheFoundationSixteenTimesThenDoesNothing) {
    for (int k = 0; k < 16; ++k) {
        Card* next = named::stock(game)->cardAt(named::stock(game)->count() - 1);
        clickStock();
        ASSERT_EQ(named::foundation(game)->topCard(), next);
        EXPECT_FALSE(next->faceDown);
        EXPECT_TRUE(
            named::foundation(game)->cardAt(named::foundation(game)->count() - 2)->faceDown);
    }
    EXPECT_EQ(named::stock(game)->count(), 0);
    EXPECT_EQ(named::foundation(game)->count(), 17);
    EXPECT_EQ(game.moves(), 16);
    EXPECT_FALSE(named::drawStock(game)->canRedeal());
    clickStock();
    clickStock();
    EXPECT_EQ(game.moves(), 16);
    EXPECT_EQ(game.historySize(), 16);
    EXPECT_EQ(named::foundation(game)->count(), 17);

    game.undo();
    EXPECT_EQ(named::stock(game)->count(), 1);
    EXPECT_TRUE(named::stock(game)->cardAt(0)->faceDown);
    EXPECT_FALSE(named::foundation(game)->topCard()->faceDown);
}

TEST_F(GolfTest, ClearedColumnsWinWithCardsLeftInTheStock) {
    for (int i = 0; i < 7; ++i)
        while (named::tableau(game, i)->count() > 0)
            named::tableau(game, i)->removeTop();
    EXPECT_GT(named::stock(game)->count(), 0);
    EXPECT_TRUE(game.isWon());
}

TEST_F(GolfTest, SaveAndLoadRestoreTheFoundationFaces) {
    clickStock();
    clickStock();
    std::vector<uint8_t> buffer(2048);
    const int written = game.save(buffer.data(), int(buffer.size()));
    Game copy{decl::of(rules::GOLF)};
    copy.newDeal(DEAL_NUMBER, 5);
    ASSERT_GE(copy.load(buffer.data(), written), -1);
    for (int i = 0; i < game.pileCount(); ++i) {
        ASSERT_EQ(copy.pileAt(i)->count(), game.pileAt(i)->count());
        for (int n = 0; n < game.pileAt(i)->count(); ++n) {
            EXPECT_EQ(copy.pileAt(i)->cardAt(n)->code(), game.pileAt(i)->cardAt(n)->code());
            EXPECT_EQ(copy.pileAt(i)->cardAt(n)->x, game.pileAt(i)->cardAt(n)->x);
        }
    }
    EXPECT_EQ(copy.moves(), 2);
    EXPECT_EQ(copy.deck()->dealNumber(), SOME_DEAL);
    EXPECT_EQ(named::drawStock(copy)->redealsDone(), 0);
}

// A deal the solver wins at once.
constexpr uint32_t WINNING_DEAL = 19;

TEST_F(GolfTest, ChosenDealIsWonThroughPresses) {
    game.newDeal(DEAL_NUMBER, WINNING_DEAL);
    const std::vector<rules::Move> line = solved::winningLine(game, 20'000);
    ASSERT_FALSE(line.empty());
    EXPECT_EQ(solved::pointerReplay(game, line), "");
    EXPECT_TRUE(game.isWon());
}

} // namespace
