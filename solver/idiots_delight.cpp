// SPDX-License-Identifier: GPL-3.0-or-later
#include "solver/idiots_delight.h"

#include <algorithm>
#include <cstring>

#include "solver/exact_search.h"

namespace solver {

namespace {

using rules::GameRules;
using rules::Move;
using rules::Table;

constexpr int MAX_COLUMNS = 12;
constexpr int MAX_RESERVES = 8;
// Cards a column may hold in the packed form. A column only grows by a run
// down from its top card (at most twelve cards on any card, thirteen on an
// empty column), so a column packed with n cards never holds more than
// n + 12.
constexpr int CAP = 24;
constexpr uint8_t HOME = 255;
constexpr uint8_t RESERVE = 100; // step sources from here on are reserve slots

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

struct Layout {
    int foundation[4] = {};
    int column[MAX_COLUMNS] = {};
    int reserve[MAX_RESERVES] = {};
    int columns = 0, reserves = 0;
};

struct Pos {
    uint8_t home[4]; // foundation rank by suit
    uint8_t nres;
    uint8_t res[MAX_RESERVES];
    uint8_t len[MAX_COLUMNS];
    uint8_t card[MAX_COLUMNS][CAP];
};

struct Step {
    uint8_t from = 0; // column, or RESERVE + reserve slot
    uint8_t to = 0;   // column, or HOME
};

bool layoutOf(const GameRules& g, Layout& l) {
    if (g.foundationCount != 4 || g.autoPolicy != rules::AUTO_SAFE || g.maxSelected > 0 ||
        g.runPicking || g.dropTarget >= 0 || g.sourcePile >= 0 || g.openingMoves ||
        g.baseFromTable || g.autoWrap || g.allowMove || g.allowPick || g.flags || g.won ||
        g.afterMove || g.refillColumnCount)
        return false;
    bool isFoundation[rules::MAX_PILES] = {};
    for (int k = 0; k < 4; ++k) {
        l.foundation[k] = g.foundations[k];
        isFoundation[g.foundations[k]] = true;
        const rules::PileRule& r = g.piles[g.foundations[k]];
        if (r.kind != rules::BASIC || r.build.kind != rules::SAME_SUIT_UP || r.draggable ||
            r.maxCards < 13)
            return false;
    }
    for (int p = 0; p < g.pileCount; ++p) {
        if (isFoundation[p]) continue;
        const rules::PileRule& r = g.piles[p];
        if (r.kind != rules::BASIC || !r.draggable || r.coveredBy >= 0) return false;
        if (r.acceptsDrops) {
            const rules::Build& b = r.build;
            if (b.kind != rules::ALTERNATE_DOWN || b.kingOnlyOnEmpty || b.wrap || r.maxCards < 52 ||
                l.columns == MAX_COLUMNS)
                return false;
            l.column[l.columns++] = p;
        } else {
            if (r.maxCards != 1 || l.reserves == MAX_RESERVES) return false;
            l.reserve[l.reserves++] = p;
        }
    }
    if (l.columns == 0) return false;
    // The safe play takes from every column and reserve.
    if (g.autoSourceCount != l.columns + l.reserves) return false;
    for (int s = 0; s < g.autoSourceCount; ++s) {
        const int p = g.autoSources[s];
        if (p >= g.pileCount || isFoundation[p]) return false;
    }
    return true;
}

bool pack(const Layout& l, const Table& t, Pos& p) {
    std::memset(&p, 0, sizeof p);
    bool seen[52] = {};
    auto take = [&](uint8_t b, int& c) {
        if (b == 0 || rules::isFaceDown(b) || ((b - 1) & 63) >= 52) return false;
        c = (b - 1) & 63;
        if (seen[c]) return false;
        seen[c] = true;
        return true;
    };
    for (int k = 0; k < 4; ++k) {
        const int f = l.foundation[k], n = t.count(f);
        if (n == 0) continue;
        const int suit = rules::suitOf(t.at(f, 0));
        for (int i = 0; i < n; ++i) {
            int c;
            if (!take(t.at(f, i), c) || suitOf(c) != suit || rankOf(c) != i + 1) return false;
        }
        if (p.home[suit]) return false;
        p.home[suit] = uint8_t(n);
    }
    for (int k = 0; k < l.columns; ++k) {
        const int q = l.column[k], n = t.count(q);
        if (n + 12 > CAP) return false;
        for (int i = 0; i < n; ++i) {
            int c;
            if (!take(t.at(q, i), c)) return false;
            p.card[k][i] = uint8_t(c);
        }
        p.len[k] = uint8_t(n);
    }
    for (int k = 0; k < l.reserves; ++k) {
        const int q = l.reserve[k];
        if (t.count(q) == 0) continue;
        int c;
        if (t.count(q) != 1 || !take(t.at(q, 0), c)) return false;
        p.res[p.nres++] = uint8_t(c);
    }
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
    static bool goesHome(const Pos& p, int c) { return p.home[suitOf(c)] + 1 == rankOf(c); }
    // The game's safe play: an ace, or the next card of its suit once both
    // foundations of the other colour hold the rank below it; and in the
    // search a two once its ace is home (TWOS GO HOME: in a column a two
    // only ever holds an ace, which goes home at once from anywhere, so a
    // line that leaves the two out does nothing the two at home stops;
    // toRules plays those moves, which the table's own play leaves).
    static bool safe(const Pos& p, int c) {
        if (!goesHome(p, c)) return false;
        const int r = rankOf(c);
        if (r <= 2) return true;
        const int o1 = blackCard(c) ? 1 : 0, o2 = blackCard(c) ? 2 : 3;
        return p.home[o1] >= r - 1 && p.home[o2] >= r - 1;
    }

    // The automatic play to its end (the end is the same in any order: a
    // card sent home only lets more follow, never stops another).
    void settle(Pos& p) const {
        for (bool again = true; again;) {
            again = false;
            for (int k = 0; k < l_.columns; ++k)
                while (p.len[k] > 0 && safe(p, p.card[k][p.len[k] - 1])) {
                    ++p.home[suitOf(p.card[k][p.len[k] - 1])];
                    --p.len[k];
                    again = true;
                }
            for (int i = 0; i < p.nres;) {
                if (safe(p, p.res[i])) {
                    ++p.home[suitOf(p.res[i])];
                    p.res[i] = p.res[--p.nres];
                    again = true;
                } else {
                    ++i;
                }
            }
        }
    }

    void play(Pos& p, const Step& s) const {
        int c;
        if (s.from >= RESERVE) {
            c = p.res[s.from - RESERVE];
            p.res[s.from - RESERVE] = p.res[--p.nres];
        } else {
            c = p.card[s.from][--p.len[s.from]];
        }
        if (s.to == HOME)
            ++p.home[suitOf(c)];
        else
            p.card[s.to][p.len[s.to]++] = uint8_t(c);
        settle(p);
    }

    // Every legal move but those that only relabel piles (ONE EMPTY COLUMN
    // FOR ALL: a card to an empty column when an earlier column is empty
    // too; A LONE CARD STAYS: a column's only card to an empty column),
    // cards home first, then moves that empty a column or a reserve, then
    // the rest.
    void steps(const Pos& p, std::vector<Step>& out) const {
        int firstEmpty = -1;
        int8_t topOf[52];
        std::memset(topOf, -1, sizeof topOf);
        for (int k = 0; k < l_.columns; ++k) {
            if (p.len[k] == 0 && firstEmpty < 0) firstEmpty = k;
            if (p.len[k]) topOf[p.card[k][p.len[k] - 1]] = int8_t(k);
        }
        // A position the safe play has not settled (a table as dealt or set
        // up, never one a step leads to): every move there also sets off
        // the safe play, so every legal move is tried, the rules below
        // (which take the safe play as following every move) left aside.
        bool settled = true;
        for (int k = 0; k < l_.columns; ++k)
            settled = settled && !(p.len[k] && safe(p, p.card[k][p.len[k] - 1]));
        for (int i = 0; i < p.nres; ++i)
            settled = settled && !safe(p, p.res[i]);
        const size_t start = out.size();
        int scores[2 * (MAX_COLUMNS + MAX_RESERVES) * 4];
        int n = 0;
        auto add = [&](int from, int to, int score) {
            out.push_back({uint8_t(from), uint8_t(to)});
            scores[n++] = score;
        };
        auto movesOf = [&](int c, int from, bool lone, int depth) {
            if (goesHome(p, c)) add(from, HOME, 1000);
            if (rankOf(c) < 13) {
                const int r = rankOf(c); // the parents: rank r + 1, other colour
                const int a = blackCard(c) ? 13 + r : r, b = blackCard(c) ? 26 + r : 39 + r;
                for (int q : {a, b})
                    if (topOf[q] >= 0 && topOf[q] != from)
                        add(from, topOf[q], lone ? 600 : 300 - depth);
            }
            if (firstEmpty >= 0 && (!lone || !settled))
                add(from, firstEmpty, 100 + rankOf(c) - depth);
        };
        for (int k = 0; k < l_.columns; ++k)
            if (p.len[k]) movesOf(p.card[k][p.len[k] - 1], k, p.len[k] == 1, p.len[k]);
        // RESERVE CARD WAITS: a reserve card goes to a column only when a
        // card that fits onto it is open (a column's top or another reserve
        // card). Sound: in a winning line take such a move M of card c with
        // no card placed on c right after. Until a card is placed on c, c
        // does in the column nothing it could not do from the reserve (a
        // reserve card moves to any column or home, and the safe play takes
        // it from either), and the column it went to is not touched: the
        // card c covers cannot move and takes nothing, and the safe play
        // never takes it (c, a card that fits on it, is not home), and an
        // empty column it filled is one of several. So M can wait until
        // just before the first card placed on c, where that card is open.
        bool open[52] = {};
        for (int k = 0; k < l_.columns; ++k)
            if (p.len[k]) open[p.card[k][p.len[k] - 1]] = true;
        for (int i = 0; i < p.nres; ++i)
            open[p.res[i]] = true;
        auto takesAnOpenCard = [&](int c) {
            const int r = rankOf(c);
            if (r == 1) return false;
            return blackCard(c) ? open[13 + r - 2] || open[26 + r - 2]
                                : open[r - 2] || open[39 + r - 2];
        };
        for (int i = 0; i < p.nres; ++i) {
            const int c = p.res[i];
            if (!settled || takesAnOpenCard(c)) {
                movesOf(c, RESERVE + i, false, -200);
            } else if (goesHome(p, c)) {
                add(RESERVE + i, HOME, 1000);
            }
        }
        // Best first, of equal scores the earlier (insertion sort: few moves).
        for (int i = 1; i < n; ++i)
            for (int j = i; j > 0 && scores[j - 1] < scores[j]; --j) {
                std::swap(scores[j - 1], scores[j]);
                std::swap(out[start + j - 1], out[start + j]);
            }
    }

    // How promising a position looks: cards home, empty columns, and no
    // card lying above a card its foundation wants soon or out of sequence.
    int value(const Pos& p) const {
        int v = 100 * (p.home[0] + p.home[1] + p.home[2] + p.home[3]);
        for (int k = 0; k < l_.columns; ++k) {
            const int n = p.len[k];
            if (n == 0) {
                v += 40;
                continue;
            }
            for (int i = 0; i < n; ++i) {
                const int c = p.card[k][i];
                const int need = rankOf(c) - p.home[suitOf(c)]; // 1: goes home next
                if (need <= 3) v -= (4 - need) * 4 * (n - 1 - i);
                if (i > 0) {
                    const int below = p.card[k][i - 1];
                    if (rankOf(below) != rankOf(c) + 1 || blackCard(below) == blackCard(c)) v -= 6;
                }
            }
        }
        return v;
    }

    // At most 4 + 1 + 8 + 12 + 52 bytes, the last column's copy writing at
    // most CAP past its start: within exact::MAX_PACKED.
    size_t pack(const Pos& p, uint8_t* out) const {
        size_t n = 0;
        std::memcpy(out, p.home, 4);
        n = 4;
        // The reserve cards in rising order (an insertion sort: a few cards).
        out[n++] = p.nres;
        for (int i = 0; i < p.nres && i < MAX_RESERVES; ++i) {
            const uint8_t c = p.res[i];
            size_t j = n + size_t(i);
            for (; j > n && out[j - 1] > c; --j)
                out[j] = out[j - 1];
            out[j] = c;
        }
        n += p.nres;
        // The columns by their bottom cards, the empty ones first.
        // Each column's bottom card (0 for an empty one) above its index.
        uint16_t order[MAX_COLUMNS];
        for (int k = 0; k < l_.columns; ++k)
            order[k] = uint16_t((p.len[k] ? p.card[k][0] + 1 : 0) << 4 | k);
        for (int i = 1; i < l_.columns; ++i) {
            const uint16_t x = order[i];
            int j = i;
            for (; j > 0 && order[j - 1] > x; --j)
                order[j] = order[j - 1];
            order[j] = x;
        }
        for (int i = 0; i < l_.columns; ++i) {
            const int k = order[i] & 15;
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
        p.nres = *in++;
        std::memcpy(p.res, in, p.nres);
        in += p.nres;
        for (int k = 0; k < l_.columns; ++k) {
            p.len[k] = *in++;
            std::memcpy(p.card[k], in, p.len[k]);
            in += p.len[k];
        }
    }

    // The step as the rules layer's move, the piles found again by their
    // cards; false when the move is not legal there.
    bool toRules(const Pos& p, const Step& s, Table& t, std::vector<Move>& line) const {
        const int c =
            s.from >= RESERVE ? p.res[s.from - RESERVE] : p.card[s.from][p.len[s.from] - 1];
        const uint8_t card = uint8_t(c + 1);
        int from = -1;
        for (int k = 0; k < l_.columns && from < 0; ++k)
            if (t.count(l_.column[k]) && t.last(l_.column[k]) == card) from = l_.column[k];
        for (int k = 0; k < l_.reserves && from < 0; ++k)
            if (t.count(l_.reserve[k]) && t.last(l_.reserve[k]) == card) from = l_.reserve[k];
        int to = -1;
        if (s.to == HOME) {
            for (int k = 0; k < 4 && to < 0; ++k) {
                const int f = l_.foundation[k];
                if (rankOf(c) == 1 ? t.count(f) == 0
                                   : t.count(f) && rules::suitOf(t.last(f)) == suitOf(c))
                    to = f;
            }
        } else if (p.len[s.to] == 0) {
            for (int k = 0; k < l_.columns && to < 0; ++k)
                if (t.count(l_.column[k]) == 0) to = l_.column[k];
        } else {
            const uint8_t onto = uint8_t(p.card[s.to][p.len[s.to] - 1] + 1);
            for (int k = 0; k < l_.columns && to < 0; ++k)
                if (t.count(l_.column[k]) && t.last(l_.column[k]) == onto) to = l_.column[k];
        }
        if (from < 0 || to < 0) return false;
        Move m;
        m.kind = rules::TRANSFER;
        m.from = uint8_t(from);
        m.index = uint8_t(t.count(from) - 1);
        m.to = uint8_t(to);
        if (!rules::isLegal(g_, t, m)) return false;
        rules::play(g_, t, m);
        line.push_back(m);
        // TWOS GO HOME in the search's safe play, not in the table's: the
        // cards the search sent home beyond the table's go home as moves of
        // their own.
        Pos child = p;
        play(child, s);
        for (bool behind = true; behind;) {
            behind = false;
            bool moved = false;
            for (int k = 0; k < 4 && !moved; ++k) {
                const int f = l_.foundation[k], have = t.count(f);
                if (have == 0) continue;
                const int suit = rules::suitOf(t.last(f));
                if (suit < 0 || suit > 3 || have >= child.home[suit]) continue;
                behind = true;
                const uint8_t next = uint8_t(suit * 13 + have + 1);
                int at = -1;
                for (int q = 0; q < l_.columns && at < 0; ++q)
                    if (t.count(l_.column[q]) && t.last(l_.column[q]) == next) at = l_.column[q];
                for (int q = 0; q < l_.reserves && at < 0; ++q)
                    if (t.count(l_.reserve[q]) && t.last(l_.reserve[q]) == next) at = l_.reserve[q];
                if (at < 0) continue; // beneath another card going home
                Move h;
                h.kind = rules::TRANSFER;
                h.from = uint8_t(at);
                h.index = uint8_t(t.count(at) - 1);
                h.to = uint8_t(f);
                if (!rules::isLegal(g_, t, h)) return false;
                rules::play(g_, t, h);
                line.push_back(h);
                moved = true;
            }
            if (behind && !moved) return false;
        }
        return true;
    }

private:
    const Layout& l_;
    const GameRules& g_;
};

} // namespace

Result solveIdiotsDelight(const GameRules& g, const Table& root, const Budget& budget) {
    Result r;
    stage::Meter meter(budget, r);
    Layout l;
    Pos first;
    if (!layoutOf(g, l) || !pack(l, root, first)) return meter.general(g, root);
    const Model model(l, g);
    // The position as it stands: the automatic play follows the first move
    // (cards dealt where it would take them wait for it).
    exact::Schedule schedule;
    schedule.bestFirstNodes = g.solver.bestFirstNodes;
    schedule.bestFirstTimeShare = 0;
    schedule.depthCost = 5;
    return exact::run(model, g, root, first, budget, schedule, r, meter);
}

} // namespace solver
