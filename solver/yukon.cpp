// SPDX-License-Identifier: GPL-3.0-or-later
#include "solver/yukon.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>

#include "solver/columns.h"
#include "solver/key_set.h"
#include "solver/packed_set.h"

namespace solver {

namespace {

using rules::GameRules;
using rules::Move;
using rules::Table;

constexpr int COLUMNS = 7;
constexpr int CAP = 52; // a column never holds more than the deck
constexpr uint8_t END = 0xFF;

// Cards inside the search: suit * 13 + rank - 1 (solver/columns.h).
using columns::blackCard;
using columns::blockedPile;
using columns::fits;
using columns::goesHome;
using columns::homeByRanks;
using columns::parents;
using columns::rankOf;
using columns::safe;
using columns::suitOf;
using columns::usefulUncovering;

struct Layout {
    int foundation[4] = {};
    int column[COLUMNS] = {};
};

struct Pos {
    uint8_t len[COLUMNS];
    uint8_t down[COLUMNS];
    uint8_t home[4]; // foundation rank by suit
    uint8_t card[COLUMNS][CAP];
};

enum Kind : uint8_t { TO_COLUMN, HOME };

struct YMove {
    uint8_t kind;
    uint8_t from;  // column
    uint8_t index; // first card moved
    uint8_t to;    // column
    int score;
};

// ------------------------------------------------------------- packing

bool layoutOf(const GameRules& g, Layout& l) {
    if (g.foundationCount != 4 || g.autoPolicy != rules::AUTO_SAFE || g.maxSelected > 0 ||
        g.dropTarget >= 0 || g.sourcePile >= 0 || g.openingMoves || g.baseFromTable || g.autoWrap ||
        g.allowMove || g.allowPick || g.flags || g.won)
        return false;
    for (int k = 0; k < 4; ++k) {
        l.foundation[k] = g.foundations[k];
        const rules::PileRule& r = g.piles[g.foundations[k]];
        if (r.build.kind != rules::SAME_SUIT_UP || r.draggable || r.kind != rules::BASIC)
            return false;
    }
    int columns = 0;
    for (int p = 0; p < g.pileCount; ++p) {
        const rules::PileRule& r = g.piles[p];
        if (r.kind != rules::BASIC) return false;
        if (p == g.foundations[0] || p == g.foundations[1] || p == g.foundations[2] ||
            p == g.foundations[3])
            continue;
        // Yukon's columns: down in alternate colours, a king alone on an
        // empty one, any face-up card taken with every card above it.
        const rules::Build& b = r.build;
        if (!r.acceptsDrops || !r.draggable || b.kind != rules::ALTERNATE_DOWN ||
            !b.kingOnlyOnEmpty || b.wrap || !r.acceptsRuns || !r.pickFromMiddle || !g.runPicking ||
            r.wholePileRuns || r.coveredBy >= 0 || r.maxCards < 52 || columns == COLUMNS)
            return false;
        l.column[columns++] = p;
    }
    if (columns != COLUMNS) return false;
    // The automatic play takes from every column and nothing else.
    if (!columns::autoPlaysColumns(g, l.column, COLUMNS)) return false;
    return true;
}

// The packed position of t, false when the form cannot hold it.
bool pack(const Layout& l, const Table& t, Pos& p) {
    p = Pos{};
    bool seen[52] = {};
    if (!columns::packPiles(l.foundation, l.column, COLUMNS, CAP, t, p, seen)) return false;
    for (int q = 0; q < t.pileCount; ++q) {
        bool known = false;
        for (int k = 0; k < 4; ++k)
            known = known || q == l.foundation[k];
        for (int k = 0; k < COLUMNS; ++k)
            known = known || q == l.column[k];
        if (!known && t.presentCount(q) > 0) return false;
    }
    // Every card of the deck is somewhere: the home ranks follow from the
    // cards left in play, which the canonical form relies on.
    for (bool s : seen)
        if (!s) return false;
    return true;
}

// The canonical form the complete search keeps (into out, at most 7 + 52 +
// 7 bytes; its length returned). A column's face-down cards never move and
// only its top one ever turns up, so within one search its face-down count
// says which they are; a column with none face down is interchangeable with
// every other such column, and those are written ordered by their bottom
// cards. The home ranks follow from the cards left (every card not in a
// column is home). Two positions have the same form only when they are the
// same position up to the order of the columns with nothing face down.
size_t canonical(const Pos& p, uint8_t* out) {
    size_t n = 0;
    for (int k = 0; k < COLUMNS; ++k)
        out[n++] = p.down[k];
    int open[COLUMNS], m = 0;
    for (int k = 0; k < COLUMNS; ++k) {
        if (p.down[k] > 0) {
            std::memcpy(out + n, &p.card[k][p.down[k]], size_t(p.len[k] - p.down[k]));
            n += size_t(p.len[k] - p.down[k]);
            out[n++] = END;
        } else if (p.len[k] > 0) {
            int j = m++;
            for (; j > 0 && p.card[open[j - 1]][0] > p.card[k][0]; --j)
                open[j] = open[j - 1];
            open[j] = k;
        }
    }
    for (int j = 0; j < m; ++j) {
        const int k = open[j];
        std::memcpy(out + n, p.card[k], p.len[k]);
        n += p.len[k];
        out[n++] = END;
    }
    return n;
}

// A position in few bytes for the best-first turns, which keep every
// position they meet: the home ranks, each column's counts and its face-up
// cards (the face-down ones are the root's, by count).
void encode(const Pos& p, std::vector<uint8_t>& out) {
    out.insert(out.end(), p.home, p.home + 4);
    for (int k = 0; k < COLUMNS; ++k) {
        out.push_back(p.len[k]);
        out.push_back(p.down[k]);
        out.insert(out.end(), p.card[k] + p.down[k], p.card[k] + p.len[k]);
    }
}

void decode(const uint8_t* in, const Pos& root, Pos& p) {
    std::memcpy(p.home, in, 4);
    in += 4;
    for (int k = 0; k < COLUMNS; ++k) {
        p.len[k] = *in++;
        p.down[k] = *in++;
        std::memcpy(p.card[k], root.card[k], p.down[k]);
        std::memcpy(p.card[k] + p.down[k], in, size_t(p.len[k] - p.down[k]));
        in += p.len[k] - p.down[k];
    }
}

// ---------------------------------------------------------------- rules

// How a best-first turn weighs a position (higher is better).
struct Weighing {
    int home;   // per card home
    int down;   // per face-down card
    int above;  // per face-up card above a face-down one
    int empty;  // per empty column
    int wanted; // per card above a card a foundation takes next
    int broken; // per face-up card not lying on the card it builds on
    int reveal; // per step the lowest face-up card of a column with face-down cards is from a card
                // to go onto
};

constexpr Weighing WEIGHINGS[] = {
    {100, 8, 0, 12, 3, 0, 0}, // Klondike's measure
};
// The first probe's weighing: Klondike's measure with the columns' next
// card to turn up weighed by how far the card above it is from a card it
// can go onto.
constexpr Weighing PROBE_FIRST = {100, 8, 0, 12, 3, 0, 20};

class Search {
public:
    explicit Search(const YukonRules& how) : how_(how) {}

