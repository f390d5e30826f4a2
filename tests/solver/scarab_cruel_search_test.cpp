// SPDX-License-Identifier: GPL-3.0-or-later
// Scarab's and Cruel's own searches: their answers agree with a plain
// exhaustive search over the rules layer's moves, a card is not sent home
// alone in Cruel (a position where that loses the win), the packed forms keep
// apart what differs and take as one only what may be, tables the positions
// do not model go to the general search, won lines replay through the drawn
// game, and the budgets hold.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/game.h"
#include "games/solved.h"
#include "host/catalogue.h"
#include "rules/rules.h"
#include "solver/cruel.h"
#include "solver/scarab.h"
#include "solver/solver.h"

#include "hand_tables.h"

namespace {

using hand_tables::emptyTable;
using hand_tables::exhaustive;
using hand_tables::nextRandom;
using hand_tables::up;
using rules::Move;
using rules::Table;
using solved::nodes;
using solver::Answer;

constexpr int GAMES[] = {rules::SCARAB, rules::CRUEL};
constexpr int HEARTS = 2, SPADES = 3, CLUBS = 0, DIAMONDS = 1;

// Deals each search wins within a few thousand positions.
std::vector<uint32_t> quickDeals(int type) {
    if (type == rules::SCARAB) return {4, 5, 8, 9, 14};
    return {2, 3, 6, 8, 14};
}

void expectWinningLine(const rules::GameRules& g, Table t, const std::vector<Move>& line,
                       const std::string& where) {
    for (size_t k = 0; k < line.size(); ++k) {
        ASSERT_TRUE(rules::isLegal(g, t, line[k])) << where << " move " << k;
        rules::play(g, t, line[k]);
    }
    EXPECT_TRUE(rules::isWon(g, t)) << where;
}

// The cards off the foundations shuffled among their places, each place
// keeping its face.
Table shuffled(Table t, uint32_t seed) {
    std::vector<int> places;
    for (int p = 4; p < t.pileCount; ++p)
        for (int i = 0; i < t.count(p); ++i)
            places.push_back(t.begin(p) + i);
    for (size_t k = places.size(); k > 1; --k) {
        const size_t j = nextRandom(seed) % k;
        const uint8_t a = t.entries[places[k - 1]], b = t.entries[places[j]];
        t.entries[places[k - 1]] = rules::isFaceDown(a) ? rules::turnedDown(b) : rules::turnedUp(b);
        t.entries[places[j]] = rules::isFaceDown(b) ? rules::turnedDown(a) : rules::turnedUp(a);
    }
    return t;
}

// The table without one card off the foundations (its foundation can then
// never be filled: every search must end lost).
Table withoutACard(const Table& t, uint32_t seed) {
    std::vector<std::pair<int, int>> cards;
    for (int p = 4; p < t.pileCount; ++p)
        for (int i = 0; i < t.count(p); ++i)
            cards.push_back({p, i});
    const auto drop = cards.empty() ? std::pair{-1, -1} : cards[nextRandom(seed) % cards.size()];
    Table out;
    for (int p = 0; p < t.pileCount; ++p) {
        out.addPile();
        for (int i = 0; i < t.count(p); ++i)
            if (std::pair{p, i} != drop) out.push(p, t.at(p, i));
        // The card beneath the one taken away shows, as it would.
        if (p == drop.first && out.count(p) > 0)
            out.set(p, out.count(p) - 1, rules::turnedUp(out.last(p)));
    }
    return out;
}

// Positions some moves before the end of won lines, as they are, shuffled
// and with a card taken away.
std::vector<Table> latePositions(int type) {
    const rules::GameRules& g = rules::rulesFor(type);
    std::vector<Table> out;
    for (uint32_t deal : quickDeals(type)) {
        const Table start = rules::deal(g, deal);
        const solver::Result line = solver::solve(g, start, nodes(60'000));
        if (line.answer != Answer::WON) continue;
        for (size_t back : {size_t(8 + deal % 5), size_t(14 + deal % 7)}) {
            Table t = start;
            const size_t n = line.moves.size() - std::min(line.moves.size(), back);
            for (size_t k = 0; k < n; ++k)
                rules::play(g, t, line.moves[k]);
            out.push_back(t);
            out.push_back(withoutACard(t, deal * 31u + uint32_t(back)));
            for (uint32_t seed = 1; seed <= 3; ++seed)
                out.push_back(shuffled(t, deal * 7919u + seed * 104729u + uint32_t(back)));
        }
    }
    return out;
}

// ------------------------------------------------------------ agreement

class PackedGamesAgree : public ::testing::TestWithParam<int> {};

TEST_P(PackedGamesAgree, WithAPlainExhaustiveSearch) {
    const int type = GetParam();
    const rules::GameRules& g = rules::rulesFor(type);
    ASSERT_EQ(g.solver.search, type == rules::SCARAB ? rules::SEARCH_SCARAB : rules::SEARCH_CRUEL);
    const std::vector<Table> positions = latePositions(type);
    ASSERT_GE(positions.size(), 20u) << type;
    int compared = 0, won = 0, lost = 0;
    for (size_t k = 0; k < positions.size(); ++k) {
        const Answer plain = exhaustive(g, positions[k], 30'000);
        if (plain == Answer::UNKNOWN) continue;
        const solver::Result fast = solver::solve(g, positions[k], nodes(100'000));
        ASSERT_EQ(fast.answer, plain) << "type " << type << " position " << k;
        ++compared;
        won += plain == Answer::WON;
        lost += plain == Answer::LOST;
        if (fast.answer == Answer::WON)
            expectWinningLine(g, positions[k], fast.moves, "type " + std::to_string(type));
    }
    EXPECT_GE(compared * 2, int(positions.size())) << type;
    EXPECT_GT(won, 2) << type;
    EXPECT_GT(lost, 2) << type;
}

INSTANTIATE_TEST_SUITE_P(ScarabAndCruel, PackedGamesAgree, ::testing::ValuesIn(GAMES));

// -------------------------------------------------------------- soundness

// Four foundations of Cruel: hearts up to heartsTop, spades up to spadesTop,
// clubs and diamonds whole.
Table cruelFoundations(int heartsTop, int spadesTop) {
    Table t = emptyTable(rules::CRUEL);
    const int tops[4] = {heartsTop, 13, 13, spadesTop};
    const int suits[4] = {HEARTS, DIAMONDS, CLUBS, SPADES};
    for (int f = 0; f < 4; ++f)
        for (int r = 1; r <= tops[f]; ++r)
            t.push(f, up(suits[f], r));
    return t;
}

void putPile(Table& t, int pile, std::initializer_list<uint8_t> cards) {
    for (uint8_t c : cards)
        t.push(pile, rules::turnedDown(c));
    t.set(pile, t.count(pile) - 1, rules::turnedUp(t.last(pile)));
}

// In Cruel a card that may go home is not always best sent there at once:
// the ten of spades kept in the piles puts the queen of hearts on top of
// its pile at the redeal, which wins; sent home first, the queen stays under
// the king of hearts for good. The search must find the win, and the table
// with the ten home is lost (both as the plain search says).
TEST(CruelSoundness, ACardThatCanGoHomeMayBeWorthMoreInThePiles) {
    const rules::GameRules& g = rules::rulesFor(rules::CRUEL);
    Table kept = cruelFoundations(11, 9);
    putPile(kept, 4, {up(SPADES, 12), up(SPADES, 11), up(SPADES, 10)});
    putPile(kept, 5, {up(HEARTS, 12), up(HEARTS, 13)});
    putPile(kept, 6, {up(SPADES, 13)});
    Move home;
    home.from = 4;
    home.index = 2;
    home.to = 3;
    ASSERT_TRUE(rules::isLegal(g, kept, home));
    Table sent = kept;
    rules::play(g, sent, home);

    ASSERT_EQ(exhaustive(g, kept, 10'000), Answer::WON);
    ASSERT_EQ(exhaustive(g, sent, 10'000), Answer::LOST);
    const solver::Result won = solver::solve(g, kept, nodes(10'000));
    ASSERT_EQ(won.answer, Answer::WON);
    expectWinningLine(g, kept, won.moves, "kept");
    // The win begins with the redeal, not with the ten going home.
    ASSERT_FALSE(won.moves.empty());
    EXPECT_EQ(won.moves[0].kind, rules::REDEAL);
    EXPECT_EQ(solver::solve(g, sent, nodes(10'000)).answer, Answer::LOST);
    // The search's own answers, not the general search's: both tables are
    // ones its position models.
    EXPECT_FALSE(solver::cruelPacked(g, kept).empty());
    EXPECT_FALSE(solver::cruelPacked(g, sent).empty());
}

// Scarab's foundations: the two built down from a king down to downTop[f],
// the two built up from an ace up to upTop[f]; the piles given as ranks,
// bottom first (Scarab reads no suit).
Table scarabTable(const int (&downTop)[2], const int (&upTop)[2],
                  std::initializer_list<std::initializer_list<int>> piles) {
    Table t = emptyTable(rules::SCARAB);
    const int kings[2] = {HEARTS, DIAMONDS}, aces[2] = {CLUBS, SPADES};
    for (int f = 0; f < 2; ++f) {
        for (int r = 13; r >= downTop[f]; --r)
            t.push(f, up(r == 13 ? kings[f] : HEARTS, r));
        for (int r = 1; r <= upTop[f]; ++r)
            t.push(2 + f, up(r == 1 ? aces[f] : SPADES, r));
    }
    int pile = 4;
    for (const std::initializer_list<int>& ranks : piles) {
        for (int r : ranks)
            t.push(pile, rules::turnedDown(up(DIAMONDS, r)));
        t.set(pile, t.count(pile) - 1, rules::turnedUp(t.last(pile)));
        ++pile;
    }
    return t;
}

// Scarab's search answers a position at once when some card can never leave
// its pile. Each case is decided by the plain search too; the won ones are
// positions where a king looks shut in on the queen it must follow home but
// has a way out the test must see: onto a queen on top of another pile, onto
// a queen beneath a ten that goes home first, or (with a queen above it that
// may move away) home. Taking away from the test the way onto another pile's
// top, or onto a card there with cards above it that leave first, or onto a
// card above it in its own pile, each turns a won case here lost.
TEST(ScarabSoundness, ACardShutInItsPileLosesAndOnlyThen) {
    const rules::GameRules& g = rules::rulesFor(rules::SCARAB);
    struct Case {
        const char* what;
        Table table;
        Answer answer;
    };
    const Case cases[] = {
        {"a run up to a king with the foundation short of its bottom",
         scarabTable({1, 1}, {9, 13}, {{10, 11, 12, 13}}), Answer::LOST},
        {"a king over the queen it needs, with a third card above it",
         scarabTable({1, 1}, {10, 12}, {{11, 12, 13, 13}}), Answer::LOST},
        {"a king on its queen, and a queen on top of another pile",
         scarabTable({1, 1}, {9, 11}, {{10, 11, 12, 13}, {13, 12}}), Answer::WON},
        {"a king on its queen, and a queen under a ten that goes home",
         scarabTable({1, 1}, {9, 9}, {{10, 11, 12, 13}, {13, 11, 12, 10}}), Answer::WON},
        {"a king on its queen, with a queen above it to put elsewhere",
         scarabTable({1, 1}, {10, 10}, {{11, 12, 13, 12}, {13, 11}}), Answer::WON},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_FALSE(solver::scarabPacked(g, c.table).empty());
        ASSERT_EQ(exhaustive(g, c.table, 200'000), c.answer);
        const solver::Result r = solver::solve(g, c.table, nodes(10'000));
        EXPECT_EQ(r.answer, c.answer);
        if (c.answer == Answer::WON) {
            expectWinningLine(g, c.table, r.moves, c.what);
        }
        // A shut-in card is seen at once: at the start, or (the second
        // case, whose top king may go home) after the one move there is.
        if (c.answer == Answer::LOST) {
            EXPECT_LE(r.nodes, 2u);
        }
    }
}

// The last card home completes a foundation (a king or an ace) and is the
// bottom card of the last pile, which is the card that pile was dealt: with
// no king or ace at the bottom of a pile the position is lost, though no card
// in it is shut in for good. A test that read the tops instead, or asked for
// a king or an ace at the bottom of every pile, would lose the wins here.
TEST(ScarabSoundness, TheLastCardHomeIsAKingOrAnAceAtThePilesBottom) {
    const rules::GameRules& g = rules::rulesFor(rules::SCARAB);
    struct Case {
        const char* what;
        Table table;
        Answer answer;
    };
    const Case cases[] = {
        {"no king or ace at a bottom", scarabTable({3, 1}, {11, 13}, {{12, 1}, {2, 13}}),
         Answer::LOST},
        {"an ace at one bottom", scarabTable({3, 1}, {11, 13}, {{1, 12}, {2, 13}}), Answer::WON},
        {"an ace and a king at the bottoms, neither on top",
         scarabTable({3, 1}, {11, 13}, {{1, 12}, {13, 2}}), Answer::WON},
        {"a king at one bottom", scarabTable({3, 1}, {11, 13}, {{12, 1}, {13, 2}}), Answer::WON},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_FALSE(solver::scarabPacked(g, c.table).empty());
        ASSERT_EQ(exhaustive(g, c.table, 200'000), c.answer);
        const solver::Result r = solver::solve(g, c.table, nodes(10'000));
        EXPECT_EQ(r.answer, c.answer);
        if (c.answer == Answer::WON) {
            expectWinningLine(g, c.table, r.moves, c.what);
        } else {
            EXPECT_LE(r.nodes, 1u);
        }
    }
    // The deals this proves lost at once: their bottoms hold no king and no
    // ace, and the search says so without searching.
    int proved = 0;
    for (uint32_t deal = 1; deal <= 30; ++deal) {
        const Table t = rules::deal(g, deal);
        bool kingOrAce = false;
        for (int pile = 4; pile < 12; ++pile) {
            const int r = rules::rankOf(t.at(pile, 0));
            kingOrAce = kingOrAce || r == 1 || r == 13;
        }
        if (kingOrAce) continue;
        const solver::Result r = solver::solve(g, t, nodes(10));
        EXPECT_EQ(r.answer, Answer::LOST) << "deal " << deal;
        ++proved;
    }
    EXPECT_GT(proved, 5);
}

// Scarab's packed form takes the piles as a set, the two foundations of each
// kind as a set and cards of one rank as alike; anything else keeps tables
// apart. Cruel's keeps every pile in its place (the redeal reads their order).
TEST(PackedForms, KeepApartWhatDiffersAndTakeAsOneWhatMayBe) {
    const rules::GameRules& scarab = rules::rulesFor(rules::SCARAB);
    const Table s = rules::deal(scarab, 3);
    const std::vector<uint8_t> packed = solver::scarabPacked(scarab, s);
    ASSERT_FALSE(packed.empty());
    auto rebuilt = [&](const int* from) {
        Table t;
        for (int p = 0; p < s.pileCount; ++p) {
            t.addPile();
            for (int i = 0; i < s.count(from[p]); ++i)
                t.push(p, s.at(from[p], i));
        }
        return t;
    };
    const int pilesTurned[12] = {0, 1, 2, 3, 11, 4, 5, 6, 7, 8, 9, 10};
    EXPECT_EQ(solver::scarabPacked(scarab, rebuilt(pilesTurned)), packed);
    // The two kings' foundations change places, and the two aces'.
    const int foundationsSwapped[12] = {1, 0, 3, 2, 4, 5, 6, 7, 8, 9, 10, 11};
    EXPECT_EQ(solver::scarabPacked(scarab, rebuilt(foundationsSwapped)), packed);
    // Two cards of one rank change suits; a five and a six change places.
    auto placeOf = [](const Table& t, int rank, int skip) {
        for (int i = t.begin(4); i < t.entryCount(); ++i)
            if (t.entries[i] && rules::rankOf(t.entries[i]) == rank && skip-- == 0) return i;
        return -1;
    };
    auto exchanged = [](Table t, int a, int b) {
        const uint8_t ca = t.entries[a], cb = t.entries[b];
        t.entries[a] = rules::isFaceDown(ca) ? rules::turnedDown(cb) : rules::turnedUp(cb);
        t.entries[b] = rules::isFaceDown(cb) ? rules::turnedDown(ca) : rules::turnedUp(ca);
        return t;
    };
    const int five = placeOf(s, 5, 0), otherFive = placeOf(s, 5, 1), six = placeOf(s, 6, 0);
    ASSERT_TRUE(five >= 0 && otherFive >= 0 && six >= 0);
    const Table fives = exchanged(s, five, otherFive);
    ASSERT_FALSE(fives == s);
    EXPECT_EQ(solver::scarabPacked(scarab, fives), packed);
    EXPECT_NE(solver::scarabPacked(scarab, exchanged(s, five, six)), packed);
    // A card moved from one pile onto another: another position.
    Table moved = s;
    moved.moveRun(4, moved.count(4) - 1, 5);
    EXPECT_NE(solver::scarabPacked(scarab, moved), packed);

    const rules::GameRules& cruel = rules::rulesFor(rules::CRUEL);
    const Table c = rules::deal(cruel, 3);
    const std::vector<uint8_t> cp = solver::cruelPacked(cruel, c);
    ASSERT_FALSE(cp.empty());
    Table swapped = emptyTable(rules::CRUEL);
    for (int p = 0; p < c.pileCount; ++p) {
        const int from = p == 4 ? 5 : p == 5 ? 4 : p;
        for (int i = 0; i < c.count(from); ++i)
            swapped.push(p, c.at(from, i));
    }
    EXPECT_NE(solver::cruelPacked(cruel, swapped), cp);
    EXPECT_NE(solver::cruelPacked(cruel, exchanged(c, c.begin(4), c.begin(4) + 1)), cp);
}

// Tables the positions do not model are answered by the general search, as
// the plain search answers them: an empty foundation (its ace in a pile), a
// face-down card on top of a pile, a card twice.
TEST(PackedForms, TablesTheyDoNotModelGoToTheGeneralSearch) {
    const rules::GameRules& cruel = rules::rulesFor(rules::CRUEL);
    Table ace = cruelFoundations(1, 13);
    ace.clearPile(0);
    putPile(ace, 4, {up(HEARTS, 13), up(HEARTS, 12), up(HEARTS, 11), up(HEARTS, 10)});
    putPile(ace, 5, {up(HEARTS, 9), up(HEARTS, 8), up(HEARTS, 7), up(HEARTS, 6)});
    putPile(ace, 6, {up(HEARTS, 5), up(HEARTS, 4), up(HEARTS, 3), up(HEARTS, 2)});
    putPile(ace, 7, {up(HEARTS, 1)});
    Table faceDown = cruelFoundations(11, 9);
    putPile(faceDown, 4, {up(HEARTS, 13), up(HEARTS, 12)});
    putPile(faceDown, 5, {up(SPADES, 13), up(SPADES, 12), up(SPADES, 11), up(SPADES, 10)});
    faceDown.set(4, 1, rules::turnedDown(faceDown.at(4, 1)));
    Table twice = cruelFoundations(11, 9);
    putPile(twice, 4, {up(HEARTS, 12), up(HEARTS, 13)});
    putPile(twice, 5, {up(SPADES, 10), up(SPADES, 10)});
    ASSERT_EQ(exhaustive(cruel, ace, 20'000), Answer::WON);
    for (const Table* t : {&ace, &faceDown, &twice}) {
        EXPECT_TRUE(solver::cruelPacked(cruel, *t).empty());
        const Answer plain = exhaustive(cruel, *t, 20'000);
        ASSERT_NE(plain, Answer::UNKNOWN);
        const solver::Result r = solver::solve(cruel, *t, nodes(20'000));
        EXPECT_EQ(r.answer, plain);
        if (r.answer == Answer::WON) expectWinningLine(cruel, *t, r.moves, "cruel");
    }

    const rules::GameRules& scarab = rules::rulesFor(rules::SCARAB);
    Table bare = emptyTable(rules::SCARAB);
    bare.push(0, up(HEARTS, 13));
    bare.push(1, up(DIAMONDS, 13));
    bare.push(2, up(CLUBS, 1));
    // The fourth foundation is empty; its ace lies in a pile.
    putPile(bare, 4, {up(SPADES, 2), up(SPADES, 1)});
    EXPECT_TRUE(solver::scarabPacked(scarab, bare).empty());
    const Answer plain = exhaustive(scarab, bare, 20'000);
    ASSERT_NE(plain, Answer::UNKNOWN);
    EXPECT_EQ(solver::solve(scarab, bare, nodes(20'000)).answer, plain);
}

// ------------------------------------------------------------------ lines

// From the deal: every won line replays through the drawn game's pointer to
// a win; no deal proved lost is won by the general search.
TEST(PackedLines, WonLinesReplayThroughTheDrawnGameAndNoLossIsWonElsewhere) {
    for (int type : GAMES) {
        rules::GameRules general = rules::rulesFor(type);
        general.solver.search = rules::SEARCH_GENERAL;
        int won = 0;
        for (uint32_t deal = 1; deal <= 16; ++deal) {
            std::unique_ptr<Game> game = makeGame(type);
            game->newDeal(DEAL_NUMBER, deal);
            const solver::Result r = solver::solve(*game->rules(), game->table(), nodes(40'000));
            const std::string where =
                "type " + std::to_string(type) + " deal " + std::to_string(deal);
            if (r.answer == Answer::LOST) {
                EXPECT_TRUE(r.moves.empty()) << where;
                EXPECT_NE(solver::solve(general, game->table(), nodes(20'000)).answer, Answer::WON)
                    << where;
                continue;
            }
            if (r.answer != Answer::WON) continue;
            ++won;
            EXPECT_EQ(solved::pointerReplay(*game, r.moves), "") << where;
        }
        EXPECT_GE(won, 5) << type;
    }
}

// ------------------------------------------------------------------ budgets

TEST(PackedBudget, BudgetsGiveUnknownNeverLostAndTheSameInputsTheSameLine) {
    for (int type : GAMES) {
        const rules::GameRules& g = rules::rulesFor(type);
        Table t;
        solver::Result full;
        for (uint32_t deal = 1; deal <= 40; ++deal) {
            t = rules::deal(g, deal);
            full = solver::solve(g, t, nodes(30'000));
            if (full.answer == Answer::WON && full.nodes > 200) break;
        }
        ASSERT_EQ(full.answer, Answer::WON) << type;
        const solver::Result again = solver::solve(g, t, nodes(30'000));
        EXPECT_EQ(again.nodes, full.nodes) << type;
        EXPECT_TRUE(again.moves == full.moves) << type;

        const solver::Result cut = solver::solve(g, t, nodes(full.nodes / 2));
        EXPECT_EQ(cut.answer, Answer::UNKNOWN) << type;
        EXPECT_TRUE(cut.moves.empty()) << type;
        EXPECT_LE(cut.nodes, full.nodes / 2 + 1) << type;

        solver::Budget tight = nodes(30'000);
        tight.bytes = 4 << 10;
        EXPECT_EQ(solver::solve(g, t, tight).answer, Answer::UNKNOWN) << type;

        std::atomic<bool> cancel{true};
        solver::Budget cancelled = nodes(0);
        cancelled.cancel = &cancel;
        const solver::Result c = solver::solve(g, t, cancelled);
        EXPECT_EQ(c.answer, Answer::UNKNOWN) << type;
        EXPECT_TRUE(c.cancelled) << type;
    }
}

} // namespace
