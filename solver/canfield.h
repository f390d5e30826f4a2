// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The search of Canfield over a packed position of its own: the cards home
// by suit (from the deal's base rank, round the corner), the reserve's
// count, the four tableau piles ordered by their bottom cards, and the stock
// with its wastes as one row of cards in the order the stock deals them
// (the talon), a mask of the cards gone from it and the index where the
// waste ends.
//
// The stock is never clicked as a step of its own. Each card the waste can
// show within any number of clicks (three cards a click, the stock turned
// back as often as needed) is a move of its own, the clicks and the card's
// move together; and a move from the tableau whose automatic refilling
// reads the waste (the reserve is used up) is a move once for each waste
// the clicks can lay out, where that gives another position. Every position
// met is kept whole (solver/exact_search.h), so a search that ends without
// a win proves the loss; every won line is replayed through the rules layer
// (the clicks as the stock's own) before it is answered.

#include "rules/rules.h"
#include "solver/general.h"

namespace solver {

// Answers as solver::solve does; a position the packed form does not model
// (a limited stock, cards out of place on a foundation, a face-down card in
// the tableau) is answered by the general search.
Result solveCanfield(const rules::GameRules& g, const rules::Table& t, const Budget& budget);

} // namespace solver
