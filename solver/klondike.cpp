// SPDX-License-Identifier: GPL-3.0-or-later
#include "solver/klondike.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>

#include "solver/columns.h"
#include "solver/key_set.h"

namespace solver {

namespace {

using rules::GameRules;
using rules::Move;
using rules::Table;

constexpr int COLUMNS = 7;
constexpr int CAP = 52; // a column never holds more than the deck
constexpr int MAX_TALON = 52;

// Cards inside the search: suit * 13 + rank - 1 (solver/columns.h).
using columns::blackCard;
using columns::blockedPile;
using columns::fitMask;
using columns::goesHome;
using columns::homeByRanks;
using columns::parents;
using columns::rankOf;
using columns::safe;
using columns::suitOf;
using columns::usefulUncovering;

// What stays fixed through one search: where the piles are, how the stock
// deals, the talon's cards in dealing order.
struct Layout {
    int foundation[4] = {};
    int column[COLUMNS] = {};
    int stock = -1, draw = -1, rest = -1;
    int drawCount = 1;
    int redealLimit = 0; // -1 without limit
    int talonSize = 0;
    uint8_t talon[MAX_TALON] = {};
    bool homeByRanks = false;  // rules::DOMINATE_HOME_BY_RANKS
    bool talonForUse = false;  // rules::DOMINATE_TALON_FOR_USE
    bool emptyForKing = false; // rules::DOMINATE_EMPTY_FOR_KING
};

struct Pos {
    uint8_t len[COLUMNS];
    uint8_t down[COLUMNS];
    uint8_t home[4]; // foundation rank by suit
    uint8_t at;      // the waste holds the talon cards before this index not gone
    uint8_t redeals;
    uint64_t gone; // bit i: talon[i] has left the talon
    uint8_t card[COLUMNS][CAP];
    Key raw[COLUMNS]; // each column's hash before mixing (hashColumn)
};

// Two random tables for the columns' hashes: a card (face down: + 52) at a
// height of a column.
struct Zobrist {
    uint64_t a[CAP][104], b[CAP][104];
    Zobrist() {
        uint64_t s = 0x6a09e667f3bcc909ull;
        auto next = [&s]() {
            s += 0x9e3779b97f4a7c15ull;
            uint64_t z = s;
            z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
            z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
            return z ^ (z >> 31);
        };
        for (int i = 0; i < CAP; ++i)
            for (int c = 0; c < 104; ++c) {
                a[i][c] = next();
                b[i][c] = next();
            }
    }
};

const Zobrist& zobrist() {
    static const Zobrist z;
    return z;
}

// A column's hash before mixing: the sum (and the exclusive or) of one
// random number per card and height, kept up to date card by card as cards
// come and go (addCard, dropCard, turnUp); mixed with the column's length in
// keyOf, before the columns are summed, so that cards never pair up across
// columns.
void addCard(Pos& p, int k, int i, int code) {
    const Zobrist& z = zobrist();
    p.raw[k].a += z.a[i][code];
    p.raw[k].b ^= z.b[i][code];
}
void dropCard(Pos& p, int k, int i, int code) {
    const Zobrist& z = zobrist();
    p.raw[k].a -= z.a[i][code];
    p.raw[k].b ^= z.b[i][code];
}

void hashColumn(Pos& p, int k) {
    p.raw[k] = {};
    for (int i = 0; i < p.len[k]; ++i)
        addCard(p, k, i, p.card[k][i] + (i < p.down[k] ? 52 : 0));
}

// The whole position's key; the columns count as a set. Without a redeal
// limit the redeals done never matter; with one card a click as well the
// waste's end does not either (ANY CARD AT ANY TIME: every card left in the
// stock and waste can be shown by clicks alone, so two positions that differ
// only there offer the same moves to the same positions).
Key keyOf(const Pos& p, bool unlimited, bool anyOrder) {
    uint64_t a = 0, b = 0;
    for (int k = 0; k < COLUMNS; ++k) {
        a += mix(p.raw[k].a + p.len[k]);
        b += mixB(p.raw[k].b ^ uint64_t(p.len[k]) << 8);
    }
    const uint64_t rest = uint64_t(p.home[0]) | uint64_t(p.home[1]) << 4 |
                          uint64_t(p.home[2]) << 8 | uint64_t(p.home[3]) << 12 |
                          uint64_t(anyOrder ? 0 : p.at) << 16 |
                          uint64_t(unlimited ? 0 : p.redeals) << 24;
    return {mix(a ^ mix(p.gone) ^ rest), mixB(b + mixB(p.gone ^ (rest << 7)))};
}

// ------------------------------------------------------------- packing

bool layoutOf(const GameRules& g, Layout& l) {
    if (g.foundationCount != 4 || g.autoPolicy != rules::AUTO_SAFE || g.maxSelected > 0 ||
        g.dropTarget >= 0 || g.sourcePile >= 0 || g.openingMoves || g.baseFromTable || g.autoWrap ||
        g.allowMove || g.allowPick || g.flags || g.won)
        return false;
    for (int k = 0; k < 4; ++k) {
        l.foundation[k] = g.foundations[k];
        const rules::PileRule& r = g.piles[g.foundations[k]];
        if (r.build.kind != rules::SAME_SUIT_UP || r.draggable) return false;
    }
    int columns = 0;
    for (int p = 0; p < g.pileCount; ++p) {
        const rules::PileRule& r = g.piles[p];
        if (r.kind == rules::DRAW_STOCK) {
            if (l.stock >= 0 || r.drawWaste < 0) return false;
            l.stock = p;
            l.draw = r.drawWaste;
            l.rest = r.restWaste;
            l.drawCount = r.drawCount;
            l.redealLimit = r.redealLimit;
            continue;
        }
        if (r.kind != rules::BASIC) return false;
        if (!r.acceptsDrops || !r.draggable || p == g.foundations[0] || p == g.foundations[1] ||
            p == g.foundations[2] || p == g.foundations[3])
            continue;
        const rules::Build& b = r.build;
        if (b.kind != rules::ALTERNATE_DOWN || !b.kingOnlyOnEmpty || b.wrap || !r.acceptsRuns ||
            !r.pickFromMiddle || !g.runPicking || r.wholePileRuns || r.coveredBy >= 0 ||
            r.maxCards < 52 || columns == COLUMNS)
            return false;
        l.column[columns++] = p;
    }
    if (columns != COLUMNS) return false;
    l.homeByRanks = (g.solver.dominance & rules::DOMINATE_HOME_BY_RANKS) != 0;
    l.talonForUse = (g.solver.dominance & rules::DOMINATE_TALON_FOR_USE) != 0;
    l.emptyForKing = (g.solver.dominance & rules::DOMINATE_EMPTY_FOR_KING) != 0;
    // The automatic play takes from every column and nothing else.
    if (!columns::autoPlaysColumns(g, l.column, COLUMNS)) return false;
    if (l.stock >= 0) {
        // The stock's wastes: the last turned cards, with the older ones
        // beneath them in a pile they cover; neither takes drops.
        const rules::PileRule& d = g.piles[l.draw];
        if (d.acceptsDrops || !d.draggable || l.drawCount < 1) return false;
        if (l.rest >= 0) {
            const rules::PileRule& r = g.piles[l.rest];
            if (r.acceptsDrops || !r.draggable || r.coveredBy != l.draw) return false;
        }
    }
    return true;
}

// The packed position of t, false when the form cannot hold it.
bool pack(const Layout& l, const Table& t, Pos& p, Layout& withTalon) {
    p = Pos{};
    bool seen[52] = {};
    if (!columns::packPiles(l.foundation, l.column, COLUMNS, CAP, t, p, seen)) return false;
    for (int k = 0; k < COLUMNS; ++k)
        hashColumn(p, k);
    withTalon = l;
    withTalon.talonSize = 0;
    if (l.stock >= 0) {
        auto add = [&](uint8_t b) {
            if (!columns::takeCard(seen, b) || withTalon.talonSize == MAX_TALON) return false;
            withTalon.talon[withTalon.talonSize++] = uint8_t((b - 1) & 63);
            return true;
        };
        for (int w : {l.rest, l.draw}) {
            if (w < 0) continue;
            for (int i = 0; i < t.count(w); ++i)
                if (!add(t.at(w, i))) return false;
        }
        p.at = uint8_t(withTalon.talonSize);
        for (int i = t.count(l.stock) - 1; i >= 0; --i)
            if (!add(t.at(l.stock, i))) return false;
        p.redeals = t.redealsDone;
    }
    // Every other pile must be empty: the form has no place for its cards.
    for (int q = 0; q < t.pileCount; ++q) {
        bool known = q == l.stock || q == l.draw || q == l.rest;
        for (int k = 0; k < 4; ++k)
            known = known || q == l.foundation[k];
        for (int k = 0; k < COLUMNS; ++k)
            known = known || q == l.column[k];
        if (!known && t.presentCount(q) > 0) return false;
    }
    return true;
}

// ---------------------------------------------------------------- moves

enum Kind : uint8_t { COLUMN_TO_COLUMN, COLUMN_HOME, TALON_TO_COLUMN, TALON_HOME };

struct KMove {
    uint8_t kind;
    uint8_t from;    // column, or talon index
    uint8_t index;   // first card moved (columns)
    uint8_t to;      // column
    uint8_t redeals; // talon moves: the redeals done once the card shows
    int score;
    int clicks = 0; // talon moves: stock clicks before the card shows
};

class Search {
public:
    Search(const Layout& l, bool unlimited) : l_(l), unlimited_(unlimited) {}

