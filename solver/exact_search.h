// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The stages of the searches of Canfield and Idiot's Delight: every position
// met is packed into a canonical row of bytes (the interchangeable piles in
// a fixed order) and kept whole in one arena, compared byte for byte, so a
// search that runs out of positions proves the loss exactly.
//
// A best-first stage over every step of the model (so that it, too, proves a
// loss when it runs dry) looks for wins; when it has expanded its share of
// the positions, memory or time, the positions it has not expanded yet are
// searched depth first, one after the other, in the same store, and decide.
// A position's children are played and packed together and their slots
// fetched into the cache before any is looked up. Every winning line is played through the
// rules layer, each move checked legal and the table checked won, before it
// is answered.
//
// A Model gives:
//   using Pos, Step;                        // Pos trivially copyable
//   bool won(const Pos&) const;
//   int value(const Pos&) const;            // larger: more promising
//   void steps(const Pos&, std::vector<Step>&) const;  // appends, best first
//   void play(Pos&, const Step&) const;     // the step with its automatic chain
//   size_t pack(const Pos&, uint8_t* out) const;  // canonical; writes at most MAX_PACKED
//   void unpack(const uint8_t* in, Pos&) const;
//   bool toRules(const Pos& before, const Step&, rules::Table&, std::vector<rules::Move>&) const;
//                                           // plays the step on the table, each move checked

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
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
// arena; a slot holds the low half of the position's hash (which also says
// where it lies in a table of any size) and the offset of its bytes, which
// are compared whole where the halves agree.
class Store {
public:
    Store() : slots_(1 << 12) {}
    // The hash a position's bytes are found by: a multiply and a shift a
    // word (the bytes are compared whole, so the hash need only spread
    // them), one finaliser at the end.
    static uint64_t hashOf(const uint8_t* key, size_t n) {
        uint64_t h = 0xcbf29ce484222325ull ^ n;
        size_t i = 0;
        for (; i + 8 <= n; i += 8) {
            uint64_t w;
            std::memcpy(&w, key + i, 8);
            h = (h ^ w) * 0x9e3779b97f4a7c15ull;
            h ^= h >> 29;
        }
        uint64_t w = 0;
        std::memcpy(&w, key + i, n - i);
        return mixB(h ^ w);
    }
    // Room for more positions without growing, so that slots fetched ahead
    // stay where they are until their positions go in.
    void reserve(size_t more) {
        while ((size_ + more) * 4 > slots_.size() * 3)
            grow();
    }
    void prefetch(uint64_t full) const {
        __builtin_prefetch(&slots_[size_t(uint32_t(full)) & (slots_.size() - 1)]);
    }
    // The first slot from the position's own on that is free or holds the
    // same half hash; its stored bytes are fetched ahead. insert may start
    // there (slots before it hold other positions).
    size_t probe(uint64_t full) const {
        const uint32_t h = uint32_t(full);
        const size_t mask = slots_.size() - 1;
        size_t i = size_t(h) & mask;
        while (slots_[i].at != 0 && slots_[i].hash != h)
            i = (i + 1) & mask;
        if (slots_[i].at != 0) __builtin_prefetch(place(slots_[i].at));
        return i;
    }
    // False when the position was there already. at: the offset of its
    // stored bytes (for unpack).
    bool insert(const uint8_t* key, size_t n, uint32_t& at) {
        return insert(key, n, hashOf(key, n), at);
    }
    bool insert(const uint8_t* key, size_t n, uint64_t full, uint32_t& at) {
        if ((size_ + 1) * 4 > slots_.size() * 3) grow();
        return insertFrom(key, n, full, size_t(uint32_t(full)) & (slots_.size() - 1), at);
    }
    // The same from a slot probe gave, with no growing since.
    bool insertFrom(const uint8_t* key, size_t n, uint64_t full, size_t from, uint32_t& at) {
        const uint32_t h = uint32_t(full);
        const size_t mask = slots_.size() - 1;
        for (size_t i = from;; i = (i + 1) & mask) {
            Slot& s = slots_[i];
            if (s.at == 0) {
                s.hash = h;
                if (chunks_.empty() || used_ + 1 + n > CHUNK) {
                    chunks_.emplace_back(new uint8_t[CHUNK]);
                    // Offset 0 marks a free slot: the first chunk starts at 1.
                    used_ = chunks_.size() == 1 ? 1 : 0;
                }
                s.at = uint32_t((chunks_.size() - 1) * CHUNK + used_);
                uint8_t* to = place(s.at);
                to[0] = uint8_t(n);
                std::memcpy(to + 1, key, n);
                used_ += 1 + n;
                ++size_;
                at = s.at + 1;
                return true;
            }
            if (s.hash == h && place(s.at)[0] == n && std::memcmp(place(s.at) + 1, key, n) == 0) {
                at = s.at + 1;
                return false;
            }
        }
    }
    const uint8_t* bytesAt(uint32_t at) const { return place(at - 1) + 1; }
    size_t size() const { return size_; }
    size_t bytes() const {
        return slots_.capacity() * sizeof(Slot) + chunks_.capacity() * sizeof(chunks_[0]) +
               chunks_.size() * CHUNK;
    }
    // The arena's offsets are 32 bits: past them the store takes no more.
    bool full() const { return chunks_.size() * CHUNK > (size_t(1) << 31); }

private:
    struct Slot {
        uint32_t hash = 0, at = 0; // at 0: free
    };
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
    // The bytes in chunks of a fixed size, so that the arena never holds
    // its old and new room at once while it grows, nor more than one chunk
    // it does not use; an offset is the chunk's number and the place in it.
    static constexpr size_t CHUNK = size_t(1) << 20;
    uint8_t* place(uint32_t at) const { return chunks_[at / CHUNK].get() + at % CHUNK; }
    std::vector<std::unique_ptr<uint8_t[]>> chunks_;
    size_t used_ = 0;
    size_t size_ = 0;
};

