// SPDX-License-Identifier: GPL-3.0-or-later
#include "solver/canfield.h"

#include <algorithm>
#include <cstring>

#include "solver/exact_search.h"

namespace solver {

namespace {

using rules::GameRules;
using rules::Move;
using rules::Table;

constexpr int PILES = 4;
constexpr int CAP = 52;
constexpr int MAX_TALON = 52;
constexpr int MAX_RESERVE = 52;
constexpr uint8_t AS_IS = 255; // a step that leaves the waste as it lies

// Cards inside the search: suit * 13 + rank - 1.
constexpr int rankOf(int c) {
    return c % 13 + 1;
}
constexpr int suitOf(int c) {
    return c / 13;
}
constexpr bool blackCard(int c) {
    return suitOf(c) == 0 || suitOf(c) == 3;
}
// Does card c go onto card d in the tableau (down in the other colour, a
// king onto an ace)?
constexpr bool fitsByRank(int c, int d) {
    return blackCard(c) != blackCard(d) &&
           (rankOf(c) + 1 == rankOf(d) || (rankOf(d) == 1 && rankOf(c) == 13));
}
// The cards each card goes onto, a bit each.
struct FitTable {
    uint64_t onto[52] = {};
    uint64_t under[52] = {}; // the cards that go onto each card
    constexpr FitTable() {
        for (int c = 0; c < 52; ++c)
            for (int d = 0; d < 52; ++d)
                if (fitsByRank(c, d)) {
                    onto[c] |= uint64_t(1) << d;
                    under[d] |= uint64_t(1) << c;
                }
    }
};
constexpr FitTable FIT_TABLE;
constexpr bool fits(int c, int d) {
    return FIT_TABLE.onto[c] >> d & 1;
}

// What stays fixed through one search: where the piles are, the base rank,
// the reserve's cards (bottom first) and the talon's in dealing order.
struct Layout {
    int foundation[4] = {};
    int pile[PILES] = {};
    int reserve = -1, draw = -1, rest = -1, stock = -1;
    int drawCount = 3;
    int base = 0;
    int reserveSize = 0;
    uint8_t reserveCard[MAX_RESERVE] = {};
    int talonSize = 0;
    uint8_t talon[MAX_TALON] = {};
    int8_t talonIndex[52] = {};
};

struct Pos {
    uint8_t home[4]; // cards home by suit
    uint8_t rsv;     // reserve cards left: reserveCard[0 .. rsv), the top last
    uint8_t at;      // the waste: the live talon cards before this index, the last one live
    uint8_t len[PILES];
    uint64_t gone; // bit i: talon[i] has left the talon
    uint8_t card[PILES][CAP];
};

enum Kind : uint8_t { PILE_HOME, PILE_TOP, PILE_WHOLE, WASTE_HOME, WASTE_PILE };

struct Step {
    uint8_t kind = PILE_HOME;
    uint8_t from = 0;      // pile, or talon index
    uint8_t to = 0;        // pile
    uint8_t waste = AS_IS; // the waste the clicks lay out first (its end), or AS_IS
};

bool layoutOf(const GameRules& g, Layout& l) {
    if (g.foundationCount != 4 || g.autoPolicy != rules::AUTO_BASE_REFILL || g.maxSelected > 0 ||
        !g.runPicking || g.dropTarget >= 0 || g.sourcePile >= 0 || g.openingMoves || g.allowMove ||
        g.allowPick || g.flags || g.won || g.afterMove || g.refillColumnCount != PILES ||
        g.refillSourceCount != 3 || g.autoSourceCount != PILES)
        return false;
    for (int k = 0; k < 4; ++k) {
        l.foundation[k] = g.foundations[k];
        const rules::PileRule& r = g.piles[g.foundations[k]];
        if (r.kind != rules::BASIC || r.build.kind != rules::SAME_SUIT_UP_BASE || r.draggable ||
            r.maxCards < 13)
            return false;
    }
    for (int k = 0; k < PILES; ++k) {
        l.pile[k] = g.refillColumns[k];
        const rules::PileRule& r = g.piles[l.pile[k]];
        const rules::Build& b = r.build;
        if (r.kind != rules::BASIC || !r.acceptsDrops || !r.draggable || !r.acceptsRuns ||
            !r.pickFromMiddle || !r.wholePileRuns || r.coveredBy >= 0 || r.maxCards < 52 ||
            b.kind != rules::ALTERNATE_DOWN || !b.wrap || b.kingOnlyOnEmpty)
            return false;
        bool source = false;
        for (int s = 0; s < PILES; ++s)
            source = source || g.autoSources[s] == l.pile[k];
        if (!source) return false;
    }
    l.reserve = g.refillSources[0];
    l.draw = g.refillSources[1];
    l.rest = g.refillSources[2];
    for (int p = 0; p < g.pileCount; ++p)
        if (g.piles[p].kind == rules::DRAW_STOCK) {
            if (l.stock >= 0) return false;
            l.stock = p;
        }
    if (l.stock < 0) return false;
    const rules::PileRule& s = g.piles[l.stock];
    if (s.drawWaste != l.draw || s.restWaste != l.rest || s.redealLimit != -1 || s.drawCount < 1)
        return false;
    l.drawCount = s.drawCount;
    const rules::PileRule& r = g.piles[l.reserve];
    const rules::PileRule& d = g.piles[l.draw];
    const rules::PileRule& w = g.piles[l.rest];
    if (r.kind != rules::BASIC || r.draggable || r.acceptsDrops || d.kind != rules::BASIC ||
        d.acceptsDrops || !d.draggable || w.kind != rules::BASIC || w.acceptsDrops ||
        !w.draggable || w.coveredBy != l.draw)
        return false;
    // Every pile is one of these.
    int known = 4 + PILES + 4;
    return g.pileCount == known;
}

int nextRank(const Layout& l, const Pos& p, int suit) {
    return (l.base - 1 + p.home[suit]) % 13 + 1;
}

bool pack(Layout& l, const Table& t, Pos& p) {
    std::memset(&p, 0, sizeof p);
    if (t.count(l.foundation[0]) == 0) return false;
    l.base = rules::rankOf(t.at(l.foundation[0], 0));
    if (t.baseRank != l.base) return false;
    bool seen[52] = {};
    auto take = [&](uint8_t b, int& c) {
        if (b == 0 || ((b - 1) & 63) >= 52) return false;
        c = (b - 1) & 63;
        if (seen[c]) return false;
        seen[c] = true;
        return true;
    };
    for (int k = 0; k < 4; ++k) {
        const int f = l.foundation[k], n = t.count(f);
        if (n == 0) continue;
        const int suit = rules::suitOf(t.at(f, 0));
        if (n > 13 || p.home[suit]) return false;
        for (int i = 0; i < n; ++i) {
            int c;
            const uint8_t b = t.at(f, i);
            if (!take(b, c) || rules::isFaceDown(b) || suitOf(c) != suit ||
                rankOf(c) != (l.base - 1 + i) % 13 + 1)
                return false;
        }
        p.home[suit] = uint8_t(n);
    }
    for (int k = 0; k < PILES; ++k) {
        const int q = l.pile[k], n = t.count(q);
        if (n > CAP) return false;
        for (int i = 0; i < n; ++i) {
            int c;
            const uint8_t b = t.at(q, i);
            if (!take(b, c) || rules::isFaceDown(b)) return false;
            p.card[k][i] = uint8_t(c);
        }
        p.len[k] = uint8_t(n);
    }
    l.reserveSize = t.count(l.reserve);
    for (int i = 0; i < l.reserveSize; ++i) {
        int c;
        if (!take(t.at(l.reserve, i), c)) return false;
        l.reserveCard[i] = uint8_t(c);
    }
    p.rsv = uint8_t(l.reserveSize);
    l.talonSize = 0;
    auto add = [&](uint8_t b) {
        int c;
        if (!take(b, c) || l.talonSize == MAX_TALON) return false;
        l.talon[l.talonSize++] = uint8_t(c);
        return true;
    };
    for (int w : {l.rest, l.draw})
        for (int i = 0; i < t.count(w); ++i)
            if (rules::isFaceDown(t.at(w, i)) || !add(t.at(w, i))) return false;
    p.at = uint8_t(l.talonSize);
    for (int i = t.count(l.stock) - 1; i >= 0; --i)
        if (!add(t.at(l.stock, i))) return false;
    std::memset(l.talonIndex, -1, sizeof l.talonIndex);
    for (int i = 0; i < l.talonSize; ++i)
        l.talonIndex[l.talon[i]] = int8_t(i);
    return true;
}

class Model {
public:
    using Pos = solver::Pos;
    using Step = solver::Step;

