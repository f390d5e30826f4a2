// SPDX-License-Identifier: GPL-3.0-or-later
#include "solver/solver.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <queue>
#include <unordered_map>

#include "solver/corona.h"
#include "solver/freecell.h"
#include "solver/key_set.h"
#include "solver/klondike.h"
#include "solver/reserve_games.h"
#include "solver/small_games.h"
#include "solver/spider.h"
#include "solver/strategy.h"
#include "solver/weigh.h"

namespace solver {

using rules::GameRules;
using rules::Move;
using rules::Table;

const char* answerName(Answer a) {
    switch (a) {
    case Answer::WON:
        return "won";
    case Answer::LOST:
        return "lost";
    default:
        return "unknown";
    }
}

namespace {

// ------------------------------------------------------------ symmetry

// A run of piles the rules treat alike, so that swapping two of them gives a
// position with the same future. Some groups are alike only once a stock
// pile is empty (a stock that deals a row gives each of them a different
// card).
struct Group {
    int first, count;
    int whileEmpty; // -1 always; else the group counts only while this pile is empty
};

struct Symmetry {
    Group groups[4];
    int count = 0;
};

Symmetry symmetryOf(const GameRules& g) {
    Symmetry s;
    for (int i = 0; i < g.solver.groupCount && i < 4; ++i) {
        const rules::PileGroup& grp = g.solver.interchangeable[i];
        s.groups[s.count++] = {grp.first, grp.count, grp.whileEmpty};
    }
    return s;
}

// Both halves of a pile's hash.
Key pileHash(const Table& t, int p) {
    const int b = t.begin(p), n = t.ends[p] - b;
    if (n <= 1) {
        const uint64_t v = n == 0 ? 0x100u : t.entries[b];
        return {mix(v), mixB(v)};
    }
    uint64_t h = 0xcbf29ce484222325ull ^ uint64_t(n);
    uint64_t h2 = 0x84222325cbf29ce4ull + uint64_t(n);
    // Eight entries at a time; the bytes past the pile's end are masked off.
    for (int i = 0; i < n; i += 8) {
        uint64_t w = 0;
        const int k = n - i < 8 ? n - i : 8;
        if (b + i + 8 <= rules::MAX_ENTRIES) {
            std::memcpy(&w, t.entries + b + i, 8);
            if (k < 8) w &= (uint64_t(1) << (8 * k)) - 1;
        } else {
            std::memcpy(&w, t.entries + b + i, size_t(k));
        }
        h = mix(h ^ w);
        h2 = mixB(h2 + w);
    }
    return {h, h2};
}

// Piles that cards go to and never leave (foundations, discard piles): only
// their count, bottom and top entries bear on what can happen next.
uint32_t sinkPiles(const GameRules& g) {
    if (g.maxSelected > 0) return 0;
    uint32_t mask = 0;
    for (int p = 0; p < g.pileCount; ++p)
        if (g.piles[p].kind == rules::BASIC && !g.piles[p].draggable) mask |= 1u << p;
    for (int i = 0; i < g.autoSourceCount; ++i)
        mask &= ~(1u << g.autoSources[i]);
    for (int i = 0; i < g.refillSourceCount; ++i)
        mask &= ~(1u << g.refillSources[i]);
    for (int p = 0; p < g.pileCount; ++p) {
        const rules::PileRule& r = g.piles[p];
        if (r.kind == rules::BASIC) continue;
        for (int k = 0; k < r.targetCount; ++k)
            mask &= ~(1u << (r.firstTarget + k));
        // A waste the stock never takes back keeps what it gets.
        if (r.redealLimit == 0) continue;
        if (r.drawWaste >= 0) mask &= ~(1u << r.drawWaste);
        if (r.restWaste >= 0) mask &= ~(1u << r.restWaste);
    }
    // Piles whose flags change with the table may give cards up.
    if (g.flags) {
        rules::Table probe;
        for (int p = 0; p < g.pileCount; ++p)
            probe.addPile();
        for (uint8_t phase = 0; phase < 2; ++phase) {
            probe.phase = probe.opened = phase;
            for (int p = 0; p < g.pileCount; ++p)
                if (g.pile(probe, p).draggable) mask &= ~(1u << p);
        }
    }
    return mask;
}

Key sinkHash(const Table& t, int p) {
    const int n = t.count(p);
    const uint64_t v =
        n == 0 ? 0x51 : uint64_t(n) | uint64_t(t.at(p, 0)) << 8 | uint64_t(t.at(p, n - 1)) << 16;
    return {mix(v), mixB(v)};
}

bool unlimitedRedeals(const GameRules& g) {
    for (int p = 0; p < g.pileCount; ++p)
        if (g.piles[p].kind == rules::DRAW_STOCK && g.piles[p].redealLimit < 0) return true;
    return false;
}

// ---------------------------------------------------------- move order

bool isFoundation(const GameRules& g, int p) {
    for (int i = 0; i < g.foundationCount; ++i)
        if (g.foundations[i] == p) return true;
    for (int i = 0; i < g.wonPileCount; ++i)
        if (g.wonPiles[i] == p) return true;
    return g.dropTarget == p;
}

int score(const GameRules& g, const Table& t, const Move& m) {
    using namespace rules;
    switch (m.kind) {
    case STOCK_TURN:
    case DEAL_ROW:
        return -30;
    case REDEAL:
        return -40;
    case REMOVE: {
        // Cards of the layout before the stock's.
        int s = 10;
        s += m.from <= 6 ? 5 : 0;
        s += m.cards == 2 && m.from2 <= 6 ? 5 : 0;
        return s;
    }
    default:
        break;
    }
    const uint8_t card = t.at(m.from, m.index);
    const uint8_t onto = t.last(m.to);
    const int toCount = t.count(m.to);
    if (m.kind == PLACE) {
        // Strategy: a card goes best just under a higher one; a lower card
        // beneath it would block it.
        if (toCount == 0) return 5;
        const int d = rankOf(onto) - rankOf(card);
        return d > 0 ? 50 - d : -20 + d;
    }
    if (isFoundation(g, m.to)) return 100;
    int s = 0;
    const PileRule& from = g.piles[m.from];
    if (m.index > 0 && isFaceDown(t.at(m.from, m.index - 1))) s += 40;
    if (m.index == 0) s += toCount == 0 ? -60 : 20;
    if (toCount == 0) s -= 10;
    if (g.piles[m.to].maxCards == 1) s -= 20;
    if (from.maxCards <= 3 || from.kind != BASIC || !from.acceptsDrops) s += 10;
    if (onto && suitOf(onto) == suitOf(card)) s += 5;
    return s;
}

// ------------------------------------------------------------ dead ends

// The stock of a game whose stock turns cards onto a waste the player plays
// from: the general search takes the cards the waste can show within any
// number of clicks as moves of their own. Only where the automatic moves
// never take from the stock or its wastes: elsewhere (Canfield, Duchess,
// Corona refill columns or play safe cards from the waste) the outcome of
// any card move depends on how far the stock has turned, each card move
// would have to be tried after every click, and on samples of their deals
// that cost more than the clicks it saved.
struct StockPlan {
    int stock = -1, draw = -1, rest = -1; // rest: -1 without a second waste
};

StockPlan stockPlanOf(const GameRules& g) {
    StockPlan plan;
    if (g.maxSelected > 0 || g.sourcePile >= 0 || g.dropTarget >= 0) return plan;
    int found = -1;
    for (int p = 0; p < g.pileCount; ++p) {
        if (g.piles[p].kind == rules::BASIC) continue;
        if (g.piles[p].kind != rules::DRAW_STOCK || found >= 0) return plan;
        found = p;
    }
    if (found < 0) return plan;
    const rules::PileRule& r = g.piles[found];
    if (r.drawWaste < 0 || !g.piles[r.drawWaste].draggable) return plan;
    if (r.restWaste >= 0 && !g.piles[r.restWaste].draggable) return plan;
    auto stockPile = [&](int p) { return p == found || p == r.drawWaste || p == r.restWaste; };
    for (int i = 0; i < g.autoSourceCount; ++i)
        if (stockPile(g.autoSources[i])) return plan;
    for (int i = 0; i < g.refillSourceCount; ++i)
        if (stockPile(g.refillSources[i])) return plan;
    plan.stock = found;
    plan.draw = r.drawWaste;
    plan.rest = r.restWaste;
    return plan;
}

// What the search knows of a game before it starts.
struct Context {
    const GameRules& g;
    Symmetry sym;
    uint32_t sinks;
    bool unlimited;
    bool useValue;
    StockPlan stock;
    explicit Context(const GameRules& rules)
        : g(rules), sym(symmetryOf(rules)), sinks(sinkPiles(rules)),
          unlimited(unlimitedRedeals(rules)), useValue(rules.solver.weighPositions),
          stock(stockPlanOf(rules)) {}

