// SPDX-License-Identifier: GPL-3.0-or-later
// Cruel's own search (see solver/cruel.h).

#include "solver/cruel.h"

#include <cstring>

#include "solver/packed_search.h"
#include "solver/stage.h"

namespace solver {
namespace {

constexpr int PILES = 12;
constexpr int CARDS = 48;

// A card is suit * 13 + rank - 1 (0..51), as the table's face-up byte less one.
struct Pos {
    uint8_t home[4] = {}; // ranks put away by suit (1: the ace alone)
    uint8_t count[PILES] = {};
    uint8_t cards[CARDS] = {}; // the piles one after the other, bottom first
    uint8_t total = 0;
};

int suitOf(uint8_t c) {
    return c / 13;
}
int rankOf(uint8_t c) {
    return c % 13 + 1;
}

// A dealt position (four cards to a pile, in order) is lost when a run of
// cards from the very first can never change but by cards laid onto it
// that never leave: none of the run's cards ever moves, so none of them
// ever goes home.
//
// stableRun takes the run (the first m cards of the gathered order, dealt
// four to a pile) and holds it stable when each of its cards is covered for
// good by the next one of the run in its pile, or, where it can be a pile's
// top (the fourth card of a pile, or the run's last), can never move: a
// lower card of its suit lies in the run (so it never goes home) and it is
// a king or the next higher card of its suit lies covered in the run (so it
// never goes onto it). A card laid onto the run's last card leaves the run
// as it is. A top with more of the run after it either can take nothing (its
// next lower card lies covered in the run) or can take a chain: its next
// lower card, the one below that, and so on down to the first that lies in
// the run. A chain card never leaves: it goes home only after the lower card
// of its suit in the run, and the only card it may go onto is the one it
// lies on. So one round from the run ends with some chain, from none to the
// whole, laid on each such top, and the next redeal deals the run with those
// chains in it, which must be stable again for every such choice. Nothing
// before the run moves, so by induction over the moves every position
// reached begins with one of these runs and no card of any of them moves.
// Too many choices to look at (work spent) count as not stable.
bool stableRun(const uint8_t* run, int m, int& work) {
    if (--work < 0) return false;
    int where[52];
    for (int& w : where)
        w = -1;
    for (int j = 0; j < m; ++j)
        where[run[j]] = j;
    // The first place of a lower card of the same suit, for each card.
    int lower[52];
    for (int s = 0; s < 4; ++s) {
        int first = 99;
        for (int r = 1; r <= 13; ++r) {
            const int c = s * 13 + r - 1;
            lower[c] = first;
            if (where[c] >= 0 && where[c] < first) first = where[c];
        }
    }
    auto covered = [m](int j) { return j >= 0 && j + 1 < m && j % 4 != 3; };
    constexpr int MAX_POINTS = 12;
    int at[MAX_POINTS], longest[MAX_POINTS];
    int points = 0;
    for (int j = 0; j < m; ++j) {
        if (covered(j)) continue;
        const int x = run[j], r = x % 13 + 1;
        if (!(lower[x] < m && (r == 13 || covered(where[x + 1])))) return false;
        if (j == m - 1 || covered(where[x - 1])) continue;
        if (where[x - 1] >= 0 || points == MAX_POINTS) return false;
        // The chain stops at the lower card of the suit in the run.
        int k = 1;
        while (where[x - 1 - k] < 0)
            ++k;
        at[points] = j;
        longest[points++] = k;
    }
    int chain[MAX_POINTS] = {};
    for (;;) {
        int i = 0;
        while (i < points && chain[i] == longest[i])
            chain[i++] = 0;
        if (i == points) return true;
        ++chain[i];
        uint8_t next[52];
        int n = 0;
        for (int j = 0, p = 0; j < m; ++j) {
            next[n++] = run[j];
            if (p < points && at[p] == j) {
                for (int c = 1; c <= chain[p]; ++c)
                    next[n++] = uint8_t(run[j] - c);
                ++p;
            }
        }
        if (!stableRun(next, n, work)) return false;
    }
}

bool frozenFront(const uint8_t* cards, int n) {
    int work = 512;
    for (int m = 2; m <= n && work > 0; ++m)
        if (stableRun(cards, m, work)) return true;
    return false;
}

// Where the search's piles and foundations lie on the table.
struct Layout {
    int firstPile = 4;   // the twelve piles from here
    int spot = 16;       // the redeal spot
    int foundation[4]{}; // the foundation pile of each suit
};

struct Game {
    using Pos = solver::Pos;
    static constexpr size_t PACKED_MAX = 4 + PILES + CARDS;
    Layout at;

