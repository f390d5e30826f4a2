// SPDX-License-Identifier: GPL-3.0-or-later
// Every game type has a known win; the solver finds a line for it within its
// node budget, and the line wins a fresh deal of the number through the
// game's own entry point for player moves and through its pointer.

#include "known_wins.h"

#include <gtest/gtest.h>

#include <set>

#include "pile_play.h"
#include "solved.h"
#include "tests/games/named_piles.h"

using namespace known_wins;

namespace {

// The games of the list (the test program does not link the catalogue).
std::unique_ptr<Game> gameOf(int type) {
    switch (type) {
    case KLONDIKE_DRAW_1:
        return std::make_unique<Game>(decl::klondike(1));
    case KLONDIKE_DRAW_3:
        return std::make_unique<Game>(decl::klondike(3));
    case FREECELL:
        return std::make_unique<Game>(decl::of(rules::FREECELL));
    case ACES_UP:
        return std::make_unique<Game>(decl::of(rules::ACES_UP));
    case IDIOTS_DELIGHT:
        return std::make_unique<Game>(decl::of(rules::IDIOTS_DELIGHT));
    case PYRAMID:
        return std::make_unique<Game>(decl::of(rules::PYRAMID));
    case GOLF:
        return std::make_unique<Game>(decl::of(rules::GOLF));
    case YUKON:
        return std::make_unique<Game>(decl::of(rules::YUKON));
    case CANFIELD:
        return std::make_unique<Game>(decl::of(rules::CANFIELD));
    case SCARAB:
        return std::make_unique<Game>(decl::of(rules::SCARAB));
    case DUCHESS:
        return std::make_unique<Game>(decl::of(rules::DUCHESS));
    case CLOCK:
        return std::make_unique<Game>(decl::of(rules::CLOCK));
    case CORONA:
        return std::make_unique<Game>(decl::of(rules::CORONA));
    case CRUEL:
        return std::make_unique<Game>(decl::of(rules::CRUEL));
    case STRATEGY:
        return std::make_unique<Game>(decl::of(rules::STRATEGY));
    case SPIDER_1_SUIT:
        return std::make_unique<Game>(decl::spider(1));
    case SPIDER_2_SUIT:
        return std::make_unique<Game>(decl::spider(2));
    case SPIDER_4_SUIT:
        return std::make_unique<Game>(decl::spider(4));
    default:
        return nullptr;
    }
}

} // namespace

TEST(KnownWins, EveryLineWinsAFreshDealOfItsNumber) {
    std::set<int> types;
    for (const KnownWin& w : knownWins()) {
        SCOPED_TRACE("type " + std::to_string(w.type) + " deal " + std::to_string(w.deal));
        EXPECT_TRUE(types.insert(w.type).second) << "listed twice";
        auto searched = gameOf(w.type);
        ASSERT_NE(searched, nullptr);
        const std::vector<rules::Move> line = lineOf(w, *searched);
        ASSERT_FALSE(line.empty()) << "the solver found no win";
        EXPECT_FALSE(searched->isWon());
        // Through the game's entry point for player moves.
        ASSERT_TRUE(pile_play::replay(*searched, line));
        EXPECT_TRUE(searched->isWon());
        EXPECT_FALSE(searched->isAnimating());
        // Through the pointer, on a fresh deal of the number.
        auto fresh = gameOf(w.type);
        fresh->newDeal(DEAL_NUMBER, w.deal);
        EXPECT_FALSE(fresh->isWon());
        EXPECT_EQ(solved::pointerReplay(*fresh, line), "");
        EXPECT_TRUE(fresh->isWon());
        EXPECT_FALSE(fresh->isAnimating());
        EXPECT_EQ(knownWin(w.type), &w);
    }
    EXPECT_EQ(types.size(), size_t(GAME_TYPE_COUNT)) << "a type without a known win";
}