    // How promising a position looks, for the first stage: cards
    // home, cards turned up, empty columns, and no card lying on the next
    // card a foundation wants.
    int value(const Pos& p) const {
        int v = 100 * (p.home[0] + p.home[1] + p.home[2] + p.home[3]);
        for (int k = 0; k < COLUMNS; ++k) {
            const int n = p.len[k];
            if (n == 0) v += 12;
            v -= 8 * p.down[k];
            for (int i = 0; i < n; ++i)
                if (goesHome(p, p.card[k][i])) v -= 3 * (n - 1 - i);
        }
        // The talon likewise: the stock's cards lie face down, and a card a
        // foundation wants is buried under the waste's cards above it and
        // the stock's cards dealt before it.
        int above = 0;
        for (int i = p.at - 1; i >= 0; --i) {
            if (!live(p, i)) continue;
            if (goesHome(p, l_.talon[i])) v -= 3 * above;
            ++above;
        }
        int before = 0;
        for (int i = p.at; i < l_.talonSize; ++i) {
            if (!live(p, i)) continue;
            v -= 8;
            if (goesHome(p, l_.talon[i])) v -= 3 * before;
            ++before;
        }
        return v;
    }

    bool won(const Pos& p) const { return columns::allHome(p); }

    // goesHome, safe and HOME BY RANKS (rules::DOMINATE_HOME_BY_RANKS) are
    // solver/columns.h's.

