// SPDX-License-Identifier: GPL-3.0-or-later
// Aces Up's exact search. A position is the cards of the four piles, bottom
// to top, and how many cards the stock still deals (its order never
// changes): packed into bytes and kept whole. The piles count as
// interchangeable, as the declaration says, only once the stock is empty:
// while it deals, each pile gets cards of its own.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "solver/small_search.h"

namespace solver::small {
namespace {

using rules::GameRules;
using rules::Table;

constexpr int PILES = 4, MAX_CARDS = 24;

int strength(uint8_t card) {
    const int r = rules::rankOf(card);
    return r == 1 ? 14 : r;
}

// Each face-up card as a bit of a 64-bit set (16 bits a suit, a bit per
// strength), the cards of its suit above it, and whether it is an ace.
struct CardBits {
    uint64_t bit[64] = {}, higher[64] = {};
    bool ace[64] = {};
    constexpr CardBits() {
        for (int suit = 0; suit < 4; ++suit)
            for (int rank = 1; rank <= 13; ++rank) {
                const int c = suit * 13 + rank, k = rank == 1 ? 14 : rank;
                bit[c] = uint64_t(1) << (16 * suit + k);
                higher[c] = ((uint64_t(0xffff) << (k + 1)) & 0xffff) << (16 * suit);
                ace[c] = rank == 1;
            }
    }
};
constexpr CardBits CARD_BITS;

struct AcesUpModel {
    struct State {
        uint8_t count[PILES];
        uint8_t card[PILES][MAX_CARDS];
        uint8_t stock; // cards the stock still deals
        uint8_t discarded;
        // The cards not yet discarded (on the piles or in the stock), a bit
        // per strength (2 to 14, aces high) for each suit. It follows from
        // the rest, so it is no part of the stored position.
        uint16_t present[4];
    };
    // A pile's top card to the discard pile (to < 0) or to an empty pile, or
    // (from < 0) a row dealt.
    struct Step {
        int8_t from, to;
    };

    uint8_t pile[PILES] = {};
    uint8_t stockCard[64] = {};
    int discard = 0, stockPile = 0, wonCount = 48;
    bool symmetricWhenDealt = false;
    // The wider game: a card that may be discarded may also be moved into
    // an empty pile, which the rules do not allow (a pressed card that may
    // be discarded goes to the discard pile). Every line of the rules is a
    // line of the wider game, so a position lost there is lost in the rules;
    // its lines that never use the extra move are lines of the rules.
    bool relaxed = false;
    // Once the stock is empty, a card that can be discarded is discarded at
    // once, as the only step. Nothing covers a top card any more, so a card
    // that can go stays able to go (the higher card of its suit leaves
    // only for a higher one still, or moves to an empty pile and stays on
    // top), it can never move elsewhere, and it is never the only card
    // letting another go (the higher one lets it too). Keeping it only hides
    // the card beneath; uncovering that one may let another card be
    // discarded that a line wanted to move to an empty pile instead, but
    // discarding that one at once is safe in turn (the same argument, on a
    // shorter line: by induction on the length of the winning line, the
    // position without the card has a winning line one move shorter). Only
    // with the whole deck on the table, where a win leaves nothing that can
    // be discarded. In the wider game (see relaxed) as well: with no row to
    // come, a card showing stops showing only when it is discarded, which
    // takes a higher card of its suit showing, so the highest card showing
    // of each suit never falls; whenever a line keeping the card c uses it
    // to let a lower card go, a higher card than c shows, and it shows
    // without c too. Following that line without c is then legal move for
    // move (the wider game has no rule on which cards may go to an empty
    // pile), and it has discarded one card more.
    bool safeDiscards = false;
    // The whole deck is in play and the win leaves only the aces.
    bool wholeDeck = false;
    ByteSet seen;

