// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Every change of the table is a move record: the rules layer's move with
// its exact undo, and the glide that shows it. Follow-up records (automatic
// moves) belong to the record they were chained to, so one undo takes back
// the whole chain.

#include <cstdint>
#include <memory>
#include <vector>

#include "rules/rules.h"

struct Card;
class Game;
class Pile;

class MoveRecord {
public:
    // A move of the rules layer on the game's table. A card move glides:
    // each card whose place it changes travels from where it was drawn to
    // its new place. Any other move (a stock click, a removal) changes the
    // table at once.
    explicit MoveRecord(const rules::Move& move);
    virtual ~MoveRecord() = default;
    MoveRecord(const MoveRecord&) = delete;
    MoveRecord& operator=(const MoveRecord&) = delete;

    // The rules layer's change of the game's table, shown with every card
    // keeping its card object; a glide starts from where the cards lie.
    virtual void apply(Game& game);
    // Puts back the table exactly as it was before the move (and before its
    // follow-ups), at once.
    virtual void undo(Game& game);
    virtual void advance(float seconds);
    virtual bool isAnimating() const { return animating_; }

    // The rules layer's move this record makes.
    const rules::Move& move() const { return move_; }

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
    // A record with no move of its own, for tests that log what the chain
    // asks of its records.
    MoveRecord() = default;

private:
    rules::Move move_;
    rules::Undo undo_;
    // The piles whose cards glide, and how far the glide has come.
    std::vector<Pile*> gliding_;
    float elapsed_ = 0.0f;
    bool animating_ = false;
    // The faces cards take when the glide ends.
    struct Face {
        Card* card;
        bool faceDown;
    };
    std::vector<Face> settleFaces_;
    std::vector<std::unique_ptr<MoveRecord>> followUps_;
    rules::Move action_;
    bool hasAction_ = false;
    bool replayed_ = false;
};