    static bool won(const Pos& p) { return columns::allHome(p); }
    // goesHome, safe, fits and Klondike's home by ranks (which Yukon's
    // search leaves out, YukonRules) are solver/columns.h's.

    int value(const Pos& p, const Weighing& w) const {
        int v = w.home * (p.home[0] + p.home[1] + p.home[2] + p.home[3]);
        if (w.reveal) {
            int8_t where[52]; // column top: 0; face up: 1; face down: 3
            std::memset(where, 4, sizeof where);
            int empties = 0;
            for (int k = 0; k < COLUMNS; ++k) {
                empties += p.len[k] == 0;
                for (int i = 0; i < p.len[k]; ++i)
                    where[p.card[k][i]] = int8_t(i < p.down[k] ? 3 : i + 1 == p.len[k] ? 0 : 1);
            }
            for (int k = 0; k < COLUMNS; ++k) {
                if (p.down[k] == 0) continue;
                const int b = p.card[k][p.down[k]];
                int cost;
                if (rankOf(b) == 13) {
                    cost = empties ? 0 : 2;
                } else {
                    const int r = rankOf(b);
                    const int q1 = blackCard(b) ? 13 + r : r, q2 = blackCard(b) ? 26 + r : 39 + r;
                    cost = std::min(where[q1], where[q2]);
                }
                v -= w.reveal * cost;
            }
        }
        for (int k = 0; k < COLUMNS; ++k) {
            const int n = p.len[k], d = p.down[k];
            if (n == 0) v += w.empty;
            v -= w.down * d;
            if (d > 0) v -= w.above * (n - d);
            for (int i = d; i < n; ++i) {
                if (goesHome(p, p.card[k][i])) v -= w.wanted * (n - 1 - i);
                if (i > d && !fits(p.card[k][i], p.card[k][i - 1])) v -= w.broken;
            }
            for (int i = 0; i < d; ++i)
                if (goesHome(p, p.card[k][i])) v -= w.wanted * (n - 1 - i);
        }
        return v;
    }

