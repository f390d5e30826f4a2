// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/games/named_piles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "pile_accepts.h"
#include "table_play.h"

using namespace table_play;

namespace {

// The first deal number whose F0 card has the rank asked for.
uint32_t dealWithBase(Game& game, int rank) {
    for (uint32_t n = 0;; ++n) {
        game.newDeal(DEAL_NUMBER, n);
        if (named::foundation(game, 0)->topCard()->rank == rank) return n;
    }
}

// A dealt game with base rank 7 whose columns, reserve and first stock cards
// hold chosen cards of other ranks, so that nothing goes up by itself unless
// a test puts a 7 in play.
class CanfieldTable : public ::testing::Test {
protected:
    void SetUp() override {
        deal = dealWithBase(game, 7);
        keep.insert(named::foundation(game, 0)->cardAt(0));
        set(named::tableau(game, 0)->cardAt(0), SPADES, KING);
        set(named::tableau(game, 1)->cardAt(0), HEARTS, QUEEN);
        set(named::tableau(game, 2)->cardAt(0), CLUBS, 2);
        set(named::tableau(game, 3)->cardAt(0), DIAMONDS, 3);
        BasicPile* r = named::reserve(game);
        set(r->cardAt(12), CLUBS, 4);
        set(r->cardAt(11), DIAMONDS, 5);
        DrawStock* s = named::drawStock(game);
        const int ranks[6] = {8, 8, 9, 9, 10, 10};
        for (int i = 0; i < 6; ++i)
            set(s->cardAt(33 - i), i % 4, ranks[i]);
    }
    void set(Card* c, int suit, int rank) { ASSERT_TRUE(setCard(game, c, suit, rank, keep)); }
    // Empties T1 by moving its queen of hearts onto the king of spades of T0.
    void emptyColumnOne() {
        dragCard(game, named::tableau(game, 1)->topCard(), named::tableau(game, 0));
    }

    Game game{decl::of(rules::CANFIELD)};
    uint32_t deal = 0;
    std::set<Card*> keep;
};

} // namespace

TEST(CanfieldGame, DealShapeAndLayout) {
    Game game{decl::of(rules::CANFIELD)};
    game.newDeal(DEAL_NUMBER, 1234);
    struct Expect {
        const Pile* pile;
        int x, y, count, faceDown;
    };
    const Expect table[] = {
        {named::foundation(game, 0), 175, 335, 1, 0}, {named::foundation(game, 1), 270, 335, 0, 0},
        {named::foundation(game, 2), 365, 335, 0, 0}, {named::foundation(game, 3), 460, 335, 0, 0},
        {named::tableau(game, 0), 175, 215, 1, 0},    {named::tableau(game, 3), 460, 215, 1, 0},
        {named::reserve(game), 10, 50, 13, 13},       {named::drawWaste(game), 10, 215, 0, 0},
        {named::restWaste(game), 10, 215, 0, 0},      {named::stock(game), 10, 335, 34, 34},
    };
    for (const Expect& e : table) {
        EXPECT_EQ(e.pile->x(), e.x);
        EXPECT_EQ(e.pile->y(), e.y);
        ASSERT_EQ(e.pile->count(), e.count);
        int down = 0;
        for (int i = 0; i < e.pile->count(); ++i)
            down += e.pile->cardAt(i)->faceDown ? 1 : 0;
        EXPECT_EQ(down, e.faceDown);
    }
    EXPECT_EQ(game.pileCount(), 12);
    EXPECT_EQ(game.pileAt(8), named::reserve(game));
    EXPECT_EQ(game.cardWidth(), 88);
    EXPECT_EQ(game.cardHeight(), 110);
    // The first pass deals F0, T0..T3, R and S; deck card 0 is F0's.
    EXPECT_EQ(named::foundation(game, 0)->cardAt(0), game.deck()->cardAt(0));
    EXPECT_EQ(named::tableau(game, 3)->cardAt(0), game.deck()->cardAt(4));
    EXPECT_EQ(named::reserve(game)->cardAt(0), game.deck()->cardAt(5));
    EXPECT_EQ(named::stock(game)->cardAt(0), game.deck()->cardAt(6));
    // The reserve fans right a quarter unit per face-down card.
    EXPECT_EQ(named::reserve(game)->cardAt(12)->x, 13);
    EXPECT_EQ(game.table().baseRank, named::foundation(game, 0)->cardAt(0)->rank);
    EXPECT_FALSE(game.isWon());
}

