// SPDX-License-Identifier: GPL-3.0-or-later
#include "solver/strategy.h"

#include <algorithm>
#include <vector>

#include "solver/hash_mix.h"
#include "solver/stage.h"
#include "solver/weigh.h"

namespace solver {

namespace {

constexpr int FOUNDATIONS = 0, TABLEAU = 4, PILES = 8, SOURCE = 12;

// A small generator of our own, so that the orders tried are the same on
// every standard library.
struct Random {
    uint64_t s;
    uint64_t next() {
        s ^= s << 13;
        s ^= s >> 7;
        s ^= s << 17;
        return s;
    }
    // 0 .. n-1
    int below(int n) { return int(next() % uint64_t(n)); }
};

// The position in the search's terms: cards 1..52 (suit * 13 + rank).
struct Deal {
    int home[4] = {};                  // rank on the foundation, by suit
    std::vector<uint8_t> piles[PILES]; // bottom to top
    std::vector<uint8_t> toCome;       // in the order they are placed
};

uint8_t cardOf(uint8_t b) {
    return uint8_t(rules::suitOf(b) * 13 + rules::rankOf(b));
}

bool read(const rules::Table& t, Deal& d) {
    if (t.pileCount != SOURCE + 1 || t.phase != 0) return false;
    for (int f = FOUNDATIONS; f < TABLEAU; ++f) {
        const int n = t.presentCount(f);
        if (n == 0) continue;
        const uint8_t top = t.last(f);
        if (!top || rules::rankOf(top) != n) return false;
        if (d.home[rules::suitOf(top)]) return false;
        d.home[rules::suitOf(top)] = n;
    }
    for (int p = 0; p < PILES; ++p)
        for (int i = 0; i < t.count(TABLEAU + p); ++i)
            if (const uint8_t b = t.at(TABLEAU + p, i)) d.piles[p].push_back(cardOf(b));
    for (int i = t.count(SOURCE) - 1; i >= 0; --i)
        if (const uint8_t b = t.at(SOURCE, i)) d.toCome.push_back(cardOf(b));
    return !d.toCome.empty();
}

int suitOfCard(uint8_t c) {
    return (c - 1) / 13;
}
int rankOfCard(uint8_t c) {
    return (c - 1) % 13 + 1;
}

// One order of taking the cards home: each card's turn (lower goes
// sooner); false when the piles as they lie allow none.
bool orderOf(const Deal& d, Random& random, int leeway, int turn[53]) {
    // What must go before each card: the card above it in its pile and the
    // card below it in its suit.
    int waiting[53] = {};
    uint8_t above[53] = {};
    bool inPlay[53] = {};
    for (int p = 0; p < PILES; ++p)
        for (size_t i = 0; i < d.piles[p].size(); ++i) {
            inPlay[d.piles[p][i]] = true;
            if (i + 1 < d.piles[p].size()) above[d.piles[p][i]] = d.piles[p][i + 1];
        }
    for (uint8_t c : d.toCome)
        inPlay[c] = true;
    int weight[53] = {};
    // A suit may run ahead of the others or lag behind, and a card within
    // its leeway.
    int lag[4] = {};
    for (int s = 0; s < 4 && leeway; ++s)
        lag[s] = random.below(2 * leeway + 1);
    for (int c = 1; c <= 52; ++c) {
        if (!inPlay[c]) continue;
        weight[c] = 4 * rankOfCard(uint8_t(c)) + lag[suitOfCard(uint8_t(c))] +
                    (leeway ? random.below(leeway + 1) : 0);
        waiting[c] =
            (above[c] ? 1 : 0) + (rankOfCard(uint8_t(c)) > d.home[suitOfCard(uint8_t(c))] + 1);
    }
    // Which cards wait on each: the one under it in its pile, the next of
    // its suit.
    uint8_t under[53] = {};
    for (int c = 1; c <= 52; ++c)
        if (above[c]) under[above[c]] = uint8_t(c);
    int placed = 0, total = 0;
    for (int c = 1; c <= 52; ++c)
        total += inPlay[c];
    for (int k = 0; k < total; ++k) {
        int best = 0;
        for (int c = 1; c <= 52; ++c)
            if (inPlay[c] && waiting[c] == 0 && (best == 0 || weight[c] < weight[best])) best = c;
        if (best == 0) return false;
        turn[best] = placed++;
        waiting[best] = -1;
        if (under[best]) --waiting[under[best]];
        if (rankOfCard(uint8_t(best)) < 13 && inPlay[best + 1]) --waiting[best + 1];
    }
    return true;
}

// The placing searched card by card: each card to come goes onto a pile
// (one empty pile stands for all of them, as the piles are interchangeable),
// and the search keeps, for every card in play, the set of cards that must
// go home before it (those above it in its pile and the lower cards of its
// suit, with whatever must go before those): a card may never cover a card
// of its own set, which would close a circle. When every card is placed so
// the cards go home in any order that respects the sets.
//
// Each try draws an order of taking the cards home (as orderOf) and tries
// first, for each card, the pile whose top goes home soonest after it in
// that order, then an empty pile, then the piles whose top goes before it
// in the order but not in the sets, the latest first: its first line is
// the order's own placing, and the ones after it mend that order where it
// fails. The tries' node counts follow the sequence 1 1 2 1 1 2 4 ... of
// a unit, so that many orders are tried and some tries go deep. A try that
// meets every placing without one that wins proves the position lost: the
// rules left out (another empty pile, a card that could find no pile)
// leave out no win.
class Placer {
public:
    Placer(const Deal& d, stage::Meter& meter, Result& r) : d_(d), meter_(meter), r_(r) {}

