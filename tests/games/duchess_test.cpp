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

class DuchessTest : public ::testing::Test {
protected:
    void SetUp() override { game.newDeal(DEAL_NUMBER, 3); }
    Card* card(int suit, int rank) { return findCard(game, suit, rank); }

    // Plays the top card of reserve i to F0 as the opening move.
    void open(int i = 0) {
        drag(game, named::reserve(game, i), named::foundation(game, 0));
        ASSERT_TRUE(game.table().opened);
    }
    // Takes back what the automatic play sent up after the opening card.
    void onlyOpeningCardUp() {
        setPile(named::foundation(game, 0), {named::foundation(game, 0)->cardAt(0)});
        for (int i = 1; i < 4; ++i)
            setPile(named::foundation(game, i), {});
    }
    void clickStock() {
        const Point p = centreOf(named::stock(game));
        game.onPress(p.x, p.y);
        game.onRelease(p.x, p.y);
    }
    void expectLocked(const Game& g) {
        EXPECT_FALSE(g.table().opened);
        EXPECT_EQ(g.table().baseRank, 0);
        for (int i = 0; i < 4; ++i) {
            EXPECT_FALSE(named::tableau(g, i)->draggable());
            EXPECT_FALSE(named::tableau(g, i)->rule().acceptsDrops);
        }
        EXPECT_FALSE(named::stock(g)->draggable());
    }
    void expectOpen(const Game& g, int base) {
        EXPECT_TRUE(g.table().opened);
        EXPECT_EQ(g.table().baseRank, base);
        for (int i = 0; i < 4; ++i) {
            EXPECT_TRUE(named::tableau(g, i)->draggable());
            EXPECT_TRUE(named::tableau(g, i)->rule().acceptsDrops);
        }
        EXPECT_TRUE(named::stock(g)->draggable());
    }
    // Where the game's own two bytes lie in its saved form.
    int extraOffset() const {
        int pos = 0;
        for (int i = 0; i < game.pileCount(); ++i)
            pos += 1 + game.pileAt(i)->count();
        return pos + 1; // the stock's redeal counter
    }

    Game game{decl::of(rules::DUCHESS)};
};

TEST_F(DuchessTest, DealShapeAndLayout) {
    EXPECT_EQ(game.cardWidth(), 88);
    EXPECT_EQ(game.cardHeight(), 110);
    ASSERT_EQ(game.pileCount(), 14);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(named::foundation(game, i)->count(), 0);
        ASSERT_EQ(named::tableau(game, i)->count(), 1);
        EXPECT_FALSE(named::tableau(game, i)->topCard()->faceDown);
        ASSERT_EQ(named::reserve(game, i)->count(), 3);
        for (int k = 0; k < 3; ++k)
            EXPECT_FALSE(named::reserve(game, i)->cardAt(k)->faceDown);
        EXPECT_EQ(named::reserve(game, i)->x(), i % 2 ? 140 : 5);
        EXPECT_EQ(named::reserve(game, i)->y(), 210 - 65 * i);
    }
    EXPECT_EQ(named::stock(game)->count(), 36);
    EXPECT_EQ(named::drawWaste(game)->count(), 0);
    EXPECT_EQ(named::reserve(game, 0)->cardAt(2)->x, 5 + 44);
    expectLocked(game);
}

TEST_F(DuchessTest, NothingMovesBeforeTheOpeningMove) {
    // The stock does not turn.
    clickStock();
    EXPECT_EQ(named::stock(game)->count(), 36);
    EXPECT_FALSE(game.canUndo());
    // A tableau card cannot be picked up.
    const Point t = centreOf(named::tableau(game, 1));
    game.onPress(t.x, t.y);
    EXPECT_EQ(game.dragState(), DRAG_NONE);
    // A reserve card cannot go onto the tableau, nor the waste take anything.
    for (int i = 0; i < 4; ++i) {
        EXPECT_FALSE(game.canMove(named::reserve(game, 0), named::tableau(game, i), 2));
        EXPECT_TRUE(game.canMove(named::reserve(game, i), named::foundation(game, i), 2));
    }
    EXPECT_EQ(game.nextAutoMove(), nullptr);
    expectLocked(game);
}

TEST_F(DuchessTest, OpeningMoveFixesTheBaseAndUndoLocksAgain) {
    for (int r = 0; r < 4; ++r) {
        game.newDeal(DEAL_SAME, 0);
        const std::vector<int> reserve = contents(named::reserve(game, r));
        const int base = named::reserve(game, r)->topCard()->rank;
        open(r);
        expectOpen(game, base);
        EXPECT_EQ(named::foundation(game, 0)->cardAt(0)->rank, base);
        game.undo();
        expectLocked(game);
        EXPECT_EQ(contents(named::reserve(game, r)), reserve);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(named::foundation(game, i)->count(), 0);
        EXPECT_TRUE(game.canMove(named::reserve(game, (r + 1) % 4), named::foundation(game, 2), 2))
            << "the foundations take any card again";
    }
}

