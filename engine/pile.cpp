// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/pile.h"

#include <algorithm>

void FanLayout::interpolate(Pile& pile, float t) {
    for (int i = 0; i < pile.count(); ++i) {
        Card* c = pile.cardAt(i);
        if (!c) continue;
        c->x = int(float(c->homeX) + float(c->targetX - c->homeX) * t);
        c->y = int(float(c->homeY) + float(c->targetY - c->homeY) * t);
    }
}

void FanLayout::settle(Pile& pile) {
    for (int i = 0; i < pile.count(); ++i) {
        Card* c = pile.cardAt(i);
        if (!c) continue;
        c->homeX = c->x;
        c->homeY = c->y;
    }
}

void FanLayout::place(Pile& pile, bool immediate) {
    int32_t ax = pile.x() * 256;
    int32_t ay = pile.y() * 256;
    // Empty entries keep their place with the step of the card below them;
    // empty entries at the bottom (a pyramid row whose first cards are gone)
    // take the face-up step, so the cards above do not slide down the row.
    int32_t d = pile.faceUpOffset();
    for (int i = 0; i < pile.count(); ++i) {
        Card* c = pile.cardAt(i);
        if (c) {
            c->angle = pile.angle();
            c->homeX = c->x;
            c->homeY = c->y;
            c->targetX = ax >> 8;
            c->targetY = ay >> 8;
            d = c->faceDown ? pile.faceDownOffset() : pile.faceUpOffset();
        }
        switch (pile.fanDirection()) {
        case FAN_UP:
            ay += d;
            break;
        case FAN_RIGHT:
            ax += d;
            break;
        case FAN_DOWN:
            ay -= d;
            break;
        default:
            ax -= d;
            break;
        }
    }
    if (immediate) {
        interpolate(pile, 1.0f);
        settle(pile);
    }
}

Pile::Pile(PileOwner* owner, int x, int y) : owner_(owner), x_(x), y_(y) {}

rules::PileRule Pile::rule() const {
    return owner_ ? owner_->pileRule(index_) : rules::PileRule{};
}

namespace {
// The pile's declaration as it stands, without the table's flags.
const rules::PileRule* declared(const PileOwner* owner, int index) {
    const rules::GameRules* g = owner ? owner->rules() : nullptr;
    return g && index >= 0 && index < g->pileCount ? &g->piles[index] : nullptr;
}
} // namespace

bool Pile::onlyTopFaceUp() const {
    const rules::PileRule* r = declared(owner_, index_);
    return r && r->onlyTopFaceUp;
}

bool Pile::autoTurnTop() const {
    const rules::PileRule* r = declared(owner_, index_);
    return !r || r->autoTurnTop;
}

int Pile::capacity() const {
    const rules::PileRule* r = declared(owner_, index_);
    if (!r) return 0;
    return r->kind == rules::BASIC ? r->maxCards : owner_->rules()->dealing.cards[index_];
}

void Pile::animate(float t) {
    FanLayout::interpolate(*this, t);
    if (t < 1.0f) return;
    const int n = count();
    if (onlyTopFaceUp() && n > 1)
        for (int i = 0; i < n - 1; ++i)
            if (Card* c = cardAt(i)) c->faceDown = true;
    if (autoTurnTop() && n > 0)
        if (Card* top = cardAt(n - 1)) top->faceDown = false;
}

void Pile::settle() {
    FanLayout::settle(*this);
}

bool Pile::isEmpty() const {
    return std::none_of(entries_.begin(), entries_.end(), [](Card* c) { return c != nullptr; });
}

int Pile::presentCount() const {
    return int(
        std::count_if(entries_.begin(), entries_.end(), [](Card* c) { return c != nullptr; }));
}

bool Pile::originContains(int px, int py) const {
    return x_ < px && px < x_ + cardWidth_ && y_ < py && py < y_ + cardHeight_;
}

BasicPile::BasicPile(PileOwner* owner, int x, int y, int fanDirection, int fanOffset, bool outline)
    : Pile(owner, x, y) {
    fanDirection_ = fanDirection;
    faceUpOffset_ = fanOffset;
    faceDownOffset_ = fanOffset;
    showOutline_ = outline;
}

bool BasicPile::pickAt(int px, int py, int& index) const {
    if (count() == 0) return false;
    const rules::GameRules* g = owner_ ? owner_->rules() : nullptr;
    const rules::PileRule* r = declared(owner_, index_);
    if (g && g->runPicking && r && r->pickFromMiddle) {
        for (int i = count() - 1; i >= 0; --i) {
            const Card* c = cardAt(i);
            if (!c || c->faceDown) return false;
            if (!cardContains(c, px, py)) continue;
            index = i;
            return true;
        }
        return false;
    }
    index = count() - 1;
    const Card* top = cardAt(index);
    return top && cardContains(top, px, py);
}

bool BasicPile::containsPoint(int px, int py) const {
    if (count() == 0) return originContains(px, py);
    for (int i = count() - 1; i >= 0; --i)
        if (Card* c = cardAt(i); c && cardContains(c, px, py)) return true;
    return false;
}

void BasicPile::addCard(Card* card) {
    card->angle = angle_;
    card->faceDown = false;
    appendEntry(card);
}

void BasicPile::clearAt(int index) {
    if (index == count() - 1)
        popEntry();
    else
        setEntry(index, nullptr);
}

void BasicPile::putAt(int index, Card* card) {
    if (index == count())
        appendEntry(card);
    else
        setEntry(index, card);
}

float BasicPile::coveredFraction() const {
    const int step = std::max(faceUpOffset_ >> 8, faceDownOffset_ >> 8) + 5;
    const int d = fanDirection_ == FAN_DOWN ? cardHeight_ : cardWidth_;
    return float(step) / float(d);
}