    enum Outcome { PLACED, NONE, OUT };
    // PLACED with the pile of each card to come in to; NONE when no placing
    // wins; OUT when the budget ran out first (or the piles already hold a
    // circle, which the caller's test finds).
    Outcome run(std::vector<uint8_t>& to) {
        n_ = int(d_.toCome.size());
        if (!setUp()) return OUT;
        Random random{0x9e3779b97f4a7c15ull};
        for (uint64_t round = 1;; ++round) {
            const int leeway = round == 1 ? 0 : 1 + int(round % uint64_t(LEEWAY));
            if (!orderOf(d_, random, leeway, turn_)) return OUT;
            spent_ = 0;
            limit_ = UNIT * luby(round);
            State s = start_;
            const int out = dfs(s, 0);
            if (out == FOUND) {
                to.assign(chosen_, chosen_ + n_);
                return PLACED;
            }
            if (out == STOPPED) return OUT;
            if (out == EXHAUSTED) return NONE;
        }
    }

private:
    enum { FOUND, EXHAUSTED, CUT, STOPPED };
    struct State {
        uint64_t before[52];
        int8_t top[PILES];
    };

    static uint64_t bit(int c) { return uint64_t(1) << c; }

    // Card c (0..51) goes home before card b: every card that waits for b
    // (b itself and those whose set holds it) waits for c and its set too.
    static void demand(State& s, int c, int b) {
        const uint64_t add = s.before[c] | bit(c);
        for (uint64_t& m : s.before)
            if (m >> b & 1) m |= add;
        s.before[b] |= add;
    }

    bool setUp() {
        State& s = start_;
        for (uint64_t& m : s.before)
            m = 0;
        inPlay_ = 0;
        for (int p = 0; p < PILES; ++p)
            for (uint8_t c : d_.piles[p])
                inPlay_ |= bit(c - 1);
        for (uint8_t c : d_.toCome)
            inPlay_ |= bit(c - 1);
        for (int c = 0; c < 52; ++c) {
            if (!(inPlay_ >> c & 1)) continue;
            const int suit = c / 13;
            for (int lower = suit * 13 + d_.home[suit]; lower < c; ++lower)
                s.before[c] |= bit(lower);
        }
        for (int p = 0; p < PILES; ++p) {
            const std::vector<uint8_t>& pile = d_.piles[p];
            s.top[p] = pile.empty() ? int8_t(-1) : int8_t(pile.back() - 1);
            for (size_t i = 1; i < pile.size(); ++i) {
                const int c = pile[i] - 1, under = pile[i - 1] - 1;
                if (s.before[c] >> under & 1) return false;
                demand(s, c, under);
            }
        }
        for (int k = 0; k < n_; ++k)
            card_[k] = int8_t(d_.toCome[size_t(k)] - 1);
        return true;
    }

    static int popcount(uint64_t m) { return __builtin_popcountll(m); }

    // False when some card still to come, from the k-th on, could find no
    // pile: every pile's top and every card placed before it must go home
    // before it, and more such cards wait than there are empty piles.
    bool hopeful(const State& s, int k) const {
        uint64_t tops = 0;
        int empty = 0;
        for (int p = 0; p < PILES; ++p) {
            if (s.top[p] < 0)
                ++empty;
            else
                tops |= bit(s.top[p]);
        }
        for (int j = k; j < n_; ++j) {
            const int y = card_[j];
            if ((tops & ~s.before[y]) == 0 && --empty < 0) return false;
            tops |= bit(y);
        }
        return true;
    }

