// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "../engine/test_table.h"
#include "klondike_player.h"
#include "solved.h"
#include "tests/games/named_piles.h"

constexpr int SAVE_TEST_SIZE = 2048;

namespace {

// Pile list order of the game.
enum { F0 = 0, T0 = 4, W1 = 11, W2 = 12, S = 13 };

using namespace klondike_player;

class KlondikeTest : public ::testing::Test {
protected:
    FakeClock clock;
};

// Piles as text, in list order: F0..F3, T0..T6, W1, W2, S.
std::vector<std::string> piles(const Game& game) {
    std::vector<std::string> out;
    for (int i = 0; i < game.pileCount(); ++i)
        out.push_back(describe(game.pileAt(i)));
    return out;
}

// A position given as the foundations, the tableau, W1, W2 and the stock.
std::vector<std::string> position(std::vector<std::string> foundations,
                                  std::vector<std::string> tableau, std::string w1 = "",
                                  std::string w2 = "", std::string stock = "") {
    foundations.resize(4);
    tableau.resize(7);
    std::vector<std::string> all = foundations;
    all.insert(all.end(), tableau.begin(), tableau.end());
    all.push_back(w1);
    all.push_back(w2);
    all.push_back(stock);
    return all;
}

} // namespace

TEST_F(KlondikeTest, TableLayout) {
    Game game{decl::klondike(3)};
    EXPECT_EQ(game.cardWidth(), 88);
    EXPECT_EQ(game.cardHeight(), 110);
    ASSERT_EQ(game.pileCount(), 14);
    struct Expect {
        int index, x, y, dealCount, fan, faceUp, faceDown;
        bool draggable, outline, runs;
    };
    const Expect table[] = {
        {F0, 275, 332, 0, FAN_DOWN, 0, 0, false, true, false},
        {F0 + 3, 545, 332, 0, FAN_DOWN, 0, 0, false, true, false},
        {T0, 5, 220, 1, FAN_DOWN, 4864, 2560, true, false, true},
        {T0 + 6, 545, 220, 7, FAN_DOWN, 4864, 2560, true, false, true},
        {W1, 115, 332, 0, FAN_RIGHT, 5632, 5632, true, false, false},
        {W2, 115, 332, 0, FAN_DOWN, 0, 0, true, false, false},
        {S, 5, 332, 24, FAN_RIGHT, 0, 128, true, false, false},
    };
    for (const Expect& e : table) {
        const Pile* p = game.pileAt(e.index);
        EXPECT_EQ(p->x(), e.x) << e.index;
        EXPECT_EQ(p->y(), e.y) << e.index;
        EXPECT_EQ(game.rules()->dealing.cards[e.index], e.dealCount) << e.index;
        EXPECT_EQ(p->fanDirection(), e.fan) << e.index;
        EXPECT_EQ(p->faceUpOffset(), e.faceUp) << e.index;
        EXPECT_EQ(p->faceDownOffset(), e.faceDown) << e.index;
        EXPECT_EQ(p->draggable(), e.draggable) << e.index;
        EXPECT_EQ(p->showOutline(), e.outline) << e.index;
        EXPECT_EQ(p->rule().acceptsRuns, e.runs) << e.index;
    }
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(named::tableau(game, i), game.pileAt(T0 + i));
        EXPECT_EQ(named::tableau(game, i)->x(), 5 + 90 * i);
        EXPECT_TRUE(named::tableau(game, i)->rule().pickFromMiddle);
        EXPECT_EQ(game.rules()->dealing.faceDown[T0 + i], i);
    }
    EXPECT_EQ(named::drawWaste(game)->rule().maxCards, 3);
    EXPECT_EQ(named::restWaste(game)->rule().coveredBy, W1);
    EXPECT_EQ(named::stock(game)->rule().drawWaste, W1);
    EXPECT_EQ(named::stock(game)->rule().restWaste, W2);
    EXPECT_EQ(named::stock(game)->rule().redealLimit, 2);
    EXPECT_TRUE(game.runPicking());
    Game one{decl::klondike(1)};
    EXPECT_EQ(named::stock(one)->rule().redealLimit, 0);
    EXPECT_EQ(named::stock(one)->rule().drawCount, 1);
    EXPECT_EQ(named::drawWaste(one)->rule().maxCards, 1);
}