TEST(CanfieldGame, BaseSevenBuildsRoundTheCorner) {
    Game game{decl::of(rules::CANFIELD)};
    dealWithBase(game, 7);
    EXPECT_EQ(game.table().baseRank, 7);
    BasicPile* f = named::foundation(game, 1);
    std::set<Card*> keep{named::foundation(game, 0)->cardAt(0)};
    Card* spare = named::stock(game)->cardAt(0);
    // Only a 7 starts a foundation.
    ASSERT_TRUE(setCard(game, spare, CLUBS, 8, keep));
    EXPECT_FALSE(acceptsCard(game, f, spare));
    keep.clear();
    keep.insert(named::foundation(game, 0)->cardAt(0));
    ASSERT_TRUE(setCard(game, spare, HEARTS, 7, keep));
    EXPECT_TRUE(acceptsCard(game, f, spare));

    // 7 up to King, Ace, 2 up to 6 of hearts.
    std::vector<Card*> hearts;
    for (int i = 0; i < game.deck()->cardCount(); ++i)
        if (game.deck()->cardAt(i)->suit == HEARTS) hearts.push_back(game.deck()->cardAt(i));
    std::sort(hearts.begin(), hearts.end(), [](Card* a, Card* b) {
        return (a->rank + 6) % 13 < (b->rank + 6) % 13; // 7 first, 6 last
    });
    ASSERT_EQ(hearts.front()->rank, 7);
    for (Card* h : hearts) {
        ASSERT_TRUE(acceptsCard(game, f, h)) << h->rank;
        f->addCard(h);
    }
    EXPECT_EQ(f->count(), 13);
    EXPECT_EQ(f->topCard()->rank, 6);
    EXPECT_FALSE(acceptsCard(game, f, spare));
}

TEST_F(CanfieldTable, TableauBuildsDownInAlternateColoursAndTurnsTheCorner) {
    struct Case {
        int ontoSuit, ontoRank, suit, rank;
        bool accepted;
    };
    const Case cases[] = {
        {HEARTS, ACE, SPADES, KING, true},    {DIAMONDS, ACE, CLUBS, KING, true},
        {HEARTS, ACE, DIAMONDS, KING, false}, {SPADES, 9, HEARTS, 8, true},
        {SPADES, 9, CLUBS, 8, false},         {SPADES, 9, HEARTS, 10, false},
        {SPADES, KING, HEARTS, ACE, false},
    };
    for (const Case& c : cases) {
        keep.clear();
        keep.insert(named::foundation(game, 0)->cardAt(0));
        set(named::tableau(game, 0)->cardAt(0), c.ontoSuit, c.ontoRank);
        set(named::tableau(game, 1)->cardAt(0), c.suit, c.rank);
        EXPECT_EQ(game.canMove(named::tableau(game, 1), named::tableau(game, 0), 0), c.accepted)
            << c.rank << " onto " << c.ontoRank;
    }
}

