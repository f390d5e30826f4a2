#pragma once
// Small helpers the game tests share.

#include <gtest/gtest.h>

#include <utility>

#include "engine/game.h"

// Lets the current move and its automatic follow-ups run to their end.
inline void finishMoves(Game& game) {
    for (int guard = 0; game.isAnimating() && guard < 1000; ++guard)
        game.advance(0.05f);
}

// Gives the card at an entry the given suit and rank by swapping identities
// with the deck card that has them, so the deck stays one full pack.
inline void setCard(Game& game, Pile* pile, int entry, int suit, int rank) {
    Card* target = pile->cardAt(entry);
    ASSERT_NE(target, nullptr);
    for (int i = 0; i < game.deck()->cardCount(); ++i) {
        Card* c = game.deck()->cardAt(i);
        if (c->suit == suit && c->rank == rank) {
            std::swap(c->suit, target->suit);
            std::swap(c->rank, target->rank);
            return;
        }
    }
    FAIL() << "no such card";
}

// A point on the visible part of the card at index of a downward fan (the
// strip above the next card).
inline void pressPoint(const Pile* pile, int index, int& x, int& y) {
    const Card* c = pile->cardAt(index);
    x = c->homeX + CARD_WIDTH / 2;
    y = c->homeY + CARD_HEIGHT - 3;
}
