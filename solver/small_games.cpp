// SPDX-License-Identifier: GPL-3.0-or-later
// The small games' searches, chosen by the game's declaration; a position
// one of them does not model goes to the general search.

#include "solver/small_games.h"

#include "solver/small_search.h"

namespace solver {

Result solveSmallGame(const rules::GameRules& g, const rules::Table& t, const Budget& budget) {
    Result r;
    bool modelled = false;
    switch (g.solver.search) {
    case rules::SEARCH_GOLF:
        modelled = small::solveGolf(g, t, budget, r);
        break;
    case rules::SEARCH_PYRAMID:
        modelled = small::solvePyramid(g, t, budget, r);
        break;
    case rules::SEARCH_ACES_UP:
        modelled = small::solveAcesUp(g, t, budget, r);
        break;
    case rules::SEARCH_CLOCK:
        modelled = small::solveClock(g, t, budget, r);
        break;
    default:
        break;
    }
    if (modelled) return r;
    rules::GameRules general = g;
    general.solver.search = rules::SEARCH_GENERAL;
    return solveGeneral(general, t, budget);
}

} // namespace solver