    // The game's automatic play after a move (columns::settle).
    static void settle(Pos& p) { columns::settle(p, COLUMNS, popColumn); }

    // The top n cards leave column k; the card beneath turns up.
    static void popColumn(Pos& p, int k, int n) {
        p.len[k] = uint8_t(p.len[k] - n);
        if (p.len[k] > 0 && p.len[k] == p.down[k]) --p.down[k];
    }

    static void apply(Pos& p, const YMove& m) {
        if (m.kind == TO_COLUMN) {
            const int n = p.len[m.from] - m.index;
            std::memcpy(&p.card[m.to][p.len[m.to]], &p.card[m.from][m.index], size_t(n));
            p.len[m.to] = uint8_t(p.len[m.to] + n);
            popColumn(p, m.from, n);
        } else {
            ++p.home[suitOf(p.card[m.from][p.len[m.from] - 1])];
            popColumn(p, m.from, 1);
        }
        settle(p);
    }

    // BLOCKED CARD (columns::blockedPile, where the argument stands). Where
    // no card went home, only the column a move gave cards to is looked at,
    // and in it only the pairs with a new card above: the column that lost
    // cards keeps its pairs (a card turned up there only adds a carrier), the
    // others are as they were, and the position before was no dead end by
    // them. A test left out would only prune less.
    bool dead(const Pos& p, const YMove* m, const Pos* before) const {
        auto blocked = [&](const uint8_t* cards, int n, int down, int firstX) {
            return blockedPile(p.home, cards, n, down, false, firstX);
        };
        // With a card sent home (or with no move: the first position) every
        // column is looked at, since a card home can be the one a card needed.
        const bool sameHome = m && before && std::memcmp(before->home, p.home, 4) == 0;
        if (!sameHome) {
            for (int k = 0; k < COLUMNS; ++k)
                if (p.len[k] > 1 && blocked(p.card[k], p.len[k], p.down[k], 1)) return true;
            return false;
        }
        return m->kind == TO_COLUMN && p.len[m->to] > 1 &&
               blocked(p.card[m->to], p.len[m->to], p.down[m->to], before->len[m->to]);
    }

