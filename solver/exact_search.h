// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The stages of the searches of Canfield and Idiot's Delight: every position
// met is packed into a canonical row of bytes (the interchangeable piles in
// a fixed order) and kept whole in one arena, compared byte for byte, so a
// search that runs out of positions proves the loss exactly.
//
// A best-first stage over every step of the model (so that it, too, proves a
// loss when it runs dry) looks for wins; when its store holds its share of
// the memory or of the time, a depth-first search over the same steps starts
// from the beginning and decides. Every winning line is played through the
// rules layer, each move checked legal and the table checked won, before it
// is answered.
//
// A Model gives:
//   using Pos, Step;                        // Pos trivially copyable
//   bool won(const Pos&) const;
//   int value(const Pos&) const;            // larger: more promising
//   void steps(const Pos&, std::vector<Step>&) const;  // appends, best first
//   void play(Pos&, const Step&) const;     // the step with its automatic chain
//   size_t pack(const Pos&, uint8_t* out) const;  // canonical, at most MAX_PACKED
//   void unpack(const uint8_t* in, Pos&) const;
//   bool toRules(const Pos& before, const Step&, rules::Table&, std::vector<rules::Move>&) const;
//                                           // plays the step on the table, each move checked

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "rules/rules.h"
#include "solver/general.h"
#include "solver/hash_mix.h"
#include "solver/stage.h"

