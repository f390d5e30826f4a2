// SPDX-License-Identifier: GPL-3.0-or-later
// Corona's own search (see solver/corona.h).

#include "solver/corona.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <queue>

#include "solver/packed_set.h"
#include "solver/reserve_games.h"
#include "solver/stage.h"

namespace solver {
namespace {

using rules::GameRules;
using rules::Move;
using rules::Table;

constexpr int PILES = 12;
// A pile holds at most the cards it was dealt or refilled with and a run
// down in suit from a King to a Two above them.
constexpr int MAX_HEIGHT = 20;
constexpr int TALON_MAX = 128;
// Step sources and destinations beyond the piles.
constexpr uint8_t WASTE = PILES, HOME = PILES;

// A card: suit * 13 + rank - 1.
constexpr int suitOf(uint8_t c) {
    return c / 13;
}
constexpr int rankOf(uint8_t c) {
    return c % 13 + 1;
}

// Where the declaration keeps what the search reads.
struct Layout {
    int tab[PILES] = {};
    int found[8] = {};
    int waste = -1, stock = -1;
    bool ok = false;

    explicit Layout(const GameRules& g) {
        if (g.autoPolicy != rules::AUTO_TWO_DECKS || g.foundationCount != 8 ||
            g.autoSourceCount != PILES || g.refillColumnCount != PILES ||
            g.refillSourceCount != 2 || g.wonPileCount != 8 || g.wonCount != 13 || g.won ||
            g.afterMove || g.flags || g.allowMove || g.allowPick)
            return;
        for (int i = 0; i < PILES; ++i) {
            tab[i] = g.autoSources[i];
            if (g.refillColumns[i] != g.autoSources[i]) return;
            const rules::PileRule& r = g.piles[tab[i]];
            if (r.kind != rules::BASIC || r.build.kind != rules::DOWN || !r.build.sameSuit ||
                r.build.emptyAccepts || r.build.wrap || r.pickFromMiddle || !r.draggable ||
                !r.acceptsDrops)
                return;
        }
        for (int k = 0; k < 8; ++k) {
            found[k] = g.foundations[k];
            const rules::PileRule& r = g.piles[found[k]];
            if (r.kind != rules::BASIC || r.build.kind != rules::SAME_SUIT_UP || r.draggable)
                return;
        }
        waste = g.refillSources[0];
        stock = g.refillSources[1];
        const rules::PileRule& s = g.piles[stock];
        if (s.kind != rules::DRAW_STOCK || s.drawWaste != waste || s.restWaste >= 0 ||
            s.drawCount != 1 || s.redealLimit != 0 || !(g.refillKeepFace & 1) ||
            (g.refillKeepFace & 2) || !g.piles[waste].draggable)
            return;
        if (g.pileCount != PILES + 8 + 2) return;
        ok = true;
    }
};

// The position. The talon is the row of cards of the stock and waste in
// the order they are turned; cards [0, next) have been turned (or taken
// from the stock to refill a pile), and gone marks those that have left.
struct Pos {
    uint8_t f[4][2]; // foundation ranks of each suit, f[s][0] <= f[s][1]
    uint8_t h[PILES];
    uint8_t next;
    uint64_t gone[2];
    uint8_t c[PILES][MAX_HEIGHT];