    // One deck built up in suit from the ace: how many cards lie on the next
    // card each foundation wants.
    int buried(const Table& t) const {
        int next[4] = {1, 1, 1, 1};
        for (int k = 0; k < g.foundationCount; ++k)
            if (uint8_t top = t.last(g.foundations[k]))
                next[rules::suitOf(top)] = rules::rankOf(top) + 1;
        int cost = 0;
        for (int p = 0; p < t.pileCount; ++p) {
            if (sinks >> p & 1) continue;
            const int n = t.count(p);
            for (int i = 0; i < n; ++i) {
                const uint8_t c = t.at(p, i);
                if (c && rules::rankOf(c) == next[rules::suitOf(c)]) cost += 3 * (n - 1 - i);
            }
        }
        return cost;
    }
    bool dead(const Table& t) const {
        switch (g.solver.deadEnd) {
        case rules::DEAD_END_PLACING_CIRCLE:
            return weigh::strategyBlocked(t);
        case rules::DEAD_END_BLOCKED_CARD:
            return blockedCard(t);
        default:
            return false;
        }
    }

    // DEAD_END_BLOCKED_CARD (rules/rules.h). A card x above a lower card y
    // of its suit can go home only once y is home, so it must leave y first:
    // by itself or carried by a face-up card z between them with x in the
    // run above z. Each such z (x itself too) needs one of the two cards it
    // could go onto, and none is to be had when each is on a foundation
    // (they give nothing back) or lies between y and z (the order of the
    // cards from y up never changes while x stays; the whole may be moved
    // on top of another pile, but only as one). A king could go to an empty
    // column. In a waste that is never turned back only the top card
    // leaves, so there z is x alone and every card beneath it is out of
    // reach.
    bool blockedCard(const Table& t) const {
        int home[4] = {0, 0, 0, 0};
        for (int k = 0; k < g.foundationCount; ++k)
            if (const uint8_t top = t.last(g.foundations[k]))
                home[rules::suitOf(top)] = rules::rankOf(top);
        uint8_t cards[rules::MAX_ENTRIES];
        int8_t placeOf[64];
        auto stuck = [&](int n, int y, int x, bool waste) {
            for (int z = x; z > y; --z) {
                const uint8_t c = cards[z];
                if (z < x && (waste || rules::isFaceDown(c))) break;
                const int rank = rules::rankOf(c);
                if (rank == 13) return false;
                const bool black = rules::isBlack(c);
                for (int other = 0; other < 4; ++other) {
                    if ((other == 0 || other == 3) == black || home[other] >= rank + 1) continue;
                    const int at = placeOf[other * 13 + rank];
                    const bool beneath = waste ? at >= 0 && at < z : at > y && at < z;
                    if (!beneath) return false;
                }
            }
            (void)n;
            return true;
        };
        auto blocked = [&](int n, bool waste) {
            std::memset(placeOf, -1, sizeof placeOf);
            for (int i = 0; i < n; ++i)
                placeOf[(cards[i] - 1) & 63] = int8_t(i);
            for (int x = 1; x < n; ++x) {
                const int suit = rules::suitOf(cards[x]), rank = rules::rankOf(cards[x]);
                if (rank == 13) continue;
                for (int y = x - 1; y >= 0; --y)
                    if (rules::suitOf(cards[y]) == suit && rules::rankOf(cards[y]) < rank &&
                        stuck(n, y, x, waste))
                        return true;
            }
            return false;
        };
        for (int p = 0; p < t.pileCount; ++p) {
            const rules::PileRule& r = g.piles[p];
            if (r.kind != rules::BASIC || !r.draggable || r.build.kind != rules::ALTERNATE_DOWN ||
                !r.build.kingOnlyOnEmpty || r.build.wrap)
                continue;
            int n = 0;
            for (int i = 0; i < t.count(p); ++i)
                if (const uint8_t c = t.at(p, i)) cards[n++] = c;
            if (blocked(n, false)) return true;
        }
        if (stock.stock < 0) return false;
        const rules::PileRule& s = g.piles[stock.stock];
        if (s.redealLimit < 0 || t.redealsDone < s.redealLimit) return false;
        int n = 0;
        for (int p : {stock.rest, stock.draw}) {
            if (p < 0) continue;
            for (int i = 0; i < t.count(p); ++i)
                if (const uint8_t c = t.at(p, i)) cards[n++] = c;
        }
        return blocked(n, true);
    }

