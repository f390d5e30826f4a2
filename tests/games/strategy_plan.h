// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A plan that wins Strategy deals for the tests: place every card so that
// each tableau pile falls from bottom to top, then play the piles out to the
// foundations. A player, not a search: it asks the game's own move test.

#include "pile_play.h"
#include "tests/games/named_piles.h"

namespace strategy_plan {

using pile_play::centreOf;
using pile_play::drag;
using pile_play::finishMoves;
using pile_play::Point;

// Places every card on the pile whose top is the lowest rank not below it, so
// that each pile falls from bottom to top; false when eight piles are not enough.
inline bool placeFalling(Game& game) {
    while (named::stock(game)->count() > 0) {
        const int rank = named::stock(game)->topCard()->rank;
        int best = -1;
        for (int k = 0; k < 8; ++k) {
            const Card* top = named::tableau(game, k)->topCard();
            if (top && top->rank >= rank &&
                (best < 0 || top->rank < named::tableau(game, best)->topCard()->rank))
                best = k;
        }
        for (int k = 0; k < 8 && best < 0; ++k)
            if (named::tableau(game, k)->count() == 0) best = k;
        if (best < 0) return false;
        const Point p = centreOf(named::tableau(game, best));
        game.onPress(p.x, p.y);
        finishMoves(game);
    }
    return true;
}

// Drags tableau tops to the foundations while any may go.
inline void playToFoundations(Game& game) {
    for (bool moved = true; moved;) {
        moved = false;
        for (int k = 0; k < 8 && !moved; ++k)
            for (int f = 0; f < 4 && !moved; ++f)
                if (named::tableau(game, k)->count() > 0 &&
                    game.canMove(named::tableau(game, k), named::foundation(game, f),
                                 named::tableau(game, k)->count() - 1)) {
                    drag(game, named::tableau(game, k), named::foundation(game, f));
                    moved = true;
                }
    }
}

} // namespace strategy_plan
