// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Corona's own search over a packed position: the eight foundations as two
// ranks a suit (which foundation holds which suit changes nothing the rules
// read), the twelve tableau piles in the order the automatic play reads
// them, and the stock and waste as one row of cards in the order the stock
// turns them (the talon) with the index of the next card to turn and a mask
// of the cards gone from it (the waste is every turned card not gone; its
// top the last of them).
//
// The game's automatic play (the two-deck safe play, then the refilling of
// an empty pile from the waste or the stock) follows every move exactly as
// on the table. The stock is never a step of its own: a step is k turns
// (any number the stock allows) followed by a card move, where k > 0 only
// when the move takes the waste's top card or its automatic chain refills a
// pile (every other move leads to the same position before the turns as
// after them, so the turns can be moved past it in any winning line).
//
// Every position met is kept packed whole and compared byte for byte, so a
// search that meets every reachable position without a win proves the loss.
// A pile whose card can never leave (a King, or a card both of whose
// successors lie beneath it, above both copies of a lower card of its suit)
// ends the position at once: that card can neither go home nor be moved.
// So does any card of the piles, the waste or the stock that a loose
// reading of what leaving needs (the cards above it gone first, its lower
// cards able to go home, a next higher card able to lie open, a pile able
// to be emptied) can never free. Best first by the declaration's weighing
// and nine others under growing stores finds the wins, then the complete
// depth-first search decides. Every won line is replayed through the rules
// layer before WON is answered.

#include <cstdint>
#include <vector>

#include "rules/rules.h"
#include "solver/general.h"

namespace solver {

// Answers as solver::solve does; a table the packed form does not model
// (another layout, a card face down on the table) goes to the reserve
// games' search.
Result solveCorona(const rules::GameRules& g, const rules::Table& t, const Budget& budget);

namespace corona {

// The packed form of t as the search keys it (empty when it is not
// modelled): equal exactly for tables with the same futures as the search
// sees them.
std::vector<uint8_t> packedOf(const rules::GameRules& g, const rules::Table& t);

// A step from t as the rules layer's moves (the stock clicks, then the card
// move), with the packed form of the position the search takes it to.
struct StepLine {
    std::vector<rules::Move> moves;
    std::vector<uint8_t> packed;
};
// Every step the search takes from t (none where t is not modelled).
std::vector<StepLine> steps(const rules::GameRules& g, const rules::Table& t);

// Whether t holds a card that can never leave its pile (the dead end the
// search stops at).
bool blocked(const rules::GameRules& g, const rules::Table& t);

// Whether t holds a card that no line of play can bring home, read off the
// position by what each card's leaving and going home need (a dead end the
// search stops at; it includes every blocked table).
bool stuck(const rules::GameRules& g, const rules::Table& t);

} // namespace corona

} // namespace solver
