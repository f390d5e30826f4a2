// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the solver's own searches share: the budget's clock and limits, and
// the hand-over to the general search where a search of their own ends
// without an answer.

#include <chrono>
#include <cstddef>
#include <cstdint>

#include "rules/rules.h"
#include "solver/general.h"

namespace solver::stage {

// The budget as one search spends it: nodes counted by the caller into
// result.nodes, the clock started at construction.
class Meter {
public:
    using Clock = std::chrono::steady_clock;
    Meter(const Budget& budget, Result& result)
        : budget_(budget), r_(result), start_(Clock::now()) {}

    // True when the node or time budget is spent or the search was cancelled
    // (which it records). The clock and the flag are read every 256 nodes.
    bool out() {
        if (budget_.nodes && r_.nodes >= budget_.nodes) return true;
        if ((r_.nodes & 255) != 0) return false;
        return outNow();
    }
    // The same, the clock and the flag read now.
    bool outNow() {
        if (budget_.nodes && r_.nodes >= budget_.nodes) return true;
        if (budget_.cancel && budget_.cancel->load(std::memory_order_relaxed)) {
            r_.cancelled = true;
            return true;
        }
        return budget_.milliseconds > 0 && elapsed() >= double(budget_.milliseconds);
    }
    // Growing a container holds its old and its new room at once, and one
    // expansion may make more than one grow before the next check: the room
    // held counts three times.
    bool full(size_t held) const { return budget_.bytes && held * 3 > budget_.bytes; }
    double elapsed() const {
        return std::chrono::duration<double, std::milli>(Clock::now() - start_).count();
    }
    Result& finish(Answer a) {
        r_.answer = a;
        if (a != Answer::WON) r_.moves.clear();
        r_.milliseconds = elapsed();
        return r_;
    }
    // The general search from t with what is left of the budget; its nodes
    // are added to this search's.
    Result& general(const rules::GameRules& g, const rules::Table& t) {
        rules::GameRules plain = g;
        plain.solver.search = rules::SEARCH_GENERAL;
        plain.solver.firstStageStore = 0;
        Budget rest = budget_;
        if (rest.nodes) rest.nodes = rest.nodes > r_.nodes ? rest.nodes - r_.nodes : 1;
        if (rest.milliseconds > 0) {
            const int64_t left = rest.milliseconds - int64_t(elapsed());
            rest.milliseconds = left > 1 ? left : 1;
        }
        const Result sub = solveGeneral(plain, t, rest);
        r_.nodes += sub.nodes;
        r_.moves = sub.moves;
        r_.cancelled = r_.cancelled || sub.cancelled;
        return finish(sub.answer);
    }

private:
public:
    // Whether n more nodes stay within the node budget.
    bool room(uint64_t n) const { return !budget_.nodes || r_.nodes + n <= budget_.nodes; }

private:
    const Budget& budget_;
    Result& r_;
    Clock::time_point start_;
};

} // namespace solver::stage