    bool live(const Pos& p, int i) const { return !(p.gone >> i & 1); }
    // The waste's top card (talon index), or -1.
    int wasteTop(const Pos& p) const {
        for (int i = p.at - 1; i >= 0; --i)
            if (live(p, i)) return i;
        return -1;
    }

    // The game's automatic play after a move (columns::settle).
    void settle(Pos& p) const { columns::settle(p, COLUMNS, popColumn); }

    // The top n cards (face up) leave column k; the card beneath turns up.
    static void popColumn(Pos& p, int k, int n) {
        for (int i = p.len[k] - n; i < p.len[k]; ++i)
            dropCard(p, k, i, p.card[k][i]);
        p.len[k] = uint8_t(p.len[k] - n);
        if (p.len[k] > 0 && p.len[k] == p.down[k]) {
            const int i = --p.down[k];
            dropCard(p, k, i, p.card[k][i] + 52);
            addCard(p, k, i, p.card[k][i]);
        }
    }

    // The waste shows talon card i with the given redeals done: the waste
    // then ends just past it.
    void takeTalon(Pos& p, int i, int redeals) const {
        p.gone |= uint64_t(1) << i;
        p.redeals = uint8_t(redeals);
        // The waste's end only matters up to its last live card.
        int at = i;
        while (at > 0 && !live(p, at - 1))
            --at;
        p.at = uint8_t(at);
    }

    void apply(Pos& p, const KMove& m) const {
        switch (m.kind) {
        case COLUMN_TO_COLUMN: {
            const int n = p.len[m.from] - m.index;
            std::memcpy(&p.card[m.to][p.len[m.to]], &p.card[m.from][m.index], size_t(n));
            for (int i = p.len[m.to]; i < p.len[m.to] + n; ++i)
                addCard(p, m.to, i, p.card[m.to][i]);
            p.len[m.to] = uint8_t(p.len[m.to] + n);
            popColumn(p, m.from, n);
            break;
        }
        case COLUMN_HOME:
            ++p.home[suitOf(p.card[m.from][p.len[m.from] - 1])];
            popColumn(p, m.from, 1);
            break;
        case TALON_TO_COLUMN:
            addCard(p, m.to, p.len[m.to], l_.talon[m.from]);
            p.card[m.to][p.len[m.to]++] = l_.talon[m.from];
            takeTalon(p, m.from, m.redeals);
            break;
        case TALON_HOME:
            ++p.home[suitOf(l_.talon[m.from])];
            takeTalon(p, m.from, m.redeals);
            break;
        }
        settle(p);
    }

    // The talon cards the waste can show, each once with the fewest
    // redeals (more redeals done never help), through emit(index, redeals).
    template <class F> void talonCards(const Pos& p, F&& emit) const {
        if (l_.stock < 0) return;
        uint64_t shown = 0;
        const int top = wasteTop(p);
        if (top >= 0) {
            shown |= uint64_t(1) << top;
            emit(top, p.redeals, 0);
        }
        int a = p.at, r = p.redeals, clicks = 0;
        for (int pass = 0; pass < 2; ++pass) {
            for (;;) {
                int k = 0, b = a, last = -1;
                while (b < l_.talonSize && k < l_.drawCount) {
                    if (live(p, b)) {
                        last = b;
                        ++k;
                    }
                    ++b;
                }
                if (k == 0) break;
                a = b;
                ++clicks;
                if (!(shown >> last & 1)) {
                    shown |= uint64_t(1) << last;
                    emit(last, r, clicks);
                    // PASSING A CARD THAT GOES HOME: a card the waste shows
                    // that may go home by ranks (see movesOf) is never worth
                    // passing: the clicks that would pass it are better made
                    // after it has gone home, where they show the same cards
                    // (one card a click, or the last pass) and the position
                    // differs only by it, home.
                    if (l_.homeByRanks &&
                        (l_.drawCount == 1 || (l_.redealLimit >= 0 && r >= l_.redealLimit)) &&
                        homeByRanks(p, l_.talon[last]))
                        return;
                }
            }
            // A second redeal shows what the first did.
            if (pass == 1 || (l_.redealLimit >= 0 && r >= l_.redealLimit)) break;
            ++r;
            ++clicks;
            a = 0;
        }
    }

