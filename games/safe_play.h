#pragma once
// Safe automatic play to four one-deck foundations built up in suit: a card
// goes up by itself once it can no longer be of use on the table.

#include <memory>

#include "engine/move_record.h"
#include "engine/pile.h"

// One move of a safe top card from the sources (in their order) to its
// foundation, or null. baseRank 0 means no base has been chosen yet.
std::unique_ptr<CardMove> findSafeFoundationMove(Pile* const* sources, int sourceCount,
                                                 Pile* const* foundations, int baseRank, bool wrap);

Pile* firstEmptyPile(Pile* const* piles, int count);
Pile* foundationWithSuit(int suit, Pile* const* foundations);
bool reachedRank(int needed, int topRank, int baseRank, bool wrap);
