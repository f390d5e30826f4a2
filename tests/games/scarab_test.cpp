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

class ScarabTest : public ::testing::Test {
protected:
    void SetUp() override { game.newDeal(DEAL_NUMBER, 5); }
    Card* card(int suit, int rank) { return findCard(game, suit, rank); }
    void clearTableau() {
        for (int k = 0; k < 8; ++k)
            setPile(named::tableau(game, k), {});
    }
    Game game{decl::of(rules::SCARAB)};
};

TEST_F(ScarabTest, FourBaseCardsForEveryDeal) {
    const int suits[4] = {HEARTS, DIAMONDS, CLUBS, SPADES};
    const int ranks[4] = {KING, KING, ACE, ACE};
    for (uint32_t deal : {0u, 5u, 999u, 32767u, 4294967295u}) {
        game.newDeal(DEAL_NUMBER, deal);
        for (int i = 0; i < 4; ++i) {
            ASSERT_EQ(named::foundation(game, i)->count(), 1);
            EXPECT_EQ(named::foundation(game, i)->topCard()->suit, suits[i]) << deal;
            EXPECT_EQ(named::foundation(game, i)->topCard()->rank, ranks[i]) << deal;
        }
        for (int k = 0; k < 8; ++k) {
            ASSERT_EQ(named::tableau(game, k)->count(), 6);
            for (int i = 0; i < 6; ++i)
                EXPECT_EQ(named::tableau(game, k)->cardAt(i)->faceDown, i < 5);
        }
    }
}

TEST_F(ScarabTest, LayoutFollowsTheTable) {
    EXPECT_EQ(game.cardWidth(), 112);
    EXPECT_EQ(game.cardHeight(), 140);
    ASSERT_EQ(game.pileCount(), 12);
    // List order T0, B0, T1, B1, ...: upper row at 303, lower row at 13.
    EXPECT_EQ(game.pileAt(4)->y(), 303);
    EXPECT_EQ(game.pileAt(5)->y(), 13);
    EXPECT_EQ(game.pileAt(10)->x(), 496);
    EXPECT_EQ(named::foundation(game, 2)->x(), 364);
    EXPECT_EQ(named::foundation(game, 2)->y(), 158);
    EXPECT_EQ(named::tableau(game, 0)->cardAt(5)->x, 105);
}

TEST_F(ScarabTest, FoundationDirectionsIgnoreSuit) {
    struct Case {
        int foundation, suit, rank;
        bool accepted;
    };
    const Case cases[] = {
        {1, SPADES, QUEEN, true}, // down from the king of diamonds, any suit
        {0, HEARTS, QUEEN, true}, {0, CLUBS, JACK, false}, {0, CLUBS, ACE, false},
        {2, HEARTS, 2, true}, // up from the ace of clubs, any suit
        {3, DIAMONDS, 2, true},   {3, DIAMONDS, 3, false}, {2, SPADES, KING, false},
    };
    for (const Case& c : cases) {
        clearTableau();
        setPile(named::tableau(game, 0), {card(c.suit, c.rank)});
        EXPECT_EQ(game.canMove(named::tableau(game, 0), named::foundation(game, c.foundation), 0),
                  c.accepted)
            << c.foundation << " " << c.suit << " " << c.rank;
    }
}

TEST_F(ScarabTest, TableauMovesOneRankEitherWayWithWrap) {
    struct Case {
        int movingRank, ontoRank;
        bool accepted;
    };
    const Case cases[] = {
        {ACE, KING, true}, {KING, ACE, true}, {6, 7, true},        {8, 7, true},
        {7, 7, false},     {9, 7, false},     {QUEEN, KING, true}, {2, ACE, true},
    };
    for (const Case& c : cases) {
        clearTableau();
        setPile(named::tableau(game, 0), {card(CLUBS, c.ontoRank)});
        setPile(named::tableau(game, 1), {card(HEARTS, c.movingRank)});
        EXPECT_EQ(game.canMove(named::tableau(game, 1), named::tableau(game, 0), 0), c.accepted)
            << c.movingRank << " onto " << c.ontoRank;
    }
    // An emptied pile takes nothing.
    clearTableau();
    setPile(named::tableau(game, 1), {card(HEARTS, KING)});
    EXPECT_FALSE(game.canMove(named::tableau(game, 1), named::tableau(game, 0), 0));
}

TEST_F(ScarabTest, AFullDescendingFoundationTakesNothing) {
    std::vector<Card*> run;
    for (int r = KING; r >= ACE; --r)
        run.push_back(card(r == KING ? HEARTS : (r % 2 ? CLUBS : DIAMONDS), r));
    setPile(named::foundation(game, 0), run);
    clearTableau();
    for (int r = ACE; r <= KING; ++r) {
        Card* c = card(SPADES, r);
        if (c->rank == ACE) continue; // the ace of spades is on F3
        setPile(named::tableau(game, 0), {c});
        EXPECT_FALSE(game.canMove(named::tableau(game, 0), named::foundation(game, 0), 0));
    }
}

TEST_F(ScarabTest, DraggingShowsOnlyTheTopAndUndoRestores) {
    for (uint32_t deal = 0; deal < 200; ++deal) {
        game.newDeal(DEAL_NUMBER, deal);
        const std::vector<Step> moves = candidates(game);
        if (moves.empty()) continue;
        const Step s = moves.front();
        const std::vector<int> from = contents(game.pileAt(s.from));
        const std::vector<int> to = contents(game.pileAt(s.to));
        drag(game, game.pileAt(s.from), game.pileAt(s.to));
        ASSERT_EQ(game.pileAt(s.from)->count(), 5);
        for (int k = 0; k < 8; ++k) {
            const Pile* t = named::tableau(game, k);
            for (int i = 0; i < t->count(); ++i)
                EXPECT_EQ(t->cardAt(i)->faceDown, i + 1 < t->count());
        }
        game.undo();
        EXPECT_EQ(contents(game.pileAt(s.from)), from);
        EXPECT_EQ(contents(game.pileAt(s.to)), to);
        return;
    }
    FAIL() << "no deal with an opening move";
}

TEST_F(ScarabTest, SaveAndLoadRoundTrip) {
    uint8_t buf[2048] = {};
    const int n = game.save(buf, int(sizeof buf));
    Game other{decl::of(rules::SCARAB)};
    other.newDeal(DEAL_NUMBER, 1234);
    ASSERT_GE(other.load(buf, n), -1);
    for (int i = 0; i < game.pileCount(); ++i)
        EXPECT_EQ(contents(other.pileAt(i)), contents(game.pileAt(i)));
    EXPECT_EQ(other.deck()->dealNumber(), 5u);
}

TEST(ScarabWin, AChosenDealIsPlayedOut) {
    // The solver's line, played with the pointer.
    const KnownWin& known = *knownWin(SCARAB);
    const uint32_t DEAL = known.deal;
    Game game{decl::of(rules::SCARAB)};
    game.newDeal(DEAL_NUMBER, DEAL);
    const std::vector<rules::Move> line = known_wins::lineOf(known, game);
    ASSERT_FALSE(line.empty());
    EXPECT_EQ(solved::pointerReplay(game, line), "");
    EXPECT_TRUE(game.isWon());
    // The same steps, played on a fresh deal through the game's own moves.
    Game fresh{decl::of(rules::SCARAB)};
    fresh.newDeal(DEAL_NUMBER, DEAL);
    ASSERT_TRUE(replay(fresh, line));
    EXPECT_TRUE(fresh.isWon());
    EXPECT_FALSE(fresh.isAnimating());
}

} // namespace
