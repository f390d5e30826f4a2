// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The exact searches of Golf, Pyramid, Aces Up and Clock over small packed
// positions of their own (solver/small_search.h), for the games whose
// declaration names one of them; solver::solve hands those games here.

#include "rules/rules.h"
#include "solver/general.h"

namespace solver {

// Answers as solver::solve does (the same budgets, the same Result); a
// position the game's search does not model is answered by the general
// search.
Result solveSmallGame(const rules::GameRules& g, const rules::Table& t, const Budget& budget);

} // namespace solver
