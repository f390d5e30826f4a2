// SPDX-License-Identifier: GPL-3.0-or-later
#include "solver/freecell.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <optional>
#include <queue>
#include <unordered_map>

#include "solver/stage.h"

namespace solver {

namespace {

constexpr int FOUNDATIONS = 0, COLUMNS = 4, CELLS = 12, PILES = 16;

// ------------------------------------------------------------ position

// A column holds at most the cards dealt to it below its top card and a run
// of twelve above; a longer one is left to the general search.
constexpr int LONGEST = 32, LONGEST_DEALT = LONGEST - 12;

// The search's position: cards as 1..52 (suit * 13 + rank), the columns in
// any order while it works on them. Packed, the columns go by their bottom
// cards (highest first, empty ones last) and the cells by their cards.
struct Pos {
    uint8_t home[4]; // rank on the foundation, by suit
    uint8_t cell[4]; // 0 for a free cell
    uint8_t len[8];
    uint8_t col[8][LONGEST];
};

// The bytes of a position before its columns' cards. A move and the
// automatic play after it change only these and the places above a
// column's length that the move fills (a card that leaves a column stays in
// its array, above the length), so putting these back undoes the move: the
// searches make each move in place and undo it so, never copying the whole
// position.
struct Head {
    uint8_t home[4], cell[4], len[8];
};
static_assert(offsetof(Pos, col) == sizeof(Head));

Head headOf(const Pos& p) {
    Head h;
    std::memcpy(&h, &p, sizeof h);
    return h;
}
void restore(Pos& p, const Head& h) {
    std::memcpy(&p, &h, sizeof h);
}

// Each card's suit and rank, and whether it is black, looked up (0 and the
// bytes past 52 are no card; they are never asked).
struct CardFacts {
    uint8_t suit[256], rank[256], black[256];
};
constexpr CardFacts CARD_FACTS = [] {
    CardFacts f{};
    for (int c = 1; c <= 52; ++c) {
        f.suit[c] = uint8_t((c - 1) / 13);
        f.rank[c] = uint8_t((c - 1) % 13 + 1);
        f.black[c] = f.suit[c] == 0 || f.suit[c] == 3;
    }
    return f;
}();

int suitOfCard(uint8_t c) {
    return CARD_FACTS.suit[c];
}
int rankOfCard(uint8_t c) {
    return CARD_FACTS.rank[c];
}
bool black(uint8_t c) {
    return CARD_FACTS.black[c];
}
bool fits(uint8_t card, uint8_t under) {
    return rankOfCard(card) + 1 == rankOfCard(under) && black(card) != black(under);
}

// The game's safe play: an ace, a two on its ace, any other card once both
// suits of the other colour have come up to one below it.
bool safe(const Pos& p, uint8_t c) {
    const int s = suitOfCard(c), r = rankOfCard(c);
    if (p.home[s] != r - 1) return false;
    if (r <= 2) return true;
    if (black(c)) return p.home[1] >= r - 1 && p.home[2] >= r - 1;
    return p.home[0] >= r - 1 && p.home[3] >= r - 1;
}

// Every safe card home. Whatever the order, the same cards go (a card once
// safe on top stays so until it goes), so this is the game's own chain.
void autoplay(Pos& p) {
    for (bool moved = true; moved;) {
        moved = false;
        for (int i = 0; i < 8; ++i)
            while (p.len[i] && safe(p, p.col[i][p.len[i] - 1])) {
                ++p.home[suitOfCard(p.col[i][--p.len[i]])];
                moved = true;
            }
        for (int i = 0; i < 4; ++i)
            if (p.cell[i] && safe(p, p.cell[i])) {
                ++p.home[suitOfCard(p.cell[i])];
                p.cell[i] = 0;
                moved = true;
            }
    }
}

bool won(const Pos& p) {
    return p.home[0] == 13 && p.home[1] == 13 && p.home[2] == 13 && p.home[3] == 13;
}

// The packed bytes: four ranks, four cells in falling order, then each
// column bottom up with a zero after it; at most 68 bytes.
constexpr int PACKED_MAX = 4 + 4 + 52 + 8;
// The room a packing is written into: each column goes as its whole array,
// the next column written over what lies past its cards.
constexpr int PACK_ROOM = PACKED_MAX + LONGEST;

// The columns in packing order: by their bottom cards, highest first, the
// empty ones last.
void columnOrder(const Pos& p, int* ord) {
    int n = 0;
    for (int i = 0; i < 8; ++i) {
        const uint8_t b = p.len[i] ? p.col[i][0] : 0;
        int k = n++;
        while (k > 0 && (p.len[ord[k - 1]] ? p.col[ord[k - 1]][0] : 0) < b) {
            ord[k] = ord[k - 1];
            --k;
        }
        ord[k] = i;
    }
}

// p packed with its columns in the order given (columnOrder's for p) into
// PACK_ROOM bytes; the packing's length.
int pack(const Pos& p, const int* ord, uint8_t* out) {
    std::memcpy(out, p.home, 4);
    uint8_t cells[4];
    std::memcpy(cells, p.cell, 4);
    // Four values, falling: a sorting network.
    auto order = [&](int a, int b) {
        if (cells[a] < cells[b]) std::swap(cells[a], cells[b]);
    };
    order(0, 1);
    order(2, 3);
    order(0, 2);
    order(1, 3);
    order(1, 2);
    std::memcpy(out + 4, cells, 4);
    int at = 8;
    for (int k = 0; k < 8; ++k) {
        const int i = ord[k];
        std::memcpy(out + at, p.col[i], LONGEST);
        at += p.len[i];
        out[at++] = 0;
    }
    return at;
}

int pack(const Pos& p, uint8_t* out) {
    int ord[8];
    columnOrder(p, ord);
    return pack(p, ord, out);
}

constexpr int IN_ORDER[8] = {0, 1, 2, 3, 4, 5, 6, 7};

// c, one move from p, packed: with p's column order (given) where no column
// has emptied or been filled, for then every bottom card is the same.
int packAfter(const Head& p, const int* ord, const Pos& c, uint8_t* out) {
    for (int i = 0; i < 8; ++i)
        if ((p.len[i] == 0) != (c.len[i] == 0)) return pack(c, out);
    return pack(c, ord, out);
}

void unpack(const uint8_t* in, Pos& p) {
    std::memcpy(p.home, in, 4);
    std::memcpy(p.cell, in + 4, 4);
    in += 8;
    for (int i = 0; i < 8; ++i) {
        int n = 0;
        while (*in)
            p.col[i][n++] = *in++;
        ++in;
        p.len[i] = uint8_t(n);
    }
}

// The table as a position; false for a table the search does not take.
bool fromTable(const rules::Table& t, Pos& p) {
    if (t.pileCount != PILES) return false;
    std::memset(&p, 0, sizeof p);
    uint64_t seen = 0;
    auto take = [&](uint8_t b, uint8_t& card) {
        if (b == 0 || rules::isFaceDown(b)) return false;
        card = uint8_t(rules::suitOf(b) * 13 + rules::rankOf(b));
        if (seen >> card & 1) return false;
        seen |= uint64_t(1) << card;
        return true;
    };
    bool suitUsed[4] = {};
    for (int f = FOUNDATIONS; f < FOUNDATIONS + 4; ++f) {
        const int n = t.count(f);
        if (n == 0) continue;
        if (n > 13) return false;
        const int suit = rules::suitOf(t.at(f, 0));
        if (suitUsed[suit]) return false;
        suitUsed[suit] = true;
        for (int i = 0; i < n; ++i) {
            uint8_t c;
            if (!take(t.at(f, i), c) || suitOfCard(c) != suit || rankOfCard(c) != i + 1)
                return false;
        }
        p.home[suit] = uint8_t(n);
    }
    for (int i = 0; i < 8; ++i) {
        const int n = t.count(COLUMNS + i);
        if (n > LONGEST_DEALT) return false;
        for (int k = 0; k < n; ++k)
            if (!take(t.at(COLUMNS + i, k), p.col[i][k])) return false;
        p.len[i] = uint8_t(n);
    }
    for (int i = 0; i < 4; ++i) {
        const int n = t.count(CELLS + i);
        if (n > 1) return false;
        if (n == 1 && !take(t.at(CELLS + i, 0), p.cell[i])) return false;
    }
    return true;
}

// --------------------------------------------------------------- moves

// A move in the position's own terms: from a column or a cell, to a
// foundation, a free cell, a column (an empty one: the first).
enum Kind : uint8_t { COL_HOME, COL_CELL, COL_COL, CELL_HOME, CELL_COL };

struct FMove {
    uint8_t kind, from, count, to;
};

// More than any position has: four cells each to a foundation, a column and
// an empty one, eight columns each to a foundation, a cell, seven columns
// and thirteen run lengths to an empty one.
constexpr int MOST_MOVES = 4 * 10 + 8 * 22;

int freeCells(const Pos& p) {
    return (p.cell[0] == 0) + (p.cell[1] == 0) + (p.cell[2] == 0) + (p.cell[3] == 0);
}

// Every legal move but those that only relabel interchangeable piles: a
// card from a cell to another cell, to a second free cell or a second empty
// column, a whole column onto an empty one.
int generate(const Pos& p, FMove* out) {
    int n = 0, empty = 0, firstEmpty = -1;
    for (int i = 0; i < 8; ++i)
        if (!p.len[i]) {
            if (firstEmpty < 0) firstEmpty = i;
            ++empty;
        }
    const int cells = freeCells(p);
    const int limit = (cells + 1) << empty;
    const int limitEmpty = empty ? limit >> 1 : 0;
    // Each column's top card's rank (0: empty) and colour.
    int topRank[8], topBlack[8];
    for (int j = 0; j < 8; ++j) {
        const uint8_t top = p.len[j] ? p.col[j][p.len[j] - 1] : 0;
        topRank[j] = top ? rankOfCard(top) : 0;
        topBlack[j] = black(top);
    }
    for (int i = 0; i < 4; ++i) {
        const uint8_t c = p.cell[i];
        if (!c) continue;
        if (p.home[suitOfCard(c)] == rankOfCard(c) - 1) out[n++] = {CELL_HOME, uint8_t(i), 1, 0};
        for (int j = 0; j < 8; ++j)
            if (p.len[j] && fits(c, p.col[j][p.len[j] - 1]))
                out[n++] = {CELL_COL, uint8_t(i), 1, uint8_t(j)};
        if (firstEmpty >= 0) out[n++] = {CELL_COL, uint8_t(i), 1, uint8_t(firstEmpty)};
    }
    for (int i = 0; i < 8; ++i) {
        const int len = p.len[i];
        if (!len) continue;
        const uint8_t* col = p.col[i];
        const uint8_t top = col[len - 1];
        if (p.home[suitOfCard(top)] == rankOfCard(top) - 1) out[n++] = {COL_HOME, uint8_t(i), 1, 0};
        // The ordered run on top.
        int run = 1;
        while (run < len && fits(col[len - run], col[len - run - 1]))
            ++run;
        // The one card of the run that could go onto a column's top card
        // lies as deep as their ranks differ; the run's colours alternate, so
        // it fits where its colour differs from that top card's.
        const int deepest = std::min(run, limit), rank = rankOfCard(top), colour = black(top);
        for (int j = 0; j < 8; ++j) {
            if (j == i || !topRank[j]) continue;
            const int d = topRank[j] - rank;
            if (d < 1 || d > deepest || (topBlack[j] ^ colour) != (d & 1)) continue;
            out[n++] = {COL_COL, uint8_t(i), uint8_t(d), uint8_t(j)};
        }
        if (firstEmpty >= 0)
            for (int d = 1; d <= run && d <= limitEmpty; ++d) {
                if (d == len) break;
                out[n++] = {COL_COL, uint8_t(i), uint8_t(d), uint8_t(firstEmpty)};
            }
        if (cells) out[n++] = {COL_CELL, uint8_t(i), 1, 0};
    }
    return n;
}

void apply(Pos& p, const FMove& m) {
    switch (m.kind) {
    case COL_HOME:
        ++p.home[suitOfCard(p.col[m.from][--p.len[m.from]])];
        break;
    case COL_CELL: {
        int k = 0;
        while (p.cell[k])
            ++k;
        p.cell[k] = p.col[m.from][--p.len[m.from]];
        break;
    }
    case COL_COL: {
        const int at = p.len[m.from] - m.count;
        std::memcpy(p.col[m.to] + p.len[m.to], p.col[m.from] + at, m.count);
        p.len[m.to] = uint8_t(p.len[m.to] + m.count);
        p.len[m.from] = uint8_t(at);
        break;
    }
    case CELL_HOME:
        ++p.home[suitOfCard(p.cell[m.from])];
        p.cell[m.from] = 0;
        break;
    case CELL_COL:
        p.col[m.to][p.len[m.to]++] = p.cell[m.from];
        p.cell[m.from] = 0;
        break;
    }
    autoplay(p);
}

// ------------------------------------------------------------- weighing

// What the weighings count, worked out once for all of them.
struct Features {
    int found, misplaced, buried, blockers, over, cells, columns;
};

// What one column adds to them (all but the cells and the empty columns).
struct ColumnFeatures {
    int misplaced = 0, buried = 0, blockers = 0, over = 0;
};

ColumnFeatures columnFeatures(const Pos& p, int i) {
    ColumnFeatures f;
    const int n = p.len[i];
    const uint8_t* column = p.col[i];
    int k = 1;
    while (k < n && fits(column[k], column[k - 1]))
        ++k;
    f.misplaced = n > 0 ? n - k : 0;
    // A card above a lower card must leave before that one goes home.
    int lowestOfSuit[4] = {14, 14, 14, 14};
    int lowest = 14;
    for (int j = 0; j < n; ++j) {
        const uint8_t c = column[j];
        const int s = suitOfCard(c), r = rankOfCard(c);
        if (r == p.home[s] + 1) f.buried += n - 1 - j;
        if (r > lowestOfSuit[s]) ++f.blockers;
        if (r > lowest) ++f.over;
        if (r < lowestOfSuit[s]) lowestOfSuit[s] = r;
        if (r < lowest) lowest = r;
    }
    return f;
}

// The features of p whose columns' own features are given (each column
// worked out alone, as columnFeatures gives it for p).
Features sum(const Pos& p, const ColumnFeatures* columns) {
    Features f{p.home[0] + p.home[1] + p.home[2] + p.home[3], 0, 0, 0, 0, freeCells(p), 0};
    for (int i = 0; i < 8; ++i) {
        f.columns += p.len[i] == 0;
        f.misplaced += columns[i].misplaced;
        f.buried += columns[i].buried;
        f.blockers += columns[i].blockers;
        f.over += columns[i].over;
    }
    return f;
}

Features features(const Pos& p) {
    ColumnFeatures columns[8];
    for (int i = 0; i < 8; ++i)
        columns[i] = columnFeatures(p, i);
    return sum(p, columns);
}

// The features of c, a position one move from p whose columns' features are
// given: a column keeps its cards while it keeps its length (cards only
// leave and come at the top), and its features while the foundations stay
// too (the card a foundation wants next counts).
Features featuresAfter(const Head& p, const ColumnFeatures* before, const Pos& c) {
    if (std::memcmp(p.home, c.home, 4) != 0) return features(c);
    ColumnFeatures columns[8];
    for (int i = 0; i < 8; ++i)
        columns[i] = c.len[i] == p.len[i] ? before[i] : columnFeatures(c, i);
    return sum(c, columns);
}

int value(const Features& f, const FreecellWeights& w) {
    return w.found * f.found - w.misplaced * f.misplaced - w.buried * f.buried -
           w.blocker * f.blockers - w.over * f.over + w.cell * f.cells + w.column * f.columns;
}

// ------------------------------------------------------- positions met

// The packed positions met, each stored once in an arena and found by its
// hash; a match compares the bytes.
class PositionSet {
public:
    PositionSet() : slots_(1 << 12, 0) {}
    // The position's place in the arena, and whether it is new.
    std::pair<uint32_t, bool> insert(const uint8_t* key, int n) {
        if ((size_ + 1) * 2 > slots_.size()) grow();
        const uint64_t h = hash(key, n);
        const size_t mask = slots_.size() - 1;
        const uint32_t tag = uint32_t(h >> 32) | 1;
        for (size_t i = size_t(h) & mask;; i = (i + 1) & mask) {
            const uint64_t s = slots_[i];
            if (s == 0) {
                const uint32_t at = uint32_t(arena_.size());
                arena_.push_back(uint8_t(n));
                arena_.insert(arena_.end(), key, key + n);
                slots_[i] = uint64_t(tag) << 32 | at;
                ++size_;
                return {at, true};
            }
            if (uint32_t(s >> 32) != tag) continue;
            const uint32_t at = uint32_t(s);
            if (arena_[at] == n && std::memcmp(arena_.data() + at + 1, key, size_t(n)) == 0)
                return {at, false};
        }
    }
    // The place of a position met, if it was.
    std::optional<uint32_t> find(const uint8_t* key, int n) const {
        const uint64_t h = hash(key, n);
        const size_t mask = slots_.size() - 1;
        const uint32_t tag = uint32_t(h >> 32) | 1;
        for (size_t i = size_t(h) & mask;; i = (i + 1) & mask) {
            const uint64_t s = slots_[i];
            if (s == 0) return std::nullopt;
            if (uint32_t(s >> 32) != tag) continue;
            const uint32_t at = uint32_t(s);
            if (arena_[at] == n && std::memcmp(arena_.data() + at + 1, key, size_t(n)) == 0)
                return at;
        }
    }
    const uint8_t* at(uint32_t where) const { return arena_.data() + where + 1; }
    // Empty again, keeping the room for the next search.
    void clear() {
        std::fill(slots_.begin(), slots_.end(), 0);
        arena_.clear();
        size_ = 0;
    }
    size_t bytes() const { return slots_.capacity() * sizeof(uint64_t) + arena_.capacity(); }
    // Room for positions of up to 4 GB of arena.
    bool roomy() const { return arena_.size() < 0xff000000u; }

private:
    static uint64_t hash(const uint8_t* key, int n) {
        uint64_t h = 0x9e3779b97f4a7c15ull ^ uint64_t(n);
        int i = 0;
        for (; i + 8 <= n; i += 8) {
            uint64_t w;
            std::memcpy(&w, key + i, 8);
            h = (h ^ w) * 0xbf58476d1ce4e5b9ull;
            h ^= h >> 29;
        }
        uint64_t w = 0;
        std::memcpy(&w, key + i, size_t(n - i));
        h = (h ^ w) * 0x94d049bb133111ebull;
        return h ^ (h >> 31);
    }
    void grow() {
        std::vector<uint64_t> bigger(slots_.size() * 2, 0);
        const size_t mask = bigger.size() - 1;
        for (uint64_t s : slots_) {
            if (!s) continue;
            const uint32_t at = uint32_t(s);
            const uint64_t h = hash(arena_.data() + at + 1, arena_[at]);
            size_t i = size_t(h) & mask;
            while (bigger[i])
                i = (i + 1) & mask;
            bigger[i] = s;
        }
        slots_.swap(bigger);
    }
    std::vector<uint64_t> slots_;
    std::vector<uint8_t> arena_;
    size_t size_ = 0;
};

// ------------------------------------------------------------- the line

// The rules layer's move for m from the table t whose packed form the
// position p came from: the columns and cells are found again by their cards.
bool toRulesMove(const rules::GameRules& g, const rules::Table& t, const Pos& p, const FMove& m,
                 rules::Move& out) {
    auto cardAt = [](const rules::Table& u, int pile, int i) {
        const uint8_t b = u.at(pile, i);
        return uint8_t(rules::suitOf(b) * 13 + rules::rankOf(b));
    };
    auto columnOf = [&](int i) {
        // The physical column with the same bottom card, or the first empty one.
        for (int q = COLUMNS; q < COLUMNS + 8; ++q) {
            if (p.len[i] == 0 ? t.count(q) == 0 : t.count(q) > 0 && cardAt(t, q, 0) == p.col[i][0])
                return q;
        }
        return -1;
    };
    auto cellOf = [&](uint8_t card) {
        for (int q = CELLS; q < CELLS + 4; ++q)
            if (card ? t.count(q) == 1 && cardAt(t, q, 0) == card : t.count(q) == 0) return q;
        return -1;
    };
    out = rules::Move{};
    out.kind = rules::TRANSFER;
    int from = -1, index = 0;
    if (m.kind == CELL_HOME || m.kind == CELL_COL) {
        from = cellOf(p.cell[m.from]);
    } else {
        from = columnOf(m.from);
        if (from >= 0) index = t.count(from) - m.count;
    }
    if (from < 0 || index < 0) return false;
    int to = -1;
    switch (m.kind) {
    case COL_HOME:
    case CELL_HOME:
        for (int f = FOUNDATIONS; f < FOUNDATIONS + 4 && to < 0; ++f)
            if (rules::canMove(g, t, from, index, f)) to = f;
        break;
    case COL_CELL:
        to = cellOf(0);
        break;
    default:
        to = columnOf(m.to);
        break;
    }
    if (to < 0) return false;
    out.from = uint8_t(from);
    out.index = uint8_t(index);
    out.to = uint8_t(to);
    // The rules layer's own questions for a transfer; where the declaration
    // lists its moves by more than them (a drop target, opening moves, a
    // source pile, picking cards in pairs), its list of moves itself.
    if (g.dropTarget < 0 && !g.openingMoves && g.sourcePile < 0 && g.maxSelected == 0)
        return rules::canPick(g, t, from, index) && rules::canMove(g, t, from, index, to);
    return rules::isLegal(g, t, out);
}

// ------------------------------------------------------------ the search

constexpr uint32_t ROOT = 0xffffffffu;

struct Node {
    uint32_t parent;
    uint32_t key; // the packed position in the set's arena
    FMove move;   // from the parent's position as unpacked
    uint16_t depth;
};

class Search {
public:
    Search(const rules::GameRules& g, const rules::Table& root, const Pos& start,
           const Budget& budget, Result& r)
        : g_(g), root_(root), start_(start), meter_(budget, r), r_(r) {}