    size_t pack(const Pos& p, uint8_t* out) const {
        std::memcpy(out, p.home, 4);
        std::memcpy(out + 4, p.count, PILES);
        std::memcpy(out + 4 + PILES, p.cards, p.total);
        return 4 + PILES + size_t(p.total);
    }
    void unpack(const uint8_t* in, size_t n, Pos& p) const {
        std::memcpy(p.home, in, 4);
        std::memcpy(p.count, in + 4, PILES);
        p.total = uint8_t(n - 4 - PILES);
        std::memcpy(p.cards, in + 4 + PILES, p.total);
    }
    bool won(const Pos& p) const {
        return p.home[0] == 13 && p.home[1] == 13 && p.home[2] == 13 && p.home[3] == 13;
    }

    static void removeTop(Pos& p, int end, int pile) {
        std::memmove(p.cards + end - 1, p.cards + end, size_t(p.total - end));
        --p.count[pile];
        --p.total;
    }

    void children(const Pos& p, std::vector<packed::Child<Pos>>& out) const {
        // The redeal: the same cards in the same order, four to a pile.
        packed::Child<Pos> k{p, {uint8_t(at.spot), packed::Step::CLICK}};
        for (int i = 0; i < PILES; ++i) {
            const int left = p.total - 4 * i;
            k.pos.count[i] = uint8_t(left >= 4 ? 4 : left > 0 ? left : 0);
        }
        if (std::memcmp(k.pos.count, p.count, PILES) != 0 && !frozenFront(k.pos.cards, k.pos.total))
            out.push_back(k);
        int ends[PILES];
        int e = 0;
        for (int i = 0; i < PILES; ++i) {
            e += p.count[i];
            ends[i] = e;
        }
        for (int i = 0; i < PILES; ++i) {
            if (!p.count[i]) continue;
            const uint8_t c = p.cards[ends[i] - 1];
            const int s = suitOf(c), r = rankOf(c);
            if (p.home[s] == r - 1) {
                packed::Child<Pos> k{p, {uint8_t(at.firstPile + i), uint8_t(at.foundation[s])}};
                removeTop(k.pos, ends[i], i);
                ++k.pos.home[s];
                out.push_back(k);
            }
            if (r == 13) continue;
            for (int j = 0; j < PILES; ++j) {
                if (j == i || !p.count[j] || p.cards[ends[j] - 1] != c + 1) continue;
                packed::Child<Pos> k{p, {uint8_t(at.firstPile + i), uint8_t(at.firstPile + j)}};
                Pos& q = k.pos;
                removeTop(q, ends[i], i);
                // Pile j's end, after the card left pile i.
                const int to = ends[j] - (j > i ? 1 : 0);
                std::memmove(q.cards + to + 1, q.cards + to, size_t(q.total - to));
                q.cards[to] = c;
                ++q.count[j];
                ++q.total;
                out.push_back(k);
            }
        }
    }

