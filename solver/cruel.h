// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Cruel's own search (solver/packed_search.h's driver) over a small position
// of its own: the ranks put away by suit and the twelve piles' cards one
// after the other with each pile's count. Every card is known; only the top
// card of a pile is ever face up, so the faces follow from the counts. A
// child is every legal move: a top card to its foundation, a top card onto
// the next higher card of its suit on another pile, and the redeal (all the
// piles gathered in order and dealt again four to a pile) where it changes
// the piles, unless the redeal leads to a dead end (below). Nothing else is
// pruned, so a search that meets every position it can reach without a win
// proves the loss.
//
// Playing a card home is not always at least as good as keeping it: the
// redeal deals the gathered cards in fours, and a card kept in the piles
// moves every card after it one place on, which can bring a card a
// foundation wants to the top of its pile
// (tests/solver/scarab_cruel_search_test.cpp holds such a position). The
// search therefore never plays a card home alone.
//
// What it does cut is a dead end: a position as a redeal leaves it whose
// first cards can never change (cruelFrozenFront) is lost, so such a redeal
// is never searched, and a table that lies so is answered LOST at once.
// The argument is written beside the test in solver/cruel.cpp;
// tests/solver/cruel_search_test.cpp holds, for each of its conditions, a
// won position that the test would take for lost without it.

#include <cstdint>
#include <vector>

#include "rules/rules.h"
#include "solver/general.h"

namespace solver {

// Answers as solver::solve does; a table the position does not model (not
// Cruel's piles, a foundation that is empty or not one suit up from its ace,
// a card twice, a face-down card on top of a pile or a face-up one beneath
// it) is answered by the general search.
Result solveCruel(const rules::GameRules& g, const rules::Table& t, const Budget& budget);

// Whether t lies as a redeal leaves it (four cards to a pile in order) with
// a run of cards from the first pile's bottom on that can never change, so
// that none of them ever goes home: such a table is lost.
bool cruelFrozenFront(const rules::GameRules& g, const rules::Table& t);

// The search's packed form of a Cruel table (empty when it does not model
// it): equal exactly for tables with the same cards in the same places.
std::vector<uint8_t> cruelPacked(const rules::GameRules& g, const rules::Table& t);

} // namespace solver