    uint8_t top(int p) const { return c[p][h[p] - 1]; }
};

struct Ctx {
    uint8_t talon[TALON_MAX];
    int talonLen = 0;
};

bool isGone(const Pos& p, int i) {
    return (p.gone[i >> 6] >> (i & 63)) & 1;
}
void setGone(Pos& p, int i) {
    p.gone[i >> 6] |= uint64_t(1) << (i & 63);
}

// The waste's top card's talon index, -1 when the waste is empty.
int wasteTop(const Pos& p) {
    for (int w = (p.next - 1) >> 6; w >= 0; --w) {
        const int lo = w * 64;
        const int n = std::min(64, p.next - lo);
        if (n <= 0) continue;
        const uint64_t mask = n == 64 ? ~uint64_t(0) : (uint64_t(1) << n) - 1;
        const uint64_t present = ~p.gone[w] & mask;
        if (present) return lo + 63 - __builtin_clzll(present);
    }
    return -1;
}

bool won(const Pos& p) {
    for (int s = 0; s < 4; ++s)
        if (p.f[s][0] != 13 || p.f[s][1] != 13) return false;
    return true;
}

// May the card go to a foundation (the player's move)?
bool canHome(const Pos& p, uint8_t c) {
    const int s = suitOf(c), r = rankOf(c);
    return p.f[s][0] == r - 1 || p.f[s][1] == r - 1;
}

void home(Pos& p, uint8_t c) {
    const int s = suitOf(c), r = rankOf(c);
    if (p.f[s][0] == r - 1)
        p.f[s][0] = uint8_t(r);
    else
        p.f[s][1] = uint8_t(r);
    if (p.f[s][0] > p.f[s][1]) std::swap(p.f[s][0], p.f[s][1]);
}

// The automatic play after a player's move, as the rules make it: the
// two-deck safe play over the piles in order, else the first empty pile
// refilled from the waste, else from the stock. True when it refilled a
// pile (what it did then depended on the stock and waste).
bool settle(const Ctx& ctx, Pos& p) {
    bool refilled = false;
    for (;;) {
        bool moved = false;
        for (int i = 0; i < PILES && !moved; ++i) {
            if (p.h[i] == 0) continue;
            const uint8_t c = p.top(i);
            const int s = suitOf(c), r = rankOf(c);
            if (r != 1) {
                // The rules' tests, each a reason to leave the card, the
                // cheap ones first.
                const int lo = p.f[s][0], hi = p.f[s][1];
                if (lo != r - 1 && hi != r - 1) continue;
                const int started = (lo > 0) + (hi > 0);
                if (started == 0) continue;
                if (started == 1 && r > 2) continue;
                const int lowest = lo > 0 ? lo : hi;
                if (r > lowest + 2) continue;
                int copies = 0;
                for (int k = 0; k < PILES; ++k)
                    copies += p.h[k] && p.top(k) == c;
                if (copies == 2) continue;
            }
            home(p, c);
            --p.h[i];
            moved = true;
        }
        if (moved) continue;
        int empty = 0;
        while (empty < PILES && p.h[empty] > 0)
            ++empty;
        if (empty == PILES) return refilled;
        const int w = wasteTop(p);
        if (w >= 0) {
            setGone(p, w);
            p.c[empty][p.h[empty]++] = ctx.talon[w];
        } else if (p.next < ctx.talonLen) {
            setGone(p, p.next);
            p.c[empty][p.h[empty]++] = ctx.talon[p.next];
            ++p.next;
        } else {
            return refilled;
        }
        refilled = true;
    }
}

// A step: turns clicks on the stock, then the card from src (a pile, or the
// waste) to dst (a pile, or home).
struct Step {
    uint8_t turns = 0, src = 0, dst = 0;
};

// Plays the step's card move on p (its turns already made) and the
// automatic play after it; true when that refilled a pile.
bool playMove(const Ctx& ctx, Pos& p, uint8_t src, uint8_t dst) {
    uint8_t c;
    if (src == WASTE) {
        const int w = wasteTop(p);
        c = ctx.talon[w];
        setGone(p, w);
    } else {
        c = p.c[src][--p.h[src]];
    }
    if (dst == HOME)
        home(p, c);
    else
        p.c[dst][p.h[dst]++] = c;
    return settle(ctx, p);
}

// A card that can never leave its pile: one above both copies of a lower
// card of its suit (so it cannot go home while they lie there), with no
// card left it could be moved onto (a King, or both copies of the next
// higher card beneath it too).
bool blockedPos(const Pos& p) {
    for (int i = 0; i < PILES; ++i) {
        if (p.h[i] < 3) continue;
        uint8_t seen[52] = {};
        for (int k = 0; k < p.h[i]; ++k) {
            const uint8_t c = p.c[i][k];
            const int r = rankOf(c);
            if (k >= 2 && (r == 13 || seen[c + 1] == 2)) {
                for (int lower = suitOf(c) * 13; lower < c; ++lower)
                    if (seen[lower] == 2) return true;
            }
            ++seen[c];
        }
    }
    return false;
}

// A loss read off the position without search: a card of a pile, the
// waste or the stock that can never leave its place (every card must go
// home in a win). A card leaves (goes home, onto a card one higher of its
// suit, or from the talon into an empty pile) only when what the rules ask
// of it can happen at all; the least fixed point below follows those
// conditions loosely (the order of events and most of the automatic play
// are left out), so a card it leaves unmarked cannot leave in any line of
// play:
//
// - every card above it has left first: in a pile the cards above it, in
//   the waste the cards turned after it; a stock card has nothing above it,
//   since it can be turned at any time;
// - it goes home only when, for each lower rank of its suit, one more copy
//   than its own rank has home lies home or can leave;
// - it goes onto a copy of the next higher card only when that copy can lie
//   on a pile's top: a copy in a pile whose cards above it can all leave, or
//   one from the talon that can leave it;
// - a talon card goes into an empty pile only when some pile can be emptied.
//
// (Once every card can leave, every card can also go home, rank by rank up
// each suit, by the same loose reading: the test needs no second stage.)
bool stuckPos(const Ctx& ctx, const Pos& p) {
    // The cards still to leave, each pile's and the waste's from the top
    // down; at[] is the first of them not yet marked.
    uint8_t pile[PILES][MAX_HEIGHT];
    int at[PILES + 1], len[PILES + 1];
    uint8_t waste[TALON_MAX], stock[TALON_MAX];
    int stockLeft = 0, wasteLen = 0;
    uint8_t leaving[52] = {}, exposed[52] = {};
    bool refill = false;
    int left = 0;
    for (int i = 0; i < PILES; ++i) {
        len[i] = p.h[i];
        at[i] = 0;
        for (int k = 0; k < p.h[i]; ++k)
            pile[i][k] = p.c[i][p.h[i] - 1 - k];
        if (p.h[i] == 0)
            refill = true;
        else
            ++exposed[pile[i][0]];
        left += p.h[i];
    }
    for (int idx = p.next - 1; idx >= 0; --idx)
        if (!isGone(p, idx)) waste[wasteLen++] = ctx.talon[idx];
    for (int idx = p.next; idx < ctx.talonLen; ++idx)
        stock[stockLeft++] = ctx.talon[idx];
    at[PILES] = 0;
    len[PILES] = wasteLen;
    left += wasteLen + stockLeft;
    if (left == 0) return false;
    // reach[s][n - 1]: the highest rank of suit s whose lower ranks all have
    // at least n copies home or able to leave.
    // It only grows as cards are marked.
    int reach[4][2] = {{1, 1}, {1, 1}, {1, 1}, {1, 1}};
    auto home = [&](int s, int r) { return (p.f[s][0] >= r) + (p.f[s][1] >= r); };
    auto settleReach = [&](int s) {
        for (int need = 1; need <= 2; ++need) {
            int r = reach[s][need - 1];
            while (r < 13 && home(s, r) + leaving[s * 13 + r - 1] >= need)
                ++r;
            reach[s][need - 1] = r;
        }
    };
    for (int s = 0; s < 4; ++s)
        settleReach(s);
    auto canLeave = [&](uint8_t c, bool talon) {
        if (talon && refill) return true;
        const int r = rankOf(c);
        if (r < 13 && exposed[c + 1] > 0) return true;
        const int h = home(suitOf(c), r);
        return h < 2 && r <= reach[suitOf(c)][h];
    };
    auto mark = [&](uint8_t c) {
        ++leaving[c];
        settleReach(suitOf(c));
        --left;
    };
    for (bool changed = true; changed && left > 0;) {
        changed = false;
        for (int i = 0; i <= PILES; ++i) {
            const uint8_t* cards = i < PILES ? pile[i] : waste;
            while (at[i] < len[i] && canLeave(cards[at[i]], i == PILES)) {
                const uint8_t c = cards[at[i]++];
                mark(c);
                changed = true;
                if (i == PILES) {
                    ++exposed[c];
                } else if (at[i] < len[i]) {
                    ++exposed[cards[at[i]]];
                } else {
                    refill = true;
                }
            }
        }
        for (int k = 0; k < stockLeft;) {
            const uint8_t c = stock[k];
            if (!canLeave(c, true)) {
                ++k;
                continue;
            }
            mark(c);
            ++exposed[c];
            stock[k] = stock[--stockLeft];
            changed = true;
        }
    }
    return left > 0;
}

// Builds the position of a table; false when the table is not one the
// packed form models.
bool posOf(const Layout& lay, const Table& t, Ctx& ctx, Pos& p) {
    std::memset(&p, 0, sizeof p);
    if (!lay.ok || t.pileCount != PILES + 10) return false;
    for (int s = 0; s < 4; ++s)
        p.f[s][0] = p.f[s][1] = 0;
    int started[4] = {};
    for (int k = 0; k < 8; ++k) {
        const int fp = lay.found[k];
        const int n = t.count(fp);
        if (n == 0) continue;
        if (n > 13) return false;
        const int s = rules::suitOf(t.at(fp, 0));
        for (int i = 0; i < n; ++i) {
            const uint8_t b = t.at(fp, i);
            if (!b || rules::isFaceDown(b) || rules::suitOf(b) != s || rules::rankOf(b) != i + 1)
                return false;
        }
        if (started[s] == 2) return false;
        p.f[s][started[s]++] = uint8_t(n);
    }
    for (int s = 0; s < 4; ++s)
        if (p.f[s][0] > p.f[s][1]) std::swap(p.f[s][0], p.f[s][1]);
    for (int i = 0; i < PILES; ++i) {
        const int tp = lay.tab[i];
        const int n = t.count(tp);
        if (n > MAX_HEIGHT - 1) return false;
        for (int k = 0; k < n; ++k) {
            const uint8_t b = t.at(tp, k);
            if (!b || rules::isFaceDown(b)) return false;
            p.c[i][k] = uint8_t(rules::suitOf(b) * 13 + rules::rankOf(b) - 1);
        }
        p.h[i] = uint8_t(n);
        // Cards go onto a pile only one rank lower than its top (an Ace for
        // as long as the automatic play takes to send it home): the pile must
        // keep room to grow down to an Ace, as a refilled one has.
        if (n > 0 && n + rankOf(p.top(i)) - 1 > MAX_HEIGHT) return false;
    }
    ctx.talonLen = 0;
    const int wn = t.count(lay.waste), sn = t.count(lay.stock);
    if (wn + sn > TALON_MAX) return false;
    for (int k = 0; k < wn; ++k) {
        const uint8_t b = t.at(lay.waste, k);
        if (!b) return false;
        ctx.talon[ctx.talonLen++] = uint8_t(rules::suitOf(b) * 13 + rules::rankOf(b) - 1);
    }
    for (int k = sn - 1; k >= 0; --k) {
        const uint8_t b = t.at(lay.stock, k);
        if (!b) return false;
        ctx.talon[ctx.talonLen++] = uint8_t(rules::suitOf(b) * 13 + rules::rankOf(b) - 1);
    }
    p.next = uint8_t(wn);
    for (int i = 0; i < PILES + 8 + 2; ++i) {
        bool known = i == lay.waste || i == lay.stock;
        for (int k = 0; k < PILES; ++k)
            known = known || lay.tab[k] == i;
        for (int k = 0; k < 8; ++k)
            known = known || lay.found[k] == i;
        if (!known) return false;
    }
    return true;
}

constexpr size_t PACKED_MAX = 8 + 1 + 16 + PILES * (MAX_HEIGHT + 1);

// The packed form: the foundations, the talon's index and the gone bits
// below it, then each pile's height and cards.
size_t pack(const Pos& p, uint8_t* out) {
    size_t n = 0;
    for (int s = 0; s < 4; ++s)
        out[n++] = uint8_t(p.f[s][0] | p.f[s][1] << 4);
    out[n++] = p.next;
    const int bytes = (p.next + 7) / 8;
    for (int i = 0; i < bytes; ++i)
        out[n++] = uint8_t(p.gone[i >> 3] >> ((i & 7) * 8));
    for (int i = 0; i < PILES; ++i) {
        out[n++] = p.h[i];
        std::memcpy(out + n, p.c[i], p.h[i]);
        n += p.h[i];
    }
    return n;
}

void unpack(const uint8_t* in, Pos& p) {
    size_t n = 0;
    for (int s = 0; s < 4; ++s) {
        p.f[s][0] = in[n] & 15;
        p.f[s][1] = in[n] >> 4;
        ++n;
    }
    p.next = in[n++];
    p.gone[0] = p.gone[1] = 0;
    const int bytes = (p.next + 7) / 8;
    for (int i = 0; i < bytes; ++i)
        p.gone[i >> 3] |= uint64_t(in[n++]) << ((i & 7) * 8);
    for (int i = 0; i < PILES; ++i) {
        p.h[i] = in[n++];
        std::memcpy(p.c[i], in + n, p.h[i]);
        n += p.h[i];
    }
}

struct Child {
    Step step;
    Pos pos;
};

// Every step from p with the position it leads to.
void stepsFrom(const Ctx& ctx, const Pos& p, std::vector<Child>& out) {
    out.clear();
    // Moves of the piles' cards, and those of them whose automatic play
    // refilled a pile (they are tried after turns too).
    uint8_t refills[PILES * (PILES + 1)][2];
    int refillCount = 0;
    auto tryPileMoves = [&](const Pos& from, uint8_t turns, bool onlyRefills) {
        auto one = [&](uint8_t src, uint8_t dst) {
            Child ch{{turns, src, dst}, from};
            const bool refilled = playMove(ctx, ch.pos, src, dst);
            if (turns == 0 && refilled) {
                refills[refillCount][0] = src;
                refills[refillCount][1] = dst;
                ++refillCount;
            }
            out.push_back(ch);
        };
        if (onlyRefills) {
            for (int k = 0; k < refillCount; ++k) {
                Child ch{{turns, refills[k][0], refills[k][1]}, from};
                playMove(ctx, ch.pos, refills[k][0], refills[k][1]);
                out.push_back(ch);
            }
            return;
        }
        for (int i = 0; i < PILES; ++i) {
            if (from.h[i] == 0) continue;
            const uint8_t c = from.top(i);
            if (canHome(from, c) || rankOf(c) == 1) one(uint8_t(i), HOME);
            if (rankOf(c) == 13) continue;
            for (int j = 0; j < PILES; ++j)
                if (j != i && from.h[j] && from.top(j) == c + 1) one(uint8_t(i), uint8_t(j));
        }
    };
    auto tryWaste = [&](const Pos& from, uint8_t turns) {
        const int w = wasteTop(from);
        if (w < 0) return;
        const uint8_t c = ctx.talon[w];
        if (rankOf(c) == 1 || canHome(from, c)) {
            Child ch{{turns, WASTE, HOME}, from};
            playMove(ctx, ch.pos, WASTE, HOME);
            out.push_back(ch);
        }
        if (rankOf(c) == 13) return;
        for (int j = 0; j < PILES; ++j)
            if (from.h[j] && from.top(j) == c + 1) {
                Child ch{{turns, WASTE, uint8_t(j)}, from};
                playMove(ctx, ch.pos, WASTE, uint8_t(j));
                out.push_back(ch);
            }
    };
    tryPileMoves(p, 0, false);
    tryWaste(p, 0);
    const bool wasteEmpty = wasteTop(p) < 0;
    Pos turned = p;
    for (int k = 1; turned.next < ctx.talonLen; ++k) {
        ++turned.next;
        tryWaste(turned, uint8_t(std::min(k, 255)));
        // With the waste empty, one turn before a refill refills with the
        // card the refill would have taken from the stock: the same.
        if (refillCount && !(k == 1 && wasteEmpty))
            tryPileMoves(turned, uint8_t(std::min(k, 255)), true);
    }
}

// How promising a position looks (higher is better).
struct Weigh {
    int found, waste, stock, misplaced, turn, buried = 0;
};

// The counts the weighing reads, without their weights: each pile's cards
// out of order and cards above a lower card of their suit, the waste's
// cards and those of them above a lower card of their suit.
struct Parts {
    uint8_t misplaced[PILES], buried[PILES];
    int wasteCards, wasteBuried;
};

void pileParts(const Pos& p, int i, Parts& out) {
    int misplaced = 0, buried = 0;
    uint8_t low[4] = {14, 14, 14, 14};
    for (int k = 0; k < p.h[i]; ++k) {
        const uint8_t c = p.c[i][k];
        const int s = suitOf(c), r = rankOf(c);
        if (k > 0 && (c + 1 != p.c[i][k - 1] || r == 13)) ++misplaced;
        if (low[s] < r) ++buried;
        if (r < low[s]) low[s] = uint8_t(r);
    }
    out.misplaced[i] = uint8_t(misplaced);
    out.buried[i] = uint8_t(buried);
}

void wasteParts(const Ctx& ctx, const Pos& p, Parts& out) {
    // The turned cards not gone, a mask a word.
    uint64_t present[2] = {};
    for (int k = 0; k < 2; ++k) {
        const int n = std::clamp(p.next - k * 64, 0, 64);
        const uint64_t mask = n == 64 ? ~uint64_t(0) : (uint64_t(1) << n) - 1;
        present[k] = ~p.gone[k] & mask;
    }
    out.wasteCards = __builtin_popcountll(present[0]) + __builtin_popcountll(present[1]);
    int buried = 0;
    uint8_t low[4] = {14, 14, 14, 14};
    for (int k = 0; k < 2; ++k)
        for (uint64_t bits = present[k]; bits; bits &= bits - 1) {
            const uint8_t c = ctx.talon[k * 64 + __builtin_ctzll(bits)];
            const int s = suitOf(c), r = rankOf(c);
            if (low[s] < r) ++buried;
            if (r < low[s]) low[s] = uint8_t(r);
        }
    out.wasteBuried = buried;
}

void partsOf(const Ctx& ctx, const Pos& p, Parts& out) {
    for (int i = 0; i < PILES; ++i)
        pileParts(p, i, out);
    wasteParts(ctx, p, out);
}

// A child's parts from its parent's: a step pushes a card onto a pile only
// as its move's destination (onto the top) or as a refill (into an empty
// pile), so a pile with its height and top card unchanged is unchanged.
void childParts(const Ctx& ctx, const Pos& parent, const Parts& from, const Pos& p, Parts& out) {
    for (int i = 0; i < PILES; ++i) {
        if (p.h[i] == parent.h[i] && (p.h[i] == 0 || p.top(i) == parent.top(i))) {
            out.misplaced[i] = from.misplaced[i];
            out.buried[i] = from.buried[i];
        } else {
            pileParts(p, i, out);
        }
    }
    if (p.next == parent.next && p.gone[0] == parent.gone[0] && p.gone[1] == parent.gone[1]) {
        out.wasteCards = from.wasteCards;
        out.wasteBuried = from.wasteBuried;
    } else {
        wasteParts(ctx, p, out);
    }
}

int value(const Ctx& ctx, const Pos& p, const Parts& parts, const Weigh& w) {
    int v = 0;
    for (int s = 0; s < 4; ++s)
        v += w.found * (p.f[s][0] + p.f[s][1]);
    v -= w.waste * parts.wasteCards;
    v += w.stock * (ctx.talonLen - p.next);
    int misplaced = 0, buried = parts.wasteBuried;
    for (int i = 0; i < PILES; ++i) {
        misplaced += parts.misplaced[i];
        buried += parts.buried[i];
    }
    return v - w.misplaced * misplaced - w.buried * buried;
}

// Appends the rules layer's moves of one step from t to moves and plays
// them on t; false when the rules refuse one.
bool movesOf(const Layout& lay, const GameRules& g, Table& t, const Step& st,
             std::vector<Move>& moves) {
    std::vector<Move> legal;
    for (int i = 0; i < st.turns; ++i) {
        bool found = false;
        rules::legalMoves(g, t, legal);
        for (const Move& m : legal)
            if (m.kind == rules::STOCK_TURN && m.from == lay.stock) {
                moves.push_back(m);
                rules::play(g, t, m);
                found = true;
                break;
            }
        if (!found) return false;
    }
    const int from = st.src == WASTE ? lay.waste : lay.tab[st.src];
    rules::legalMoves(g, t, legal);
    for (const Move& m : legal) {
        if (m.kind != rules::TRANSFER || m.from != from) continue;
        bool fits = false;
        if (st.dst == HOME) {
            for (int k = 0; k < 8; ++k)
                fits = fits || m.to == lay.found[k];
        } else {
            fits = m.to == lay.tab[st.dst];
        }
        if (!fits) continue;
        moves.push_back(m);
        rules::play(g, t, m);
        return true;
    }
    return false;
}

// The rules layer's moves of a line of steps from root; false when one is
// refused or the line does not win.
bool replay(const Layout& lay, const GameRules& g, const Table& root, const std::vector<Step>& line,
            std::vector<Move>& moves) {
    Table t = root;
    moves.clear();
    for (const Step& st : line)
        if (!movesOf(lay, g, t, st, moves)) return false;
    return rules::isWon(g, t);
}

enum class Stage : uint8_t { WON, STOPPED, GAVE_UP, FULL, EXHAUSTED };

constexpr size_t FIRST_STAGE_BYTES = size_t(96) << 20;

// The children of a position the first stage takes into its store at one
// expansion: the best few; the position goes back to the waiting list
// weighed as the best child left, and gives the next few when it comes out
// again. The store then holds mostly positions worth expanding.
constexpr size_t BATCH = 6;

Stage bestFirst(const Ctx& ctx, const Pos& root, const Weigh& w, size_t cap, stage::Meter& meter,
                Result& r, std::vector<Step>& line) {
    struct Node {
        uint64_t at;
        uint32_t parent;
        Step step;
        uint16_t done; // children taken into the store so far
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
    PackedSet seen(16, size_t(1) << 20);
    uint8_t buf[PACKED_MAX];
    nodes.push_back({uint64_t(seen.insert(buf, pack(root, buf))), UINT32_MAX, {}, 0});
    open.push({0, 0});
    std::vector<Child> kids;
    std::vector<std::pair<int, uint32_t>> order;
    auto held = [&]() {
        return seen.bytes() + nodes.capacity() * sizeof(Node) + open.size() * sizeof(Entry) * 2;
    };
    Pos p;
    Parts parentParts, parts;
    while (!open.empty()) {
        const Entry e = open.top();
        open.pop();
        if (meter.out()) return Stage::STOPPED;
        if (held() > FIRST_STAGE_BYTES || meter.full(held())) return Stage::FULL;
        if (cap && nodes.size() > cap) return Stage::GAVE_UP;
        ++r.nodes;
        unpack(seen.at(nodes[e.node].at), p);
        // The dead end is tested as a position comes out (most positions the
        // store takes never do), once.
        if (nodes[e.node].done == 0 && e.node != 0 && stuckPos(ctx, p)) continue;
        stepsFrom(ctx, p, kids);
        partsOf(ctx, p, parentParts);
        order.clear();
        for (uint32_t i = 0; i < kids.size(); ++i) {
            childParts(ctx, p, parentParts, kids[i].pos, parts);
            order.push_back({won(kids[i].pos)
                                 ? INT32_MAX
                                 : value(ctx, kids[i].pos, parts, w) - w.turn * kids[i].step.turns,
                             i});
        }
        std::stable_sort(order.begin(), order.end(),
                         [](const auto& a, const auto& b) { return a.first > b.first; });
        const size_t from = nodes[e.node].done;
        const size_t to = std::min(order.size(), from + BATCH);
        nodes[e.node].done = uint16_t(to);
        for (size_t k = from; k < to; ++k) {
            const Child& ch = kids[order[k].second];
            const int64_t at = seen.insert(buf, pack(ch.pos, buf));
            if (at < 0) continue;
            const uint32_t id = uint32_t(nodes.size());
            nodes.push_back({uint64_t(at), e.node, ch.step, 0});
            if (won(ch.pos)) {
                line.clear();
                for (uint32_t n = id; nodes[n].parent != UINT32_MAX; n = nodes[n].parent)
                    line.push_back(nodes[n].step);
                std::reverse(line.begin(), line.end());
                return Stage::WON;
            }
            if (blockedPos(ch.pos)) continue;
            open.push({order[k].first, id});
        }
        if (to < order.size()) open.push({order[to].first, e.node});
    }
    return Stage::EXHAUSTED;
}

// The search depth first, the steps best first by w, over at most cap
// positions (0: no limit): every position met is kept, so EXHAUSTED is a
// proof. (A dive of 30,000 positions before the first stage won as many of
// deals 1-200 at 2 s as the stages alone, 118, so there is none.)
Stage depthFirst(const Ctx& ctx, const Pos& start, const Weigh& w, uint64_t cap,
                 stage::Meter& meter, Result& r, std::vector<Step>& line) {
    PackedSet seen(16, size_t(1) << 20);
    uint8_t buf[PACKED_MAX];
    seen.insert(buf, pack(start, buf));
    struct Frame {
        std::vector<Child> kids;
        size_t next = 0;
    };
    std::vector<Frame> stack(1);
    std::vector<std::pair<int, uint32_t>> order;
    std::vector<Child> tmp;
    Parts parentParts, parts;
    auto expand = [&](Frame& f, const Pos& p) {
        stepsFrom(ctx, p, tmp);
        partsOf(ctx, p, parentParts);
        order.clear();
        for (uint32_t i = 0; i < tmp.size(); ++i) {
            childParts(ctx, p, parentParts, tmp[i].pos, parts);
            order.push_back({value(ctx, tmp[i].pos, parts, w) - w.turn * tmp[i].step.turns, i});
        }
        std::stable_sort(order.begin(), order.end(),
                         [](const auto& a, const auto& b) { return a.first > b.first; });
        f.kids.clear();
        for (const auto& o : order)
            f.kids.push_back(tmp[o.second]);
        f.next = 0;
    };
    ++r.nodes;
    expand(stack[0], start);
    size_t depth = 1;
    uint64_t expanded = 1;
    while (depth > 0) {
        Frame& f = stack[depth - 1];
        if (f.next == f.kids.size()) {
            --depth;
            continue;
        }
        const Child& ch = f.kids[f.next++];
        if (seen.insert(buf, pack(ch.pos, buf)) < 0) continue;
        if (won(ch.pos)) {
            line.clear();
            for (size_t k = 0; k < depth; ++k)
                line.push_back(stack[k].kids[stack[k].next - 1].step);
            return Stage::WON;
        }
        if (blockedPos(ch.pos) || stuckPos(ctx, ch.pos)) continue;
        if (meter.out() || meter.full(seen.bytes())) return Stage::STOPPED;
        if (cap && expanded >= cap) return Stage::GAVE_UP;
        ++r.nodes;
        ++expanded;
        const Pos p = ch.pos;
        if (stack.size() == depth) stack.emplace_back();
        expand(stack[depth], p);
        ++depth;
    }
    return Stage::EXHAUSTED;
}

// The position as the table shows it, whatever root it was reached from:
// the foundations, the piles, the waste's cards and the stock's.
std::vector<uint8_t> canonical(const Ctx& ctx, const Pos& p) {
    std::vector<uint8_t> out;
    for (int s = 0; s < 4; ++s) {
        out.push_back(p.f[s][0]);
        out.push_back(p.f[s][1]);
    }
    for (int i = 0; i < PILES; ++i) {
        out.push_back(p.h[i]);
        out.insert(out.end(), p.c[i], p.c[i] + p.h[i]);
    }
    for (int i = 0; i < p.next; ++i)
        if (!isGone(p, i)) out.push_back(ctx.talon[i]);
    out.push_back(0xff);
    out.insert(out.end(), ctx.talon + p.next, ctx.talon + ctx.talonLen);
    return out;
}

} // namespace

namespace corona {

std::vector<uint8_t> packedOf(const GameRules& g, const Table& t) {
    const Layout lay(g);
    Ctx ctx;
    Pos p;
    if (!posOf(lay, t, ctx, p)) return {};
    return canonical(ctx, p);
}

std::vector<StepLine> steps(const GameRules& g, const Table& t) {
    const Layout lay(g);
    Ctx ctx;
    Pos p;
    std::vector<StepLine> out;
    if (!posOf(lay, t, ctx, p)) return out;
    std::vector<Child> kids;
    stepsFrom(ctx, p, kids);
    for (const Child& ch : kids) {
        StepLine line;
        Table at = t;
        if (!movesOf(lay, g, at, ch.step, line.moves)) line.moves.clear();
        line.packed = canonical(ctx, ch.pos);
        out.push_back(line);
    }
    return out;
}

bool blocked(const GameRules& g, const Table& t) {
    const Layout lay(g);
    Ctx ctx;
    Pos p;
    return posOf(lay, t, ctx, p) && blockedPos(p);
}

bool stuck(const GameRules& g, const Table& t) {
    const Layout lay(g);
    Ctx ctx;
    Pos p;
    return posOf(lay, t, ctx, p) && stuckPos(ctx, p);
}

} // namespace corona

Result solveCorona(const GameRules& g, const Table& root, const Budget& budget) {
    const Layout lay(g);
    Ctx ctx;
    Pos start;
    if (!posOf(lay, root, ctx, start)) {
        rules::GameRules plain = g;
        plain.solver.search = rules::SEARCH_RESERVE;
        return solveReserveGame(plain, root, budget);
    }
    Result r;
    stage::Meter meter(budget, r);
    if (rules::isWon(g, root)) return meter.finish(Answer::WON);
    if (blockedPos(start) || stuckPos(ctx, start)) return meter.finish(Answer::LOST);
    const rules::SolverPolicy::Weights& dw = g.solver.weights;
    const Weigh base{dw.found, dw.waste, dw.stock, dw.misplaced, dw.turn, dw.buried};
    // Each round of the first stage takes turns with ten weighings: as
    // declared; a stock turn a quarter of it and four times it; no weight
    // for the buried cards; none for the waste and the stock; the buried
    // cards twice and the cards out of order half; those mixed. Most wins
    // come out of the smallest store, each weighing winning deals the
    // others miss (deals 1-200 at 2 s: 118 won with ten, 113 with the first
    // six).
    Weigh rounds[10];
    std::fill(rounds, rounds + 10, base);
    rounds[1].turn = std::max(1, base.turn / 4);
    rounds[2].turn = base.turn * 4;
    rounds[3].buried = 0;
    rounds[4].waste = rounds[4].stock = 0;
    rounds[5].buried = base.buried * 2;
    rounds[5].misplaced = base.misplaced / 2;
    rounds[6].turn = base.turn * 4;
    rounds[6].buried = 0;
    rounds[7].turn = base.turn * 4;
    rounds[7].buried = base.buried * 2;
    rounds[8].misplaced = base.misplaced * 2;
    rounds[9].turn = std::max(1, base.turn / 4);
    rounds[9].buried = 0;
    auto answerLine = [&](const std::vector<Step>& line) -> Result& {
        return meter.finish(replay(lay, g, root, line, r.moves) ? Answer::WON : Answer::UNKNOWN);
    };
    std::vector<Step> line;
    for (size_t cap = 20'000; cap <= 1'280'000; cap *= 4) {
        bool full = false;
        for (const Weigh& w : rounds) {
            const Stage st = bestFirst(ctx, start, w, cap, meter, r, line);
            if (st == Stage::STOPPED) return meter.finish(Answer::UNKNOWN);
            if (st == Stage::WON) return answerLine(line);
            if (st == Stage::EXHAUSTED) return meter.finish(Answer::LOST);
            full = full || st == Stage::FULL;
        }
        if (full) break;
    }
    // The complete search, depth first, the steps best first.
    const Stage st = depthFirst(ctx, start, base, 0, meter, r, line);
    if (st == Stage::WON) return answerLine(line);
    return meter.finish(st == Stage::EXHAUSTED ? Answer::LOST : Answer::UNKNOWN);
}

} // namespace solver