TEST_F(CanfieldTable, ColumnIsPickedByItsTopCardOrAsAWhole) {
    // T0: king of spades, red queen, black jack.
    set(named::stock(game)->cardAt(33), DIAMONDS, QUEEN);
    set(named::stock(game)->cardAt(32), CLUBS, JACK);
    BasicPile* t0 = named::tableau(game, 0);
    shift(named::stock(game), t0);
    shift(named::stock(game), t0);
    ASSERT_EQ(t0->count(), 3);
    ASSERT_EQ(t0->cardAt(1)->rank, QUEEN);
    const int x = t0->x() + 40;
    struct Case {
        int y;
        bool picked;
        int index;
    };
    // Cards lie at y 215, 195, 175 and are 110 high.
    const Case cases[] = {{315, true, 0}, {295, false, -1}, {200, true, 2}};
    for (const Case& c : cases) {
        int index = -1;
        EXPECT_EQ(t0->pickAt(x, c.y, index) && game.canPick(t0, index), c.picked) << c.y;
        if (c.picked) {
            EXPECT_EQ(index, c.index);
        }
    }

    // The whole column goes onto the ace of hearts in T1 (king on ace).
    set(named::tableau(game, 1)->cardAt(0), HEARTS, ACE);
    dragTo(game, x, 315, named::tableau(game, 1));
    EXPECT_EQ(named::tableau(game, 1)->count(), 4);
    EXPECT_EQ(named::tableau(game, 1)->topCard()->rank, JACK);
    // T0 emptied: the reserve refills it.
    EXPECT_EQ(t0->count(), 1);
    EXPECT_EQ(t0->topCard()->rank, 4);
}

TEST_F(CanfieldTable, EmptiedColumnTakesTheReserveCardFaceUp) {
    BasicPile* r = named::reserve(game);
    Card* reserveTop = r->topCard();
    emptyColumnOne();
    EXPECT_EQ(named::tableau(game, 0)->count(), 2);
    ASSERT_EQ(named::tableau(game, 1)->count(), 1);
    EXPECT_EQ(named::tableau(game, 1)->topCard(), reserveTop);
    EXPECT_FALSE(reserveTop->faceDown);
    ASSERT_EQ(r->count(), 12);
    for (int i = 0; i < r->count(); ++i)
        EXPECT_TRUE(r->cardAt(i)->faceDown) << i;
    EXPECT_EQ(game.moves(), 1);

    // One undo takes back the refill and the move.
    game.undo();
    EXPECT_EQ(r->count(), 13);
    EXPECT_EQ(r->topCard(), reserveTop);
    EXPECT_TRUE(reserveTop->faceDown);
    EXPECT_EQ(named::tableau(game, 1)->topCard()->rank, QUEEN);
    EXPECT_EQ(named::tableau(game, 0)->count(), 1);
}

TEST_F(CanfieldTable, WithoutReserveTheWasteRefillsColumns) {
    // Two stock clicks: W2 holds the first three cards turned, W1 the next three.
    clickStock(game, named::stock(game));
    clickStock(game, named::stock(game));
    ASSERT_EQ(named::drawWaste(game)->count(), 3);
    ASSERT_EQ(named::restWaste(game)->count(), 3);
    enum Source { FROM_W1, FROM_W2, NONE };
    struct Case {
        bool w1, w2;
        Source source;
    };
    const Case cases[] = {{true, true, FROM_W1}, {false, true, FROM_W2}, {false, false, NONE}};
    uint8_t start[2048];
    const int size = game.save(start, sizeof start);
    for (const Case& c : cases) {
        ASSERT_GE(game.load(start, size), -1);
        named::reserve(game)->clear();
        if (!c.w1) named::drawWaste(game)->clear();
        if (!c.w2) named::restWaste(game)->clear();
        Card* expected = c.source == FROM_W1   ? named::drawWaste(game)->topCard()
                         : c.source == FROM_W2 ? named::restWaste(game)->topCard()
                                               : nullptr;
        emptyColumnOne();
        if (expected) {
            ASSERT_EQ(named::tableau(game, 1)->count(), 1);
            EXPECT_EQ(named::tableau(game, 1)->topCard(), expected);
            EXPECT_FALSE(expected->faceDown);
        } else {
            EXPECT_EQ(named::tableau(game, 1)->count(), 0);
            // The empty column takes any card from the player.
            dragCard(game, named::tableau(game, 2)->topCard(), named::tableau(game, 1));
            EXPECT_EQ(named::tableau(game, 1)->count(), 1);
            EXPECT_EQ(named::tableau(game, 1)->topCard()->rank, 2);
        }
    }
}

