// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The search of the games with reserves and a stock or a redeal (Canfield,
// Scarab, Duchess, Corona, Cruel, Idiot's Delight): a complete depth-first
// search over the rules layer's own moves, each played with its automatic
// chain by rules::play, that
//
// - keeps every position it has met whole, packed with the interchangeable
//   piles in one order (the declaration's groups; where no rule reads a
//   suit, each card as its rank), so that a search that ends without a win
//   is an exact proof of a loss;
// - takes the stock as "stock steps": from a position, every card move that
//   the stock's turns make possible or change (a card played from the waste
//   after any number of turns, or a move whose automatic chain then takes
//   something from the waste or the stock) is one step with the turns before
//   it, and a position reached by turning alone is never a node. A move that
//   the turns before it do not change is taken only before them (see
//   stockSteps in the source for why no win is lost);
// - looks best first, the most promising position of all it has met next,
//   by a weighing the declaration gives (cards put away, face down, in the
//   reserves, the waste and the stock, lying on a card they do not build
//   on; empty columns; the turns a step takes), in stores that grow, taking
//   turns with three weighings of a stock turn where the game has a stock;
// - then searches depth first to the end (the steps in the same order), or
//   hands over to the general search where the declaration says so;
// - replays a winning line through the rules before it answers WON.
//
// A game may first let the general search try a few thousand positions of
// its own (SolverPolicy::generalProbe).

#include <cstdint>
#include <vector>

#include "rules/rules.h"
#include "solver/general.h"

namespace solver {

Result solveReserveGame(const rules::GameRules& g, const rules::Table& t, const Budget& budget);

// The search's packed form of a position: equal for tables that differ only
// by the order of interchangeable piles (and, where the stock turns back
// without limit, by how often it has). Two tables with the same packed form
// have the same futures.
std::vector<uint8_t> reservePacked(const rules::GameRules& g, const rules::Table& t);

// A step of the search: turns clicks on the stock, then move (played with
// its automatic chain).
struct StockStep {
    uint16_t turns = 0;
    rules::Move move;
};

// The steps from t (the search's children, unordered), each with the table
// it leads to. With stockSteps false, every legal move alone (a stock click
// is then a step of its own): the plain search the tests compare against.
void reserveSteps(const rules::GameRules& g, const rules::Table& t, bool stockSteps,
                  std::vector<StockStep>& steps, std::vector<rules::Table>& tables);

} // namespace solver