namespace solver::exact {

constexpr size_t MAX_PACKED = 128;

// Positions as their packed bytes (a length byte, then the bytes) in one
// arena; a slot holds a 32-bit hash and the offset of its bytes.
class Store {
public:
    Store() : slots_(1 << 12), arena_(1, 0) {}
    // False when the position was there already. at: the offset of its
    // stored bytes (for unpack).
    bool insert(const uint8_t* key, size_t n, uint32_t& at) {
        const uint64_t full = hashOf(key, n);
        const uint32_t h = uint32_t(full >> 32);
        if ((size_ + 1) * 2 > slots_.size()) grow();
        const size_t mask = slots_.size() - 1;
        for (size_t i = size_t(full) & mask;; i = (i + 1) & mask) {
            Slot& s = slots_[i];
            if (s.at == 0) {
                s.hash = h;
                s.at = uint32_t(arena_.size());
                s.home = uint32_t(full);
                arena_.push_back(uint8_t(n));
                arena_.insert(arena_.end(), key, key + n);
                ++size_;
                at = s.at + 1;
                return true;
            }
            if (s.hash == h && arena_[s.at] == n && std::memcmp(&arena_[s.at + 1], key, n) == 0) {
                at = s.at + 1;
                return false;
            }
        }
    }
    const uint8_t* bytesAt(uint32_t at) const { return arena_.data() + at; }
    size_t size() const { return size_; }
    size_t bytes() const { return slots_.capacity() * sizeof(Slot) + arena_.capacity(); }
    // The arena's offsets are 32 bits: past them the store takes no more.
    bool full() const { return arena_.size() > (size_t(1) << 31); }
    void clear() {
        std::vector<Slot>(1 << 12).swap(slots_);
        std::vector<uint8_t>(1, 0).swap(arena_);
        size_ = 0;
    }

private:
    struct Slot {
        uint32_t hash = 0, at = 0; // at 0: free
        uint32_t home = 0;         // the low half of the hash, for growing
    };
    static uint64_t hashOf(const uint8_t* key, size_t n) {
        uint64_t h = 0xcbf29ce484222325ull ^ n;
        size_t i = 0;
        for (; i + 8 <= n; i += 8) {
            uint64_t w;
            std::memcpy(&w, key + i, 8);
            h = mix(h ^ w);
        }
        uint64_t w = 0;
        std::memcpy(&w, key + i, n - i);
        return mixB(h ^ w);
    }
    void grow() {
        std::vector<Slot> bigger(slots_.size() * 2);
        const size_t mask = bigger.size() - 1;
        for (const Slot& s : slots_) {
            if (s.at == 0) continue;
            size_t i = s.home & mask;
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

// How one search spends its budget between the stages.
struct Schedule {
    // The best-first stage ends when it has expanded this many positions
    // (0: no such stage), or spent this share of the time budget.
    uint64_t bestFirstNodes = 0;
    double bestFirstTimeShare = 0.5;
    // What each step already taken costs in the best-first weighing: more
    // for shorter lines, less for fewer positions.
    int depthCost = 0;
};

template <class Model>
bool replayLine(const Model& model, const rules::GameRules& g, const rules::Table& root,
                const std::vector<typename Model::Pos>& before,
                const std::vector<typename Model::Step>& steps, std::vector<rules::Move>& line) {
    rules::Table t = root;
    line.clear();
    for (size_t i = 0; i < steps.size(); ++i)
        if (!model.toRules(before[i], steps[i], t, line)) return false;
    return rules::isWon(g, t);
}

// Shortens a winning line where one step leads from a position of it to a
// later one (the best-first stage's lines wander): the positions met along
// the line by their packed bytes, and from each position the step that
// reaches the latest of them.
template <class Model>
void shorten(const Model& model, std::vector<typename Model::Pos>& before,
             std::vector<typename Model::Step>& steps) {
    using Pos = typename Model::Pos;
    using Step = typename Model::Step;
    const size_t n = steps.size();
    if (n < 2) return;
    uint8_t buf[MAX_PACKED];
    std::unordered_map<std::string, size_t> latest;
    for (size_t i = 0; i < n; ++i)
        latest[std::string(reinterpret_cast<const char*>(buf), model.pack(before[i], buf))] = i;
    std::vector<Pos> shortBefore;
    std::vector<Step> shortSteps;
    std::vector<Step> options;
    for (size_t i = 0; i < n;) {
        size_t best = i + 1;
        Step bestStep = steps[i];
        options.clear();
        model.steps(before[i], options);
        for (const Step& s : options) {
            Pos child = before[i];
            model.play(child, s);
            size_t j = 0;
            if (model.won(child)) {
                j = n;
            } else {
                const auto at = latest.find(
                    std::string(reinterpret_cast<const char*>(buf), model.pack(child, buf)));
                if (at != latest.end()) j = at->second;
            }
            if (j > best) {
                best = j;
                bestStep = s;
            }
        }
        shortBefore.push_back(before[i]);
        shortSteps.push_back(bestStep);
        i = best;
    }
    before.swap(shortBefore);
    steps.swap(shortSteps);
}

// Searches from first (the packed form of root) and answers into r.
template <class Model>
Result& run(const Model& model, const rules::GameRules& g, const rules::Table& root,
            const typename Model::Pos& first, const Budget& budget, const Schedule& schedule,
            Result& r, stage::Meter& meter) {
    using Pos = typename Model::Pos;
    using Step = typename Model::Step;
    if (model.won(first)) {
        if (rules::isWon(g, root)) return meter.finish(Answer::WON);
        return meter.finish(Answer::UNKNOWN);
    }
    uint8_t buf[MAX_PACKED];
    std::vector<Step> options;
    auto winBy = [&](std::vector<Pos>& before, std::vector<Step>& steps) -> Result& {
        std::vector<rules::Move> line;
        // Each pass can open shortcuts the one before could not take.
        for (int pass = 0; pass < 16; ++pass) {
            const size_t length = steps.size();
            shorten(model, before, steps);
            if (steps.size() == length) break;
        }
        if (!replayLine(model, g, root, before, steps, line)) return meter.finish(Answer::UNKNOWN);
        r.moves = std::move(line);
        return meter.finish(Answer::WON);
    };

    // Best first, over every step: the nodes keep their parent, the step
    // that led to them and where their bytes lie.
    if (schedule.bestFirstNodes) {
        struct Node {
            uint32_t at, parent;
            uint32_t depth;
            Step step;
        };
        Store store;
        std::vector<Node> nodes;
        std::vector<std::pair<int, uint32_t>> queue; // a heap, best on top
        auto worse = [](const auto& a, const auto& b) {
            return a.first != b.first ? a.first < b.first : a.second > b.second;
        };
        auto held = [&]() {
            return store.bytes() + nodes.capacity() * sizeof(Node) +
                   queue.capacity() * sizeof(queue[0]);
        };
        const uint64_t stageEnd = r.nodes + schedule.bestFirstNodes;
        const double msShare = double(budget.milliseconds) * schedule.bestFirstTimeShare;
        uint32_t at = 0;
        store.insert(buf, model.pack(first, buf), at);
        nodes.push_back({at, UINT32_MAX, 0, Step{}});
        queue.push_back({model.value(first), 0});
        Pos p, child;
        bool gaveUp = false;
        while (!queue.empty()) {
            if (meter.out()) return meter.finish(Answer::UNKNOWN);
            if (r.nodes >= stageEnd || store.full() || meter.full(held() * 2) ||
                (msShare > 0 && (r.nodes & 255) == 0 && meter.elapsed() >= msShare)) {
                gaveUp = true;
                break;
            }
            std::pop_heap(queue.begin(), queue.end(), worse);
            const uint32_t index = queue.back().second;
            queue.pop_back();
            model.unpack(store.bytesAt(nodes[index].at), p);
            ++r.nodes;
            options.clear();
            model.steps(p, options);
            for (const Step& s : options) {
                child = p;
                model.play(child, s);
                if (model.won(child)) {
                    std::vector<Pos> before;
                    std::vector<Step> steps{s};
                    before.push_back(p);
                    for (uint32_t n = index; nodes[n].parent != UINT32_MAX; n = nodes[n].parent) {
                        Pos q;
                        model.unpack(store.bytesAt(nodes[nodes[n].parent].at), q);
                        before.push_back(q);
                        steps.push_back(nodes[n].step);
                    }
                    std::reverse(before.begin(), before.end());
                    std::reverse(steps.begin(), steps.end());
                    return winBy(before, steps);
                }
                if (!store.insert(buf, model.pack(child, buf), at)) continue;
                const uint32_t depth = nodes[index].depth + 1;
                nodes.push_back({at, index, depth, s});
                queue.push_back({model.value(child) - schedule.depthCost * int(depth),
                                 uint32_t(nodes.size() - 1)});
                std::push_heap(queue.begin(), queue.end(), worse);
            }
        }
        // Every step of every position was tried: the store is complete.
        if (!gaveUp) return meter.finish(Answer::LOST);
    }

    // Depth first over the same steps, from the beginning.
    struct Frame {
        Pos pos;
        uint32_t first, end, next;
    };
    Store seen;
    std::vector<Frame> stack;
    std::vector<Step> steps;
    auto held = [&]() {
        return seen.bytes() + stack.capacity() * sizeof(Frame) + steps.capacity() * sizeof(Step);
    };
    uint32_t at = 0;
    seen.insert(buf, model.pack(first, buf), at);
    ++r.nodes;
    auto expand = [&](const Pos& p) {
        const uint32_t from = uint32_t(steps.size());
        model.steps(p, steps);
        stack.push_back({p, from, uint32_t(steps.size()), from});
    };
    stack.reserve(64);
    expand(first);
    while (!stack.empty()) {
        Frame& f = stack.back();
        if (f.next == f.end) {
            steps.resize(f.first);
            stack.pop_back();
            continue;
        }
        const Step s = steps[f.next++];
        Pos child = f.pos;
        model.play(child, s);
        if (model.won(child)) {
            std::vector<Pos> before;
            std::vector<Step> line;
            for (const Frame& k : stack) {
                before.push_back(k.pos);
                line.push_back(steps[k.next - 1]);
            }
            return winBy(before, line);
        }
        if (!seen.insert(buf, model.pack(child, buf), at)) continue;
        if (meter.out() || seen.full() || meter.full(held())) return meter.finish(Answer::UNKNOWN);
        ++r.nodes;
        expand(child);
    }
    return meter.finish(Answer::LOST);
}

} // namespace solver::exact
