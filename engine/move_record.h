// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Every change of the table is a move record that applies, animates and
// undoes itself. Follow-up records (automatic moves) belong to the record
// they were chained to, so one undo takes back the whole chain.

#include <cstdint>
#include <memory>
#include <vector>

#include "rules/rules.h"

struct Card;
class Game;
class Pile;

class MoveRecord {
public:
    virtual ~MoveRecord() = default;
    virtual void undo(Game& game) = 0;
    virtual void apply(Game& game) = 0;
    virtual void advance(float seconds) = 0;
    virtual bool isAnimating() const = 0;

    void addFollowUp(std::unique_ptr<MoveRecord> record) {
        followUps_.push_back(std::move(record));
    }
    void undoFollowUps(Game& game);
    void advanceChain(float seconds);
    bool isFinished() const;
    int followUpCount() const { return int(followUps_.size()); }

    // The player's action that made this record, for redo: a card move, a
    // stock click or a removal, in the rules layer's terms.
    void setAction(const rules::Move& action) {
        action_ = action;
        hasAction_ = true;
    }
    bool hasAction() const { return hasAction_; }
    const rules::Move& action() const { return action_; }
    // Made again by redo (it then keeps what is left to redo).
    void setReplayed(bool flag) { replayed_ = flag; }
    bool replayed() const { return replayed_; }

protected:
    float elapsed_ = 0.0f;
    bool animating_ = false;

private:
    std::vector<std::unique_ptr<MoveRecord>> followUps_;
    rules::Move action_;
    bool hasAction_ = false;
    bool replayed_ = false;
};

// A record that changes the table at once and never animates.
class InstantMove : public MoveRecord {
public:
    void advance(float) override {}
    bool isAnimating() const override { return false; }
};

// A change the rules layer makes at once (a stock click): its move, and the
// table before it, which the undo puts back exactly.
class TableMove : public InstantMove {
public:
    explicit TableMove(const rules::Move& move) : move_(move) {}
    void apply(Game& game) override;
    void undo(Game& game) override;
    const rules::Move& move() const { return move_; }

private:
    rules::Move move_;
    rules::Undo undo_;
};

// Moves the card at fromIndex and everything above it onto another pile.
class CardMove : public MoveRecord {
public:
    CardMove(int fromIndex, Pile* fromPile, Pile* toPile, bool turnUp);

    void undo(Game& game) override;
    void apply(Game& game) override;
    void advance(float seconds) override;
    bool isAnimating() const override { return animating_; }

    int fromIndex() const { return fromIndex_; }
    Pile* fromPile() const { return fromPile_; }
    Pile* toPile() const { return toPile_; }
    int movedCount() const { return movedCount_; }
    bool savedTopFaceDown() const { return savedTopFaceDown_; }

private:
    int fromIndex_;
    Pile* fromPile_;
    Pile* toPile_;
    bool savedTopFaceDown_ = false;
    int movedCount_ = 0;
    bool turnUp_;
    std::vector<uint8_t> faceBuffer_;
    int32_t savedExtra_ = 0;
    Game* game_ = nullptr;
};

// Pair games: the selected cards taken off the table as one move; the undo
// puts each back in its place.
class PairRemoveMove : public InstantMove {
public:
    explicit PairRemoveMove(Game* game) : game_(game) {}
    void apply(Game& game) override;
    void undo(Game& game) override;
    int removedCount() const { return removedCount_; }

private:
    Game* game_;
    std::vector<int> entries_;
    std::vector<Card*> cards_;
    std::vector<int> piles_;
    int removedCount_ = 0;
};
