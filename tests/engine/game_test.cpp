// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "test_table.h"

namespace {

// Three alternate-colour columns and one foundation.
class GameTest : public ::testing::Test {
protected:
    void SetUp() override {
        table.ruleOf(foundation) = TestTable::foundation();
        table.setRunPicking(true);
    }
    BasicPile* column(int x) {
        BasicPile* p = table.basic(x, 300);
        table.ruleOf(p) = TestTable::column();
        return p;
    }
    // Press and release at one point: a click.
    void click(int x, int y) {
        table.onPress(x, y);
        table.onRelease(x, y);
    }

    FakeClock clock;
    TestTable table;
    BasicPile* a = column(10);
    BasicPile* b = column(110);
    BasicPile* c = column(210);
    BasicPile* foundation = table.basic(400, 300, 0, FAN_DOWN, 13, 0, true);
};

class EmptyMove : public MoveRecord {
public:
    explicit EmptyMove(int* undone) : undone_(undone) {}
    void apply(Game&) override {}
    void undo(Game&) override { ++*undone_; }

private:
    int* undone_;
};

} // namespace

TEST_F(GameTest, PressOnANonDraggablePilePicksNothing) {
    Card* ace = table.put(foundation, "AH");
    table.onPress(centreX(ace), centreY(ace));
    EXPECT_EQ(table.dragState(), DRAG_NONE);
    EXPECT_EQ(table.pickedCard(), nullptr);
    EXPECT_EQ(table.pickedPile(), nullptr);
    EXPECT_FALSE(ace->lifted);
}

TEST_F(GameTest, PressPicksTheRunAndRecordsTheGrab) {
    table.put(a, "KC#");
    Card* queen = table.put(a, "QH");
    Card* jack = table.put(a, "JC");
    queen->x += 3; // still gliding: the press settles it where it is drawn
    const int px = stripX(queen) + 3;
    const int py = stripY(queen);
    table.onPress(px, py);
    EXPECT_EQ(table.dragState(), DRAG_HELD);
    EXPECT_EQ(table.pickedCard(), queen);
    EXPECT_EQ(table.pickedPile(), a);
    EXPECT_EQ(table.pickedIndex(), 1);
    EXPECT_EQ(queen->homeX, queen->x);
    EXPECT_TRUE(queen->lifted);
    EXPECT_TRUE(jack->lifted);
    EXPECT_FALSE(a->cardAt(0)->lifted);

    // Dragging moves the lifted cards with the pointer, from their homes.
    table.onDrag(px + 40, py - 7);
    EXPECT_EQ(table.dragDx(), 40);
    EXPECT_EQ(table.dragDy(), -7);
    EXPECT_EQ(queen->x, queen->homeX + 40);
    EXPECT_EQ(jack->y, jack->homeY - 7);
    EXPECT_EQ(a->cardAt(0)->x, a->cardAt(0)->homeX);
}

TEST_F(GameTest, WithoutRunPickingOnlyTheTopCardIsPickedAndLifted) {
    table.setRunPicking(false);
    Card* queen = table.put(a, "QH");
    Card* jack = table.put(a, "JC");
    table.onPress(stripX(queen), stripY(queen)); // the strip of a covered card
    EXPECT_EQ(table.dragState(), DRAG_NONE);
    table.onPress(centreX(jack), centreY(jack));
    EXPECT_EQ(table.pickedIndex(), 1);
    EXPECT_TRUE(jack->lifted);
    EXPECT_FALSE(queen->lifted);
}

TEST_F(GameTest, ClickSelectsThenClickMovesToTheFirstPileThatTakesIt) {
    table.put(a, "KC");
    Card* nine = table.put(a, "9H");
    table.put(b, "TC");
    table.put(c, "TS");
    click(centreX(nine), centreY(nine));
    EXPECT_EQ(table.dragState(), DRAG_SELECTED);
    EXPECT_TRUE(nine->lifted);
    EXPECT_EQ(nine->x, nine->homeX);

    table.onPress(centreX(nine), centreY(nine));
    EXPECT_EQ(table.dragState(), DRAG_NONE);
    EXPECT_FALSE(nine->lifted);
    EXPECT_TRUE(table.isAnimating());
    table.finishMoves();
    EXPECT_EQ(describe(b), "TC 9H");
    EXPECT_EQ(describe(c), "TS");
    EXPECT_EQ(table.moves(), 1);
    EXPECT_EQ(table.afterMoveCalls, 1);
}

