// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Freecell's own search: piles 0..3 the foundations, 4..11 the columns,
// 12..15 the cells.
//
// A position is packed as the foundations' ranks by suit, the cells' cards in
// falling order and the columns ordered by their bottom cards, each column
// ending in a zero: the free cells and the empty columns are interchangeable,
// so every way of filling them gives the same packed position, and the
// packed bytes themselves are what the set of positions met compares (a loss
// is proved over exact positions, never over keys alone). Safe cards go home
// after every move as the game sends them.
//
// The search is best first, the most promising position of all those met
// next; every legal move is tried, so a search that runs out of positions is
// a proof of a loss. No single weighing finds every deal's win soon: each
// leaves a few deals where it wanders among hundreds of thousands of
// positions that another weighing wins in a few hundred. The search
// therefore takes turns with a few weighings under growing node budgets.
// Between the rounds come depth-first stages over every move: unordered,
// for the proofs of loss over few positions and for some wins, and ordered
// by each weighing in turn (the best-looking child first), which walks
// straight to the win of some deals that every best-first turn misses.
// Should every turn fill its store, the general search decides.

#include "rules/rules.h"
#include "solver/freecell_value.h"
#include "solver/general.h"

namespace solver {

// The search above from t under the budget. A table it cannot pack (not
// Freecell's sixteen piles, a card face down or twice, a damaged foundation,
// a column too long) goes to the general search.
Result solveFreecell(const rules::GameRules& g, const rules::Table& t, const Budget& budget);

// The search's complete depth-first stage alone from t, bounded by the
// budget only: the moves of each position tried by the value under order of
// the positions they lead to (null: as generated). Won with a line, lost
// (a proof), or unknown (out of budget, or a table the search cannot pack).
Result solveFreecellDepthFirst(const rules::GameRules& g, const rules::Table& t,
                               const Budget& budget, const FreecellWeights* order);

// The search's packed form of a Freecell table (empty when it cannot pack
// it): equal for tables that differ only by the order of cells, columns and
// foundations.
std::vector<uint8_t> freecellPacked(const rules::Table& t);

} // namespace solver
