// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/games/named_piles.h"

#include <gtest/gtest.h>

#include <set>

#include "table_play.h"

using namespace table_play;

namespace {

class AcesUpTable : public ::testing::Test {
protected:
    void SetUp() override { game.newDeal(DEAL_NUMBER, 2024); }
    // Sets the cards of T0..T3 from the bottom up; a pile with no cards
    // listed is emptied.
    void layOut(std::vector<std::vector<std::pair<int, int>>> piles) {
        keep.clear();
        for (int p = 0; p < 4; ++p) {
            BasicPile* t = named::tableau(game, p);
            t->clear();
            for (auto [suit, rank] : piles[size_t(p)]) {
                // Cards come from the top of the stock.
                Pile* s = named::stock(game);
                ASSERT_TRUE(setCard(game, s->cardAt(s->count() - 1), suit, rank, keep));
                shift(s, t);
            }
        }
    }
    bool discardable(int pile) {
        BasicPile* t = named::tableau(game, pile);
        return game.canMove(t, named::discard(game), t->count() - 1);
    }

    Game game{decl::of(rules::ACES_UP)};
    std::set<Card*> keep;
};

} // namespace

TEST(AcesUpGame, DealShapeAndLayout) {
    Game game{decl::of(rules::ACES_UP)};
    game.newDeal(DEAL_NUMBER, 5);
    EXPECT_EQ(game.cardWidth(), 100);
    EXPECT_EQ(game.cardHeight(), 125);
    ASSERT_EQ(game.pileCount(), 6);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(game.pileAt(i), named::tableau(game, i));
        EXPECT_EQ(named::tableau(game, i)->x(), 220 + 102 * i);
        EXPECT_EQ(named::tableau(game, i)->y(), 305);
        ASSERT_EQ(named::tableau(game, i)->count(), 1);
        EXPECT_FALSE(named::tableau(game, i)->topCard()->faceDown);
        EXPECT_EQ(named::tableau(game, i)->cardAt(0), game.deck()->cardAt(i));
    }
    EXPECT_EQ(game.pileAt(4), named::discard(game));
    EXPECT_EQ(named::discard(game)->x(), 60);
    EXPECT_EQ(named::discard(game)->y(), 2);
    EXPECT_TRUE(named::discard(game)->isEmpty());
    EXPECT_EQ(named::stock(game)->count(), 48);
    EXPECT_EQ(named::stock(game)->x(), 10);
    EXPECT_EQ(named::stock(game)->y(), 150);
    EXPECT_FALSE(game.isWon());
}

TEST_F(AcesUpTable, DiscardNeedsAHigherCardOfTheSuitOnAnotherPile) {
    using Piles = std::vector<std::vector<std::pair<int, int>>>;
    struct Case {
        const char* what;
        Piles piles;
        bool discard; // the top card of T0
    };
    const Case cases[] = {
        {"9 of hearts showing", {{{HEARTS, 5}}, {{HEARTS, 9}}, {{CLUBS, 2}}, {{SPADES, 3}}}, true},
        {"ace of hearts showing", {{{HEARTS, 5}}, {{CLUBS, 2}}, {{HEARTS, ACE}}, {}}, true},
        {"only a lower heart showing", {{{HEARTS, 5}}, {{HEARTS, 4}}, {{CLUBS, KING}}, {}}, false},
        {"the higher heart is under its own top",
         {{{HEARTS, 9}, {HEARTS, 5}}, {{CLUBS, 2}}, {{SPADES, 3}}, {{DIAMONDS, KING}}},
         false},
        {"the higher heart is under another pile's top",
         {{{HEARTS, 5}}, {{HEARTS, 9}, {CLUBS, 2}}, {{SPADES, 3}}, {}},
         false},
        {"a king under an ace of its suit", {{{CLUBS, KING}}, {{CLUBS, ACE}}, {}, {}}, true},
        {"an ace is never discarded",
         {{{SPADES, ACE}}, {{SPADES, KING}}, {{SPADES, 2}}, {{SPADES, 3}}},
         false},
    };
    for (const Case& c : cases) {
        layOut(c.piles);
        EXPECT_EQ(discardable(0), c.discard) << c.what;
    }
}

TEST_F(AcesUpTable, PressingADiscardableCardSendsItToTheDiscardPile) {
    layOut({{{HEARTS, 5}}, {{HEARTS, 9}}, {{CLUBS, 2}}, {{SPADES, 3}}});
    Card* five = named::tableau(game, 0)->topCard();
    click(game, centreX(game, five), centreY(game, five));
    ASSERT_EQ(named::discard(game)->count(), 1);
    EXPECT_EQ(named::discard(game)->topCard(), five);
    EXPECT_FALSE(five->faceDown);
    EXPECT_TRUE(named::tableau(game, 0)->isEmpty());
    EXPECT_EQ(game.moves(), 1);

    // A second discard leaves only the top card of the discard pile face up.
    layOut({{{CLUBS, 4}}, {{CLUBS, 9}}, {}, {}});
    Card* four = named::tableau(game, 0)->topCard();
    click(game, centreX(game, four), centreY(game, four));
    ASSERT_EQ(named::discard(game)->count(), 2);
    EXPECT_TRUE(named::discard(game)->cardAt(0)->faceDown);
    EXPECT_FALSE(named::discard(game)->cardAt(1)->faceDown);

    game.undo();
    EXPECT_EQ(named::discard(game)->count(), 1);
    EXPECT_EQ(named::tableau(game, 0)->topCard(), four);
    EXPECT_FALSE(named::discard(game)->topCard()->faceDown);
}

