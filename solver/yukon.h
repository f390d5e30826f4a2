// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Yukon's own search over a packed position: the foundations' ranks by suit
// and seven columns (face-down count and cards). Yukon has no stock, and any
// face-up card moves with every card above it, so the columns are all there
// is; the game's automatic safe play follows every move as on the table.
//
// Every position the complete search meets is kept whole in a canonical
// packed form (the face-down cards by their count alone, since they never
// move; the columns with nothing face down as a set), compared byte for byte,
// so a search that runs out proves the loss with no collision caveat.
// Best-first turns under several weighings look for wins between slices of
// that complete depth-first search, which carries on where it stopped; every
// won line is replayed through the rules layer before it is answered.

#include "rules/rules.h"
#include "solver/general.h"

namespace solver {

// How the search applies its rules. The defaults are the sound rules the
// game's search uses; the others apply a rule wrongly, so that a test can
// show its position tells the two apart (the wrong rule loses the win).
struct YukonRules {
    // Moves off a face-up card kept only where the card they uncover goes
    // home, takes a card or moves alone (the sound rule also keeps them where
    // that card, or one beneath it, can be carried onto the moved cards).
    bool narrowUncovering = false;
    // A card goes home alone when both cards of the other colour one rank
    // down are home, or both two down and the other suit of its colour three
    // down (sound in Klondike, where a card placed onto it carries at most
    // one card; not in Yukon).
    bool homeByRanks = false;
};

// Answers as solver::solve does; a position the packed form does not model
// (a card out of place on a foundation, a face-down card above a face-up
// one, cards outside the foundations and columns) goes to the general search.
Result solveYukon(const rules::GameRules& g, const rules::Table& t, const Budget& budget,
                  const YukonRules& how = YukonRules{});

} // namespace solver
