// SPDX-License-Identifier: GPL-3.0-or-later
#include "solver/spider.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "solver/key_set.h"

namespace solver {

namespace {

// Rank and suit of a face-up card byte, looked up rather than divided.
struct CardTable {
    uint8_t rank[64] = {}, suit[64] = {};
    constexpr CardTable() {
        for (int b = 1; b < 64; ++b) {
            rank[b] = uint8_t((b - 1) % 13 + 1);
            suit[b] = uint8_t((b - 1) / 13);
        }
    }
};
constexpr CardTable CARDS;

inline int rankOf(uint8_t b) {
    return CARDS.rank[b & 63];
}
inline int suitOf(uint8_t b) {
    return CARDS.suit[b & 63];
}

} // namespace

namespace spider {

// ------------------------------------------------------------- the position

bool pack(const rules::GameRules& g, const rules::Table& t, Pos& p, Stock& stock) {
    if (t.pileCount != STOCK_PILE + 1 || g.pileCount != STOCK_PILE + 1) return false;
    p = Pos{};
    int at = 0;
    for (int f = 0; f < COLUMN_PILE; ++f) {
        const int n = t.count(f);
        if (n == 0) continue;
        if (n != SUIT_CARDS) return false;
        ++p.found;
    }
    for (int c = 0; c < COLUMNS; ++c) {
        const int pile = COLUMN_PILE + c, n = t.count(pile);
        int down = 0;
        for (int i = 0; i < n; ++i) {
            const uint8_t b = t.at(pile, i);
            if (b == rules::EMPTY_PLACE || rules::turnedUp(b) > 52) return false;
            if (rules::isFaceDown(b)) {
                // Face-down cards lie only under the face-up ones, and the
                // top card is face up.
                if (down != i || i == n - 1) return false;
                ++down;
            }
            if (at >= DECK) return false;
            p.cards[at++] = rules::turnedUp(b);
        }
        p.len[c] = uint8_t(n);
        p.down[c] = uint8_t(down);
    }
    const int s = t.count(STOCK_PILE);
    if (at + s > DECK) return false;
    for (int i = 0; i < s; ++i) {
        const uint8_t b = t.at(STOCK_PILE, i);
        if (b == rules::EMPTY_PLACE || rules::turnedUp(b) > 52) return false;
        stock.cards[i] = rules::turnedUp(b);
    }
    p.stock = uint8_t(s);
    return at + s + p.found * SUIT_CARDS <= DECK;
}

void starts(const Pos& p, int* st) {
    st[0] = 0;
    for (int c = 0; c < COLUMNS; ++c)
        st[c + 1] = st[c] + p.len[c];
}

int runLength(const Pos& p, const int* st, int c) {
    const int n = p.len[c];
    if (n == 0) return 0;
    const uint8_t* col = p.cards + st[c];
    int r = 1;
    while (r < n - p.down[c]) {
        const uint8_t above = col[n - r], below = col[n - r - 1];
        if (suitOf(above) != suitOf(below) || rankOf(above) + 1 != rankOf(below)) break;
        ++r;
    }
    return r;
}

namespace {

// The top card of a column left behind is turned up.
void turnUp(Pos& p, int c) {
    if (p.down[c] > 0 && p.down[c] == p.len[c]) --p.down[c];
}

} // namespace

void apply(Pos& p, const Stock& stock, Step m) {
    int st[COLUMNS + 1];
    starts(p, st);
    const int total = st[COLUMNS];
    if (m.from == DEAL) {
        const int n = std::min<int>(COLUMNS, p.stock);
        // Each dealt card goes on top of its column: shift what follows.
        uint8_t out[DECK];
        int k = 0;
        for (int c = 0; c < COLUMNS; ++c) {
            std::memcpy(out + k, p.cards + st[c], p.len[c]);
            k += p.len[c];
            if (c < n) {
                out[k++] = stock.cards[p.stock - 1 - c];
                ++p.len[c];
            }
        }
        std::memcpy(p.cards, out, size_t(k));
        p.stock = uint8_t(p.stock - n);
        return;
    }
    const int a = m.from, n = m.count;
    if (m.to == HOME) {
        const int end = st[a + 1];
        std::memmove(p.cards + end - n, p.cards + end, size_t(total - end));
        // Unused bytes stay zero, so equal positions compare equal.
        std::memset(p.cards + total - n, 0, size_t(n));
        p.len[a] = uint8_t(p.len[a] - n);
        ++p.found;
        turnUp(p, a);
        return;
    }
    const int b = m.to;
    uint8_t piece[SUIT_CARDS];
    const int from = st[a + 1] - n;
    std::memcpy(piece, p.cards + from, size_t(n));
    if (a < b) {
        // The cards between the source's top and the destination's top move
        // down to close the gap; the piece lands after them.
        const int end = st[b + 1];
        std::memmove(p.cards + from, p.cards + from + n, size_t(end - from - n));
        std::memcpy(p.cards + end - n, piece, size_t(n));
    } else {
        // The cards after the destination's top move up to open room.
        const int end = st[b + 1];
        std::memmove(p.cards + end + n, p.cards + end, size_t(from - end));
        std::memcpy(p.cards + end, piece, size_t(n));
    }
    p.len[a] = uint8_t(p.len[a] - n);
    p.len[b] = uint8_t(p.len[b] + n);
    turnUp(p, a);
}

rules::Move toRules(const rules::Table& t, Step m) {
    rules::Move r;
    if (m.from == DEAL) {
        r.kind = rules::DEAL_ROW;
        r.from = uint8_t(STOCK_PILE);
        return r;
    }
    r.kind = rules::TRANSFER;
    r.from = uint8_t(COLUMN_PILE + m.from);
    r.index = uint8_t(t.count(COLUMN_PILE + m.from) - m.count);
    if (m.to == HOME) {
        r.to = 0;
        for (int f = 0; f < COLUMN_PILE; ++f)
            if (t.count(f) == 0) {
                r.to = uint8_t(f);
                break;
            }
    } else {
        r.to = uint8_t(COLUMN_PILE + m.to);
    }
    return r;
}

bool replay(const rules::GameRules& g, const rules::Table& root, const std::vector<Step>& line,
            std::vector<rules::Move>& out) {
    rules::Table t = root;
    out.clear();
    for (Step s : line) {
        const rules::Move m = toRules(t, s);
        if (!rules::isLegal(g, t, m)) return false;
        rules::play(g, t, m);
        out.push_back(m);
    }
    return rules::isWon(g, t);
}

} // namespace spider

namespace {

using spider::COLUMNS;
using spider::DEAL;
using spider::HOME;
using spider::Pos;
using spider::Step;
using spider::SUIT_CARDS;

// Fingerprints of the positions a round has met: a table of fixed size
// whose slots keep 32 bits of a key each, the other bits choosing the slot.
// When the eight slots a key may take are all in use, the oldest choice is
// overwritten: the stage that only looks for wins may then meet a position
// twice, and a shared fingerprint only hides a position from it, which
// proves nothing.
class Seen {
public:
    void reset(size_t slots) {
        size_t n = 1024;
        while (n < slots)
            n *= 2;
        if (slots_.size() != n) {
            std::vector<uint32_t>().swap(slots_);
            slots_.assign(n, 0);
        } else {
            std::fill(slots_.begin(), slots_.end(), 0);
        }
    }
    // False when the key was met before.
    bool insert(uint64_t key) {
        const uint32_t print = uint32_t(key >> 32) | 1;
        const size_t mask = slots_.size() - 1;
        const size_t first = size_t(key) & mask;
        for (size_t k = 0; k < 8; ++k) {
            uint32_t& slot = slots_[(first + k) & mask];
            if (slot == print) return false;
            if (slot == 0) {
                slot = print;
                return true;
            }
        }
        slots_[first] = print;
        return true;
    }
    size_t bytes() const { return slots_.capacity() * sizeof(uint32_t); }
    void release() { std::vector<uint32_t>().swap(slots_); }

private:
    std::vector<uint32_t> slots_;
};

struct Weights {
    int found;    // per suit put away
    int empty;    // per empty column
    int faceDown; // per card face down
    int clear;    // per column with nothing face down (and some card)
    int suited;   // per card on the next higher card of its suit
    int offSuit;  // per card on the next higher card of another suit
    int broken;   // per face-up card on a face-up card it does not fit
    int depth;    // per move from the start
    int noise;    // the spread of a position's own draw added to its value
};

// The weighings the turns take, in turn order: a balanced one and one that
// keeps suits together above all, both rewarding a column with nothing
// left face down. Each round adds to every position a draw of its own from
// the round's seed: among positions of about the same value each round
// follows other lines, so a larger round does not only go further down the
// same ones.
constexpr Weights WEIGHTS[] = {
    {520, 60, 35, 30, 10, 2, 20, 0, 120},
    {520, 80, 25, 30, 20, 0, 30, 0, 120},
};

int columnValue(const Pos& p, const int* st, int c, const Weights& w) {
    const int n = p.len[c];
    if (n == 0) return w.empty;
    const int d = p.down[c];
    int v = -w.faceDown * d + (d == 0 ? w.clear : 0);
    const uint8_t* col = p.cards + st[c];
    for (int i = d + 1; i < n; ++i) {
        const uint8_t card = col[i], under = col[i - 1];
        if (rankOf(card) + 1 == rankOf(under))
            v += suitOf(card) == suitOf(under) ? w.suited : w.offSuit;
        else
            v -= w.broken;
    }
    return v;
}

uint64_t columnHash(const Pos& p, const int* st, int c) {
    const int n = p.len[c];
    uint64_t h = uint64_t(n) | uint64_t(p.down[c]) << 8;
    const uint8_t* col = p.cards + st[c];
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t word;
        std::memcpy(&word, col + i, 8);
        h = mix(h ^ word);
    }
    uint64_t word = 0;
    std::memcpy(&word, col + i, size_t(n - i));
    return mix(h ^ word ^ 0x5bd1e995ull);
}

// A column's share of the position's key: while the stock still deals, each
// column gets its own card of every row, so a column counts with its place;
// after, the columns are interchangeable and count as a set.
uint64_t columnTerm(uint64_t h, int c, bool stock) {
    return mix(h + (stock ? uint64_t(c + 1) * 0x632be59bd9b4e019ull : 0));
}

uint64_t restTerm(const Pos& p) {
    return mix(uint64_t(p.stock) << 8 | p.found | 0x1000);
}

// What the search keeps of a position it has looked at: its columns' starts,
// values and hashes.
struct Look {
    int st[COLUMNS + 1];
    int value[COLUMNS];
    uint64_t hash[COLUMNS];
    int total; // the sum of the columns' values and the suits put away
    uint64_t key;