    // Dead ends are tested before the look-up and never stored: half the
    // room, and a quarter less time.
    static constexpr bool deadFirst = true;
    bool won(const State& s) const { return s.discarded >= wonCount; }
    // The last rows leave no move: a dead end found once, from the stock
    // alone, with the whole deck in play and the stock dealing whole rows.
    // Right after a row is dealt no pile is empty and the four cards
    // showing are the row's; when they are of four suits none may be
    // discarded and the only move is the next row. Take the last row and
    // the rows of four suits just before it, from row F on. Once row F is
    // dealt, the rows up to the last follow with no move between them, and
    // then the stock is empty: every pile holds what it held below row F
    // and, above that, its cards of rows F to the last, known now. With no
    // pile empty the only moves are discards, and as long as a pile keeps
    // one of its known cards the cards showing are known ones. A card that
    // may be discarded stays so while it shows (no row is left to cover the
    // higher card that lets it go, and that card leaves only for a higher
    // one still), so discarding every card that may go, in any order, comes
    // to the same end. When that end leaves a known card on every pile and
    // one of them is not an ace, nothing moves any more, in the rules or in
    // the wider game (no pile is empty), and the game is lost. So is every
    // position that has not yet dealt row F: it holds deadFrom cards or more
    // in its stock (0: no such dead end).
    int deadFrom = 0;

    void findDeadLastRows(const State& root) {
        if (!wholeDeck || root.stock < PILES || root.stock % PILES) return;
        const int rows = root.stock / PILES;
        // The card the row r (0 the next to come) deals onto pile p.
        auto dealt = [&](int r, int p) { return stockCard[root.stock - 1 - PILES * r - p]; };
        auto fourSuits = [&](int r) {
            unsigned suits = 0;
            for (int p = 0; p < PILES; ++p)
                suits |= 1u << rules::suitOf(dealt(r, p));
            return suits == 15;
        };
        int first = rows - 1;
        while (first > 0 && fourSuits(first - 1))
            --first;
        State end{};
        for (int p = 0; p < PILES; ++p)
            for (int r = first; r < rows; ++r)
                end.card[p][end.count[p]++] = dealt(r, p);
        for (bool more = true; more;) {
            more = false;
            for (int p = 0; p < PILES; ++p)
                if (end.count[p] && discardable(end, p)) {
                    if (--end.count[p] == 0) return; // it comes to cards not known
                    more = true;
                }
        }
        for (int p = 0; p < PILES; ++p)
            for (int i = 0; i < end.count[p]; ++i)
                if (rules::rankOf(end.card[p][i]) != 1) {
                    deadFrom = PILES * (rows - first);
                    return;
                }
    }

    bool dead(const State& s) const {
        return (deadFrom && s.stock >= deadFrom) ||
               (wholeDeck && (acesCannotAllReachEmptyPiles(s) || noPileEverEmpties(s)));
    }

    // Dead end: no pile can ever empty again, and a card that must go never
    // can.
    //
    // Only with the whole deck in play, and no pile empty now. Until some
    // pile first empties no card can move to an empty pile, so a card leaves
    // its pile only when it is discarded from its top. Number the stretches
    // of play between rows: 0 now, t once t more rows are dealt, and take
    // each pile as it stands in stretch t (its cards now, then the cards
    // rows 1 to t deal onto it). Before the first emptying, a card x on pile
    // p discarded in stretch t goes once every card above it on p then has
    // been discarded (in stretch t or before), while a higher card h of its
    // suit shows on another pile q, every card above h on q then discarded
    // before. So each card discarded before the first emptying,
    // taken in the order they go, comes out of this closure, stretch after
    // stretch: a card is taken in stretch t (and stays taken) when every
    // card above it on its pile of stretch t is taken and such an h lies on
    // another pile of stretch t with every card above h taken (h taken or
    // not: a relaxation, h may stay). A pile empties only when all its cards
    // of a stretch are discarded. When in no stretch a pile's cards are all
    // taken, no pile ever empties, no card ever moves to an empty pile, and
    // a card never taken is never discarded: the position is lost when one
    // of them is not an ace, in the rules and in the wider game alike.
    bool noPileEverEmpties(const State& s) const {
        uint8_t card[PILES][MAX_CARDS];
        bool taken[PILES][MAX_CARDS] = {};
        int len[PILES];
        for (int p = 0; p < PILES; ++p) {
            if (s.count[p] == 0) return false;
            std::memcpy(card[p], s.card[p], s.count[p]);
            len[p] = s.count[p];
        }
        const int rows = (s.stock + PILES - 1) / PILES;
        for (int t = 0; t <= rows; ++t) {
            if (t > 0)
                for (int p = 0; p < PILES; ++p) {
                    const int i = s.stock - 1 - PILES * (t - 1) - p;
                    if (i >= 0) card[p][len[p]++] = stockCard[i];
                }
            for (bool more = true; more;) {
                more = false;
                // The cards that may show on each pile: the taken ones from
                // its top and the first card below them.
                uint64_t shows[PILES] = {};
                for (int q = 0; q < PILES; ++q)
                    for (int i = len[q] - 1; i >= 0; --i) {
                        shows[q] |= CARD_BITS.bit[card[q][i]];
                        if (!taken[q][i]) break;
                    }
                for (int p = 0; p < PILES; ++p) {
                    uint64_t elsewhere = 0;
                    for (int q = 0; q < PILES; ++q)
                        if (q != p) elsewhere |= shows[q];
                    int i = len[p] - 1;
                    for (; i >= 0; --i) {
                        if (taken[p][i]) continue;
                        if (!(elsewhere & CARD_BITS.higher[card[p][i]])) break;
                        taken[p][i] = more = true;
                    }
                    if (i < 0) return false; // this pile may empty
                }
            }
        }
        for (int p = 0; p < PILES; ++p)
            for (int i = 0; i < len[p]; ++i)
                if (!taken[p][i] && !CARD_BITS.ace[card[p][i]]) return true;
        return false;
    }

