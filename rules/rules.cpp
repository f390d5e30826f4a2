// SPDX-License-Identifier: GPL-3.0-or-later
#include "rules/rules.h"

#include <algorithm>
#include <bit>

namespace rules {

// ------------------------------------------------------------------ table

int Table::presentCount(int p) const {
    // Emptied places still take up an index in their pile, so this can be lower than count(p),
    // which includes them.
    int n = 0;
    for (int i = begin(p); i < ends[p]; ++i)
        n += entries[i] != EMPTY_PLACE;
    return n;
}

// All piles share one array, each ending where the next begins, so a push into pile p shifts the
// entries of the piles after it. With piles of 2, 3 and 1 cards the ends are 2, 5, 6; a push to
// pile 1 writes entry 5, moves the old entry 5 to 6 and leaves ends 2, 6, 7.
bool Table::push(int p, uint8_t b) {
    const int total = entryCount();
    // A full table is left unchanged, and the return value is the only sign that the card was not
    // added.
    if (total >= MAX_ENTRIES) return false;
    const int at = ends[p];
    std::memmove(entries + at + 1, entries + at, size_t(total - at));
    entries[at] = b;
    // Starts at p itself: the piles behind it keep their sizes only if both their start and their
    // end move by one.
    for (int q = p; q < pileCount; ++q)
        ++ends[q];
    return true;
}

// The reverse of push: closes the gap and pulls the later piles down by one. EMPTY_PLACE comes
// back both for an empty pile and for an emptied place on top, so a caller that must tell them
// apart has to check count first.
uint8_t Table::pop(int p) {
    if (count(p) == 0) return EMPTY_PLACE;
    const int total = entryCount();
    const int at = ends[p] - 1;
    const uint8_t b = entries[at];
    std::memmove(entries + at, entries + at + 1, size_t(total - at - 1));
    // Clears the slot that fell out of use. hashKey reads unused entries too, so a leftover card
    // here would give equal tables different keys.
    entries[total - 1] = 0;
    for (int q = p; q < pileCount; ++q)
        --ends[q];
    return b;
}

// Goes through pop so that the later piles' ends and the zeroed tail stay right after each entry.
void Table::clearPile(int p) {
    while (count(p) > 0)
        pop(p);
}

// Moves the entries from index to the top, in order and with faces and emptied places as they are.
// The copy is needed because popping yields the top first and would reverse the run. All pops come
// before the pushes, so the total never exceeds its starting value and push has room.
void Table::moveRun(int from, int index, int to) {
    uint8_t run[MAX_ENTRIES];
    const int n = count(from) - index;
    for (int k = 0; k < n; ++k)
        run[k] = at(from, index + k);
    for (int k = 0; k < n; ++k)
        pop(from);
    for (int k = 0; k < n; ++k)
        push(to, run[k]);
}

// Hashes the bytes of the object itself, so every field of the table counts, not just the cards.
// Words are read in the machine's byte order, so keys are not comparable between machines of
// different endianness.
uint64_t hashKey(const Table& t) {
    // Eight bytes of the whole value at a time; unused entries are always zero.
    const auto* bytes = reinterpret_cast<const uint8_t*>(&t);
    uint64_t h = 1469598103934665603ull;
    size_t i = 0;
    for (; i + 8 <= sizeof(Table); i += 8) {
        uint64_t w;
        std::memcpy(&w, bytes + i, 8);
        h = (h ^ w) * 0x9e3779b97f4a7c15ull;
        // A multiplication carries changes only towards higher bits; the shift brings them back
        // down before the next word is mixed in.
        h ^= h >> 29;
    }
    // Takes the bytes left over when the size of Table is not a multiple of eight.
    for (; i < sizeof(Table); ++i) {
        h ^= bytes[i];
        h *= 1099511628211ull;
    }
    return h ^ (h >> 32);
}

// ------------------------------------------------------------- placement

bool accepts(const Build& r, uint8_t card, uint8_t onto, int baseRank) {
    // Decides by the build rule alone whether card may lie on onto, where zero means there is no
    // card to build on. Face, pile size and the game's hooks are not looked at here; canMove adds
    // those.
    const int rank = rankOf(card);
    switch (r.kind) {
    case SAME_SUIT_UP:
        if (!onto) return rank == 1;
        return suitOf(card) == suitOf(onto) && rank == rankOf(onto) + 1;
    case ANY_SUIT_UP:
        if (!onto) return rank == 1;
        return rank == rankOf(onto) + 1;
    case UP_OR_DOWN: {
        if (!onto) return false;
        const int o = rankOf(onto);
        // King and Ace are handled apart because the general test below would look for ranks 14
        // and 0. With wrap, a King takes an Ace or a Queen; without it, only a Queen.
        if (o == 13) return r.wrap ? (rank == 1 || rank == 12) : rank == 12;
        if (o == 1) return r.wrap ? (rank == 13 || rank == 2) : rank == 2;
        return rank == o + 1 || rank == o - 1;
    }
    case SAME_SUIT_UP_BASE: {
        // A base rank of 0 means none is fixed yet, so any card may start the pile.
        if (!onto) return baseRank == 0 || rank == baseRank;
        const int o = rankOf(onto);
        // Turns the corner from King to Ace whatever r.wrap says: with base 9 a pile runs 9 to 13,
        // then 1 to 8. The length is not limited here; canMove compares the count with maxCards.
        return (rank == o + 1 || (o == 13 && rank == 1)) && suitOf(card) == suitOf(onto);
    }
    case DOWN:
        if (!onto) return r.emptyAccepts;
        // Does not wrap: on an Ace the wanted rank would be 0, so nothing fits.
        if (rank != rankOf(onto) - 1) return false;
        return !r.sameSuit || suitOf(card) == suitOf(onto);
    case ALTERNATE_DOWN: {
        if (!onto) return !r.kingOnlyOnEmpty || rank == 13;
        const int o = rankOf(onto);
        // With wrap a King may go on an Ace, still only in the other colour.
        return (rank == o - 1 || (r.wrap && o == 1 && rank == 13)) &&
               isBlack(card) != isBlack(onto);
    }
    // Build kinds without a case above take any card.
    default:
        return true;
    }
}

namespace {

// The face rules a pile applies when its cards come to rest.
void settleFaces(const GameRules& g, Table& t, int p) {
    // A negative pile stands for one the game does not have, such as a missing restWaste, so
    // callers need not check.
    if (p < 0) return;
    const PileRule& r = g.piles[p];
    const int n = t.count(p);
    // Only the entries below the top are turned down; the top keeps its face unless autoTurnTop
    // turns it up afterwards.
    if (r.onlyTopFaceUp && n > 1)
        for (int i = 0; i < n - 1; ++i)
            t.set(p, i, turnedDown(t.at(p, i)));
    if (r.autoTurnTop && n > 0) t.set(p, n - 1, turnedUp(t.at(p, n - 1)));
}

// Adds a card on top the way the pile kind does: plain piles show it face up,
// stocks keep its face.
void addCard(const GameRules& g, Table& t, int p, uint8_t b) {
    t.push(p, g.piles[p].kind == BASIC ? turnedUp(b) : b);
}

// Carries out a card move without asking whether it is legal. The run is added to the target
// before it leaves the source, so the table needs room for both copies for a moment. Emptied
// places in the run are dropped, while the source still gives up all n entries.
void transfer(const GameRules& g, Table& t, int from, int index, int to, bool turnUp) {
    uint8_t run[MAX_ENTRIES];
    const int n = t.count(from) - index;
    for (int k = 0; k < n; ++k)
        run[k] = t.at(from, index + k);
    for (int k = 0; k < n; ++k)
        if (run[k]) addCard(g, t, to, run[k]);
    // Only stocks that deal out cards give up their top entry.
    const uint8_t kind = g.piles[from].kind;
    if (kind == BASIC || kind == DRAW_STOCK)
        for (int k = 0; k < n; ++k)
            t.pop(from);
    // KEEP_FACE arrives here as turnUp false and leaves the uncovered card as it is. An emptied
    // place on top is not touched.
    if (kind == BASIC && turnUp) {
        const int c = t.count(from);
        if (c > 0 && t.at(from, c - 1)) t.set(from, c - 1, turnedUp(t.at(from, c - 1)));
    }
    // Each pile then applies its own face rules, so a source with autoTurnTop shows its new top
    // even after a KEEP_FACE move.
    settleFaces(g, t, to);
    settleFaces(g, t, from);
}

// Moves the draw waste onto the rest waste from the bottom up, keeping its order. Without a rest
// waste nothing moves and the cards pile up in the draw waste.
int mergeWastes(const GameRules& g, Table& t, int drawWaste, int restWaste) {
    if (restWaste < 0) return 0;
    const int n = t.count(drawWaste);
    for (int i = 0; i < n; ++i)
        if (uint8_t b = t.at(drawWaste, i)) addCard(g, t, restWaste, b);
    for (int i = 0; i < n; ++i)
        t.pop(drawWaste);
    return n;
}

// One click either redeals an empty stock or draws from a filled one, never both. With an empty
// stock and no redeal left, only the stock's faces are settled.
void clickDrawStock(const GameRules& g, Table& t, int s) {
    const PileRule& r = g.piles[s];
    // A limit of -1 means unlimited and is tested first, so it is never converted to unsigned.
    const bool canRedeal = r.redealLimit == -1 || t.redealsDone < unsigned(r.redealLimit);
    if (t.count(s) == 0 && canRedeal) {
        // The cards of the last draw must join the rest waste first, or they would be left out of
        // the new stock.
        mergeWastes(g, t, r.drawWaste, r.restWaste);
        const int source = r.restWaste >= 0 ? r.restWaste : r.drawWaste;
        // Reads the waste from the top down, which restores the dealing order. Cards drawn as A,
        // B, C lie with C on top; they go back as C, B, A, so A is drawn first again. They are
        // turned down here because addCard keeps the face on a stock.
        for (int i = t.count(source) - 1; i >= 0; --i)
            if (uint8_t b = t.at(source, i)) addCard(g, t, s, turnedDown(b));
        t.clearPile(source);
        // The counter is one byte and wraps after 255; canRedeal does not look at it when redeals
        // are unlimited.
        t.redealsDone = uint8_t(t.redealsDone + 1);
    } else if (t.count(s) > 0) {
        // Clears the draw waste first, so with a rest waste it holds only the cards of the current
        // draw.
        mergeWastes(g, t, r.drawWaste, r.restWaste);
        // A short stock gives what it has: with drawCount 3 and two cards left, two are drawn.
        for (int i = 0; i < r.drawCount && t.count(s) > 0; ++i) {
            if (uint8_t b = t.last(s)) addCard(g, t, r.drawWaste, b);
            t.pop(s);
        }
        settleFaces(g, t, r.drawWaste);
        settleFaces(g, t, r.restWaste);
    }
    settleFaces(g, t, s);
}

// Deals one entry to each of the consecutive piles from firstTarget on and stops when the stock
// runs out: with 5 cards for 7 piles, the last two get none. An emptied place in the stock uses up
// its pile's turn.
void dealRow(const GameRules& g, Table& t, int s) {
    const PileRule& r = g.piles[s];
    for (int i = 0; i < r.targetCount && t.count(s) > 0; ++i) {
        if (uint8_t b = t.last(s)) addCard(g, t, r.firstTarget + i, b);
        t.pop(s);
    }
}

// Collects the target piles in order, each from the bottom up, and deals them out again four to a
// pile without shuffling. Ten cards over five piles end as 4, 4, 2, 0, 0. Emptied places vanish,
// and the stock s itself stays as it is.
void gatherAndDeal(const GameRules& g, Table& t, int s) {
    const PileRule& r = g.piles[s];
    uint8_t pool[MAX_ENTRIES];
    int size = 0;
    for (int i = 0; i < r.targetCount; ++i) {
        const int p = r.firstTarget + i;
        for (int k = 0; k < t.count(p); ++k)
            if (uint8_t b = t.at(p, k)) pool[size++] = b;
        t.clearPile(p);
    }
    // Dealing starts only once all target piles are empty, so no card just dealt is gathered
    // again.
    int next = 0;
    for (int i = 0; i < r.targetCount; ++i) {
        const int p = r.firstTarget + i;
        for (int k = 0; k < 4 && next < size; ++k)
            addCard(g, t, p, pool[next++]);
        settleFaces(g, t, p);
    }
}

// Does nothing unless place e still holds b, so an index that no longer fits after an earlier
// removal takes no other card. A card below the top leaves an EMPTY_PLACE, because isFree works
// out what covers what from the indexes and these must not shift.
void removeCard(Table& t, int p, int e, uint8_t b) {
    if (e >= t.count(p) || t.at(p, e) != b) return;
    if (e == t.count(p) - 1)
        t.pop(p);
    else
        t.set(p, e, EMPTY_PLACE);
}

// These kinds all use from, index and to, and applyMove hands them to transfer. They are also the
// ones after which play makes automatic moves.
bool isCardMove(uint8_t kind) {
    return kind == TRANSFER || kind == PLACE || kind == OPEN;
}

// ----------------------------------------------------------- safe play

int firstEmpty(const Table& t, const uint8_t* piles, int n) {
    // Empty means no entries at all; a pile that holds only emptied places is passed over.
    for (int i = 0; i < n; ++i)
        if (t.count(piles[i]) == 0) return piles[i];
    return -1;
}

// Fills in the shared fields with kind TRANSFER; legalMoves overwrites the kind where a game needs
// PLACE or OPEN.
Move cardMove(int from, int index, int to, bool turnUp) {
    Move m;
    m.kind = TRANSFER;
    m.from = uint8_t(from);
    m.index = uint8_t(index);
    m.to = uint8_t(to);
    m.flags = turnUp ? 0 : KEEP_FACE;
    return m;
}

} // namespace

// Finds a top card that no longer has a use in the columns: its own suit has reached the rank
// below, and so have both suits of the other colour, whose cards could otherwise be laid on it. A
// black 6 goes once its suit stands at 5 and both red suits at 5 or more. Sources are tried in the
// given order and the first hit wins.
bool safeFoundationMove(const Table& t, const uint8_t* sources, int sourceCount, const uint8_t* f,
                        int baseRank, bool wrap, Move& out) {
    // The foundations' top ranks by suit, looked up once.
    int top[4] = {0, 0, 0, 0};
    // A suit without a foundation stays at 0, which stands for nothing reached.
    for (int k = 0; k < 4; ++k)
        if (uint8_t b = t.last(f[k])) top[suitOf(b)] = rankOf(b);
    for (int s = 0; s < sourceCount; ++s) {
        const int source = sources[s];
        const int n = t.count(source);
        if (n == 0) continue;
        const uint8_t c = t.last(source);
        if (!c) continue;
        // A card of the base rank only needs an empty foundation; the other suits are not asked.
        if (rankOf(c) == baseRank) {
            const int empty = firstEmpty(t, f, 4);
            if (empty < 0) continue;
            out = cardMove(source, n - 1, empty, true);
            return true;
        }
        // Below an Ace comes the King, which matters when the foundations start at another rank.
        // Suits 1 and 2 are the red ones here, 0 and 3 the black ones.
        const int below = rankOf(c) == 1 ? 13 : rankOf(c) - 1;
        const bool othersReached = isBlack(c) ? reachedRank(below, top[2], baseRank, wrap) &&
                                                    reachedRank(below, top[1], baseRank, wrap)
                                              : reachedRank(below, top[0], baseRank, wrap) &&
                                                    reachedRank(below, top[3], baseRank, wrap);
        if (top[suitOf(c)] != below || !othersReached) continue;
        // Foundations are not tied to a suit by position, so the one already holding this suit has
        // to be searched for.
        for (int k = 0; k < 4; ++k) {
            if (t.presentCount(f[k]) == 0) continue;
            const uint8_t b = t.last(f[k]);
            if (b && suitOf(b) == suitOf(c)) {
                out = cardMove(source, n - 1, f[k], true);
                return true;
            }
        }
    }
    return false;
}

namespace {

// ranks holds the height of each suit's foundation. A 2 needs only its own Ace up: the only cards
// that could be laid on it are Aces, which are safe themselves. From 3 on, both suits of the other
// colour must have reached the rank below as well.
bool freecellSafe(uint8_t c, const int ranks[4]) {
    const int r = rankOf(c);
    if (r == 1) return true;
    if (r == 2) return ranks[suitOf(c)] == 1;
    if (ranks[suitOf(c)] != r - 1) return false;
    if (isBlack(c)) return ranks[2] >= r - 1 && ranks[1] >= r - 1;
    return ranks[0] >= r - 1 && ranks[3] >= r - 1;
}

bool freecellMove(const GameRules& g, const Table& t, Move& out) {
    int ranks[4] = {0, 0, 0, 0};
    // Takes the number of cards as the rank reached, which holds as long as each foundation runs
    // from the Ace without gaps.
    for (int k = 0; k < 4; ++k)
        if (uint8_t b = t.last(g.foundations[k])) ranks[suitOf(b)] = t.count(g.foundations[k]);
    // Only the next card of a suit can be safe (an ace always is): the cards
    // that are, as bits.
    uint64_t safe = 0;
    for (int suit = 0; suit < 4; ++suit) {
        // A card's bit is suit * 13 + rank, so the 3 of suit 1 is bit 16. The lookup below shifts
        // by the card byte itself, so both must follow the same encoding.
        safe |= uint64_t(1) << (suit * 13 + 1);
        if (ranks[suit] < 13 && freecellSafe(cardByte(suit, ranks[suit] + 1, false), ranks))
            safe |= uint64_t(1) << (suit * 13 + ranks[suit] + 1);
    }
    for (int s = 0; s < g.autoSourceCount; ++s) {
        const int source = g.autoSources[s];
        const uint8_t c = t.last(source);
        // Turning the card up first leaves a byte without the face mark, which can serve as the
        // bit number.
        if (!c || !(safe >> turnedUp(c) & 1)) continue;
        int target = -1;
        for (int k = 0; k < 4 && target < 0; ++k)
            if (uint8_t b = t.last(g.foundations[k]); b && suitOf(b) == suitOf(c))
                target = g.foundations[k];
        // No foundation holds the suit yet, so the card has to open a new one.
        if (target < 0) target = firstEmpty(t, g.foundations, 4);
        // A foundation that would refuse the card (a damaged table) is never
        // sent anything.
        if (target < 0 || !canMove(g, t, source, t.count(source) - 1, target)) continue;
        out = cardMove(source, t.count(source) - 1, target, true);
        return true;
    }
    return false;
}

} // namespace

// The two-deck counterpart: each suit can have two foundations, so the test looks at how far the
// lower one lags behind. Aces go to an empty foundation at once.
bool twoDeckFoundationMove(const Table& t, const uint8_t* sources, int sourceCount,
                           const uint8_t* f, int fc, Move& out) {
    for (int s = 0; s < sourceCount; ++s) {
        const int source = sources[s];
        const int n = t.count(source);
        if (n == 0) continue;
        const uint8_t c = t.last(source);
        if (!c) continue;
        if (rankOf(c) == 1) {
            const int empty = firstEmpty(t, f, fc);
            if (empty < 0) continue;
            out = cardMove(source, n - 1, empty, true);
            return true;
        }
        // The count includes the card itself. At 2, both copies lie on top of sources and neither
        // is moved automatically.
        int copiesOnTop = 0;
        for (int k = 0; k < sourceCount; ++k) {
            const uint8_t top = t.last(sources[k]);
            if (top && rankOf(top) == rankOf(c) && suitOf(top) == suitOf(c)) ++copiesOnTop;
        }
        if (copiesOnTop == 2) continue;
        int started = 0, lowest = 0;
        for (int k = 0; k < fc; ++k) {
            const uint8_t top = t.presentCount(f[k]) > 0 ? t.last(f[k]) : EMPTY_PLACE;
            if (!top || suitOf(top) != suitOf(c)) continue;
            // started tells the first foundation found from later ones, so that the initial 0 is
            // not taken for the lowest rank.
            if (started == 0 || rankOf(top) < lowest) lowest = rankOf(top);
            ++started;
        }
        if (started == 0) continue;
        // With only one foundation of the suit begun, nothing above a 2 goes up.
        if (started == 1 && rankOf(c) > 2) continue;
        // Keeps the two foundations close together. With tops 5 and 4 a 6 may go on the 5; with
        // tops 6 and 4 a 7 is held back, since 7 is more than 4 + 2.
        if (rankOf(c) > lowest + 2) continue;
        for (int k = 0; k < fc; ++k) {
            const uint8_t top = t.presentCount(f[k]) > 0 ? t.last(f[k]) : EMPTY_PLACE;
            if (top && suitOf(top) == suitOf(c) && rankOf(top) == rankOf(c) - 1) {
                out = cardMove(source, n - 1, f[k], true);
                return true;
            }
        }
    }
    return false;
}

namespace {

// Fills one empty column per call from the first source that has cards; the loop in play repeats
// it for further gaps.
bool refill(const GameRules& g, const Table& t, Move& out) {
    const int empty = firstEmpty(t, g.refillColumns, g.refillColumnCount);
    if (empty < 0) return false;
    for (int k = 0; k < g.refillSourceCount; ++k) {
        const int source = g.refillSources[k];
        if (t.count(source) == 0) continue;
        // The bits of refillKeepFace follow the position k in the source list, not the pile
        // number.
        out = cardMove(source, t.count(source) - 1, empty, !(g.refillKeepFace >> k & 1));
        return true;
    }
    return false;
}

// Takes the base rank from the bottom card of the first foundation, so nothing happens until that
// one is started. A top card of the same rank then goes to an empty foundation, with KEEP_FACE so
// that transfer does not turn up the card under it.
bool baseCardMove(const GameRules& g, const Table& t, Move& out) {
    const int f0 = g.foundations[0];
    const uint8_t first = t.count(f0) > 0 ? t.at(f0, 0) : EMPTY_PLACE;
    const int base = first ? rankOf(first) : 0;
    const int target = firstEmpty(t, g.foundations, 4);
    for (int s = 0; s < g.autoSourceCount; ++s) {
        const int source = g.autoSources[s];
        const uint8_t top = t.last(source);
        if (base != 0 && target >= 0 && top && rankOf(top) == base) {
            out = cardMove(source, t.count(source) - 1, target, false);
            return true;
        }
    }
    return false;
}

} // namespace

// Tells whether a foundation with topRank on top has passed needed. With wrap, ranks are compared
// by their distance from the base: for base 10 and needed 2 the distance is 5, so a top of 12
// (distance 2) is too low and a top of 3 (distance 6) is enough.
bool reachedRank(int needed, int topRank, int baseRank, bool wrap) {
    if (!wrap) return topRank >= needed;
    int d = needed - baseRank;
    if (d < 0) d += 13;
    // The base rank counts as reached even on an empty foundation, because safeFoundationMove
    // sends base cards up without further conditions.
    if (d == 0) return true;
    if (topRank == 0) return false;
    int u = topRank - baseRank;
    if (u < 0) u += 13;
    return u >= d;
}

// ------------------------------------------------------------- questions

PileRule GameRules::pile(const Table& t, int p) const {
    // Works on a copy: the flags hook may change the rule to suit the current table, while the
    // game's own piles stay constant.
    PileRule r = piles[p];
    if (flags) flags(t, p, r);
    return r;
}

// Says only whether the player may lift the cards from index up; where they may land is for
// canMove. legalMoves repeats these tests in its own loop, so a change here has to be made there
// too.
bool canPick(const GameRules& g, const Table& t, int p, int index) {
    // Games that select cards to remove them do not drag any.
    if (g.maxSelected > 0 || p < 0 || p >= g.pileCount) return false;
    const PileRule r = g.pile(t, p);
    const int n = t.count(p);
    if (r.kind != BASIC || !r.draggable || n == 0 || index < 0 || index >= n) return false;
    if (r.coveredBy >= 0 && t.presentCount(r.coveredBy) > 0) return false;
    // Without run picking only the top entry can be lifted, and not if it is an emptied place.
    if (!(g.runPicking && r.pickFromMiddle)) return index == n - 1 && t.at(p, index) != 0;
    for (int i = n - 1; i >= index; --i)
        if (t.at(p, i) == EMPTY_PLACE || isFaceDown(t.at(p, i))) return false;
    if (g.allowPick && !g.allowPick(g, t, p, index)) return false;
    // With wholePileRuns either the top card or the entire pile moves, nothing in between.
    return !(r.wholePileRuns && index != n - 1 && index != 0);
}

// Tests the target side of a move. Whether the cards may be lifted at all is not checked, so
// callers dealing with the player's hand need canPick as well.
bool canMove(const GameRules& g, const Table& t, int from, int index, int to) {
    // A card never goes onto its own pile.
    if (from < 0 || to < 0 || from >= g.pileCount || to >= g.pileCount || from == to) return false;
    const int n = t.count(from);
    if (index < 0 || index >= n) return false;
    const uint8_t card = t.at(from, index);
    if (!card) return false;
    const PileRule r = g.pile(t, to);
    if (index != n - 1 && !r.acceptsRuns) return false;
    if (r.kind != BASIC || t.count(to) >= r.maxCards || !r.acceptsDrops) return false;
    // Only the lowest card of the run meets the target; the order within the run is left to
    // canPick and its hook.
    if (!accepts(r.build, card, t.last(to), t.baseRank)) return false;
    return !g.allowMove || g.allowMove(g, t, from, index, to);
}

bool canClickStock(const GameRules& g, const Table& t, int p) {
    if (p < 0 || p >= g.pileCount) return false;
    const PileRule r = g.pile(t, p);
    switch (r.kind) {
    case DRAW_STOCK:
        // The same conditions under which clickDrawStock does something, so a click offered here
        // changes the table.
        return r.draggable &&
               (t.count(p) > 0 || r.redealLimit == -1 || t.redealsDone < unsigned(r.redealLimit));
    case DEAL_ROW_STOCK:
        return r.draggable && t.count(p) > 0;
    case REDEAL_STOCK:
        return true;
    default:
        return false;
    }
}

// Piles 0 to 6 are overlapping rows with row 0 in front: place n of a row lies under places n and
// n + 1 of the row before it. Place 2 of row 3 is free once places 2 and 3 of row 2 are gone.
bool isFree(const GameRules& g, const Table& t, int p, int n) {
    if (g.piles[p].kind == DRAW_STOCK) return false;
    if (p == 0 || p > 6) return true;
    // A place past the end of the row counts as gone, since removeCard pops cards at the end
    // instead of leaving an EMPTY_PLACE.
    auto present = [&](int k) { return k < t.count(p - 1) && t.at(p - 1, k) != EMPTY_PLACE; };
    return !present(n) && !present(n + 1);
}

bool pairTableFits(const GameRules& g, const Table& t) {
    // A place of a row is emptied only while both cards covering it are gone,
    // and they never come back (undo aside, which goes back in order).
    for (int i = 1; i < std::min(int(t.pileCount), 7); ++i)
        for (int n = 0; n < t.count(i) || n < g.piles[i].maxCards; ++n) {
            const bool present = n < t.count(i) && t.at(i, n) != EMPTY_PLACE;
            if (!present && !isFree(g, t, i, n)) return false;
        }
    if (g.maxSelected != 2) return true;
    // In pairs, cards leave as a King alone or two cards whose ranks add up
    // to 13: as many Aces as Queens have gone, as many 2s as Jacks, and so on.
    // The deck holds every rank four times a deck.
    int gone[14] = {};
    // Starts with the full number of each rank, 4 or 8, and takes off every card still on the
    // table; what remains is how many have left.
    for (int r = 1; r <= 13; ++r)
        gone[r] = 4 * (g.dealing.decks == 2 ? 2 : 1);
    for (int k = 0; k < t.entryCount(); ++k)
        if (t.entries[k] != EMPTY_PLACE) --gone[rankOf(t.entries[k])];
    // Six comparisons cover all pairs: if two 5s are gone, two 8s must be gone. Kings leave alone
    // and need no partner.
    for (int r = 1; r <= 6; ++r)
        if (gone[r] != gone[13 - r]) return false;
    return true;
}

namespace {

// A card the player can click in a pair game: free, and not hidden under
// the top card of a waste.
bool selectable(const GameRules& g, const Table& t, int p, int i) {
    if (t.at(p, i) == EMPTY_PLACE || !isFree(g, t, p, i)) return false;
    return p <= 6 || i == t.count(p) - 1;
}

// Turns a click into a move without checking that the stock accepts it; legalMoves asks
// canClickStock first.
Move stockClick(const GameRules& g, const Table& t, int p) {
    Move m;
    m.from = uint8_t(p);
    switch (g.piles[p].kind) {
    case DRAW_STOCK:
        m.kind = t.count(p) > 0 ? STOCK_TURN : REDEAL;
        break;
    case DEAL_ROW_STOCK:
        m.kind = DEAL_ROW;
        break;
    default:
        m.kind = REDEAL;
        break;
    }
    return m;
}

// While this holds, the top card of the source pile is the only card that can be placed.
bool sourceActive(const GameRules& g, const Table& t) {
    return g.sourcePile >= 0 && t.phase == 0;
}

uint8_t transferKind(const GameRules& g, const Table& t) {
    return g.openingMoves && !t.opened ? OPEN : TRANSFER;
}

} // namespace

// Lists stock clicks first, then the card moves of whichever mode the game is in: pairs, source
// pile or dragging. The caller's vector is cleared and reused, which saves allocations when many
// tables are examined.
void legalMoves(const GameRules& g, const Table& t, std::vector<Move>& moves) {
    moves.clear();
    for (int p = 0; p < g.pileCount; ++p)
        if (g.piles[p].kind != BASIC && canClickStock(g, t, p))
            moves.push_back(stockClick(g, t, p));

    if (g.maxSelected > 0) {
        struct Spot {
            int p, i;
        };
        Spot spots[MAX_ENTRIES];
        int spotCount = 0;
        for (int p = 0; p < g.pileCount; ++p)
            for (int i = 0; i < t.count(p); ++i)
                if (selectable(g, t, p, i)) spots[spotCount++] = {p, i};
        for (int x = 0; x < spotCount; ++x) {
            const Spot& a = spots[x];
            if (rankOf(t.at(a.p, a.i)) == 13) {
                Move m;
                m.kind = REMOVE;
                m.from = uint8_t(a.p);
                m.index = uint8_t(a.i);
                m.cards = 1;
                moves.push_back(m);
                continue;
            }
            // Looks at all spots, not just later ones, so each pair is listed in both orders and a
            // player may click either card first.
            for (int y = 0; y < spotCount; ++y) {
                const Spot& b = spots[y];
                if ((a.p == b.p && a.i == b.i) ||
                    rankOf(t.at(a.p, a.i)) + rankOf(t.at(b.p, b.i)) != 13)
                    continue;
                Move m;
                m.kind = REMOVE;
                m.from = uint8_t(a.p);
                m.index = uint8_t(a.i);
                m.from2 = uint8_t(b.p);
                m.index2 = uint8_t(b.i);
                m.cards = 2;
                moves.push_back(m);
            }
        }
        return;
    }

    // Stock clicks found above stay in the list; no other pile can give up a card in this phase.
    if (sourceActive(g, t)) {
        const int s = g.sourcePile;
        if (t.count(s) == 0) return;
        for (int to = 0; to < g.pileCount; ++to)
            if (to != s && canMove(g, t, s, t.count(s) - 1, to)) {
                Move m = cardMove(s, t.count(s) - 1, to, true);
                m.kind = PLACE;
                moves.push_back(m);
            }
        return;
    }

    // The same questions as canPick and canMove, with each pile's rule looked
    // up once and the cheap questions asked first.
    PileRule flagged[MAX_PILES];
    const PileRule* rule[MAX_PILES];
    for (int p = 0; p < g.pileCount; ++p) {
        // Without a flags hook the rules do not depend on the table, so pointers to the originals
        // replace the copies.
        if (g.flags) {
            flagged[p] = g.pile(t, p);
            rule[p] = &flagged[p];
        } else {
            rule[p] = &g.piles[p];
        }
    }
    // The piles that take a card at all, by the one rank that fits on their
    // top card where the build rule allows only one (any: the rule does not
    // say), each pile a bit.
    uint32_t byRank[14] = {}, anyRank = 0;
    uint8_t top[MAX_PILES] = {};
    for (int p = 0; p < g.pileCount; ++p) {
        const PileRule& d = *rule[p];
        if (d.kind != BASIC || t.count(p) >= d.maxCards || !d.acceptsDrops) continue;
        top[p] = t.last(p);
        int rank = 0; // 0: any rank; 14: none
        // This filter may let too much through but must not drop a pile that accepts would allow,
        // since a pile left out here is not asked again. Suit and colour are tested later in fits.
        if (top[p]) {
            const int o = rankOf(top[p]);
            switch (d.build.kind) {
            case SAME_SUIT_UP:
            case ANY_SUIT_UP:
                rank = o + 1;
                break;
            case DOWN:
                // Nothing goes on an Ace here, and 14 keeps the pile out of both masks. A King
                // under the upward rules reaches the same 14 through o + 1.
                rank = o == 1 ? 14 : o - 1;
                break;
            case ALTERNATE_DOWN:
                // With wrap a King could go on the Ace, so the pile is put with the undecided ones
                // and accepts has the last word.
                rank = d.build.wrap && o == 1 ? 0 : o == 1 ? 14 : o - 1;
                break;
            default:
                break;
            }
        }
        if (rank == 0)
            anyRank |= 1u << p;
        else if (rank < 14)
            byRank[rank] |= 1u << p;
    }
    const uint8_t kind = transferKind(g, t);
    for (int from = 0; from < g.pileCount; ++from) {
        const PileRule& r = *rule[from];
        const int n = t.count(from);
        if (r.kind != BASIC || !r.draggable || n == 0) continue;
        if (r.coveredBy >= 0 && t.presentCount(r.coveredBy) > 0) continue;
        const bool run = g.runPicking && r.pickFromMiddle;
        // Entries below low cannot be picked: a run holds no empty place and
        // no face-down card.
        int low = n - 1;
        // Walks down from the top while cards are present and face up. If the top itself fails,
        // low stays at n and the loop below has nothing to do.
        if (run) {
            low = n;
            while (low > 0 && t.at(from, low - 1) != EMPTY_PLACE &&
                   !isFaceDown(t.at(from, low - 1)))
                --low;
        } else if (t.at(from, n - 1) == EMPTY_PLACE) {
            continue;
        }
        for (int i = low; i < n; ++i) {
            if (run && r.wholePileRuns && i != n - 1 && i != 0) continue;
            const uint8_t card = t.at(from, i);
            const int rank = rankOf(card);
            // -1 means the hook has not been asked. Its answer does not depend on the target, so
            // it is asked at most once a card, and only after some target fits.
            int picked = run && g.allowPick ? -1 : 1;
            auto pickable = [&]() {
                if (picked < 0) picked = g.allowPick(g, t, from, i) ? 1 : 0;
                return picked == 1;
            };
            auto fits = [&](int to) {
                const PileRule& d = *rule[to];
                if (i != n - 1 && !d.acceptsRuns) return false;
                if (!accepts(d.build, card, top[to], t.baseRank)) return false;
                return !g.allowMove || g.allowMove(g, t, from, i, to);
            };
            // Clearing the pile's own bit takes the place of canMove's from == to test.
            const uint32_t candidates = (byRank[rank] | anyRank) & ~(1u << from);
            if (g.dropTarget >= 0 && (candidates >> g.dropTarget & 1) && fits(g.dropTarget)) {
                // A pressed card that fits the drop target goes there at once.
                if (pickable()) {
                    Move m = cardMove(from, i, g.dropTarget, true);
                    m.kind = kind;
                    moves.push_back(m);
                }
                // The other targets are not listed for this card, even if they would fit.
                continue;
            }
            // Visits the set bits from the lowest up, clearing one each round: 10100 in binary
            // gives pile 2, then pile 4.
            for (uint32_t left = candidates; left; left &= left - 1) {
                const int to = std::countr_zero(left);
                if (!fits(to)) continue;
                // A card that cannot be lifted fits nowhere, so the remaining targets are skipped.
                if (!pickable()) break;
                Move m = cardMove(from, i, to, true);
                m.kind = kind;
                moves.push_back(m);
            }
        }
    }
}

std::vector<Move> legalMoves(const GameRules& g, const Table& t) {
    std::vector<Move> moves;
    legalMoves(g, t, moves);
    return moves;
}

// Compares what the player does, not how the move is labelled: TRANSFER, PLACE and OPEN are alike
// here, as are the stock clicks, and flags are ignored. For removals the order of the two cards
// still counts.
bool sameAction(const Move& a, const Move& b) {
    auto group = [](uint8_t kind) { return isCardMove(kind) ? 0 : kind == REMOVE ? 2 : 1; };
    if (group(a.kind) != group(b.kind) || a.from != b.from) return false;
    switch (group(a.kind)) {
    case 0:
        return a.index == b.index && a.to == b.to;
    case 1:
        return true;
    default:
        return a.cards == b.cards && a.index == b.index &&
               (a.cards == 1 || (a.from2 == b.from2 && a.index2 == b.index2));
    }
}

// Builds the full list for each question. Since the list decides, a move that canMove allows is
// not found when the drop target has displaced it.
bool isLegal(const GameRules& g, const Table& t, const Move& m) {
    const std::vector<Move> moves = legalMoves(g, t);
    return std::find(moves.begin(), moves.end(), m) != moves.end();
}

// ----------------------------------------------------------------- change

void applyMove(const GameRules& g, Table& t, const Move& m) {
    // Changes the table without checking legality, and without the follow-up moves that play adds.
    if (isCardMove(m.kind)) {
        transfer(g, t, m.from, m.index, m.to, !(m.flags & KEEP_FACE));
        return;
    }
    switch (m.kind) {
    case STOCK_TURN:
        clickDrawStock(g, t, m.from);
        break;
    case REDEAL:
        // A redeal of a draw stock is the same click as a draw; clickDrawStock chooses by whether
        // the stock is empty.
        if (g.piles[m.from].kind == DRAW_STOCK)
            clickDrawStock(g, t, m.from);
        else
            gatherAndDeal(g, t, m.from);
        break;
    case DEAL_ROW:
        dealRow(g, t, m.from);
        break;
    case REMOVE: {
        // Both cards are read before either is removed, so that removeCard can compare the second
        // place with what it held at the start.
        const uint8_t first = t.at(m.from, m.index);
        const uint8_t second = m.cards == 2 ? t.at(m.from2, m.index2) : EMPTY_PLACE;
        removeCard(t, m.from, m.index, first);
        if (m.cards == 2) removeCard(t, m.from2, m.index2, second);
        break;
    }
    default:
        break;
    }
}

// Proposes at most one move and leaves the table alone; play applies it and asks again.
bool nextAutoMove(const GameRules& g, const Table& t, Move& out) {
    switch (g.autoPolicy) {
    case AUTO_SAFE:
        return safeFoundationMove(t, g.autoSources, g.autoSourceCount, g.foundations,
                                  g.baseFromTable ? t.baseRank : 1, g.autoWrap, out);
    case AUTO_FREECELL:
        return freecellMove(g, t, out);
    // Refilling comes second, so a gap is filled only when no foundation move is left.
    case AUTO_TWO_DECKS:
        return twoDeckFoundationMove(t, g.autoSources, g.autoSourceCount, g.foundations,
                                     g.foundationCount, out) ||
               refill(g, t, out);
    case AUTO_BASE_REFILL:
        return baseCardMove(g, t, out) || refill(g, t, out);
    default:
        return false;
    }
}

void afterMove(const GameRules& g, Table& t) {
    if (g.afterMove) g.afterMove(g, t);
}

// Plays the player's move and the automatic ones that follow it. The copy is taken before anything
// changes, so a single undo takes back the whole chain.
Undo play(const GameRules& g, Table& t, const Move& m) {
    Undo u{t};
    applyMove(g, t, m);
    // Stock clicks and removals end here, without the afterMove hook or automatic moves.
    if (!isCardMove(m.kind)) return u;
    afterMove(g, t);
    Move next;
    // The hook runs before each search, so nextAutoMove sees the table as the hook left it. The
    // limit ends the loop even if automatic moves were to go round in circles.
    for (int guard = 0; guard < 1000 && nextAutoMove(g, t, next); ++guard) {
        applyMove(g, t, next);
        afterMove(g, t);
    }
    return u;
}

bool isWon(const GameRules& g, const Table& t) {
    // A game's own test replaces the count entirely. Otherwise each listed pile must hold exactly
    // wonCount entries, and an empty list counts as won.
    if (g.won) return g.won(g, t);
    for (int k = 0; k < g.wonPileCount; ++k)
        if (t.count(g.wonPiles[k]) != g.wonCount) return false;
    return true;
}

} // namespace rules
