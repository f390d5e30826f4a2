// SPDX-License-Identifier: GPL-3.0-or-later
// The declaration of every game: its piles in list order, their build rules
// and flags, the automatic play and the stock; hooks only where a game
// differs from the shared mechanisms.

#include <initializer_list>

#include "rules/rules.h"

namespace rules {
namespace {

constexpr int ACE = 1, JACK = 11, QUEEN = 12, KING = 13;
constexpr int CLUBS = 0, DIAMONDS = 1, HEARTS = 2, SPADES = 3;

constexpr uint8_t card(int suit, int rank) {
    return cardByte(suit, rank, false);
}

Build sameSuitUp() {
    return {SAME_SUIT_UP};
}
Build anySuitUp() {
    return {ANY_SUIT_UP};
}
Build upOrDown(bool wrap) {
    Build b{UP_OR_DOWN};
    b.wrap = wrap;
    return b;
}
Build baseUp() {
    return {SAME_SUIT_UP_BASE};
}
Build down(bool sameSuit, bool emptyAccepts) {
    Build b{DOWN};
    b.sameSuit = sameSuit;
    b.emptyAccepts = emptyAccepts;
    return b;
}
Build alternate(bool kingOnlyOnEmpty, bool wrap) {
    Build b{ALTERNATE_DOWN};
    b.kingOnlyOnEmpty = kingOnlyOnEmpty;
    b.wrap = wrap;
    return b;
}

PileRule plain(int maxCards, bool acceptsDrops, Build build = {}) {
    PileRule r;
    r.maxCards = int16_t(maxCards);
    r.acceptsDrops = acceptsDrops;
    r.build = build;
    return r;
}
// Built on, never picked from.
PileRule foundation(Build build, int maxCards = 13) {
    PileRule r = plain(maxCards, true, build);
    r.draggable = false;
    return r;
}
// A tableau column; with runs, any face-up card is picked with the cards above it.
PileRule column(Build build, bool runs) {
    PileRule r = plain(999, true, build);
    r.acceptsRuns = runs;
    r.pickFromMiddle = runs;
    return r;
}
PileRule drawStock(int drawCount, int drawWaste, int restWaste, int redealLimit) {
    PileRule r;
    r.kind = DRAW_STOCK;
    r.autoTurnTop = false;
    r.drawCount = uint8_t(drawCount);
    r.drawWaste = int8_t(drawWaste);
    r.restWaste = int8_t(restWaste);
    r.redealLimit = int8_t(redealLimit);
    return r;
}
PileRule targetStock(uint8_t kind, int firstTarget, int targetCount) {
    PileRule r;
    r.kind = kind;
    r.autoTurnTop = false;
    r.firstTarget = uint8_t(firstTarget);
    r.targetCount = uint8_t(targetCount);
    return r;
}

struct Decl {
    GameRules g;

