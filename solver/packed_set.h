// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A set of positions kept packed whole in one arena (a length byte, then the
// bytes) and compared byte for byte, so that a position is never taken for
// another: a search that runs out of positions has proved its loss.

#include <cstdint>
#include <cstring>
#include <vector>

#include "solver/hash_mix.h"

namespace solver {

class PackedSet {
public:
    // Room for 2^slotsLog positions and arenaBytes of them to begin with.
    PackedSet(int slotsLog, size_t arenaBytes) : slots_(size_t(1) << slotsLog) {
        arena_.reserve(arenaBytes);
    }
    // The position's place in the arena, or -1 when it was there already.
    int64_t insert(const uint8_t* key, size_t n) {
        uint64_t h = 0x6a09e667f3bcc909ull ^ n;
        size_t i = 0;
        for (; i + 8 <= n; i += 8) {
            uint64_t w;
            std::memcpy(&w, key + i, 8);
            h = mix(h ^ w);
        }
        uint64_t w = 0;
        std::memcpy(&w, key + i, n - i);
        h = mix(h ^ w);
        if ((size_ + 1) * 2 > slots_.size()) grow();
        const size_t mask = slots_.size() - 1;
        const uint32_t tag = uint32_t(h >> 32) | 1u;
        for (size_t k = size_t(h) & mask;; k = (k + 1) & mask) {
            Slot& sl = slots_[k];
            if (sl.tag == 0) {
                sl.tag = tag;
                sl.at = arena_.size();
                sl.hash = uint32_t(h);
                arena_.push_back(uint8_t(n));
                arena_.insert(arena_.end(), key, key + n);
                ++size_;
                return int64_t(sl.at);
            }
            if (sl.tag == tag && arena_[sl.at] == n && std::memcmp(&arena_[sl.at + 1], key, n) == 0)
                return -1;
        }
    }
    // The bytes of the position insert placed at i.
    const uint8_t* at(uint64_t i) const { return &arena_[i + 1]; }
    size_t bytes() const { return slots_.capacity() * sizeof(Slot) + arena_.capacity(); }
    size_t size() const { return size_; }

private:
    struct Slot {
        uint32_t tag = 0, hash = 0; // tag 0: free
        uint64_t at = 0;
    };
    void grow() {
        std::vector<Slot> bigger(slots_.size() * 2);
        const size_t mask = bigger.size() - 1;
        for (const Slot& sl : slots_) {
            if (sl.tag == 0) continue;
            size_t k = sl.hash & mask;
            while (bigger[k].tag != 0)
                k = (k + 1) & mask;
            bigger[k] = sl;
        }
        slots_.swap(bigger);
    }
    std::vector<Slot> slots_;
    std::vector<uint8_t> arena_;
    size_t size_ = 0;
};

} // namespace solver