    void full(const Pos& p, const Weights& w) {
        spider::starts(p, st);
        total = w.found * p.found;
        key = restTerm(p);
        for (int c = 0; c < COLUMNS; ++c) {
            value[c] = columnValue(p, st, c, w);
            hash[c] = columnHash(p, st, c);
            total += value[c];
            key += columnTerm(hash[c], c, p.stock > 0);
        }
    }
};

// The value and key of a child that changed only columns a and b (b may be
// a's own or -1) and perhaps the suits put away.
void child(const Pos& parent, const Look& at, const Pos& p, int a, int b, const Weights& w,
           int& value, uint64_t& key) {
    int st[COLUMNS + 1];
    spider::starts(p, st);
    value = at.total + w.found * (p.found - parent.found);
    key = at.key - restTerm(parent) + restTerm(p);
    const bool stock = p.stock > 0;
    for (int c : {a, b}) {
        if (c < 0) continue;
        value += columnValue(p, st, c, w) - at.value[c];
        key += columnTerm(columnHash(p, st, c), c, stock) - columnTerm(at.hash[c], c, stock);
    }
}

// The moves the first stage tries from p: a whole suit goes up alone;
// otherwise only the whole run of one suit at the top of a column is moved:
// onto a card of its suit where there is one; else, when it lies on a card
// it fits, only onto an empty column; else onto a card of another suit, and
// onto an empty column only where no card takes it; never a whole column
// onto an empty one. And a deal while the stock lasts.
int stageSteps(const Pos& p, const int* st, Step* out) {
    int n = 0;
    int empty = -1;
    for (int c = 0; c < COLUMNS; ++c)
        if (p.len[c] == 0) {
            empty = c;
            break;
        }
    for (int a = 0; a < COLUMNS; ++a) {
        const int len = p.len[a];
        if (len == 0) continue;
        const int r = spider::runLength(p, st, a);
        if (r == SUIT_CARDS) {
            out[0] = {uint8_t(a), HOME, uint8_t(SUIT_CARDS)};
            return 1;
        }
        const uint8_t* col = p.cards + st[a];
        const uint8_t base = col[len - r];
        const int rank = rankOf(base), suit = suitOf(base);
        bool fits = false, suitedUnder = false;
        if (len - r > p.down[a]) {
            const uint8_t under = col[len - r - 1];
            fits = rankOf(under) == rank + 1;
            suitedUnder = fits && suitOf(under) == suit;
        }
        if (suitedUnder) continue; // cannot be: the run would be longer
        int suitedTo[COLUMNS], otherTo[COLUMNS], ns = 0, no = 0;
        for (int b = 0; b < COLUMNS; ++b) {
            if (b == a || p.len[b] == 0) continue;
            const uint8_t onto = p.cards[st[b + 1] - 1];
            if (rankOf(onto) != rank + 1) continue;
            if (suitOf(onto) == suit)
                suitedTo[ns++] = b;
            else
                otherTo[no++] = b;
        }
        for (int k = 0; k < ns; ++k)
            out[n++] = {uint8_t(a), uint8_t(suitedTo[k]), uint8_t(r)};
        if (ns > 0) continue;
        if (!fits)
            for (int k = 0; k < no; ++k)
                out[n++] = {uint8_t(a), uint8_t(otherTo[k]), uint8_t(r)};
        if ((no > 0 && !fits) || empty < 0 || r == len) continue;
        for (int b = 0; b < COLUMNS; ++b)
            if (p.len[b] == 0) out[n++] = {uint8_t(a), uint8_t(b), uint8_t(r)};
    }
    if (p.stock > 0) out[n++] = {DEAL, 0, 0};
    return n;
}

enum class Round { WON, FAILED, EMPTY, STOPPED, FULL };

// The least memory budget the search starts within (its set of positions
// met holds at least 1024 slots of 4 bytes, and its lists grow by 1024).
constexpr size_t MIN_BYTES = size_t(256) << 10;

class Search {
public:
    Search(const rules::GameRules& g, const rules::Table& table, const Pos& root,
           const spider::Stock& stock, const Budget& budget, Result& r)
        : g_(g), table_(table), root_(root), stock_(stock), budget_(budget), meter_(budget, r),
          r_(r) {}

