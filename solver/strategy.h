// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Strategy's own search: piles 0..3 the foundations, 4..11 the tableau, 12
// the stock the cards are placed from.
//
// Once every card is placed the tableau only gives cards to the
// foundations, so the deal is won exactly when the placing leaves no circle
// of "must go home first" demands (a card above another in its pile goes
// before it, and each suit goes from the ace up). The search places card by
// card, keeping for every card the set of cards that must go before it, and
// never lets a card cover one of its own set. Each of its tries draws an
// order of taking the cards home (the cards by rank with random leeway for
// the suits and the cards, each suit kept in order and each pile's cards as
// they lie) and tries first the pile whose top goes home soonest after the
// card in that order; its other choices mend the order where it fails. The
// tries are depth first within node counts that follow a restart sequence;
// a try that meets every placing proves the position lost. A position
// already blocked (solver/weigh.h) is lost at once; one the search does not
// read (every card placed) goes to the general search.

#include "rules/rules.h"
#include "solver/general.h"

namespace solver {

Result solveStrategy(const rules::GameRules& g, const rules::Table& t, const Budget& budget);

} // namespace solver