// How one search spends its budget between the stages.
struct Schedule {
    // The best-first stage ends when it has expanded this many positions
    // (0: no such stage), or spent this share of the time budget; the
    // depth-first search goes on from where it ended.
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
//
// Both stages keep their positions in one store. The best-first stage keeps
// for each position its parent and the step to it; when it gives up, the
// positions it has not expanded yet (best first) are each searched depth
// first in the same store, so nothing it met is met again. Every position
// stored is expanded once, so a search that runs dry has tried every step
// of every position reachable: the loss is proved.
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

    Store store;
    // The children of one position: played, packed, and their slots fetched
    // ahead before any is looked up.
    struct Kid {
        uint64_t hash;
        uint32_t size;
    };
    std::vector<Step> options;
    std::vector<Pos> kidPos;
    std::vector<Kid> kids;
    std::vector<uint8_t> kidBytes;
    // The children's stored bytes fetched ahead where a slot holds their
    // half hash, then each looked up from there.
    std::vector<size_t> from;
    auto probeAll = [&]() {
        from.resize(kids.size());
        for (size_t i = 0; i < kids.size(); ++i)
            from[i] = store.probe(kids[i].hash);
    };
    // The index of a child that is won, or -1.
    auto children = [&](const Pos& p) -> int {
        options.clear();
        model.steps(p, options);
        if (kidPos.size() < options.size()) {
            kidPos.resize(options.size());
            kidBytes.resize(options.size() * MAX_PACKED);
        }
        kids.clear();
        store.reserve(options.size());
        for (size_t i = 0; i < options.size(); ++i) {
            Pos& c = kidPos[i];
            c = p;
            model.play(c, options[i]);
            if (model.won(c)) return int(i);
            uint8_t* bytes = &kidBytes[i * MAX_PACKED];
            const size_t n = model.pack(c, bytes);
            const uint64_t h = Store::hashOf(bytes, n);
            store.prefetch(h);
            kids.push_back({h, uint32_t(n)});
        }
        probeAll();
        return -1;
    };
    auto fresh = [&](size_t i, uint32_t& at) {
        return store.insertFrom(&kidBytes[i * MAX_PACKED], kids[i].size, kids[i].hash, from[i], at);
    };

    struct Node {
        uint32_t at, parent;
        uint32_t depth;
        Step step;
    };
    std::vector<Node> nodes;
    std::vector<std::pair<int, uint32_t>> queue; // a heap, best on top
    auto worse = [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first < b.first : a.second > b.second;
    };
    // The line from the root to a node of the best-first stage: the
    // positions before each step (as unpacked, which the steps refer to).
    auto pathTo = [&](uint32_t index, std::vector<Pos>& before, std::vector<Step>& steps) {
        for (uint32_t n = index; nodes[n].parent != UINT32_MAX; n = nodes[n].parent) {
            Pos q;
            model.unpack(store.bytesAt(nodes[nodes[n].parent].at), q);
            before.push_back(q);
            steps.push_back(nodes[n].step);
        }
        std::reverse(before.begin(), before.end());
        std::reverse(steps.begin(), steps.end());
    };

