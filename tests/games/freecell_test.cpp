// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/games/named_piles.h"

#include <gtest/gtest.h>

#include "game_test_support.h"
#include "solved.h"

#include <algorithm>
#include <map>
#include <queue>
#include <set>
#include <string>
#include <vector>

namespace {

// Pile indexes in the game's list order.
constexpr int F0 = 0;  // foundations F0..F3
constexpr int T0 = 4;  // tableau T0..T7
constexpr int C0 = 12; // cells C0..C3
constexpr int PILE_COUNT = 16;

// A face-up card in the saved-game byte form.
constexpr uint8_t card(int suit, int rank) {
    return uint8_t(suit * 13 + rank);
}

using Table = std::map<int, std::vector<uint8_t>>;

// Puts exactly the given cards on the table (every other pile empty).
void setTable(Game& game, const Table& table) {
    std::vector<uint8_t> buf;
    for (int p = 0; p < game.pileCount(); ++p) {
        auto it = table.find(p);
        const std::vector<uint8_t> cards = it == table.end() ? std::vector<uint8_t>{} : it->second;
        buf.push_back(uint8_t(cards.size()));
        buf.insert(buf.end(), cards.begin(), cards.end());
    }
    buf.insert(buf.end(), {0, 0, 0, 0, 0, 0});
    ASSERT_NE(game.loadPosition(buf.data(), int(buf.size())), -2);
}

class FreecellTest : public ::testing::Test {
protected:
    Game game{decl::of(rules::FREECELL)};
    Pile* pile(int i) { return game.pileAt(i); }
};

TEST_F(FreecellTest, LayoutAndDeal) {
    EXPECT_EQ(game.cardWidth(), 75);
    EXPECT_EQ(game.cardHeight(), 94);
    ASSERT_EQ(game.pileCount(), PILE_COUNT);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(named::foundation(game, i), pile(F0 + i));
        EXPECT_EQ(named::foundation(game, i)->x(), 560 - 77 * i);
        EXPECT_EQ(named::foundation(game, i)->y(), 352);
        EXPECT_FALSE(named::foundation(game, i)->draggable());
        EXPECT_TRUE(named::foundation(game, i)->showOutline());
        EXPECT_EQ(named::cell(game, i), pile(C0 + i));
        EXPECT_EQ(named::cell(game, i)->x(), 5 + 77 * i);
        EXPECT_EQ(named::cell(game, i)->y(), 352);
        EXPECT_EQ(named::cell(game, i)->rule().maxCards, 1);
        EXPECT_TRUE(named::cell(game, i)->draggable());
    }
    game.newDeal(DEAL_NUMBER, 617);
    std::set<int> seen;
    for (int i = 0; i < 8; ++i) {
        BasicPile* t = named::tableau(game, i);
        EXPECT_EQ(t, pile(T0 + i));
        EXPECT_EQ(t->x(), 5 + 79 * i);
        EXPECT_EQ(t->count(), i < 4 ? 7 : 6);
        EXPECT_FALSE(t->showOutline());
        for (int k = 0; k < t->count(); ++k) {
            const Card* c = t->cardAt(k);
            EXPECT_FALSE(c->faceDown);
            EXPECT_EQ(c->homeX, 5 + 79 * i);
            EXPECT_EQ(c->homeY, 255 - 17 * k);
            seen.insert(c->code());
        }
    }
    EXPECT_EQ(seen.size(), 52u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(named::foundation(game, i)->count(), 0);
        EXPECT_EQ(named::cell(game, i)->count(), 0);
    }
    // The first pass of the deal goes to T0..T7 in order.
    EXPECT_TRUE(named::tableau(game, 1)->cardAt(0)->sameCard(*game.deck()->cardAt(1)));
    EXPECT_TRUE(named::tableau(game, 0)->cardAt(1)->sameCard(*game.deck()->cardAt(8)));
    EXPECT_FALSE(game.isWon());
}

// The run Q♥ J♠ 10♥ 9♠ 8♥ 7♠ 6♥ 5♠, its first n cards, on T0 above a 2♣.
std::vector<uint8_t> runOf(int n) {
    std::vector<uint8_t> cards{card(CLUBS, 2)};
    for (int k = 0; k < n; ++k)
        cards.push_back(card(k % 2 ? SPADES : HEARTS, QUEEN - k));
    return cards;
}

struct RunCase {
    int emptyCells;
    int emptyColumns; // besides the destination
    bool ontoEmpty;
    int longest; // the longest run that may move
};