TEST_F(CanfieldTable, BaseRankCardOnAColumnGoesUpByItself) {
    // T1: a 7 of clubs under the queen of hearts; W1 will show a 7 too.
    BasicPile* t1 = named::tableau(game, 1);
    set(named::stock(game)->cardAt(33), CLUBS, 7);
    Card* queen = t1->cardAt(0);
    t1->removeTop();
    shift(named::stock(game), t1);
    t1->addCard(queen);
    t1->layout(true);
    clickStock(game, named::stock(game));
    ASSERT_EQ(named::drawWaste(game)->count(), 3);
    set(named::drawWaste(game)->topCard(), SPADES, 7);

    emptyColumnOne();
    EXPECT_EQ(named::foundation(game, 1)->count(), 1);
    EXPECT_EQ(named::foundation(game, 1)->topCard()->suit, CLUBS);
    EXPECT_EQ(named::foundation(game, 1)->topCard()->rank, 7);
    // The column it left is refilled from the reserve; W1's 7 stays.
    EXPECT_EQ(t1->count(), 1);
    EXPECT_EQ(t1->topCard()->rank, 4);
    EXPECT_EQ(named::drawWaste(game)->topCard()->rank, 7);
    EXPECT_TRUE(named::foundation(game, 2)->isEmpty());

    game.undo();
    EXPECT_TRUE(named::foundation(game, 1)->isEmpty());
    EXPECT_EQ(t1->count(), 2);
    EXPECT_EQ(t1->cardAt(0)->rank, 7);
    EXPECT_EQ(named::reserve(game)->count(), 13);
}

TEST_F(CanfieldTable, StockTurnsThreeWithUnlimitedPasses) {
    DrawStock* s = named::drawStock(game);
    std::vector<Card*> firstTurned;
    for (int pass = 0; pass < 4; ++pass) {
        for (int click = 0; click < 12; ++click) {
            clickStock(game, s);
            if (click == 0) {
                if (pass == 0)
                    firstTurned.assign(
                        {named::drawWaste(game)->cardAt(0), named::drawWaste(game)->cardAt(2)});
                else {
                    EXPECT_EQ(named::drawWaste(game)->cardAt(0), firstTurned[0]);
                    EXPECT_EQ(named::drawWaste(game)->cardAt(2), firstTurned[1]);
                }
            }
        }
        EXPECT_EQ(s->count(), 0);
        EXPECT_EQ(named::drawWaste(game)->count(), 1); // 34 = 11 x 3 + 1
        EXPECT_EQ(named::restWaste(game)->count(), 33);
        clickStock(game, s); // turns the waste back over
        EXPECT_EQ(s->count(), 34);
        EXPECT_TRUE(named::drawWaste(game)->isEmpty());
    }
    EXPECT_TRUE(s->canRedeal());
    const int before = game.moves();
    game.undo();
    EXPECT_EQ(s->count(), 0);
    EXPECT_EQ(game.moves(), before + 1);
}

TEST_F(CanfieldTable, ReserveCannotBeTouched) {
    BasicPile* r = named::reserve(game);
    Card* top = r->topCard();
    dragCard(game, top, named::tableau(game, 0));
    EXPECT_EQ(r->count(), 13);
    EXPECT_EQ(named::tableau(game, 0)->count(), 1);
    EXPECT_FALSE(acceptsCard(game, r, named::tableau(game, 2)->topCard()));
}