    Result& run() {
        bool allEmpty = false;
        uint64_t planned = 0, spent = 0;
        for (uint64_t n = FIRST_ROUND; n <= LAST_ROUND; n *= 2)
            planned += n;
        uint64_t round = FIRST_ROUND;
        for (uint64_t k = 0; spent < planned && !allEmpty; ++k) {
            spent += round;
            allEmpty = true;
            for (const Weights& w : WEIGHTS) {
                // The doubling rounds' seeds are those they always had.
                const uint64_t name = k < 8 && round == FIRST_ROUND << k ? round : k << 40;
                seed_ = mix(name * 16 + uint64_t(&w - WEIGHTS));
                // The rounds that no longer grow draw a wider spread.
                spread_ = uint64_t(w.noise) * (name == round ? 1 : 2);
                const Round result = bestFirst(w, round);
                if (result == Round::WON) {
                    release();
                    if (spider::replay(g_, table_, line_, r_.moves))
                        return meter_.finish(Answer::WON);
                    return meter_.general(g_, table_);
                }
                if (result == Round::STOPPED) {
                    release();
                    return meter_.finish(Answer::UNKNOWN);
                }
                // A weighing that met every position it keeps meets them all
                // again in a larger round.
                allEmpty = allEmpty && result == Round::EMPTY;
            }
            round = std::min(round * 2, MOST_ROUND);
        }
        release();
        return meter_.general(g_, table_);
    }

private:
    // The rounds' node counts: from FIRST_ROUND, twice as many each round
    // up to MOST_ROUND, then rounds of MOST_ROUND with seeds of their own,
    // until the rounds have spent what rounds doubling up to LAST_ROUND
    // would have. Many short rounds each follow other lines: on Spider 4
    // suits deals 301 to 900 at 2 s, rounds kept to 32,000 nodes left 18
    // deals unknown where rounds doubling on left 62.
    static constexpr uint64_t FIRST_ROUND = 2000, MOST_ROUND = 32'000, LAST_ROUND = 8'192'000;
    static constexpr uint32_t NONE = 0xffffffffu;
    // Every CHECKPOINT-th level keeps its position whole; the others are
    // played again from the nearest one above them (a few steps at most).
    static constexpr int CHECKPOINT = 4;
    // Slots of the set of positions met per position expanded, and at most.
    static constexpr size_t SEEN_PER_NODE = 16, SEEN_MOST = size_t(1) << 25;