    // The moves of p, best first.
    void movesOf(const Pos& p, std::vector<YMove>& out) const {
        out.clear();
        if (how_.homeByRanks)
            for (int k = 0; k < COLUMNS; ++k)
                if (p.len[k] && homeByRanks(p, p.card[k][p.len[k] - 1])) {
                    out.push_back({HOME, uint8_t(k), uint8_t(p.len[k] - 1), 0, 0});
                    return;
                }
        int firstEmpty = -1, empties = 0;
        for (int k = 0; k < COLUMNS; ++k)
            if (p.len[k] == 0) {
                if (firstEmpty < 0) firstEmpty = k;
                ++empties;
            }
        uint64_t avail = 0; // the face-up cards
        int8_t topOf[52];   // the column whose top each card is, or -1
        std::memset(topOf, -1, sizeof topOf);
        for (int k = 0; k < COLUMNS; ++k) {
            for (int i = p.down[k]; i < p.len[k]; ++i)
                avail |= uint64_t(1) << p.card[k][i];
            if (p.len[k]) topOf[p.card[k][p.len[k] - 1]] = int8_t(k);
        }
        // USEFUL MOVES OFF A FACE-UP CARD (columns::usefulUncovering, where
        // the argument stands; Yukon's narrowUncovering leaves its last
        // clause out).
        auto useful = [&](int k, int i, int j) {
            return usefulUncovering(p, k, i, j, avail, topOf, empties, how_.narrowUncovering);
        };
        for (int k = 0; k < COLUMNS; ++k) {
            const int n = p.len[k];
            if (n == 0) continue;
            const int top = p.card[k][n - 1];
            if (goesHome(p, top))
                out.push_back({HOME, uint8_t(k), uint8_t(n - 1), 0, 1000 + 10 * p.down[k]});
            for (int i = p.down[k]; i < n; ++i) {
                const int c = p.card[k][i];
                const bool reveals = i == p.down[k] && i > 0;
                if (rankOf(c) == 13) {
                    // A whole column moved to an empty one gives the same
                    // position; one empty column stands for all.
                    if (i > 0 && firstEmpty >= 0 && (i == p.down[k] || useful(k, i, firstEmpty)))
                        out.push_back({TO_COLUMN, uint8_t(k), uint8_t(i), uint8_t(firstEmpty),
                                       reveals ? 600 + 10 * p.down[k] : 40});
                    continue;
                }
                int to[2];
                parents(c, to);
                for (int j : {topOf[to[0]], topOf[to[1]]}) {
                    if (j < 0 || j == k || (i > p.down[k] && !useful(k, i, j))) continue;
                    int sc = 50;
                    if (reveals)
                        sc = 600 + 10 * p.down[k];
                    else if (i == 0)
                        sc = firstEmpty < 0 ? 300 : 100; // empties a column
                    else if (i > p.down[k] && goesHome(p, p.card[k][i - 1]))
                        sc = 500;
                    out.push_back({TO_COLUMN, uint8_t(k), uint8_t(i), uint8_t(j), sc});
                }
            }
        }
        columns::sortBest(out);
    }

private:
    const YukonRules& how_;
};

// A 64-bit hash of a canonical form, for the best-first turns' set.
uint64_t hashBytes(const uint8_t* b, size_t n) {
    uint64_t h = 0x243f6a8885a308d3ull ^ n;
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t w;
        std::memcpy(&w, b + i, 8);
        h = mix(h ^ w);
    }
    uint64_t w = 0;
    std::memcpy(&w, b + i, n - i);
    return mix(h ^ w);
}

// The rules layer's move of one search move from the table t (which it
// changes), appended to line; false when the rules layer refuses it.
bool toRules(const GameRules& g, const Layout& l, Table& t, const YMove& m,
             std::vector<Move>& line) {
    Move x;
    x.kind = rules::TRANSFER;
    x.from = uint8_t(l.column[m.from]);
    x.index = m.index;
    if (m.kind == TO_COLUMN) {
        x.to = uint8_t(l.column[m.to]);
    } else {
        const uint8_t c = t.last(l.column[m.from]);
        int f = -1;
        for (int k = 0; k < 4 && f < 0 && c; ++k) {
            const int pile = l.foundation[k];
            const uint8_t top = t.last(pile);
            if (rules::rankOf(c) == 1 ? t.count(pile) == 0
                                      : top && rules::suitOf(top) == rules::suitOf(c) &&
                                            rules::rankOf(top) + 1 == rules::rankOf(c))
                f = pile;
        }
        if (f < 0) return false;
        x.to = uint8_t(f);
    }
    if (!rules::isLegal(g, t, x)) return false;
    rules::play(g, t, x);
    line.push_back(x);
    return true;
}

} // namespace