    Model(const Layout& l, const GameRules& g) : l_(l), g_(g) {}

    bool won(const Pos& p) const {
        return p.home[0] == 13 && p.home[1] == 13 && p.home[2] == 13 && p.home[3] == 13;
    }
    bool goesHome(const Pos& p, int c) const {
        return p.home[suitOf(c)] < 13 && rankOf(c) == nextRank(l_, p, suitOf(c));
    }
    static bool live(const Pos& p, int i) { return !(p.gone >> i & 1); }
    // The waste's end moved back past the cards gone from it.
    static int settledEnd(const Pos& p, int a) {
        while (a > 0 && !live(p, a - 1))
            --a;
        return a;
    }
    static int wasteTop(const Pos& p) { return p.at > 0 ? p.at - 1 : -1; }
    // The talon cards not gone, a bit each.
    uint64_t liveMask(const Pos& p) const { return ~p.gone & ((uint64_t(1) << l_.talonSize) - 1); }
    // The waste's end after one click from the waste ending at a: just past
    // the last of the next cards turned, or, with none left to turn, the
    // stock turned back (an empty waste, 0); -1 when there is nothing to
    // turn at all.
    int turned(uint64_t live, int a) const {
        uint64_t m = a >= 64 ? 0 : live >> a << a;
        if (m == 0) return a == 0 ? -1 : 0;
        int b = a;
        for (int k = 0; k < l_.drawCount && m; ++k) {
            b = __builtin_ctzll(m) + 1;
            m &= m - 1;
        }
        return b;
    }
    static void takeTalon(Pos& p, int i) {
        p.gone |= uint64_t(1) << i;
        p.at = uint8_t(settledEnd(p, i));
    }