    int dfs(State& s, int k) {
        if (k == n_) return FOUND;
        if (spent_ >= limit_) return CUT;
        ++spent_;
        ++r_.nodes;
        if (meter_.out()) return STOPPED;
        if (!hopeful(s, k)) return EXHAUSTED;
        const int c = card_[k];
        // The choices, cheapest first.
        int pile[PILES], cost[PILES], n = 0;
        bool emptySeen = false;
        for (int p = 0; p < PILES; ++p) {
            const int x = s.top[p];
            int v;
            if (x < 0) {
                if (emptySeen) continue;
                emptySeen = true;
                v = EMPTY_COST;
            } else {
                if (s.before[c] >> x & 1) continue; // x must go before c
                const int gap = turn_[x + 1] - turn_[c + 1];
                v = gap > 0 ? gap : LATE_COST - gap;
            }
            int i = n++;
            while (i > 0 && cost[i - 1] > v) {
                cost[i] = cost[i - 1];
                pile[i] = pile[i - 1];
                --i;
            }
            cost[i] = v;
            pile[i] = p;
        }
        bool cut = false;
        for (int i = 0; i < n; ++i) {
            const int p = pile[i];
            State next = s;
            if (next.top[p] >= 0) demand(next, c, next.top[p]);
            next.top[p] = int8_t(c);
            chosen_[k] = uint8_t(p);
            const int out = dfs(next, k + 1);
            if (out == FOUND || out == STOPPED) return out;
            if (out == CUT) cut = true;
        }
        return cut ? CUT : EXHAUSTED;
    }

    // The restarts' node counts: 1 1 2 1 1 2 4 1 1 2 1 1 2 4 8 ... units.
    static uint64_t luby(uint64_t i) {
        for (;;) {
            uint64_t k = 1;
            while ((uint64_t(1) << k) - 1 < i)
                ++k;
            if ((uint64_t(1) << k) - 1 == i) return uint64_t(1) << (k - 1);
            i -= (uint64_t(1) << (k - 1)) - 1;
        }
    }

    static constexpr uint64_t UNIT = 512;
    // The choices' costs beyond the gap of turns in the order (below 52):
    // an empty pile after every pile that fits the order, a pile against
    // the order after an empty one.
    static constexpr int EMPTY_COST = 200, LATE_COST = 300;
    // The orders' leeway: up to 24 (a suit up to 12 ranks behind another).
    static constexpr int LEEWAY = 24;
    const Deal& d_;
    stage::Meter& meter_;
    Result& r_;
    State start_{};
    uint64_t inPlay_ = 0;
    int n_ = 0;
    int8_t card_[52] = {};
    int turn_[53] = {};
    uint8_t chosen_[52] = {};
    uint64_t spent_ = 0, limit_ = 0;
};

// The placing, then every card home: the rules layer's moves; true when
// they win.
bool playOut(const rules::GameRules& g, const rules::Table& t, const std::vector<uint8_t>& to,
             std::vector<rules::Move>& line) {
    rules::Table u = t;
    line.clear();
    for (uint8_t pile : to) {
        bool found = false;
        for (const rules::Move& m : rules::legalMoves(g, u))
            if (m.kind == rules::PLACE && m.to == TABLEAU + pile) {
                rules::play(g, u, m);
                line.push_back(m);
                found = true;
                break;
            }
        if (!found) return false;
    }
    for (int guard = 0; !rules::isWon(g, u) && guard < 64; ++guard) {
        const std::vector<rules::Move> moves = rules::legalMoves(g, u);
        if (moves.empty()) break;
        rules::play(g, u, moves.front());
        line.push_back(moves.front());
    }
    return rules::isWon(g, u);
}

} // namespace

Result solveStrategy(const rules::GameRules& g, const rules::Table& t, const Budget& budget) {
    Result r;
    stage::Meter meter(budget, r);
    if (rules::isWon(g, t)) return meter.finish(Answer::WON);
    if (g.solver.deadEnd == rules::DEAD_END_PLACING_CIRCLE && weigh::strategyBlocked(t))
        return meter.finish(Answer::LOST);
    Deal d;
    if (!read(t, d)) return meter.general(g, t);
    std::vector<uint8_t> placed;
    Placer placer(d, meter, r);
    switch (placer.run(placed)) {
    case Placer::PLACED: {
        std::vector<rules::Move> line;
        if (playOut(g, t, placed, line)) {
            r.moves = std::move(line);
            return meter.finish(Answer::WON);
        }
        break; // cannot be: every placing found wins
    }
    case Placer::NONE:
        return meter.finish(Answer::LOST);
    case Placer::OUT:
        if (meter.outNow()) return meter.finish(Answer::UNKNOWN);
        break;
    }
    return meter.general(g, t);
}

} // namespace solver
