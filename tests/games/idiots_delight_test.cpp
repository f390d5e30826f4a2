// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/games/named_piles.h"

#include <gtest/gtest.h>

#include "known_wins.h"
#include "pile_play.h"
#include "solved.h"

using namespace pile_play;
using known_wins::KnownWin;
using known_wins::knownWin;

namespace {

class IdiotsDelightTest : public ::testing::Test {
protected:
    void SetUp() override { game.newDeal(DEAL_NUMBER, 11); }
    Card* card(int suit, int rank) { return findCard(game, suit, rank); }
    void clearTable() {
        for (int i = 0; i < 9; ++i)
            setPile(named::tableau(game, i), {});
        for (int j = 0; j < 7; ++j)
            setPile(named::reserve(game, j), {});
    }
    Game game{decl::of(rules::IDIOTS_DELIGHT)};
};

TEST_F(IdiotsDelightTest, DealShapeAndLayout) {
    EXPECT_EQ(game.cardWidth(), 66);
    EXPECT_EQ(game.cardHeight(), 83);
    ASSERT_EQ(game.pileCount(), 20);
    for (int i = 0; i < 9; ++i) {
        ASSERT_EQ(named::tableau(game, i)->count(), i + 1);
        EXPECT_EQ(named::tableau(game, i)->x(), 10 + 70 * i);
        for (int k = 0; k <= i; ++k)
            EXPECT_FALSE(named::tableau(game, i)->cardAt(k)->faceDown);
    }
    for (int j = 0; j < 7; ++j) {
        ASSERT_EQ(named::reserve(game, j)->count(), 1);
        EXPECT_EQ(named::reserve(game, j)->x(), 60 + 70 * j);
        EXPECT_FALSE(named::reserve(game, j)->topCard()->faceDown);
    }
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(named::foundation(game, i)->count(), 0);
    // Columns fan 14 units down from y 277.
    EXPECT_EQ(named::tableau(game, 8)->cardAt(8)->y, 277 - 8 * 14);
}

TEST_F(IdiotsDelightTest, MovesOfSingleCards) {
    clearTable();
    setPile(named::tableau(game, 1), {card(SPADES, 8), card(HEARTS, 7)});
    setPile(named::tableau(game, 2), {card(CLUBS, 8)});
    setPile(named::tableau(game, 3), {card(HEARTS, QUEEN)});
    setPile(named::reserve(game, 0), {card(DIAMONDS, 7)});
    setPile(named::tableau(game, 4), {card(CLUBS, 5)});
    // Down in alternate colours, from a column or a reserve.
    EXPECT_TRUE(game.canMove(named::reserve(game, 0), named::tableau(game, 2), 0));
    EXPECT_TRUE(game.canMove(named::tableau(game, 1), named::tableau(game, 2), 1));
    EXPECT_FALSE(game.canMove(named::tableau(game, 4), named::tableau(game, 2), 0));
    // Any card into an empty column, a queen included.
    EXPECT_TRUE(game.canMove(named::tableau(game, 3), named::tableau(game, 0), 0));
    EXPECT_TRUE(game.canMove(named::reserve(game, 0), named::tableau(game, 0), 0));
    // Nothing onto a reserve, even an empty one.
    EXPECT_FALSE(game.canMove(named::tableau(game, 3), named::reserve(game, 1), 0));
    EXPECT_FALSE(game.canMove(named::tableau(game, 3), named::reserve(game, 0), 0));
    // The visible part of the 8 of spades does not pick it with the 7 on it.
    const Card* eight = named::tableau(game, 1)->cardAt(0);
    game.onPress(eight->homeX + 30, eight->homeY + game.cardHeight() - 3);
    EXPECT_EQ(game.dragState(), DRAG_NONE);
    // The 7 of hearts alone is dragged onto the 8 of clubs.
    drag(game, named::tableau(game, 1), named::tableau(game, 2));
    EXPECT_EQ(contents(named::tableau(game, 1)), (std::vector<int>{card(SPADES, 8)->code()}));
    EXPECT_EQ(named::tableau(game, 2)->count(), 2);
    game.undo();
    EXPECT_EQ(named::tableau(game, 1)->count(), 2);
    EXPECT_EQ(named::tableau(game, 2)->count(), 1);
}

TEST_F(IdiotsDelightTest, AutomaticPlayFromColumnsAndReserves) {
    clearTable();
    setPile(named::reserve(game, 3), {card(SPADES, ACE)});
    setPile(named::reserve(game, 5), {card(SPADES, 2)});
    setPile(named::tableau(game, 6), {card(HEARTS, 9), card(HEARTS, ACE)});
    setPile(named::tableau(game, 0), {card(HEARTS, 5)});
    setPile(named::tableau(game, 1), {card(CLUBS, 6)});
    // Aces wait for the player's move to end.
    EXPECT_EQ(named::foundation(game, 0)->count(), 0);
    drag(game, named::tableau(game, 0), named::tableau(game, 1));
    ASSERT_EQ(named::tableau(game, 1)->count(), 2);
    // The tableau comes first among the sources, then the reserves.
    EXPECT_EQ(named::foundation(game, 0)->topCard(), card(HEARTS, ACE));
    EXPECT_EQ(named::foundation(game, 1)->topCard(), card(SPADES, ACE));
    EXPECT_EQ(named::reserve(game, 3)->count(), 0);
    // The 2 of spades waits for both red aces.
    EXPECT_EQ(named::reserve(game, 5)->count(), 1);
    EXPECT_EQ(game.moves(), 1);
    // One undo takes the move back with everything it set off.
    game.undo();
    EXPECT_EQ(named::foundation(game, 0)->count(), 0);
    EXPECT_EQ(named::foundation(game, 1)->count(), 0);
    EXPECT_EQ(named::reserve(game, 3)->topCard(), card(SPADES, ACE));
    EXPECT_EQ(named::tableau(game, 6)->topCard(), card(HEARTS, ACE));
    EXPECT_EQ(named::tableau(game, 0)->topCard(), card(HEARTS, 5));
}

TEST_F(IdiotsDelightTest, SaveAndLoadRoundTrip) {
    uint8_t buf[2048] = {};
    const int n = game.save(buf, int(sizeof buf));
    Game other{decl::of(rules::IDIOTS_DELIGHT)};
    other.newDeal(DEAL_NUMBER, 4321);
    ASSERT_GE(other.load(buf, n), -1);
    for (int i = 0; i < game.pileCount(); ++i)
        EXPECT_EQ(contents(other.pileAt(i)), contents(game.pileAt(i)));
    EXPECT_EQ(other.deck()->dealNumber(), 11u);
}

TEST(IdiotsDelightWin, AChosenDealIsPlayedOut) {
    // The solver's line, played with the pointer.
    const KnownWin& known = *knownWin(IDIOTS_DELIGHT);
    const uint32_t DEAL = known.deal;
    Game game{decl::of(rules::IDIOTS_DELIGHT)};
    game.newDeal(DEAL_NUMBER, DEAL);
    const std::vector<rules::Move> line = known_wins::lineOf(known, game);
    ASSERT_FALSE(line.empty());
    EXPECT_EQ(solved::pointerReplay(game, line), "");
    EXPECT_TRUE(game.isWon());
    Game fresh{decl::of(rules::IDIOTS_DELIGHT)};
    fresh.newDeal(DEAL_NUMBER, DEAL);
    ASSERT_TRUE(replay(fresh, line));
    EXPECT_TRUE(fresh.isWon());
}

} // namespace