    // Dead end: the aces cannot all be brought out of the piles they block.
    //
    // Only with the whole deck in play and the win at 48 cards discarded:
    // then a won table holds the four aces and nothing else, so every pile
    // whose bottom card is not an ace must become empty some time, and
    // before that every ace in it must leave. An ace is never discarded; it
    // leaves only for an empty pile. Count the empty piles along any line:
    // a card put into an empty pile (moved or dealt) fills it, and a pile
    // empties only when its last card leaves. Every emptying but the first
    // one of each pile that holds cards now follows a filling of that pile,
    // so, E0 being the empty piles now,
    //     fillings not yet undone <= E0 + (piles of now emptied so far).
    // An ace that has left a pile it did not lie at the bottom of lies at
    // the bottom of the pile it filled until it moves on, filling another,
    // so each such ace holds a filling not undone:
    //     aces brought out so far <= E0 + (piles of now emptied so far).
    // Take the piles whose bottom card is not an ace now, in the order
    // p1, p2, ... in which they first empty. Pile pi holds at least the
    // m(pi) aces it holds now until then (aces leave only as above; a row
    // may add more), and when it first empties only p1..p(i-1) have been:
    //     m(p1) + ... + m(pi) <= E0 + i - 1   for every i.
    // The piles taken by rising m give the smallest sums, so when even that
    // order breaks the bound, no line wins, whatever the stock still deals.
    static bool acesCannotAllReachEmptyPiles(const State& s) {
        int aces[PILES], n = 0, empty = 0;
        for (int p = 0; p < PILES; ++p) {
            if (s.count[p] == 0) {
                ++empty;
                continue;
            }
            if (rules::rankOf(s.card[p][0]) == 1) continue;
            int a = 0;
            for (int i = 1; i < s.count[p]; ++i)
                a += rules::rankOf(s.card[p][i]) == 1;
            // Kept in rising order as they come (an insertion sort).
            int k = n++;
            for (; k > 0 && aces[k - 1] > a; --k)
                aces[k] = aces[k - 1];
            aces[k] = a;
        }
        int sum = 0;
        for (int i = 0; i < n; ++i) {
            sum += aces[i];
            if (sum > empty + i) return true;
        }
        return false;
    }

    // A card witnesses nothing when no card of its suit below it is left
    // (on the piles or in the stock): it can never be the higher card that
    // lets another go. Cards only ever leave, so that stays true.
    static bool witnessesNothing(const State& s, uint8_t c) {
        return (s.present[rules::suitOf(c)] & ((1u << strength(c)) - 1)) == 0;
    }

