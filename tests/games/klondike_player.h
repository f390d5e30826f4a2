// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Pointer helpers of the Klondike tests and a simple greedy player that
// wins chosen deals through them.

#include <gtest/gtest.h>

#include <vector>

#include "tests/games/named_piles.h"

namespace klondike_player {

inline void finish(Game& game) {
    for (int i = 0; i < 1000 && game.isAnimating(); ++i)
        game.advance(0.05f);
}

// Index of the lowest face-up card of a pile, or -1.
inline int firstFaceUp(const Pile* p) {
    for (int i = 0; i < p->count(); ++i)
        if (p->cardAt(i) && !p->cardAt(i)->faceDown) return i;
    return -1;
}

// Drags the card at index of one pile so that its centre lands on the top
// card of another pile (or the middle of its empty place), through the
// game's pointer input as the host delivers it.
inline void drag(Game& game, Pile* from, int index, Pile* to) {
    const Card* c = from->cardAt(index);
    const bool last = index == from->count() - 1;
    const int px = last ? c->homeX + game.cardWidth() / 2 : c->homeX + 10;
    const int py = last ? c->homeY + game.cardHeight() / 2 : c->homeY + game.cardHeight() - 3;
    const Card* top = to->topCard();
    const int tx = (top ? top->homeX : to->x()) + game.cardWidth() / 2;
    const int ty = (top ? top->homeY : to->y()) + game.cardHeight() / 2;
    const int rx = tx - (game.cardWidth() / 2 + c->x - px);
    const int ry = ty - (game.cardHeight() / 2 + c->y - py);
    game.onDrag(px, py);
    game.onPress(px, py);
    game.onDrag(rx, ry);
    game.onRelease(rx, ry);
    game.onDrag(rx, ry);
}

// Clicks the stock as a player does.
inline void clickStock(Game& game) {
    game.onPress(named::stock(game)->x() + 20, named::stock(game)->y() + 20);
    game.onRelease(named::stock(game)->x() + 20, named::stock(game)->y() + 20);
}

// A simple player that asks only the game's own move test and plays with the
// pointer: cards up to the
// foundations first, then tableau runs that uncover a card, then the waste
// card onto the tableau, then the stock.
class GreedyPlayer {
public:
    explicit GreedyPlayer(Game& game) : game_(game) {}

    // Plays until nothing is left to do; true when the game is won.
    bool play(int maxSteps = 2000) {
        for (int step = 0; step < maxSteps && !game_.isWon(); ++step)
            if (!stepOnce()) break;
        return game_.isWon();
    }

private:
    Pile* wasteTop() const {
        if (named::drawWaste(game_)->count() > 0) return named::drawWaste(game_);
        if (named::restWaste(game_)->count() > 0) return named::restWaste(game_);
        return nullptr;
    }
    bool tryMove(Pile* from, int index, Pile* to) {
        if (!game_.canMove(from, to, index)) return false;
        const int before = game_.moves();
        drag(game_, from, index, to);
        finish(game_);
        // The drag must have made exactly this move.
        EXPECT_EQ(game_.moves(), before + 1);
        return game_.moves() == before + 1;
    }
    bool stepOnce() {
        std::vector<Pile*> sources;
        for (int i = 0; i < 7; ++i)
            sources.push_back(named::tableau(game_, i));
        if (Pile* w = wasteTop()) sources.push_back(w);
        for (Pile* from : sources)
            for (int f = 0; f < 4; ++f)
                if (from->count() > 0 &&
                    tryMove(from, from->count() - 1, named::foundation(game_, f)))
                    return true;
        for (int i = 0; i < 7; ++i) {
            Pile* from = named::tableau(game_, i);
            const int base = firstFaceUp(from);
            if (base < 0) continue;
            for (int j = 0; j < 7; ++j) {
                Pile* to = named::tableau(game_, j);
                if (to == from || (base == 0 && to->count() == 0)) continue;
                if (tryMove(from, base, to)) return true;
            }
        }
        if (Pile* w = wasteTop())
            for (int j = 0; j < 7; ++j)
                if (tryMove(w, w->count() - 1, named::tableau(game_, j))) return true;
        const int before = game_.moves();
        clickStock(game_);
        return game_.moves() == before + 1;
    }

    Game& game_;
};

} // namespace klondike_player
