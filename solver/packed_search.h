// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The driver that Scarab's and Cruel's own searches share (solver/scarab.h,
// solver/cruel.h). A game gives it a small position of its own (a plain
// value), the children of a position with the step that leads to each, a
// packed form of a position (the bytes the set of positions met compares:
// equal only for positions with the same futures) and a way back from the
// packed form, and a weighing. The driver
//
// - looks best first, the most promising position of all those met next,
//   while its store holds at most a given number of positions (and the
//   memory allows); a look that runs out of positions has met every
//   position reachable and none was won: a proof of the loss;
// - then searches depth first to the end over the same children, best
//   weighed first, every position met kept whole, so that this search too
//   answers LOST only when no position it can reach is won;
// - turns a winning line into the rules layer's moves (each step found
//   among the moves the rules offer then), plays it through rules::isLegal
//   and rules::play and answers WON only when the table ends won.
//
// Nothing is pruned: every legal move of the game is a child, so both
// stages' losses are exact.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <queue>
#include <vector>

#include "rules/rules.h"
#include "solver/general.h"
#include "solver/stage.h"

namespace solver::packed {

// A step in the rules layer's terms: a card from the top of pile from onto
// pile to, or a click on the pile from (to is then CLICK).
struct Step {
    static constexpr uint8_t CLICK = 255;
    uint8_t from = 0, to = 0;
};

// The positions met, packed whole in one arena and compared byte for byte.
class Arena {
public:
    Arena() : slots_(1 << 12, 0) {}
    // The position's place in the arena, and whether it is new.
    std::pair<uint64_t, bool> insert(const uint8_t* key, size_t n) {
        if ((size_ + 1) * 2 > slots_.size()) grow();
        const uint64_t h = hash(key, n);
        const size_t mask = slots_.size() - 1;
        const uint64_t tag = (h >> 40) | 1;
        for (size_t i = size_t(h) & mask;; i = (i + 1) & mask) {
            const uint64_t s = slots_[i];
            if (s == 0) {
                const uint64_t at = arena_.size();
                arena_.push_back(uint8_t(n));
                arena_.insert(arena_.end(), key, key + n);
                slots_[i] = tag << 40 | at;
                ++size_;
                return {at, true};
            }
            if ((s >> 40) != tag) continue;
            const uint64_t at = s & AT_MASK;
            if (arena_[at] == n && std::memcmp(arena_.data() + at + 1, key, n) == 0)
                return {at, false};
        }
    }
    const uint8_t* bytesAt(uint64_t at) const { return arena_.data() + at + 1; }
    size_t sizeAt(uint64_t at) const { return arena_[at]; }
    size_t size() const { return size_; }
    size_t bytes() const { return slots_.capacity() * sizeof(uint64_t) + arena_.capacity(); }
    // Room for another position: the arena's places take 40 bits.
    bool roomy() const { return arena_.size() < (AT_MASK - 4096); }

private:
    static constexpr uint64_t AT_MASK = (uint64_t(1) << 40) - 1;
    static uint64_t hash(const uint8_t* key, size_t n) {
        uint64_t h = 0x9e3779b97f4a7c15ull ^ uint64_t(n);
        size_t i = 0;
        for (; i + 8 <= n; i += 8) {
            uint64_t w;
            std::memcpy(&w, key + i, 8);
            h = (h ^ w) * 0xbf58476d1ce4e5b9ull;
            h ^= h >> 29;
        }
        uint64_t w = 0;
        std::memcpy(&w, key + i, n - i);
        h = (h ^ w) * 0x94d049bb133111ebull;
        return h ^ (h >> 31);
    }
    void grow() {
        std::vector<uint64_t> bigger(slots_.size() * 2, 0);
        const size_t mask = bigger.size() - 1;
        for (uint64_t s : slots_) {
            if (!s) continue;
            const uint64_t at = s & AT_MASK;
            size_t i = size_t(hash(arena_.data() + at + 1, arena_[at])) & mask;
            while (bigger[i])
                i = (i + 1) & mask;
            bigger[i] = s;
        }
        slots_.swap(bigger);
    }
    std::vector<uint64_t> slots_;
    std::vector<uint8_t> arena_;
    size_t size_ = 0;
};

// The rules layer's move for a step from t, or false when the rules offer
// none like it.
inline bool rulesMove(const rules::GameRules& g, const rules::Table& t, const Step& s,
                      rules::Move& out) {
    for (const rules::Move& m : rules::legalMoves(g, t)) {
        const bool click =
            m.kind == rules::STOCK_TURN || m.kind == rules::REDEAL || m.kind == rules::DEAL_ROW;
        if (s.to == Step::CLICK ? click && m.from == s.from
                                : m.kind == rules::TRANSFER && m.from == s.from && m.to == s.to &&
                                      m.index + 1 == t.count(m.from)) {
            out = m;
            return true;
        }
    }
    return false;
}

// Plays the steps from root through the rules layer into moves; true when
// each is legal and the table ends won.
inline bool replay(const rules::GameRules& g, const rules::Table& root,
                   const std::vector<Step>& line, std::vector<rules::Move>& moves) {
    rules::Table t = root;
    moves.clear();
    for (const Step& s : line) {
        rules::Move m;
        if (!rulesMove(g, t, s, m) || !rules::isLegal(g, t, m)) return false;
        rules::play(g, t, m);
        moves.push_back(m);
    }
    return rules::isWon(g, t);
}

// What a game gives the driver (see the top of this file):
//   using Pos = ...;                      a plain value
//   static constexpr size_t PACKED_MAX;   the longest packed form
//   size_t pack(const Pos&, uint8_t*) const;
//   void unpack(const uint8_t*, size_t, Pos&) const;  a position with the same futures
//   void children(const Pos&, std::vector<Child<Pos>>&) const;  appends
//   bool won(const Pos&) const;
//   static constexpr int WEIGHINGS;       how many weighings the looks take turns with
//   int value(const Pos&, int weighing) const;  higher is more promising
template <class Pos> struct Child {
    Pos pos;
    Step step;
};

struct Stages {
    // The best-first looks take turns with the game's weighings
    // (Game::WEIGHINGS), each from the start, under stores of firstStore
    // positions growing fourfold up to lastStore (firstStore 0: no look).
    size_t firstStore = 0, lastStore = 0;
    // Then depth-first looks from the start, each over at most restartNodes
    // positions, the children of a position in the order of their weighing
    // each raised by a draw from 0 to spread - 1 (a generator of its own,
    // seeded by the look's number), so that the looks follow different
    // lines. A look that ends below its cap has met every position.
    int restarts = 0;
    uint64_t restartNodes = 0;
    int spread = 0;
};

template <class Game> class Driver {
public:
    using Pos = typename Game::Pos;
    Driver(const Game& game, const rules::GameRules& g, const rules::Table& root,
           const Budget& budget)
        : game_(game), g_(g), root_(root), meter_(budget, r_) {}

    Result& run(const Pos& start, const Stages& stages) {
        if (game_.won(start)) return meter_.finish(Answer::WON);
        bool more = stages.firstStore > 0;
        for (size_t cap = stages.firstStore; more; cap *= 4) {
            more = cap * 4 <= stages.lastStore;
            for (int w = 0; w < Game::WEIGHINGS; ++w) {
                const Outcome o = bestFirst(start, cap, w);
                if (o == Outcome::WON) return won(start);
                if (o == Outcome::LOST) return meter_.finish(Answer::LOST);
                if (o == Outcome::STOPPED) return meter_.finish(Answer::UNKNOWN);
                // A larger store would fill the same memory again.
                if (o == Outcome::MEMORY) more = false;
            }
        }
        for (int k = 0; k < stages.restarts; ++k) {
            const Outcome o = depthFirst(start, stages.restartNodes, uint32_t(k) * 2654435761u + 1,
                                         stages.spread);
            if (o == Outcome::WON) return won(start);
            if (o == Outcome::LOST) return meter_.finish(Answer::LOST);
            if (o == Outcome::STOPPED) return meter_.finish(Answer::UNKNOWN);
        }
        const Outcome o = depthFirst(start, 0, 0, 0);
        if (o == Outcome::WON) return won(start);
        return meter_.finish(o == Outcome::LOST ? Answer::LOST : Answer::UNKNOWN);
    }

private:
    enum class Outcome : uint8_t { WON, LOST, STOPPED, FULL, MEMORY };

    // The line of packed positions found is turned into steps from the
    // start: at each position, the child whose packed form is the next.
    Result& won(const Pos& start) {
        std::vector<Step> steps;
        Pos p = start;
        std::vector<Child<Pos>> kids;
        uint8_t buf[Game::PACKED_MAX];
        for (const std::vector<uint8_t>& next : packedLine_) {
            kids.clear();
            game_.children(p, kids);
            bool found = false;
            for (const Child<Pos>& k : kids) {
                const size_t n = game_.pack(k.pos, buf);
                if (n == next.size() && std::memcmp(buf, next.data(), n) == 0) {
                    steps.push_back(k.step);
                    p = k.pos;
                    found = true;
                    break;
                }
            }
            if (!found) return meter_.finish(Answer::UNKNOWN);
        }
        if (!game_.won(p) || !replay(g_, root_, steps, r_.moves))
            return meter_.finish(Answer::UNKNOWN);
        return meter_.finish(Answer::WON);
    }

    Outcome bestFirst(const Pos& start, size_t cap, int weighing) {
        struct Node {
            uint64_t at;
            uint32_t parent;
        };
        struct Entry {
            int value;
            uint32_t node;
            bool operator<(const Entry& o) const {
                return value != o.value ? value < o.value : node < o.node;
            }
        };
        Arena seen;
        std::vector<Node> nodes;
        std::priority_queue<Entry> open;
        uint8_t buf[Game::PACKED_MAX];
        nodes.push_back({seen.insert(buf, game_.pack(start, buf)).first, UINT32_MAX});
        open.push({0, 0});
        std::vector<Child<Pos>> kids;
        auto held = [&]() {
            return seen.bytes() + nodes.capacity() * sizeof(Node) + open.size() * sizeof(Entry) * 2;
        };
        while (!open.empty()) {
            if (meter_.out()) return Outcome::STOPPED;
            if (nodes.size() >= cap) return Outcome::FULL;
            if (meter_.full(held()) || !seen.roomy()) return Outcome::MEMORY;
            const uint32_t id = open.top().node;
            open.pop();
            ++r_.nodes;
            Pos p;
            game_.unpack(seen.bytesAt(nodes[id].at), seen.sizeAt(nodes[id].at), p);
            kids.clear();
            game_.children(p, kids);
            for (const Child<Pos>& k : kids) {
                const auto [at, fresh] = seen.insert(buf, game_.pack(k.pos, buf));
                if (!fresh) continue;
                nodes.push_back({at, id});
                const uint32_t kid = uint32_t(nodes.size() - 1);
                if (game_.won(k.pos)) {
                    packedLine_.clear();
                    for (uint32_t n = kid; nodes[n].parent != UINT32_MAX; n = nodes[n].parent)
                        packedLine_.emplace_back(seen.bytesAt(nodes[n].at),
                                                 seen.bytesAt(nodes[n].at) +
                                                     seen.sizeAt(nodes[n].at));
                    std::reverse(packedLine_.begin(), packedLine_.end());
                    return Outcome::WON;
                }
                open.push({game_.value(k.pos, weighing), kid});
            }
        }
        return Outcome::LOST;
    }

    // Depth first over at most cap positions (0: no cap), the children by
    // their weighing raised by draws below spread.
    Outcome depthFirst(const Pos& start, uint64_t cap, uint32_t seed, int spread) {
        const uint64_t first = r_.nodes;
        Arena seen;
        uint8_t buf[Game::PACKED_MAX];
        seen.insert(buf, game_.pack(start, buf));
        struct Frame {
            size_t first, end, next;
        };
        std::vector<Frame> stack;
        std::vector<Child<Pos>> kids, tmp;
        std::vector<std::pair<int, uint32_t>> order;
        auto held = [&]() {
            return seen.bytes() + kids.capacity() * sizeof(Child<Pos>) +
                   stack.capacity() * sizeof(Frame);
        };
        auto expand = [&](const Pos& p) {
            const size_t first = kids.size();
            game_.children(p, kids);
            const size_t n = kids.size() - first;
            order.clear();
            for (size_t i = 0; i < n; ++i) {
                int v = game_.value(kids[first + i].pos, 0);
                if (spread > 0) {
                    seed = seed * 1664525u + 1013904223u;
                    v += int((seed >> 8) % uint32_t(spread));
                }
                order.push_back({-v, uint32_t(i)});
            }
            std::stable_sort(order.begin(), order.end());
            tmp.assign(kids.begin() + long(first), kids.end());
            for (size_t i = 0; i < n; ++i)
                kids[first + i] = tmp[order[i].second];
            stack.push_back({first, first + n, first});
        };
        ++r_.nodes;
        expand(start);
        while (!stack.empty()) {
            Frame& f = stack.back();
            if (f.next == f.end) {
                kids.resize(f.first);
                stack.pop_back();
                continue;
            }
            const size_t at = f.next++;
            if (!seen.insert(buf, game_.pack(kids[at].pos, buf)).second) continue;
            if (game_.won(kids[at].pos)) {
                packedLine_.clear();
                for (const Frame& k : stack) {
                    const size_t n = game_.pack(kids[k.next - 1].pos, buf);
                    packedLine_.emplace_back(buf, buf + n);
                }
                return Outcome::WON;
            }
            if (meter_.out()) return Outcome::STOPPED;
            if (meter_.full(held()) || !seen.roomy()) return Outcome::FULL;
            if (cap && r_.nodes - first >= cap) return Outcome::FULL;
            ++r_.nodes;
            const Pos p = kids[at].pos;
            expand(p);
        }
        return Outcome::LOST;
    }

    const Game& game_;
    const rules::GameRules& g_;
    const rules::Table& root_;
    Result r_;
    stage::Meter meter_;
    std::vector<std::vector<uint8_t>> packedLine_;
};

} // namespace solver::packed