    // The lowest card first: while the stock deals, a card that may be
    // discarded and witnesses nothing is discarded at once, as the only
    // step, when
    //   - the search is the wider one (see relaxed), or
    //   - the card lies alone in its pile, or the card beneath it
    //     witnesses nothing either.
    // Proof. Let T be the position and S the one with that card c discarded:
    // S's piles are T's with c left out. Any line from T is followed from S
    // move for move, leaving out the moves of c, and the two keep differing
    // only by c (wherever c lies in T, S holds the same piles without it):
    //   - A discard in T of a card x other than c is let go by a higher card
    //     w showing in T; w is not c (c witnesses nothing), and a card that
    //     shows in T and is not c shows in S too, the same for x. Legal.
    //   - A card x other than c put into an empty pile in T: the pile is
    //     empty in S as well, and x shows in S. In the wider game that is
    //     legal whatever x is. In the rules x must not be one that may be
    //     discarded: the cards showing in S are those showing in T, less c,
    //     plus, while c lies on top of its pile in T, the card b beneath it.
    //     Neither c nor b witnesses anything, so x may be discarded in S
    //     exactly when in T. Legal.
    //   - A row dealt: the same cards onto the same piles.
    //   - c discarded or moved in T: nothing in S (a pile holding only c in
    //     T is empty in S, one more empty pile that S need not use).
    // S has discarded one card more until T discards c, so S wins no later
    // than T: a position won from T is won from S.
    // (In the rules, dropping the condition on the card beneath breaks the
    // proof: with c gone, b may let another card x go, which the rules
    // then send nowhere but to the discard pile, where a winning line from
    // T would have moved x into an empty pile.)
    bool lowestFirst(const State& s, int p) const {
        if (s.stock == 0 || s.count[p] == 0) return false;
        const uint8_t c = s.card[p][s.count[p] - 1];
        if (!witnessesNothing(s, c) || !discardable(s, p)) return false;
        return relaxed || s.count[p] == 1 || witnessesNothing(s, s.card[p][s.count[p] - 2]);
    }

    // The rules' discard: a card other than an ace goes while another pile
    // shows a higher card of its suit (aces high).
    static bool discardable(const State& s, int p) {
        const uint8_t c = s.card[p][s.count[p] - 1];
        if (rules::rankOf(c) == 1) return false;
        for (int q = 0; q < PILES; ++q) {
            if (q == p || s.count[q] == 0) continue;
            const uint8_t top = s.card[q][s.count[q] - 1];
            if (rules::suitOf(top) == rules::suitOf(c) && strength(top) > strength(c)) return true;
        }
        return false;
    }

    // Discards first, then a card to an empty pile (a card that can be
    // discarded goes nowhere else, as the rules have it; once the stock is
    // empty the empty piles are alike, so only the first is tried, and a
    // pile's only card moved to another empty pile changes nothing), the
    // deal last.
    void steps(const State& s, std::vector<Step>& out) const {
        const size_t first = out.size();
        int empty = -1;
        for (int p = 0; p < PILES; ++p)
            if (s.count[p] == 0) {
                empty = p;
                break;
            }
        for (int p = 0; p < PILES; ++p)
            if (lowestFirst(s, p)) {
                out.push_back({int8_t(p), -1});
                return;
            }
        for (int p = 0; p < PILES; ++p)
            if (s.count[p] && discardable(s, p)) {
                out.push_back({int8_t(p), -1});
                if (safeDiscards && s.stock == 0) return;
            }
        if (empty >= 0) {
            const bool alike = symmetricWhenDealt && s.stock == 0;
            for (int p = 0; p < PILES; ++p) {
                if (s.count[p] == 0 || discardable(s, p)) continue;
                if (alike && s.count[p] == 1) continue;
                for (int q = 0; q < PILES; ++q) {
                    if (s.count[q] != 0 || q == p) continue;
                    out.push_back({int8_t(p), int8_t(q)});
                    if (alike) break;
                }
            }
        }
        if (s.stock) out.push_back({-1, -1});
        // Best first among them, by how promising the position each leads to
        // looks; of equal ones, in the order above.
        order(s, out, first);
        if (relaxed && empty >= 0) widerSteps(s, out);
    }

    void order(const State& s, std::vector<Step>& out, size_t first) const {
        const size_t n = out.size() - first;
        if (n < 2) return;
        int value[4 * PILES + 1];
        for (size_t k = 0; k < n; ++k) {
            const Step st = out[first + k];
            // As the general search scores moves: discards up, a deal and a
            // card to an empty pile down, a pile's only card further.
            const int bonus = st.from < 0             ? -30
                              : st.to < 0             ? 100
                              : s.count[st.from] == 1 ? -70
                                                      : -10;
            value[k] = gain(s, st) + bonus;
        }
        for (size_t i = 1; i < n; ++i)
            for (size_t k = i; k > 0 && value[k] > value[k - 1]; --k) {
                std::swap(value[k], value[k - 1]);
                std::swap(out[first + k], out[first + k - 1]);
            }
    }