    // BLOCKED CARD (columns::blockedPile, where the argument stands; the
    // waste counts only when it is never turned back).
    // Only the piles move m changed are looked at: a test left out only
    // prunes less, and the position before m (was) no dead end by them.
    // Where no card went home on the way from before (the position it
    // came from), a column that only lost cards keeps its pairs as they were,
    // and one that gained cards has new pairs only with a new card above.
    bool dead(const Pos& p, const KMove& m, const Pos* before = nullptr) const {
        auto blocked = [&](const uint8_t* cards, int n, int down, bool waste, int firstX = 1) {
            return blockedPile(p.home, cards, n, down, waste, firstX);
        };
        const bool sameHome = before && std::memcmp(before->home, p.home, 4) == 0;
        const int from = m.kind == COLUMN_TO_COLUMN || m.kind == COLUMN_HOME ? int(m.from) : -1;
        const int to = m.kind == COLUMN_TO_COLUMN || m.kind == TALON_TO_COLUMN ? int(m.to) : -1;
        if (from >= 0 && !sameHome && p.len[from] > 1 &&
            blocked(p.card[from], p.len[from], p.down[from], false))
            return true;
        if (to >= 0 && p.len[to] > 1 &&
            blocked(p.card[to], p.len[to], p.down[to], false, sameHome ? before->len[to] : 1))
            return true;
        if (m.kind == COLUMN_TO_COLUMN || m.kind == COLUMN_HOME) return false;
        if (l_.stock < 0 || l_.redealLimit < 0 || p.redeals < l_.redealLimit) return false;
        uint8_t waste[MAX_TALON];
        int n = 0;
        for (int i = 0; i < p.at; ++i)
            if (live(p, i)) waste[n++] = l_.talon[i];
        return blocked(waste, n, 0, true);
    }

    // The one move of p when a dominance makes it the only one worth trying.
    bool forced(const Pos& p, KMove& f) const {
        // DOMINANT WASTE CARD: the waste's top card when the game's safe
        // play would take it from a column. It goes home now: no card of the
        // other colour needs it (those that could go on it are home), and
        // taking it off the waste leaves every later card of the stock
        // reachable as before: with one card a click each card is reached
        // alone, and with no redeal left the stock's groups are dealt from
        // the stock, which it is not part of, while the waste beneath it
        // only comes nearer.
        if (l_.stock >= 0) {
            const int top = wasteTop(p);
            const bool lastPass = l_.redealLimit >= 0 && p.redeals >= l_.redealLimit;
            if (top >= 0 && (l_.drawCount == 1 || lastPass) && safe(p, l_.talon[top])) {
                f = {TALON_HOME, uint8_t(top), 0, 0, p.redeals, 0};
                return true;
            }
            if (l_.homeByRanks && top >= 0 && (l_.drawCount == 1 || lastPass) &&
                homeByRanks(p, l_.talon[top])) {
                f = {TALON_HOME, uint8_t(top), 0, 0, p.redeals, 0};
                return true;
            }
        }
        if (l_.homeByRanks)
            for (int k = 0; k < COLUMNS; ++k)
                if (p.len[k] && homeByRanks(p, p.card[k][p.len[k] - 1])) {
                    f = {COLUMN_HOME, uint8_t(k), uint8_t(p.len[k] - 1), 0, 0, 0};
                    return true;
                }
        // With one card a click and no redeal limit every card of the stock
        // and waste can be shown at any time (ANY CARD AT ANY TIME, keyOf),
        // so one that may go home by ranks goes there alone from wherever it
        // lies: it is no card's target while it stays.
        if (l_.homeByRanks && unlimited_ && l_.drawCount == 1)
            for (int i = 0; i < l_.talonSize; ++i)
                if (live(p, i) && homeByRanks(p, l_.talon[i])) {
                    f = {TALON_HOME, uint8_t(i), 0, 0, p.redeals, 0};
                    return true;
                }
        return false;
    }

