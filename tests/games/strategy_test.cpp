// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/games/named_piles.h"

#include <gtest/gtest.h>

#include "pile_play.h"
#include "strategy_plan.h"

using namespace pile_play;
using namespace strategy_plan;

namespace {

class StrategyTest : public ::testing::Test {
protected:
    void SetUp() override { game.newDeal(DEAL_NUMBER, 21); }

    // Places the next card of the stock by clicking tableau pile k.
    void place(int k) {
        const Point p = centreOf(named::tableau(game, k));
        game.onPress(p.x, p.y);
        game.onRelease(p.x, p.y);
        finishMoves(game);
    }
    void placeAll() {
        for (int i = 0; named::stock(game)->count() > 0 && i < 48; ++i)
            place(i % 8);
    }
    void expectPlacing(const Game& g) {
        EXPECT_EQ(g.table().phase, 0);
        for (int i = 0; i < 4; ++i)
            EXPECT_FALSE(named::foundation(g, i)->rule().acceptsDrops);
        for (int i = 0; i < 8; ++i) {
            EXPECT_TRUE(named::tableau(g, i)->rule().acceptsDrops);
            EXPECT_FALSE(named::tableau(g, i)->draggable());
            EXPECT_TRUE(named::tableau(g, i)->showOutline());
        }
    }
    void expectPlaying(const Game& g) {
        EXPECT_EQ(g.table().phase, 1);
        for (int i = 0; i < 4; ++i)
            EXPECT_TRUE(named::foundation(g, i)->rule().acceptsDrops);
        for (int i = 0; i < 8; ++i) {
            EXPECT_FALSE(named::tableau(g, i)->rule().acceptsDrops);
            EXPECT_TRUE(named::tableau(g, i)->draggable());
            EXPECT_FALSE(named::tableau(g, i)->showOutline());
        }
    }