    // The wastes the clicks can lay out, the one lying first: each by the
    // end of its waste (which fixes the whole talon) and the clicks to it.
    // Turning the stock back (when it is empty) starts the pass again from
    // an empty waste; the row of wastes is followed until one repeats.
    int wastes(const Pos& p, uint8_t* end, int* clicks) const {
        const uint64_t live = liveMask(p);
        uint64_t met = uint64_t(1) << p.at;
        int n = 0;
        end[n] = p.at;
        clicks[n++] = 0;
        int a = p.at;
        for (int click = 1; click < 4 * MAX_TALON; ++click) {
            const int b = turned(live, a);
            if (b < 0) break; // nothing left to turn
            a = b;
            if (met >> a & 1) break;
            met |= uint64_t(1) << a;
            end[n] = uint8_t(a);
            clicks[n++] = click;
        }
        return n;
    }

    // The game's automatic play: base cards from the tableau's tops go up,
    // then the first empty pile takes the reserve's top card, or the waste's
    // once the reserve is used up. True when a refill found the reserve used
    // up (so the waste, or that it was empty, bore on the outcome).
    bool settle(Pos& p) const {
        bool readWaste = false;
        for (int guard = 0; guard < 200; ++guard) {
            bool moved = false;
            for (int k = 0; k < PILES && !moved; ++k)
                if (p.len[k] && rankOf(p.card[k][p.len[k] - 1]) == l_.base) {
                    const int c = p.card[k][--p.len[k]];
                    ++p.home[suitOf(c)];
                    moved = true;
                }
            if (moved) continue;
            int empty = -1;
            for (int k = 0; k < PILES && empty < 0; ++k)
                if (p.len[k] == 0) empty = k;
            if (empty < 0) break;
            if (p.rsv > 0) {
                p.card[empty][0] = l_.reserveCard[--p.rsv];
                p.len[empty] = 1;
                continue;
            }
            readWaste = true;
            const int top = wasteTop(p);
            if (top < 0) break;
            p.card[empty][0] = l_.talon[top];
            p.len[empty] = 1;
            takeTalon(p, top);
        }
        return readWaste;
    }

