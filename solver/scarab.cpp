// SPDX-License-Identifier: GPL-3.0-or-later
// Scarab's own search (see solver/scarab.h).

#include "solver/scarab.h"

#include <algorithm>
#include <cstring>

#include "solver/packed_search.h"
#include "solver/stage.h"

namespace solver {
namespace {

constexpr int PILES = 8;
constexpr int CARDS = 48;

struct Pos {
    uint8_t down[2] = {}, up[2] = {}; // the foundations' top ranks
    uint8_t count[PILES] = {};
    uint8_t ranks[CARDS] = {}; // the piles one after the other, bottom first
    uint8_t total = 0;
};

bool adjacent(int a, int b) {
    return a - b == 1 || b - a == 1 || (a == 1 && b == 13) || (a == 13 && b == 1);
}

// Whether the position is lost for a reason seen without a search; every
// card has to go home, and a pile's cards leave it from the top.
//
// The last pile: the last card to go home completes a foundation, so it is a
// king or an ace, and it is the last card of the last pile that holds any. A
// pile's bottom card is the one it was dealt (nothing is put on an empty
// pile) and the last to leave it. So with no king or ace at the bottom of a
// pile that holds cards, there is no win. Most lost deals are lost so from
// the deal.
//
// A card shut in: a card leaves its pile either onto another pile's top one
// rank from it or onto a foundation, and the cards beneath it stay beneath it
// until it has gone. The cards that may ever leave are found as a set that
// only grows, from the top of each pile down: a card is taken in once every
// card above it is in and either
// - a card one rank from it is in and lies above it in its own pile, or lies
//   in another pile with every card above that one in (so that it may come
//   to lie on top there), or
// - some foundation can be built to take it from cards in the set (one of
//   each rank between the foundation's top and it).
// Were some card outside the set ever to leave, take the first that does, X:
// every card that left before X is in the set; the cards above X left before
// it, the card it lands on left its place or had every card above it leave,
// and the cards put on the foundation before it left their places, none of
// them from beneath X; so X is in the set, a contradiction. A card outside
// the set never leaves, and there is no win.
bool scarabStuck(const Pos& p) {
    {
        bool last = false;
        int b = 0;
        for (int i = 0; i < PILES; ++i) {
            if (p.count[i] && (p.ranks[b] == 1 || p.ranks[b] == 13)) last = true;
            b += p.count[i];
        }
        if (!last && p.total > 0) return true;
    }
    // Ranks as bits (1 << rank); the ranks one from a rank, king and ace
    // adjacent.
    auto bit = [](int r) { return uint32_t(1) << r; };
    auto around = [&](int r) { return bit(r == 1 ? 13 : r - 1) | bit(r == 13 ? 1 : r + 1); };
    // The ranks strictly between a and b (a < b).
    auto between = [&](int a, int b) { return (bit(b) - 1) & ~(bit(a + 1) - 1); };
    int begin[PILES];
    int low[PILES];                 // each pile's lowest card in the set (its count when none is)
    uint32_t in[PILES], within = 0; // the ranks in the set, per pile and in all
    int b = 0;
    for (int i = 0; i < PILES; ++i) {
        begin[i] = b;
        b += p.count[i];
        low[i] = p.count[i];
        in[i] = 0;
    }
    bool grew = true;
    while (grew) {
        grew = false;
        // The ranks that may come to lie on top of each pile: those in the
        // set and the card beneath them.
        uint32_t open[PILES];
        for (int i = 0; i < PILES; ++i)
            open[i] = in[i] | (low[i] > 0 ? bit(p.ranks[begin[i] + low[i] - 1]) : 0);
        for (int i = 0; i < PILES; ++i) {
            if (low[i] == 0) continue;
            const int x = p.ranks[begin[i] + low[i] - 1];
            uint32_t others = 0;
            for (int j = 0; j < PILES; ++j)
                if (j != i) others |= open[j];
            bool leaves = (around(x) & (in[i] | others)) != 0;
            for (int f = 0; f < 2 && !leaves; ++f) {
                if (p.down[f] > x) leaves = (between(x, p.down[f]) & ~within) == 0;
                if (!leaves && p.up[f] < x) leaves = (between(p.up[f], x) & ~within) == 0;
            }
            if (!leaves) continue;
            --low[i];
            in[i] |= bit(x);
            within |= bit(x);
            grew = true;
        }
    }
    for (int i = 0; i < PILES; ++i)
        if (low[i] > 0) return true;
    return false;
}

// Where the search's piles and foundations lie on the table.
struct Layout {
    int firstPile = 4;
    int down[2]{}, up[2]{};
};

struct Game {
    using Pos = solver::Pos;
    static constexpr size_t PACKED_MAX = 4 + PILES + CARDS;
    Layout at;