TEST_F(KlondikeTest, DealsPassByPass) {
    Game game{decl::klondike(1)};
    game.newDeal(DEAL_NUMBER, 8);
    Deck* deck = game.deck();
    for (int i = 0; i < 7; ++i) {
        const Pile* t = named::tableau(game, i);
        ASSERT_EQ(t->count(), i + 1);
        for (int k = 0; k <= i; ++k)
            EXPECT_EQ(t->cardAt(k)->faceDown, k < i) << i << "," << k;
    }
    // First pass: T0..T6 take cards 0..6, the stock card 7; the second pass
    // starts at T1 with card 8; the last tableau card (T6's seventh) is 33.
    EXPECT_EQ(named::tableau(game, 0)->cardAt(0), deck->cardAt(0));
    EXPECT_EQ(named::tableau(game, 6)->cardAt(0), deck->cardAt(6));
    EXPECT_EQ(named::stock(game)->cardAt(0), deck->cardAt(7));
    EXPECT_EQ(named::tableau(game, 1)->cardAt(1), deck->cardAt(8));
    EXPECT_EQ(named::tableau(game, 6)->cardAt(6), deck->cardAt(33));
    EXPECT_EQ(named::stock(game)->cardAt(23), deck->cardAt(51));
    EXPECT_EQ(named::stock(game)->count(), 24);
    for (int i = 0; i < 24; ++i)
        EXPECT_TRUE(named::stock(game)->cardAt(i)->faceDown);
    for (int f = 0; f < 4; ++f)
        EXPECT_EQ(named::foundation(game, f)->count(), 0);
    EXPECT_EQ(named::drawWaste(game)->count() + named::restWaste(game)->count(), 0);
    // Tableau fans: 10 units per face-down card, then the face-up card.
    EXPECT_EQ(named::tableau(game, 6)->cardAt(6)->y, 220 - 60);
    EXPECT_EQ(game.moves(), 0);
    EXPECT_FALSE(game.isWon());
}

TEST_F(KlondikeTest, DrawOneIsASinglePass) {
    Game game{decl::klondike(1)};
    game.newDeal(DEAL_NUMBER, 5);
    for (int i = 0; i < 24; ++i)
        clickStock(game);
    EXPECT_EQ(named::stock(game)->count(), 0);
    EXPECT_EQ(named::drawWaste(game)->count(), 1);
    EXPECT_EQ(named::restWaste(game)->count(), 23);
    EXPECT_EQ(game.moves(), 24);
    EXPECT_FALSE(named::drawStock(game)->canRedeal());
    const auto before = piles(game);
    clickStock(game);
    EXPECT_EQ(piles(game), before);
    EXPECT_EQ(game.moves(), 24);
}

TEST_F(KlondikeTest, DrawThreeHasThreePasses) {
    Game game{decl::klondike(3)};
    game.newDeal(DEAL_NUMBER, 5);
    const std::string stockAtStart = describe(named::stock(game));
    for (int pass = 0; pass < 3; ++pass) {
        for (int i = 0; i < 8; ++i)
            clickStock(game);
        EXPECT_EQ(named::stock(game)->count(), 0);
        EXPECT_EQ(describe(named::drawWaste(game)).size(), 8u); // three cards shown
        if (pass < 2) {
            EXPECT_TRUE(named::drawStock(game)->canRedeal());
            clickStock(game);
            EXPECT_EQ(describe(named::stock(game)), stockAtStart);
        }
    }
    EXPECT_FALSE(named::drawStock(game)->canRedeal());
    EXPECT_EQ(named::drawStock(game)->redealsDone(), 2);
    const int moves = game.moves();
    clickStock(game);
    EXPECT_EQ(game.moves(), moves);
}

TEST_F(KlondikeTest, DrawThreeWithTwoLeftTurnsTwo) {
    Game game{decl::klondike(3)};
    game.newDeal(DEAL_NUMBER, 1);
    ASSERT_EQ(setTable(game, position({}, {"KS"}, "5H 6C 7D", "2C", "9D# TS#")), -1);
    clickStock(game);
    EXPECT_EQ(describe(named::drawWaste(game)), "TS 9D");
    EXPECT_EQ(describe(named::restWaste(game)), "2C 5H 6C 7D");
    EXPECT_EQ(named::stock(game)->count(), 0);
}

TEST_F(KlondikeTest, OnlyAKingRunGoesToAnEmptyColumn) {
    Game game{decl::klondike(1)};
    game.newDeal(DEAL_NUMBER, 1);
    ASSERT_EQ(setTable(game, position({}, {"", "4C# KH QS", "3D# QH JC"})), -1);
    Pile* empty = named::tableau(game, 0);
    EXPECT_FALSE(game.canMove(named::tableau(game, 2), empty, 1));
    drag(game, named::tableau(game, 2), 1, empty);
    finish(game);
    EXPECT_EQ(describe(empty), "");
    drag(game, named::tableau(game, 1), 1, empty);
    finish(game);
    EXPECT_EQ(describe(empty), "KH QS");
    EXPECT_EQ(describe(named::tableau(game, 1)), "4C");
    EXPECT_EQ(game.moves(), 1);
}

