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

class CruelTest : public ::testing::Test {
protected:
    // The save test relies on this number when it checks the deal after loading.
    void SetUp() override { game.newDeal(DEAL_NUMBER, 17); }

    // Every tableau card, pile after pile, bottom first.
    std::vector<Card*> tableauCards() const {
        // This order is what a redeal has to keep, so two calls can be compared directly even when
        // the pile sizes differ.
        std::vector<Card*> out;
        for (int k = 0; k < 12; ++k)
            for (int i = 0; i < named::tableau(game, k)->count(); ++i)
                out.push_back(named::tableau(game, k)->cardAt(i));
        return out;
    }
    // Lays the given cards out with the given pile sizes.
    void arrange(const std::vector<Card*>& cards, const std::vector<int>& sizes) {
        // Runs on across the piles, so the list is cut into consecutive pieces. There must be
        // twelve sizes, and their sum must not exceed the number of cards; cards past the sum are
        // not laid out.
        size_t next = 0;
        for (int k = 0; k < 12; ++k) {
            std::vector<Card*> pile;
            for (int i = 0; i < sizes[size_t(k)]; ++i)
                pile.push_back(cards[next++]);
            setPile(named::tableau(game, k), pile);
            named::tableau(game, k)->animate(1.0f);
        }
    }
    std::vector<int> sizes() const {
        std::vector<int> out;
        for (int k = 0; k < 12; ++k)
            out.push_back(named::tableau(game, k)->count());
        return out;
    }
    void clickRedeal() {
        // Uses the pile's own position, since the stock holds no card to aim at. Press and release
        // at one point make a click and not a drag.
        game.onPress(named::stock(game)->x() + 10, named::stock(game)->y() + 10);
        game.onRelease(named::stock(game)->x() + 10, named::stock(game)->y() + 10);
    }
    static void expectOnlyTopsFaceUp(Game& g) {
        for (int k = 0; k < 12; ++k) {
            BasicPile* t = named::tableau(g, k);
            // An empty pile passes without a check.
            for (int i = 0; i < t->count(); ++i)
                EXPECT_EQ(t->cardAt(i)->faceDown, i != t->count() - 1)
                    << "pile " << k << " card " << i;
        }
    }

    Game game{decl::of(rules::CRUEL)};
};

TEST_F(CruelTest, AcesStartTheFoundationsForEveryDeal) {
    for (uint32_t deal : {0u, 1u, 17u, 4095u, 32767u, 4294967295u}) {
        game.newDeal(DEAL_NUMBER, deal);
        // Foundation order is fixed by position and does not depend on where the aces lay in the
        // deck.
        const int suits[4] = {HEARTS, DIAMONDS, CLUBS, SPADES};
        for (int i = 0; i < 4; ++i) {
            ASSERT_EQ(named::foundation(game, i)->count(), 1) << deal;
            EXPECT_EQ(named::foundation(game, i)->topCard()->rank, ACE) << deal;
            EXPECT_EQ(named::foundation(game, i)->topCard()->suit, suits[i]) << deal;
        }
        for (int k = 0; k < 12; ++k) {
            // 12 piles of 4 plus the 4 aces account for all 52 cards.
            ASSERT_EQ(named::tableau(game, k)->count(), 4);
            for (int i = 0; i < 4; ++i)
                EXPECT_NE(named::tableau(game, k)->cardAt(i)->rank, ACE);
        }
        expectOnlyTopsFaceUp(game);
        // The stock never receives cards here; it serves as the place to click for a redeal.
        EXPECT_EQ(named::stock(game)->count(), 0);
        EXPECT_EQ(game.deck()->dealNumber(), deal);
    }
}

TEST_F(CruelTest, LayoutFollowsTheTable) {
    EXPECT_EQ(game.cardWidth(), 92);
    EXPECT_EQ(game.cardHeight(), 115);
    ASSERT_EQ(game.pileCount(), 17);
    // Four foundations and twelve tableau piles take indices 0 to 15.
    EXPECT_EQ(game.pileAt(16), named::stock(game));
    // The same x as tableau pile 5, so the last foundation lines up with the last column of six.
    EXPECT_EQ(named::foundation(game, 3)->x(), 533);
    EXPECT_EQ(named::tableau(game, 5)->x(), 533);
    EXPECT_EQ(named::tableau(game, 6)->x(), 8);
    EXPECT_EQ(named::tableau(game, 6)->y(), 55);
    EXPECT_TRUE(named::stock(game)->showOutline());
    // A pile of four fans 350/256 unit per card: 8, 9, 10, 12 (the fraction is kept).
    const BasicPile* t = named::tableau(game, 0);
    // 350/256 is about 1.37. Card 1 lands at 9.37 and is cut to 9; card 3 lands at 8 + 4.10 and
    // gives 12, where whole steps of 1 would give only 11.
    EXPECT_EQ(t->cardAt(1)->x, 9);
    EXPECT_EQ(t->cardAt(3)->x, 12);
}