    // ONE WASTE FOR THE WHOLE ROUND: the wastes a pass from an empty waste
    // lays out (and the empty waste) are all laid out again from each of
    // them by clicks alone (on to the end, back, and round), so a position
    // is the same whichever of them lies: it is kept with the empty one.
    void roundWaste(Pos& p) const {
        if (p.at == 0) return;
        const uint64_t live = liveMask(p);
        if (live == 0) return;
        for (int a = 0;;) {
            const int b = turned(live, a);
            if (b <= a) return; // round the corner: p.at was not on the pass
            if (b == p.at) {
                p.at = 0;
                return;
            }
            if (b > p.at) return;
            a = b;
        }
    }

    bool apply(Pos& p, const Step& s) const {
        if (s.waste != AS_IS) p.at = s.waste;
        switch (s.kind) {
        case PILE_HOME:
            ++p.home[suitOf(p.card[s.from][--p.len[s.from]])];
            break;
        case PILE_TOP:
            p.card[s.to][p.len[s.to]++] = p.card[s.from][--p.len[s.from]];
            break;
        case PILE_WHOLE:
            std::memcpy(&p.card[s.to][p.len[s.to]], p.card[s.from], p.len[s.from]);
            p.len[s.to] = uint8_t(p.len[s.to] + p.len[s.from]);
            p.len[s.from] = 0;
            break;
        case WASTE_HOME:
            ++p.home[suitOf(l_.talon[s.from])];
            takeTalon(p, s.from);
            break;
        case WASTE_PILE:
            p.card[s.to][p.len[s.to]++] = l_.talon[s.from];
            takeTalon(p, s.from);
            break;
        }
        const bool read = settle(p);
        roundWaste(p);
        return read;
    }
    void play(Pos& p, const Step& s) const { apply(p, s); }

