// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/games/named_piles.h"

#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "game_test_support.h"
#include "pile_accepts.h"
#include "solved.h"

#include <array>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr uint32_t SOME_DEAL = 1234;

class PyramidTest : public ::testing::Test {
protected:
    void SetUp() override { game.newDeal(DEAL_NUMBER, SOME_DEAL); }

    // A press in the top strip of a card: that strip is never covered by the
    // row in front of it.
    void click(const Card* c) {
        game.onPress(c->homeX + game.cardWidth() / 2, c->homeY + game.cardHeight() - 5);
    }
    void clickEntry(int pile, int entry) { click(game.pileAt(pile)->cardAt(entry)); }
    void clickStock() { game.onPress(named::stock(game)->x() + 30, named::stock(game)->y() + 30); }
    Card* at(int pile, int entry) { return game.pileAt(pile)->cardAt(entry); }

    Game game{decl::of(rules::PYRAMID)};
};

TEST_F(PyramidTest, DealsSevenRowsAndAFaceDownStock) {
    EXPECT_EQ(game.cardWidth(), 88);
    EXPECT_EQ(game.cardHeight(), 110);
    ASSERT_EQ(game.pileCount(), 10);
    const std::array<int, 7> xs = {12, 56, 100, 144, 188, 232, 276};
    const std::array<int, 7> ys = {149, 180, 211, 242, 273, 304, 335};
    for (int i = 0; i < 7; ++i) {
        BasicPile* row = named::row(game, i);
        EXPECT_EQ(game.pileAt(i), row);
        ASSERT_EQ(row->count(), 7 - i);
        EXPECT_EQ(row->rule().maxCards, 7 - i);
        EXPECT_FALSE(acceptsCard(game, row, game.deck()->cardAt(0)));
        for (int n = 0; n < row->count(); ++n) {
            EXPECT_FALSE(row->cardAt(n)->faceDown);
            EXPECT_EQ(row->cardAt(n)->x, xs[size_t(i)] + 88 * n);
            EXPECT_EQ(row->cardAt(n)->y, ys[size_t(i)]);
        }
    }
    EXPECT_EQ(game.pileAt(7), named::drawWaste(game));
    EXPECT_EQ(game.pileAt(8), named::restWaste(game));
    EXPECT_EQ(game.pileAt(9), named::stock(game));
    EXPECT_EQ(named::drawWaste(game)->count(), 0);
    EXPECT_EQ(named::restWaste(game)->count(), 0);
    ASSERT_EQ(named::stock(game)->count(), 24);
    for (int n = 0; n < 24; ++n)
        EXPECT_TRUE(named::stock(game)->cardAt(n)->faceDown);
    EXPECT_EQ(named::stock(game)->x(), 60);
    EXPECT_EQ(named::drawWaste(game)->x(), 160);
    EXPECT_EQ(named::restWaste(game)->x(), 500);
    // The first pass of the deal goes to every row and the stock in turn.
    EXPECT_EQ(named::row(game, 0)->cardAt(0), game.deck()->cardAt(0));
    EXPECT_EQ(named::row(game, 6)->cardAt(0), game.deck()->cardAt(6));
    EXPECT_EQ(named::stock(game)->cardAt(0), game.deck()->cardAt(7));
    EXPECT_FALSE(game.isWon());
}

TEST_F(PyramidTest, KingGoesByOneClick) {
    setCard(game, named::row(game, 0), 3, SPADES, KING);
    clickEntry(0, 3);
    EXPECT_EQ(at(0, 3), nullptr);
    EXPECT_EQ(named::row(game, 0)->count(), 7) << "the place stays, empty";
    EXPECT_EQ(game.moves(), 1);
    EXPECT_EQ(game.selectedCount(), 0);
    EXPECT_TRUE(game.canUndo());
}

TEST_F(PyramidTest, SevenAndSixGoTogetherAndComeBackWithOneUndo) {
    setCard(game, named::row(game, 0), 1, CLUBS, 7);
    setCard(game, named::row(game, 0), 4, HEARTS, 6);
    Card* seven = at(0, 1);
    Card* six = at(0, 4);
    clickEntry(0, 1);
    EXPECT_TRUE(seven->lifted);
    EXPECT_EQ(game.selectedCount(), 1);
    EXPECT_EQ(game.moves(), 0);
    clickEntry(0, 4);
    EXPECT_EQ(at(0, 1), nullptr);
    EXPECT_EQ(at(0, 4), nullptr);
    EXPECT_FALSE(seven->lifted);
    EXPECT_FALSE(six->lifted);
    EXPECT_EQ(game.moves(), 1);
    EXPECT_EQ(game.historySize(), 1);

    game.undo();
    EXPECT_EQ(at(0, 1), seven);
    EXPECT_EQ(at(0, 4), six);
    EXPECT_FALSE(seven->lifted);
    EXPECT_EQ(game.moves(), 2) << "an undo counts as a move";
    EXPECT_FALSE(game.canUndo());
}

