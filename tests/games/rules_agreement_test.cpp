// SPDX-License-Identifier: GPL-3.0-or-later
// The rules layer and the drawn game agree: on positions reached by random
// play of every game type, the moves the rules layer calls legal are exactly
// the moves the drawn game accepts through its pointer, and each leads to the
// same table. Every legal move undoes exactly, and the hash key follows the
// table.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "all_games.h"
#include "known_wins.h"
#include "named_piles.h"
#include "pointer_moves.h"
#include "rules/rules.h"

namespace {

std::unique_ptr<Game> build(int type) {
    return all_games::build(type);
}

std::string describe(const rules::Move& m) {
    return "kind " + std::to_string(m.kind) + " from " + std::to_string(m.from) + ":" +
           std::to_string(m.index) + " to " + std::to_string(m.to) + " second " +
           std::to_string(m.from2) + ":" + std::to_string(m.index2);
}

std::vector<uint8_t> expectedKinds(int type) {
    switch (type) {
    case rules::KLONDIKE_3:
    case rules::CANFIELD:
        return {rules::TRANSFER, rules::STOCK_TURN, rules::REDEAL};
    case rules::PYRAMID:
        return {rules::REMOVE, rules::STOCK_TURN, rules::REDEAL};
    case rules::DUCHESS:
        return {rules::OPEN, rules::TRANSFER, rules::STOCK_TURN};
    case rules::STRATEGY:
        return {rules::PLACE, rules::TRANSFER};
    case rules::ACES_UP:
    case rules::SPIDER_1:
    case rules::SPIDER_2:
    case rules::SPIDER_4:
        return {rules::TRANSFER, rules::DEAL_ROW};
    case rules::CRUEL:
        return {rules::TRANSFER, rules::REDEAL};
    case rules::KLONDIKE_1:
    case rules::GOLF:
    case rules::CORONA:
        return {rules::TRANSFER, rules::STOCK_TURN};
    default:
        return {rules::TRANSFER};
    }
}

// Builds with the sanitizers run every check many times slower: they look at
// fewer positions, and the kinds of move met are counted only in the normal
// build.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool SANITIZED = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool SANITIZED = true;
#else
constexpr bool SANITIZED = false;
#endif
#else
constexpr bool SANITIZED = false;
#endif
constexpr int POSITIONS = SANITIZED ? 16 : 140;

struct Coverage {
    int positions = 0;
    int kinds[8] = {};
};

// Checks one position; returns the drawn game's accepted moves.
std::vector<pointer_moves::Accepted> checkPosition(Game& game, Coverage& seen,
                                                   const std::string& where) {
    const rules::GameRules& g = *game.rules();
    const rules::Table t = game.table();
    const std::vector<rules::Move> legal = rules::legalMoves(g, t);
    pointer_moves::Explorer explorer(game);
    std::vector<pointer_moves::Accepted> accepted = explorer.explore();
    ++seen.positions;

    // A second game set from the table holds the same position and offers
    // the same moves.
    std::unique_ptr<Game> copy = build(g.variant);
    copy->newDeal(DEAL_NUMBER, 5);
    EXPECT_TRUE(copy->setTable(t)) << where;
    EXPECT_TRUE(copy->table() == t) << where;

    for (const pointer_moves::Accepted& a : accepted) {
        const rules::Move* match = nullptr;
        for (const rules::Move& m : legal)
            if (rules::sameAction(m, a.move)) match = &m;
        EXPECT_NE(match, nullptr) << where << ": the drawn game accepts " << describe(a.move);
        if (!match) continue;
        rules::Table next = t;
        rules::play(g, next, *match);
        EXPECT_TRUE(next == a.after) << where << ": " << describe(*match) << " leads elsewhere";
    }
    for (const rules::Move& m : legal) {
        bool found = false;
        for (const pointer_moves::Accepted& a : accepted)
            found = found || rules::sameAction(m, a.move);
        EXPECT_TRUE(found) << where << ": the drawn game refuses " << describe(m);
        ++seen.kinds[m.kind];

        rules::Table u = t;
        const rules::Undo back = rules::play(g, u, m);
        if (!(u == t)) {
            EXPECT_NE(rules::hashKey(u), rules::hashKey(t)) << where;
        }
        rules::undo(u, back);
        EXPECT_TRUE(u == t) << where << ": undo of " << describe(m);
        EXPECT_EQ(rules::hashKey(u), rules::hashKey(t)) << where;
    }
    return accepted;
}

class RulesAgreement : public ::testing::TestWithParam<int> {};

TEST_P(RulesAgreement, LegalMovesAreThePointersMovesAndLeadToTheSameTable) {
    const int type = GetParam();
    Coverage seen;
    for (uint32_t deal : {1u, 617u, 2024u, 9u, 31000u, 77u, 4242u, 123u}) {
        if (seen.positions >= POSITIONS) break;
        std::unique_ptr<Game> game = build(type);
        ASSERT_NE(game->rules(), nullptr);
        ASSERT_EQ(game->rules()->variant, type);
        game->newDeal(DEAL_NUMBER, deal);
        RandomSource choice(deal * 31u + uint32_t(type));
        for (int step = 0; step < 70 && seen.positions < POSITIONS; ++step) {
            const std::string where =
                "deal " + std::to_string(deal) + " step " + std::to_string(step);
            std::vector<pointer_moves::Accepted> accepted = checkPosition(*game, seen, where);
            if (::testing::Test::HasFailure() || accepted.empty()) break;
            const pointer_moves::Accepted& next = accepted[size_t(choice.next()) % accepted.size()];
            next.replay(*game);
            pointer_moves::finish(*game);
            ASSERT_TRUE(game->table() == next.after) << where;
        }
    }
    EXPECT_GE(seen.positions, POSITIONS * 2 / 3);
    // Every kind of move the game has was met and checked.
    if (!SANITIZED) {
        for (uint8_t kind : expectedKinds(type))
            EXPECT_GT(seen.kinds[kind], 0) << "move kind " << int(kind);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryGame, RulesAgreement, ::testing::Range(0, int(rules::VARIANT_COUNT)));

// The rules layer deals every deal exactly as the window does: the same cards
// on the same piles, the same faces, the same state. Deal numbers from 1 up,
// and a few from the far end of the range.
class DealAgreement : public ::testing::TestWithParam<int> {};

TEST_P(DealAgreement, TheRulesDealIsTheWindowsDeal) {
    const int type = GetParam();
    std::unique_ptr<Game> game = build(type);
    const rules::GameRules& g = rules::rulesFor(type);
    std::vector<uint32_t> deals;
    for (uint32_t n = 1; n <= 200; ++n)
        deals.push_back(n);
    for (uint32_t n : {0u, 11982u, 32000u, 1000000u, 0x7fffffffu, 0xffffffffu})
        deals.push_back(n);
    for (uint32_t n : deals) {
        game->newDeal(DEAL_NUMBER, n);
        const rules::Table expected = game->table();
        const rules::Table dealt = rules::deal(g, n);
        ASSERT_EQ(dealt.pileCount, expected.pileCount) << "deal " << n;
        for (int p = 0; p < expected.pileCount; ++p) {
            ASSERT_EQ(dealt.count(p), expected.count(p)) << "deal " << n << " pile " << p;
            for (int i = 0; i < expected.count(p); ++i)
                ASSERT_EQ(int(dealt.at(p, i)), int(expected.at(p, i)))
                    << "deal " << n << " pile " << p << " entry " << i;
        }
        ASSERT_TRUE(dealt == expected) << "deal " << n << ": the table's state differs";
    }
}

INSTANTIATE_TEST_SUITE_P(EveryGame, DealAgreement, ::testing::Range(0, int(rules::VARIANT_COUNT)));

// The same agreement on every position along a won game: the solver finds
// the known win of every type on the rules layer, the drawn game plays it
// step by step.
using known_wins::KnownWin;

class RulesAgreementOnWins : public ::testing::TestWithParam<KnownWin> {};

TEST_P(RulesAgreementOnWins, EveryPositionOfAWonGameAgrees) {
    const KnownWin& w = GetParam();
    std::unique_ptr<Game> game = build(w.type);
    const std::vector<rules::Move> path = known_wins::lineOf(w, *game);
    ASSERT_FALSE(path.empty());
    Coverage seen;
    rules::Table expected = game->table();
    // About sixty positions of each win are checked in full (fifteen in the
    // builds with the sanitizers).
    const size_t every = std::max<size_t>(1, path.size() / (SANITIZED ? 15 : 60));
    for (size_t k = 0; k < path.size(); ++k) {
        const std::string where = "step " + std::to_string(k);
        if (k % every == 0) checkPosition(*game, seen, where);
        if (::testing::Test::HasFailure()) return;
        const rules::Move& m = path[k];
        rules::play(*game->rules(), expected, m);
        ASSERT_TRUE(game->playAction(m)) << where;
        pointer_moves::finish(*game);
        ASSERT_TRUE(game->table() == expected) << where;
    }
    EXPECT_TRUE(game->isWon());
    EXPECT_TRUE(rules::isWon(*game->rules(), game->table()));
}

INSTANTIATE_TEST_SUITE_P(KnownWins, RulesAgreementOnWins,
                         ::testing::ValuesIn(known_wins::knownWins()));

} // namespace

namespace {

// A table that does not fit the game changes nothing.
TEST(SetTable, RefusesTablesThatDoNotFit) {
    Game game{decl::klondike(3)};
    game.newDeal(DEAL_NUMBER, 8);
    const rules::Table good = game.table();
    struct Case {
        const char* what;
        void (*spoil)(rules::Table&);
    };
    const Case cases[] = {
        {"one pile too few", [](rules::Table& t) { --t.pileCount; }},
        {"a byte that is no card", [](rules::Table& t) { t.set(4, 0, 60); }},
        {"an empty place", [](rules::Table& t) { t.set(4, 0, rules::EMPTY_PLACE); }},
        {"more cards than the deck", [](rules::Table& t) { t.push(12, 1); }},
    };
    for (const Case& c : cases) {
        rules::Table bad = good;
        c.spoil(bad);
        EXPECT_FALSE(game.setTable(bad)) << c.what;
        EXPECT_TRUE(game.table() == good) << c.what;
    }
    // A pair game keeps empty places.
    Game pyramid{decl::of(rules::PYRAMID)};
    pyramid.newDeal(DEAL_NUMBER, 8);
    rules::Table holes = pyramid.table();
    holes.set(0, 3, rules::EMPTY_PLACE);
    EXPECT_TRUE(pyramid.setTable(holes));
    EXPECT_TRUE(pyramid.table() == holes);
}

} // namespace

namespace {

// Undo takes back each move with its automatic chain, redo makes exactly
// the same moves again (the same tables and history), and a new move after
// an undo leaves nothing to redo; over every game type and every kind of
// move random play meets.
class RedoEveryGame : public ::testing::TestWithParam<int> {};

TEST_P(RedoEveryGame, UndoAndRedoRetraceThePlayedTables) {
    const int type = GetParam();
    std::unique_ptr<Game> game = build(type);
    game->newDeal(DEAL_NUMBER, 2024);
    RandomSource choice(uint32_t(type) + 5u);
    std::vector<rules::Table> tables{game->table()};
    std::vector<int> histories{game->historySize()};
    // The gestures are found on a copy, so that the game's own history stays.
    std::unique_ptr<Game> copy = build(type);
    copy->newDeal(DEAL_NUMBER, 1);
    auto gestures = [&] {
        EXPECT_TRUE(copy->setTable(game->table()));
        return pointer_moves::Explorer(*copy).explore();
    };
    for (int step = 0; step < 12; ++step) {
        std::vector<pointer_moves::Accepted> accepted = gestures();
        if (accepted.empty()) break;
        accepted[size_t(choice.next()) % accepted.size()].replay(*game);
        pointer_moves::finish(*game);
        tables.push_back(game->table());
        histories.push_back(game->historySize());
    }
    const int played = int(tables.size()) - 1;
    ASSERT_GE(played, 3);
    EXPECT_FALSE(game->canRedo());
    for (int k = played - 1; k >= 0; --k) {
        game->undo();
        EXPECT_TRUE(game->table() == tables[size_t(k)]) << "undo to step " << k;
        EXPECT_TRUE(game->canRedo());
    }
    for (int k = 1; k <= played; ++k) {
        ASSERT_TRUE(game->canRedo()) << "redo of step " << k;
        game->redo();
        pointer_moves::finish(*game);
        EXPECT_TRUE(game->table() == tables[size_t(k)]) << "redo of step " << k;
        EXPECT_EQ(game->historySize(), histories[size_t(k)]) << "redo of step " << k;
    }
    EXPECT_FALSE(game->canRedo());
    game->redo();
    EXPECT_TRUE(game->table() == tables.back()) << "nothing left to redo";

    game->undo();
    game->undo();
    EXPECT_EQ(game->redoSize(), 2);
    std::vector<pointer_moves::Accepted> accepted = gestures();
    ASSERT_FALSE(accepted.empty());
    accepted.front().replay(*game);
    pointer_moves::finish(*game);
    EXPECT_FALSE(game->canRedo());
    EXPECT_EQ(game->redoSize(), 0);
}

INSTANTIATE_TEST_SUITE_P(EveryGame, RedoEveryGame, ::testing::Range(0, int(rules::VARIANT_COUNT)));

} // namespace

namespace {

// The history keeps the last 20 moves: 20 can be undone and redone.
TEST(RedoHistory, TwentyMovesComeBackAndTheOlderOnesStay) {
    Game game{decl::klondike(3)};
    game.newDeal(DEAL_NUMBER, 12);
    rules::Move click;
    click.kind = rules::STOCK_TURN;
    click.from = uint8_t(game.indexOfPile(named::stock(game)));
    std::vector<rules::Table> tables{game.table()};
    for (int k = 0; k < 25; ++k) {
        ASSERT_TRUE(game.playAction(click)) << k;
        tables.push_back(game.table());
    }
    EXPECT_EQ(game.historySize(), UNDO_LIMIT);
    for (int k = 0; k < 25; ++k)
        game.undo();
    EXPECT_TRUE(game.table() == tables[5]) << "the five oldest moves are out of reach";
    EXPECT_EQ(game.redoSize(), UNDO_LIMIT);
    for (int k = 0; k < 25; ++k)
        game.redo();
    EXPECT_TRUE(game.table() == tables.back());
    EXPECT_EQ(game.historySize(), UNDO_LIMIT);
    EXPECT_FALSE(game.canRedo());
}

} // namespace