    // The moves of p, best first. Only those that relabel piles are left out
    // (ONE EMPTY PILE FOR ALL: a card to an empty pile goes to the first;
    // a whole pile, or a pile's only card, to an empty pile gives the same
    // piles, and the refill that follows is what the waste's card to the
    // empty pile gives). A waste card is taken with the fewest clicks that
    // show it (the position after it is the same whatever the clicks); a
    // tableau move is made as the waste lies unless its refilling read the
    // waste, and then also after the clicks to every other waste, each that
    // gives another position (WASTE AS IT LIES: a move whose outcome the
    // waste does not change leads, after the clicks, to a position whose
    // wastes are among those the position before the clicks can lay out).
    void steps(const Pos& p, std::vector<Step>& out) const {
        const size_t start = out.size();
        int scores[256];
        int n = 0;
        uint8_t end[4 * MAX_TALON];
        int clicks[4 * MAX_TALON];
        const int wasteCount = wastes(p, end, clicks);
        auto add = [&](const Step& s, int score) {
            if (n == 256) return;
            out.push_back(s);
            scores[n++] = score;
        };
        // A move's chain refills at most five piles (the pile it empties,
        // again after each of the four base cards): with more reserve cards
        // than that it never reads the waste.
        const bool mayReadWaste = p.rsv <= 5;
        auto pileMove = [&](Step s, int score) {
            add(s, score);
            if (!mayReadWaste) return;
            Pos child = p;
            if (!apply(child, s)) return;
            uint64_t goneSeen[4 * MAX_TALON];
            uint8_t atSeen[4 * MAX_TALON];
            int seen = 0;
            goneSeen[seen] = child.gone;
            atSeen[seen++] = child.at;
            for (int w = 1; w < wasteCount; ++w) {
                Step x = s;
                x.waste = end[w];
                Pos other = p;
                apply(other, x);
                bool met = false;
                for (int i = 0; i < seen && !met; ++i)
                    met = goneSeen[i] == other.gone && atSeen[i] == other.at;
                if (met) continue;
                goneSeen[seen] = other.gone;
                atSeen[seen++] = other.at;
                add(x, score - 5 - clicks[w]);
            }
        };
        // The cards that go home next, a bit each.
        uint64_t homeNext = 0;
        for (int suit = 0; suit < 4; ++suit)
            if (p.home[suit] < 13)
                homeNext |= uint64_t(1) << (suit * 13 + nextRank(l_, p, suit) - 1);
        int empty = -1;
        for (int k = 0; k < PILES && empty < 0; ++k)
            if (p.len[k] == 0) empty = k;
        // A position the automatic play has not settled (a table as dealt
        // or set up, never one a step leads to): a card move there also
        // sets off the refills, so a lone card or a whole pile moved to an
        // empty pile is a move of its own.
        bool settled = empty < 0 || (p.rsv == 0 && wasteTop(p) < 0);
        for (int k = 0; k < PILES; ++k)
            settled = settled && !(p.len[k] && rankOf(p.card[k][p.len[k] - 1]) == l_.base);
        for (int k = 0; k < PILES; ++k) {
            if (p.len[k] == 0) continue;
            const int c = p.card[k][p.len[k] - 1];
            if (homeNext >> c & 1) pileMove({PILE_HOME, uint8_t(k), 0, AS_IS}, 1000);
            for (int j = 0; j < PILES; ++j)
                if (j != k && p.len[j] && fits(c, p.card[j][p.len[j] - 1]))
                    pileMove({PILE_TOP, uint8_t(k), uint8_t(j), AS_IS}, p.len[k] == 1 ? 500 : 100);
            if (!settled && p.len[k] == 1 && empty >= 0 && empty != k)
                pileMove({PILE_TOP, uint8_t(k), uint8_t(empty), AS_IS}, 50);
            if (p.len[k] > 1) {
                if (empty >= 0) pileMove({PILE_TOP, uint8_t(k), uint8_t(empty), AS_IS}, 50);
                if (!settled && empty >= 0)
                    pileMove({PILE_WHOLE, uint8_t(k), uint8_t(empty), AS_IS}, 40);
                const int b = p.card[k][0];
                for (int j = 0; j < PILES; ++j)
                    if (j != k && p.len[j] && fits(b, p.card[j][p.len[j] - 1]))
                        pileMove({PILE_WHOLE, uint8_t(k), uint8_t(j), AS_IS}, 400);
            }
        }
        // The cards that go onto some pile's top, a bit each.
        uint64_t fitsSome = 0;
        for (int j = 0; j < PILES; ++j)
            if (p.len[j]) fitsSome |= FIT_TABLE.under[p.card[j][p.len[j] - 1]];
        for (int w = 0; w < wasteCount; ++w) {
            if (end[w] == 0) continue;
            const int i = end[w] - 1, c = l_.talon[i];
            if (empty < 0 && !((homeNext | fitsSome) >> c & 1)) continue;
            const int cost = 2 * clicks[w];
            if (homeNext >> c & 1) add({WASTE_HOME, uint8_t(i), 0, AS_IS}, 900 - cost);
            if (fitsSome >> c & 1)
                for (int j = 0; j < PILES; ++j)
                    if (p.len[j] && fits(c, p.card[j][p.len[j] - 1]))
                        add({WASTE_PILE, uint8_t(i), uint8_t(j), AS_IS}, 300 - cost);
            if (empty >= 0) add({WASTE_PILE, uint8_t(i), uint8_t(empty), AS_IS}, 200 - cost);
        }
        // Best first, of equal scores the earlier (insertion sort: few moves).
        for (int i = 1; i < n; ++i)
            for (int j = i; j > 0 && scores[j - 1] < scores[j]; --j) {
                std::swap(scores[j - 1], scores[j]);
                std::swap(out[start + j - 1], out[start + j]);
            }
    }

