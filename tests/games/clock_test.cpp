// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/games/named_piles.h"

#include <gtest/gtest.h>

#include "pile_accepts.h"
#include "table_play.h"

using namespace table_play;

namespace {

// A suit and rank kept apart from any Card, so the expected table below can be written before a
// deck exists.
struct Named {
    int suit, rank;
};

// The cards each clock pile starts with, twelve o'clock first.
const Named STARTING[12] = {
    {DIAMONDS, 9}, {SPADES, 10}, {HEARTS, JACK}, {CLUBS, QUEEN}, {DIAMONDS, KING}, {SPADES, 2},
    {HEARTS, 3},   {CLUBS, 4},   {DIAMONDS, 5},  {SPADES, 6},    {HEARTS, 7},      {CLUBS, 8},
};

// Scans the deck in deck order and returns the first match, or null when no card has that suit and
// rank. Where the card lies on the table plays no part.
Card* findCard(Game& game, int suit, int rank) {
    for (int i = 0; i < game.deck()->cardCount(); ++i) {
        Card* c = game.deck()->cardAt(i);
        if (c->suit == suit && c->rank == rank) return c;
    }
    return nullptr;
}

// The pile that holds a card, or null.
Pile* pileOf(Game& game, const Card* card) {
    // Compares addresses, not suit and rank, so it finds this very Card object.
    for (int p = 0; p < game.pileCount(); ++p)
        for (int i = 0; i < game.pileAt(p)->count(); ++i)
            if (game.pileAt(p)->cardAt(i) == card) return game.pileAt(p);
    return nullptr;
}

} // namespace

TEST(ClockGame, EveryDealStartsTheClockWithTheSameTwelveCards) {
    Game game{decl::of(rules::CLOCK)};
    std::set<std::string> tableaus;
    // The same Game is dealt again each time, so every deal must also clear away the one before
    // it. The last number is the largest a uint32_t can hold.
    for (uint32_t deal : {0u, 1u, 777u, 32767u, 4294967295u}) {
        game.newDeal(DEAL_NUMBER, deal);
        for (int k = 0; k < 12; ++k) {
            // Fatal on a wrong count, because the next lines read through topCard().
            ASSERT_EQ(named::clockPile(game, k)->count(), 1);
            const Card* c = named::clockPile(game, k)->topCard();
            EXPECT_EQ(c->suit, STARTING[k].suit) << "K" << k << " deal " << deal;
            EXPECT_EQ(c->rank, STARTING[k].rank) << "K" << k << " deal " << deal;
        }
        // One character per card, column after column from the bottom up, gives a 40-character key
        // for the whole tableau.
        std::string key;
        for (int t = 0; t < 8; ++t)
            for (int i = 0; i < 5; ++i)
                key.push_back(char(named::tableau(game, t)->cardAt(i)->code()));
        // A set drops repeats, so the size of 5 checked at the end is reached only if all five
        // tableaus differ.
        tableaus.insert(key);
    }
    EXPECT_EQ(tableaus.size(), 5u); // only the tableau changes
}

TEST(ClockGame, DealShapeAndLayout) {
    Game game{decl::of(rules::CLOCK)};
    game.newDeal(DEAL_NUMBER, 12);
    EXPECT_EQ(game.cardWidth(), 60);
    EXPECT_EQ(game.cardHeight(), 75);
    ASSERT_EQ(game.pileCount(), 20);
    // Capacities include the starting card. Pile 0 starts at 9 and ends at Queen, which is 4
    // cards; pile 1 starts at 10 and runs J, Q, K, A, which is 5.
    const int capacities[12] = {4, 5, 5, 5, 5, 4, 4, 4, 4, 4, 4, 4};
    int total = 0;
    for (int k = 0; k < 12; ++k) {
        EXPECT_EQ(game.pileAt(k), named::clockPile(game, k));
        EXPECT_EQ(named::clockPile(game, k)->rule().maxCards, capacities[k]);
        EXPECT_FALSE(named::clockPile(game, k)->draggable());
        total += capacities[k];
    }
    // 4 + 4 * 5 + 7 * 4 = 52, so a full clock has room for the whole deck and the tableau ends
    // empty.
    EXPECT_EQ(total, 52);
    // y grows upward here: twelve o'clock (pile 0) is at 368 and six o'clock (pile 6) at 2.
    EXPECT_EQ(named::clockPile(game, 0)->x(), 415);
    EXPECT_EQ(named::clockPile(game, 0)->y(), 368);
    EXPECT_EQ(named::clockPile(game, 6)->y(), 2);
    EXPECT_EQ(named::clockPile(game, 9)->x(), 255);
    for (int t = 0; t < 8; ++t) {
        BasicPile* pile = named::tableau(game, t);
        EXPECT_EQ(game.pileAt(12 + t), pile);
        // Two rows of four columns. Column 5, for example, is at x = 5 + 62 * 1 = 67 in the lower
        // row, y = 150.
        EXPECT_EQ(pile->x(), 5 + 62 * (t % 4));
        EXPECT_EQ(pile->y(), t < 4 ? 360 : 150);
        // Each pass gives one card to each of the 8 columns. The 12 starters and the first pass
        // use deck cards 0 to 19, hence card 20 at the start of the second pass.
        ASSERT_EQ(pile->count(), 5);
        for (int i = 0; i < 5; ++i)
            EXPECT_FALSE(pile->cardAt(i)->faceDown);
        EXPECT_EQ(pile->cardAt(4)->y, pile->y() - 60); // 15 units apart
    }
    // The second deal pass gives deck card 20 to T0.
    EXPECT_EQ(named::tableau(game, 0)->cardAt(1), game.deck()->cardAt(20));
    EXPECT_FALSE(game.isWon());
}