TEST_F(KlondikeTest, FoundationsTakeOnlySingleTopCards) {
    Game game{decl::klondike(1)};
    game.newDeal(DEAL_NUMBER, 1);
    ASSERT_EQ(setTable(game, position({"AC"}, {"8H# 2C 9D"}, "3C")), -1);
    Pile* t0 = named::tableau(game, 0);
    Pile* f0 = named::foundation(game, 0);
    // A run whose lowest card fits the foundation is refused there.
    EXPECT_FALSE(game.canMove(t0, f0, 1));
    drag(game, t0, 1, f0);
    finish(game);
    EXPECT_EQ(describe(f0), "AC");
    EXPECT_EQ(describe(t0), "8H# 2C 9D");
    // Nothing can be dropped on the waste or the stock.
    EXPECT_FALSE(game.canMove(t0, named::drawWaste(game), 2));
    EXPECT_FALSE(game.canMove(t0, named::restWaste(game), 2));
    EXPECT_FALSE(game.canMove(t0, named::stock(game), 2));
    // Cards never leave a foundation.
    int index = -1;
    EXPECT_TRUE(f0->pickAt(f0->x() + 20, f0->y() + 20, index));
    EXPECT_FALSE(game.canPick(f0, index));
    game.onPress(f0->x() + 20, f0->y() + 20);
    EXPECT_EQ(game.dragState(), DRAG_NONE);
}

TEST_F(KlondikeTest, RestWasteIsCoveredWhileTheDrawWasteHoldsCards) {
    Game game{decl::klondike(3)};
    game.newDeal(DEAL_NUMBER, 1);
    ASSERT_EQ(setTable(game, position({}, {"5S"}, "9C", "6D 4H", "AC#")), -1);
    Pile* w2 = named::restWaste(game);
    const int x = w2->x() + 20;
    const int y = w2->y() + 20;
    int index = -1;
    // W2's top card lies right under W1's card: the press finds W1.
    EXPECT_TRUE(w2->pickAt(x, y, index));
    EXPECT_FALSE(game.canPick(w2, index));
    game.onPress(x, y);
    EXPECT_EQ(game.pickedPile(), named::drawWaste(game));
    game.onRelease(x, y);
    game.onPress(700, 0);
    EXPECT_EQ(game.dragState(), DRAG_NONE);
    // Once W1 is empty W2's top card is playable.
    ASSERT_EQ(setTable(game, position({}, {"5S"}, "", "6D 4H", "AC#")), -1);
    EXPECT_TRUE(w2->pickAt(x, y, index));
    EXPECT_TRUE(game.canPick(w2, index));
    drag(game, w2, 1, named::tableau(game, 0));
    finish(game);
    EXPECT_EQ(describe(named::tableau(game, 0)), "5S 4H");
    EXPECT_EQ(describe(w2), "6D");
}

TEST_F(KlondikeTest, ExposedCardTurnsUpBeforeAutomaticPlayAndUndoTurnsItBack) {
    Game game{decl::klondike(1)};
    game.newDeal(DEAL_NUMBER, 1);
    ASSERT_EQ(setTable(game, position({}, {"", "AD# 9H", "TC"})), -1);
    drag(game, named::tableau(game, 1), 1, named::tableau(game, 2));
    ASSERT_TRUE(game.isAnimating());
    EXPECT_EQ(describe(named::tableau(game, 1)), "AD");
    finish(game);
    EXPECT_EQ(describe(named::foundation(game, 0)), "AD");
    EXPECT_EQ(describe(named::tableau(game, 1)), "");
    EXPECT_EQ(describe(named::tableau(game, 2)), "TC 9H");
    EXPECT_EQ(game.moves(), 1);
    game.undo();
    EXPECT_EQ(describe(named::tableau(game, 1)), "AD# 9H");
    EXPECT_EQ(describe(named::tableau(game, 2)), "TC");
    EXPECT_EQ(describe(named::foundation(game, 0)), "");
    EXPECT_EQ(game.moves(), 2);
    EXPECT_FALSE(game.canUndo());
}