    // The complete depth-first search alone, its moves ordered by order
    // (null: as generated), bounded by the budget only.
    Result& depthFirstOnly(const FreecellWeights* order) {
        switch (exhaust(UINT64_MAX, order)) {
        case Round::WON:
            return lineOrGeneral(path_);
        case Round::LOST:
            release();
            return meter_.finish(Answer::LOST);
        default:
            release();
            return meter_.finish(Answer::UNKNOWN);
        }
    }

    // Best first under each weighing in turn, each turn from the start
    // with a store of its own, under node budgets growing fourfold every
    // round; the last round is bounded by the store alone.
    Result& run() {
        for (uint64_t round = FIRST_ROUND;; round *= 4) {
            const uint64_t limit = round == PROOF_BEFORE ? PROOF : round == WIN_BEFORE ? WIN : 0;
            if (limit) {
                switch (exhaust(limit)) {
                case Round::WON:
                    // The proof stage's depth-first lines are long: the
                    // weighings look for a shorter one.
                    if (round == PROOF_BEFORE) {
                        path_.clear();
                        break;
                    }
                    return lineOrGeneral(path_);
                case Round::LOST:
                    release();
                    return meter_.finish(Answer::LOST);
                case Round::STOPPED:
                case Round::FULL:
                    release();
                    return meter_.finish(Answer::UNKNOWN);
                case Round::FAILED:
                    break;
                }
            }
            for (const OrderedTurn& turn : ORDERED)
                if (turn.before == round)
                    switch (exhaust(turn.limit, &FREECELL_WEIGHTS[turn.weighing])) {
                    case Round::WON:
                        return lineOrGeneral(path_);
                    case Round::LOST:
                        release();
                        return meter_.finish(Answer::LOST);
                    case Round::STOPPED:
                    case Round::FULL:
                        release();
                        return meter_.finish(Answer::UNKNOWN);
                    case Round::FAILED:
                        break;
                    }
            const bool last = round > LAST_ROUND;
            for (const FreecellWeights& w : FREECELL_WEIGHTS) {
                switch (bestFirst(w, last ? 0 : round)) {
                case Round::WON:
                    return lineOrGeneral();
                case Round::LOST:
                    release();
                    return meter_.finish(Answer::LOST);
                case Round::STOPPED:
                    release();
                    return meter_.finish(Answer::UNKNOWN);
                case Round::FULL:
                    release();
                    return meter_.finish(Answer::UNKNOWN);
                case Round::FAILED:
                    break;
                }
                if (last) {
                    // The store filled: the general search has the rest.
                    release();
                    return meter_.general(g_, root_);
                }
            }
        }
    }

private:
    static constexpr uint64_t FIRST_ROUND = 1000, LAST_ROUND = 256'000;
    // The depth-first stage is tried twice, each time from the start: before
    // the round of 4,000 with a small node limit, for the proofs over few
    // positions (a win it meets is left to the weighings, whose lines are
    // shorter), and before the round of 256,000 with a larger one, for the
    // wins the weighings miss.
    static constexpr uint64_t PROOF_BEFORE = 4'000, PROOF = 100'000;
    static constexpr uint64_t WIN_BEFORE = 256'000, WIN = 400'000;
    // The depth-first turns with the moves tried best first, each from the
    // start: before the round of 16,000 under each weighing in a turn of its
    // own, before the round of 64,000 under the first two with larger
    // limits. The deals the rounds up to 4,000 win (nearly all) never meet
    // them: their lines are longer than the weighings' as a rule. Where
    // every weighing's best-first search wanders among a million positions,
    // one of these orders often walks straight to a win (deals 9166 and
    // 31433 in a few hundred positions, ordered by the third weighing).
    struct OrderedTurn {
        uint64_t before;
        int weighing;
        uint64_t limit;
    };
    static constexpr OrderedTurn ORDERED[] = {
        {16'000, 2, 30'000}, {16'000, 0, 30'000},  {16'000, 3, 30'000},
        {16'000, 1, 30'000}, {64'000, 0, 250'000}, {64'000, 1, 250'000},
    };
    // Positions kept at most in one turn.
    static constexpr size_t STORE = 3'000'000;

