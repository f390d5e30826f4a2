// SPDX-License-Identifier: GPL-3.0-or-later
// The reserve games' search (see solver/reserve_games.h).

#include "solver/reserve_games.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <queue>

#include "solver/packed_set.h"
#include "solver/stage.h"

namespace solver {
namespace {

using rules::GameRules;
using rules::Move;
using rules::Table;

// What the search reads of a declaration once.
struct Shape {
    const GameRules& g;
    int stock = -1;            // the draw stock, -1 without one
    uint32_t stockPiles = 0;   // bits: the stock and its wastes
    bool countRedeals = false; // the stock turns back a limited number of times
    uint32_t grouped = 0;      // bits: piles in an interchangeable group
    uint32_t foundations = 0;  // bits: the piles a win fills
    uint32_t reserves = 0;     // bits: piles that give cards and take none
    uint32_t tableau = 0;      // bits: piles that give and take cards
    // The automatic play reads the stock's piles only to refill the columns
    // in refill (bits) when one is empty, never as a source of its own.
    bool refillOnly = false;
    uint32_t refill = 0;
    // The automatic play is the one-deck safe play alone: it reads the
    // stock's piles only as sources of cards to put away.
    bool safeOnly = false;

    explicit Shape(const GameRules& rules) : g(rules) {
        for (int p = 0; p < g.pileCount; ++p) {
            const rules::PileRule& r = g.piles[p];
            if (r.kind != rules::DRAW_STOCK || stock >= 0) continue;
            stock = p;
            stockPiles |= 1u << p;
            if (r.drawWaste >= 0) stockPiles |= 1u << r.drawWaste;
            if (r.restWaste >= 0) stockPiles |= 1u << r.restWaste;
            countRedeals = r.redealLimit >= 0;
        }
        // A group interchangeable only while some pile is empty is taken in
        // its order always.
        for (int k = 0; k < g.solver.groupCount; ++k)
            for (int i = 0; g.solver.interchangeable[k].whileEmpty < 0 &&
                            i < g.solver.interchangeable[k].count;
                 ++i)
                grouped |= 1u << (g.solver.interchangeable[k].first + i);
        for (int k = 0; k < g.wonPileCount; ++k)
            foundations |= 1u << g.wonPiles[k];
        refillOnly =
            g.autoPolicy == rules::AUTO_TWO_DECKS || g.autoPolicy == rules::AUTO_BASE_REFILL;
        for (int k = 0; k < g.autoSourceCount; ++k)
            if (stockPiles & (1u << g.autoSources[k])) refillOnly = false;
        for (int k = 0; k < g.refillColumnCount; ++k)
            refill |= 1u << g.refillColumns[k];
        safeOnly = g.autoPolicy == rules::AUTO_SAFE;
        for (int p = 0; p < g.pileCount; ++p) {
            const uint32_t bit = 1u << p;
            const rules::PileRule& r = g.piles[p];
            if ((foundations | stockPiles) & bit || r.kind != rules::BASIC) continue;
            if (r.acceptsDrops)
                tableau |= bit;
            else if (r.draggable)
                reserves |= bit;
        }
    }
};

// Packs the table: every pile as its count and its entries, each
// interchangeable group sorted by content, then the state the rules read.
// The redeal count is left out where the stock turns back without limit
// (nothing then depends on it).
size_t pack(const Shape& s, const Table& table, uint8_t* out) {
    const GameRules& g = s.g;
    // Where no rule reads a suit, a card is its rank and its face: two
    // tables that differ only by which card of a rank lies where have the
    // same futures, move for move.
    Table alike;
    if (g.solver.ranksOnly) {
        alike = table;
        for (int i = 0; i < alike.entryCount(); ++i)
            if (const uint8_t b = alike.entries[i])
                alike.entries[i] = rules::cardByte(0, rules::rankOf(b), rules::isFaceDown(b));
    }
    const Table& t = g.solver.ranksOnly ? alike : table;
    size_t n = 0;
    auto put = [&](int p) {
        const int c = t.count(p);
        out[n++] = uint8_t(c);
        std::memcpy(out + n, t.entries + t.begin(p), size_t(c));
        n += size_t(c);
    };
    for (int k = 0; k < g.solver.groupCount; ++k) {
        const rules::PileGroup& grp = g.solver.interchangeable[k];
        if (grp.whileEmpty >= 0) continue;
        int order[rules::MAX_PILES];
        std::iota(order, order + grp.count, int(grp.first));
        std::sort(order, order + grp.count, [&](int a, int b) {
            const uint8_t* pa = t.entries + t.begin(a);
            const uint8_t* pb = t.entries + t.begin(b);
            return std::lexicographical_compare(pa, pa + t.count(a), pb, pb + t.count(b));
        });
        for (int i = 0; i < grp.count; ++i)
            put(order[i]);
    }
    for (int p = 0; p < t.pileCount; ++p)
        if (!(s.grouped & (1u << p))) put(p);
    out[n++] = s.countRedeals ? t.redealsDone : 0;
    out[n++] = t.baseRank;
    out[n++] = t.opened;
    out[n++] = t.phase;
    return n;
}

constexpr size_t PACKED_MAX = rules::MAX_ENTRIES + rules::MAX_PILES + 4;
// The most memory the first stage takes before the complete search.
constexpr size_t FIRST_STAGE_BYTES = size_t(48) << 20;
// The largest store the first stage's turns grow to.
constexpr size_t MAX_STORE = 1'280'000;

bool sameOutsideStock(const Shape& s, const Table& a, const Table& b) {
    for (int p = 0; p < a.pileCount; ++p) {
        if (s.stockPiles & (1u << p)) continue;
        if (a.count(p) != b.count(p) ||
            std::memcmp(a.entries + a.begin(p), b.entries + b.begin(p), size_t(a.count(p))) != 0)
            return false;
    }
    return a.baseRank == b.baseRank && a.opened == b.opened && a.phase == b.phase;
}

bool sameStock(const Shape& s, const Table& a, const Table& b) {
    for (int p = 0; p < a.pileCount; ++p) {
        if (!(s.stockPiles & (1u << p))) continue;
        if (a.count(p) != b.count(p) ||
            std::memcmp(a.entries + a.begin(p), b.entries + b.begin(p), size_t(a.count(p))) != 0)
            return false;
    }
    return !s.countRedeals || a.redealsDone == b.redealsDone;
}

bool emptyRefill(const Shape& s, const Table& t) {
    for (int p = 0; p < t.pileCount; ++p)
        if ((s.refill & (1u << p)) && t.count(p) == 0) return true;
    return false;
}

bool isStockClick(const Move& m) {
    return m.kind == rules::STOCK_TURN || m.kind == rules::REDEAL || m.kind == rules::DEAL_ROW;
}

// How promising a position looks (higher is better): cards put away, cards
// still face down, in the reserves, and lying on a card they do not build on.
using Weights = rules::SolverPolicy::Weights;

int value(const Shape& s, const Table& t, const Weights& w) {
    int v = 0;
    for (int p = 0; p < t.pileCount; ++p) {
        const uint32_t bit = 1u << p;
        const int n = t.count(p);
        if (s.foundations & bit) {
            v += w.found * n;
            continue;
        }
        if (s.reserves & bit) {
            v -= w.reserve * n;
            continue;
        }
        if (s.stockPiles & bit) {
            v += p == s.stock ? w.stock * n : -w.waste * n;
            continue;
        }
        if (!(s.tableau & bit)) continue;
        if (n == 0) v += w.empty;
        const rules::Build& build = s.g.piles[p].build;
        for (int i = 0; i < n; ++i) {
            const uint8_t c = t.at(p, i);
            if (rules::isFaceDown(c)) {
                v -= w.faceDown;
                continue;
            }
            if (i > 0 && !rules::accepts(build, c, rules::turnedUp(t.at(p, i - 1)), t.baseRank))
                v -= w.misplaced;
        }
    }
    return v;
}

int turnCost(const Weights& w, int turns) {
    return w.turn * turns;
}

// The stock steps from t. With k turns before it, a card move m is a step
// when m takes a card from the stock's piles, or m was not open before the
// turns, or what m leads to after the turns differs from what it leads to
// before them with the turns made afterwards (the automatic chain that
// follows m took a card from the waste or the stock, or took another one).
// Every other m leads to the same table whether the turns come before it or
// after it: so in any winning line such turns can be moved past m, step by
// step, until every block of turns stands just before a move that is a step
// here (or at the end of the line, where turns change no foundation and can
// be dropped). Every winning line is therefore one of steps, and a search
// over the steps that finds none has found that no line wins.
void stepsFrom(const Shape& s, const Table& t, bool stockSteps, std::vector<StockStep>& steps,
               std::vector<Table>& tables) {
    const GameRules& g = s.g;
    std::vector<Move> moves;
    rules::legalMoves(g, t, moves);
    const size_t first = steps.size();
    Move click;
    bool canTurn = false;
    for (const Move& m : moves) {
        if (isStockClick(m) && s.stock >= 0 && m.from == s.stock && stockSteps) {
            click = m;
            canTurn = true;
            continue;
        }
        Table c = t;
        rules::play(g, c, m);
        steps.push_back({0, m});
        tables.push_back(c);
    }
    if (!canTurn) return;
    const size_t plain = steps.size();
    Table turned = t;
    std::vector<Move> later;
    // Where the automatic play is the safe play alone: each move open
    // before the turns whose chain took nothing from the stock's piles,
    // with the turns made after it (ahead[j - first]; the stock's piles
    // then as turned's). Played after the turns instead, such a move makes
    // the same chain unless the waste's new top card goes home in it; and
    // as the safe play only asks more of a card while fewer cards are home,
    // a card that is not safe once the chain is done was never safe during
    // it. So where the game would make no automatic move at ahead[j], the
    // move leads there after the turns too: not a step.
    std::vector<Table> ahead;
    std::vector<uint8_t> aheadValid;
    if (s.safeOnly) {
        ahead.assign(tables.begin() + long(first), tables.begin() + long(plain));
        aheadValid.resize(plain - first);
        for (size_t j = first; j < plain; ++j)
            aheadValid[j - first] = sameStock(s, tables[j], t) && !isStockClick(steps[j].move);
    }
    // The turns go round until the stock shows what it showed before (its
    // piles as at one of the earlier turns: from there on it repeats).
    std::vector<Table> shown{t};
    for (uint16_t k = 1; k < 512; ++k) {
        rules::play(g, turned, click);
        if (std::any_of(shown.begin(), shown.end(),
                        [&](const Table& e) { return sameStock(s, turned, e); }))
            break;
        shown.push_back(turned);
        for (size_t j = 0; j < ahead.size(); ++j)
            if (aheadValid[j]) rules::applyMove(g, ahead[j], click);
        rules::legalMoves(g, turned, later);
        bool again = false;
        for (const Move& m : later) {
            if (isStockClick(m)) {
                if (m.from == s.stock) {
                    click = m;
                    again = true;
                }
                continue;
            }
            size_t j = plain;
            if (!(s.stockPiles & (1u << m.from))) {
                // The same move before the turns, if it was open then.
                j = first;
                while (j < plain && !(steps[j].move == m))
                    ++j;
                // Where the automatic play reads the stock's piles only to
                // refill an empty column, a move that before the turns took
                // nothing from them and left no column to refill takes
                // nothing from them after the turns either: its chain makes
                // the same moves, for none of them reads those piles.
                if (j < plain && s.refillOnly && sameStock(s, tables[j], t) &&
                    !emptyRefill(s, tables[j]))
                    continue;
                Move none;
                if (j < plain && s.safeOnly && aheadValid[j - first] &&
                    !rules::nextAutoMove(g, ahead[j - first], none))
                    continue;
            }
            Table c = turned;
            rules::play(g, c, m);
            if (j < plain && sameStock(s, tables[j], t) && sameOutsideStock(s, tables[j], c) &&
                sameStock(s, c, turned))
                continue;
            steps.push_back({k, m});
            tables.push_back(c);
        }
        if (!again) break;
    }
}

} // namespace

std::vector<uint8_t> reservePacked(const GameRules& g, const Table& t) {
    const Shape s(g);
    uint8_t buf[PACKED_MAX];
    const size_t n = pack(s, t, buf);
    return std::vector<uint8_t>(buf, buf + n);
}

void reserveSteps(const GameRules& g, const Table& t, bool stockSteps,
                  std::vector<StockStep>& steps, std::vector<Table>& tables) {
    const Shape s(g);
    stepsFrom(s, t, stockSteps, steps, tables);
}

namespace {

// Writes the line that leads from root through the steps to a win into
// moves, each turn as the stock click the rules offer then; false when the
// rules refuse a step or the line does not end in a win (a fault of the
// search: no answer then).
bool replay(const Shape& s, const Table& root, const std::vector<StockStep>& line,
            std::vector<Move>& moves) {
    const GameRules& g = s.g;
    Table t = root;
    moves.clear();
    for (const StockStep& st : line) {
        for (int i = 0; i < st.turns; ++i) {
            bool found = false;
            for (const Move& m : rules::legalMoves(g, t))
                if (isStockClick(m) && m.from == s.stock) {
                    moves.push_back(m);
                    rules::play(g, t, m);
                    found = true;
                    break;
                }
            if (!found) return false;
        }
        if (!rules::isLegal(g, t, st.move)) return false;
        moves.push_back(st.move);
        rules::play(g, t, st.move);
    }
    return rules::isWon(g, t);
}

// GAVE_UP: its store reached the positions allowed; FULL: the memory allowed.
enum class Stage : uint8_t { WON, STOPPED, GAVE_UP, FULL, EXHAUSTED };

// The first stage: best first, the most promising position of all those met
// next, until a win, the budget or its store's room runs out. It keeps every
// position it met, so it skips nothing; it gives up when its store is full.
Stage bestFirst(const Shape& s, const Table& root, const Weights& w, size_t cap,
                stage::Meter& meter, Result& r, std::vector<StockStep>& line) {
    const size_t room = FIRST_STAGE_BYTES;
    struct Node {
        Table t;
        StockStep step;
        uint32_t parent;
    };
    struct Entry {
        int value;
        uint32_t node;
        bool operator<(const Entry& o) const {
            return value != o.value ? value < o.value : node < o.node;
        }
    };
    std::vector<Node> nodes;
    std::priority_queue<Entry> open;
    PackedSet seen(14, size_t(1) << 16);
    uint8_t buf[PACKED_MAX];
    seen.insert(buf, pack(s, root, buf));
    nodes.push_back({root, {}, UINT32_MAX});
    open.push({0, 0});
    std::vector<StockStep> steps;
    std::vector<Table> tables;
    auto held = [&]() {
        return seen.bytes() + nodes.capacity() * sizeof(Node) + open.size() * sizeof(Entry) * 2;
    };
    while (!open.empty()) {
        const Entry e = open.top();
        open.pop();
        if (meter.out()) return Stage::STOPPED;
        if (held() > room || meter.full(held())) return Stage::FULL;
        if (cap && nodes.size() > cap) return Stage::GAVE_UP;
        ++r.nodes;
        const Table t = nodes[e.node].t;
        steps.clear();
        tables.clear();
        stepsFrom(s, t, true, steps, tables);
        for (size_t i = 0; i < steps.size(); ++i) {
            if (seen.insert(buf, pack(s, tables[i], buf)) < 0) continue;
            const uint32_t id = uint32_t(nodes.size());
            nodes.push_back({tables[i], steps[i], e.node});
            if (rules::isWon(s.g, tables[i])) {
                line.clear();
                for (uint32_t k = id; nodes[k].parent != UINT32_MAX; k = nodes[k].parent)
                    line.push_back(nodes[k].step);
                std::reverse(line.begin(), line.end());
                return Stage::WON;
            }
            open.push({value(s, tables[i], w) - turnCost(w, steps[i].turns), id});
        }
    }
    return Stage::EXHAUSTED;
}

} // namespace

Result solveReserveGame(const GameRules& g, const Table& root, const Budget& budget) {
    Result r;
    stage::Meter meter(budget, r);
    if (root.pileCount != g.pileCount) return meter.general(g, root);
    if (rules::isWon(g, root)) return meter.finish(Answer::WON);
    const Shape s(g);
    if (g.solver.generalProbe && meter.room(1)) {
        rules::GameRules plain = g;
        plain.solver.search = rules::SEARCH_GENERAL;
        plain.solver.firstStageStore = 0;
        Budget probe = budget;
        probe.nodes = g.solver.generalProbe;
        if (budget.nodes && budget.nodes < probe.nodes) probe.nodes = budget.nodes;
        const Result sub = solveGeneral(plain, root, probe);
        r.nodes += sub.nodes;
        if (sub.answer != Answer::UNKNOWN) {
            r.moves = sub.moves;
            return meter.finish(sub.answer);
        }
        if (meter.outNow()) return meter.finish(Answer::UNKNOWN);
    }
    // The first stage. A game with a stock takes turns with three weighings
    // of a stock turn (as declared, a quarter, four times) under growing
    // stores, for no one weighing suits every deal; a game without one
    // looks once, in a store of the size declared.
    const Weights& w = g.solver.weights;
    Weights rounds[3] = {w, w, w};
    rounds[1].turn = int16_t(std::max(1, w.turn / 4));
    rounds[2].turn = int16_t(std::min(4000, w.turn * 4));
    const int weighings = s.stock >= 0 && g.solver.firstStageStore == 0 ? 3 : 1;
    size_t cap = g.solver.firstStageStore ? g.solver.firstStageStore : 20'000;
    for (bool more = true; more; cap *= 4) {
        more = weighings > 1 && cap * 4 <= MAX_STORE;
        for (int k = 0; k < weighings; ++k) {
            std::vector<StockStep> line;
            const Stage st = bestFirst(s, root, rounds[k], cap, meter, r, line);
            if (st == Stage::STOPPED) return meter.finish(Answer::UNKNOWN);
            if (st == Stage::WON)
                return meter.finish(replay(s, root, line, r.moves) ? Answer::WON : Answer::UNKNOWN);
            // Every position met and none won: a proof.
            if (st == Stage::EXHAUSTED) return meter.finish(Answer::LOST);
            // A larger store would fill the same memory again.
            if (st == Stage::FULL) more = false;
        }
    }
    if (g.solver.proofByGeneral) return meter.general(g, root);
    PackedSet seen(14, size_t(1) << 16);
    uint8_t buf[PACKED_MAX];
    seen.insert(buf, pack(s, root, buf));

    struct Frame {
        uint32_t first, end, next;
    };
    std::vector<Frame> stack;
    std::vector<StockStep> steps;
    std::vector<Table> tables;
    std::vector<int> score;
    std::vector<uint32_t> order;
    std::vector<StockStep> stepTmp;
    std::vector<Table> tableTmp;

    auto held = [&]() {
        return seen.bytes() + steps.capacity() * sizeof(StockStep) +
               tables.capacity() * sizeof(Table) + stack.capacity() * sizeof(Frame);
    };
    // Expands t: its steps, best first, become the top frame.
    auto expand = [&](const Table& t) {
        const uint32_t first = uint32_t(steps.size());
        stepsFrom(s, t, true, steps, tables);
        const uint32_t n = uint32_t(steps.size()) - first;
        score.resize(n);
        order.resize(n);
        for (uint32_t i = 0; i < n; ++i) {
            score[i] = value(s, tables[first + i], w) - turnCost(w, steps[first + i].turns);
            order[i] = i;
        }
        std::stable_sort(order.begin(), order.end(),
                         [&](uint32_t a, uint32_t b) { return score[a] > score[b]; });
        stepTmp.assign(steps.begin() + first, steps.end());
        tableTmp.assign(tables.begin() + first, tables.end());
        for (uint32_t i = 0; i < n; ++i) {
            steps[first + i] = stepTmp[order[i]];
            tables[first + i] = tableTmp[order[i]];
        }
        stack.push_back({first, first + n, first});
    };

    ++r.nodes;
    expand(root);
    while (!stack.empty()) {
        Frame& f = stack.back();
        if (f.next == f.end) {
            steps.resize(f.first);
            tables.resize(f.first);
            stack.pop_back();
            continue;
        }
        const uint32_t at = f.next++;
        if (seen.insert(buf, pack(s, tables[at], buf)) < 0) continue;
        if (rules::isWon(g, tables[at])) {
            std::vector<StockStep> line;
            for (const Frame& k : stack)
                line.push_back(steps[k.next - 1]);
            return meter.finish(replay(s, root, line, r.moves) ? Answer::WON : Answer::UNKNOWN);
        }
        if (meter.out() || meter.full(held())) return meter.finish(Answer::UNKNOWN);
        ++r.nodes;
        const Table t = tables[at];
        expand(t);
    }
    return meter.finish(Answer::LOST);
}

} // namespace solver
