// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/games/named_piles.h"

#include <gtest/gtest.h>

#include "game_test_support.h"
#include "solved.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr uint32_t SOME_DEAL = 4321;

class YukonTest : public ::testing::Test {
protected:
    void SetUp() override { game.newDeal(DEAL_NUMBER, SOME_DEAL); }

    // Presses on the visible strip of a card, drags so that the picked card's
    // centre lands on the target's top card (or place) and lets go.
    void drag(Pile* from, int index, Pile* to) {
        const Card* c = from->cardAt(index);
        const int px = c->homeX + game.cardWidth() / 2;
        const int py = c->homeY + game.cardHeight() - 3;
        game.onPress(px, py);
        const Card* onto = to->topCard();
        const int tx = (onto ? onto->homeX : to->x()) + game.cardWidth() / 2;
        const int ty = (onto ? onto->homeY : to->y()) + game.cardHeight() / 2;
        // The pointer is held above the card's centre by the grab offset.
        const int rx = tx - (game.cardWidth() / 2 + c->x - px);
        const int ry = ty - (game.cardHeight() / 2 + c->y - py);
        game.onDrag(rx, ry);
        game.onRelease(rx, ry);
        finishMoves(game);
    }

    // Empties a column straight through the pile, for setting up a table.
    void emptyColumn(BasicPile* t, BasicPile* into) {
        while (t->count() > 0) {
            into->appendEntry(t->topCard());
            t->removeTop();
        }
        into->layout(true);
    }

    Game game{decl::of(rules::YUKON)};
};

TEST_F(YukonTest, DealsAllCardsToSevenColumns) {
    EXPECT_EQ(game.cardWidth(), 76);
    EXPECT_EQ(game.cardHeight(), 95);
    ASSERT_EQ(game.pileCount(), 11);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(game.pileAt(i), named::foundation(game, i));
        EXPECT_EQ(named::foundation(game, i)->count(), 0);
        EXPECT_EQ(named::foundation(game, i)->x(), 300 + 85 * i);
        EXPECT_FALSE(named::foundation(game, i)->draggable());
    }
    int total = 0;
    for (int i = 0; i < 7; ++i) {
        BasicPile* t = named::tableau(game, i);
        EXPECT_EQ(game.pileAt(4 + i), t);
        const int expected = i == 0 ? 1 : i + 5;
        ASSERT_EQ(t->count(), expected);
        total += t->count();
        for (int n = 0; n < t->count(); ++n)
            EXPECT_EQ(t->cardAt(n)->faceDown, n < i);
        EXPECT_EQ(t->cardAt(0)->x, 10 + 90 * i);
        EXPECT_EQ(t->cardAt(0)->y, 250);
    }
    EXPECT_EQ(total, 52);
    // T6: six face-down steps of 10, then face-up steps of 4505/256 with the
    // fraction kept: 190, 172, 154, 137, 119.
    const BasicPile* t6 = named::tableau(game, 6);
    const int ys[] = {250, 240, 230, 220, 210, 200, 190, 172, 154, 137, 119};
    for (int n = 0; n < 11; ++n)
        EXPECT_EQ(t6->cardAt(n)->y, ys[n]) << n;
    EXPECT_FALSE(game.isWon());
}

TEST_F(YukonTest, RedNineMovesWithAnyCardsOnTopOntoABlackTen) {
    // T3: three face-down cards, then the nine of hearts with an ace and a
    // queen on it.
    BasicPile* from = named::tableau(game, 3);
    BasicPile* to = named::tableau(game, 5);
    setCard(game, from, 2, CLUBS, 5);
    setCard(game, from, 3, HEARTS, 9);
    setCard(game, from, 4, CLUBS, ACE);
    setCard(game, from, 5, DIAMONDS, QUEEN);
    setCard(game, to, 9, SPADES, 10);
    Card* nine = from->cardAt(3);
    while (from->count() > 6) {
        named::tableau(game, 0)->appendEntry(from->topCard());
        from->removeTop();
    }
    named::tableau(game, 0)->layout(true);
    ASSERT_TRUE(from->cardAt(2)->faceDown);

    drag(from, 3, to);
    ASSERT_EQ(to->count(), 13);
    EXPECT_EQ(to->cardAt(10), nine);
    EXPECT_EQ(to->cardAt(11)->rank, ACE);
    EXPECT_EQ(to->cardAt(12)->rank, QUEEN);
    ASSERT_EQ(from->count(), 3);
    EXPECT_FALSE(from->topCard()->faceDown) << "the move turns the exposed card";
    EXPECT_EQ(game.moves(), 1);

    game.undo();
    ASSERT_EQ(from->count(), 6);
    EXPECT_EQ(from->cardAt(3), nine);
    EXPECT_TRUE(from->cardAt(2)->faceDown) << "undo turns it back";
    EXPECT_EQ(to->count(), 10);
}

TEST_F(YukonTest, SameColourOrWrongRankIsRefused) {
    BasicPile* from = named::tableau(game, 2);
    BasicPile* to = named::tableau(game, 4);
    struct Case {
        int suit, rank;
        bool fits;
    };
    const Case cases[] = {{HEARTS, 9, true}, {CLUBS, 9, false}, {DIAMONDS, 8, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rank << " of suit " << c.suit);
        game.newDeal(DEAL_NUMBER, SOME_DEAL);
        setCard(game, to, 8, SPADES, 10);
        setCard(game, from, 2, CLUBS, 4);
        setCard(game, from, 6, SPADES, 3);
        setCard(game, from, 3, c.suit, c.rank);
        EXPECT_EQ(game.canMove(from, to, 3), c.fits);
        drag(from, 3, to);
        EXPECT_EQ(to->count(), c.fits ? 13 : 9);
        EXPECT_EQ(from->count(), c.fits ? 3 : 7);
    }
}

