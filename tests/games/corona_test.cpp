// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/games/named_piles.h"

#include <gtest/gtest.h>

#include "table_play.h"

using namespace table_play;

namespace {

// A dealt game whose columns hold one copy each of the 5s to Kings and whose
// stock turns three chosen low cards first, so that nothing moves by itself
// unless a test sets it up.
class CoronaTable : public ::testing::Test {
protected:
    // Runs before each test, and is also called by hand between the cases of the refill test. It
    // must therefore rebuild everything, including the set of staged cards.
    void SetUp() override {
        keep.clear();
        game.newDeal(DEAL_NUMBER, 4321);
        for (int p = 0; p < 12; ++p)
            for (int i = 0; i < 3; ++i) {
                // Numbers the 36 column cards from 0 to 35, four suits to a rank. Column 2, card 1
                // gives j = 7, so suit 3 and rank 5 + 1 = 6; j = 35 gives rank 13, the King.
                const int j = p * 3 + i;
                set((p < 6 ? named::upper(game, p) : named::lower(game, p - 6))->cardAt(i), j % 4,
                    5 + j / 4);
            }
        // The stock is turned from its highest index down, so card 67 comes first, then 66 and 65.
        DrawStock* s = named::drawStock(game);
        set(s->cardAt(67), CLUBS, 3);
        set(s->cardAt(66), DIAMONDS, 4);
        set(s->cardAt(65), SPADES, 2);
    }
    // ASSERT needs a void function and returns from this one only. After a failed staging the
    // calling test is marked as failed but still runs on.
    void set(Card* c, int suit, int rank) { ASSERT_TRUE(setCard(game, c, suit, rank, keep)); }
    // Leaves a column holding a single card of the suit and rank asked for.
    void singleCard(BasicPile* pile, int suit, int rank) {
        // The removed cards go to no other pile. The column must hold at least one card, since
        // card 0 is the one that gets the new suit and rank.
        while (pile->count() > 1)
            pile->removeTop();
        set(pile->cardAt(0), suit, rank);
        // The pile was changed directly, so it is laid out again before a test drags by position.
        pile->layout(true);
    }
    // Puts a card of the suit and rank asked for from the stock onto a foundation.
    void onFoundation(int f, int suit, int rank) {
        // Needs a stock that is not empty, as its top card is the one used. Each call leaves the
        // stock one card shorter.
        DrawStock* s = named::drawStock(game);
        set(s->cardAt(s->count() - 1), suit, rank);
        // A direct transfer and not a player's move: it isn't counted in moves() and undo doesn't
        // take it back.
        shift(s, named::foundation(game, f));
    }

    Game game{decl::of(rules::CORONA)};
    // Cards staged so far, shared by all calls of set() until SetUp clears it.
    std::set<Card*> keep;
};

} // namespace