    enum class Round { WON, LOST, FAILED, STOPPED, FULL };

    Round bestFirst(const FreecellWeights& w, uint64_t roundNodes) {
        nodes_.clear();
        set_.clear();
        while (!open_.empty())
            open_.pop();
        uint8_t buf[PACK_ROOM];
        Pos p = start_;
        const int n0 = pack(p, buf);
        nodes_.push_back({ROOT, set_.insert(buf, n0).first, {}, 0});
        open_.push(entry(0, 0));
        FMove moves[MOST_MOVES];
        for (uint64_t expanded = 0; !open_.empty(); ++expanded) {
            if (roundNodes && expanded >= roundNodes) return Round::FAILED;
            if (nodes_.size() >= STORE || !set_.roomy()) return Round::FAILED;
            if (meter_.out()) return Round::STOPPED;
            if (meter_.full(held())) return Round::FULL;
            const uint32_t at = 0xffffffffu - uint32_t(open_.top());
            open_.pop();
            ++r_.nodes;
            unpack(set_.at(nodes_[at].key), p);
            const int depth = nodes_[at].depth + 1;
            const int count = generate(p, moves);
            ColumnFeatures columns[8];
            for (int i = 0; i < 8; ++i)
                columns[i] = columnFeatures(p, i);
            int ord[8];
            columnOrder(p, ord);
            const Head before = headOf(p);
            for (int k = 0; k < count; ++k) {
                Pos& c = p;
                apply(c, moves[k]);
                const int n = packAfter(before, ord, c, buf);
                const auto [key, fresh] = set_.insert(buf, n);
                if (!fresh) {
                    restore(p, before);
                    continue;
                }
                nodes_.push_back({at, key, moves[k], uint16_t(depth)});
                const uint32_t index = uint32_t(nodes_.size() - 1);
                if (won(c)) {
                    wonAt_ = index;
                    return Round::WON;
                }
                open_.push(
                    entry(value(featuresAfter(before, columns, c), w) - w.depth * depth, index));
                restore(p, before);
            }
        }
        // Every position met and none won: a proof.
        return Round::LOST;
    }