    // A position expanded: its parent's index, the step from it, where its
    // position is kept (NONE when it is played again), its depth.
    struct Node {
        uint32_t parent;
        uint32_t state;
        Step step;
        uint8_t pad;
        uint16_t depth;
    };
    // A position waiting: its value, its order of discovery, its parent and
    // the step from it.
    struct Open {
        int32_t value;
        uint32_t order;
        uint32_t parent;
        Step step;
        uint8_t pad;
        bool operator<(const Open& o) const {
            return value != o.value ? value < o.value : order > o.order;
        }
    };

    void release() {
        std::vector<Pos>().swap(states_);
        std::vector<Node>().swap(nodes_);
        std::vector<Open>().swap(open_);
        seen_.release();
    }

    size_t held() const {
        return states_.capacity() * sizeof(Pos) + nodes_.capacity() * sizeof(Node) +
               open_.capacity() * sizeof(Open) + seen_.bytes();
    }

    // Room for one more element in v: grows it when the memory budget has
    // room for its old and its new storage at once; false when not.
    template <typename T> bool room(std::vector<T>& v) {
        if (v.size() < v.capacity()) return true;
        const size_t more = std::max<size_t>(1024, v.capacity() * 2);
        if (budget_.bytes && held() + more * sizeof(T) > budget_.bytes) return false;
        v.reserve(more);
        return true;
    }

