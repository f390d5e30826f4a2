// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Scarab's own search (solver/packed_search.h's driver) over a small position
// of its own: the top ranks of the two foundations built down from a king and
// of the two built up from an ace, and the eight piles' cards as their ranks
// (no rule of the game reads a suit), one pile after the other with each
// pile's count. Only a pile's top card is ever face up, so the faces follow
// from the counts. The packed form takes the foundations of each kind and
// the piles as sets (their order never bears on a move): equal packed forms
// have the same futures. A child is every legal move: a top card onto
// another pile's top card one rank up or down (king and ace adjacent), or
// onto a foundation; nothing is pruned but the children of a position that
// is lost for a reason seen without a search (no king or ace at the bottom
// of a pile that holds cards, or a card that can never leave its pile; see
// solver/scarab.cpp), so a search that meets every position it can reach
// without a win proves the loss.

#include <cstdint>
#include <vector>

#include "rules/rules.h"
#include "solver/general.h"

namespace solver {

// Answers as solver::solve does; a table the position does not model (not
// Scarab's piles, a foundation that is empty or not built from its king or
// ace, a face-down card on top of a pile or a face-up one beneath it) is
// answered by the general search.
Result solveScarab(const rules::GameRules& g, const rules::Table& t, const Budget& budget);

// The search's packed form of a Scarab table (empty when it does not model
// it).
std::vector<uint8_t> scarabPacked(const rules::GameRules& g, const rules::Table& t);

} // namespace solver
