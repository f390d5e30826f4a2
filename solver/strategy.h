// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Strategy's own search: piles 0..3 the foundations, 4..11 the tableau, 12
// the stock the cards are placed from.
//
// Once every card is placed the tableau only gives cards to the
// foundations, so the deal is won exactly when some order of taking the
// cards home, each suit from the ace up, takes every pile's cards from the
// top down. For one such order the best placing is known: each card goes
// onto the pile whose top is to go home soonest after it (an empty pile only
// when there is none); the deal is won by that order when this never wants
// a ninth pile. The search therefore tries orders (the cards by rank, with
// growing random leeway, each suit kept in order and each pile's cards as
// they lie), each tried order counted as the placements it makes; when none
// has placed every card the general search decides, and a position already
// blocked (solver/weigh.h) is lost at once.

#include "rules/rules.h"
#include "solver/general.h"

namespace solver {

Result solveStrategy(const rules::GameRules& g, const rules::Table& t, const Budget& budget);

} // namespace solver