// Selections that do not make 13 are dropped without a move.
TEST_F(PyramidTest, SelectionsThatMissThirteenAreDropped) {
    setCard(game, named::row(game, 0), 0, CLUBS, 7);
    setCard(game, named::row(game, 0), 2, DIAMONDS, 5);
    setCard(game, named::row(game, 0), 5, HEARTS, KING);
    struct Case {
        const char* what;
        std::vector<int> clicks;
    };
    const Case cases[] = {
        {"a seven and a five", {0, 2}},
        {"the same five twice", {2, 2}},
        {"a king while a seven is selected", {0, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int entry : c.clicks)
            clickEntry(0, entry);
        EXPECT_EQ(game.selectedCount(), 0);
        EXPECT_EQ(game.moves(), 0);
        for (int n = 0; n < 7; ++n) {
            ASSERT_NE(at(0, n), nullptr);
            EXPECT_FALSE(at(0, n)->lifted);
        }
    }
}

TEST_F(PyramidTest, ClickOnEmptyTableDropsTheSelection) {
    setCard(game, named::row(game, 0), 0, CLUBS, 7);
    clickEntry(0, 0);
    ASSERT_TRUE(at(0, 0)->lifted);
    game.onPress(630, 440);
    EXPECT_FALSE(at(0, 0)->lifted);
    EXPECT_EQ(game.selectedCount(), 0);
}

TEST_F(PyramidTest, RowOfSixCardIsFreeOnlyWhenBothCoveringCardsAreGone) {
    setCard(game, named::row(game, 0), 2, CLUBS, KING);
    setCard(game, named::row(game, 0), 3, DIAMONDS, KING);
    setCard(game, named::row(game, 1), 2, HEARTS, KING);
    Card* covered = at(1, 2);

    EXPECT_FALSE(rules::isFree(*game.rules(), game.table(), 1, 2));
    click(covered);
    EXPECT_EQ(at(1, 2), covered) << "a covered card cannot be taken";

    clickEntry(0, 2);
    ASSERT_EQ(at(0, 2), nullptr);
    EXPECT_FALSE(rules::isFree(*game.rules(), game.table(), 1, 2)) << "still covered by one card";
    EXPECT_FALSE(rules::isFree(*game.rules(), game.table(), 1, 1));
    click(covered);
    EXPECT_EQ(at(1, 2), covered);

    clickEntry(0, 3);
    EXPECT_TRUE(rules::isFree(*game.rules(), game.table(), 1, 2));
    click(covered);
    EXPECT_EQ(at(1, 2), nullptr);
    EXPECT_EQ(game.moves(), 3);
}

// The last card of a row goes without leaving a place; the row above reads
// the missing entries as gone.
TEST_F(PyramidTest, RemovingTheEndsOfARowShortensIt) {
    setCard(game, named::row(game, 0), 5, CLUBS, 6);
    setCard(game, named::row(game, 0), 6, HEARTS, 7);
    Card* six = at(0, 5);
    Card* seven = at(0, 6);
    clickEntry(0, 6);
    clickEntry(0, 5);
    EXPECT_EQ(named::row(game, 0)->count(), 5);
    EXPECT_TRUE(rules::isFree(*game.rules(), game.table(), 1, 5));
    game.undo();
    ASSERT_EQ(named::row(game, 0)->count(), 7);
    EXPECT_EQ(at(0, 5), six);
    EXPECT_EQ(at(0, 6), seven);
    EXPECT_FALSE(rules::isFree(*game.rules(), game.table(), 1, 5));
}

TEST_F(PyramidTest, StockCardsAreNeverFreeAndTheStockClickDropsTheSelection) {
    EXPECT_FALSE(rules::isFree(*game.rules(), game.table(), 9, 23));
    setCard(game, named::row(game, 0), 0, CLUBS, 7);
    clickEntry(0, 0);
    ASSERT_EQ(game.selectedCount(), 1);
    Card* next = named::stock(game)->cardAt(23);
    clickStock();
    EXPECT_EQ(game.selectedCount(), 0);
    EXPECT_FALSE(at(0, 0)->lifted);
    ASSERT_EQ(named::drawWaste(game)->count(), 1);
    EXPECT_EQ(named::drawWaste(game)->topCard(), next);
    EXPECT_FALSE(next->faceDown);
    EXPECT_EQ(named::stock(game)->count(), 23);
    EXPECT_EQ(game.moves(), 1);

    game.undo();
    EXPECT_EQ(named::drawWaste(game)->count(), 0);
    ASSERT_EQ(named::stock(game)->count(), 24);
    EXPECT_EQ(named::stock(game)->cardAt(23), next);
    EXPECT_TRUE(next->faceDown);
}

// A damaged saved game that still loads (stray empty places, cards moved
// between piles, any redeal count) must never lead a click or an undo out of
// bounds. The buffers are real saves of played positions with one byte
// changed or two swapped; most such changes are refused, but enough must
// load, or the test would only ever click on the fresh deal.
TEST_F(PyramidTest, AnyLoadedTableIsSafeToPlay) {
    uint32_t seed = 7;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return int((seed >> 16) & 0x7FFF);
    };
    int loaded = 0;
    for (int round = 0; round < 300; ++round) {
        game.newDeal(DEAL_NUMBER, SOME_DEAL + uint32_t(round));
        for (int k = 0; k < 30; ++k)
            game.onPress(next() % 640, next() % 448);
        std::vector<uint8_t> buffer(2048);
        const int n = game.save(buffer.data(), int(buffer.size()));
        ASSERT_GT(n, 0);
        // One change: two entries swapped (cards out of their places, or an
        // empty place moved), an entry emptied, or one set to any byte.
        const int at = next() % n, other = next() % n;
        switch (next() % 4) {
        case 0:
            buffer[size_t(at)] = 0;
            break;
        case 1:
            buffer[size_t(at)] = uint8_t(next() % 60);
            break;
        default:
            std::swap(buffer[size_t(at)], buffer[size_t(other)]);
        }
        game.newDeal(DEAL_NUMBER, SOME_DEAL);
        if (game.load(buffer.data(), int(buffer.size())) <= 0) continue;
        ++loaded;
        for (int k = 0; k < 40; ++k) {
            game.onPress(next() % 640, next() % 448);
            if (k % 7 == 0) game.undo();
            int cards = 0;
            for (int p = 0; p < game.pileCount(); ++p)
                for (int i = 0; i < game.pileAt(p)->count(); ++i)
                    cards += game.pileAt(p)->cardAt(i) != nullptr;
            ASSERT_LE(cards, 52) << "round " << round;
        }
        game.isWon();
    }
    EXPECT_GE(loaded, 30) << "too few damaged saves loaded to test play on them";
}