    // Cards the game has put away.
    int progress(const Table& t) const {
        int n = 0;
        if (g.wonPileCount > 0) {
            for (int k = 0; k < g.wonPileCount; ++k)
                n += t.count(g.wonPiles[k]);
            return n;
        }
        if (g.solver.putAwayCount > 0) {
            for (int k = 0; k < g.solver.putAwayCount; ++k)
                n += t.count(g.solver.putAwayFirst + k);
            return n;
        }
        for (int p = 0; p < t.pileCount; ++p)
            n -= t.presentCount(p);
        return n;
    }

    // How promising a position looks: cards put away, cards turned up,
    // empty piles, free cells free, cards in order.
    int value(const Table& t) const { return useValue ? weighed(t) : 0; }
    int weighed(const Table& t) const {
        if (weigh::ownValue(g)) return weigh::value(g, t);
        int v = 100 * progress(t);
        if (g.autoPolicy == rules::AUTO_FREECELL || g.autoPolicy == rules::AUTO_SAFE)
            v -= buried(t);
        for (int p = 0; p < t.pileCount; ++p) {
            if (sinks >> p & 1) continue;
            const rules::PileRule& r = g.piles[p];
            if (r.kind != rules::BASIC) continue;
            const int n = t.count(p);
            if (n == 0 && r.acceptsDrops) v += 12;
            if (r.maxCards == 1 && n == 1) v -= 6;
            for (int i = 0; i < n; ++i) {
                const uint8_t c = t.at(p, i);
                if (rules::isFaceDown(c)) {
                    v -= 8;
                    continue;
                }
                if (i == 0 || !c) continue;
                const uint8_t under = t.at(p, i - 1);
                if (!under || rules::isFaceDown(under)) continue;
                if (rules::rankOf(c) + 1 == rules::rankOf(under))
                    v += rules::suitOf(c) == rules::suitOf(under) ? 4 : 2;
            }
        }
        return v;
    }
};

// How promising the position t leads to by m looks: Freecell has a weighing
// of its own (SolverPolicy::freecellMoveWeights).
int weighMove(const Context& c, const Table& from, const Move& m, const Table& to) {
    if (c.g.solver.freecellMoveWeights) return freecellValue(to, FREECELL_WEIGHTS[0]);
    return c.value(to) + score(c.g, from, m);
}

// SolverPolicy::firstEmptyOnly: a move to an empty pile of a group of interchangeable piles where
// an earlier pile of the group is empty as well leads to the same position as
// the move there (the safe play that follows ends the same whichever way),
// and a whole pile moved to an empty pile of its own group to the position it
// left.
bool sameAsEarlier(const Context& c, const Table& t, const Move& m) {
    if (!c.g.solver.firstEmptyOnly || m.kind != rules::TRANSFER || t.count(m.to) != 0) return false;
    for (int k = 0; k < c.sym.count; ++k) {
        const Group& grp = c.sym.groups[k];
        if (m.to < grp.first || m.to >= grp.first + grp.count) continue;
        // A whole pile moved to an empty one of its group changes nothing.
        if (m.index == 0 && m.from >= grp.first && m.from < grp.first + grp.count) return true;
        for (int q = grp.first; q < m.to; ++q)
            if (t.count(q) == 0) return true;
    }
    return false;
}

// The hash of every pile of t.
void pileKeys(const Context& c, const Table& t, Key* out) {
    for (int p = 0; p < t.pileCount; ++p)
        out[p] = (c.sinks >> p & 1) ? sinkHash(t, p) : pileHash(t, p);
}

// The same for a table t made from parent by a move: the piles whose entries
// are as they were keep their hashes.
void pileKeysFrom(const Context& c, const Table& parent, const Key* parentKeys, const Table& t,
                  Key* out) {
    for (int p = 0; p < t.pileCount; ++p) {
        const int n = t.count(p);
        if (n == parent.count(p) &&
            std::memcmp(t.entries + t.begin(p), parent.entries + parent.begin(p), size_t(n)) == 0)
            out[p] = parentKeys[p];
        else
            out[p] = (c.sinks >> p & 1) ? sinkHash(t, p) : pileHash(t, p);
    }
}

// The position's key from its piles' hashes (which it reorders).
Key combinedKey(const Context& c, const Table& t, Key* hashes) {
    const int n = t.pileCount;
    const Symmetry& sym = c.sym;
    for (int k = 0; k < sym.count; ++k) {
        const Group& grp = sym.groups[k];
        if (grp.first + grp.count > n) continue;
        if (grp.whileEmpty >= 0 && (grp.whileEmpty >= n || t.count(grp.whileEmpty) > 0)) continue;
        // Insertion sort: the groups are small.
        Key* g = hashes + grp.first;
        for (int i = 1; i < grp.count; ++i) {
            const Key x = g[i];
            int j = i;
            for (; j > 0 && (g[j - 1].a > x.a || (g[j - 1].a == x.a && g[j - 1].b > x.b)); --j)
                g[j] = g[j - 1];
            g[j] = x;
        }
    }
    // The pile hashes are mixed already: a polynomial in them keeps their
    // order apart.
    uint64_t h = mix(uint64_t(n)), h2 = mixB(uint64_t(n));
    for (int p = 0; p < n; ++p) {
        h = (h ^ hashes[p].a) * 0x9e3779b97f4a7c15ull + uint64_t(p);
        h2 = (h2 + hashes[p].b) * 0xd6e8feb86659fd93ull ^ uint64_t(p);
    }
    const uint64_t redeals = c.unlimited ? 0 : t.redealsDone;
    const uint64_t state =
        redeals | uint64_t(t.baseRank) << 8 | uint64_t(t.opened) << 16 | uint64_t(t.phase) << 24;
    return {mix(h ^ state), mixB(h2 + state)};
}

Key fullKey(const Context& c, const Table& t) {
    Key hashes[rules::MAX_PILES];
    pileKeys(c, t, hashes);
    return combinedKey(c, t, hashes);
}

uint64_t keyOf(const Context& c, const Table& t) {
    return fullKey(c, t).a;
}

// A line found depth first wanders; where one move leads from a position on
// the line straight to a later one, the line takes that move instead.
std::vector<Move> shortened(const GameRules& g, const Table& root, const std::vector<Move>& line) {
    std::vector<Table> along{root};
    for (const Move& m : line) {
        Table next = along.back();
        rules::play(g, next, m);
        along.push_back(next);
    }
    std::unordered_map<uint64_t, size_t> where;
    for (size_t i = 0; i < along.size(); ++i)
        where[rules::hashKey(along[i])] = i;
    std::vector<Move> out;
    for (size_t i = 0; i + 1 < along.size();) {
        size_t best = i + 1;
        Move step = line[i];
        for (const Move& m : rules::legalMoves(g, along[i])) {
            Table next = along[i];
            rules::play(g, next, m);
            const auto found = where.find(rules::hashKey(next));
            if (found != where.end() && found->second > best && along[found->second] == next) {
                best = found->second;
                step = m;
            }
        }
        out.push_back(step);
        i = best;
    }
    return out;
}

// ------------------------------------------------------ the general search

// One step of the general search: clicks on the stock, then a move. With a
// stock of turned cards (StockPlan) the stock is never clicked on its own:
// each card the waste can show within any number of clicks is a move of its
// own, the clicks that show it and its move together, so the positions the
// search meets are only those after a card has moved.
struct Step {
    Move move;
    uint8_t clicks = 0;
};

struct Child {
    Table table;
    Step step;
    int value;
    Key key;
};

Move stockClick(const StockPlan& plan, const Table& t) {
    Move m;
    m.kind = t.count(plan.stock) > 0 ? rules::STOCK_TURN : rules::REDEAL;
    m.from = uint8_t(plan.stock);
    return m;
}

bool isStockClick(const Move& m) {
    return m.kind == rules::STOCK_TURN || m.kind == rules::REDEAL || m.kind == rules::DEAL_ROW;
}

// The moves of the wastes' top cards in t, in the rules layer's order.
void wasteMoves(const GameRules& g, const Table& t, const StockPlan& plan, std::vector<Move>& out) {
    out.clear();
    for (int w : {plan.draw, plan.rest}) {
        if (w < 0) continue;
        const int n = t.count(w);
        if (n == 0 || !rules::canPick(g, t, w, n - 1)) continue;
        for (int to = 0; to < g.pileCount; ++to) {
            if (!rules::canMove(g, t, w, n - 1, to)) continue;
            Move m;
            m.kind = g.openingMoves && !t.opened ? rules::OPEN : rules::TRANSFER;
            m.from = uint8_t(w);
            m.index = uint8_t(n - 1);
            m.to = uint8_t(to);
            out.push_back(m);
        }
    }
}

bool sameStock(const Table& x, const Table& y, const StockPlan& plan) {
    for (int p : {plan.stock, plan.draw, plan.rest}) {
        if (p < 0) continue;
        if (x.count(p) != y.count(p) ||
            std::memcmp(x.entries + x.begin(p), y.entries + y.begin(p), size_t(x.count(p))) != 0)
            return false;
    }
    return true;
}

// The waste's top card when the player may take it, else -1.
int wasteTop(const GameRules& g, const Table& t, const StockPlan& plan) {
    for (int w : {plan.draw, plan.rest})
        if (w >= 0 && t.count(w) > 0 && rules::canPick(g, t, w, t.count(w) - 1)) return w;
    return -1;
}

// DOMINATE_SAFE_WASTE: the waste's top card to its foundation, when the
// safe automatic play would take it from a column and taking it away
// cannot change what the stock offers later.
bool safeWasteMove(const Context& c, const Table& t, Move& out) {
    const GameRules& g = c.g;
    const StockPlan& plan = c.stock;
    if (!(g.solver.dominance & rules::DOMINATE_SAFE_WASTE) || plan.stock < 0 ||
        g.autoPolicy != rules::AUTO_SAFE)
        return false;
    const rules::PileRule& r = g.piles[plan.stock];
    const bool noRedealLeft = r.redealLimit >= 0 && t.redealsDone >= r.redealLimit;
    if (r.drawCount != 1 && !noRedealLeft) return false;
    const int w = wasteTop(g, t, plan);
    if (w < 0) return false;
    const uint8_t source = uint8_t(w);
    Move m;
    if (!rules::safeFoundationMove(t, &source, 1, g.foundations, g.baseFromTable ? t.baseRank : 1,
                                   g.autoWrap, m) ||
        !rules::canMove(g, t, w, m.index, m.to))
        return false;
    out = m;
    out.kind = g.openingMoves && !t.opened ? rules::OPEN : rules::TRANSFER;
    return true;
}

// The positions one step of the general search leads to from t (each with
// its step and the weight it is tried by), unordered.
class Stepper {
public:
    explicit Stepper(const Context& c) : c_(c) {}