    static constexpr int WEIGHINGS = 1;
    // Cards put away; against it, each card beneath a pile's top and each
    // top that does not lie on the next higher card of its suit.
    int value(const Pos& p, int) const {
        int v = 0;
        for (int s = 0; s < 4; ++s)
            v += 100 * p.home[s];
        int b = 0;
        for (int i = 0; i < PILES; ++i) {
            const int n = p.count[i];
            if (n > 1) v -= 10 * (n - 1);
            if (n > 1 &&
                !(p.cards[b + n - 1] + 1 == p.cards[b + n - 2] && rankOf(p.cards[b + n - 1]) < 13))
                v -= 10;
            b += n;
        }
        return v;
    }
};

// The table as the search's position, or false where it does not model it.
bool fromTable(const rules::GameRules& g, const rules::Table& t, Game& game, Pos& p) {
    Layout& at = game.at;
    if (t.pileCount != g.pileCount || g.pileCount != 17) return false;
    const rules::PileRule& spot = g.piles[16];
    if (spot.kind != rules::REDEAL_STOCK || spot.firstTarget != 4 || spot.targetCount != PILES)
        return false;
    if (t.count(16) != 0) return false;
    bool seen[52] = {};
    bool suitSeen[4] = {};
    for (int f = 0; f < 4; ++f) {
        const int n = t.count(f);
        if (n == 0 || n > 13) return false;
        const int s = rules::suitOf(t.at(f, 0));
        if (suitSeen[s]) return false;
        suitSeen[s] = true;
        for (int i = 0; i < n; ++i) {
            const uint8_t b = t.at(f, i);
            if (!b || rules::suitOf(b) != s || rules::rankOf(b) != i + 1) return false;
            const uint8_t c = uint8_t(rules::turnedUp(b) - 1);
            if (seen[c]) return false;
            seen[c] = true;
        }
        at.foundation[s] = f;
        p.home[s] = uint8_t(n);
    }
    int k = 0;
    for (int i = 0; i < PILES; ++i) {
        const int pile = 4 + i, n = t.count(pile);
        for (int e = 0; e < n; ++e) {
            const uint8_t b = t.at(pile, e);
            if (!b || rules::isFaceDown(b) != (e + 1 < n)) return false;
            const uint8_t c = uint8_t(rules::turnedUp(b) - 1);
            if (seen[c] || k >= CARDS) return false;
            seen[c] = true;
            p.cards[k++] = c;
        }
        p.count[i] = uint8_t(n);
    }
    p.total = uint8_t(k);
    return true;
}

// Whether p lies as a redeal leaves it: four cards to a pile in order.
bool dealtShape(const Pos& p) {
    for (int i = 0; i < PILES; ++i) {
        const int left = p.total - 4 * i;
        if (p.count[i] != (left >= 4 ? 4 : left > 0 ? left : 0)) return false;
    }
    return true;
}

} // namespace

bool cruelFrozenFront(const rules::GameRules& g, const rules::Table& t) {
    Game game;
    Pos p;
    return fromTable(g, t, game, p) && dealtShape(p) && frozenFront(p.cards, p.total);
}

std::vector<uint8_t> cruelPacked(const rules::GameRules& g, const rules::Table& t) {
    Game game;
    Pos p;
    if (!fromTable(g, t, game, p)) return {};
    uint8_t buf[Game::PACKED_MAX];
    return std::vector<uint8_t>(buf, buf + game.pack(p, buf));
}

Result solveCruel(const rules::GameRules& g, const rules::Table& t, const Budget& budget) {
    Game game;
    Pos start;
    if (!fromTable(g, t, game, start)) {
        Result r;
        stage::Meter meter(budget, r);
        return meter.general(g, t);
    }
    if (dealtShape(start) && frozenFront(start.cards, start.total)) {
        Result r;
        stage::Meter meter(budget, r);
        r.nodes = 1;
        return meter.finish(Answer::LOST);
    }
    packed::Driver<Game> driver(game, g, t, budget);
    packed::Stages stages;
    // A short best-first look for the wins it finds with short lines, then
    // depth-first looks along drawn orders: on deals 1-100 at 2 s these won
    // 83 where one best-first look over 300,000 positions and then the
    // complete search won 78 (one long best-first look: 69).
    stages.firstStore = 20'000;
    stages.lastStore = 20'000;
    stages.restarts = 300;
    stages.restartNodes = 5'000;
    stages.spread = 200;
    return driver.run(start, stages);
}

} // namespace solver