TEST_F(PyramidTest, TurnedCardAndWasteTopPairUp) {
    setCard(game, named::stock(game), 23, SPADES, 7);
    setCard(game, named::stock(game), 22, DIAMONDS, 6);
    clickStock();
    clickStock();
    Card* seven = named::restWaste(game)->topCard();
    Card* six = named::drawWaste(game)->topCard();
    ASSERT_EQ(seven->rank, 7);
    ASSERT_EQ(six->rank, 6);
    EXPECT_TRUE(rules::isFree(*game.rules(), game.table(), 7, 0));
    EXPECT_TRUE(rules::isFree(*game.rules(), game.table(), 8, 0));
    click(six);
    click(seven);
    EXPECT_EQ(named::drawWaste(game)->count(), 0);
    EXPECT_EQ(named::restWaste(game)->count(), 0);
    EXPECT_EQ(game.moves(), 3);
    game.undo();
    EXPECT_EQ(named::drawWaste(game)->topCard(), six);
    EXPECT_EQ(named::restWaste(game)->topCard(), seven);
}

TEST_F(PyramidTest, StockGoesRoundThreeTimes) {
    for (int pass = 0; pass < 3; ++pass) {
        for (int k = 0; k < 24; ++k)
            clickStock();
        EXPECT_EQ(named::stock(game)->count(), 0);
        EXPECT_EQ(named::drawWaste(game)->count(), 1);
        EXPECT_EQ(named::restWaste(game)->count(), 23);
        if (pass < 2) {
            EXPECT_TRUE(named::drawStock(game)->canRedeal());
            clickStock();
            EXPECT_EQ(named::stock(game)->count(), 24);
            EXPECT_EQ(named::restWaste(game)->count(), 0);
            EXPECT_EQ(named::drawStock(game)->redealsDone(), pass + 1);
        }
    }
    EXPECT_FALSE(named::drawStock(game)->canRedeal());
    setCard(game, named::row(game, 0), 0, CLUBS, 7);
    clickEntry(0, 0);
    const int moves = game.moves();
    const int history = game.historySize();
    clickStock();
    EXPECT_EQ(game.moves(), moves);
    EXPECT_EQ(game.historySize(), history);
    EXPECT_EQ(game.selectedCount(), 0) << "the click still drops the selection";
    EXPECT_FALSE(at(0, 0)->lifted);
}