    void children(const Table& t, std::vector<Child>& out) {
        const GameRules& g = c_.g;
        const StockPlan& plan = c_.stock;
        parent_ = &t;
        pileKeys(c_, t, parentKeys_);
        Move safe;
        if (safeWasteMove(c_, t, safe)) {
            add(t, safe, 0, out);
            return;
        }
        moves_ = orderedMoves(g, t);
        if (plan.stock >= 0) std::erase_if(moves_, [&](const Move& m) { return isStockClick(m); });
        for (const Move& m : moves_)
            if (!sameAsEarlier(c_, t, m)) add(t, m, 0, out);
        if (plan.stock < 0) return;
        // The positions the stock turns through, and the cards each shows. A
        // card move other than the waste's leads, after any clicks, where the
        // same move before them and the clicks after it lead (the automatic
        // moves never touch the stock): that position comes from the
        // position the move leads to.
        Table s = t;
        states_.clear();
        states_.push_back(t);
        for (int k = 1; k < 256; ++k) {
            if (!rules::canClickStock(g, s, plan.stock)) break;
            rules::applyMove(g, s, stockClick(plan, s));
            if (c_.unlimited) {
                bool again = false;
                for (const Table& e : states_)
                    again = again || sameStock(e, s, plan);
                if (again) break;
                states_.push_back(s);
            }
            wasteMoves(g, s, plan, waste_);
            for (const Move& m : waste_)
                add(s, m, k, out);
        }
    }

private:
    // The fewer clicks first, whatever the move: a card deeper in the stock
    // comes after every card above it.
    int weigh(const Table& from, const Move& m, const Table& to, int clicks) const {
        return weighMove(c_, from, m, to) - 1000 * clicks;
    }
    void add(const Table& from, const Move& m, int clicks, std::vector<Child>& out) {
        out.push_back({from, {m, uint8_t(clicks)}, 0, {}});
        Child& child = out.back();
        rules::play(c_.g, child.table, m);
        child.value = weigh(from, m, child.table, clicks);
        child.key = keyOf(child.table);
    }
    Key keyOf(const Table& t) const {
        Key hashes[rules::MAX_PILES];
        pileKeysFrom(c_, *parent_, parentKeys_, t, hashes);
        return combinedKey(c_, t, hashes);
    }