    // The moves of p, best first (one alone when forced).
    void movesOf(const Pos& p, std::vector<KMove>& out) const {
        out.clear();
        KMove f;
        if (forced(p, f)) {
            out.push_back(f);
            return;
        }
        int firstEmpty = -1;
        for (int k = 0; k < COLUMNS; ++k)
            if (p.len[k] == 0) {
                firstEmpty = k;
                break;
            }
        int empties = 0;
        for (int k = 0; k < COLUMNS; ++k)
            empties += p.len[k] == 0;
        // The cards the player can take now: face up in a column, or shown
        // by the waste within any number of clicks.
        struct TalonCard {
            uint8_t index, redeals;
            int clicks;
        };
        TalonCard talon[MAX_TALON];
        int talonCount = 0;
        uint64_t avail = 0;
        talonCards(p, [&](int i, int redeals, int clicks) {
            talon[talonCount++] = {uint8_t(i), uint8_t(redeals), clicks};
            avail |= uint64_t(1) << l_.talon[i];
        });
        for (int k = 0; k < COLUMNS; ++k)
            for (int i = p.down[k]; i < p.len[k]; ++i)
                avail |= uint64_t(1) << p.card[k][i];
        // The column whose top each card is, or -1.
        int8_t topOf[52];
        std::memset(topOf, -1, sizeof topOf);
        for (int k = 0; k < COLUMNS; ++k)
            if (p.len[k]) topOf[p.card[k][p.len[k] - 1]] = int8_t(k);
        // USEFUL MOVES OFF A FACE-UP CARD (columns::usefulUncovering, where
        // the argument stands).
        auto useful = [&](int k, int i, int j) {
            return usefulUncovering(p, k, i, j, avail, topOf, empties, false);
        };
        // EMPTY FOR A KING (rules::DOMINATE_EMPTY_FOR_KING): a column's whole
        // run, not headed by a king, goes onto another column only when a
        // king can be taken at once (face up above another card, or shown
        // by the waste). Sound: only a king may fill an empty column, so in
        // a winning line with such a move M the moves after it until a king
        // is first laid in an empty column beyond those there were before M
        // never need the column empty. With the run left where it was they
        // stay as they were: the run's cards are taken from its top as
        // before, its head going on (home or onto another card) is that
        // move made from its own column with M left out, the card M covered
        // (q) could take nothing else and could not go home while the run's
        // head, one rank below it, was out (nor by the safe play), and q's
        // run moving carried the run, as q's run alone with the run laid on
        // it after. So M waits until just before that king, which can then
        // be taken.
        bool kingReady = false;
        if (l_.emptyForKing) {
            for (int t = 0; t < talonCount && !kingReady; ++t)
                kingReady = rankOf(l_.talon[talon[t].index]) == 13;
            for (int k = 0; k < COLUMNS && !kingReady; ++k)
                for (int i = std::max(1, int(p.down[k])); i < p.len[k] && !kingReady; ++i)
                    kingReady = rankOf(p.card[k][i]) == 13;
        }
        for (int k = 0; k < COLUMNS; ++k) {
            const int n = p.len[k];
            if (n == 0) continue;
            const int top = p.card[k][n - 1];
            if (goesHome(p, top))
                out.push_back(
                    {COLUMN_HOME, uint8_t(k), uint8_t(n - 1), 0, 0, 1000 + 10 * p.down[k]});
            for (int i = p.down[k]; i < n; ++i) {
                const int c = p.card[k][i];
                const bool reveals = i == p.down[k] && i > 0;
                if (rankOf(c) == 13) {
                    // A whole column moved to an empty one gives the same
                    // position; one empty column stands for all.
                    if (i > 0 && firstEmpty >= 0 && (i == p.down[k] || useful(k, i, firstEmpty)))
                        out.push_back({COLUMN_TO_COLUMN, uint8_t(k), uint8_t(i),
                                       uint8_t(firstEmpty), 0,
                                       reveals ? 600 + 10 * p.down[k] : 40});
                    continue;
                }
                int to[2];
                parents(c, to);
                for (int j : {topOf[to[0]], topOf[to[1]]}) {
                    if (j < 0 || j == k || (i > p.down[k] && !useful(k, i, j))) continue;
                    if (i == 0 && l_.emptyForKing && !kingReady) continue;
                    int sc = 50;
                    if (reveals)
                        sc = 600 + 10 * p.down[k];
                    else if (i == 0)
                        sc = firstEmpty < 0 ? 300 : 100; // empties a column
                    else if (i > p.down[k] && goesHome(p, p.card[k][i - 1]))
                        sc = 500;
                    out.push_back({COLUMN_TO_COLUMN, uint8_t(k), uint8_t(i), uint8_t(j), 0, sc});
                }
            }
        }
        // TALON CARD FOR USE (rules::DOMINATE_TALON_FOR_USE, with one card a
        // click and no redeal limit only, where ANY CARD AT ANY TIME holds):
        // a talon card c goes onto a column only when a card that may lie
        // on it (one rank down, of the other colour) is face up in a column
        // or in the talon. Sound: in a winning line take such a move T of c
        // onto a card q and the moves after it until a card is first laid on
        // c. None of them needs T: c could be shown then as now (the talon
        // offers every card at any time, and T changed nothing else); c
        // going home or onto another card from q is that move made from the
        // talon with T left out; q's run moving carries c, as q's run alone
        // with c laid on it after; q itself could neither go home nor take
        // another card while c lay on it, so it is still there, and what the
        // game's safe play takes from the columns it takes as before (q is
        // never safe while c, one the safe play waits for, is out). So T can
        // wait until just before the first card is laid on c, and there
        // that card is to be had. A card nothing is laid on is taken home
        // from the talon in the end, or carried away only with q's run.
        const bool forUse = l_.talonForUse && unlimited_ && l_.drawCount == 1;
        auto wanted = [&](int c) {
            const int r = rankOf(c) - 1; // the cards that may lie on c
            if (r < 1) return false;
            const uint64_t fit = fitMask(blackCard(c), r);
            if (avail & fit) return true;
            for (int i = 0; i < l_.talonSize; ++i)
                if (live(p, i) && (fit >> l_.talon[i] & 1)) return true;
            return false;
        };
        // The fewer clicks first: a card deeper in the stock passes over
        // the cards before it, which then lie beneath it in the waste.
        for (int t = 0; t < talonCount; ++t) {
            const int i = talon[t].index, redeals = talon[t].redeals;
            const int c = l_.talon[i];
            const int cost = 1000 * talon[t].clicks;
            if (goesHome(p, c))
                out.push_back(
                    {TALON_HOME, uint8_t(i), 0, 0, uint8_t(redeals), 900 - cost, talon[t].clicks});
            if (forUse && !wanted(c)) continue;
            if (rankOf(c) == 13) {
                if (firstEmpty >= 0)
                    out.push_back({TALON_TO_COLUMN, uint8_t(i), 0, uint8_t(firstEmpty),
                                   uint8_t(redeals), 200 - cost, talon[t].clicks});
                continue;
            }
            int to[2];
            parents(c, to);
            for (int j : {topOf[to[0]], topOf[to[1]]})
                if (j >= 0)
                    out.push_back({TALON_TO_COLUMN, uint8_t(i), 0, uint8_t(j), uint8_t(redeals),
                                   250 - cost, talon[t].clicks});
        }
        columns::sortBest(out);
    }