TEST_F(PyramidTest, NewDealDropsTheSelection) {
    setCard(game, named::row(game, 0), 0, CLUBS, 7);
    clickEntry(0, 0);
    Card* selected = at(0, 0);
    game.newDeal(DEAL_SAME, 0);
    EXPECT_EQ(game.selectedCount(), 0);
    EXPECT_FALSE(selected->lifted);
    EXPECT_EQ(game.moves(), 0);
}

TEST_F(PyramidTest, ClearedPyramidIsNoWinWhileStockOrWasteHoldCards) {
    for (int i = 0; i < 7; ++i)
        while (named::row(game, i)->count() > 0)
            named::row(game, i)->clearAt(named::row(game, i)->count() - 1);
    EXPECT_FALSE(game.isWon());
    while (named::stock(game)->count() > 0)
        named::stock(game)->removeTop();
    EXPECT_TRUE(game.isWon());
    named::restWaste(game)->addCard(game.deck()->cardAt(0));
    EXPECT_FALSE(game.isWon());
}

TEST_F(PyramidTest, SaveAndLoadKeepEmptyPlacesAndCardPositions) {
    setCard(game, named::row(game, 0), 0, CLUBS, KING);
    setCard(game, named::row(game, 0), 1, HEARTS, KING);
    clickEntry(0, 0);
    clickEntry(0, 1);
    clickStock();
    clickStock();
    std::vector<uint8_t> buffer(2048);
    const int written = game.save(buffer.data(), int(buffer.size()));
    // The front row starts with two empty places, saved as 0.
    EXPECT_EQ(buffer[0], 7);
    EXPECT_EQ(buffer[1], 0);
    EXPECT_EQ(buffer[2], 0);

    Game copy{decl::of(rules::PYRAMID)};
    copy.newDeal(DEAL_NUMBER, 99);
    setCard(copy, named::row(copy, 0), 2, SPADES, 7);
    copy.onPress(named::row(copy, 0)->cardAt(2)->homeX + 40,
                 named::row(copy, 0)->cardAt(2)->homeY + 100);
    ASSERT_EQ(copy.selectedCount(), 1);
    ASSERT_GE(copy.load(buffer.data(), written), -1);
    EXPECT_EQ(copy.selectedCount(), 0);
    for (int i = 0; i < game.pileCount(); ++i) {
        ASSERT_EQ(copy.pileAt(i)->count(), game.pileAt(i)->count()) << "pile " << i;
        for (int n = 0; n < game.pileAt(i)->count(); ++n) {
            const Card* a = game.pileAt(i)->cardAt(n);
            const Card* b = copy.pileAt(i)->cardAt(n);
            ASSERT_EQ(a == nullptr, b == nullptr);
            if (!a) continue;
            EXPECT_EQ(a->code(), b->code());
            EXPECT_EQ(a->x, b->x) << "pile " << i << " entry " << n;
            EXPECT_EQ(a->y, b->y);
        }
    }
    EXPECT_EQ(copy.deck()->dealNumber(), SOME_DEAL);
    EXPECT_EQ(copy.moves(), 4);
    EXPECT_FALSE(copy.canUndo());
    // A card beside the empty places still answers where it is drawn.
    Card* third = named::row(copy, 0)->cardAt(2);
    EXPECT_EQ(third->x, 12 + 2 * 88);
}

// --- a full game -----------------------------------------------------------

// A deal the solver wins at once.
constexpr uint32_t WINNING_DEAL = 23;

TEST_F(PyramidTest, ChosenDealIsWonThroughClicks) {
    game.newDeal(DEAL_NUMBER, WINNING_DEAL);
    const std::vector<rules::Move> line = solved::winningLine(game, 20'000);
    ASSERT_FALSE(line.empty());
    EXPECT_EQ(solved::pointerReplay(game, line), "");
    EXPECT_TRUE(game.isWon());
    for (int i = 0; i < game.pileCount(); ++i)
        EXPECT_EQ(game.pileAt(i)->presentCount(), 0);
}

} // namespace