TEST_F(CruelTest, RedealGathersAndDealsInFours) {
    struct Case {
        std::vector<int> before, after;
    };
    // The first case pools 4 + 3 + 4 = 11 cards into 4, 4, 3, and the third pools 31 into seven
    // fours and a 3. The second and the last are already packed, so their sizes stay as they were.
    const Case cases[] = {
        {{4, 0, 3, 4, 0, 0, 0, 0, 0, 0, 0, 0}, {4, 4, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {{4, 4, 4, 4, 4, 4, 4, 3, 0, 0, 0, 0}, {4, 4, 4, 4, 4, 4, 4, 3, 0, 0, 0, 0}},
        {{1, 2, 3, 4, 5, 6, 7, 3, 0, 0, 0, 0}, {4, 4, 4, 4, 4, 4, 4, 3, 0, 0, 0, 0}},
        {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 9}, {4, 4, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {{4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4}, {4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4}},
    };
    // Taken once from the full table; each case uses as many cards from the front of this list as
    // its sizes add up to.
    const std::vector<Card*> all = tableauCards();
    for (const Case& c : cases) {
        // Starts a new history, which is why exactly one entry is expected after the click.
        game.newDeal(DEAL_SAME, 0);
        arrange(all, c.before);
        // Taken after arranging, so it holds only the cards in play for this case.
        const std::vector<Card*> order = tableauCards();
        const int movesBefore = game.moves();

        clickRedeal();
        EXPECT_EQ(sizes(), c.after);
        EXPECT_EQ(tableauCards(), order) << "the pool keeps its order";
        expectOnlyTopsFaceUp(game);
        // Counted even for the packed cases, where the redeal changes nothing on the table.
        EXPECT_EQ(game.moves(), movesBefore + 1);
        EXPECT_EQ(game.historySize(), 1);

        game.undo();
        EXPECT_EQ(sizes(), c.before);
        EXPECT_EQ(tableauCards(), order);
        expectOnlyTopsFaceUp(game);
        // The redeal was the only step, and arranging the piles by hand left none in the history.
        EXPECT_FALSE(game.canUndo());
    }
}

TEST_F(CruelTest, RedealIsUnlimitedAndEachIsUndoneInTurn) {
    // Empty two piles so that redeals change the table.
    std::vector<Card*> all = tableauCards();
    // Keeps ten piles' worth of cards, so two of the twelve piles can be empty.
    all.resize(40);
    arrange(all, {4, 4, 4, 4, 4, 0, 4, 4, 0, 4, 4, 4});
    // Entry 0 is the table before any redeal and entry i the table after the i-th.
    std::vector<std::vector<Card*>> seen{tableauCards()};
    std::vector<std::vector<int>> seenSizes{sizes()};
    for (int i = 0; i < 5; ++i) {
        clickRedeal();
        seen.push_back(tableauCards());
        seenSizes.push_back(sizes());
    }
    // The first redeal already closes both gaps. The other four leave the same sizes, yet each
    // needs an undo of its own.
    EXPECT_EQ(seenSizes.back(), (std::vector<int>{4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 0, 0}));
    for (int i = 5; i > 0; --i) {
        game.undo();
        // Undoing redeal i must bring back entry i - 1. The last undo is the one that reopens the
        // gaps at piles 5 and 8.
        EXPECT_EQ(sizes(), seenSizes[size_t(i - 1)]);
        EXPECT_EQ(tableauCards(), seen[size_t(i - 1)]);
    }
}

TEST_F(CruelTest, TableauBuildsDownInSuitAndEmptyPilesTakeNothing) {
    // Looks cards up by suit and rank, so the position doesn't depend on how deal 17 falls.
    auto card = [&](int s, int r) { return findCard(game, s, r); };
    for (int k = 0; k < 12; ++k)
        setPile(named::tableau(game, k), {});
    // Every staged pile holds a single card, so index 0 is also its top in the canMove calls
    // below.
    setPile(named::tableau(game, 0), {card(CLUBS, 9)});
    setPile(named::tableau(game, 1), {card(CLUBS, 8)});
    setPile(named::tableau(game, 2), {card(SPADES, 8)});
    setPile(named::tableau(game, 3), {card(CLUBS, 7)});
    setPile(named::tableau(game, 4), {card(HEARTS, KING)});
    setPile(named::tableau(game, 5), {card(HEARTS, 2)});
    EXPECT_TRUE(game.canMove(named::tableau(game, 1), named::tableau(game, 0), 0));  // 8C on 9C
    EXPECT_FALSE(game.canMove(named::tableau(game, 2), named::tableau(game, 0), 0)); // 8S on 9C
    EXPECT_FALSE(game.canMove(named::tableau(game, 3), named::tableau(game, 0), 0)); // 7C on 9C
    EXPECT_FALSE(
        game.canMove(named::tableau(game, 0), named::tableau(game, 1), 0)); // up is not allowed
    // Pile 11 was left empty. The King is among the cards tried, so it has no special right to an
    // empty pile.
    for (int k : {0, 1, 4, 5})
        EXPECT_FALSE(game.canMove(named::tableau(game, k), named::tableau(game, 11), 0));
    // The aces are still on the foundations from the deal in SetUp, as only the tableau was
    // cleared.
    EXPECT_TRUE(game.canMove(named::tableau(game, 5), named::foundation(game, 0), 0));  // 2H on AH
    EXPECT_FALSE(game.canMove(named::tableau(game, 5), named::foundation(game, 1), 0)); // 2H on AD
}

TEST_F(CruelTest, MovesTurnTheNextCardAndUndoTurnsItBack) {
    // Find a deal with a legal move from a full pile and play it by dragging.
    for (uint32_t deal = 0; deal < 200; ++deal) {
        game.newDeal(DEAL_NUMBER, deal);
        std::vector<Step> moves = candidates(game);
        // Only the first candidate is looked at; a deal that offers none, or a stock click first,
        // is passed over.
        if (moves.empty() || isStockClick(moves.front())) continue;
        const Step s = moves.front();
        // Copies of both piles' contents, kept to compare with after the undo.
        const std::vector<int> from = contents(game.pileAt(s.from));
        const std::vector<int> to = contents(game.pileAt(s.to));
        drag(game, game.pileAt(s.from), game.pileAt(s.to));
        // Every pile starts with four cards, so whichever one the move came from now has three.
        EXPECT_EQ(game.pileAt(s.from)->count(), 3);
        EXPECT_EQ(game.pileAt(s.to)->count(), int(to.size()) + 1);
        expectOnlyTopsFaceUp(game);
        EXPECT_EQ(game.moves(), 1);
        game.undo();
        EXPECT_EQ(contents(game.pileAt(s.from)), from);
        EXPECT_EQ(contents(game.pileAt(s.to)), to);
        expectOnlyTopsFaceUp(game);
        // One suitable deal is enough. The failure below is reached only when none of the 200
        // deals has one.
        return;
    }
    FAIL() << "no deal with an opening move";
}

TEST_F(CruelTest, OnlyTheTopCardCanBePicked) {
    BasicPile* t = named::tableau(game, 2);
    // A point on the lowest card that the top card (3 units to the right) does not cover.
    game.onPress(t->cardAt(0)->homeX + 2, t->cardAt(0)->homeY + 50);
    EXPECT_EQ(game.dragState(), DRAG_NONE);
    // 40 units in from the left edge of a card 92 wide, so the point is well inside the top card.
    game.onPress(t->cardAt(3)->homeX + 40, t->cardAt(3)->homeY + 50);
    EXPECT_EQ(game.dragState(), DRAG_HELD);
    EXPECT_EQ(game.pickedIndex(), 3);
    // Foundations never give a card back.
    game.onRelease(t->cardAt(3)->homeX + 40, t->cardAt(3)->homeY + 50);
    game.onPress(0, 0);
    // The ace from the deal lies here, so the press does meet a card and is still refused.
    const Point f = centreOf(named::foundation(game, 0));
    game.onPress(f.x, f.y);
    EXPECT_EQ(game.dragState(), DRAG_NONE);
}

TEST_F(CruelTest, SaveAndLoadRoundTrip) {
    // Gives the saved game a move count of 1 and a history, so that the checks on both below have
    // something to tell apart.
    clickRedeal();
    uint8_t buf[2048] = {};
    const int n = game.save(buf, int(sizeof buf));
    Game other{decl::of(rules::CRUEL)};
    other.newDeal(DEAL_NUMBER, 99);
    ASSERT_GE(other.load(buf, n), -1);
    // Compared pile by pile, so a card in the right order but on the wrong pile would show up.
    for (int i = 0; i < game.pileCount(); ++i)
        EXPECT_EQ(contents(other.pileAt(i)), contents(game.pileAt(i)));
    EXPECT_EQ(other.deck()->dealNumber(), 17u);
    EXPECT_EQ(other.moves(), 1);
    // The redeal is in the move count but can't be undone after loading.
    EXPECT_FALSE(other.canUndo());
}

TEST(CruelWin, AChosenDealIsPlayedOut) {
    // The solver's line, played with the pointer.
    const KnownWin& known = *knownWin(CRUEL);
    const uint32_t DEAL = known.deal;
    Game game{decl::of(rules::CRUEL)};
    game.newDeal(DEAL_NUMBER, DEAL);
    // Built from the game as just dealt, before any step is played on it.
    const std::vector<rules::Move> line = known_wins::lineOf(known, game);
    // Stops here if there are no steps, as neither replay below would then play anything.
    ASSERT_FALSE(line.empty());
    EXPECT_EQ(solved::pointerReplay(game, line), "");
    EXPECT_TRUE(game.isWon());
    // The same steps, played on a fresh deal through the game's own moves.
    Game fresh{decl::of(rules::CRUEL)};
    // `game` already stands at the win, so the second replay needs its own table with the same
    // deal.
    fresh.newDeal(DEAL_NUMBER, DEAL);
    ASSERT_TRUE(replay(fresh, line));
    EXPECT_TRUE(fresh.isWon());
    // The replay must also leave the cards at rest, with no movement still running after the win.
    EXPECT_FALSE(fresh.isAnimating());
}

} // namespace
