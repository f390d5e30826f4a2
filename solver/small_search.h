// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The exact searches of the small games (Golf, Pyramid, Aces Up, Clock):
// what they share. Each game packs its position into a few bytes of its own
// and keeps every position met whole (a 64-bit packed position, or the
// packed bytes), so a position is never mistaken for another: when such a
// search ends without a win, the position is proved lost, with no
// collision caveat.
//
// The depth-first driver below asks a game's model for its steps (moves in
// the model's own terms, in the order to try them), plays them on copies of
// the small state and turns the winning line into the rules layer's moves,
// which it replays through the rules before it claims the win.

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "rules/rules.h"
#include "solver/general.h"

namespace solver::small {

// Answers the position with the game's own search when the declaration asks
// for one; false when the position lies outside what that search models
// (the caller then takes the general search).
bool solveGolf(const rules::GameRules& g, const rules::Table& t, const Budget& b, Result& r);
bool solvePyramid(const rules::GameRules& g, const rules::Table& t, const Budget& b, Result& r);
// Aces Up searches a wider game first and the rules' own game only where
// the line found there needs the wider game's move; widerFirst false takes
// the rules' own search alone (for the tests to compare both with).
bool solveAcesUp(const rules::GameRules& g, const rules::Table& t, const Budget& b, Result& r,
                 bool widerFirst = true);
bool solveClock(const rules::GameRules& g, const rules::Table& t, const Budget& b, Result& r);

inline uint64_t mix64(uint64_t x) {
    x += 0x9e3779b97f4a7c15ull;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
    return x ^ (x >> 31);
}

// The bits set in x, without asking the processor for an instruction a
// generic build may not assume.
inline int bitCount(uint32_t x) {
    x = x - ((x >> 1) & 0x55555555u);
    x = (x & 0x33333333u) + ((x >> 2) & 0x33333333u);
    return int((((x + (x >> 4)) & 0x0f0f0f0fu) * 0x01010101u) >> 24);
}

// Sorts the few piles of a key into order (an insertion sort: at most a
// dozen piles).
template <class Less> void sortPiles(int* order, int n, Less less) {
    for (int i = 1; i < n; ++i)
        for (int k = i; k > 0 && less(order[k], order[k - 1]); --k)
            std::swap(order[k], order[k - 1]);
}

// Writes n piles (each its count, then its cards) to out, in order, or, when
// alike, sorted by their cards so that interchangeable piles give one form;
// returns the bytes written.
template <size_t N>
size_t packPiles(const uint8_t* count, const uint8_t (*card)[N], int n, bool alike, uint8_t* out) {
    int order[32];
    for (int p = 0; p < n; ++p)
        order[p] = p;
    if (alike)
        sortPiles(order, n, [&](int a, int b) {
            return std::lexicographical_compare(card[a], card[a] + count[a], card[b],
                                                card[b] + count[b]);
        });
    size_t size = 0;
    for (int k = 0; k < n; ++k) {
        const int p = order[k];
        out[size++] = count[p];
        std::memcpy(out + size, card[p], count[p]);
        size += count[p];
    }
    return size;
}

// Positions packed whole into 63 bits (bit 63 clear), stored as they are:
// open addressing, the top bit marking a used slot.
class Set64 {
public:
    Set64() : slots_(1 << 12, 0) {}
    // False when the position was there already.
    bool insert(uint64_t packed) {
        const uint64_t v = packed | USED;
        if ((size_ + 1) * 2 > slots_.size()) grow();
        return place(slots_, v);
    }
    size_t bytes() const { return slots_.capacity() * sizeof(uint64_t); }

private:
    static constexpr uint64_t USED = uint64_t(1) << 63;
    bool place(std::vector<uint64_t>& slots, uint64_t v) {
        const size_t mask = slots.size() - 1;
        for (size_t i = size_t(mix64(v)) & mask;; i = (i + 1) & mask) {
            if (slots[i] == v) return false;
            if (slots[i] == 0) {
                slots[i] = v;
                ++size_;
                return true;
            }
        }
    }
    void grow() {
        std::vector<uint64_t> bigger(slots_.size() * 2, 0);
        size_ = 0;
        for (uint64_t v : slots_)
            if (v) place(bigger, v);
        slots_.swap(bigger);
    }
    std::vector<uint64_t> slots_;
    size_t size_ = 0;
};

// Positions packed into a few dozen bytes, stored whole in one arena (a
// length byte, then the bytes) and compared byte for byte.
class ByteSet {
public:
    ByteSet() : slots_(1 << 12), arena_(1, 0) {}
    bool insert(const uint8_t* key, size_t n) {
        const uint32_t h = hashOf(key, n);
        if ((size_ + 1) * 2 > slots_.size()) grow();
        const size_t mask = slots_.size() - 1;
        for (size_t i = h & mask;; i = (i + 1) & mask) {
            Slot& s = slots_[i];
            if (s.at == 0) {
                s.hash = h;
                s.at = uint32_t(arena_.size());
                arena_.push_back(uint8_t(n));
                arena_.insert(arena_.end(), key, key + n);
                ++size_;
                return true;
            }
            if (s.hash == h && arena_[s.at] == n && std::memcmp(&arena_[s.at + 1], key, n) == 0)
                return false;
        }
    }
    size_t bytes() const { return slots_.capacity() * sizeof(Slot) + arena_.capacity(); }
    // The arena's offsets are 32 bits: past them the set takes no more.
    bool full() const { return arena_.size() > (size_t(1) << 31); }

private:
    struct Slot {
        uint32_t hash = 0, at = 0; // at 0: free
    };
    static uint32_t hashOf(const uint8_t* key, size_t n) {
        uint64_t h = 0xcbf29ce484222325ull ^ n;
        size_t i = 0;
        for (; i + 8 <= n; i += 8) {
            uint64_t w;
            std::memcpy(&w, key + i, 8);
            h = mix64(h ^ w);
        }
        uint64_t w = 0;
        std::memcpy(&w, key + i, n - i);
        return uint32_t(mix64(h ^ w));
    }
    void grow() {
        std::vector<Slot> bigger(slots_.size() * 2);
        const size_t mask = bigger.size() - 1;
        for (const Slot& s : slots_) {
            if (s.at == 0) continue;
            size_t i = s.hash & mask;
            while (bigger[i].at != 0)
                i = (i + 1) & mask;
            bigger[i] = s;
        }
        slots_.swap(bigger);
    }
    std::vector<Slot> slots_;
    std::vector<uint8_t> arena_;
    size_t size_ = 0;
};

// A model whose deadFirst is true is asked for its dead ends before a
// position is looked up: a dead end is then never stored (where its test
// costs less than the set's room and the look-up). Others look up first.
template <class Model> constexpr auto deadFirst(int) -> decltype(Model::deadFirst, true) {
    return Model::deadFirst;
}
template <class Model> constexpr bool deadFirst(long) {
    return false;
}

// The depth-first driver. A Model gives:
//   using State, Step;
//   bool won(const State&) const;
//   bool dead(const State&) const;          // proved lost without search
//   void steps(const State&, std::vector<Step>&) const;  // appends, best first
//   void play(State&, const Step&) const;
//   bool remember(const State&);            // false when met before
//   size_t bytes() const;                   // the set's memory
//   bool full() const;                      // the set takes no more
//   void append(const State&, const Step&, std::vector<rules::Move>&) const;
//                                           // the step as the rules' moves
// Every position is expanded at most once; a position is counted as a node
// when it is expanded. Returns false when the search found a line that the
// rules refused (a fault of the model, or a model that searches a wider game
// than the rules allow on purpose): the answer is then UNKNOWN, as when the
// budget runs out, but what is left of the budget may go to another search.
template <class Model>
bool depthFirst(Model& model, const typename Model::State& root, const rules::GameRules& g,
                const rules::Table& table, const Budget& budget, Result& r) {
    using Clock = std::chrono::steady_clock;
    using State = typename Model::State;
    using Step = typename Model::Step;
    const Clock::time_point start = Clock::now();
    auto finish = [&](Answer a) {
        r.answer = a;
        r.milliseconds = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        return true;
    };
    if (model.won(root)) return finish(Answer::WON);

    struct Frame {
        State state;
        uint32_t first, end, next;
    };
    std::vector<Frame> stack;
    std::vector<Step> steps;
    auto outOfBudget = [&]() {
        if (budget.nodes && r.nodes >= budget.nodes) return true;
        if ((r.nodes & 255) != 1) return false;
        if (budget.cancel && budget.cancel->load(std::memory_order_relaxed)) {
            r.cancelled = true;
            return true;
        }
        if (budget.milliseconds > 0 &&
            Clock::now() - start >= std::chrono::milliseconds(budget.milliseconds))
            return true;
        // Growing a container holds its old and its new room at once: the
        // room held counts three times, as in the general search.
        const size_t held =
            model.bytes() + stack.capacity() * sizeof(Frame) + steps.capacity() * sizeof(Step);
        return model.full() || (budget.bytes && held * 3 > budget.bytes);
    };
    auto expand = [&](const State& s) {
        const uint32_t first = uint32_t(steps.size());
        model.steps(s, steps);
        stack.push_back({s, first, uint32_t(steps.size()), first});
    };
    model.remember(root);
    ++r.nodes;
    if (model.dead(root)) return finish(Answer::LOST);
    expand(root);
    while (!stack.empty()) {
        Frame& f = stack.back();
        if (f.next == f.end) {
            steps.resize(f.first);
            stack.pop_back();
            continue;
        }
        const Step step = steps[f.next++];
        State child = f.state;
        model.play(child, step);
        if (model.won(child)) {
            // The line: the step each frame took. It is replayed through the
            // rules; a line they refuse (a fault of the model) is no answer.
            rules::Table t = table;
            for (const Frame& k : stack)
                model.append(k.state, steps[k.next - 1], r.moves);
            for (const rules::Move& m : r.moves) {
                if (!rules::isLegal(g, t, m)) {
                    r.moves.clear();
                    finish(Answer::UNKNOWN);
                    return false;
                }
                rules::play(g, t, m);
            }
            if (!rules::isWon(g, t)) {
                r.moves.clear();
                finish(Answer::UNKNOWN);
                return false;
            }
            return finish(Answer::WON);
        }
        if (deadFirst<Model>(0) ? model.dead(child) || !model.remember(child)
                                : !model.remember(child) || model.dead(child))
            continue;
        if (outOfBudget()) return finish(Answer::UNKNOWN);
        ++r.nodes;
        expand(child);
    }
    return finish(Answer::LOST);
}

} // namespace solver::small