    size_t pack(const Pos& p, uint8_t* out) const {
        out[0] = std::min(p.down[0], p.down[1]);
        out[1] = std::max(p.down[0], p.down[1]);
        out[2] = std::min(p.up[0], p.up[1]);
        out[3] = std::max(p.up[0], p.up[1]);
        int begin[PILES], order[PILES];
        int b = 0;
        for (int i = 0; i < PILES; ++i) {
            begin[i] = b;
            b += p.count[i];
            order[i] = i;
        }
        std::sort(order, order + PILES, [&](int x, int y) {
            const uint8_t* px = p.ranks + begin[x];
            const uint8_t* py = p.ranks + begin[y];
            return std::lexicographical_compare(px, px + p.count[x], py, py + p.count[y]);
        });
        size_t n = 4;
        for (int i = 0; i < PILES; ++i)
            out[n++] = p.count[order[i]];
        for (int i = 0; i < PILES; ++i) {
            std::memcpy(out + n, p.ranks + begin[order[i]], p.count[order[i]]);
            n += p.count[order[i]];
        }
        return n;
    }
    void unpack(const uint8_t* in, size_t n, Pos& p) const {
        p.down[0] = in[0];
        p.down[1] = in[1];
        p.up[0] = in[2];
        p.up[1] = in[3];
        std::memcpy(p.count, in + 4, PILES);
        p.total = uint8_t(n - 4 - PILES);
        std::memcpy(p.ranks, in + 4 + PILES, p.total);
    }
    bool won(const Pos& p) const {
        return p.down[0] == 1 && p.down[1] == 1 && p.up[0] == 13 && p.up[1] == 13;
    }

    void children(const Pos& p, std::vector<packed::Child<Pos>>& out) const {
        // A position with a card that can never leave its pile has no win:
        // it has no children, so its loss costs nothing to search.
        if (scarabStuck(p)) return;
        int ends[PILES];
        int e = 0;
        for (int i = 0; i < PILES; ++i) {
            e += p.count[i];
            ends[i] = e;
        }
        for (int i = 0; i < PILES; ++i) {
            if (!p.count[i]) continue;
            const uint8_t r = p.ranks[ends[i] - 1];
            const uint8_t from = uint8_t(at.firstPile + i);
            auto home = [&](int pile) {
                packed::Child<Pos> k{p, {from, uint8_t(pile)}};
                std::memmove(k.pos.ranks + ends[i] - 1, k.pos.ranks + ends[i],
                             size_t(p.total - ends[i]));
                --k.pos.count[i];
                --k.pos.total;
                return k;
            };
            // Two foundations of a kind with the same top lead to one position.
            for (int f = 0; f < 2; ++f)
                if (p.down[f] >= 2 && r == p.down[f] - 1 && (f == 0 || p.down[1] != p.down[0])) {
                    out.push_back(home(at.down[f]));
                    --out.back().pos.down[f];
                }
            for (int f = 0; f < 2; ++f)
                if (p.up[f] <= 12 && r == p.up[f] + 1 && (f == 0 || p.up[1] != p.up[0])) {
                    out.push_back(home(at.up[f]));
                    ++out.back().pos.up[f];
                }
            for (int j = 0; j < PILES; ++j) {
                if (j == i || !p.count[j] || !adjacent(r, p.ranks[ends[j] - 1])) continue;
                packed::Child<Pos> k = home(0);
                k.step.to = uint8_t(at.firstPile + j);
                Pos& q = k.pos;
                const int to = ends[j] - (j > i ? 1 : 0);
                std::memmove(q.ranks + to + 1, q.ranks + to, size_t(q.total - to));
                q.ranks[to] = r;
                ++q.count[j];
                ++q.total;
                out.push_back(k);
            }
        }
    }