    // How promising a position looks: cards home, the reserve spent, the
    // talon short, and no card lying above a card its foundation wants soon.
    int value(const Pos& p) const {
        int v = 100 * (p.home[0] + p.home[1] + p.home[2] + p.home[3]) - 20 * p.rsv;
        for (int i = 0; i < l_.talonSize; ++i)
            if (live(p, i)) v -= 2;
        for (int k = 0; k < PILES; ++k) {
            const int n = p.len[k];
            for (int i = 0; i < n; ++i) {
                const int c = p.card[k][i];
                if (p.home[suitOf(c)] == 13) continue;
                int need = rankOf(c) - nextRank(l_, p, suitOf(c));
                if (need < 0) need += 13;
                if (need <= 2) v -= (3 - need) * 4 * (n - 1 - i);
            }
        }
        return v;
    }

    // At most 4 + 2 + 7 + 4 + 52 bytes, the last row's copy writing at most
    // 52 past its start: within exact::MAX_PACKED.
    size_t pack(const Pos& p, uint8_t* out) const {
        size_t n = 0;
        std::memcpy(out, p.home, 4);
        n = 4;
        out[n++] = p.rsv;
        out[n++] = p.at;
        for (int i = 0; i < (l_.talonSize + 7) / 8; ++i)
            out[n++] = uint8_t(p.gone >> (8 * i));
        int order[PILES] = {0, 1, 2, 3};
        auto bottom = [&](int k) { return p.len[k] ? p.card[k][0] + 1 : 0; };
        for (int i = 1; i < PILES; ++i)
            for (int j = i; j > 0 && bottom(order[j]) < bottom(order[j - 1]); --j)
                std::swap(order[j], order[j - 1]);
        for (int i = 0; i < PILES; ++i) {
            const int k = order[i];
            out[n++] = p.len[k];
            // The whole row copied (a copy of fixed size is cheaper), only
            // its cards counted: the next pile writes over the rest.
            std::memcpy(out + n, p.card[k], CAP);
            n += p.len[k];
        }
        return n;
    }

    void unpack(const uint8_t* in, Pos& p) const {
        std::memcpy(p.home, in, 4);
        in += 4;
        p.rsv = *in++;
        p.at = *in++;
        p.gone = 0;
        for (int i = 0; i < (l_.talonSize + 7) / 8; ++i)
            p.gone |= uint64_t(*in++) << (8 * i);
        for (int k = 0; k < PILES; ++k) {
            p.len[k] = *in++;
            std::memcpy(p.card[k], in, p.len[k]);
            in += p.len[k];
        }
    }

    // The waste's end on the table, in the talon's terms.
    int tableEnd(const Table& t) const {
        for (int w : {l_.draw, l_.rest})
            if (t.count(w) > 0) {
                const int c = (t.last(w) - 1) & 63;
                return c < 52 && l_.talonIndex[c] >= 0 ? l_.talonIndex[c] + 1 : -1;
            }
        return 0;
    }

