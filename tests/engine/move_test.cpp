// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "test_table.h"

namespace {

class MoveTest : public ::testing::Test {
protected:
    TestTable table;
    BasicPile* from = table.basic(0, 300);
    BasicPile* to = table.basic(200, 300);
};

// A record that animates for a number of advance calls and logs its undo.
class LoggedMove : public MoveRecord {
public:
    LoggedMove(std::string name, std::string* log, int frames = 0)
        : name_(std::move(name)), log_(log), frames_(frames) {}
    void undo(Game& game) override {
        undoFollowUps(game);
        *log_ += name_;
    }
    void apply(Game&) override {}
    void advance(float) override {
        if (frames_ > 0) --frames_;
        *log_ += name_ + "+";
    }
    bool isAnimating() const override { return frames_ > 0; }

private:
    std::string name_;
    std::string* log_;
    int frames_;
};

} // namespace

TEST_F(MoveTest, MovesTheRunInOrderOntoTheTargetTop) {
    for (const char* c : {"KC", "QH", "JC", "TH", "9C"})
        table.put(from, c);
    table.put(to, "QD");
    Card* ten = from->cardAt(3);
    MoveRecord move(cardMove(0, 2, 1));
    move.apply(table);
    EXPECT_EQ(describe(from), "KC QH");
    EXPECT_EQ(describe(to), "QD JC TH 9C");
    EXPECT_EQ(to->cardAt(2), ten); // each card keeps its card object
    EXPECT_TRUE(move.isAnimating());
    // The targets are the new places; the cards start where they were drawn.
    const Card* jack = to->cardAt(1);
    EXPECT_EQ(jack->targetX, 200);
    EXPECT_EQ(jack->targetY, 281);
    EXPECT_EQ(jack->homeX, 0);
    EXPECT_EQ(jack->x, 0);
    move.undo(table);
    EXPECT_EQ(describe(from), "KC QH JC TH 9C");
    EXPECT_EQ(describe(to), "QD");
    EXPECT_EQ(from->cardAt(4)->x, 0); // undo is not animated
    EXPECT_EQ(from->cardAt(4)->y, 300 - 4 * 19);
}

TEST_F(MoveTest, MovingTheOnlyCardTurnsNothing) {
    table.put(from, "5C");
    MoveRecord move(cardMove(0, 0, 1));
    move.apply(table);
    EXPECT_EQ(from->count(), 0);
    EXPECT_EQ(describe(to), "5C");
    move.undo(table);
    EXPECT_EQ(describe(from), "5C");
    EXPECT_EQ(to->count(), 0);
}

TEST_F(MoveTest, ExposedCardTurnsUpAndBackDown) {
    struct Case {
        bool turnUp;
        const char* afterApply;
    };
    for (Case c : {Case{true, "9S"}, Case{false, "9S#"}}) {
        TestTable t;
        BasicPile* a = t.basic(0, 300);
        BasicPile* b = t.basic(200, 300);
        t.ruleOf(a).autoTurnTop = false; // so that the undo shows the recorded faces
        t.put(a, "9S#");
        t.put(a, "8H#"); // a face-down card moved onto a basic pile turns up
        MoveRecord move(cardMove(0, 1, 1, c.turnUp));
        move.apply(t);
        EXPECT_EQ(describe(a), c.afterApply);
        EXPECT_EQ(describe(b), "8H");
        move.undo(t);
        EXPECT_EQ(describe(a), "9S# 8H#");
        EXPECT_EQ(b->count(), 0);
    }
}

TEST_F(MoveTest, UndoRestoresTheFacesItChangedAndAppliesPileFaceRules) {
    // Moving onto a pile that shows only its top card: after the undo the
    // target's new top is face up again.
    table.ruleOf(to).onlyTopFaceUp = true;
    table.put(to, "3D");
    table.put(from, "2C");
    MoveRecord move(cardMove(0, 0, 1));
    move.apply(table);
    // The card below keeps its face while the two glides onto it.
    EXPECT_EQ(describe(to), "3D 2C");
    move.advance(0.1f);
    EXPECT_EQ(describe(to), "3D 2C");
    move.advance(1.0f);
    EXPECT_EQ(describe(to), "3D# 2C");
    move.undo(table);
    EXPECT_EQ(describe(to), "3D");
    EXPECT_EQ(describe(from), "2C");
}