    const Layout& l_;
    bool unlimited_;
};

// The rules layer's moves of one search move from the table t (which they
// change): the stock clicks that show a talon card, then the card's move.
bool toRules(const GameRules& g, const Layout& l, const Search& s, Table& t, const KMove& m,
             std::vector<Move>& line) {
    auto play = [&](const Move& x) {
        if (!rules::isLegal(g, t, x)) return false;
        rules::play(g, t, x);
        line.push_back(x);
        return true;
    };
    auto foundationFor = [&](int c) {
        for (int k = 0; k < 4; ++k) {
            const int f = l.foundation[k];
            const uint8_t top = t.last(f);
            if (rankOf(c) == 1
                    ? t.count(f) == 0
                    : top && rules::suitOf(top) == suitOf(c) && rules::rankOf(top) + 1 == rankOf(c))
                return f;
        }
        return -1;
    };
    Move x;
    x.kind = rules::TRANSFER;
    switch (m.kind) {
    case COLUMN_TO_COLUMN:
        x.from = uint8_t(l.column[m.from]);
        x.index = m.index;
        x.to = uint8_t(l.column[m.to]);
        return play(x);
    case COLUMN_HOME: {
        const int f = foundationFor(((t.last(l.column[m.from]) - 1) & 63));
        if (f < 0) return false;
        x.from = uint8_t(l.column[m.from]);
        x.index = uint8_t(t.count(l.column[m.from]) - 1);
        x.to = uint8_t(f);
        return play(x);
    }
    default:
        break;
    }
    if (l.stock < 0 || l.draw < 0) return false;
    // Click until the waste shows the card; the first time it shows has
    // the fewest redeals, as the search counts them.
    const uint8_t want = uint8_t(l.talon[m.from] + 1);
    auto shows = [&]() {
        for (int w : {l.draw, l.rest})
            if (w >= 0 && t.count(w) > 0 && rules::canPick(g, t, w, t.count(w) - 1))
                return t.last(w) == want ? w : -2;
        return -1;
    };
    for (int clicks = 0; shows() < 0 || shows() == -2; ++clicks) {
        if (clicks > 4 * MAX_TALON + 8 || !rules::canClickStock(g, t, l.stock)) return false;
        Move click;
        click.kind = t.count(l.stock) > 0 ? rules::STOCK_TURN : rules::REDEAL;
        click.from = uint8_t(l.stock);
        if (!play(click)) return false;
    }
    if (t.redealsDone != m.redeals && l.redealLimit >= 0) return false;
    const int w = shows();
    if (w < 0) return false;
    x.from = uint8_t(w);
    x.index = uint8_t(t.count(w) - 1);
    if (m.kind == TALON_HOME) {
        const int f = foundationFor(l.talon[m.from]);
        if (f < 0) return false;
        x.to = uint8_t(f);
    } else {
        x.to = uint8_t(l.column[m.to]);
    }
    (void)s;
    return play(x);
}

// A position in few bytes, for the positions the first stage keeps.
void encode(const Pos& p, std::vector<uint8_t>& out) {
    out.insert(out.end(), p.home, p.home + 4);
    out.push_back(p.at);
    out.push_back(p.redeals);
    for (int i = 0; i < 8; ++i)
        out.push_back(uint8_t(p.gone >> (8 * i)));
    for (int k = 0; k < COLUMNS; ++k) {
        out.push_back(p.len[k]);
        out.push_back(p.down[k]);
        out.insert(out.end(), p.card[k], p.card[k] + p.len[k]);
    }
}

void decode(const uint8_t* in, Pos& p) {
    std::memcpy(p.home, in, 4);
    p.at = in[4];
    p.redeals = in[5];
    p.gone = 0;
    for (int i = 0; i < 8; ++i)
        p.gone |= uint64_t(in[6 + i]) << (8 * i);
    in += 14;
    for (int k = 0; k < COLUMNS; ++k) {
        p.len[k] = *in++;
        p.down[k] = *in++;
        std::memcpy(p.card[k], in, p.len[k]);
        in += p.len[k];
        hashColumn(p, k);
    }
}

} // namespace

Result solveKlondike(const GameRules& g, const Table& root, const Budget& budget) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    Layout base;
    Layout l;
    Pos first;
    if (!layoutOf(g, base) || !pack(base, root, first, l)) {
        GameRules general = g;
        general.solver.search = rules::SEARCH_GENERAL;
        return solveGeneral(general, root, budget);
    }
    Result r;
    auto finish = [&](Answer a) {
        r.answer = a;
        r.milliseconds = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        return r;
    };
    if (rules::isWon(g, root)) return finish(Answer::WON);
    const bool unlimited = l.stock >= 0 && l.redealLimit < 0;
    const bool anyOrder = unlimited && l.drawCount == 1;
    Search s(l, unlimited);