    // The position of a waiting entry: its parent's played again from the
    // nearest kept position above it, then the entry's own step.
    Pos positionOf(uint32_t parent, Step last) const {
        Step steps[CHECKPOINT + 1];
        int n = 0;
        steps[n++] = last;
        uint32_t k = parent;
        while (nodes_[k].state == NONE) {
            steps[n++] = nodes_[k].step;
            k = nodes_[k].parent;
        }
        Pos p = states_[nodes_[k].state];
        while (n > 0)
            spider::apply(p, stock_, steps[--n]);
        return p;
    }

    void lineTo(uint32_t index, Step last, std::vector<Step>& line) const {
        const size_t from = line.size();
        line.push_back(last);
        for (uint32_t k = index; nodes_[k].parent != NONE; k = nodes_[k].parent)
            line.push_back(nodes_[k].step);
        std::reverse(line.begin() + long(from), line.end());
    }

    // Keeps the better half of the waiting positions.
    void trim() {
        const size_t keep = open_.size() / 2;
        std::nth_element(open_.begin(), open_.begin() + long(keep), open_.end(),
                         [](const Open& a, const Open& b) { return b < a; });
        open_.resize(keep);
        std::make_heap(open_.begin(), open_.end());
        cut_ = true;
    }

    // The memory is spent: the search goes on from a position halfway down
    // the line to the most promising waiting one, the steps to it kept.
    bool commit(Pos& start) {
        if (open_.empty()) return false;
        const Open best = open_.front();
        uint32_t k = best.parent;
        if (nodes_[k].depth < 2) return false;
        const int target = nodes_[k].depth / 2;
        while (nodes_[k].depth > target)
            k = nodes_[k].parent;
        const Node n = nodes_[k];
        start = positionOf(n.parent, n.step);
        lineTo(n.parent, n.step, prefix_);
        cut_ = true;
        return true;
    }

    Round bestFirst(const Weights& w, uint64_t roundNodes) {
        prefix_.clear();
        cut_ = false;
        Pos start = root_;
        uint64_t expanded = 0;
        for (;;) {
            const Round r = from(start, w, roundNodes, expanded);
            if (r != Round::FULL) return r;
            if (!commit(start)) return Round::FULL;
        }
    }