TEST_F(GameTest, SecondClickOnEmptySpaceOrOnAnotherPileEndsTheSelection) {
    table.put(a, "KC");
    Card* nine = table.put(a, "9H");
    Card* ten = table.put(b, "TC");
    table.put(c, "4S");
    click(centreX(nine), centreY(nine));
    table.onPress(600, 20);
    EXPECT_EQ(table.dragState(), DRAG_NONE);
    EXPECT_FALSE(nine->lifted);
    EXPECT_EQ(table.currentMove(), nullptr);
    EXPECT_EQ(describe(a), "KC 9H");

    // Selected, then a click on a pile that refuses: nothing moves.
    click(centreX(nine), centreY(nine));
    table.onPress(centreX(c->topCard()), centreY(c->topCard()));
    EXPECT_EQ(table.currentMove(), nullptr);
    EXPECT_EQ(table.dragState(), DRAG_NONE);

    // Selected, then a click on a pile that takes it.
    click(centreX(nine), centreY(nine));
    table.onPress(centreX(ten), centreY(ten));
    table.finishMoves();
    EXPECT_EQ(describe(b), "TC 9H");
}

TEST_F(GameTest, TheCentreOfTheDraggedCardDecidesTheDrop) {
    table.put(a, "KC");
    Card* nine = table.put(a, "9H");
    table.put(b, "TC");
    // Grabbed near its lower-left corner: the centre is 30 right and 38 up.
    const int px = nine->homeX + 2;
    const int py = nine->homeY + 2;

    // Pointer over the column b, centre beyond it: refused, put back.
    table.onPress(px, py);
    table.onDrag(150, 320);
    EXPECT_EQ(nine->x, nine->homeX + 150 - px);
    table.onRelease(150, 320);
    EXPECT_EQ(table.dragState(), DRAG_NONE);
    EXPECT_EQ(table.currentMove(), nullptr);
    EXPECT_EQ(nine->x, nine->homeX);
    EXPECT_EQ(nine->y, nine->homeY);
    EXPECT_FALSE(nine->lifted);

    // Pointer over empty table, centre over b: moved.
    table.onPress(px, py);
    table.onRelease(85, 265);
    EXPECT_TRUE(table.isAnimating());
    table.finishMoves();
    EXPECT_EQ(describe(b), "TC 9H");
    EXPECT_EQ(table.dragDx(), 0);
}

TEST_F(GameTest, DragHighlightsTheTopCardThatWouldTakeTheRun) {
    table.put(a, "KC");
    Card* nine = table.put(a, "9H");
    Card* ten = table.put(b, "TC");
    Card* other = table.put(c, "TH");
    const int px = nine->homeX + 2;
    const int py = nine->homeY + 2;
    table.onPress(px, py);
    table.onDrag(85, 265); // centre on b
    EXPECT_TRUE(ten->highlighted);
    table.onDrag(185, 265); // centre on c, which refuses
    EXPECT_FALSE(ten->highlighted);
    EXPECT_FALSE(other->highlighted);
    table.onDrag(85, 265);
    EXPECT_TRUE(ten->highlighted);
    table.onRelease(85, 265);
    table.onDrag(0, 0); // no drag: the highlight goes, nothing moves
    EXPECT_FALSE(ten->highlighted);
    EXPECT_EQ(table.dragDx(), 0);
}

