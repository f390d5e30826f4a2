// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the searches of Klondike (solver/klondike.cpp) and Yukon
// (solver/yukon.cpp) share: seven columns built down in alternate colours
// with any face-up card taken with every card above it, a king alone on an
// empty column, and four foundations by suit. The positions differ (Klondike
// has a talon and keeps hashes), so the rules over them are templates over
// any position with home[4] (foundation rank by suit), len[], down[] (the
// face-down count) and card[][] by column.
//
// Cards inside the searches: suit * 13 + rank - 1; suits 0 and 3 are black.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "rules/rules.h"

namespace solver::columns {

constexpr int rankOf(int c) {
    return c % 13 + 1;
}
constexpr int suitOf(int c) {
    return c / 13;
}
constexpr bool blackCard(int c) {
    return suitOf(c) == 0 || suitOf(c) == 3;
}

// Whether card c may lie on card under in a column.
constexpr bool fits(int c, int under) {
    return rankOf(c) + 1 == rankOf(under) && blackCard(c) != blackCard(under);
}

// The two cards a card goes onto: one rank up, of the other colour (c below
// a king).
inline void parents(int c, int out[2]) {
    const int r = rankOf(c);
    if (blackCard(c)) {
        out[0] = 1 * 13 + r;
        out[1] = 2 * 13 + r;
    } else {
        out[0] = 0 * 13 + r;
        out[1] = 3 * 13 + r;
    }
}

// The cards that fit on a card of the given colour, one rank down being r
// (1 to 12), as bits by card.
constexpr uint64_t fitMask(bool black, int r) {
    return black ? (uint64_t(1) << (13 + r - 1)) | (uint64_t(1) << (26 + r - 1))
                 : (uint64_t(1) << (r - 1)) | (uint64_t(1) << (39 + r - 1));
}

template <class P> bool allHome(const P& p) {
    return p.home[0] == 13 && p.home[1] == 13 && p.home[2] == 13 && p.home[3] == 13;
}

// A card the foundation of its suit takes next.
template <class P> bool goesHome(const P& p, int c) {
    return p.home[suitOf(c)] + 1 == rankOf(c);
}

// The game's safe play: the card goes home and both cards of the other
// colour that could go onto it are home already.
template <class P> bool safe(const P& p, int c) {
    if (!goesHome(p, c)) return false;
    const int r = rankOf(c);
    if (r == 1) return true;
    return blackCard(c) ? p.home[1] >= r - 1 && p.home[2] >= r - 1
                        : p.home[0] >= r - 1 && p.home[3] >= r - 1;
}

// HOME BY RANKS (rules::DOMINATE_HOME_BY_RANKS): the card goes home and no
// card could ever want to lie on it, or each that could can go home instead
// (as can the one card that could lie on that). Sound in Klondike, where a
// card placed onto it carries at most one card; not in Yukon, whose search
// uses it only when a test asks (YukonRules::homeByRanks).
template <class P> bool homeByRanks(const P& p, int c) {
    if (!goesHome(p, c)) return false;
    const int r = rankOf(c);
    if (r <= 2) return true;
    const int s = suitOf(c);
    const int o1 = blackCard(c) ? 1 : 0, o2 = blackCard(c) ? 2 : 3;
    const int same = s == 0 ? 3 : s == 3 ? 0 : s == 1 ? 2 : 1;
    const int low = std::min(p.home[o1], p.home[o2]);
    return low >= r - 1 || (low >= r - 2 && p.home[same] >= r - 3);
}

// USEFUL MOVES OFF A FACE-UP CARD: the cards from index i of column k leave
// a face-up card x and go to column j. The position differs from the one
// before only in which card the moved cards lie on, and the move is tried
// only when the uncovered x can be used at once: it goes home, another card
// that fits it (not the moved one) can be taken (avail: the cards the player
// can take now, face up in a column or, in Klondike, shown by the waste), x
// itself can move (a king to an empty column), x can go onto a column top
// (topOf: the column whose top each card is, or -1), or x or a face-up card
// beneath it (carrying x) can go onto the moved cards' top (in Klondike
// never: they step down from one below x; in Yukon any card may lie on any).
// Sound: in a winning line take such a move M whose x is not used at once.
// The moves after M until x is first used (home, covered, moved alone, or
// carried onto the moved cards) never need M: moves of cards above the moved
// one are the same wherever they lie; the card the moved ones now cover (q)
// could not go home while the moved card, one that goes onto it, is out; q
// moving on with them is q moving alone before M, and x carried elsewhere by
// a card beneath it takes the moved cards along; the moved card leaving q
// again (home, or onto another card it fits) is that move made from x
// instead, with M left out. So M can wait until just before x's first use,
// where it is tried; and x is used, since every card goes home in the end.
//
// narrow leaves the last clause out (Yukon's YukonRules::narrowUncovering,
// wrong on purpose for a test); Klondike's search never sets it.
template <class P>
bool usefulUncovering(const P& p, int k, int i, int j, uint64_t avail, const int8_t* topOf,
                      int empties, bool narrow) {
    const int x = p.card[k][i - 1], c = p.card[k][i];
    if (goesHome(p, x)) return true;
    if (rankOf(x) > 1) {
        // The cards one rank down of the other colour fit on x.
        const uint64_t fit = fitMask(blackCard(x), rankOf(x) - 1) & ~(uint64_t(1) << c);
        if (avail & fit) return true;
    }
    if (rankOf(x) == 13 && i - 1 > 0 && empties - (p.len[j] == 0) > 0) return true;
    if (rankOf(x) < 13) {
        int up[2];
        parents(x, up);
        for (int q : up) {
            const int col = topOf[q];
            if (col >= 0 && col != k && col != j) return true;
        }
    }
    if (narrow) return false;
    const int movedTop = p.card[k][p.len[k] - 1];
    for (int w = i - 1; w >= p.down[k]; --w)
        if (fits(p.card[k][w], movedTop)) return true;
    return false;
}

// BLOCKED CARD (a dead end, the game's DEAD_END_BLOCKED_CARD), over one pile
// of n cards from the bottom, the first down of them face down: a card x
// above a lower card y of its suit can go home only once y is home, so it
// must leave y first: by itself or carried by a face-up card z between them
// with x in the run above z. Each such z (x itself too) needs one of the two
// cards it could go onto, and none is to be had when each is home
// (foundations give nothing back) or lies between y and z: the order of the
// cards from y up never changes while x stays (a card above y leaves only
// with all the cards above it), and the whole may move onto another column
// only as one. A face-down card between them turns up only after x has left.
// A king could go to an empty column. In a waste that is never turned back
// (Klondike's, with no redeal left) only the top card leaves, so there z is
// x alone and every card beneath it is out of reach. Only the cards x from
// index firstX up are looked at (the callers know the pairs below were no
// dead end before); a test left out would only prune less.
inline bool blockedPile(const uint8_t* home, const uint8_t* cards, int n, int down, bool waste,
                        int firstX = 1) {
    int8_t placeOf[52];
    auto stuck = [&](int y, int x) {
        for (int z = x; z > y; --z) {
            if (z < x && (waste || z < down)) break;
            const int c = cards[z];
            const int rank = rankOf(c);
            if (rank == 13) return false;
            const bool black = blackCard(c);
            for (int other = 0; other < 4; ++other) {
                if ((other == 0 || other == 3) == black || home[other] >= rank + 1) continue;
                const int at = placeOf[other * 13 + rank];
                const bool beneath = waste ? at >= 0 && at < z : at > y && at < z;
                if (!beneath) return false;
            }
        }
        return true;
    };
    std::memset(placeOf, -1, sizeof placeOf);
    for (int i = 0; i < n; ++i)
        placeOf[cards[i]] = int8_t(i);
    for (int x = std::max(firstX, 1); x < n; ++x) {
        const int suit = suitOf(cards[x]), rank = rankOf(cards[x]);
        if (rank == 13) continue;
        for (int y = x - 1; y >= 0; --y)
            if (suitOf(cards[y]) == suit && rankOf(cards[y]) < rank && stuck(y, x)) return true;
    }
    return false;
}

// The game's automatic play after a move, column by column until none
// applies (its end is the same in any order: each card sent home only lets
// more follow). pop(p, k, n) takes the top n cards off column k as the
// search's position does (Klondike's keeps its hashes up to date).
template <class P, class Pop> void settle(P& p, int columnCount, Pop&& pop) {
    for (bool again = true; again;) {
        again = false;
        for (int k = 0; k < columnCount; ++k) {
            if (p.len[k] == 0) continue;
            const int c = p.card[k][p.len[k] - 1];
            if (!safe(p, c)) continue;
            ++p.home[suitOf(c)];
            pop(p, k, 1);
            again = true;
        }
    }
}

// Moves best first by score, of equal scores the earlier (insertion sort:
// few moves).
template <class M> void sortBest(std::vector<M>& out) {
    for (size_t i = 1; i < out.size(); ++i) {
        const M x = out[i];
        size_t j = i;
        for (; j > 0 && out[j - 1].score < x.score; --j)
            out[j] = out[j - 1];
        out[j] = x;
    }
}

// Marks table byte b's card seen; false when it is no card or seen before.
inline bool takeCard(bool seen[52], uint8_t b) {
    if (b == 0 || ((b - 1) & 63) >= 52) return false;
    const int c = ((b - 1) & 63);
    if (seen[c]) return false;
    seen[c] = true;
    return true;
}

// Packs t's four foundations (piles foundation[]) into p.home and its
// columns (piles column[], cap cards at most) into p.len, p.down and
// p.card, marking each card in seen; false when the form cannot hold them:
// a foundation not built up from the ace by suit, a face-down card above a
// face-up one, a column whose top card lies face down.
template <class P>
bool packPiles(const int* foundation, const int* column, int columnCount, int cap,
               const rules::Table& t, P& p, bool seen[52]) {
    for (int k = 0; k < 4; ++k) {
        const int f = foundation[k], n = t.count(f);
        if (n == 0) continue;
        const int suit = rules::suitOf(t.at(f, 0));
        for (int i = 0; i < n; ++i) {
            const uint8_t b = t.at(f, i);
            if (!takeCard(seen, b) || rules::isFaceDown(b) || rules::suitOf(b) != suit ||
                rules::rankOf(b) != i + 1)
                return false;
        }
        if (p.home[suit]) return false;
        p.home[suit] = uint8_t(n);
    }
    for (int k = 0; k < columnCount; ++k) {
        const int c = column[k], n = t.count(c);
        if (n > cap) return false;
        int down = 0;
        for (int i = 0; i < n; ++i) {
            const uint8_t b = t.at(c, i);
            if (!takeCard(seen, b)) return false;
            if (rules::isFaceDown(b)) {
                if (down != i) return false;
                ++down;
            }
            p.card[k][i] = uint8_t((b - 1) & 63);
        }
        // A column whose top card lies face down is not what the game shows.
        if (n > 0 && down == n) return false;
        p.len[k] = uint8_t(n);
        p.down[k] = uint8_t(down);
    }
    return true;
}

// Whether the game's automatic play takes from the columns (piles
// column[]) and nothing else.
inline bool autoPlaysColumns(const rules::GameRules& g, const int* column, int columnCount) {
    if (g.autoSourceCount != columnCount || g.refillSourceCount || g.refillColumnCount)
        return false;
    for (int k = 0; k < columnCount; ++k)
        if (g.autoSources[k] != column[k]) return false;
    return true;
}

} // namespace solver::columns