TEST_F(CanfieldTable, SaveAndLoadKeepTheTableAndTheBaseRank) {
    emptyColumnOne();
    clickStock(game, named::stock(game));
    uint8_t buffer[2048] = {};
    const int size = game.save(buffer, sizeof buffer);
    const std::string table = tableKey(game);

    Game other{decl::of(rules::CANFIELD)};
    dealWithBase(other, 3);
    ASSERT_EQ(other.table().baseRank, 3);
    EXPECT_GE(other.load(buffer, size), -1);
    EXPECT_EQ(tableKey(other), table);
    EXPECT_EQ(other.table().baseRank, 7);
    EXPECT_EQ(other.moves(), game.moves());
    EXPECT_EQ(other.deck()->dealNumber(), deal & 0xFFFF);
    EXPECT_FALSE(other.canUndo());
    // The restored rule starts foundations with 7s only.
    Card seven(HEARTS, 7), three(HEARTS, 3);
    EXPECT_TRUE(acceptsCard(other, named::foundation(other, 1), &seven));
    EXPECT_FALSE(acceptsCard(other, named::foundation(other, 1), &three));
}

TEST_F(CanfieldTable, LoadingATableWithoutABaseCardLeavesTheGameAsItWas) {
    uint8_t buffer[2048] = {};
    const int size = game.save(buffer, sizeof buffer);
    Game other{decl::of(rules::CANFIELD)};
    dealWithBase(other, 3);
    const std::string before = tableKey(other);

    struct Case {
        const char* what;
        std::vector<uint8_t> f0Block;
    };
    const Case cases[] = {{"empty F0", {0}}, {"F0 starts with an empty entry", {1, 0}}};
    for (const Case& c : cases) {
        std::vector<uint8_t> bad(c.f0Block);
        bad.insert(bad.end(), buffer + 2, buffer + size); // F0 block was 2 bytes
        EXPECT_EQ(other.load(bad.data(), int(bad.size())), -2) << c.what;
        EXPECT_EQ(tableKey(other), before) << c.what;
        EXPECT_EQ(other.table().baseRank, 3) << c.what;
    }
}

TEST(CanfieldGame, RandomBytesNeverBreakTheBaseRank) {
    Game game{decl::of(rules::CANFIELD)};
    game.newDeal(DEAL_NUMBER, 99);
    std::mt19937 random(7);
    uint8_t valid[2048];
    const int size = game.save(valid, sizeof valid);
    for (int round = 0; round < 300; ++round) {
        std::vector<uint8_t> bytes(valid, valid + size);
        for (int k = 0; k < 4; ++k)
            bytes[random() % size] = uint8_t(random());
        game.load(bytes.data(), int(bytes.size()));
        const Pile* f0 = named::foundation(game, 0);
        ASSERT_GT(f0->count(), 0);
        ASSERT_NE(f0->cardAt(0), nullptr);
        EXPECT_EQ(game.table().baseRank, f0->cardAt(0)->rank);
        // Automatic play on whatever was loaded ends.
        named::tableau(game, 0)->clear();
        if (named::tableau(game, 1)->count() > 0 && named::tableau(game, 1)->topCard()) {
            game.startPlayerMove(named::tableau(game, 1), named::tableau(game, 1)->count() - 1,
                                 named::tableau(game, 0));
            finishMoves(game);
            EXPECT_FALSE(game.isAnimating());
        }
        game.newDeal(DEAL_NUMBER, 99);
    }
}

TEST(CanfieldGame, ChosenDealIsWonThroughPlayerMoves) {
    Game game{decl::of(rules::CANFIELD)};
    game.newDeal(DEAL_NUMBER, 10);
    Solve search(game, 20'000);
    ASSERT_TRUE(search.run()) << search.failure();
    ASSERT_TRUE(game.isWon());

    // The moves found win a fresh deal of the same number too.
    Game again{decl::of(rules::CANFIELD)};
    again.newDeal(DEAL_NUMBER, 10);
    EXPECT_FALSE(again.isWon());
    ASSERT_TRUE(replay(again, search.path()));
    EXPECT_TRUE(again.isWon());
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(named::foundation(again, i)->count(), 13);
}