TEST_F(GameTest, RunsGoOnlyWherePilesAcceptRuns) {
    table.put(a, "9H");
    table.put(a, "8C");
    table.put(b, "TC");
    table.put(foundation, "7C");
    EXPECT_TRUE(table.canMove(a, b, 0));
    EXPECT_FALSE(table.canMove(a, foundation, 0)); // a run, foundation takes singles
    EXPECT_TRUE(table.canMove(a, foundation, 1));
    table.ruleOf(b).acceptsRuns = false;
    EXPECT_FALSE(table.canMove(a, b, 0));
    table.ruleOf(b).acceptsRuns = true;
    table.moveVeto = [&](Pile* from, int index, Pile* to) {
        EXPECT_EQ(from, a);
        EXPECT_EQ(index, 0);
        EXPECT_EQ(to, b);
        return false;
    };
    EXPECT_FALSE(table.canMove(a, b, 0));
    // Index checks: nothing to move.
    table.moveVeto = nullptr;
    EXPECT_FALSE(table.canMove(a, b, 2));
    EXPECT_FALSE(table.canMove(c, b, 0));
}

TEST_F(GameTest, AutomaticFollowUpsCountAsOneMoveAndUndoTogether) {
    // A player move onto another column exposes an ace and then another;
    // both go up by themselves (the declared safe play), chained to the
    // player move.
    TestTable t;
    BasicPile* col = t.basic(10, 300);
    t.ruleOf(col) = TestTable::column();
    t.ruleOf(col).pickFromMiddle = false;
    BasicPile* dst = t.basic(110, 300);
    t.ruleOf(dst) = TestTable::column();
    BasicPile* fs[4];
    for (int k = 0; k < 4; ++k) {
        fs[k] = t.basic(400 + 70 * k, 300, 0, FAN_DOWN, 13, 0, true);
        t.ruleOf(fs[k]) = TestTable::foundation();
        t.decl.foundations[k] = uint8_t(t.indexOfPile(fs[k]));
    }
    t.decl.foundationCount = 4;
    t.decl.autoPolicy = rules::AUTO_SAFE;
    t.decl.autoSources[t.decl.autoSourceCount++] = uint8_t(t.indexOfPile(col));
    t.put(col, "AH");
    t.put(col, "AS");
    Card* moved = t.put(col, "9H");
    t.put(dst, "TC");
    t.onPress(centreX(moved), centreY(moved));
    t.onRelease(centreX(dst->topCard()), centreY(dst->topCard()));
    ASSERT_TRUE(t.isAnimating());
    t.advance(0.3f); // the player move ends, the ace starts
    EXPECT_TRUE(t.isAnimating());
    EXPECT_EQ(t.historySize(), 0);
    EXPECT_EQ(t.moves(), 0);
    t.finishMoves();
    EXPECT_EQ(describe(fs[0]), "AS");
    EXPECT_EQ(describe(fs[1]), "AH");
    EXPECT_EQ(col->count(), 0);
    EXPECT_EQ(t.moves(), 1);
    EXPECT_EQ(t.historySize(), 1);
    EXPECT_EQ(t.afterMoveCalls, 3);
    t.undo();
    EXPECT_EQ(describe(col), "AH AS 9H");
    EXPECT_EQ(describe(dst), "TC");
    EXPECT_EQ(fs[0]->count() + fs[1]->count(), 0);
    EXPECT_EQ(t.moves(), 2);
    EXPECT_FALSE(t.canUndo());
}

TEST_F(GameTest, HistoryKeepsTwentyRecordsAndUndoCountsAsAMove) {
    int undone = 0;
    for (int i = 0; i < 21; ++i)
        table.pushHistory(std::make_unique<EmptyMove>(&undone));
    EXPECT_EQ(table.moves(), 21);
    EXPECT_EQ(table.historySize(), UNDO_LIMIT);
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(table.canUndo());
        table.undo();
    }
    EXPECT_EQ(undone, 20);
    EXPECT_EQ(table.moves(), 41);
    table.undo();
    EXPECT_EQ(undone, 20);
    EXPECT_EQ(table.moves(), 41);
}