TEST_F(DuchessTest, FoundationsBuildFromTheBaseAndTurnTheCorner) {
    open(0);
    onlyOpeningCardUp();
    const int base = game.table().baseRank;
    const int suit = named::foundation(game, 0)->cardAt(0)->suit;
    const int other = (suit + 1) % 4;
    const int next = base % 13 + 1;
    struct Case {
        int foundation, suit, rank;
        bool accepted;
    };
    const Case cases[] = {
        {0, suit, next, true},  {0, other, next, false}, {0, suit, next % 13 + 1, false},
        {1, other, base, true}, {1, other, next, false},
    };
    for (const Case& c : cases) {
        setPile(named::tableau(game, 3), {card(c.suit, c.rank)});
        if (named::foundation(game, c.foundation)->count() > 0 &&
            named::foundation(game, c.foundation)->topCard() == named::tableau(game, 3)->topCard())
            continue;
        EXPECT_EQ(game.canMove(named::tableau(game, 3), named::foundation(game, c.foundation), 0),
                  c.accepted)
            << c.foundation << " " << c.suit << " " << c.rank;
    }
}

TEST_F(DuchessTest, ANineBaseBuildsThroughKingAndAceToEight) {
    // A deal whose first reserve shows a nine.
    uint32_t deal = 0;
    while (game.newDeal(DEAL_NUMBER, deal), named::reserve(game, 0)->topCard()->rank != 9)
        ++deal;
    const int suit = named::reserve(game, 0)->topCard()->suit;
    open(0);
    onlyOpeningCardUp();
    ASSERT_EQ(game.table().baseRank, 9);
    for (int i = 1; i < 4; ++i) {
        setPile(named::tableau(game, 3), {card((suit + i) % 4, 10)});
        EXPECT_FALSE(game.canMove(named::tableau(game, 3), named::foundation(game, i), 0));
        setPile(named::tableau(game, 3), {card((suit + i) % 4, 9)});
        EXPECT_TRUE(game.canMove(named::tableau(game, 3), named::foundation(game, i), 0));
    }
    std::vector<Card*> built = {named::foundation(game, 0)->cardAt(0)};
    for (int k = 1; k < 13; ++k) {
        Card* c = card(suit, (9 + k - 1) % 13 + 1);
        setPile(named::tableau(game, 3), {c});
        EXPECT_TRUE(game.canMove(named::tableau(game, 3), named::foundation(game, 0), 0))
            << c->rank;
        built.push_back(c);
        setPile(named::foundation(game, 0), built);
    }
    EXPECT_EQ(named::foundation(game, 0)->topCard()->rank, 8);
    setPile(named::tableau(game, 3), {card((suit + 2) % 4, 9)});
    EXPECT_FALSE(game.canMove(named::tableau(game, 3), named::foundation(game, 0), 0))
        << "a full foundation";
}

TEST_F(DuchessTest, EmptyTableauRules) {
    open(0);
    // From here on the table is set by hand.
    auto reset = [&](bool reservesEmpty, int tableauCards) {
        for (int i = 0; i < 4; ++i)
            setPile(named::reserve(game, i), {});
        if (!reservesEmpty) setPile(named::reserve(game, 1), {card(SPADES, 4)});
        setPile(named::tableau(game, 0), {});
        const int fill[3][2] = {{CLUBS, 9}, {HEARTS, 8}, {CLUBS, 7}};
        for (int i = 1; i < 4; ++i)
            setPile(named::tableau(game, i), {});
        setPile(named::tableau(game, 1), {card(DIAMONDS, 10)});
        for (int k = 0; k < tableauCards - 1 && k < 3; ++k) {
            std::vector<Card*> pile = {named::tableau(game, 1)->cardAt(0)};
            for (int j = 0; j <= k; ++j)
                pile.push_back(card(fill[j][0], fill[j][1]));
            setPile(named::tableau(game, 1), pile);
        }
        setPile(named::drawWaste(game), {card(HEARTS, 6)});
    };
    struct Case {
        bool reservesEmpty;
        int tableauCards;
        bool fromTableau, fromWaste, fromReserve;
    };
    const Case cases[] = {
        {false, 1, false, false, true},
        {true, 1, true, true, false},
        {true, 3, true, true, false},
        {true, 4, true, false, false},
    };
    for (const Case& c : cases) {
        reset(c.reservesEmpty, c.tableauCards);
        ASSERT_EQ(named::tableau(game, 1)->count(), c.tableauCards);
        EXPECT_EQ(game.canMove(named::tableau(game, 1), named::tableau(game, 0), 0), c.fromTableau);
        EXPECT_EQ(game.canMove(named::drawWaste(game), named::tableau(game, 0), 0), c.fromWaste);
        if (!c.reservesEmpty) {
            EXPECT_EQ(game.canMove(named::reserve(game, 1), named::tableau(game, 0), 0),
                      c.fromReserve);
        }
    }
    // Onto a pile that holds cards the pile's own rule decides, with the corner turned.
    reset(false, 1);
    setPile(named::tableau(game, 2), {card(HEARTS, ACE)});
    setPile(named::tableau(game, 3), {card(CLUBS, KING)});
    EXPECT_TRUE(game.canMove(named::tableau(game, 3), named::tableau(game, 2), 0));
}