    // The complete search's path: each frame the children of one position
    // (a range of kids) and the one being searched; each child's moves from
    // its parent are a range of lines.
    struct Frame {
        size_t first, end, next;
        uint32_t lines;
    };
    std::vector<Frame> stack;
    std::vector<Pos> kids;
    std::vector<std::pair<uint32_t, uint32_t>> kidLines;
    std::vector<KMove> lines, fresh;
    PositionSet seen;
    auto held = [&]() {
        return seen.bytes() + stack.capacity() * sizeof(Frame) + kids.capacity() * sizeof(Pos) +
               kidLines.capacity() * sizeof(kidLines[0]) +
               (lines.capacity() + fresh.capacity()) * sizeof(KMove);
    };
    auto outOfBudget = [&]() {
        if (budget.nodes && r.nodes >= budget.nodes) return true;
        if ((r.nodes & 255) != 0) return false;
        if (budget.cancel && budget.cancel->load(std::memory_order_relaxed)) {
            r.cancelled = true;
            return true;
        }
        if (budget.bytes && held() * 3 > budget.bytes) return true;
        return budget.milliseconds > 0 &&
               Clock::now() - start >= std::chrono::milliseconds(budget.milliseconds);
    };
    // Replays a line of search moves through the rules layer; false when a
    // move is not legal there or the table does not end won.
    auto replay = [&](const std::vector<KMove>& steps) {
        Table t = root;
        std::vector<Move> line;
        for (const KMove& m : steps)
            if (!toRules(g, l, s, t, m, line)) return false;
        if (!rules::isWon(g, t)) return false;
        r.moves = std::move(line);
        return true;
    };

    // A short look with the general search's own move order first
    // (SolverPolicy::generalLookNodes): on samples of Klondike deals it wins
    // some deals within a few thousand positions that the stages below take
    // far longer over.
    if (const uint64_t look = g.solver.generalLookNodes) {
        GameRules general = g;
        general.solver.search = rules::SEARCH_GENERAL;
        Budget quick = budget;
        quick.nodes = budget.nodes ? std::min<uint64_t>(budget.nodes, look) : look;
        quick.milliseconds = budget.milliseconds > 0 ? budget.milliseconds / 20 + 1 : 0;
        Result q = solveGeneral(general, root, quick);
        r.nodes += q.nodes;
        r.cancelled = q.cancelled;
        if (q.answer == Answer::WON) {
            r.moves = std::move(q.moves);
            return finish(Answer::WON);
        }
        if (q.answer == Answer::LOST) return finish(Answer::LOST);
        if (q.cancelled) return finish(Answer::UNKNOWN);
    }

