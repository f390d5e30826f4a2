// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The search of Idiot's Delight (every card face up: columns built down in
// alternating colours one card at a time, any card on an empty column,
// single-card reserves that only give, foundations up in suit with the safe
// automatic play) over a packed position of its own: the foundations' ranks
// by suit, the reserve cards as a set and the columns ordered by their
// bottom cards, so every arrangement of the interchangeable piles is one
// position. Every position met is kept whole (solver/exact_search.h), so a
// search that ends without a win proves the loss; every won line is
// replayed through the rules layer before it is answered.

#include "rules/rules.h"
#include "solver/general.h"

namespace solver {

// Answers as solver::solve does; a position the packed form does not model
// (another kind of pile, cards out of place on a foundation, a face-down
// card) is answered by the general search.
Result solveIdiotsDelight(const rules::GameRules& g, const rules::Table& t, const Budget& budget);

} // namespace solver
