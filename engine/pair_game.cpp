// SPDX-License-Identifier: GPL-3.0-or-later
// The pair games' input mode of the drawn game: cards are removed in groups
// whose ranks add up to 13 instead of being moved. The first seven piles are
// the rows of a pyramid, front row first; which card is free, and what a
// removal does, is the rules layer's.
#include "engine/game.h"

#include <algorithm>
#include <vector>

void Game::pairPress(int x, int y) {
    for (int i = 0; i < pileCount(); ++i) {
        Pile* pile = pileAt(i);
        if (pile->isActionHit(x, y)) {
            setLifted(false);
            clickStock(i);
        }
        for (int n = pile->count() - 1; n >= 0; --n) {
            Card* c = pile->cardAt(n);
            if (!c || !pile->cardContains(c, x, y) || !rules::isFree(*rules(), table(), i, n))
                continue;
            c->lifted = true;
            if (selectedCount_ < maxSelected()) {
                growSelection(maxSelected());
                selectedEntries_[size_t(selectedCount_)] = n;
                selectedPiles_[size_t(selectedCount_)] = i;
                ++selectedCount_;
            }
            if (selectionSumIs13()) {
                removeSelection();
            } else if (selectedCount_ >= maxSelected()) {
                setLifted(false);
            }
            return;
        }
    }
    setLifted(false);
}

void Game::removeSelection() {
    rules::Move action;
    action.kind = rules::REMOVE;
    action.cards = uint8_t(std::min(selectedCount_, 2));
    action.from = uint8_t(selectedPiles_[0]);
    action.index = uint8_t(selectedEntries_[0]);
    if (selectedCount_ > 1) {
        action.from2 = uint8_t(selectedPiles_[1]);
        action.index2 = uint8_t(selectedEntries_[1]);
    }
    const int n = selectedCount_;
    const std::vector<int> piles = selectedPiles_, entries = selectedEntries_;
    // The selected cards come down before they leave the table.
    setLifted(false);
    auto move = std::make_unique<MoveRecord>(action);
    // A removal names at most two cards: a larger selection removes the
    // rest one by one as follow-ups of the same record, and is not redone.
    if (n <= 2) move->setAction(action);
    move->apply(*this);
    for (int k = 2; k < n; ++k) {
        rules::Move one;
        one.kind = rules::REMOVE;
        one.cards = 1;
        one.from = uint8_t(piles[size_t(k)]);
        one.index = uint8_t(entries[size_t(k)]);
        auto rest = std::make_unique<MoveRecord>(one);
        rest->apply(*this);
        move->addFollowUp(std::move(rest));
    }
    pushHistory(std::move(move));
}

bool Game::playRemoval(const rules::Move& action) {
    const int n = action.cards;
    if (n < 1 || n > 2 || n > maxSelected()) return false;
    const int piles[2] = {action.from, action.from2};
    const int entries[2] = {action.index, action.index2};
    setLifted(false);
    growSelection(n);
    for (int k = 0; k < n; ++k) {
        if (piles[k] >= pileCount() || entries[k] >= pileAt(piles[k])->count() ||
            !pileAt(piles[k])->cardAt(entries[k]) ||
            !rules::isFree(*rules(), table(), piles[k], entries[k]))
            return false;
        selectedPiles_[size_t(k)] = piles[k];
        selectedEntries_[size_t(k)] = entries[k];
    }
    selectedCount_ = n;
    if (!selectionSumIs13()) {
        selectedCount_ = 0;
        return false;
    }
    removeSelection();
    return true;
}

void Game::growSelection(int n) {
    if (selectedEntries_.size() < size_t(n)) {
        selectedEntries_.resize(size_t(n));
        selectedPiles_.resize(size_t(n));
    }
}

bool Game::selectionSumIs13() const {
    int sum = 0;
    for (int k = 0; k < selectedCount_; ++k) {
        const Card* c = pileAt(selectedPiles_[size_t(k)])->cardAt(selectedEntries_[size_t(k)]);
        if (c) sum += c->rank;
    }
    return selectedCount_ > 0 && sum == 13;
}

void Game::liftSelection(bool flag) {
    for (int k = 0; k < selectedCount_; ++k) {
        Pile* p = pileAt(selectedPiles_[size_t(k)]);
        const int e = selectedEntries_[size_t(k)];
        if (e < p->count())
            if (Card* c = p->cardAt(e)) c->lifted = flag;
    }
    selectedCount_ = 0;
}
