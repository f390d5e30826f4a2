// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The solver: does the position on the compact table still lead to a win?
// A depth-first search over the rules layer's moves (each with its automatic
// chain; in Klondike each card the stock can show, with the clicks that show
// it, as one step) that remembers every position it has met by a 128-bit key
// in which interchangeable piles (free cells, the columns of most games, the
// foundations) count as one, tries the foundation and freeing moves first,
// prunes what the game's SolverPolicy proves cannot matter, and stops at a
// node budget, a time budget or a cancel flag. A game whose
// declaration names a search of its own (rules::SolverPolicy::search) is
// searched by that one: Freecell (solver/freecell.h), Spider
// (solver/spider.h), Strategy (solver/strategy.h), Klondike and Yukon
// (solver/klondike.h), Canfield (solver/canfield.h), Idiot's Delight
// (solver/idiots_delight.h); where they need the
// complete search they call this one on a copy of the declaration that
// names the general search. Games whose declaration gives a first stage
// (solver/weigh.h) look best first before the depth-first search, for wins
// only.
//
// Answers: WON with the moves that win from the position, LOST when every
// position reachable from it has been met without a win (a proof: the search
// ran to its end), UNKNOWN when a budget ran out or the search was cancelled.
// For the same position and node budget the answer and the moves are always
// the same.

#include <atomic>
#include <cstdint>
#include <vector>

#include "rules/rules.h"

namespace solver {

enum class Answer : uint8_t { UNKNOWN, WON, LOST };

const char* answerName(Answer a);

struct Budget {
    // Positions expanded; 0 for no limit.
    uint64_t nodes = 5'000'000;
    // Wall-clock milliseconds; 0 for no limit.
    int64_t milliseconds = 0;
    // Memory the search may take for its positions (the store, the set of
    // positions met and the stack), counting room for them to grow; 0 for
    // no limit. Past it the answer is UNKNOWN.
    size_t bytes = 0;
    // Set from another thread to stop the search (the answer is then UNKNOWN).
    const std::atomic<bool>* cancel = nullptr;
};

struct Result {
    Answer answer = Answer::UNKNOWN;
    std::vector<rules::Move> moves; // WON: the winning line from the position
    uint64_t nodes = 0;
    double milliseconds = 0;
    bool cancelled = false;
};

Result solve(const rules::GameRules& g, const rules::Table& t, const Budget& budget = {});

// The search's key of a position: equal for tables that differ only by the
// order of interchangeable piles (and, where the stock turns back without
// limit, by how often it has).
uint64_t positionKey(const rules::GameRules& g, const rules::Table& t);

// The player moves from t in the order the search tries them.
std::vector<rules::Move> orderedMoves(const rules::GameRules& g, const rules::Table& t);

} // namespace solver