TEST_F(GameTest, UndoDropsTheSelection) {
    int undone = 0;
    table.pushHistory(std::make_unique<EmptyMove>(&undone));
    Card* nine = table.put(a, "9H");
    click(centreX(nine), centreY(nine));
    ASSERT_TRUE(nine->lifted);
    table.undo();
    EXPECT_FALSE(nine->lifted);
    EXPECT_EQ(table.dragState(), DRAG_NONE);
    EXPECT_EQ(table.pickedPile(), nullptr);
}

TEST_F(GameTest, SourcePileClicks) {
    BasicPile* source = table.basic(10, 50, 0, FAN_RIGHT, 999, 0, false);
    table.setSourcePile(source);
    Card* ten = table.put(b, "TC");
    click(centreX(ten), centreY(ten)); // empty source: nothing
    EXPECT_EQ(table.currentMove(), nullptr);
    EXPECT_EQ(table.dragState(), DRAG_NONE);

    table.put(source, "5D");
    table.put(source, "9D");
    click(centreX(ten), centreY(ten));
    table.finishMoves();
    EXPECT_EQ(describe(b), "TC 9D");
    EXPECT_EQ(describe(source), "5D");
    click(centreX(b->topCard()), centreY(b->topCard())); // 5D does not fit 9D
    EXPECT_EQ(table.currentMove(), nullptr);
    EXPECT_EQ(describe(source), "5D");
}

TEST_F(GameTest, DropTargetTakesAPickedCardAtOnce) {
    table.setDropTarget(foundation);
    Card* two = table.put(a, "2D");
    Card* ace = table.put(b, "AD");
    table.onPress(centreX(two), centreY(two)); // does not fit: an ordinary pick
    EXPECT_EQ(table.dragState(), DRAG_HELD);
    table.onRelease(centreX(two), centreY(two));
    table.onPress(700, 0);
    table.onPress(centreX(ace), centreY(ace));
    EXPECT_EQ(table.dragState(), DRAG_NONE);
    EXPECT_FALSE(ace->lifted);
    table.finishMoves();
    EXPECT_EQ(describe(foundation), "AD");
    table.onPress(centreX(two), centreY(two));
    table.finishMoves();
    EXPECT_EQ(describe(foundation), "AD 2D");
}

TEST_F(GameTest, PressServesEveryStockUnderThePointerAndDropsTheSelection) {
    BasicPile* t1 = table.basic(100, 50, 0, FAN_RIGHT, 999, 0, false);
    auto* s1 = table.rowStock(500, 50, 0, table.indexOfPile(t1), 1);
    auto* s2 = table.rowStock(500, 50, 0, table.indexOfPile(t1), 1);
    table.put(s1, "3C");
    table.put(s2, "4C");
    Card* nine = table.put(a, "9H");
    click(centreX(nine), centreY(nine));
    ASSERT_EQ(table.dragState(), DRAG_SELECTED);
    table.onPress(520, 80);
    EXPECT_EQ(describe(t1), "3C 4C");
    EXPECT_EQ(table.moves(), 2);
    EXPECT_EQ(table.historySize(), 2);
    EXPECT_EQ(table.dragState(), DRAG_NONE);
    EXPECT_FALSE(nine->lifted);
    EXPECT_EQ(table.currentMove(), nullptr);
}

TEST(GameDeal, PassByPassInPileOrder) {
    TestTable t;
    BasicPile* p0 = t.basic(0, 0, 1);
    BasicPile* p1 = t.basic(100, 0, 3);
    BasicPile* p2 = t.basic(200, 0, 0);
    BasicPile* p3 = t.basic(300, 0, 2);
    t.deals(p1, 3, 2);
    t.put(p2, "KC"); // cleared by the deal
    // The ace of spades is brought to the front of the deck.
    t.decl.dealing.fixed[t.decl.dealing.fixedCount++] = rules::cardByte(SPADES, ACE, false);
    t.newDeal(DEAL_NUMBER, 17);
    Deck* d = t.deck();
    EXPECT_EQ(p0->cardAt(0), d->cardAt(0));
    EXPECT_EQ(p1->cardAt(0), d->cardAt(1));
    EXPECT_EQ(p3->cardAt(0), d->cardAt(2));
    EXPECT_EQ(p1->cardAt(1), d->cardAt(3));
    EXPECT_EQ(p3->cardAt(1), d->cardAt(4));
    EXPECT_EQ(p1->cardAt(2), d->cardAt(5));
    EXPECT_EQ(p2->count(), 0);
    EXPECT_EQ(p1->count(), 3);
    EXPECT_TRUE(p0->cardAt(0)->sameCard(Card(SPADES, ACE)));
    EXPECT_TRUE(p1->cardAt(0)->faceDown);
    EXPECT_TRUE(p1->cardAt(1)->faceDown);
    EXPECT_FALSE(p1->cardAt(2)->faceDown);
    EXPECT_EQ(t.afterDealCalls, 1);
    EXPECT_EQ(d->dealNumber(), 17u);
}