    // Highest value first; of equal values the older position.
    static uint64_t entry(int v, uint32_t index) {
        return uint64_t(uint32_t(v) ^ 0x80000000u) << 32 | (0xffffffffu - index);
    }
    size_t held() const {
        return nodes_.capacity() * sizeof(Node) + set_.bytes() +
               open_.size() * 2 * sizeof(uint64_t);
    }
    void release() {
        std::vector<Node>().swap(nodes_);
        set_ = PositionSet();
        open_ = std::priority_queue<uint64_t>();
    }

    // The line to the won node in the rules layer's moves, each checked
    // against the table it is made on; should one not fit (never expected),
    // the general search decides instead.
    Result& lineOrGeneral() {
        std::vector<Step> path;
        for (uint32_t k = wonAt_; k != 0; k = nodes_[k].parent)
            path.push_back({nodes_[nodes_[k].parent].key, nodes_[k].move, nodes_[k].key});
        std::reverse(path.begin(), path.end());
        return lineOrGeneral(path);
    }

    // One step of a line: the packed position before, the move, the packed
    // position after (in the set's arena).
    struct Step {
        uint32_t before;
        FMove move;
        uint32_t after;
    };

    // A line found by a search wanders; where one move leads from a
    // position on the line straight to a later one, the line takes it.
    std::vector<Step> shortened(const std::vector<Step>& path) {
        std::vector<uint32_t> along;
        along.reserve(path.size() + 1);
        along.push_back(path.front().before);
        for (const Step& step : path)
            along.push_back(step.after);
        // The positions of the line are in the set: their arena places
        // stand for them.
        std::unordered_map<uint32_t, size_t> where;
        for (size_t i = 0; i < along.size(); ++i)
            where[along[i]] = i;
        std::vector<Step> out;
        FMove moves[MOST_MOVES];
        uint8_t buf[PACK_ROOM];
        Pos p{};
        for (size_t i = 0; i + 1 < along.size();) {
            size_t best = i + 1;
            Step step = path[i];
            unpack(set_.at(along[i]), p);
            const int count = generate(p, moves);
            const Head before = headOf(p);
            for (int k = 0; k < count; ++k) {
                apply(p, moves[k]);
                // p, unpacked, has its columns in packing order already.
                const auto found = set_.find(buf, packAfter(before, IN_ORDER, p, buf));
                restore(p, before);
                if (!found) continue;
                const auto at = where.find(*found);
                if (at != where.end() && at->second > best) {
                    best = at->second;
                    step = {along[i], moves[k], along[best]};
                }
            }
            out.push_back(step);
            i = best;
        }
        return out;
    }