    uint8_t buf[MAX_PACKED];
    uint32_t at = 0;
    store.insert(buf, model.pack(first, buf), at);
    nodes.push_back({at, UINT32_MAX, 0, Step{}});
    queue.push_back({model.value(first), 0});
    auto held = [&]() {
        return store.bytes() + nodes.capacity() * sizeof(Node) +
               queue.capacity() * sizeof(queue[0]);
    };

    // Best first, over every step.
    Pos p;
    if (schedule.bestFirstNodes) {
        const uint64_t stageEnd = r.nodes + schedule.bestFirstNodes;
        const double msShare = double(budget.milliseconds) * schedule.bestFirstTimeShare;
        while (!queue.empty()) {
            if (meter.out()) return meter.finish(Answer::UNKNOWN);
            if (r.nodes >= stageEnd || store.full() || meter.full(held() * 2) ||
                (msShare > 0 && (r.nodes & 255) == 0 && meter.elapsed() >= msShare))
                break;
            std::pop_heap(queue.begin(), queue.end(), worse);
            const uint32_t index = queue.back().second;
            queue.pop_back();
            model.unpack(store.bytesAt(nodes[index].at), p);
            ++r.nodes;
            const int won = children(p);
            if (won >= 0) {
                std::vector<Pos> before;
                std::vector<Step> steps;
                pathTo(index, before, steps);
                before.push_back(p);
                steps.push_back(options[size_t(won)]);
                return winBy(before, steps);
            }
            const uint32_t depth = nodes[index].depth + 1;
            for (size_t i = 0; i < kids.size(); ++i) {
                if (!fresh(i, at)) continue;
                nodes.push_back({at, index, depth, options[i]});
                queue.push_back({model.value(kidPos[i]) - schedule.depthCost * int(depth),
                                 uint32_t(nodes.size() - 1)});
                std::push_heap(queue.begin(), queue.end(), worse);
            }
        }
        // Every step of every position was tried: the store is complete.
        if (queue.empty()) return meter.finish(Answer::LOST);
    }

    // Depth first from each position the best-first stage left, best first,
    // in the same store: a frame's steps are those to positions new when it
    // was expanded, each kept with where its bytes lie.
    struct Frame {
        Pos pos;
        uint32_t first, end, next;
    };
    std::vector<Frame> stack;
    std::vector<Step> steps;
    std::vector<uint32_t> stored;
    auto heldNow = [&]() {
        return held() + stack.capacity() * sizeof(Frame) +
               steps.capacity() * (sizeof(Step) + sizeof(uint32_t));
    };
    stack.reserve(64);
    Pos child;
    while (!queue.empty()) {
        std::pop_heap(queue.begin(), queue.end(), worse);
        const uint32_t from = queue.back().second;
        queue.pop_back();
        model.unpack(store.bytesAt(nodes[from].at), child);
        for (;;) {
            if (meter.out() || store.full() || meter.full(heldNow()))
                return meter.finish(Answer::UNKNOWN);
            ++r.nodes;
            const int won = children(child);
            if (won >= 0) {
                std::vector<Pos> before;
                std::vector<Step> line;
                pathTo(from, before, line);
                for (const Frame& k : stack) {
                    before.push_back(k.pos);
                    line.push_back(steps[k.next - 1]);
                }
                before.push_back(child);
                line.push_back(options[size_t(won)]);
                return winBy(before, line);
            }
            const uint32_t begin = uint32_t(steps.size());
            for (size_t i = 0; i < kids.size(); ++i)
                if (fresh(i, at)) {
                    steps.push_back(options[i]);
                    stored.push_back(at);
                }
            stack.push_back({child, begin, uint32_t(steps.size()), begin});
            // The next position to expand: the next new child of the
            // deepest frame that has one left.
            while (!stack.empty() && stack.back().next == stack.back().end) {
                steps.resize(stack.back().first);
                stored.resize(stack.back().first);
                stack.pop_back();
            }
            if (stack.empty()) break;
            model.unpack(store.bytesAt(stored[stack.back().next++]), child);
        }
    }
    return meter.finish(Answer::LOST);
}

} // namespace solver::exact
