// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What every search of the solver is given and answers: its budget and its
// result. Answers: WON with the moves that win from the position, LOST when
// every position reachable from it has been met without a win (a proof: the
// search ran to its end), UNKNOWN when a budget ran out or the search was
// cancelled.

#include <atomic>
#include <cstdint>
#include <vector>

#include "rules/rules.h"

namespace solver {

enum class Answer : uint8_t { UNKNOWN, WON, LOST };

inline const char* answerName(Answer a) {
    switch (a) {
    case Answer::WON:
        return "won";
    case Answer::LOST:
        return "lost";
    default:
        return "unknown";
    }
}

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

} // namespace solver