TEST(CoronaGame, DealShapeAndLayout) {
    Game game{decl::of(rules::CORONA)};
    game.newDeal(DEAL_NUMBER, 77);
    EXPECT_EQ(game.cardWidth(), 67);
    EXPECT_EQ(game.cardHeight(), 84);
    // Two decks: 12 columns of 3 make 36, and the other 68 are in the stock.
    EXPECT_EQ(game.deck()->cardCount(), 104);
    ASSERT_EQ(game.pileCount(), 22);
    struct Expect {
        const Pile* pile;
        int listIndex, x, y, count;
    };
    // The list order is foundations 0 to 7, lower columns 8 to 13, upper columns 14 to 19, then
    // waste and stock. Columns are 70 units apart, so the sixth is at 200 + 5 * 70 = 550.
    const Expect table[] = {
        {named::foundation(game, 0), 0, 0, 275, 0}, {named::foundation(game, 1), 1, 87, 275, 0},
        {named::foundation(game, 6), 6, 0, 17, 0},  {named::foundation(game, 7), 7, 87, 17, 0},
        {named::lower(game, 0), 8, 200, 120, 3},    {named::lower(game, 5), 13, 550, 120, 3},
        {named::upper(game, 0), 14, 200, 362, 3},   {named::upper(game, 5), 19, 550, 362, 3},
        {named::waste(game), 20, 87, 362, 0},       {named::stock(game), 21, 2, 362, 68},
    };
    for (const Expect& e : table) {
        EXPECT_EQ(game.pileAt(e.listIndex), e.pile);
        EXPECT_EQ(e.pile->x(), e.x);
        EXPECT_EQ(e.pile->y(), e.y);
        EXPECT_EQ(e.pile->count(), e.count);
    }
    for (int p = 0; p < 12; ++p)
        for (int i = 0; i < 3; ++i)
            EXPECT_FALSE(
                (p < 6 ? named::upper(game, p) : named::lower(game, p - 6))->cardAt(i)->faceDown);
    for (int i = 0; i < 68; ++i)
        EXPECT_TRUE(named::stock(game)->cardAt(i)->faceDown);
    // Columns fan down 13 units; the first pass deals B0..B5, U0..U5, S.
    EXPECT_EQ(named::lower(game, 0)->cardAt(2)->y, 120 - 26);
    // One pass takes 13 cards: deck cards 0 to 5 for the lower columns, 6 to 11 for the upper ones
    // and 12 for the stock. Card 13 therefore starts the second pass.
    EXPECT_EQ(named::lower(game, 0)->cardAt(0), game.deck()->cardAt(0));
    EXPECT_EQ(named::upper(game, 0)->cardAt(0), game.deck()->cardAt(6));
    EXPECT_EQ(named::stock(game)->cardAt(0), game.deck()->cardAt(12));
    EXPECT_EQ(named::lower(game, 0)->cardAt(1), game.deck()->cardAt(13));
}

TEST_F(CoronaTable, SafeCardsGoUpAfterAPlayerMove) {
    // U0: ..., A of diamonds, 5 of spades; U1 shows the 6 of spades; B0
    // shows the 2 of hearts while F0 holds the ace of hearts and the other
    // ace of hearts lies on the table.
    set(named::upper(game, 0)->cardAt(1), DIAMONDS, ACE);
    set(named::upper(game, 0)->cardAt(2), SPADES, 5);
    set(named::upper(game, 1)->cardAt(2), SPADES, 6);
    set(named::lower(game, 0)->cardAt(2), HEARTS, 2);
    set(named::lower(game, 1)->cardAt(0), HEARTS, ACE);
    // The ace is placed by hand, so it is part of the starting position and must still be there
    // after the undo.
    onFoundation(0, HEARTS, ACE);

    // This move exposes the ace of diamonds. The two cards that then go up do so without further
    // input.
    dragCard(game, named::upper(game, 0)->topCard(), named::upper(game, 1));
    EXPECT_EQ(named::upper(game, 1)->count(), 4);
    // The 2 of hearts went onto F0 and the exposed ace of diamonds to F1.
    ASSERT_EQ(named::foundation(game, 0)->count(), 2);
    EXPECT_EQ(named::foundation(game, 0)->topCard()->rank, 2);
    ASSERT_EQ(named::foundation(game, 1)->count(), 1);
    EXPECT_EQ(named::foundation(game, 1)->topCard()->suit, DIAMONDS);
    // Three cards less the 5 of spades and the ace of diamonds.
    EXPECT_EQ(named::upper(game, 0)->count(), 1);
    EXPECT_EQ(named::lower(game, 0)->count(), 2);
    // The automatic plays belong to the player's move, so the count is 1 and the single undo below
    // takes back all three transfers.
    EXPECT_EQ(game.moves(), 1);

    game.undo();
    EXPECT_EQ(named::foundation(game, 0)->count(), 1);
    EXPECT_TRUE(named::foundation(game, 1)->isEmpty());
    EXPECT_EQ(named::upper(game, 0)->count(), 3);
    EXPECT_EQ(named::upper(game, 0)->topCard()->rank, 5);
    EXPECT_EQ(named::lower(game, 0)->topCard()->rank, 2);
}