    Result& lineOrGeneral(const std::vector<Step>& longPath) {
        const std::vector<Step> path = longPath.empty() ? longPath : shortened(longPath);
        rules::Table t = root_;
        Pos p{};
        uint8_t buf[PACK_ROOM];
        std::vector<rules::Move> line;
        bool ok = true;
        for (const Step& step : path) {
            unpack(set_.at(step.before), p);
            rules::Move m;
            if (!toRulesMove(g_, t, p, step.move, m)) {
                ok = false;
                break;
            }
            rules::play(g_, t, m);
            line.push_back(m);
            Pos q{};
            const uint8_t* want = set_.at(step.after);
            if (!fromTable(t, q) || std::memcmp(buf, want, size_t(pack(q, buf))) != 0) {
                ok = false;
                break;
            }
        }
        ok = ok && rules::isWon(g_, t);
        release();
        if (!ok) return meter_.general(g_, root_);
        r_.moves = std::move(line);
        return meter_.finish(Answer::WON);
    }

    // Depth first over every move to the end of the positions or the node
    // limit: where the positions are few (a deal with no win usually has few)
    // this proves the loss far sooner than the weighings' turns, each of
    // which starts from the beginning, and it wins some of the deals where
    // they wander. Unweighed (order null) the moves are tried as generated;
    // else by the value under order of the positions they lead to, the
    // highest first. Either way every move is tried, so running out of
    // positions is a proof. A position is marked met when it is entered.
    Round exhaust(uint64_t limit, const FreecellWeights* order = nullptr) {
        nodes_.clear();
        set_.clear();
        // A frame's moves lie in moves from first on; its position is
        // unpacked again when it becomes the top once more.
        struct Frame {
            uint32_t key;
            uint32_t first, next, end;
        };
        std::vector<Frame> stack;
        std::vector<FMove> moves;
        uint8_t buf[PACK_ROOM];
        Pos p = start_;
        FMove made[MOST_MOVES];
        size_t cached = 0;
        auto push = [&](uint32_t key) {
            unpack(set_.at(key), p);
            int n = generate(p, made);
            if (order) {
                // The frame tries its moves from the first on.
                ColumnFeatures columns[8];
                for (int i = 0; i < 8; ++i)
                    columns[i] = columnFeatures(p, i);
                std::pair<int, int> v[MOST_MOVES];
                const Head before = headOf(p);
                for (int k = 0; k < n; ++k) {
                    apply(p, made[k]);
                    v[k] = {value(featuresAfter(before, columns, p), *order), k};
                    restore(p, before);
                }
                std::stable_sort(v, v + n, [](auto a, auto b) { return a.first > b.first; });
                FMove sorted[MOST_MOVES];
                for (int k = 0; k < n; ++k)
                    sorted[k] = made[v[k].second];
                std::copy(sorted, sorted + n, made);
            }
            const uint32_t first = uint32_t(moves.size());
            moves.insert(moves.end(), made, made + n);
            stack.push_back({key, first, first, uint32_t(moves.size())});
            cached = stack.size();
        };
        push(set_.insert(buf, pack(p, buf)).first);
        ++r_.nodes;
        uint64_t expanded = 1;
        while (!stack.empty()) {
            Frame& f = stack.back();
            if (f.next == f.end) {
                moves.resize(f.first);
                stack.pop_back();
                continue;
            }
            if (cached != stack.size()) {
                unpack(set_.at(f.key), p);
                cached = stack.size();
            }
            const FMove m = moves[f.next++];
            const Head before = headOf(p);
            Pos& c = p;
            apply(c, m);
            // p, unpacked, has its columns in packing order already.
            const auto [key, fresh] = set_.insert(buf, packAfter(before, IN_ORDER, c, buf));
            if (!fresh) {
                restore(p, before);
                continue;
            }
            if (won(c)) {
                std::vector<Step> path;
                for (size_t i = 0; i < stack.size(); ++i) {
                    const uint32_t after = i + 1 < stack.size() ? stack[i + 1].key : key;
                    path.push_back({stack[i].key, moves[stack[i].next - 1], after});
                }
                path_ = std::move(path);
                return Round::WON;
            }
            if (expanded >= limit || !set_.roomy()) return Round::FAILED;
            if (meter_.out()) return Round::STOPPED;
            if (meter_.full(set_.bytes() + stack.capacity() * sizeof(Frame) +
                            moves.capacity() * sizeof(FMove)))
                return Round::FULL;
            ++expanded;
            ++r_.nodes;
            push(key);
        }
        return Round::LOST;
    }