    const Context& c_;
    const Table* parent_ = nullptr;
    Key parentKeys_[rules::MAX_PILES];
    std::vector<Move> moves_, waste_;
    std::vector<Table> states_;
};

// The rules layer's moves of a line of steps from root.
std::vector<Move> movesOf(const Context& c, const Table& root, const std::vector<Step>& steps) {
    std::vector<Move> line;
    Table t = root;
    for (const Step& s : steps) {
        for (int k = 0; k < s.clicks; ++k) {
            const Move click = stockClick(c.stock, t);
            line.push_back(click);
            rules::play(c.g, t, click);
        }
        line.push_back(s.move);
        rules::play(c.g, t, s.move);
    }
    return line;
}

} // namespace

uint64_t positionKey(const GameRules& g, const Table& t) {
    return keyOf(Context(g), t);
}

std::vector<Move> orderedMoves(const GameRules& g, const Table& t) {
    std::vector<Move> moves = rules::legalMoves(g, t);
    // A pair is the same move whichever card comes first.
    std::erase_if(moves, [](const Move& m) {
        return m.kind == rules::REMOVE && m.cards == 2 &&
               (m.from2 < m.from || (m.from2 == m.from && m.index2 < m.index));
    });
    std::vector<std::pair<int, Move>> scored;
    scored.reserve(moves.size());
    for (const Move& m : moves)
        scored.emplace_back(score(g, t, m), m);
    std::stable_sort(scored.begin(), scored.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    for (size_t i = 0; i < moves.size(); ++i)
        moves[i] = scored[i].second;
    return moves;
}

Result solve(const GameRules& g, const Table& root, const Budget& budget) {
    // Games with a search of their own.
    switch (g.solver.search) {
    case rules::SEARCH_FREECELL:
        return solveFreecell(g, root, budget);
    case rules::SEARCH_SPIDER:
        return solveSpider(g, root, budget);
    case rules::SEARCH_STRATEGY:
        return solveStrategy(g, root, budget);
    case rules::SEARCH_KLONDIKE:
        return solveKlondike(g, root, budget);
    case rules::SEARCH_RESERVE:
        return solveReserveGame(g, root, budget);
    case rules::SEARCH_CORONA:
        return solveCorona(g, root, budget);
    case rules::SEARCH_GOLF:
    case rules::SEARCH_PYRAMID:
    case rules::SEARCH_ACES_UP:
    case rules::SEARCH_CLOCK:
        return solveSmallGame(g, root, budget);
    default:
        break;
    }
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    Result r;
    auto finish = [&](Answer a) {
        r.answer = a;
        r.milliseconds = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        return r;
    };
    if (rules::isWon(g, root)) return finish(Answer::WON);
    const Context context(g);
    // Growing a container holds its old and its new room at once, and a
    // position's moves may make more than one grow before the next check:
    // the room held counts three times.
    auto outOfMemory = [&](size_t held) { return budget.bytes && held * 3 > budget.bytes; };
    auto outOfBudget = [&]() {
        if (budget.nodes && r.nodes >= budget.nodes) return true;
        if ((r.nodes & 255) != 0) return false;
        if (budget.cancel && budget.cancel->load(std::memory_order_relaxed)) {
            r.cancelled = true;
            return true;
        }
        return budget.milliseconds > 0 &&
               Clock::now() - start >= std::chrono::milliseconds(budget.milliseconds);
    };

    // Games with a first stage of their own (solver/weigh.h) look there
    // first; it finds wins only, so when it gives up the complete search
    // below starts from the beginning.
    if (weigh::storeFor(g) > 0) {
        std::vector<Move> line;
        const weigh::Outcome o = weigh::bestFirst(
            g, root, [&](const Table& t) { return keyOf(context, t); },
            [&](const Table& t) { return context.weighed(t); }, outOfBudget, r.nodes, line,
            budget.bytes);
        if (o == weigh::Outcome::STOPPED) return finish(Answer::UNKNOWN);
        if (o == weigh::Outcome::WON) {
            r.moves = shortened(g, root, line);
            return finish(Answer::WON);
        }
    }

    // The complete search, depth first. Each frame holds the positions its
    // steps lead to, best first. A position is marked seen when it is
    // generated; with the stock's cards as steps, when it is expanded: a
    // frame then skips the steps to positions expanded already, and a
    // position generated twice is expanded the first time its turn comes and
    // passed over the second, so that a deep line is never cut off by a
    // position that waits its turn in a shallow frame (the same card of the
    // stock is reachable from many frames). Either way every position is
    // expanded at most once and every generated one unless the search stops
    // first.
    const bool markOnExpand = context.stock.stock >= 0;
    struct Frame {
        size_t first, end, next; // the frame's children in pool
    };
    std::vector<Frame> stack;
    std::vector<Child> pool, fresh;
    std::vector<std::pair<int, uint32_t>> order;
    PositionSet seen;
    seen.insert(fullKey(context, root));
    Stepper stepper(context);

    // Expands t; true when one of its steps wins (the step is then last in
    // the pool).
    auto expand = [&](const Table& t) {
        const size_t first = pool.size();
        fresh.clear();
        stepper.children(t, fresh);
        order.clear();
        for (const Child& c : fresh)
            seen.prefetch(c.key);
        for (size_t i = 0; i < fresh.size(); ++i) {
            const Child& c = fresh[i];
            if ((markOnExpand ? seen.contains(c.key) : !seen.insert(c.key)) ||
                context.dead(c.table))
                continue;
            if (rules::isWon(g, c.table)) {
                pool.push_back(c);
                stack.push_back({first, pool.size(), pool.size()});
                return true;
            }
            order.push_back({c.value, uint32_t(i)});
        }
        // Best first; of equal weights the earlier step.
        std::stable_sort(order.begin(), order.end(),
                         [](const auto& a, const auto& b) { return a.first > b.first; });
        for (const auto& [value, i] : order)
            pool.push_back(fresh[i]);
        stack.push_back({first, pool.size(), first});
        return false;
    };
    auto won = [&]() {
        std::vector<Step> steps;
        for (const Frame& f : stack)
            steps.push_back(pool[f.next - 1].step);
        r.moves = shortened(g, root, movesOf(context, root, steps));
        return finish(Answer::WON);
    };
    auto held = [&]() {
        return seen.bytes() + (pool.capacity() + fresh.capacity()) * sizeof(Child) +
               stack.capacity() * sizeof(Frame);
    };
    ++r.nodes;
    if (expand(root)) return won();

    while (!stack.empty()) {
        Frame& f = stack.back();
        if (f.next == f.end) {
            pool.resize(f.first);
            stack.pop_back();
            continue;
        }
        const size_t at = f.next++;
        if (markOnExpand && !seen.insert(pool[at].key)) continue;
        if (outOfBudget() || outOfMemory(held())) return finish(Answer::UNKNOWN);
        ++r.nodes;
        const Table t = pool[at].table;
        if (expand(t)) return won();
    }
    return finish(Answer::LOST);
}

} // namespace solver