TEST_F(MoveTest, AnimationTakesATenthOfASecondPerHalf) {
    table.put(from, "AC");
    Card* c = from->cardAt(0);
    MoveRecord move(cardMove(0, 0, 1));
    move.apply(table);
    move.advance(0.05f);
    EXPECT_TRUE(move.isAnimating());
    EXPECT_EQ(c->x, 50); // a quarter of 200
    move.advance(0.05f);
    EXPECT_EQ(c->x, 100);
    move.advance(0.05f);
    move.advance(0.05f);
    EXPECT_EQ(c->x, 200);
    EXPECT_FALSE(move.isAnimating());
    move.advance(0.05f); // nothing more happens
    EXPECT_EQ(c->x, 200);

    TestTable t;
    BasicPile* a = t.basic(0, 300);
    BasicPile* b = t.basic(200, 300);
    Card* d = t.put(a, "AC");
    MoveRecord jump(cardMove(0, 0, 1));
    jump.apply(t);
    jump.advance(0.3f);
    EXPECT_FALSE(jump.isAnimating());
    ASSERT_EQ(b->count(), 1);
    EXPECT_EQ(b->cardAt(0), d);
    EXPECT_EQ(d->x, 200);
}

TEST_F(MoveTest, UndoPutsBackTheVariantStateTheMoveChanged) {
    // The declaration's bookkeeping after the move chooses a base rank; the
    // undo gives back the table as it was, state and all.
    table.decl.state = rules::STATE_BASE_RANK;
    table.decl.afterMove = [](const rules::GameRules&, rules::Table& t) { t.baseRank = 9; };
    table.put(from, "AC");
    table.put(from, "2C");
    const rules::Table before = table.table();
    MoveRecord move(cardMove(0, 1, 1));
    move.apply(table);
    table.Game::afterMove();
    EXPECT_EQ(table.table().baseRank, 9);
    move.undo(table);
    EXPECT_EQ(rules::hashKey(table.table()), rules::hashKey(before));
    EXPECT_EQ(table.table().baseRank, 0);
    EXPECT_EQ(describe(from), "AC 2C");
}

TEST_F(MoveTest, StockClicksAndRemovalsChangeTheTableAtOnce) {
    table.keepEmptyPlaces = true;
    Card* king = table.put(from, "KH");
    table.put(from, "5C");
    rules::Move removal;
    removal.kind = rules::REMOVE;
    removal.cards = 1;
    removal.from = 0;
    removal.index = 0;
    MoveRecord move(removal);
    move.apply(table);
    EXPECT_FALSE(move.isAnimating());
    EXPECT_EQ(describe(from), "- 5C");
    move.undo(table);
    // The removed card comes back as the card object it was.
    EXPECT_EQ(describe(from), "KH 5C");
    EXPECT_EQ(from->cardAt(0), king);
}

TEST(MoveChain, AdvancesTheFirstAnimatingRecordAndUndoesNewestFirst) {
    std::string log;
    LoggedMove root("r", &log, 1);
    root.addFollowUp(std::make_unique<LoggedMove>("a", &log, 0));
    root.addFollowUp(std::make_unique<LoggedMove>("b", &log, 2));
    root.addFollowUp(std::make_unique<LoggedMove>("c", &log, 1));
    EXPECT_EQ(root.followUpCount(), 3);
    EXPECT_FALSE(root.isFinished());
    root.advanceChain(0.1f);
    EXPECT_EQ(log, "r+");
    root.advanceChain(0.1f);
    root.advanceChain(0.1f);
    root.advanceChain(0.1f);
    EXPECT_EQ(log, "r+b+b+c+");
    EXPECT_TRUE(root.isFinished());
    root.advanceChain(0.1f);
    EXPECT_EQ(log, "r+b+b+c+");
    log.clear();
    TestTable t;
    root.undo(t);
    EXPECT_EQ(log, "cbar");
}

TEST_F(MoveTest, UndoOfFollowUpsThatMovedFurtherCards) {
    BasicPile* third = table.basic(400, 300);
    table.put(from, "5C");
    table.put(from, "4H");
    table.put(from, "3S");
    MoveRecord move(cardMove(0, 2, 1));
    move.apply(table);
    auto f1 = std::make_unique<MoveRecord>(cardMove(0, 1, 1));
    f1->apply(table);
    auto f2 = std::make_unique<MoveRecord>(cardMove(1, 1, 2));
    f2->apply(table);
    move.addFollowUp(std::move(f1));
    move.addFollowUp(std::move(f2));
    EXPECT_EQ(describe(to), "3S");
    EXPECT_EQ(describe(third), "4H");
    move.undo(table);
    EXPECT_EQ(describe(from), "5C 4H 3S");
    EXPECT_EQ(to->count(), 0);
    EXPECT_EQ(third->count(), 0);
}
