// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The solver: does the position on the compact table still lead to a win?
// solve() hands the position to the search the game's declaration names
// (rules::SolverPolicy::search): Freecell (solver/freecell.h), Spider
// (solver/spider.h), Strategy (solver/strategy.h), Klondike and Yukon
// (solver/klondike.h), Canfield (solver/canfield.h), Idiot's Delight
// (solver/idiots_delight.h), Scarab (solver/scarab.h), Cruel
// (solver/cruel.h), the reserve games (solver/reserve_games.h), the small
// games (solver/small_games.h), or the general search (solver/general.h).
// The answers and budgets are in solver/result.h.

#include "solver/general.h"
#include "solver/result.h"

namespace solver {

Result solve(const rules::GameRules& g, const rules::Table& t, const Budget& budget = {});

} // namespace solver