TEST_F(YukonTest, EmptyColumnTakesOnlyAKingGroup) {
    BasicPile* empty = named::tableau(game, 0);
    emptyColumn(empty, named::tableau(game, 1));
    BasicPile* from = named::tableau(game, 4);
    setCard(game, from, 5, HEARTS, QUEEN);
    setCard(game, from, 6, CLUBS, KING);
    setCard(game, from, 8, DIAMONDS, 6);
    EXPECT_FALSE(game.canMove(from, empty, 5));
    drag(from, 5, empty);
    EXPECT_EQ(empty->count(), 0) << "a queen group stays";
    EXPECT_EQ(from->count(), 9);
    drag(from, 6, empty);
    ASSERT_EQ(empty->count(), 3);
    EXPECT_EQ(empty->cardAt(0)->rank, KING);
    EXPECT_EQ(from->count(), 6);
}

TEST_F(YukonTest, OnlyASingleTopCardGoesToAFoundation) {
    BasicPile* from = named::tableau(game, 2);
    setCard(game, from, 5, SPADES, ACE);
    setCard(game, from, 6, HEARTS, 7);
    EXPECT_FALSE(game.canMove(from, named::foundation(game, 0), 5)) << "not with cards on top";
    drag(from, 5, named::foundation(game, 0));
    EXPECT_EQ(named::foundation(game, 0)->count(), 0);
    EXPECT_EQ(from->count(), 7);

    setCard(game, from, 6, HEARTS, ACE);
    drag(from, 6, named::foundation(game, 0));
    ASSERT_EQ(named::foundation(game, 0)->count(), 1);
    EXPECT_EQ(named::foundation(game, 0)->topCard()->suit, HEARTS);
    // The ace of spades is now on top and goes up by itself.
    ASSERT_EQ(named::foundation(game, 1)->count(), 1);
    EXPECT_EQ(named::foundation(game, 1)->topCard()->suit, SPADES);
    EXPECT_EQ(from->count(), 5);
    EXPECT_EQ(game.moves(), 1);
}

TEST_F(YukonTest, SafeCardsGoUpByThemselvesAndComeBackWithTheMove) {
    // Nine of spades from T5 onto a red ten on T6 exposes the ace of clubs,
    // which goes up as part of the same move.
    BasicPile* from = named::tableau(game, 5);
    BasicPile* to = named::tableau(game, 6);
    setCard(game, from, 7, HEARTS, KING);
    setCard(game, from, 8, CLUBS, ACE);
    setCard(game, from, 9, SPADES, 9);
    setCard(game, to, 10, DIAMONDS, 10);
    Card* ace = from->cardAt(8);
    drag(from, 9, to);
    EXPECT_EQ(to->count(), 12);
    EXPECT_EQ(from->count(), 8);
    bool up = false;
    for (int i = 0; i < 4; ++i)
        up = up || named::foundation(game, i)->topCard() == ace;
    EXPECT_TRUE(up);
    EXPECT_EQ(game.moves(), 1) << "the automatic move belongs to the player's move";
    game.undo();
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(named::foundation(game, i)->count(), 0);
    ASSERT_EQ(from->count(), 10);
    EXPECT_EQ(from->cardAt(8), ace);
    EXPECT_EQ(to->count(), 11);
}

TEST_F(YukonTest, SaveAndLoadRoundTrip) {
    BasicPile* from = named::tableau(game, 3);
    setCard(game, named::tableau(game, 5), 9, SPADES, 10);
    setCard(game, from, 7, HEARTS, 9);
    drag(from, 7, named::tableau(game, 5));
    ASSERT_EQ(game.moves(), 1);
    std::vector<uint8_t> buffer(2048);
    const int written = game.save(buffer.data(), int(buffer.size()));
    Game copy{decl::of(rules::YUKON)};
    copy.newDeal(DEAL_NUMBER, 1);
    ASSERT_GE(copy.load(buffer.data(), written), -1);
    for (int i = 0; i < game.pileCount(); ++i) {
        ASSERT_EQ(copy.pileAt(i)->count(), game.pileAt(i)->count());
        for (int n = 0; n < game.pileAt(i)->count(); ++n) {
            EXPECT_EQ(copy.pileAt(i)->cardAt(n)->code(), game.pileAt(i)->cardAt(n)->code());
            EXPECT_EQ(copy.pileAt(i)->cardAt(n)->y, game.pileAt(i)->cardAt(n)->y);
        }
    }
    EXPECT_EQ(copy.moves(), 1);
    EXPECT_FALSE(copy.canUndo());
}

// A deal the solver wins at once.
constexpr uint32_t WINNING_DEAL = 11;

TEST_F(YukonTest, ChosenDealIsWonToTheLastCard) {
    game.newDeal(DEAL_NUMBER, WINNING_DEAL);
    const std::vector<rules::Move> line = solved::winningLine(game, 20'000);
    ASSERT_FALSE(line.empty());
    EXPECT_EQ(solved::pointerReplay(game, line), "");
    EXPECT_TRUE(game.isWon());
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(named::tableau(game, i)->count(), 0);
}

} // namespace