    Game game{decl::of(rules::STRATEGY)};
};

TEST_F(StrategyTest, DealShapeForEveryDeal) {
    const int suits[4] = {HEARTS, DIAMONDS, SPADES, CLUBS};
    for (uint32_t deal : {0u, 21u, 32767u, 4294967295u}) {
        game.newDeal(DEAL_NUMBER, deal);
        for (int i = 0; i < 4; ++i) {
            ASSERT_EQ(named::foundation(game, i)->count(), 1);
            EXPECT_EQ(named::foundation(game, i)->topCard()->rank, ACE);
            EXPECT_EQ(named::foundation(game, i)->topCard()->suit, suits[i]);
        }
        ASSERT_EQ(named::stock(game)->count(), 48);
        for (int i = 0; i < 48; ++i) {
            EXPECT_FALSE(named::stock(game)->cardAt(i)->faceDown);
            EXPECT_NE(named::stock(game)->cardAt(i)->rank, ACE);
        }
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(named::tableau(game, i)->count(), 0);
        expectPlacing(game);
    }
    EXPECT_EQ(game.cardWidth(), 80);
    EXPECT_EQ(game.cardHeight(), 100);
    EXPECT_EQ(named::tableau(game, 5)->x(), 355);
    EXPECT_EQ(named::tableau(game, 5)->y(), 100);
    EXPECT_EQ(game.pileAt(12), named::stock(game));
}

TEST_F(StrategyTest, PlacingPhaseOnlyPlacesOnTheTableau) {
    const Point f = centreOf(named::foundation(game, 2));
    const Point p = centreOf(named::stock(game));
    for (const Point& at : {f, p, Point{600, 20}}) {
        game.onPress(at.x, at.y);
        game.onRelease(at.x, at.y);
        finishMoves(game);
    }
    EXPECT_EQ(named::stock(game)->count(), 48);
    EXPECT_FALSE(game.canUndo());

    Card* next = named::stock(game)->topCard();
    place(5);
    EXPECT_EQ(named::tableau(game, 5)->topCard(), next);
    EXPECT_EQ(named::stock(game)->count(), 47);
    EXPECT_EQ(game.moves(), 1);
    // A press on a tableau card places the next one rather than picking it up.
    place(5);
    EXPECT_EQ(game.dragState(), DRAG_NONE);
    EXPECT_EQ(named::tableau(game, 5)->count(), 2);
    game.undo();
    EXPECT_EQ(named::tableau(game, 5)->count(), 1);
    EXPECT_EQ(named::stock(game)->count(), 47);
}

TEST_F(StrategyTest, LastPlacementSwitchesToPlayAndUndoSwitchesBack) {
    for (int i = 0; i < 47; ++i)
        place(i % 8);
    expectPlacing(game);
    place(7);
    // The switch happens inside the placing move: nothing is left to animate.
    EXPECT_FALSE(game.isAnimating());
    EXPECT_EQ(game.moves(), 48);
    expectPlaying(game);
    // A press on a tableau pile now picks its top card up.
    const Point t = centreOf(named::tableau(game, 3));
    game.onPress(t.x, t.y);
    EXPECT_EQ(game.dragState(), DRAG_HELD);
    game.onRelease(600, 20);
    EXPECT_EQ(named::tableau(game, 3)->count(), 6);

    Card* last = named::tableau(game, 7)->topCard();
    game.undo();
    expectPlacing(game);
    EXPECT_EQ(named::stock(game)->topCard(), last);
    place(2);
    expectPlaying(game);
    EXPECT_EQ(named::tableau(game, 2)->topCard(), last);
}

TEST_F(StrategyTest, PlayingPhaseMovesOnlyToTheFoundations) {
    placeAll();
    ASSERT_EQ(game.table().phase, 1);
    for (int a = 0; a < 8; ++a)
        for (int b = 0; b < 8; ++b)
            EXPECT_FALSE(game.canMove(named::tableau(game, a), named::tableau(game, b),
                                      named::tableau(game, a)->count() - 1));
    for (int a = 0; a < 8; ++a)
        for (int f = 0; f < 4; ++f) {
            // A group lifted from the middle never fits a foundation.
            EXPECT_FALSE(game.canMove(named::tableau(game, a), named::foundation(game, f), 0));
            const Card* top = named::tableau(game, a)->topCard();
            const Card* onto = named::foundation(game, f)->topCard();
            EXPECT_EQ(game.canMove(named::tableau(game, a), named::foundation(game, f), 5),
                      top->suit == onto->suit && top->rank == onto->rank + 1);
        }
}

TEST_F(StrategyTest, ReloadFollowsTheStock) {
    for (int placed : {10, 48}) {
        game.newDeal(DEAL_SAME, 0);
        for (int i = 0; i < placed; ++i)
            place(i % 8);
        uint8_t buf[2048] = {};
        const int n = game.save(buf, int(sizeof buf));
        Game other{decl::of(rules::STRATEGY)};
        other.newDeal(DEAL_NUMBER, 5);
        ASSERT_GE(other.load(buf, n), -1);
        for (int i = 0; i < game.pileCount(); ++i)
            EXPECT_EQ(contents(other.pileAt(i)), contents(game.pileAt(i)));
        if (placed == 48) {
            expectPlaying(other);
            const Point t = centreOf(named::tableau(other, 0));
            other.onPress(t.x, t.y);
            EXPECT_EQ(other.dragState(), DRAG_HELD);
        } else {
            expectPlacing(other);
            Card* next = named::stock(other)->topCard();
            const Point t = centreOf(named::tableau(other, 0));
            other.onPress(t.x, t.y);
            finishMoves(other);
            EXPECT_EQ(named::tableau(other, 0)->topCard(), next);
        }
    }
    // Loading a game with cards still to place takes a game in play back to placing.
    game.newDeal(DEAL_SAME, 0);
    uint8_t fresh[2048] = {};
    const int n = game.save(fresh, int(sizeof fresh));
    placeAll();
    ASSERT_EQ(game.table().phase, 1);
    ASSERT_GE(game.load(fresh, n), -1);
    expectPlacing(game);
}

TEST(StrategyWin, AChosenDealIsPlayedOut) {
    Game game{decl::of(rules::STRATEGY)};
    uint32_t deal = 0;
    for (; deal < 500; ++deal) {
        game.newDeal(DEAL_NUMBER, deal);
        if (placeFalling(game)) break;
    }
    ASSERT_LT(deal, 500u);
    ASSERT_EQ(game.table().phase, 1);
    playToFoundations(game);
    EXPECT_TRUE(game.isWon());
    // The solver's table of wins (tests/solver) holds this deal, 3: the solver
    // wins it too, and the drawn game follows its line with the pointer.
    EXPECT_EQ(deal, 3u);
}

} // namespace