TEST_F(CoronaTable, EmptiedColumnIsRefilledFromTheWasteThenTheStock) {
    enum Source { FROM_WASTE, FROM_STOCK, NONE };
    struct Case {
        int stockClicks;
        bool emptyStock;
        Source source;
    };
    // One click puts a card on the waste, which then comes first. Without a click the waste is
    // empty and the stock supplies the card; with the stock cleared too there is no source left.
    const Case cases[] = {{1, false, FROM_WASTE}, {0, false, FROM_STOCK}, {0, true, NONE}};
    for (const Case& c : cases) {
        // Deals and stages the table again, so that no case sees the piles left by the one before.
        SetUp();
        // A lone 7 beside an 8 of the same suit: dragging it away is a legal move that empties the
        // column.
        singleCard(named::upper(game, 2), HEARTS, 7);
        set(named::upper(game, 3)->topCard(), HEARTS, 8);
        for (int k = 0; k < c.stockClicks; ++k)
            clickStock(game, named::stock(game));
        if (c.emptyStock) named::stock(game)->clear();
        // Read after the optional clear, so an empty stock gives null instead of an index of -1.
        Card* stockTop = named::stock(game)->count()
                             ? named::stock(game)->cardAt(named::stock(game)->count() - 1)
                             : nullptr;
        // Remembered before the drag, because the refill takes the card off the very pile it is
        // read from.
        Card* expected = c.source == FROM_WASTE   ? named::waste(game)->topCard()
                         : c.source == FROM_STOCK ? stockTop
                                                  : nullptr;
        const int stockBefore = named::stock(game)->count();

        dragCard(game, named::upper(game, 2)->topCard(), named::upper(game, 3));
        ASSERT_EQ(named::upper(game, 3)->topCard()->rank, 7);
        if (!expected) {
            EXPECT_EQ(named::upper(game, 2)->count(), 0);
            // The player cannot fill the empty column.
            Card* three = named::upper(game, 4)->topCard();
            set(three, HEARTS, 3);
            // Asked through the rule and then tried with the pointer, so both ways of moving are
            // covered.
            EXPECT_FALSE(game.canMove(named::upper(game, 4), named::upper(game, 2), 2));
            dragCard(game, three, named::upper(game, 2));
            EXPECT_EQ(named::upper(game, 2)->count(), 0);
            continue;
        }
        ASSERT_EQ(named::upper(game, 2)->count(), 1);
        EXPECT_EQ(named::upper(game, 2)->topCard(), expected);
        // A card from the stock was face down until now, so the refill also has to turn it.
        EXPECT_FALSE(expected->faceDown);
        if (c.source == FROM_STOCK) {
            EXPECT_EQ(named::stock(game)->count(), stockBefore - 1);
            // Only the card that left is turned; the new top of the stock stays hidden.
            EXPECT_TRUE(named::stock(game)->cardAt(named::stock(game)->count() - 1)->faceDown);
        } else {
            // The single click had put just one card there.
            EXPECT_TRUE(named::waste(game)->isEmpty());
        }
        // One undo puts the refill back where it came from.
        game.undo();
        EXPECT_EQ(named::upper(game, 2)->topCard()->rank, 7);
        if (c.source == FROM_STOCK) {
            EXPECT_EQ(named::stock(game)->count(), stockBefore);
            // Undo restores the facing as well as the place.
            EXPECT_TRUE(expected->faceDown);
        } else {
            EXPECT_EQ(named::waste(game)->topCard(), expected);
        }
    }
}

