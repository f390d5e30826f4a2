#include "solver/solver.h"

#include <algorithm>
#include <chrono>
#include <queue>
#include <unordered_map>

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

Symmetry symmetryOf(int variant) {
    using namespace rules;
    switch (variant) {
    case KLONDIKE_1:
    case KLONDIKE_3:
    case YUKON:
        return {{{0, 4, -1}, {4, 7, -1}}, 2};
    case FREECELL:
        return {{{0, 4, -1}, {4, 8, -1}, {12, 4, -1}}, 3};
    case IDIOTS_DELIGHT:
        return {{{0, 4, -1}, {4, 9, -1}, {13, 7, -1}}, 3};
    case GOLF:
        return {{{0, 7, -1}}, 1};
    case CANFIELD:
        return {{{0, 4, -1}, {4, 4, -1}}, 2};
    case SCARAB:
        return {{{0, 2, -1}, {2, 2, -1}, {4, 8, -1}}, 3};
    case DUCHESS:
        return {{{0, 4, -1}, {4, 4, -1}, {8, 4, -1}}, 3};
    case CLOCK:
        return {{{12, 8, -1}}, 1};
    case STRATEGY:
        return {{{0, 4, -1}, {4, 8, -1}}, 2};
    case ACES_UP:
        return {{{0, 4, 5}}, 1};
    case CORONA:
        return {{{0, 8, -1}}, 1};
    case SPIDER_1:
    case SPIDER_2:
    case SPIDER_4:
        return {{{0, 8, -1}, {8, 10, 18}}, 2};
    case CRUEL:
        return {{{0, 4, -1}}, 1};
    default:
        return {};
    }
}

uint64_t mix(uint64_t x) {
    x += 0x9e3779b97f4a7c15ull;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
    return x ^ (x >> 31);
}