TEST_F(GameTest, SameDealRestoresTheOpening) {
    TestTable t;
    BasicPile* p0 = t.basic(10, 300, 5);
    BasicPile* p1 = t.basic(110, 300, 5);
    t.deals(p0, 5, 4);
    t.newDeal(DEAL_NUMBER, 4294967295u);
    const std::string opening0 = describe(p0);
    const std::string opening1 = describe(p1);
    t.startClock();
    auto move = std::make_unique<MoveRecord>(cardMove(0, 4, 1));
    move->apply(t);
    t.pushHistory(std::move(move));
    ASSERT_NE(describe(p0), opening0);
    t.newDeal(DEAL_SAME, 0);
    EXPECT_EQ(describe(p0), opening0);
    EXPECT_EQ(describe(p1), opening1);
    EXPECT_EQ(t.deck()->dealNumber(), 4294967295u);
    EXPECT_EQ(t.moves(), 0);
    EXPECT_FALSE(t.canUndo());
    EXPECT_TRUE(t.isClockPaused());
    EXPECT_EQ(t.afterDealCalls, 2);

    // A random deal takes its number from the game's own source unless the
    // game is handed another; the program-wide source is left alone.
    GlobalRandom::seed(5);
    t.seedOwnDeals(0);
    t.newDeal(DEAL_RANDOM, 999);
    EXPECT_EQ(t.deck()->dealNumber(), 38u);
    EXPECT_EQ(GlobalRandom::state(), 5u);
    t.setDealSource(&GlobalRandom::next);
    GlobalRandom::seed(0);
    t.newDeal(DEAL_RANDOM, 999);
    EXPECT_EQ(t.deck()->dealNumber(), 38u);
    EXPECT_EQ(GlobalRandom::state(), 2531011u);
}

TEST_F(GameTest, NewDealDropsTheSelection) {
    table.deals(a, 2);
    table.newDeal(DEAL_NUMBER, 3);
    Card* top = a->topCard();
    click(centreX(top), centreY(top));
    ASSERT_TRUE(top->lifted);
    table.newDeal(DEAL_SAME, 0);
    EXPECT_FALSE(top->lifted);
    EXPECT_EQ(table.dragState(), DRAG_NONE);
}

TEST_F(GameTest, ClockCountsCalendarSecondsWhileRunning) {
    FakeClock::now = 5000;
    table.resetClock();
    EXPECT_TRUE(table.isClockPaused());
    EXPECT_EQ(table.elapsedSeconds(), 0);
    FakeClock::now += 30;
    EXPECT_EQ(table.elapsedSeconds(), 0);
    table.startClock();
    FakeClock::now += 5;
    EXPECT_EQ(table.elapsedSeconds(), 5);
    table.pauseClock();
    FakeClock::now += 100;
    EXPECT_EQ(table.elapsedSeconds(), 5);
    table.startClock();
    FakeClock::now += 2;
    EXPECT_EQ(table.elapsedSeconds(), 7);
    table.setMoves(4);
    table.resetClock();
    EXPECT_EQ(table.moves(), 0);
    EXPECT_EQ(table.elapsedSeconds(), 0);
    EXPECT_TRUE(table.isClockPaused());
}