class FreecellRunLength : public FreecellTest, public ::testing::WithParamInterface<RunCase> {};

TEST_P(FreecellRunLength, LimitFollowsFreeCellsAndColumns) {
    const RunCase rc = GetParam();
    for (int n = 1; n <= 8; ++n) {
        Table table{{T0, runOf(n)}};
        if (!rc.ontoEmpty) table[T0 + 1] = {card(SPADES, KING)};
        // Fill the other columns and the cells so that just the asked number stay empty.
        int filler = 3;
        for (int t = 2; t < 8 - rc.emptyColumns; ++t)
            table[T0 + t] = {card(DIAMONDS, filler++)};
        for (int c = 0; c < 4 - rc.emptyCells; ++c)
            table[C0 + c] = {card(CLUBS, filler++)};
        setTable(game, table);
        const int index = pile(T0)->count() - n;
        EXPECT_EQ(game.canMove(pile(T0), pile(T0 + 1), index), n <= rc.longest) << "run of " << n;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, FreecellRunLength,
                         ::testing::Values(RunCase{2, 1, false, 6}, // (2 + 1) * 2
                                           RunCase{2, 0, true, 3},  // halved into the empty column
                                           RunCase{0, 0, false, 1}, RunCase{4, 0, false, 5},
                                           RunCase{1, 2, false, 8}, RunCase{1, 1, true, 4},
                                           RunCase{0, 1, true, 2}));

TEST_F(FreecellTest, NothingFreeLiftsOnlySingleCards) {
    Table table{{T0, runOf(3)}};
    for (int t = 1; t < 8; ++t)
        table[T0 + t] = {card(DIAMONDS, t + 1)};
    for (int c = 0; c < 4; ++c)
        table[C0 + c] = {card(CLUBS, 10 + c)};
    setTable(game, table);
    int x, y;
    pressPoint(pile(T0), 2, x, y);
    game.onPress(x, y);
    EXPECT_EQ(game.dragState(), DRAG_NONE);
    EXPECT_EQ(game.pickedCard(), nullptr);
    game.onRelease(x, y);

    pressPoint(pile(T0), 3, x, y);
    game.onPress(x, y);
    EXPECT_EQ(game.dragState(), DRAG_HELD);
    EXPECT_EQ(game.pickedIndex(), 3);
}

TEST_F(FreecellTest, LiftedRunMustAlternateAndDescend) {
    struct Case {
        std::vector<uint8_t> cards;
        int index;
        bool lifts;
    };
    const Case cases[] = {
        {{card(HEARTS, QUEEN), card(SPADES, JACK), card(DIAMONDS, 10)}, 0, true},
        {{card(HEARTS, QUEEN), card(DIAMONDS, JACK), card(SPADES, 10)}, 0, false}, // two reds
        {{card(HEARTS, QUEEN), card(DIAMONDS, JACK), card(SPADES, 10)}, 1, true},
        {{card(HEARTS, QUEEN), card(SPADES, 10), card(DIAMONDS, 9)}, 0, false}, // rank gap
        {{card(HEARTS, 9), card(SPADES, 10)}, 0, false},                        // ascending
    };
    for (const Case& c : cases) {
        setTable(game, {{T0, c.cards}});
        int x, y;
        pressPoint(pile(T0), c.index, x, y);
        game.onPress(x, y);
        EXPECT_EQ(game.dragState() == DRAG_HELD, c.lifts) << "index " << c.index;
        game.onRelease(x, y);
        game.onPress(1, 1); // drop any selection
    }
}

TEST_F(FreecellTest, CellsAndFoundationsTakeSingleCardsOnly) {
    setTable(game, {{F0, {card(SPADES, ACE)}},
                    {T0, {card(SPADES, 2), card(HEARTS, ACE)}},
                    {C0 + 1, {card(CLUBS, 9)}}});
    EXPECT_FALSE(game.canMove(pile(T0), pile(F0), 0)); // the 2♠ would fit, but not with the A♥
    EXPECT_FALSE(game.canMove(pile(T0), pile(C0), 0));
    EXPECT_TRUE(game.canMove(pile(T0), pile(C0), 1));
    EXPECT_FALSE(game.canMove(pile(T0), pile(C0 + 1), 1)); // a cell holds one card
    EXPECT_TRUE(game.canMove(pile(T0), pile(F0 + 2), 1));  // a dragged ace: any empty foundation
    EXPECT_FALSE(game.canMove(pile(T0), pile(F0), 1));
    EXPECT_TRUE(game.canMove(pile(C0 + 1), pile(T0 + 3), 0));
}

struct AutoCase {
    const char* name;
    Table table;
    int from; // -1: no automatic move
    int to;
};

class FreecellAutoPlay : public FreecellTest, public ::testing::WithParamInterface<AutoCase> {};

TEST_P(FreecellAutoPlay, SafeCardGoesUp) {
    const AutoCase& ac = GetParam();
    setTable(game, ac.table);
    std::unique_ptr<MoveRecord> next = game.nextAutoMove();
    if (ac.from < 0) {
        EXPECT_EQ(next, nullptr);
        return;
    }
    ASSERT_NE(next, nullptr);
    const rules::Move& move = next->move();
    EXPECT_EQ(move.kind, rules::TRANSFER);
    EXPECT_EQ(move.from, ac.from);
    EXPECT_EQ(move.index, pile(ac.from)->count() - 1);
    EXPECT_EQ(move.to, ac.to);
}

const uint8_t H1 = card(HEARTS, 1), H2 = card(HEARTS, 2), H3 = card(HEARTS, 3);
const uint8_t CL1 = card(CLUBS, 1), CL2 = card(CLUBS, 2);
const uint8_t S1 = card(SPADES, 1), S2 = card(SPADES, 2), S3 = card(SPADES, 3);
const uint8_t D1 = card(DIAMONDS, 1), D2 = card(DIAMONDS, 2);
const uint8_t CL9 = card(CLUBS, 9); // a card that never goes up in these cases

INSTANTIATE_TEST_SUITE_P(
    Table, FreecellAutoPlay,
    ::testing::Values(
        AutoCase{"AceToFirstEmpty", {{T0 + 3, {CL9, D1}}}, T0 + 3, F0},
        AutoCase{"AceSkipsUsedFoundation", {{F0, {H1}}, {T0 + 2, {S1}}}, T0 + 2, F0 + 1},
        AutoCase{"AceAfterGap", {{F0 + 1, {H1}}, {T0, {S1}}}, T0, F0},
        AutoCase{"TwoAfterItsAce", {{F0 + 2, {H1}}, {T0 + 5, {CL9, H2}}}, T0 + 5, F0 + 2},
        AutoCase{"TwoWithoutAce", {{F0, {S1}}, {T0, {CL9, H2}}}, -1, -1},
        AutoCase{"ThreeNeedsBothBlack", {{F0, {H1, H2}}, {F0 + 1, {CL1, CL2}}, {T0, {H3}}}, -1, -1},
        AutoCase{"ThreeNeedsBlackTwos",
                 {{F0, {H1, H2}}, {F0 + 1, {CL1, CL2}}, {F0 + 2, {S1}}, {T0, {H3}}},
                 -1,
                 -1},
        AutoCase{"ThreeWhenBlackTwosUp",
                 {{F0, {H1, H2}}, {F0 + 1, {CL1, CL2}}, {F0 + 2, {S1, S2}}, {T0 + 1, {H3}}},
                 T0 + 1,
                 F0},
        AutoCase{"BlackThreeNeedsRedTwos",
                 {{F0 + 3, {S1, S2}}, {F0, {H1, H2}}, {F0 + 1, {D1}}, {T0, {S3}}},
                 -1,
                 -1},
        AutoCase{"BlackThreeWhenRedTwosUp",
                 {{F0 + 3, {S1, S2}}, {F0, {H1, H2}}, {F0 + 1, {D1, D2}}, {C0 + 2, {S3}}},
                 C0 + 2,
                 F0 + 3},
        AutoCase{"ColumnsBeforeCells", {{C0, {CL1}}, {T0 + 7, {CL9, D1}}}, T0 + 7, F0},
        AutoCase{"CellWhenColumnsHaveNone", {{C0 + 3, {CL1}}, {T0, {CL9}}}, C0 + 3, F0},
        AutoCase{"NothingSafe", {{T0, {CL9}}, {C0, {H3}}}, -1, -1}),
    [](const ::testing::TestParamInfo<AutoCase>& info) { return std::string(info.param.name); });

TEST_F(FreecellTest, AutomaticPlayChainsIntoOneUndoStep) {
    // Dragging A♥ to the third foundation lets the 2♥ follow it at once, then
    // the A♣ in a cell goes to the first empty foundation.
    setTable(game, {{T0, {CL9, H1}}, {T0 + 1, {card(DIAMONDS, 8), H2}}, {C0 + 1, {CL1}}});
    const auto before = tableCodes(game);
    ASSERT_TRUE(drag(game, pile(T0), 1, pile(F0 + 2)));
    EXPECT_EQ(codes(pile(F0 + 2)), (std::vector<uint8_t>{uint8_t(H1 - 1), uint8_t(H2 - 1)}));
    EXPECT_EQ(codes(pile(F0)), std::vector<uint8_t>{uint8_t(CL1 - 1)});
    EXPECT_EQ(pile(C0 + 1)->count(), 0);
    EXPECT_EQ(game.moves(), 1);
    game.undo();
    EXPECT_EQ(tableCodes(game), before);
    EXPECT_EQ(game.moves(), 2);
    EXPECT_FALSE(game.canUndo());
}

TEST_F(FreecellTest, UndoEachKindOfMove) {
    setTable(game, {{T0, {card(CLUBS, 7), card(HEARTS, 6), card(SPADES, 5)}},
                    {T0 + 1, {card(DIAMONDS, 9), card(HEARTS, 8)}},
                    {T0 + 2, {card(CLUBS, KING)}}});
    struct Step {
        int from, index, to;
    };
    const Step steps[] = {
        {T0, 2, C0 + 2},     // column to cell
        {C0 + 2, 0, T0 + 3}, // cell to empty column
        {T0, 0, T0 + 4},     // a run of two into an empty column
        {T0 + 4, 0, T0 + 1}, // the same run onto a card
        {T0 + 3, 0, C0},     // to a cell again
    };
    std::vector<std::vector<std::vector<uint8_t>>> states{tableCodes(game)};
    for (const Step& s : steps) {
        ASSERT_TRUE(drag(game, pile(s.from), s.index, pile(s.to)));
        ASSERT_NE(tableCodes(game), states.back()) << "move refused";
        states.push_back(tableCodes(game));
    }
    for (size_t k = states.size() - 1; k > 0; --k) {
        game.undo();
        EXPECT_EQ(tableCodes(game), states[k - 1]);
    }
}

TEST_F(FreecellTest, SaveAndLoadRoundTrip) {
    game.newDeal(DEAL_NUMBER, 31000);
    // Put the top card of T0 into a cell so the table is not a fresh deal.
    ASSERT_TRUE(drag(game, pile(T0), pile(T0)->count() - 1, pile(C0 + 1)));
    uint8_t buf[2048] = {};
    const int n = game.save(buf, int(sizeof buf));

    Game other{decl::of(rules::FREECELL)};
    other.newDeal(DEAL_NUMBER, 5);
    EXPECT_EQ(other.load(buf, n), -1); // the statistics block is not part of this buffer
    EXPECT_EQ(tableCodes(other), tableCodes(game));
    EXPECT_EQ(other.deck()->dealNumber(), 31000u);
    EXPECT_EQ(other.moves(), game.moves());
    EXPECT_FALSE(other.canUndo());
    // The restored cards sit where the layout puts them.
    const Pile* t0 = other.pileAt(T0);
    EXPECT_EQ(t0->cardAt(t0->count() - 1)->homeY, 255 - 17 * (t0->count() - 1));
}

TEST_F(FreecellTest, WonWithFullFoundations) {
    Table table;
    for (int s = 0; s < 4; ++s)
        for (int r = 1; r <= 13; ++r)
            table[F0 + s].push_back(card(s, r));
    setTable(game, table);
    EXPECT_TRUE(game.isWon());
    table[F0 + 3].pop_back();
    table[T0].push_back(card(3, 13));
    setTable(game, table);
    EXPECT_FALSE(game.isWon());
}

// --- A full game won through the pointer -------------------------------------------------

TEST(FreecellWin, ChosenDealWonThroughThePointer) {
    constexpr uint32_t DEAL = 3;
    Game game{decl::of(rules::FREECELL)};
    game.newDeal(DEAL_NUMBER, DEAL);
    const std::vector<rules::Move> path = solved::winningLine(game, 20'000);
    ASSERT_FALSE(path.empty());
    for (size_t k = 0; k < path.size(); ++k) {
        const rules::Move& s = path[k];
        ASSERT_FALSE(game.isWon());
        ASSERT_TRUE(drag(game, game.pileAt(s.from), s.index, game.pileAt(s.to))) << "step " << k;
        ASSERT_EQ(game.moves(), int(k + 1)) << "step " << k << " was not played";
    }
    EXPECT_TRUE(game.isWon());
}

} // namespace