TEST_F(CoronaTable, PlayerBuildsSingleCardsDownInSuit) {
    set(named::upper(game, 0)->topCard(), CLUBS, 9);
    struct Case {
        int suit, rank;
        bool accepted;
    };
    // Against the 9 of clubs: the right card, then a wrong suit, a step up and a gap of two.
    const Case cases[] = {
        {CLUBS, 8, true}, {SPADES, 8, false}, {CLUBS, 10, false}, {CLUBS, 7, false}};
    for (const Case& c : cases) {
        set(named::upper(game, 1)->topCard(), c.suit, c.rank);
        EXPECT_EQ(game.canMove(named::upper(game, 1), named::upper(game, 0), 2), c.accepted)
            << c.suit << c.rank;
    }
    // A card below the top never moves, not even with the cards above it.
    set(named::upper(game, 1)->cardAt(1), CLUBS, 8);
    // The last case left the 7 of clubs on top, so 8 and 7 form a run in suit and the 8 would fit
    // on the 9. Only its place below the top rules it out.
    EXPECT_FALSE(game.canMove(named::upper(game, 1), named::upper(game, 0), 1));
    // Nor can it be picked up where it shows above the top card.
    int index = -1;
    // Cards are 84 high and fan down by 13, so the top card reaches 71 above this card's base. The
    // point at 84 - 5 = 79 is in the strip that still shows.
    const Card* middle = named::upper(game, 1)->cardAt(1);
    EXPECT_FALSE(named::upper(game, 1)->pickAt(centreX(game, middle),
                                               middle->homeY + game.cardHeight() - 5, index) &&
                 game.canPick(named::upper(game, 1), index));
}

TEST_F(CoronaTable, StockGoesThroughOnce) {
    DrawStock* s = named::drawStock(game);
    for (int i = 0; i < 68; ++i)
        clickStock(game, s);
    EXPECT_EQ(s->count(), 0);
    // All 68 are still in the waste, so in this deal turning the stock sent nothing to the
    // foundations.
    EXPECT_EQ(named::waste(game)->count(), 68);
    EXPECT_EQ(game.moves(), 68);
    // A click on the used-up stock neither brings the waste back nor counts as a move.
    clickStock(game, s);
    EXPECT_EQ(named::waste(game)->count(), 68);
    EXPECT_EQ(game.moves(), 68);
    EXPECT_FALSE(s->canRedeal());
    // Takes back the 68th turn, which shows that the extra click left no step of its own.
    game.undo();
    EXPECT_EQ(s->count(), 1);
    EXPECT_EQ(named::waste(game)->count(), 67);
}

TEST_F(CoronaTable, SaveAndLoadRoundTrip) {
    clickStock(game, named::stock(game));
    clickStock(game, named::stock(game));
    uint8_t buffer[2048] = {};
    const int size = game.save(buffer, sizeof buffer);
    Game other{decl::of(rules::CORONA)};
    other.newDeal(DEAL_NUMBER, 1);
    EXPECT_GE(other.load(buffer, size), -1);
    EXPECT_EQ(tableKey(other), tableKey(game));
    EXPECT_EQ(other.moves(), 2);
    // The number comes from the saved data and replaces the 1 that `other` was dealt with.
    EXPECT_EQ(other.deck()->dealNumber(), 4321u);
    // The move count is carried over but the history is not, so a loaded game can't be undone past
    // the load.
    EXPECT_FALSE(other.canUndo());
}

TEST(CoronaGame, ChosenDealIsWonThroughPlayerMoves) {
    Game game{decl::of(rules::CORONA)};
    game.newDeal(DEAL_NUMBER, 0);
    Solve search(game, 20'000);
    ASSERT_TRUE(search.run()) << search.failure();
    ASSERT_TRUE(game.isWon());

    Game again{decl::of(rules::CORONA)};
    again.newDeal(DEAL_NUMBER, 0);
    EXPECT_FALSE(again.isWon());
    // The path holds only for the same deal number, and from its first position; `game` itself
    // already stands at the win.
    ASSERT_TRUE(replay(again, search.path()));
    EXPECT_TRUE(again.isWon());
}