    // The best-first search from start until the round's nodes are spent.
    Round from(const Pos& start, const Weights& w, uint64_t roundNodes, uint64_t& expanded) {
        states_.clear();
        nodes_.clear();
        open_.clear();
        size_t slots = std::min<size_t>(SEEN_MOST, size_t(roundNodes) * SEEN_PER_NODE);
        if (budget_.bytes) slots = std::min<size_t>(slots, budget_.bytes / 4 / sizeof(uint32_t));
        seen_.reset(slots / 2);
        Look look;
        look.full(start, w);
        seen_.insert(look.key);
        if (!room(states_) || !room(nodes_)) return Round::FULL;
        states_.push_back(start);
        nodes_.push_back({NONE, 0, {}, 0, 0});
        uint32_t order = 0;
        Step steps[COLUMNS * COLUMNS + 1];
        bool first = true;
        while (first || !open_.empty()) {
            if (expanded >= roundNodes) return Round::FAILED;
            if (meter_.out()) return Round::STOPPED;
            uint32_t at = 0;
            Pos p = start;
            uint16_t depth = 0;
            if (!first) {
                std::pop_heap(open_.begin(), open_.end());
                const Open e = open_.back();
                open_.pop_back();
                depth = uint16_t(nodes_[e.parent].depth + 1);
                const bool keep = depth % CHECKPOINT == 0;
                if ((keep && !room(states_)) || !room(nodes_)) {
                    open_.push_back(e);
                    std::push_heap(open_.begin(), open_.end());
                    return Round::FULL;
                }
                p = positionOf(e.parent, e.step);
                at = uint32_t(nodes_.size());
                nodes_.push_back(
                    {e.parent, keep ? uint32_t(states_.size()) : NONE, e.step, 0, depth});
                if (keep) states_.push_back(p);
            }
            first = false;
            ++expanded;
            ++r_.nodes;
            look.full(p, w);
            const int count = stageSteps(p, look.st, steps);
            for (int k = 0; k < count; ++k) {
                const Step s = steps[k];
                Pos c = p;
                spider::apply(c, stock_, s);
                int value;
                uint64_t key;
                if (s.from == DEAL) {
                    Look all;
                    all.full(c, w);
                    value = all.total;
                    key = all.key;
                } else {
                    child(p, look, c, s.from, s.to == HOME ? -1 : s.to, w, value, key);
                }
                if (!seen_.insert(key)) continue;
                if (c.found == 8) {
                    line_ = prefix_;
                    lineTo(at, s, line_);
                    return Round::WON;
                }
                if (!room(open_)) {
                    trim();
                    if (open_.size() == open_.capacity()) return Round::FULL;
                }
                if (spread_) value += int(mix(key ^ seed_) % spread_);
                open_.push_back({value - w.depth * (depth + 1), order++, at, s, 0});
                std::push_heap(open_.begin(), open_.end());
            }
        }
        return cut_ ? Round::FAILED : Round::EMPTY;
    }

    const rules::GameRules& g_;
    const rules::Table& table_;
    const Pos root_;
    const spider::Stock& stock_;
    const Budget& budget_;
    stage::Meter meter_;
    Result& r_;
    std::vector<Pos> states_;
    std::vector<Node> nodes_;
    std::vector<Open> open_;
    Seen seen_;
    std::vector<Step> prefix_, line_;
    // The waiting list lost positions this round (it was halved, or the
    // search went on from part of the way): it did not meet them all.
    bool cut_ = false;
    uint64_t seed_ = 0, spread_ = 0;
};

} // namespace

Result solveSpider(const rules::GameRules& g, const rules::Table& t, const Budget& budget) {
    Result r;
    stage::Meter meter(budget, r);
    if (rules::isWon(g, t)) return meter.finish(Answer::WON);
    Pos root;
    spider::Stock stock;
    if (!spider::pack(g, t, root, stock)) return meter.general(g, t);
    // Below the room of its smallest tables the search would hold more
    // than it may: the general search has the budget.
    if (budget.bytes && budget.bytes < MIN_BYTES) return meter.general(g, t);
    Search search(g, t, root, stock, budget, r);
    return search.run();
}

} // namespace solver