    // The wider game's own steps, tried after all others so that a line it
    // finds is most often one of the rules: a card that may be discarded
    // into an empty pile (once the stock is empty such a card is discarded
    // at once, which the proof at safeDiscards shows is never worse in the
    // wider game either, so these come only while the stock deals).
    void widerSteps(const State& s, std::vector<Step>& out) const {
        if (s.stock == 0 && safeDiscards) return;
        for (int p = 0; p < PILES; ++p) {
            if (s.count[p] == 0 || !discardable(s, p)) continue;
            for (int q = 0; q < PILES; ++q)
                if (s.count[q] == 0) out.push_back({int8_t(p), int8_t(q)});
        }
    }

    // A position's worth, as the general search weighs: 100 a card
    // discarded, 12 an empty pile, and for each card lying on the card one
    // rank above it (which goes before it) 4 with the suit alike, else 2.
    // What a step adds to it, from the piles it changes alone.
    static int pair(uint8_t c, uint8_t under) {
        if (rules::rankOf(c) + 1 != rules::rankOf(under)) return 0;
        return rules::suitOf(c) == rules::suitOf(under) ? 4 : 2;
    }
    int gain(const State& s, Step step) const {
        if (step.from < 0) {
            int v = 0;
            for (int p = 0; p < PILES && p < s.stock; ++p) {
                const uint8_t c = stockCard[s.stock - 1 - p];
                v += s.count[p] == 0 ? -12 : pair(c, s.card[p][s.count[p] - 1]);
            }
            return v;
        }
        const int n = s.count[step.from];
        const uint8_t* pile = s.card[step.from];
        int v = n == 1 ? 12 : -pair(pile[n - 1], pile[n - 2]);
        if (step.to < 0)
            v += 100;
        else
            v -= 12;
        return v;
    }

    // The step, and then every step that is the only one the search would
    // take from where it leads, one after the other: the positions between,
    // each with one way on, are never stored (their answer is the next
    // one's).
    void play(State& s, Step step) const {
        playOne(s, step);
        while (forced(s, step))
            playOne(s, step);
    }
    // The only step from s, where there is one without choice: once the
    // stock is empty, a discard that is safe then (see safeDiscards, the
    // first such pile as steps() gives it); while it deals, the deal, when
    // no card can be discarded and no pile is empty to move a card into.
    bool forced(const State& s, Step& step) const {
        for (int p = 0; p < PILES; ++p)
            if (lowestFirst(s, p)) {
                step = {int8_t(p), -1};
                return true;
            }
        if (s.stock == 0) {
            if (!safeDiscards) return false;
            for (int p = 0; p < PILES; ++p)
                if (s.count[p] && discardable(s, p)) {
                    step = {int8_t(p), -1};
                    return true;
                }
            return false;
        }
        for (int p = 0; p < PILES; ++p)
            if (s.count[p] == 0 || discardable(s, p)) return false;
        step = {-1, -1};
        return true;
    }
    void playOne(State& s, Step step) const {
        if (step.from < 0) {
            for (int p = 0; p < PILES && s.stock; ++p)
                s.card[p][s.count[p]++] = stockCard[--s.stock];
            return;
        }
        const uint8_t c = s.card[step.from][--s.count[step.from]];
        if (step.to < 0) {
            ++s.discarded;
            s.present[rules::suitOf(c)] &= uint16_t(~(1u << strength(c)));
        } else
            s.card[step.to][s.count[step.to]++] = c;
    }

    // The stock's count, then each pile's count and cards, every one of them
    // below 64 (the stock's cards are taken face up, so a dealt card is
    // too), so six bits apiece: three quarters of the bytes.
    bool remember(const State& s) {
        uint8_t key[1 + PILES * (MAX_CARDS + 1)];
        key[0] = s.stock;
        const size_t n =
            1 + packPiles(s.count, s.card, PILES, symmetricWhenDealt && s.stock == 0, key + 1);
        uint8_t packed[sizeof key];
        size_t m = 0;
        uint32_t bits = 0;
        int held = 0;
        for (size_t i = 0; i < n; ++i) {
            bits = bits << 6 | key[i];
            held += 6;
            if (held >= 8) {
                held -= 8;
                packed[m++] = uint8_t(bits >> held);
            }
        }
        if (held) packed[m++] = uint8_t(bits << (8 - held));
        return seen.insert(packed, m);
    }
    size_t bytes() const { return seen.bytes(); }
    bool full() const { return seen.full(); }

