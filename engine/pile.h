// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Piles: ordered stacks of card entries at a fixed origin, their fanned
// layout and animation, and the hit tests the game asks of them.

#include <memory>
#include <vector>

#include "engine/card.h"
#include "engine/save_buffer.h"
#include "rules/rules.h"

class Pile;

// What a pile asks of the game that holds it: the game's declaration, and
// the declared rule of one of its piles with the flags the current table
// gives it. The game (engine/game.h) is the one owner.
class PileOwner {
public:
    virtual ~PileOwner() = default;
    virtual const rules::GameRules* rules() const = 0;
    virtual rules::PileRule pileRule(int p) const = 0;
};

enum FanDirection : int32_t { FAN_UP = 0, FAN_RIGHT = 1, FAN_DOWN = 2, FAN_LEFT = 3 };

// How a pile lays its cards out: fanned from its origin, each card the
// pile's step (after a face-up or a face-down card) beyond the one below.
struct FanLayout {
    // Sets each card's target; immediate puts it there at once.
    static void place(Pile& pile, bool immediate);
    // Moves every card of the pile the fraction t of the way from home to
    // target (no face rules), and records the drawn positions as home.
    static void interpolate(Pile& pile, float t);
    static void settle(Pile& pile);
};

class Pile {
public:
    Pile(PileOwner* owner, int x, int y);
    virtual ~Pile() = default;
    Pile(const Pile&) = delete;
    Pile& operator=(const Pile&) = delete;

    virtual Card* topCard() const = 0;
    // The card a press at the point would pick (the topmost card hit; only
    // the top card unless the game's declaration lets this pile be picked
    // from the middle). Whether it may be picked is the rules layer's.
    virtual bool pickAt(int px, int py, int& index) const = 0;
    virtual bool containsPoint(int px, int py) const = 0;
    virtual void addCard(Card* card) = 0;
    virtual void clearAt(int index) = 0;
    virtual void putAt(int index, Card* card) = 0;
    virtual void removeTop() = 0;
    virtual bool isActionHit(int px, int py) const = 0;
    virtual bool isStock() const = 0;
    virtual float coveredFraction() const { return 1.0f; }
    virtual void saveExtra(SaveWriter&) const {}
    virtual void loadExtra(SaveReader&) {}
    // Whether the pile's own saved state (its saveExtra bytes) is one play
    // can reach.
    virtual bool savedStateFits() const { return true; }

    // The pile's place in its game's list (and in the game's declaration),
    // set when the game takes it.
    int index() const { return index_; }
    // The pile's rule as the game declares it, with the flags the current
    // table gives it.
    rules::PileRule rule() const;
    // The face rules of the declaration, applied when a glide ends.
    bool onlyTopFaceUp() const;
    bool autoTurnTop() const;
    bool draggable() const { return rule().draggable; }
    // The most entries the pile can hold in play: a plain pile's declared
    // capacity, a stock's deal.
    int capacity() const;

    void afterDeal() { layout(true); }
    void layout(bool immediate) { FanLayout::place(*this, immediate); }
    void animate(float t);
    void settle();
    Card* cardAt(int i) const { return entries_[size_t(i)]; }
    int x() const { return x_; }
    int y() const { return y_; }
    void clear() { entries_.clear(); }
    int count() const { return int(entries_.size()); }
    bool isEmpty() const;

    // The size of this pile's cards, set by the game that holds the pile.
    int cardWidth() const { return cardWidth_; }
    int cardHeight() const { return cardHeight_; }
    void setCardSize(int width, int height) {
        cardWidth_ = width;
        cardHeight_ = height;
    }
    // The card hit test with this pile's card size.
    bool cardContains(const Card* card, int px, int py) const {
        return card->containsPoint(px, py, cardWidth_, cardHeight_);
    }

    int presentCount() const;

    // Raw entry access for records and the saved-game loader: no face or
    // angle changes, no per-kind rules.
    void appendEntry(Card* card) { entries_.push_back(card); }
    void popEntry() {
        if (!entries_.empty()) entries_.pop_back();
    }
    void setEntry(int i, Card* card) { entries_[size_t(i)] = card; }
    Card* lastEntry() const { return entries_.empty() ? nullptr : entries_.back(); }

    int faceUpOffset() const { return faceUpOffset_; }
    void setFaceUpOffset(int v) { faceUpOffset_ = v; }
    int faceDownOffset() const { return faceDownOffset_; }
    void setFaceDownOffset(int v) { faceDownOffset_ = v; }
    int fanDirection() const { return fanDirection_; }
    void setFanDirection(int v) { fanDirection_ = v; }
    bool showOutline() const { return showOutline_; }
    void setShowOutline(bool v) { showOutline_ = v; }
    // An empty pile a hint names as the place a card goes: its outline is
    // drawn lit.
    bool highlighted = false;
    int angle() const { return angle_; }
    void setAngle(int v) { angle_ = v; }

protected:
    friend class Game;
    void setIndex(int i) { index_ = i; }

    PileOwner* owner_;
    int index_ = -1;
    int x_, y_;
    std::vector<Card*> entries_;
    int faceUpOffset_ = 0;
    int faceDownOffset_ = 0;
    int fanDirection_ = FAN_UP;
    bool showOutline_ = false;
    int angle_ = 0;
    int cardWidth_ = DEFAULT_CARD_WIDTH;
    int cardHeight_ = DEFAULT_CARD_HEIGHT;

    // The plain rectangle at the origin with the current card size.
    bool originContains(int px, int py) const;
};

// A pile of cards the player picks from and drops on, as its declaration
// allows: a column, a foundation, a cell, a waste.
class BasicPile : public Pile {
public:
    // outline: the empty place is drawn.
    BasicPile(PileOwner* owner, int x, int y, int fanDirection, int fanOffset, bool outline);

    Card* topCard() const override { return lastEntry(); }
    bool pickAt(int px, int py, int& index) const override;
    bool containsPoint(int px, int py) const override;
    void addCard(Card* card) override;
    void clearAt(int index) override;
    void putAt(int index, Card* card) override;
    void removeTop() override { popEntry(); }
    bool isActionHit(int, int) const override { return false; }
    bool isStock() const override { return false; }
    float coveredFraction() const override;
};