Result solveYukon(const GameRules& g, const Table& root, const Budget& budget,
                  const YukonRules& how) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    Layout l;
    Pos first;
    if (!layoutOf(g, l) || !pack(l, root, first)) {
        GameRules general = g;
        general.solver.search = rules::SEARCH_GENERAL;
        return solveGeneral(general, root, budget);
    }
    Result r;
    auto finish = [&](Answer a) {
        r.answer = a;
        if (a != Answer::WON) r.moves.clear();
        r.milliseconds = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        return r;
    };
    if (rules::isWon(g, root)) return finish(Answer::WON);
    // A first position where a card can never leave a lower card of its suit
    // is lost with no search.
    if (Search(how).dead(first, nullptr, nullptr)) {
        r.nodes = 1;
        return finish(Answer::LOST);
    }
    // A table as dealt or set up may not have had its automatic play yet:
    // the search starts from it as it is and settles after each of its moves,
    // as the rules layer's play does.
    Search s(how);

    // What the stages hold, for the memory budget.
    PackedSet seen(12, 1 << 16);
    struct Frame {
        size_t first, end, next;
    };
    std::vector<Frame> stack;
    std::vector<Pos> kids;
    std::vector<YMove> kidMove, fresh;
    struct Node {
        uint32_t parent;
        uint32_t offset;
        YMove move;
    };
    std::vector<Node> nodes;
    std::vector<uint8_t> arena;
    std::vector<std::pair<int, uint32_t>> queue; // a heap, best on top
    KeySet met;
    // The probes' path (below).
    struct PFrame {
        size_t first, end, next;
    };
    std::vector<PFrame> pstack;
    std::vector<Pos> pkids;
    std::vector<YMove> pmoves;
    std::vector<std::pair<int, uint32_t>> order;
    auto held = [&]() {
        return seen.bytes() + stack.capacity() * sizeof(Frame) + kids.capacity() * sizeof(Pos) +
               (kidMove.capacity() + fresh.capacity() + pmoves.capacity()) * sizeof(YMove) +
               nodes.capacity() * sizeof(Node) + arena.capacity() +
               queue.capacity() * sizeof(queue[0]) + met.bytes() +
               pstack.capacity() * sizeof(PFrame) + pkids.capacity() * sizeof(Pos) +
               order.capacity() * sizeof(order[0]);
    };
    bool memoryFull = false;
    auto outOfBudget = [&]() {
        if (budget.nodes && r.nodes >= budget.nodes) return true;
        if ((r.nodes & 255) != 0) return false;
        if (budget.cancel && budget.cancel->load(std::memory_order_relaxed)) {
            r.cancelled = true;
            return true;
        }
        if (budget.bytes && held() * 3 > budget.bytes) {
            memoryFull = true;
            return true;
        }
        return budget.milliseconds > 0 &&
               Clock::now() - start >= std::chrono::milliseconds(budget.milliseconds);
    };
    // Replays a line of search moves through the rules layer; false when a
    // move is not legal there or the table does not end won.
    auto replay = [&](const std::vector<YMove>& steps) {
        Table t = root;
        std::vector<Move> line;
        for (const YMove& m : steps)
            if (!toRules(g, l, t, m, line)) return false;
        if (!rules::isWon(g, t)) return false;
        r.moves = std::move(line);
        return true;
    };

    // ----------------------------------------------- the complete search
    // Depth first; a position's children are made all at once, each marked
    // met as it is made (its canonical form kept whole), so every position
    // is expanded at most once and a search that runs out proves the loss.
    // It runs in slices between the best-first turns and carries on where
    // it stopped.
    uint8_t form[7 + 52 + 7];
    seen.insert(form, canonical(first, form));
    kids.reserve(1024);
    kids.push_back(first);
    kidMove.push_back({});
    std::vector<YMove> winLine;
    enum class Step { WON, LOST, PAUSED, OUT };
    // Makes the children of kids[at]; false when one is won (its move in winLine).
    auto expand = [&](size_t at) {
        s.movesOf(kids[at], fresh);
        if (kids.capacity() < kids.size() + fresh.size())
            kids.reserve(2 * (kids.size() + fresh.size()));
        const size_t base = kids.size();
        for (const YMove& m : fresh) {
            kids.push_back(kids[at]);
            Pos& child = kids.back();
            Search::apply(child, m);
            if (Search::won(child)) {
                winLine.assign(1, m);
                kids.resize(base);
                kidMove.resize(base);
                return false;
            }
            if (seen.insert(form, canonical(child, form)) < 0 || s.dead(child, &m, &kids[at])) {
                kids.pop_back();
                continue;
            }
            kidMove.push_back(m);
        }
        stack.push_back({base, kids.size(), base});
        return true;
    };
    bool started = false;
    auto complete = [&](uint64_t slice) {
        const uint64_t until = r.nodes + slice;
        if (!started) {
            started = true;
            ++r.nodes;
            if (!expand(0)) return Step::WON;
        }
        while (!stack.empty()) {
            Frame& f = stack.back();
            if (f.next == f.end) {
                kids.resize(f.first);
                kidMove.resize(f.first);
                stack.pop_back();
                continue;
            }
            if (outOfBudget()) return Step::OUT;
            if (r.nodes >= until) return Step::PAUSED;
            const size_t at = f.next++;
            ++r.nodes;
            if (!expand(at)) return Step::WON;
        }
        return Step::LOST;
    };
    auto completeLine = [&]() {
        std::vector<YMove> steps;
        for (const Frame& f : stack)
            steps.push_back(kidMove[f.next - 1]);
        steps.insert(steps.end(), winLine.begin(), winLine.end());
        return steps;
    };

    // ----------------------------------------------- best-first turns
    // For wins only: best first by one weighing over a share of positions,
    // each kept in a few bytes with the move that led to it; the memory of
    // one turn is reused by the next.
    auto bestFirst = [&](const Weighing& w, uint64_t share) {
        nodes.clear();
        arena.clear();
        queue.clear();
        met = KeySet();
        const uint64_t until = r.nodes + share;
        nodes.push_back({UINT32_MAX, 0, {}});
        encode(first, arena);
        {
            uint8_t b[7 + 52 + 7];
            const size_t n = canonical(first, b);
            met.insert(hashBytes(b, n));
        }
        queue.push_back({0, 0});
        auto worse = [](const auto& a, const auto& b) { return a.first < b.first; };
        Pos p, child;
        std::vector<YMove> options;
        uint8_t b[7 + 52 + 7];
        while (!queue.empty()) {
            if (outOfBudget()) return Step::OUT;
            if (r.nodes >= until) return Step::PAUSED;
            std::pop_heap(queue.begin(), queue.end(), worse);
            const uint32_t at = queue.back().second;
            queue.pop_back();
            decode(arena.data() + nodes[at].offset, first, p);
            ++r.nodes;
            s.movesOf(p, options);
            for (const YMove& m : options) {
                child = p;
                Search::apply(child, m);
                if (Search::won(child)) {
                    winLine.assign(1, m);
                    for (uint32_t n = at; nodes[n].parent != UINT32_MAX; n = nodes[n].parent)
                        winLine.push_back(nodes[n].move);
                    std::reverse(winLine.begin(), winLine.end());
                    return Step::WON;
                }
                if (!met.insert(hashBytes(b, canonical(child, b))) || s.dead(child, &m, &p))
                    continue;
                if (nodes.size() >= UINT32_MAX - 1) return Step::PAUSED;
                nodes.push_back({at, uint32_t(arena.size()), m});
                encode(child, arena);
                queue.push_back({s.value(child, w), uint32_t(nodes.size() - 1)});
                std::push_heap(queue.begin(), queue.end(), worse);
            }
        }
        return Step::PAUSED; // ran dry: only the complete search proves a loss
    };
    // ----------------------------------------------- ordered probes
    // For wins only: depth first from the start with each position's
    // children tried best first by a weighing, over a share of positions,
    // the positions met kept as 64-bit keys. Different weighings walk
    // different ways into the same large space; a deal one of them wanders
    // in, another often crosses in a few thousand positions.
    // A drawn probe also adds to each child's weight a number of its own,
    // up to noise, taken from the child's key: ties and near ties are then
    // broken differently by each probe, and the same way each time.
    int noise = 0;
    uint64_t noiseSeed = 0;
    auto probe = [&](const Weighing& w, uint64_t share) {
        met = KeySet();
        pstack.clear();
        pkids.clear();
        pmoves.clear();
        const uint64_t until = r.nodes + share;
        uint8_t b[7 + 52 + 7];
        met.insert(hashBytes(b, canonical(first, b)));
        pkids.push_back(first);
        pmoves.push_back({});
        std::vector<YMove> options;
        auto grow = [&](size_t at) {
            s.movesOf(pkids[at], options);
            const size_t base = pkids.size();
            order.clear();
            for (const YMove& m : options) {
                Pos child = pkids[at];
                Search::apply(child, m);
                if (Search::won(child)) {
                    winLine.assign(1, m);
                    return false;
                }
                const uint64_t h = hashBytes(b, canonical(child, b));
                if (!met.insert(h) || s.dead(child, &m, &pkids[at])) continue;
                const int jitter = noise > 0 ? int((h ^ noiseSeed) % uint64_t(noise + 1)) : 0;
                order.push_back({s.value(child, w) + jitter, uint32_t(pkids.size())});
                pkids.push_back(child);
                pmoves.push_back(m);
            }
            // Best first: the children in place by their weights (stable).
            std::stable_sort(order.begin(), order.end(),
                             [](const auto& x, const auto& y) { return x.first > y.first; });
            const size_t n = order.size();
            for (size_t i = 0; i < n; ++i) {
                pkids.push_back(pkids[order[i].second]);
                pmoves.push_back(pmoves[order[i].second]);
            }
            pkids.erase(pkids.begin() + long(base), pkids.begin() + long(base + n));
            pmoves.erase(pmoves.begin() + long(base), pmoves.begin() + long(base + n));
            pstack.push_back({base, base + n, base});
            return true;
        };
        auto line = [&]() {
            std::vector<YMove> steps;
            for (const PFrame& f : pstack)
                steps.push_back(pmoves[f.next - 1]);
            steps.insert(steps.end(), winLine.begin(), winLine.end());
            winLine = std::move(steps);
            return Step::WON;
        };
        ++r.nodes;
        if (!grow(0)) return Step::WON;
        while (!pstack.empty()) {
            PFrame& f = pstack.back();
            if (f.next == f.end) {
                pkids.resize(f.first);
                pmoves.resize(f.first);
                pstack.pop_back();
                continue;
            }
            if (outOfBudget()) return Step::OUT;
            if (r.nodes >= until) return Step::PAUSED;
            const size_t at = f.next++;
            ++r.nodes;
            if (!grow(at)) return line();
        }
        return Step::PAUSED;
    };

    auto release = [&]() {
        nodes = {};
        arena = {};
        queue = {};
        met = KeySet();
    };

    // The schedule, in groups of turns whose shares double from group to
    // group: a slice of the complete search (twelve shares), a best-first turn
    // under Klondike's measure (three shares), then 24 probes of one
    // share each, the first under a fixed weighing, the others under
    // weighings (and the amounts that break their ties) drawn from a
    // generator with a fixed seed, so that the same table and node budget
    // always give the same answer and line. The
    // complete search's slices decide the losses and the easy wins; the
    // probes, each walking its own way, find the wins the depth-first order
    // wanders from. Where the memory runs short (the window's searches have
    // little), the complete search gives its room up and the turns for wins
    // carry on alone: most deals are won, and only a loss needs it.
    uint32_t seed = 12345;
    auto draw = [&seed](int lo, int hi) {
        seed = seed * 1664525u + 1013904223u;
        return lo + int((seed >> 8) % uint32_t(hi - lo + 1));
    };
    auto decided = [&](Step step, bool fromComplete) -> bool {
        return step == Step::WON || (fromComplete && step == Step::LOST) || step == Step::OUT;
    };
    auto answer = [&](Step step, bool fromComplete) {
        if (step == Step::WON)
            return finish(replay(fromComplete ? completeLine() : winLine) ? Answer::WON
                                                                          : Answer::UNKNOWN);
        if (step == Step::LOST) return finish(Answer::LOST);
        return finish(Answer::UNKNOWN);
    };
    bool proving = true, bestFirstOn = true;
    // Gives the complete search's room up after the memory ran short; false
    // when it had already gone.
    auto giveUpProof = [&]() {
        if (!proving) return false;
        proving = false;
        seen = PackedSet(4, 64);
        stack = {};
        kids = {};
        kidMove = {};
        release();
        memoryFull = false;
        return true;
    };
    constexpr int PROBES = 24, LEAD = 500;
    for (uint64_t share = uint64_t(LEAD);; share *= 2) {
        if (proving) {
            const Step c = complete(12 * share);
            if (!(c == Step::OUT && memoryFull && giveUpProof()) && decided(c, true))
                return answer(c, true);
        }
        if (bestFirstOn) {
            const Step b = bestFirst(WEIGHINGS[0], 3 * share);
            if (b == Step::OUT && memoryFull) {
                // The best-first turn keeps more positions than any other:
                // where even the proof's room is not enough, it stops.
                if (!giveUpProof()) bestFirstOn = false;
                release();
                memoryFull = false;
            } else if (decided(b, false)) {
                return answer(b, false);
            }
        }
        for (int k = 0; k < PROBES; ++k) {
            Weighing w = PROBE_FIRST;
            if (k > 0 || share > uint64_t(LEAD))
                w = {draw(20, 100), draw(0, 40), draw(0, 10), draw(0, 30),
                     draw(0, 8),    draw(0, 12), draw(0, 40)};
            if (k > 0 || share > uint64_t(LEAD)) {
                noise = draw(0, 30);
                noiseSeed = mix(uint64_t(draw(0, 1 << 30)));
            }
            const Step p = probe(w, share);
            if (p == Step::OUT && memoryFull && giveUpProof()) break;
            if (decided(p, false)) return answer(p, false);
        }
        release();
    }
}

} // namespace solver