    // The first stage, for wins only: best first by how promising the
    // positions look, over 50 000 positions or a quarter of the time, the positions kept in a
    // few bytes each with the move that led to them. When it gives up, the
    // complete search below starts from the beginning.
    {
        struct Node {
            uint32_t parent;
            uint32_t offset;
            KMove move;
        };
        std::vector<Node> nodes;
        std::vector<uint8_t> arena;
        std::vector<std::pair<int, uint32_t>> queue; // a heap, best on top
        KeySet met;
        // A fixed share, so that the positions a win takes never depend on
        // the node budget: any smaller budget leaves the deal undecided.
        const uint64_t nodeShare = r.nodes + 50'000;
        const int64_t msShare = budget.milliseconds / 4;
        auto stageHeld = [&]() {
            return nodes.capacity() * sizeof(Node) + arena.capacity() +
                   queue.capacity() * sizeof(queue[0]) + met.bytes();
        };
        auto stageOver = [&]() {
            if (r.nodes >= nodeShare) return true;
            if ((r.nodes & 255) != 0) return false;
            if (budget.bytes && stageHeld() * 3 > budget.bytes) return true;
            return msShare > 0 && Clock::now() - start >= std::chrono::milliseconds(msShare);
        };
        nodes.push_back({UINT32_MAX, 0, {}});
        encode(first, arena);
        met.insert(keyOf(first, unlimited, anyOrder).a);
        queue.push_back({0, 0});
        auto worse = [](const auto& a, const auto& b) { return a.first < b.first; };
        Pos p, child;
        std::vector<KMove> options;
        while (!queue.empty()) {
            if (outOfBudget()) return finish(Answer::UNKNOWN);
            if (stageOver()) break;
            std::pop_heap(queue.begin(), queue.end(), worse);
            const uint32_t at = queue.back().second;
            queue.pop_back();
            decode(arena.data() + nodes[at].offset, p);
            ++r.nodes;
            s.movesOf(p, options);
            for (const KMove& m : options) {
                child = p;
                s.apply(child, m);
                if (s.won(child)) {
                    std::vector<KMove> steps{m};
                    for (uint32_t n = at; nodes[n].parent != UINT32_MAX; n = nodes[n].parent)
                        steps.push_back(nodes[n].move);
                    std::reverse(steps.begin(), steps.end());
                    if (replay(steps)) return finish(Answer::WON);
                    return finish(Answer::UNKNOWN);
                }
                if (!met.insert(keyOf(child, unlimited, anyOrder).a) || s.dead(child, m)) continue;
                nodes.push_back({at, uint32_t(arena.size()), m});
                encode(child, arena);
                queue.push_back({s.value(child), uint32_t(nodes.size() - 1)});
                std::push_heap(queue.begin(), queue.end(), worse);
            }
        }
    }

    // The complete search, depth first. A position's children are made all
    // at once and their keys fetched into the cache together before any is
    // looked up, so that the lookups (most of them misses in a large set)
    // overlap; each child is marked met as it is made, so every position is
    // expanded at most once and a search that runs out proves the loss. A
    // child's forced moves (Search::forced) are made with it at once: a
    // position with one move worth trying is never kept on its own.
    seen.insert(keyOf(first, unlimited, anyOrder));
    ++r.nodes;
    kids.reserve(4096);
    kids.push_back(first);
    kidLines.push_back({0, 0});
    std::vector<Key> keys;
    std::vector<KMove> winLine;
    bool found = false;
    // Makes the children of kids[at] at the end of kids; false when one is won.
    auto expand = [&](size_t at) {
        s.movesOf(kids[at], fresh);
        if (kids.capacity() < kids.size() + fresh.size())
            kids.reserve(2 * (kids.size() + fresh.size()));
        const size_t base = kids.size();
        const uint32_t lineBase = uint32_t(lines.size());
        keys.clear();
        KMove f;
        for (const KMove& m : fresh) {
            kids.push_back(kids[at]);
            Pos& child = kids.back();
            const uint32_t start = uint32_t(lines.size());
            lines.push_back(m);
            s.apply(child, m);
            while (!s.won(child) && s.forced(child, f)) {
                s.apply(child, f);
                lines.push_back(f);
            }
            if (s.won(child)) {
                winLine.assign(lines.begin() + start, lines.end());
                kids.resize(base);
                return false;
            }
            kidLines.push_back({start, uint32_t(lines.size())});
            keys.push_back(keyOf(child, unlimited, anyOrder));
            seen.prefetch(keys.back());
        }
        size_t keep = base;
        for (size_t i = 0; i < fresh.size(); ++i) {
            if (!seen.insert(keys[i]) || s.dead(kids[base + i], fresh[i], &kids[at])) continue;
            if (keep != base + i) {
                kids[keep] = kids[base + i];
                kidLines[keep] = kidLines[base + i];
            }
            ++keep;
        }
        kids.resize(keep);
        kidLines.resize(keep);
        stack.push_back({base, keep, base, lineBase});
        return true;
    };
    if (expand(0)) {
        while (!stack.empty()) {
            Frame& f = stack.back();
            if (f.next == f.end) {
                kids.resize(f.first);
                kidLines.resize(f.first);
                lines.resize(f.lines);
                stack.pop_back();
                continue;
            }
            const size_t at = f.next++;
            if (outOfBudget()) return finish(Answer::UNKNOWN);
            ++r.nodes;
            if (!expand(at)) {
                found = true;
                break;
            }
        }
    } else {
        found = true;
    }
    if (!found) return finish(Answer::LOST);

    // The line through the rules layer: every move must be legal there and
    // the table must end won, else the search does not claim the win.
    std::vector<KMove> steps;
    for (const Frame& f : stack) {
        const auto [from, to] = kidLines[f.next - 1];
        steps.insert(steps.end(), lines.begin() + from, lines.begin() + to);
    }
    steps.insert(steps.end(), winLine.begin(), winLine.end());
    if (!replay(steps)) return finish(Answer::UNKNOWN);
    return finish(Answer::WON);
}

} // namespace solver