    void append(const State& s, Step step, std::vector<rules::Move>& out) const {
        State t = s;
        do {
            out.push_back(move(t, step));
            playOne(t, step);
        } while (forced(t, step));
    }
    rules::Move move(const State& s, Step step) const {
        rules::Move m;
        if (step.from < 0) {
            m.kind = rules::DEAL_ROW;
            m.from = uint8_t(stockPile);
            return m;
        }
        m.kind = rules::TRANSFER;
        m.from = pile[step.from];
        m.index = uint8_t(s.count[step.from] - 1);
        m.to = uint8_t(step.to < 0 ? discard : pile[step.to]);
        return m;
    }
};

} // namespace

bool solveAcesUp(const GameRules& g, const Table& t, const Budget& budget, Result& r,
                 bool widerFirst) {
    if (g.dropTarget < 0 || g.maxSelected > 0 || t.pileCount != g.pileCount ||
        g.wonPileCount != 1 || g.wonPiles[0] != g.dropTarget)
        return false;
    AcesUpModel m;
    AcesUpModel::State root{};
    m.discard = g.dropTarget;
    m.wonCount = g.wonCount;
    m.stockPile = -1;
    for (int p = 0; p < g.pileCount; ++p)
        if (g.piles[p].kind == rules::DEAL_ROW_STOCK) {
            if (m.stockPile >= 0) return false;
            m.stockPile = p;
        } else if (g.piles[p].kind != rules::BASIC) {
            return false;
        }
    if (m.stockPile < 0) return false;
    // The stock deals one card onto each pile, in pile order.
    const rules::PileRule& sr = g.piles[m.stockPile];
    if (sr.targetCount != PILES || t.count(m.stockPile) > 63 || g.pileCount != PILES + 2)
        return false;
    for (int i = 0; i < t.count(m.stockPile); ++i) {
        if (!t.at(m.stockPile, i)) return false;
        m.stockCard[i] = uint8_t(rules::turnedUp(t.at(m.stockPile, i)));
    }
    root.stock = uint8_t(t.count(m.stockPile));
    for (int k = 0; k < PILES; ++k) {
        const int p = sr.firstTarget + k;
        // Room for every card the pile can come to hold: its own, one moved
        // onto it once empty, and one of every row still to come.
        if (p == m.discard || p == m.stockPile ||
            std::max(t.count(p), 1) + (root.stock + PILES - 1) / PILES > MAX_CARDS)
            return false;
        m.pile[k] = uint8_t(p);
        root.count[k] = uint8_t(t.count(p));
        for (int i = 0; i < t.count(p); ++i) {
            if (!t.at(p, i)) return false;
            root.card[k][i] = uint8_t(rules::turnedUp(t.at(p, i)));
        }
    }
    root.discarded = uint8_t(t.count(m.discard));
    auto keep = [&](uint8_t c) { root.present[rules::suitOf(c)] |= uint16_t(1u << strength(c)); };
    for (int i = 0; i < root.stock; ++i)
        keep(m.stockCard[i]);
    for (int k = 0; k < PILES; ++k)
        for (int i = 0; i < root.count[k]; ++i)
            keep(root.card[k][i]);
    int cards = root.discarded + root.stock;
    for (int k = 0; k < PILES; ++k)
        cards += root.count[k];
    m.wholeDeck = cards == 52 && m.wonCount == 48;
    m.safeDiscards = m.wholeDeck;
    m.findDeadLastRows(root);
    for (int k = 0; k < g.solver.groupCount; ++k) {
        const rules::PileGroup& grp = g.solver.interchangeable[k];
        if (grp.first == m.pile[0] && grp.count == PILES && grp.whileEmpty == m.stockPile)
            m.symmetricWhenDealt = true;
    }
    // First the wider game with the lowest cards discarded at once in it:
    // its losses are losses in the rules, and its wins are nearly always
    // lines of the rules too. Only when the line it finds needs its own
    // move does the search of the rules themselves follow, with what is
    // left of the budget.
    if (widerFirst) {
        AcesUpModel wide = m;
        wide.relaxed = true;
        if (depthFirst(wide, root, g, t, budget, r)) return true;
    }
    const double spent = r.milliseconds;
    Budget rest = budget;
    if (budget.milliseconds > 0)
        rest.milliseconds = std::max<int64_t>(1, budget.milliseconds - int64_t(spent));
    depthFirst(m, root, g, t, rest, r);
    r.milliseconds += spent;
    return true;
}

} // namespace solver::small