uint64_t pileHash(const Table& t, int p) {
    uint64_t h = 0xcbf29ce484222325ull ^ uint64_t(t.count(p));
    const int b = t.begin(p), e = t.ends[p];
    for (int i = b; i < e; ++i) {
        h ^= t.entries[i];
        h *= 0x100000001b3ull;
    }
    return mix(h);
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

uint64_t sinkHash(const Table& t, int p) {
    const int n = t.count(p);
    if (n == 0) return mix(0x51);
    return mix(uint64_t(n) | uint64_t(t.at(p, 0)) << 8 | uint64_t(t.at(p, n - 1)) << 16);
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

// ------------------------------------------------------------ key set

// Open addressing over 64-bit keys; 0 marks a free slot.
class KeySet {
public:
    KeySet() : slots_(1 << 16, 0) {}
    // False when the key was there already.
    bool insert(uint64_t key) {
        if (key == 0) key = 1;
        if ((size_ + 1) * 2 > slots_.size()) grow();
        return place(slots_, key);
    }
    size_t bytes() const { return slots_.size() * sizeof(uint64_t); }

private:
    bool place(std::vector<uint64_t>& slots, uint64_t key) {
        const size_t mask = slots.size() - 1;
        for (size_t i = size_t(key) & mask;; i = (i + 1) & mask) {
            if (slots[i] == key) return false;
            if (slots[i] == 0) {
                slots[i] = key;
                ++size_;
                return true;
            }
        }
    }
    void grow() {
        std::vector<uint64_t> bigger(slots_.size() * 2, 0);
        size_ = 0;
        for (uint64_t k : slots_)
            if (k) place(bigger, k);
        slots_.swap(bigger);
    }
    std::vector<uint64_t> slots_;
    size_t size_ = 0;
};

// ------------------------------------------------------------ dead ends

// Strategy: a card can only go to its foundation, so a tableau card must
// leave before the card under it, and a card before the next higher card of
// its suit. When those demands go round in a circle the position can never
// be won, however the rest of the stock is placed.
bool strategyDeadlocked(const Table& t) {
    uint8_t below[64] = {}, nextUp[64] = {};
    uint8_t bySuit[4][14] = {};
    for (int p = 4; p < 12 && p < t.pileCount; ++p)
        for (int i = 0; i < t.count(p); ++i) {
            const uint8_t c = rules::turnedUp(t.at(p, i));
            if (!c) continue;
            if (i + 1 < t.count(p)) below[rules::turnedUp(t.at(p, i + 1))] = c;
            bySuit[rules::suitOf(c)][rules::rankOf(c)] = c;
        }
    for (int s = 0; s < 4; ++s) {
        uint8_t prev = 0;
        for (int r = 1; r <= 13; ++r)
            if (uint8_t c = bySuit[s][r]) {
                if (prev) nextUp[prev] = c;
                prev = c;
            }
    }
    // Depth-first colouring: 1 on the path, 2 finished.
    uint8_t colour[64] = {};
    for (int start = 1; start <= 52; ++start) {
        if (colour[start]) continue;
        uint8_t stack[128], edge[128];
        int depth = 0;
        stack[0] = uint8_t(start), edge[0] = 0, colour[start] = 1;
        while (depth >= 0) {
            const uint8_t c = stack[depth];
            const uint8_t next = edge[depth] == 0 ? below[c] : edge[depth] == 1 ? nextUp[c] : 0;
            if (edge[depth] >= 2) {
                colour[c] = 2;
                --depth;
                continue;
            }
            ++edge[depth];
            if (!next || colour[next] == 2) continue;
            if (colour[next] == 1) return true;
            colour[next] = 1;
            ++depth;
            stack[depth] = next, edge[depth] = 0;
        }
    }
    return false;
}

// What the search knows of a game before it starts.
struct Context {
    const GameRules& g;
    Symmetry sym;
    uint32_t sinks;
    bool unlimited;
    bool useValue;
    explicit Context(const GameRules& rules)
        : g(rules), sym(symmetryOf(rules.variant)), sinks(sinkPiles(rules)),
          unlimited(unlimitedRedeals(rules)), useValue(valued(rules.variant)) {}

    // The games whose searches go faster when positions are weighed (on
    // samples of deals); the others keep the order of their moves.
    static bool valued(int variant) {
        switch (variant) {
        case rules::FREECELL:
        case rules::KLONDIKE_3:
        case rules::ACES_UP:
        case rules::CORONA:
        case rules::SPIDER_1:
        case rules::SPIDER_2:
        case rules::SPIDER_4:
            return true;
        default:
            return false;
        }
    }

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
        return g.variant == rules::STRATEGY && strategyDeadlocked(t);
    }

    // Cards the game has put away.
    int progress(const Table& t) const {
        int n = 0;
        if (g.wonPileCount > 0) {
            for (int k = 0; k < g.wonPileCount; ++k)
                n += t.count(g.wonPiles[k]);
            return n;
        }
        switch (g.variant) {
        case rules::GOLF:
            return t.count(7);
        case rules::CLOCK:
            for (int p = 0; p < 12; ++p)
                n += t.count(p);
            return n;
        default:
            for (int p = 0; p < t.pileCount; ++p)
                n -= t.presentCount(p);
            return n;
        }
    }

    // How promising a position looks: cards put away, cards turned up,
    // empty piles, free cells free, cards in order.
    int value(const Table& t) const {
        if (!useValue) return 0;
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

uint64_t keyOf(const Context& c, const Table& t) {
    uint64_t hashes[rules::MAX_PILES];
    const int n = t.pileCount;
    const uint32_t sinks = c.sinks;
    for (int p = 0; p < n; ++p)
        hashes[p] = (sinks >> p & 1) ? sinkHash(t, p) : pileHash(t, p);
    const Symmetry& sym = c.sym;
    for (int k = 0; k < sym.count; ++k) {
        const Group& grp = sym.groups[k];
        if (grp.first + grp.count > n) continue;
        if (grp.whileEmpty >= 0 && (grp.whileEmpty >= n || t.count(grp.whileEmpty) > 0)) continue;
        std::sort(hashes + grp.first, hashes + grp.first + grp.count);
    }
    uint64_t h = mix(uint64_t(n));
    for (int p = 0; p < n; ++p)
        h = mix(h ^ hashes[p]) + uint64_t(p);
    const uint64_t redeals = c.unlimited ? 0 : t.redealsDone;
    const uint64_t state =
        redeals | uint64_t(t.baseRank) << 8 | uint64_t(t.opened) << 16 | uint64_t(t.phase) << 24;
    return mix(h ^ state);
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

    // Freecell first looks best first, the most promising position of all
    // those met next, within a bounded store of positions; a win there is
    // usually far shorter and sooner than depth first. Should the store fill
    // up, the depth-first search below starts from the beginning: it alone
    // can prove a loss within bounded memory.
    if (g.variant == rules::FREECELL) {
        struct Node {
            Table table;
            uint32_t parent;
            Move move;
        };
        constexpr size_t STORE = 200'000;
        std::vector<Node> store;
        store.reserve(4096);
        KeySet met;
        met.insert(keyOf(context, root));
        store.push_back({root, 0, {}});
        // Highest value first; of equal values the older position.
        std::priority_queue<std::pair<int, int64_t>> open;
        open.push({0, 0});
        while (!open.empty() && store.size() < STORE) {
            if (outOfBudget()) return finish(Answer::UNKNOWN);
            if (outOfMemory(store.capacity() * sizeof(Node) + met.bytes() +
                            open.size() * 2 * sizeof(std::pair<int, int64_t>)))
                break;
            const uint32_t at = uint32_t(-open.top().second);
            open.pop();
            ++r.nodes;
            const Table t = store[at].table;
            for (const Move& m : orderedMoves(g, t)) {
                Table child = t;
                rules::play(g, child, m);
                if (!met.insert(keyOf(context, child))) continue;
                store.push_back({child, at, m});
                const uint32_t index = uint32_t(store.size() - 1);
                if (rules::isWon(g, child)) {
                    for (uint32_t k = index; k != 0; k = store[k].parent)
                        r.moves.push_back(store[k].move);
                    std::reverse(r.moves.begin(), r.moves.end());
                    r.moves = shortened(g, root, r.moves);
                    return finish(Answer::WON);
                }
                open.push({context.value(child) + score(g, t, m), -int64_t(index)});
            }
        }
        // Every position met and none won: that is a proof too.
        if (open.empty()) return finish(Answer::LOST);
    }

    // Each frame holds the positions its moves lead to, best first; a
    // position is marked seen when it is generated, so every position is
    // expanded at most once and every generated one is expanded unless the
    // search stops first.
    struct Child {
        Table table;
        Move move;
        int value;
    };
    struct Frame {
        size_t first, end, next; // the frame's children in pool
    };
    std::vector<Frame> stack;
    std::vector<Child> pool;
    KeySet seen;
    seen.insert(keyOf(context, root));

    // Expands t; true when one of its moves wins (the move is then last in
    // the pool).
    auto expand = [&](const Table& t) {
        const size_t first = pool.size();
        for (const Move& m : orderedMoves(g, t)) {
            Child c{t, m, 0};
            rules::play(g, c.table, m);
            if (!seen.insert(keyOf(context, c.table)) || context.dead(c.table)) continue;
            if (rules::isWon(g, c.table)) {
                pool.push_back(c);
                stack.push_back({first, pool.size(), pool.size()});
                return true;
            }
            c.value = context.value(c.table) + score(g, t, m);
            pool.push_back(c);
        }
        std::stable_sort(pool.begin() + long(first), pool.end(),
                         [](const Child& a, const Child& b) { return a.value > b.value; });
        stack.push_back({first, pool.size(), first});
        return false;
    };
    auto won = [&]() {
        for (const Frame& f : stack)
            r.moves.push_back(pool[f.next - 1].move);
        r.moves = shortened(g, root, r.moves);
        return finish(Answer::WON);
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
        if (outOfBudget() || outOfMemory(seen.bytes() + pool.capacity() * sizeof(Child) +
                                         stack.capacity() * sizeof(Frame)))
            return finish(Answer::UNKNOWN);
        ++r.nodes;
        const Table t = pool[at].table;
        if (expand(t)) return won();
    }
    return finish(Answer::LOST);
}

} // namespace solver