    // How promising a position looks under one of the weighings the looks
    // take turns with (no one weighing suits every deal).
    static constexpr int WEIGHINGS = 3;
    int value(const Pos& p, int weighing) const {
        // Per card put away, per card on one it does not build on, per card
        // beneath a pile's top, per card above the nearest card of each rank
        // a foundation wants next.
        static constexpr int WEIGHTS[WEIGHINGS][4] = {
            {100, 10, 5, 20}, {100, 10, 5, 0}, {100, 0, 0, 30}};
        const int* W = WEIGHTS[weighing];
        int v = W[0] * ((13 - p.down[0]) + (13 - p.down[1]) + p.up[0] + p.up[1]);
        int b = 0;
        int need[4] = {p.down[0] - 1, p.down[1] - 1, p.up[0] + 1, p.up[1] + 1};
        int best[14];
        for (int r = 0; r < 14; ++r)
            best[r] = 99;
        for (int i = 0; i < PILES; ++i) {
            const int n = p.count[i];
            for (int x = 1; x < n; ++x)
                if (!adjacent(p.ranks[b + x], p.ranks[b + x - 1])) v -= W[1];
            if (n > 1) v -= W[2] * (n - 1);
            for (int x = 0; x < n; ++x)
                best[p.ranks[b + x]] = std::min(best[p.ranks[b + x]], n - 1 - x);
            b += n;
        }
        for (int k = 0; k < 4; ++k)
            if (need[k] >= 1 && need[k] <= 13 && best[need[k]] < 99) v -= W[3] * best[need[k]];
        return v;
    }
};

bool fromTable(const rules::GameRules& g, const rules::Table& t, Game& game, Pos& p) {
    Layout& at = game.at;
    if (t.pileCount != g.pileCount || g.pileCount != 4 + PILES) return false;
    int downs = 0, ups = 0;
    for (int f = 0; f < 4; ++f) {
        const int n = t.count(f);
        if (n == 0 || n > 13) return false;
        const uint8_t kind = g.piles[f].build.kind;
        for (int i = 0; i < n; ++i) {
            const uint8_t b = t.at(f, i);
            if (!b || rules::rankOf(b) != (kind == rules::DOWN ? 13 - i : i + 1)) return false;
        }
        if (kind == rules::DOWN && downs < 2) {
            at.down[downs] = f;
            p.down[downs++] = uint8_t(13 - n + 1);
        } else if (kind == rules::ANY_SUIT_UP && ups < 2) {
            at.up[ups] = f;
            p.up[ups++] = uint8_t(n);
        } else {
            return false;
        }
    }
    int k = 0;
    for (int i = 0; i < PILES; ++i) {
        const int pile = 4 + i, n = t.count(pile);
        const rules::PileRule& r = g.piles[pile];
        if (r.build.kind != rules::UP_OR_DOWN || !r.build.wrap || r.acceptsRuns) return false;
        for (int e = 0; e < n; ++e) {
            const uint8_t b = t.at(pile, e);
            if (!b || rules::isFaceDown(b) != (e + 1 < n) || k >= CARDS) return false;
            p.ranks[k++] = uint8_t(rules::rankOf(b));
        }
        p.count[i] = uint8_t(n);
    }
    p.total = uint8_t(k);
    return true;
}

} // namespace

std::vector<uint8_t> scarabPacked(const rules::GameRules& g, const rules::Table& t) {
    Game game;
    Pos p;
    if (!fromTable(g, t, game, p)) return {};
    uint8_t buf[Game::PACKED_MAX];
    return std::vector<uint8_t>(buf, buf + game.pack(p, buf));
}

Result solveScarab(const rules::GameRules& g, const rules::Table& t, const Budget& budget) {
    Game game;
    Pos start;
    if (!fromTable(g, t, game, start)) {
        Result r;
        stage::Meter meter(budget, r);
        return meter.general(g, t);
    }
    packed::Driver<Game> driver(game, g, t, budget);
    packed::Stages stages;
    // Best first under stores of up to 80,000 positions, then depth-first
    // looks along drawn orders (on deal 235, the hardest win of 1-10000: 0.4 s
    // against 4 s with best-first stores growing to 1,280,000), then the
    // complete search.
    stages.firstStore = 20'000;
    stages.lastStore = 80'000;
    stages.restarts = 300;
    stages.restartNodes = 10'000;
    stages.spread = 60;
    return driver.run(start, stages);
}

} // namespace solver