TEST(ClockGame, ClockPilesBuildUpInSuitToTheirCapacity) {
    struct Case {
        int pile;
        // Holds one rank fewer than the pile's capacity, since the starting card already takes a
        // place.
        std::vector<int> accepted; // ranks taken in turn, same suit as the pile
        int refused;               // the next rank, refused
    };
    // Piles 1 and 4 cross from King to Ace, so the sequence has to wrap. Each refused rank is the
    // next in sequence, so it is the capacity that turns it away and not the order.
    const Case cases[] = {
        {0, {10, JACK, QUEEN}, KING},
        {1, {JACK, QUEEN, KING, ACE}, 2},
        {4, {ACE, 2, 3, 4}, 5},
        {5, {3, 4, 5}, 6},
    };
    for (const Case& c : cases) {
        // A new game per case, so each pile begins with only its starting card.
        Game game{decl::of(rules::CLOCK)};
        game.newDeal(DEAL_NUMBER, 3);
        BasicPile* k = named::clockPile(game, c.pile);
        // Adding 1 modulo 4 gives another suit whatever this one is, as suits are numbered 0 to 3.
        const int suit = k->topCard()->suit;
        // The wrong suit or a rank out of turn is never taken.
        EXPECT_FALSE(acceptsCard(game, k, findCard(game, (suit + 1) % 4, c.accepted[0])));
        if (c.accepted.size() > 1) {
            EXPECT_FALSE(acceptsCard(game, k, findCard(game, suit, c.accepted[1])));
        }
        for (int rank : c.accepted) {
            Card* card = findCard(game, suit, rank);
            // The rule is asked while the card may still be buried in its column; the drag further
            // down then checks the same move through the pointer.
            ASSERT_TRUE(acceptsCard(game, k, card)) << "K" << c.pile << " rank " << rank;
            Pile* from = pileOf(game, card);
            ASSERT_NE(from, nullptr);
            // Bring the card to the top of its column, then play it.
            std::set<Card*> keep;
            ASSERT_TRUE(setCard(game, from->cardAt(from->count() - 1), suit, rank, keep));
            // Read from the pile again rather than reusing `card`, so the comparison after the
            // drag is with the object that was really dragged.
            Card* top = from->cardAt(from->count() - 1);
            dragCard(game, top, k);
            ASSERT_EQ(k->topCard(), top) << "K" << c.pile << " rank " << rank;
        }
        EXPECT_EQ(k->count(), k->rule().maxCards);
        EXPECT_FALSE(acceptsCard(game, k, findCard(game, suit, c.refused)));
        // Cards never leave the clock.
        game.onPress(centreX(game, k->topCard()), centreY(game, k->topCard()));
        // The press lands on the centre of the pile's top card, yet nothing is picked up.
        EXPECT_EQ(game.pickedCard(), nullptr);
    }
}

