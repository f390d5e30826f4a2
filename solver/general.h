// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The general search, which decides any game over the rules layer's moves:
// a depth-first search (each move with its automatic chain; in Klondike each
// card the stock can show, with the clicks that show it, as one step) that
// remembers every position it has met by a 128-bit key in which
// interchangeable piles (free cells, the columns of most games, the
// foundations) count as one, tries the foundation and freeing moves first,
// prunes what the game's SolverPolicy proves cannot matter, and stops at a
// node budget, a time budget or a cancel flag. Games whose declaration gives
// a first stage (solver/weigh.h) look best first before the depth-first
// search, for wins only. The searches of the games' own call it where they
// need the complete search. For the same position and node budget the
// answer and the moves are always the same.

#include "solver/result.h"

namespace solver {

Result solveGeneral(const rules::GameRules& g, const rules::Table& t, const Budget& budget = {});

// The search's key of a position: equal for tables that differ only by the
// order of interchangeable piles (and, where the stock turns back without
// limit, by how often it has).
uint64_t positionKey(const rules::GameRules& g, const rules::Table& t);

// The player moves from t in the order the search tries them.
std::vector<rules::Move> orderedMoves(const rules::GameRules& g, const rules::Table& t);

} // namespace solver