    const rules::GameRules& g_;
    const rules::Table& root_;
    const Pos start_;
    stage::Meter meter_;
    Result& r_;
    std::vector<Node> nodes_;
    PositionSet set_;
    std::priority_queue<uint64_t> open_;
    uint32_t wonAt_ = 0;
    std::vector<Step> path_;
};

} // namespace

int freecellValue(const rules::Table& t, const FreecellWeights& w) {
    Pos p{};
    if (!fromTable(t, p)) return 0;
    return value(features(p), w);
}

std::vector<uint8_t> freecellPacked(const rules::Table& t) {
    Pos p{};
    if (!fromTable(t, p)) return {};
    uint8_t buf[PACK_ROOM];
    const int n = pack(p, buf);
    return std::vector<uint8_t>(buf, buf + n);
}

Result solveFreecellDepthFirst(const rules::GameRules& g, const rules::Table& t,
                               const Budget& budget, const FreecellWeights* order) {
    Result r;
    stage::Meter meter(budget, r);
    if (rules::isWon(g, t)) return meter.finish(Answer::WON);
    Pos start{};
    if (g.pileCount != PILES || !fromTable(t, start)) return meter.finish(Answer::UNKNOWN);
    Search search(g, t, start, budget, r);
    return search.depthFirstOnly(order);
}

Result solveFreecell(const rules::GameRules& g, const rules::Table& t, const Budget& budget) {
    Result r;
    stage::Meter meter(budget, r);
    if (rules::isWon(g, t)) return meter.finish(Answer::WON);
    Pos start{};
    if (g.pileCount != PILES || !fromTable(t, start)) return meter.general(g, t);
    Search search(g, t, start, budget, r);
    return search.run();
}

} // namespace solver
