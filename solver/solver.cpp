// SPDX-License-Identifier: GPL-3.0-or-later
#include "solver/solver.h"

#include "solver/canfield.h"
#include "solver/corona.h"
#include "solver/cruel.h"
#include "solver/freecell.h"
#include "solver/general.h"
#include "solver/idiots_delight.h"
#include "solver/klondike.h"
#include "solver/reserve_games.h"
#include "solver/scarab.h"
#include "solver/small_games.h"
#include "solver/spider.h"
#include "solver/strategy.h"
#include "solver/yukon.h"

namespace solver {

// Picks one search by the game's declared policy alone, without looking at the table, and passes
// the game, position and budget through unchanged. The chosen search's Result is returned as it
// comes, so falling back on a position it cannot model is left to that search.
Result solve(const rules::GameRules& g, const rules::Table& root, const Budget& budget) {
    switch (g.solver.search) {
    case rules::SEARCH_FREECELL:
        return solveFreecell(g, root, budget);
    // Turns to the general search by itself when the table does not pack or a nonzero memory
    // budget is below 256 KiB.
    case rules::SEARCH_SPIDER:
        return solveSpider(g, root, budget);
    case rules::SEARCH_STRATEGY:
        return solveStrategy(g, root, budget);
    case rules::SEARCH_KLONDIKE:
        return solveKlondike(g, root, budget);
    case rules::SEARCH_RESERVE:
        return solveReserveGame(g, root, budget);
    case rules::SEARCH_SCARAB:
        return solveScarab(g, root, budget);
    case rules::SEARCH_CRUEL:
        return solveCruel(g, root, budget);
    case rules::SEARCH_CANFIELD:
        return solveCanfield(g, root, budget);
    case rules::SEARCH_IDIOTS_DELIGHT:
        return solveIdiotsDelight(g, root, budget);
    case rules::SEARCH_CORONA:
        return solveCorona(g, root, budget);
    case rules::SEARCH_YUKON:
        return solveYukon(g, root, budget);
    // These four share one entry, which can still tell them apart by the policy in g.
    case rules::SEARCH_GOLF:
    case rules::SEARCH_PYRAMID:
    case rules::SEARCH_ACES_UP:
    case rules::SEARCH_CLOCK:
        return solveSmallGame(g, root, budget);
    case rules::SEARCH_GENERAL:
        break;
    }
    // With no default label above, a value matching no case also ends here.
    return solveGeneral(g, root, budget);
}

} // namespace solver
