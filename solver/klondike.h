// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The search of Klondike (either draw, any redeal limit) and Yukon over a
// packed position of their own: four foundations by suit, seven columns
// (face-down count and cards) and, in Klondike, the stock and waste as one
// row of cards in the order the stock deals them (the talon), of which a
// bit mask says which have left and an index where the waste ends.
//
// The stock is never clicked as a step of its own: every card the waste can
// show within any number of clicks (each card of the pass for one card a
// click, every third for three, and the cards of the next pass while a
// redeal is left) is a move of its own, the clicks and the card's move
// together. The game's automatic safe play follows every move as it does on
// the table. A position is marked met by a 128-bit key of its exact packed
// form in which the columns count as a set (they are interchangeable), so a
// search that runs out of positions proves the loss. Every won line is
// replayed through the rules layer before it is answered.

#include "rules/rules.h"
#include "solver/general.h"

namespace solver {

// Answers as solver::solve does; a position the packed form does not model
// (cards out of place on a foundation, a face-down card above a face-up
// one) is answered by the general search.
Result solveKlondike(const rules::GameRules& g, const rules::Table& t, const Budget& budget);

} // namespace solver