TEST_F(KlondikeTest, AutomaticPlayTakesSafeTableauCardsOnly) {
    struct Case {
        const char* what;
        std::vector<std::string> foundations;
        bool twoOnWaste;
        bool goesUp;
    };
    const Case cases[] = {
        {"both black aces", {"AC", "AS", "AH"}, false, true},
        {"one black ace", {"AC", "AH"}, false, false},
        {"on W1", {"AC", "AS", "AH"}, true, false},
    };
    for (const Case& c : cases) {
        Game game{decl::klondike(1)};
        game.newDeal(DEAL_NUMBER, 1);
        const std::string two = "2H";
        ASSERT_EQ(setTable(game, position(c.foundations,
                                          {c.twoOnWaste ? "" : "KC " + two, "", "9C", "TD"},
                                          c.twoOnWaste ? two : "")),
                  -1);
        // Any player move starts the automatic play.
        drag(game, named::tableau(game, 2), 0, named::tableau(game, 3));
        finish(game);
        ASSERT_EQ(describe(named::tableau(game, 3)), "TD 9C") << c.what;
        int heartsOnFoundations = 0;
        for (int f = 0; f < 4; ++f)
            heartsOnFoundations += named::foundation(game, f)->count();
        EXPECT_EQ(heartsOnFoundations == int(c.foundations.size()) + 1, c.goesUp) << c.what;
    }
}

TEST_F(KlondikeTest, SaveAndLoadRoundTrip) {
    Game a{decl::klondike(3)};
    a.newDeal(DEAL_NUMBER, 4242);
    uint8_t fresh[SAVE_TEST_SIZE] = {};
    const int n = a.save(fresh, SAVE_TEST_SIZE);
    EXPECT_EQ(n, 14 + 52 + 1 + 6);
    Game b{decl::klondike(3)};
    b.newDeal(DEAL_NUMBER, 1);
    EXPECT_EQ(b.load(fresh, SAVE_TEST_SIZE), n);
    EXPECT_EQ(piles(b), piles(a));
    EXPECT_EQ(b.deck()->dealNumber(), 4242u);

    // Mid-game: two redeals, some moves, some time.
    FakeClock::now = 10;
    a.startClock();
    for (int i = 0; i < 18; ++i)
        clickStock(a);
    GreedyPlayer(a).play(30);
    FakeClock::now += 95;
    uint8_t played[SAVE_TEST_SIZE] = {};
    const int m = a.save(played, SAVE_TEST_SIZE);
    Game c{decl::klondike(3)};
    c.newDeal(DEAL_RANDOM, 0);
    EXPECT_EQ(c.load(played, SAVE_TEST_SIZE), m);
    EXPECT_EQ(piles(c), piles(a));
    EXPECT_EQ(named::drawStock(c)->redealsDone(), 2);
    EXPECT_EQ(c.moves(), a.moves());
    EXPECT_EQ(c.elapsedSeconds(), 95);
    EXPECT_FALSE(c.canUndo());
    // Play goes on the same way in both.
    clickStock(a);
    clickStock(c);
    EXPECT_EQ(piles(c), piles(a));
}

TEST_F(KlondikeTest, FullWinOfAChosenDeal) {
    // Found by running the greedy player over the first deal numbers.
    Game game{decl::klondike(1)};
    game.newDeal(DEAL_NUMBER, 114);
    FakeClock::now = 100;
    game.startClock();
    EXPECT_TRUE(GreedyPlayer(game).play());
    ASSERT_TRUE(game.isWon());
    for (int f = 0; f < 4; ++f) {
        const Pile* p = named::foundation(game, f);
        ASSERT_EQ(p->count(), 13);
        for (int r = 0; r < 13; ++r) {
            EXPECT_EQ(p->cardAt(r)->rank, r + 1);
            EXPECT_EQ(p->cardAt(r)->suit, p->cardAt(0)->suit);
        }
    }
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(named::tableau(game, i)->count(), 0);
    EXPECT_EQ(named::stock(game)->count() + named::drawWaste(game)->count() +
                  named::restWaste(game)->count(),
              0);
    // Undo takes the last move back and the game is no longer won.
    game.undo();
    EXPECT_FALSE(game.isWon());
}

TEST_F(KlondikeTest, ThreeCardWinToo) {
    Game game{decl::klondike(3)};
    game.newDeal(DEAL_NUMBER, 1);
    EXPECT_TRUE(GreedyPlayer(game).play());
}

// The solver wins the greedy player's deals too, and the game follows its
// lines with the pointer.
TEST_F(KlondikeTest, TheSolverWinsTheGreedyPlayersDeals) {
    const struct {
        int drawCount;
        uint32_t deal;
    } deals[] = {{1, 114}, {3, 1}};
    for (const auto& d : deals) {
        Game game{decl::klondike(d.drawCount)};
        game.newDeal(DEAL_NUMBER, d.deal);
        const std::vector<rules::Move> line = solved::winningLine(game, 20'000);
        ASSERT_FALSE(line.empty()) << d.drawCount;
        EXPECT_EQ(solved::pointerReplay(game, line), "") << d.drawCount;
        EXPECT_TRUE(game.isWon()) << d.drawCount;
    }
}
