// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How promising a Freecell position looks: the weighings Freecell's own
// search takes turns with (solver/freecell.h, where freecellValue is
// defined, on the search's packed position), which the general search also
// weighs Freecell's moves by when a game's policy asks for them.

#include "rules/rules.h"

namespace solver {

struct FreecellWeights {
    int found;     // per card on the foundations
    int misplaced; // per column card above the ordered run its column starts with
    int buried;    // per card lying on the next card a foundation wants
    int blocker;   // per card above a lower card of its suit
    int over;      // per card above a lower card of any suit
    int cell;      // per free cell
    int column;    // per empty column
    int depth;     // per move from the start
};

// The weighings the search takes turns with, in turn order.
constexpr FreecellWeights FREECELL_WEIGHTS[] = {
    {100, 8, 3, 0, 0, 20, 40, 2},
    {100, 0, 3, 0, 15, 20, 40, 0},
    {100, 8, 3, 10, 0, 6, 12, 0},
    {100, 4, 3, 0, 0, 6, 12, 0},
};

// How promising a Freecell position looks under w (higher is better), before
// the weight of its depth.
int freecellValue(const rules::Table& t, const FreecellWeights& w);

} // namespace solver