TEST(ClockGame, TableauBuildsDownInAnySuitAndEmptyColumnsTakeAnything) {
    Game game{decl::of(rules::CLOCK)};
    game.newDeal(DEAL_NUMBER, 8);
    // The clock's starting cards join the staged ones in this set, which is handed to every
    // setCard call.
    std::set<Card*> keep;
    for (int k = 0; k < 12; ++k)
        keep.insert(named::clockPile(game, k)->cardAt(0));
    BasicPile* t0 = named::tableau(game, 0);
    BasicPile* t1 = named::tableau(game, 1);
    ASSERT_TRUE(setCard(game, t0->cardAt(4), HEARTS, 9, keep));
    struct Case {
        int suit, rank;
        bool accepted;
    };
    // Only three 8s are tried because the 8 of clubs is a clock starter. The 10 and the 7 fail by
    // rank: one goes up, the other skips a step from 9.
    const Case cases[] = {
        {HEARTS, 8, true},  {SPADES, 8, true},  {DIAMONDS, 8, true},
        {CLUBS, 10, false}, {SPADES, 7, false},
    };
    for (const Case& c : cases) {
        // The same card is staged anew for every case, so it must leave the set before it gets its
        // next suit and rank.
        keep.erase(t1->cardAt(4));
        ASSERT_TRUE(setCard(game, t1->cardAt(4), c.suit, c.rank, keep));
        // canMove only asks. Both columns keep five cards, so index 4 stays the top through all
        // cases.
        EXPECT_EQ(game.canMove(t1, t0, 4), c.accepted) << c.suit << " " << c.rank;
    }
    // Only the top card moves, never a card with others above it.
    EXPECT_FALSE(game.canMove(t1, named::tableau(game, 2), 3));

    // The last case left a 7 of spades here, which t0 would refuse, so the card is staged once
    // more before the drag.
    Card* eight = t1->cardAt(4);
    ASSERT_TRUE(setCard(game, eight, SPADES, 8, keep));
    dragCard(game, eight, t0);
    EXPECT_EQ(t0->topCard(), eight);
    EXPECT_EQ(t1->count(), 4);
    game.undo();
    EXPECT_EQ(t1->topCard(), eight);
    EXPECT_EQ(t0->count(), 5);

    // Empty a column by hand; it takes any card.
    BasicPile* t7 = named::tableau(game, 7);
    // The cards are taken off directly and not by a move, so nothing after this point relies on
    // undo or on a complete deck.
    t7->clear();
    Card* any = named::tableau(game, 6)->topCard();
    dragCard(game, any, t7);
    EXPECT_EQ(t7->topCard(), any);
}

TEST(ClockGame, SaveAndLoadRoundTrip) {
    Game game{decl::of(rules::CLOCK)};
    game.newDeal(DEAL_NUMBER, 28);
    // The search plays on the game it is given, so a second game with the same deal is needed to
    // replay its path from the start.
    Solve search(game, 20'000);
    ASSERT_TRUE(search.run()) << search.failure();
    Game replayed{decl::of(rules::CLOCK)};
    replayed.newDeal(DEAL_NUMBER, 28);
    // Play half of a winning game, save, and finish it in another game.
    const std::vector<Step>& steps = search.path();
    // Integer division puts the odd step in the second half: 101 steps split into 50 and 51. Both
    // halves meet at the same iterator, so no step is lost or repeated.
    const std::vector<Step> firstHalf(steps.begin(), steps.begin() + long(steps.size() / 2));
    const std::vector<Step> secondHalf(steps.begin() + long(steps.size() / 2), steps.end());
    ASSERT_TRUE(replay(replayed, firstHalf));
    uint8_t buffer[2048] = {};
    const int size = replayed.save(buffer, sizeof buffer);
    Game loaded{decl::of(rules::CLOCK)};
    // Dealt with another number first, so a match after loading can't come from the deal itself.
    loaded.newDeal(DEAL_NUMBER, 5);
    EXPECT_GE(loaded.load(buffer, size), -1);
    EXPECT_EQ(tableKey(loaded), tableKey(replayed));
    EXPECT_EQ(loaded.moves(), replayed.moves());
    // The remaining steps are legal only if the loaded table stands exactly where the first half
    // stopped.
    ASSERT_TRUE(replay(loaded, secondHalf));
    EXPECT_TRUE(loaded.isWon());
}

TEST(ClockGame, ChosenDealIsWonThroughPlayerMoves) {
    Game game{decl::of(rules::CLOCK)};
    game.newDeal(DEAL_NUMBER, 28);
    Solve search(game, 20'000);
    ASSERT_TRUE(search.run()) << search.failure();
    // The loop below compares pile k with the number k, apart from pile 0. It relies on ACE being
    // 1 and JACK 11: pile 1 expects 1 and pile 11 expects 11.
    ASSERT_TRUE(game.isWon());
    // The finished clock reads Ace at one o'clock round to Queen at twelve.
    for (int k = 0; k < 12; ++k)
        EXPECT_EQ(named::clockPile(game, k)->topCard()->rank, k == 0 ? QUEEN : k);

    // A fresh game shows that the recorded steps win by themselves, without the state the search
    // left behind.
    Game again{decl::of(rules::CLOCK)};
    again.newDeal(DEAL_NUMBER, 28);
    EXPECT_FALSE(again.isWon());
    ASSERT_TRUE(replay(again, search.path()));
    EXPECT_TRUE(again.isWon());
}