    explicit Decl(int variant) {
        g.variant = variant;
        g.saved.deck = SAVED_DECK_WHOLE;
    }
    // Adds n piles of one kind; returns the index of the first.
    int add(const PileRule& r, int n = 1) {
        const int first = g.pileCount;
        for (int i = 0; i < n; ++i)
            g.piles[g.pileCount++] = r;
        return first;
    }
    void foundations(int first, int n) {
        g.foundationCount = uint8_t(n);
        for (int i = 0; i < n; ++i)
            g.foundations[i] = uint8_t(first + i);
    }
    void sources(int first, int n) {
        for (int i = 0; i < n; ++i)
            g.autoSources[g.autoSourceCount++] = uint8_t(first + i);
    }
    void wonWhenFull(int first, int n, int cards = 13) {
        g.wonPileCount = uint8_t(n);
        for (int i = 0; i < n; ++i)
            g.wonPiles[i] = uint8_t(first + i);
        g.wonCount = uint8_t(cards);
    }
    // Pile p is dealt cards cards, the lowest faceDown of them face down.
    void dealt(int p, int cards, int faceDown = 0) {
        g.dealing.cards[p] = uint8_t(cards);
        g.dealing.faceDown[p] = uint8_t(faceDown);
    }
    // Cards brought to the front of the deck before dealing, in order.
    void fixedCards(std::initializer_list<uint8_t> cards) {
        for (uint8_t c : cards)
            g.dealing.fixed[g.dealing.fixedCount++] = c;
    }
    // The fixed cards, dealt first and one to each pile from first on, stay
    // at the bottom of those piles for good.
    void fixedBottoms(int first) {
        for (int i = 0; i < g.dealing.fixedCount; ++i)
            g.saved.piles[first + i].fixedBottom = g.dealing.fixed[i];
    }
    // What a saved table may hold on piles first..first+n-1: their faces, and
    // whether the cards lie as the piles' build rule builds them.
    void saved(int first, int n, uint8_t faces, bool built = false) {
        for (int i = 0; i < n; ++i)
            g.saved.piles[first + i] = {faces, built, g.saved.piles[first + i].fixedBottom};
    }
    // Names piles first..first+n-1 as the help pages do: kind, and the
    // number of the first (0: the one place of its kind), the next numbers
    // going up by step.
    void name(int first, int n, uint8_t kind, int number = 1, int step = 1) {
        for (int i = 0; i < n; ++i)
            g.names[first + i] = {kind, uint8_t(number == 0 ? 0 : number + i * step)};
    }
    // Piles first..first+n-1 are interchangeable for the solver (while pile
    // whileEmpty is empty, unless -1).
    void interchangeable(int first, int n, int whileEmpty = -1) {
        PileGroup& grp = g.solver.interchangeable[g.solver.groupCount++];
        grp.first = uint8_t(first);
        grp.count = uint8_t(n);
        grp.whileEmpty = int8_t(whileEmpty);
    }
};

int cardsIn(const Table& t, int first, int n) {
    int total = 0;
    for (int i = 0; i < n; ++i)
        total += t.presentCount(first + i);
    return total;
}

// Cards from index to the top that step down by one; alternating colours or
// one suit.
bool isRun(const Table& t, int p, int index, bool sameSuit) {
    uint8_t below = t.at(p, index);
    if (!below) return false;
    for (int i = index + 1; i < t.count(p); ++i) {
        const uint8_t c = t.at(p, i);
        if (!c || rankOf(c) != rankOf(below) - 1) return false;
        if (sameSuit ? suitOf(c) != suitOf(below) : isBlack(c) == isBlack(below)) return false;
        below = c;
    }
    return true;
}

// ------------------------------------------------------------------ Klondike

GameRules klondike(int variant, int drawCount) {
    Decl d(variant);
    d.g.runPicking = true;
    d.add(foundation(sameSuitUp()), 4);
    d.add(column(alternate(true, false), true), 7);
    const int w1 = d.add(plain(drawCount, false));
    PileRule rest = plain(999, false);
    rest.coveredBy = int8_t(w1);
    const int w2 = d.add(rest);
    const int stock = d.add(drawStock(drawCount, w1, w2, drawCount == 1 ? 0 : 2));
    d.name(0, 4, NAME_FOUNDATION);
    d.name(4, 7, NAME_COLUMN);
    d.name(w1, 2, NAME_WASTE, 0);
    d.name(stock, 1, NAME_STOCK, 0);
    d.foundations(0, 4);
    d.g.autoPolicy = AUTO_SAFE;
    d.sources(4, 7);
    d.wonWhenFull(0, 4);
    for (int i = 0; i < 7; ++i)
        d.dealt(4 + i, i + 1, i);
    d.dealt(13, 24, 24);
    d.saved(0, 4, FACES_UP, true);
    d.saved(4, 7, FACES_UNDER);
    d.saved(w1, 2, FACES_UP);
    d.saved(stock, 1, FACES_DOWN);
    d.interchangeable(0, 4);
    d.interchangeable(4, 7);
    d.g.solver.search = SEARCH_KLONDIKE;
    d.g.solver.generalLookNodes = 8000;
    d.g.solver.weighPositions = drawCount == 3;
    d.g.solver.dominance = DOMINATE_SAFE_WASTE | DOMINATE_HOME_BY_RANKS | DOMINATE_TALON_FOR_USE |
                           DOMINATE_EMPTY_FOR_KING;
    d.g.solver.deadEnd = DEAD_END_BLOCKED_CARD;
    return d.g;
}

// ------------------------------------------------------------------ Freecell

constexpr int FC_TABLEAU = 4, FC_CELLS = 12;

int freecellRunLimit(const Table& t) {
    int cells = 0, columns = 0;
    for (int i = 0; i < 4; ++i)
        cells += t.count(FC_CELLS + i) == 0;
    for (int i = 0; i < 8; ++i)
        columns += t.count(FC_TABLEAU + i) == 0;
    return (cells + 1) << columns;
}

GameRules freecell() {
    Decl d(FREECELL);
    d.g.runPicking = true;
    d.add(foundation(sameSuitUp()), 4);
    d.add(column(alternate(false, false), true), 8);
    d.add(plain(1, true), 4);
    // The foundations are laid out from right to left.
    d.name(0, 4, NAME_FOUNDATION, 4, -1);
    d.name(4, 8, NAME_COLUMN);
    d.name(12, 4, NAME_FREE_CELL);
    d.foundations(0, 4);
    d.g.autoPolicy = AUTO_FREECELL;
    d.sources(FC_TABLEAU, 12);
    d.wonWhenFull(0, 4);
    d.g.allowPick = [](const GameRules&, const Table& t, int p, int index) {
        return freecellRunLimit(t) >= t.count(p) - index && isRun(t, p, index, false);
    };
    d.g.allowMove = [](const GameRules&, const Table& t, int from, int index, int to) {
        const int n = t.count(from) - index;
        if (n == 1) return true;
        const int limit = t.count(to) > 0 ? freecellRunLimit(t) : freecellRunLimit(t) >> 1;
        return limit >= n;
    };
    for (int i = 0; i < 8; ++i)
        d.dealt(FC_TABLEAU + i, i < 4 ? 7 : 6);
    d.saved(0, 4, FACES_UP, true);
    d.saved(FC_TABLEAU, 8, FACES_UP);
    d.saved(FC_CELLS, 4, FACES_UP);
    d.interchangeable(0, 4);
    d.interchangeable(4, 8);
    d.interchangeable(12, 4);
    d.g.solver.search = SEARCH_FREECELL;
    d.g.solver.weighPositions = true;
    d.g.solver.freecellMoveWeights = true;
    d.g.solver.firstEmptyOnly = true;
    return d.g;
}

// ----------------------------------------------------------- Idiot's Delight

GameRules idiotsDelight() {
    Decl d(IDIOTS_DELIGHT);
    d.add(foundation(sameSuitUp()), 4);
    d.add(column(alternate(false, false), false), 9);
    d.add(plain(1, false), 7);
    d.name(0, 4, NAME_FOUNDATION);
    d.name(4, 9, NAME_COLUMN);
    d.name(13, 7, NAME_RESERVE);
    d.foundations(0, 4);
    d.g.autoPolicy = AUTO_SAFE;
    d.sources(4, 16);
    d.wonWhenFull(0, 4);
    for (int i = 0; i < 9; ++i)
        d.dealt(4 + i, i + 1);
    for (int i = 0; i < 7; ++i)
        d.dealt(13 + i, 1);
    d.saved(0, 4, FACES_UP, true);
    d.saved(4, 9, FACES_UP);
    d.saved(13, 7, FACES_UP);
    d.interchangeable(0, 4);
    d.interchangeable(4, 9);
    d.interchangeable(13, 7);
    d.g.solver.search = SEARCH_IDIOTS_DELIGHT;
    d.g.solver.bestFirstNodes = 300'000;
    return d.g;
}

// ------------------------------------------------------------------- Pyramid

GameRules pyramid() {
    Decl d(PYRAMID);
    d.g.maxSelected = 2;
    for (int i = 0; i < 7; ++i)
        d.add(plain(7 - i, false));
    const int w1 = d.add(plain(1, false));
    const int w2 = d.add(plain(999, false));
    const int stock = d.add(drawStock(1, w1, w2, 2));
    // The first pile is the bottom row; the rows count from the top.
    d.name(0, 7, NAME_ROW, 7, -1);
    d.name(w1, 1, NAME_WASTE, 0);
    d.name(w2, 1, NAME_SECOND_WASTE, 0);
    d.name(stock, 1, NAME_STOCK, 0);
    d.g.won = [](const GameRules&, const Table& t) {
        return cardsIn(t, 0, 9) == 0 && t.count(9) == 0;
    };
    for (int i = 0; i < 7; ++i)
        d.dealt(i, 7 - i);
    d.dealt(9, 24, 24);
    // Cards leave the table, so a saved table holds part of the deck.
    d.g.saved.deck = SAVED_DECK_PART;
    d.saved(0, 7, FACES_UP);
    d.saved(w1, 2, FACES_UP);
    d.saved(stock, 1, FACES_DOWN);
    d.g.saved.fits = pairTableFits;
    d.g.solver.search = SEARCH_PYRAMID;
    return d.g;
}

// ---------------------------------------------------------------------- Golf

GameRules golf() {
    Decl d(GOLF);
    d.add(plain(5, false), 7);
    PileRule f = foundation(upOrDown(false), 999);
    f.onlyTopFaceUp = true;
    const int home = d.add(f);
    const int stock = d.add(drawStock(1, home, -1, 0));
    d.name(0, 7, NAME_COLUMN);
    d.name(home, 1, NAME_FOUNDATION, 0);
    d.name(stock, 1, NAME_STOCK, 0);
    d.g.dropTarget = int8_t(home);
    d.g.won = [](const GameRules&, const Table& t) { return cardsIn(t, 0, 7) == 0; };
    for (int i = 0; i < 7; ++i)
        d.dealt(i, 5);
    d.dealt(home, 1);
    d.dealt(home + 1, 16, 16);
    d.saved(0, 7, FACES_UP);
    d.saved(stock, 1, FACES_DOWN);
    d.interchangeable(0, 7);
    d.g.solver.search = SEARCH_GOLF;
    d.g.solver.putAwayFirst = uint8_t(home);
    d.g.solver.putAwayCount = 1;
    return d.g;
}

// --------------------------------------------------------------------- Yukon

GameRules yukon() {
    Decl d(YUKON);
    d.g.runPicking = true;
    d.add(foundation(sameSuitUp()), 4);
    d.add(column(alternate(true, false), true), 7);
    d.name(0, 4, NAME_FOUNDATION);
    d.name(4, 7, NAME_COLUMN);
    d.foundations(0, 4);
    d.g.autoPolicy = AUTO_SAFE;
    d.sources(4, 7);
    d.wonWhenFull(0, 4);
    for (int i = 0; i < 7; ++i)
        d.dealt(4 + i, i == 0 ? 1 : i + 5, i);
    d.saved(0, 4, FACES_UP, true);
    d.saved(4, 7, FACES_UNDER);
    d.interchangeable(0, 4);
    d.interchangeable(4, 7);
    d.g.solver.search = SEARCH_YUKON;
    d.g.solver.deadEnd = DEAD_END_BLOCKED_CARD;
    return d.g;
}

// ------------------------------------------------------------------ Canfield

GameRules canfield() {
    Decl d(CANFIELD);
    d.g.runPicking = true;
    d.add(foundation(baseUp()), 4);
    PileRule t = column(alternate(false, true), true);
    t.wholePileRuns = true;
    d.add(t, 4);
    PileRule reserve = plain(13, false);
    reserve.draggable = false;
    reserve.autoTurnTop = false;
    const int r = d.add(reserve);
    const int w1 = d.add(plain(3, false));
    PileRule rest = plain(999, false);
    rest.coveredBy = int8_t(w1);
    const int w2 = d.add(rest);
    const int stock = d.add(drawStock(3, w1, w2, -1));
    d.name(0, 4, NAME_FOUNDATION);
    d.name(4, 4, NAME_TABLEAU_PILE);
    d.name(r, 1, NAME_RESERVE, 0);
    d.name(w1, 2, NAME_WASTE, 0);
    d.name(stock, 1, NAME_STOCK, 0);
    d.foundations(0, 4);
    d.g.autoPolicy = AUTO_BASE_REFILL;
    d.sources(4, 4);
    for (int i = 0; i < 4; ++i)
        d.g.refillColumns[i] = uint8_t(4 + i);
    d.g.refillColumnCount = 4;
    d.g.refillSources[0] = uint8_t(r);
    d.g.refillSources[1] = uint8_t(w1);
    d.g.refillSources[2] = uint8_t(w2);
    d.g.refillSourceCount = 3;
    d.g.refillKeepFace = 1;
    d.wonWhenFull(0, 4);
    d.dealt(0, 1);
    for (int i = 0; i < 4; ++i)
        d.dealt(4 + i, 1);
    d.dealt(r, 13, 13);
    d.dealt(w2 + 1, 34, 34);
    // The card dealt to the first foundation sets the base rank.
    d.g.afterDeal = [](const GameRules&, Table& t) {
        t.baseRank = t.count(0) > 0 ? uint8_t(rankOf(t.at(0, 0))) : 0;
    };
    d.g.state = STATE_BASE_RANK;
    // A saved game stores no bytes of its own: the base rank is the rank of
    // the card at the bottom of the first foundation. A table without that
    // card cannot come from play, so it is refused.
    d.g.saved.loadState = [](const GameRules&, const uint8_t*, Table& t) {
        if (t.count(0) == 0 || t.at(0, 0) == EMPTY_PLACE) return false;
        t.baseRank = uint8_t(rankOf(t.at(0, 0)));
        return true;
    };
    d.saved(0, 4, FACES_UP, true);
    d.saved(4, 4, FACES_UP);
    d.saved(r, 1, FACES_DOWN);
    d.saved(w1, 2, FACES_UP);
    d.saved(stock, 1, FACES_DOWN);
    d.interchangeable(0, 4);
    d.interchangeable(4, 4);
    d.g.solver.search = SEARCH_CANFIELD;
    d.g.solver.bestFirstNodes = 300'000;
    return d.g;
}

// -------------------------------------------------------------------- Scarab

GameRules scarab() {
    Decl d(SCARAB);
    d.g.runPicking = true;
    d.add(foundation(down(false, true)), 2);
    d.add(foundation(anySuitUp()), 2);
    PileRule t = column(upOrDown(true), false);
    t.onlyTopFaceUp = true;
    d.add(t, 8);
    d.name(0, 4, NAME_FOUNDATION);
    // Two rows of four: the upper row takes the odd places of the list.
    for (int i = 0; i < 8; ++i)
        d.name(4 + i, 1, NAME_PILE, i % 2 == 0 ? 1 + i / 2 : 5 + i / 2);
    d.wonWhenFull(0, 4);
    d.fixedCards({card(HEARTS, KING), card(DIAMONDS, KING), card(CLUBS, ACE), card(SPADES, ACE)});
    for (int i = 0; i < 4; ++i)
        d.dealt(i, 1);
    for (int i = 0; i < 8; ++i)
        d.dealt(4 + i, 6, 5);
    d.fixedBottoms(0);
    d.saved(0, 4, FACES_UP, true);
    d.interchangeable(0, 2);
    d.interchangeable(2, 2);
    d.interchangeable(4, 8);
    d.g.solver.search = SEARCH_SCARAB;
    // For the reserve games' search where it is named instead: a short
    // best-first stage finds the easy wins; the general search decides the
    // rest (on deals 1-30 at 1 s: 17 won against 14 with the stage's own
    // complete search after it).
    d.g.solver.firstStageStore = 20'000;
    d.g.solver.proofByGeneral = true;
    // The columns and the foundations take any card of the rank they need.
    d.g.solver.ranksOnly = true;
    return d.g;
}

// ------------------------------------------------------------------- Duchess

constexpr int DU_TABLEAU = 4, DU_RESERVES = 8, DU_WASTE = 12, DU_STOCK = 13;

GameRules duchess() {
    Decl d(DUCHESS);
    d.g.runPicking = true;
    d.g.openingMoves = true;
    d.add(foundation(baseUp()), 4);
    d.add(column(alternate(false, true), true), 4);
    d.add(plain(3, false), 4);
    const int w = d.add(plain(999, false));
    const int stock = d.add(drawStock(1, w, -1, 1));
    d.name(0, 4, NAME_FOUNDATION);
    d.name(DU_TABLEAU, 4, NAME_TABLEAU_PILE);
    d.name(DU_RESERVES, 4, NAME_RESERVE);
    d.name(w, 1, NAME_WASTE, 0);
    d.name(stock, 1, NAME_STOCK, 0);
    d.foundations(0, 4);
    d.g.autoPolicy = AUTO_SAFE;
    d.g.autoWrap = true;
    d.g.baseFromTable = true;
    d.sources(DU_RESERVES, 4);
    d.sources(DU_TABLEAU, 4);
    d.sources(DU_WASTE, 1);
    d.wonWhenFull(0, 4);
    // The tableau and the stock open with the opening move.
    d.g.flags = [](const Table& t, int p, PileRule& r) {
        if (p >= DU_TABLEAU && p < DU_TABLEAU + 4) {
            r.draggable = t.opened != 0;
            r.acceptsDrops = t.opened != 0;
        } else if (p == DU_STOCK) {
            r.draggable = t.opened != 0;
        }
    };
    d.g.allowMove = [](const GameRules&, const Table& t, int from, int, int to) {
        const bool toTableau = to >= DU_TABLEAU && to < DU_TABLEAU + 4;
        if (!toTableau || t.count(to) > 0) return true;
        const int reserveCards = cardsIn(t, DU_RESERVES, 4);
        if (from >= DU_TABLEAU && from < DU_TABLEAU + 4) return reserveCards == 0;
        if (from == DU_WASTE) return reserveCards == 0 && cardsIn(t, DU_TABLEAU, 4) < 4;
        return true;
    };
    // The opening move fixes the base rank of all four foundations.
    d.g.afterMove = [](const GameRules&, Table& t) {
        if (t.opened) return;
        for (int f = 0; f < 4; ++f)
            if (t.count(f) == 1 && t.at(f, 0)) {
                t.baseRank = uint8_t(rankOf(t.at(f, 0)));
                t.opened = 1;
                return;
            }
    };
    for (int i = 0; i < 4; ++i) {
        d.dealt(DU_TABLEAU + i, 1);
        d.dealt(DU_RESERVES + i, 3);
    }
    d.dealt(DU_STOCK, 36, 36);
    d.g.state = STATE_BASE_RANK | STATE_OPENED;
    // A saved game stores whether the game is opened and the base rank (0
    // while it is not).
    d.g.saved.stateBytes = 2;
    d.g.saved.saveState = [](const Table& t, uint8_t* bytes) {
        bytes[0] = t.opened;
        bytes[1] = t.baseRank;
    };
    d.g.saved.loadState = [](const GameRules&, const uint8_t* bytes, Table& t) {
        if (bytes[0] == 0 && bytes[1] == 0) {
            t.opened = 0;
            t.baseRank = 0;
            return true;
        }
        if (bytes[0] != 1 || bytes[1] < ACE || bytes[1] > KING) return false;
        t.opened = 1;
        t.baseRank = bytes[1];
        return true;
    };
    // The opening move puts the first card on a foundation; before it no
    // foundation holds one.
    d.g.saved.fits = [](const GameRules&, const Table& t) {
        const int onFoundations = t.count(0) + t.count(1) + t.count(2) + t.count(3);
        return t.opened != 0 ? onFoundations > 0 : onFoundations == 0;
    };
    d.saved(0, 4, FACES_UP, true);
    d.saved(DU_TABLEAU, 4, FACES_UP);
    d.saved(DU_RESERVES, 4, FACES_UP);
    d.saved(DU_WASTE, 1, FACES_UP);
    d.saved(DU_STOCK, 1, FACES_DOWN);
    d.interchangeable(0, 4);
    d.interchangeable(4, 4);
    d.interchangeable(8, 4);
    d.g.solver.search = SEARCH_RESERVE;
    // Its best-first stage spends the two passes of the stock sparingly:
    // a turn weighs three times a card put away (on deals 1-30 at 1 s,
    // 20 won against 10 with a turn weighing 30).
    d.g.solver.weights.turn = 300;
    // Some deals fall to the general search's first greedy line at once
    // (8 of deals 1-100 that the stage misses at 2 s).
    d.g.solver.generalProbe = 50'000;
    return d.g;
}

// --------------------------------------------------------------------- Clock

GameRules clock() {
    static const int capacity[12] = {4, 5, 5, 5, 5, 4, 4, 4, 4, 4, 4, 4};
    Decl d(CLOCK);
    d.g.runPicking = true;
    for (int i = 0; i < 12; ++i)
        d.add(foundation(baseUp(), capacity[i]));
    d.add(column(down(false, true), false), 8);
    // A clock pile's number is its hour: the first stands at twelve.
    d.name(0, 1, NAME_CLOCK_PILE, 12);
    d.name(1, 11, NAME_CLOCK_PILE, 1);
    d.name(12, 8, NAME_TABLEAU_PILE);
    d.g.won = [](const GameRules&, const Table& t) { return cardsIn(t, 0, 12) == 52; };
    d.fixedCards({card(DIAMONDS, 9), card(SPADES, 10), card(HEARTS, JACK), card(CLUBS, QUEEN),
                  card(DIAMONDS, KING), card(SPADES, 2), card(HEARTS, 3), card(CLUBS, 4),
                  card(DIAMONDS, 5), card(SPADES, 6), card(HEARTS, 7), card(CLUBS, 8)});
    for (int i = 0; i < 12; ++i)
        d.dealt(i, 1);
    for (int i = 0; i < 8; ++i)
        d.dealt(12 + i, 5);
    d.fixedBottoms(0);
    d.saved(0, 12, FACES_UP, true);
    d.saved(12, 8, FACES_UP);
    d.interchangeable(12, 8);
    d.g.solver.search = SEARCH_CLOCK;
    d.g.solver.putAwayCount = 12;
    return d.g;
}

// ------------------------------------------------------------------ Strategy

constexpr int ST_TABLEAU = 4, ST_SOURCE = 12;

GameRules strategy() {
    Decl d(STRATEGY);
    d.g.runPicking = true;
    PileRule f = foundation(sameSuitUp());
    d.add(f, 4);
    PileRule t = column(Build{}, true);
    d.add(t, 8);
    PileRule p = plain(48, false);
    d.add(p);
    d.name(0, 4, NAME_FOUNDATION);
    d.name(ST_TABLEAU, 8, NAME_TABLEAU_PILE);
    d.name(ST_SOURCE, 1, NAME_STOCK, 0);
    d.g.sourcePile = int8_t(ST_SOURCE);
    d.wonWhenFull(0, 4);
    // Placing: the piles take any card from the source and give none;
    // playing: the piles give their top cards to the foundations.
    d.g.flags = [](const Table& t, int pile, PileRule& r) {
        const bool placing = t.phase == 0;
        if (pile < ST_TABLEAU) {
            r.acceptsDrops = !placing;
        } else if (pile < ST_SOURCE) {
            r.acceptsDrops = placing;
            r.draggable = !placing;
        }
    };
    d.g.afterMove = [](const GameRules&, Table& t) {
        if (t.phase == 0 && t.presentCount(ST_SOURCE) == 0) t.phase = 1;
    };
    d.fixedCards({card(HEARTS, ACE), card(DIAMONDS, ACE), card(SPADES, ACE), card(CLUBS, ACE)});
    for (int i = 0; i < 4; ++i)
        d.dealt(i, 1);
    d.dealt(ST_SOURCE, 48);
    d.g.state = STATE_PHASE;
    // A saved game stores nothing beyond the piles: the phase follows the
    // cards left to place.
    d.g.saved.loadState = [](const GameRules&, const uint8_t*, Table& t) {
        t.phase = t.presentCount(ST_SOURCE) == 0 ? 1 : 0;
        return true;
    };
    d.fixedBottoms(0);
    d.saved(0, 4, FACES_UP, true);
    d.saved(ST_TABLEAU, 8, FACES_UP);
    d.saved(ST_SOURCE, 1, FACES_UP);
    d.interchangeable(0, 4);
    d.interchangeable(4, 8);
    d.g.solver.search = SEARCH_STRATEGY;
    d.g.solver.deadEnd = DEAD_END_PLACING_CIRCLE;
    return d.g;
}

// ------------------------------------------------------------------- Aces Up

constexpr int AU_DISCARD = 4;

GameRules acesUp() {
    Decl d(ACES_UP);
    d.add(plain(999, true), 4);
    PileRule discard = plain(999, true);
    discard.draggable = false;
    discard.onlyTopFaceUp = true;
    d.add(discard);
    const int stock = d.add(targetStock(DEAL_ROW_STOCK, 0, 4));
    d.name(0, 4, NAME_PILE);
    d.name(AU_DISCARD, 1, NAME_DISCARD_PILE, 0);
    d.name(stock, 1, NAME_STOCK, 0);
    d.g.dropTarget = int8_t(AU_DISCARD);
    d.wonWhenFull(AU_DISCARD, 1, 48);
    // A card is discarded while another pile shows a higher card of its suit
    // (aces high); any card fills an empty pile.
    d.g.allowMove = [](const GameRules&, const Table& t, int from, int index, int to) {
        if (to != AU_DISCARD && t.presentCount(to) == 0) return true;
        const uint8_t c = t.at(from, index);
        if (!c || rankOf(c) == ACE) return false;
        for (int p = 0; p < 4; ++p) {
            if (p == to || t.presentCount(p) == 0) continue;
            const uint8_t top = t.last(p);
            if (top && suitOf(top) == suitOf(c) && (rankOf(top) == ACE || rankOf(top) > rankOf(c)))
                return true;
        }
        return false;
    };
    for (int i = 0; i < 4; ++i)
        d.dealt(i, 1);
    d.dealt(AU_DISCARD + 1, 48, 48);
    d.saved(0, 4, FACES_UP);
    d.saved(stock, 1, FACES_DOWN);
    d.interchangeable(0, 4, 5);
    d.g.solver.search = SEARCH_ACES_UP;
    d.g.solver.weighPositions = true;
    return d.g;
}

// -------------------------------------------------------------------- Corona

GameRules corona() {
    Decl d(CORONA);
    d.g.runPicking = true;
    d.add(foundation(sameSuitUp()), 8);
    // The lower row comes first in the pile list; the automatic play looks at
    // the upper row first.
    d.add(column(down(true, false), false), 12);
    const int waste = d.add(plain(999, false));
    const int stock = d.add(drawStock(1, waste, -1, 0));
    d.name(0, 8, NAME_FOUNDATION);
    d.name(8, 6, NAME_TABLEAU_PILE, 7);
    d.name(14, 6, NAME_TABLEAU_PILE, 1);
    d.name(waste, 1, NAME_WASTE, 0);
    d.name(stock, 1, NAME_STOCK, 0);
    d.foundations(0, 8);
    d.g.autoPolicy = AUTO_TWO_DECKS;
    d.sources(14, 6);
    d.sources(8, 6);
    for (int i = 0; i < 12; ++i)
        d.g.refillColumns[i] = d.g.autoSources[i];
    d.g.refillColumnCount = 12;
    d.g.refillSources[0] = uint8_t(waste);
    d.g.refillSources[1] = uint8_t(stock);
    d.g.refillSourceCount = 2;
    d.g.refillKeepFace = 1;
    d.wonWhenFull(0, 8);
    d.g.dealing.decks = 2;
    for (int i = 0; i < 12; ++i)
        d.dealt(8 + i, 3);
    d.dealt(stock, 68, 68);
    d.saved(0, 8, FACES_UP, true);
    d.saved(8, 12, FACES_UP);
    d.saved(waste, 1, FACES_UP);
    d.saved(stock, 1, FACES_DOWN);
    d.interchangeable(0, 8);
    d.g.solver.weighPositions = true;
    d.g.solver.search = SEARCH_CORONA;
    // The cards out of order in the columns weigh most (on deals 1-30), then
    // those above a lower card of their suit (on deals 31-90: 20 won at 2 s
    // against 15 without).
    d.g.solver.weights = {100, 0, 20, 20, 0, 50, 0, 5, 40};
    // A table Corona's own search does not model goes to the reserve games'
    // search, which first lets the general search's greedy line try it.
    d.g.solver.generalProbe = 50'000;
    return d.g;
}

// -------------------------------------------------------------------- Spider

constexpr int SP_FOUNDATIONS = 0, SP_TABLEAU = 8;

GameRules spider(int variant) {
    Decl d(variant);
    d.g.runPicking = true;
    PileRule f = foundation(Build{});
    f.acceptsRuns = true;
    d.add(f, 8);
    d.add(column(down(false, true), true), 10);
    const int stock = d.add(targetStock(DEAL_ROW_STOCK, SP_TABLEAU, 10));
    d.name(SP_FOUNDATIONS, 8, NAME_FOUNDATION);
    d.name(SP_TABLEAU, 10, NAME_COLUMN);
    d.name(stock, 1, NAME_STOCK, 0);
    d.wonWhenFull(SP_FOUNDATIONS, 8);
    d.g.allowPick = [](const GameRules&, const Table& t, int p, int index) {
        return isRun(t, p, index, true);
    };
    // Only a whole suit, king down to ace, goes up.
    d.g.allowMove = [](const GameRules&, const Table& t, int from, int index, int to) {
        if (to >= SP_TABLEAU) return true;
        return t.count(from) - index == 13 && isRun(t, from, index, true);
    };
    d.g.dealing.decks = 2;
    d.g.dealing.suits = uint8_t(variant == SPIDER_1 ? 1 : variant == SPIDER_2 ? 2 : 4);
    for (int i = 0; i < 10; ++i)
        d.dealt(SP_TABLEAU + i, i < 4 ? 6 : 5, i < 4 ? 5 : 4);
    d.dealt(SP_TABLEAU + 10, 50, 50);
    d.saved(SP_FOUNDATIONS, 8, FACES_UP);
    d.saved(SP_TABLEAU, 10, FACES_UNDER);
    d.saved(stock, 1, FACES_DOWN);
    // A foundation holds nothing or one whole suit, king at the bottom.
    d.g.saved.fits = [](const GameRules&, const Table& t) {
        for (int f = SP_FOUNDATIONS; f < SP_FOUNDATIONS + 8; ++f)
            if (t.count(f) != 0 &&
                (t.count(f) != 13 || rankOf(t.at(f, 0)) != KING || !isRun(t, f, 0, true)))
                return false;
        return true;
    };
    d.interchangeable(0, 8);
    d.interchangeable(8, 10, 18);
    d.g.solver.search = SEARCH_SPIDER;
    d.g.solver.firstStageStore = 1'500'000;
    d.g.solver.weighing = WEIGH_SPIDER;
    d.g.solver.pruning = PRUNE_SPIDER_RUNS;
    d.g.solver.weighPositions = true;
    return d.g;
}

// --------------------------------------------------------------------- Cruel

GameRules cruel() {
    Decl d(CRUEL);
    d.g.runPicking = true;
    d.add(foundation(sameSuitUp()), 4);
    PileRule t = column(down(true, false), false);
    t.onlyTopFaceUp = true;
    d.add(t, 12);
    const int spot = d.add(targetStock(REDEAL_STOCK, 4, 12));
    d.name(0, 4, NAME_FOUNDATION);
    d.name(4, 12, NAME_PILE);
    d.name(spot, 1, NAME_REDEAL_SPOT, 0);
    d.wonWhenFull(0, 4);
    d.fixedCards({card(HEARTS, ACE), card(DIAMONDS, ACE), card(CLUBS, ACE), card(SPADES, ACE)});
    for (int i = 0; i < 4; ++i)
        d.dealt(i, 1);
    for (int i = 0; i < 12; ++i)
        d.dealt(4 + i, 4, 3);
    d.fixedBottoms(0);
    d.saved(0, 4, FACES_UP, true);
    d.interchangeable(0, 4);
    // For the reserve games' search where it is named instead: its wins
    // come sooner best first by the solver's own weighing (on 1000 deals at
    // 2 s).
    d.g.solver.firstStageStore = 300'000;
    d.g.solver.search = SEARCH_CRUEL;
    return d.g;
}

struct Catalogue {
    GameRules games[VARIANT_COUNT];
    Catalogue()
        : games{klondike(KLONDIKE_1, 1),
                klondike(KLONDIKE_3, 3),
                freecell(),
                idiotsDelight(),
                pyramid(),
                golf(),
                yukon(),
                canfield(),
                scarab(),
                duchess(),
                clock(),
                strategy(),
                acesUp(),
                corona(),
                spider(SPIDER_1),
                spider(SPIDER_2),
                spider(SPIDER_4),
                cruel()} {
        for (int v = 0; v < VARIANT_COUNT; ++v)
            games[v].view = viewOf(v);
    }
};

} // namespace

const char* nameOfKind(uint8_t kind) {
    static const char* const words[] = {
        "Pile",         "Foundation", "Column",       "Free cell", "Reserve",
        "Row",          "Waste",      "Second waste", "Stock",     "Tableau pile",
        "Discard pile", "Clock pile", "Redeal spot"};
    return kind < sizeof words / sizeof words[0] ? words[kind] : "Pile";
}

std::string pileName(const GameRules& g, int p) {
    if (p < 0 || p >= g.pileCount) return std::string();
    const PileName& n = g.names[p];
    const std::string word = nameOfKind(n.kind);
    if (n.number == 0) return word;
    if (n.kind == NAME_CLOCK_PILE) {
        static const char* const hours[] = {"",     "one",    "two",   "three", "four",
                                            "five", "six",    "seven", "eight", "nine",
                                            "ten",  "eleven", "twelve"};
        return word + " at " + (n.number <= 12 ? hours[n.number] : std::to_string(n.number)) +
               " o'clock";
    }
    return word + " " + std::to_string(n.number);
}

int pileNamed(const GameRules& g, uint8_t kind, int number) {
    for (int p = 0; p < g.pileCount; ++p)
        if (g.names[p].kind == kind && g.names[p].number == number) return p;
    return -1;
}

const GameRules& rulesFor(int variant) {
    static const Catalogue catalogue;
    if (variant < 0 || variant >= VARIANT_COUNT) variant = KLONDIKE_3;
    return catalogue.games[variant];
}

} // namespace rules