TEST_F(AcesUpTable, AnyCardFillsAnEmptyPile) {
    layOut({{{SPADES, ACE}}, {{HEARTS, 7}, {DIAMONDS, QUEEN}}, {{CLUBS, 2}}, {}});
    Card* ace = named::tableau(game, 0)->topCard();
    // Pressing the ace discards nothing; it stays picked up for a drag.
    game.onPress(centreX(game, ace), centreY(game, ace));
    EXPECT_TRUE(named::discard(game)->isEmpty());
    EXPECT_EQ(game.dragState(), DRAG_HELD);
    game.onRelease(centreX(game, ace), centreY(game, ace));
    game.onPress(0, 447); // empty table: drops the selection
    EXPECT_EQ(game.dragState(), DRAG_NONE);

    dragCard(game, ace, named::tableau(game, 3));
    EXPECT_EQ(named::tableau(game, 3)->topCard(), ace);
    EXPECT_TRUE(named::tableau(game, 0)->isEmpty());
    // A card that cannot be discarded may not go onto another pile either.
    EXPECT_FALSE(game.canMove(named::tableau(game, 1), named::tableau(game, 2), 1));
    // One that could be discarded may.
    layOut({{{CLUBS, KING}}, {{CLUBS, 2}}, {{HEARTS, 8}}, {}});
    EXPECT_TRUE(game.canMove(named::tableau(game, 1), named::tableau(game, 2), 0));
    EXPECT_FALSE(game.canMove(named::tableau(game, 2), named::tableau(game, 1), 0));
    EXPECT_TRUE(game.canMove(named::tableau(game, 2), named::tableau(game, 3), 0));
    // The higher card that allows it must lie on a pile other than the target.
    layOut({{{HEARTS, 5}}, {{HEARTS, 9}}, {{CLUBS, 2}}, {{SPADES, 3}}});
    EXPECT_TRUE(game.canMove(named::tableau(game, 0), named::discard(game), 0));
    EXPECT_FALSE(game.canMove(named::tableau(game, 0), named::tableau(game, 1), 0));
}

TEST_F(AcesUpTable, TwelveStockClicksDealTheRest) {
    DealRowStock* s = named::dealRowStock(game);
    std::vector<Card*> nextRow;
    for (int i = 0; i < 4; ++i)
        nextRow.push_back(s->cardAt(47 - i));
    clickStock(game, s);
    for (int i = 0; i < 4; ++i) {
        ASSERT_EQ(named::tableau(game, i)->count(), 2);
        EXPECT_EQ(named::tableau(game, i)->topCard(), nextRow[size_t(i)]);
        EXPECT_FALSE(nextRow[size_t(i)]->faceDown);
    }
    game.undo();
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(named::tableau(game, i)->count(), 1);
    EXPECT_EQ(s->count(), 48);

    for (int k = 0; k < 12; ++k)
        clickStock(game, s);
    EXPECT_EQ(s->count(), 0);
    const int moves = game.moves();
    clickStock(game, s);
    EXPECT_EQ(game.moves(), moves);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(named::tableau(game, i)->count(), 13);
    EXPECT_FALSE(game.isWon());
}

TEST_F(AcesUpTable, SaveAndLoadRoundTrip) {
    clickStock(game, named::stock(game));
    layOut({{{HEARTS, 5}}, {{HEARTS, 9}}, {{CLUBS, 2}}, {{SPADES, 3}}});
    // The cards the layout took off the table go to the discard pile, so
    // that the saved table holds the whole deck, as every table in play does.
    std::set<const Card*> onTable;
    for (int p = 0; p < game.pileCount(); ++p)
        for (int i = 0; i < game.pileAt(p)->count(); ++i)
            onTable.insert(game.pileAt(p)->cardAt(i));
    for (int i = 0; i < game.deck()->cardCount(); ++i)
        if (!onTable.count(game.deck()->cardAt(i)))
            named::discard(game)->appendEntry(game.deck()->cardAt(i));
    Card* five = named::tableau(game, 0)->topCard();
    click(game, centreX(game, five), centreY(game, five));
    uint8_t buffer[2048] = {};
    const int size = game.save(buffer, sizeof buffer);
    Game other{decl::of(rules::ACES_UP)};
    other.newDeal(DEAL_NUMBER, 3);
    EXPECT_GE(other.load(buffer, size), -1);
    EXPECT_EQ(tableKey(other), tableKey(game));
    EXPECT_EQ(other.moves(), game.moves());
    EXPECT_EQ(other.deck()->dealNumber(), 2024u);
}

TEST(AcesUpGame, ChosenDealIsWonThroughPlayerMoves) {
    Game game{decl::of(rules::ACES_UP)};
    // A deal the solver wins with each ace left alone on its pile.
    game.newDeal(DEAL_NUMBER, 22);
    Solve search(game, 20'000);
    ASSERT_TRUE(search.run()) << search.failure();
    ASSERT_TRUE(game.isWon());
    EXPECT_EQ(named::discard(game)->count(), 48);
    for (int i = 0; i < 4; ++i) {
        ASSERT_EQ(named::tableau(game, i)->presentCount(), 1);
        EXPECT_EQ(named::tableau(game, i)->topCard()->rank, ACE);
    }

    Game again{decl::of(rules::ACES_UP)};
    again.newDeal(DEAL_NUMBER, 22);
    ASSERT_TRUE(replay(again, search.path()));
    EXPECT_TRUE(again.isWon());
}