    // The step as the rules layer's moves: the stock clicks that lay out
    // its waste, then the card's move, the piles found again by their cards;
    // false when a move is not legal there.
    bool toRules(const Pos& p, const Step& s, Table& t, std::vector<Move>& line) const {
        auto play = [&](const Move& m) {
            if (!rules::isLegal(g_, t, m)) return false;
            rules::play(g_, t, m);
            line.push_back(m);
            return true;
        };
        // A move with the waste as it lies: as it lies in the search, which
        // the clicks lay out on the table (the same waste, or one of the
        // same round).
        const int want = s.kind == WASTE_HOME || s.kind == WASTE_PILE ? s.from + 1
                         : s.waste != AS_IS                           ? s.waste
                                                                      : p.at;
        for (int clicks = 0; want >= 0 && tableEnd(t) != want; ++clicks) {
            if (clicks > 4 * MAX_TALON) return false;
            Move click;
            click.kind = t.count(l_.stock) > 0 ? rules::STOCK_TURN : rules::REDEAL;
            click.from = uint8_t(l_.stock);
            if (!play(click)) return false;
        }
        auto pileWithTop = [&](int c) {
            for (int k = 0; k < PILES; ++k)
                if (t.count(l_.pile[k]) && t.last(l_.pile[k]) == uint8_t(c + 1)) return l_.pile[k];
            return -1;
        };
        auto foundationFor = [&](int c) {
            for (int k = 0; k < 4; ++k) {
                const int f = l_.foundation[k];
                if (rankOf(c) == l_.base && p.home[suitOf(c)] == 0
                        ? t.count(f) == 0
                        : t.count(f) > 0 && rules::suitOf(t.last(f)) == suitOf(c))
                    return f;
            }
            return -1;
        };
        auto target = [&]() {
            if (p.len[s.to]) return pileWithTop(p.card[s.to][p.len[s.to] - 1]);
            for (int k = 0; k < PILES; ++k)
                if (t.count(l_.pile[k]) == 0) return l_.pile[k];
            return -1;
        };
        Move m;
        m.kind = rules::TRANSFER;
        int from = -1, to = -1, index = 0;
        switch (s.kind) {
        case PILE_HOME:
        case PILE_TOP: {
            const int c = p.card[s.from][p.len[s.from] - 1];
            from = pileWithTop(c);
            index = from >= 0 ? t.count(from) - 1 : 0;
            to = s.kind == PILE_HOME ? foundationFor(c) : target();
            break;
        }
        case PILE_WHOLE:
            for (int k = 0; k < PILES; ++k)
                if (t.count(l_.pile[k]) && t.at(l_.pile[k], 0) == uint8_t(p.card[s.from][0] + 1))
                    from = l_.pile[k];
            to = target();
            break;
        default: {
            from = t.count(l_.draw) > 0 ? l_.draw : l_.rest;
            index = t.count(from) - 1;
            if (index < 0 || t.last(from) != uint8_t(l_.talon[s.from] + 1)) return false;
            to = s.kind == WASTE_HOME ? foundationFor(l_.talon[s.from]) : target();
            break;
        }
        }
        if (from < 0 || to < 0) return false;
        m.from = uint8_t(from);
        m.index = uint8_t(index);
        m.to = uint8_t(to);
        return play(m);
    }

private:
    const Layout& l_;
    const GameRules& g_;
};

} // namespace

Result solveCanfield(const GameRules& g, const Table& root, const Budget& budget) {
    Result r;
    stage::Meter meter(budget, r);
    Layout l;
    Pos first;
    if (!layoutOf(g, l) || !pack(l, root, first)) return meter.general(g, root);
    const Model model(l, g);
    model.roundWaste(first);
    exact::Schedule schedule;
    schedule.bestFirstNodes = g.solver.bestFirstNodes;
    schedule.bestFirstTimeShare = 0;
    return exact::run(model, g, root, first, budget, schedule, r, meter);
}

} // namespace solver