TEST_F(DuchessTest, StockGoesThroughTwice) {
    open(0);
    const int waste = named::drawWaste(game)->count();
    int clicks = 0;
    while (named::stock(game)->count() > 0 && clicks < 100) {
        clickStock();
        ++clicks;
    }
    EXPECT_EQ(clicks, 36);
    EXPECT_EQ(named::drawWaste(game)->count(), waste + 36);
    clickStock();
    EXPECT_EQ(named::stock(game)->count(), 36);
    EXPECT_EQ(named::drawWaste(game)->count(), 0);
    for (int i = 0; i < 36; ++i)
        clickStock();
    const int moves = game.moves();
    clickStock();
    EXPECT_EQ(game.moves(), moves);
    EXPECT_EQ(named::drawWaste(game)->count(), 36);
}

TEST_F(DuchessTest, SavedBytesRoundTrip) {
    for (bool opened : {false, true}) {
        game.newDeal(DEAL_SAME, 0);
        if (opened) open(2);
        uint8_t buf[2048] = {};
        const int n = game.save(buf, int(sizeof buf));
        const int at = extraOffset();
        EXPECT_EQ(buf[at], opened ? 1 : 0);
        EXPECT_EQ(buf[at + 1], game.table().baseRank);
        Game other{decl::of(rules::DUCHESS)};
        other.newDeal(DEAL_NUMBER, 77);
        ASSERT_GE(other.load(buf, n), -1);
        for (int i = 0; i < game.pileCount(); ++i)
            EXPECT_EQ(contents(other.pileAt(i)), contents(game.pileAt(i)));
        if (opened)
            expectOpen(other, game.table().baseRank);
        else
            expectLocked(other);
    }
}

TEST_F(DuchessTest, SavedBytesOutOfRangeAreRefused) {
    open(1);
    const int base = game.table().baseRank;
    uint8_t good[2048] = {};
    const int n = game.save(good, int(sizeof good));
    const int at = extraOffset();
    struct Case {
        int started, base;
        bool accepted;
    };
    const Case cases[] = {
        {1, base, true},           // as saved
        {0, 0, false},             // locked, yet a foundation holds the opening card
        {0, 9, false},             // locked games store base 0
        {1, 0, false},             // opened without a base
        {200, 250, false},         // neither byte in range
        {1, 14, false},            // no such rank
        {1, base % 13 + 1, false}, // the foundation starts with another rank
    };
    for (const Case& c : cases) {
        uint8_t buf[2048];
        std::copy(good, good + n, buf);
        buf[at] = uint8_t(c.started);
        buf[at + 1] = uint8_t(c.base);
        Game other{decl::of(rules::DUCHESS)};
        other.newDeal(DEAL_NUMBER, 8);
        const std::vector<int> before = contents(named::reserve(other, 0));
        if (c.accepted) {
            ASSERT_GE(other.load(buf, n), -1) << c.started << " " << c.base;
            expectOpen(other, base);
        } else {
            EXPECT_EQ(other.load(buf, n), -2) << c.started << " " << c.base;
            expectLocked(other);
            EXPECT_EQ(contents(named::reserve(other, 0)), before);
        }
    }
    // Opened, but no foundation holds a card: the saved game is refused and
    // the fresh deal stays as it was.
    Game fresh{decl::of(rules::DUCHESS)};
    fresh.newDeal(DEAL_NUMBER, 8);
    uint8_t buf[2048] = {};
    const int m = fresh.save(buf, int(sizeof buf));
    const std::vector<int> before = contents(named::reserve(fresh, 0));
    int pos = 0;
    for (int i = 0; i < fresh.pileCount(); ++i)
        pos += 1 + fresh.pileAt(i)->count();
    buf[pos + 1] = 1;
    buf[pos + 2] = 0;
    EXPECT_EQ(fresh.load(buf, m), -2);
    expectLocked(fresh);
    EXPECT_EQ(contents(named::reserve(fresh, 0)), before);
}

TEST(DuchessWin, AChosenDealIsPlayedOut) {
    // The solver's line, played with the pointer.
    const KnownWin& known = *knownWin(DUCHESS);
    const uint32_t DEAL = known.deal;
    Game game{decl::of(rules::DUCHESS)};
    game.newDeal(DEAL_NUMBER, DEAL);
    const std::vector<rules::Move> line = known_wins::lineOf(known, game);
    ASSERT_FALSE(line.empty());
    EXPECT_EQ(solved::pointerReplay(game, line), "");
    EXPECT_TRUE(game.isWon());
    // The same steps, played on a fresh deal through the game's own moves.
    Game fresh{decl::of(rules::DUCHESS)};
    fresh.newDeal(DEAL_NUMBER, DEAL);
    ASSERT_TRUE(replay(fresh, line));
    EXPECT_TRUE(fresh.isWon());
    EXPECT_FALSE(fresh.isAnimating());
}

} // namespace
