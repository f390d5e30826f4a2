// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/keyboard_focus.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/game.h"
#include "games/known_wins.h"
#include "games/pile_play.h"
#include "games/solved.h"
#include "host/catalogue.h"
#include "host/table_text.h"
#include "host_fixture.h"
#include "key_player.h"
#include "tests/games/named_piles.h"

namespace {

// A dealt game of a type and a keyboard focus on it, keys pressed directly.
struct KeyTable {
    explicit KeyTable(int type, uint32_t deal) : game(makeGame(type)) {
        game->newDeal(DEAL_NUMBER, deal);
    }
    FocusResult press(FocusKey key, bool repeat = false) {
        ++presses;
        return focus.press(*game, key, repeat);
    }
    key_player::Keys keys() {
        return {[this](FocusKey k) { press(k); },
                [this]() -> const KeyboardFocus& { return focus; },
                [this]() -> Game& { return *game; }, [this] { finish(); }};
    }
    bool focusOn(int pile, int entry = -1) { return key_player::focusOn(keys(), pile, entry); }
    void finish() {
        for (int guard = 0; game->currentMove() && guard < 10000; ++guard)
            game->advance(0.3f);
    }

    std::unique_ptr<Game> game;
    KeyboardFocus focus;
    int presses = 0;
};

TEST(KeyboardFocus, ReadingOrderGoesRowByRowFromTheTop) {
    struct Case {
        int type;
        std::vector<int> order;
    };
    const Case cases[] = {
        // Four cells, four foundations (the game lists them right to left), eight columns.
        {FREECELL, {12, 13, 14, 15, 3, 2, 1, 0, 4, 5, 6, 7, 8, 9, 10, 11}},
        // Stock, the waste (two piles on one spot), foundations, columns.
        {KLONDIKE_DRAW_3, {13, 11, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        // The pyramid's rows from its top down, then stock, waste, second waste.
        {PYRAMID, {6, 5, 4, 3, 2, 1, 0, 9, 7, 8}},
        // Stock and waste, the reserve below them at the left.
        {CANFIELD, {11, 0, 1, 2, 3, 9, 4, 5, 6, 7, 8}},
        // The four reserves, which zig-zag down the left, read together.
        {DUCHESS, {13, 12, 0, 1, 2, 3, 8, 9, 10, 11, 4, 5, 6, 7}},
        // The tableau, then the clock face from one o'clock round to twelve.
        {CLOCK, {12, 13, 14, 15, 16, 17, 18, 19, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0}},
    };
    for (const Case& c : cases) {
        auto game = makeGame(c.type);
        game->newDeal(DEAL_NUMBER, 1);
        EXPECT_EQ(KeyboardFocus::readingOrder(*game), c.order) << GAME_TYPE_NAMES[c.type];
    }
}

TEST(KeyboardFocus, PileNamesFollowTheHelpPages) {
    struct Case {
        int type, pile;
        const char* name;
    };
    const Case cases[] = {
        {FREECELL, 12, "Free cell 1"},
        {FREECELL, 15, "Free cell 4"},
        {FREECELL, 3, "Foundation 1"},
        {FREECELL, 0, "Foundation 4"},
        {FREECELL, 6, "Column 3"},
        {KLONDIKE_DRAW_1, 13, "Stock"},
        {KLONDIKE_DRAW_1, 11, "Waste"},
        {KLONDIKE_DRAW_1, 12, "Waste"},
        {PYRAMID, 6, "Row 1"},
        {PYRAMID, 0, "Row 7"},
        {PYRAMID, 8, "Second waste"},
        {CLOCK, 0, "Clock pile at twelve o'clock"},
        {CLOCK, 3, "Clock pile at three o'clock"},
        {CLOCK, 12, "Tableau pile 1"},
        {ACES_UP, 4, "Discard pile"},
        {CRUEL, 16, "Redeal spot"},
        {SPIDER_2_SUIT, 17, "Column 10"},
        {DUCHESS, 11, "Reserve 4"},
    };
    for (const Case& c : cases) {
        auto game = makeGame(c.type);
        game->newDeal(DEAL_NUMBER, 1);
        EXPECT_EQ(pileName(c.type, *game, c.pile), c.name) << GAME_TYPE_NAMES[c.type];
    }
    // Every place of every game has a name, and no two places share one.
    for (int type = 0; type < GAME_TYPE_COUNT; ++type) {
        auto game = makeGame(type);
        game->newDeal(DEAL_NUMBER, 1);
        std::set<std::string> names;
        for (int place : KeyboardFocus::readingOrder(*game)) {
            const std::string name = pileName(type, *game, place);
            EXPECT_FALSE(name.empty()) << GAME_TYPE_NAMES[type] << " pile " << place;
            EXPECT_TRUE(names.insert(name).second) << GAME_TYPE_NAMES[type] << ": " << name;
        }
    }
}

TEST(KeyboardFocus, DescriptionsSayWhatAPileShows) {
    Card seven(HEARTS, 7);
    EXPECT_EQ(cardName(seven), "Seven of hearts");
    seven.faceDown = true;
    EXPECT_EQ(cardName(seven), "a face-down card");

    KeyTable t(KLONDIKE_DRAW_1, 1);
    const Pile* last = t.game->pileAt(10);
    EXPECT_EQ(pileDescription(*t.game, 10),
              cardName(*last->cardAt(6)) + " on top, six cards face down");
    EXPECT_EQ(pileDescription(*t.game, 0), "empty");
    // The stock and the waste carry the stock's counts.
    EXPECT_EQ(pileDescription(*t.game, 13),
              "24 cards face down; 24 cards in the stock, 0 in the waste, 0 redeals left");
    KeyTable y(YUKON, 1);
    EXPECT_EQ(pileDescription(*y.game, 10),
              cardName(*y.game->pileAt(10)->cardAt(10)) +
                  " on top, four more cards face up, six cards face down");
    // A pyramid row names its cards one by one, and says which are free:
    // the bottom row's all, a covered row's none.
    KeyTable p(PYRAMID, 1);
    const Pile* row = p.game->pileAt(5);
    EXPECT_EQ(pileDescription(*p.game, 5),
              cardName(*row->cardAt(0)) + ", " + cardName(*row->cardAt(1)));
    const Pile* bottom = p.game->pileAt(0);
    std::string free;
    for (int i = 0; i < 7; ++i)
        free += (i ? ", " : "") + cardName(*bottom->cardAt(i)) + " (free)";
    EXPECT_EQ(pileDescription(*p.game, 0), free);
}

TEST(KeyboardFocus, ArrowsWalkThePlacesAndTheCardsOfAPile) {
    KeyTable t(YUKON, 1);
    EXPECT_FALSE(t.focus.visible());
    EXPECT_EQ(t.press(FOCUS_RIGHT), FOCUS_MOVED);
    EXPECT_TRUE(t.focus.visible()); // the first key shows the focus where it is
    EXPECT_EQ(t.focus.place(), 0);
    const std::vector<int> order = KeyboardFocus::readingOrder(*t.game);
    t.press(FOCUS_LEFT); // wraps to the last place
    EXPECT_EQ(t.focus.place(), order.back());
    t.press(FOCUS_RIGHT);
    EXPECT_EQ(t.focus.place(), order.front());
    t.press(FOCUS_HOME);
    EXPECT_EQ(t.focus.place(), order.front());
    EXPECT_EQ(t.focus.entry(), -1); // an empty foundation: its empty place

    // The last column: five face-up cards over six face-down ones; Up goes
    // down the face-up cards, which Yukon lets the player take.
    ASSERT_TRUE(t.focusOn(10));
    EXPECT_EQ(t.focus.entry(), 10);
    EXPECT_EQ(KeyboardFocus::focusEntries(*t.game, 10), (std::vector<int>{10, 9, 8, 7, 6}));
    for (int i = 0; i < 6; ++i)
        t.press(FOCUS_UP);
    EXPECT_EQ(t.focus.entry(), 6); // stops at the deepest card it can take
    t.press(FOCUS_DOWN);
    EXPECT_EQ(t.focus.entry(), 7);
    FocusRect rect;
    ASSERT_TRUE(t.focus.focusRect(*t.game, rect));
    // The ring holds the card and the cards above it.
    const Card* deep = t.game->pileAt(10)->cardAt(7);
    const Card* top = t.game->pileAt(10)->cardAt(10);
    EXPECT_EQ(rect.y, top->homeY);
    EXPECT_EQ(rect.y + rect.height, deep->homeY + t.game->cardHeight());

    // Up reads every face-up card, also those no click could pick up: a
    // Freecell column's whole fan, each card where a click reaches it alone.
    KeyTable f(FREECELL, 1);
    for (int p = 4; p < 12; ++p) {
        const std::vector<int> entries = KeyboardFocus::focusEntries(*f.game, p);
        const int count = f.game->pileAt(p)->count();
        ASSERT_EQ(int(entries.size()), count) << "column " << p - 3;
        for (int k = 0; k < count; ++k) {
            EXPECT_EQ(entries[size_t(k)], count - 1 - k);
            int32_t x = 0, y = 0;
            ASSERT_TRUE(KeyboardFocus::clickPoint(*f.game, p, entries[size_t(k)], x, y));
            EXPECT_TRUE(
                f.game->pileAt(p)->cardContains(f.game->pileAt(p)->cardAt(count - 1 - k), x, y));
        }
    }
    // A Klondike column reads its face-up cards and none of those face down;
    // the stock only its top.
    KeyTable k(KLONDIKE_DRAW_1, 1);
    EXPECT_EQ(KeyboardFocus::focusEntries(*k.game, 10), (std::vector<int>{6}));
    EXPECT_EQ(KeyboardFocus::focusEntries(*k.game, 13), (std::vector<int>{23}));
}

TEST(KeyboardFocus, ReturnPicksUpAndDropsWhereTheGameAllows) {
    KeyTable t(FREECELL, 1);
    Pile* column = t.game->pileAt(4);
    Pile* cell = t.game->pileAt(12);
    const int before = column->count();
    Card* top = column->cardAt(before - 1);
    ASSERT_TRUE(t.focusOn(4));

    // Auto-repeated Return does nothing: holding the key never moves a card.
    EXPECT_EQ(t.press(FOCUS_ACTIVATE, true), FOCUS_IGNORED);
    EXPECT_FALSE(KeyboardFocus::holding(*t.game));

    EXPECT_EQ(t.press(FOCUS_ACTIVATE), FOCUS_CLICKED);
    ASSERT_TRUE(KeyboardFocus::holding(*t.game));
    EXPECT_EQ(t.game->pickedCard(), top);
    EXPECT_TRUE(top->lifted);

    // The held card follows the focus; Escape puts it back.
    t.press(FOCUS_RIGHT);
    EXPECT_NE(top->x, top->homeX);
    EXPECT_EQ(t.press(FOCUS_CANCEL), FOCUS_PUT_BACK);
    EXPECT_FALSE(KeyboardFocus::holding(*t.game));
    EXPECT_FALSE(top->lifted);
    EXPECT_EQ(top->x, top->homeX);
    EXPECT_EQ(top->y, top->homeY);
    EXPECT_EQ(column->count(), before);

    // A foundation refuses anything but an Ace: the card goes back.
    ASSERT_NE(top->rank, ACE);
    ASSERT_TRUE(t.focusOn(4));
    t.press(FOCUS_ACTIVATE);
    ASSERT_TRUE(t.focusOn(3));
    EXPECT_EQ(t.press(FOCUS_ACTIVATE), FOCUS_REFUSED);
    EXPECT_FALSE(KeyboardFocus::holding(*t.game));
    EXPECT_EQ(column->count(), before);
    EXPECT_EQ(top->x, top->homeX);

    // Dropping on its own pile puts it back too.
    ASSERT_TRUE(t.focusOn(4));
    t.press(FOCUS_ACTIVATE);
    EXPECT_EQ(t.press(FOCUS_ACTIVATE), FOCUS_REFUSED);
    EXPECT_EQ(column->count(), before);

    // A free cell takes it, through the game's own move (counted, undoable).
    t.press(FOCUS_ACTIVATE);
    ASSERT_TRUE(t.focusOn(12));
    EXPECT_EQ(t.press(FOCUS_ACTIVATE, true), FOCUS_IGNORED);
    EXPECT_EQ(t.press(FOCUS_ACTIVATE), FOCUS_DROPPED);
    t.finish();
    EXPECT_EQ(cell->topCard(), top);
    EXPECT_EQ(t.game->moves(), 1);
    EXPECT_TRUE(t.game->canUndo());
    EXPECT_EQ(t.focus.place(), 12);
    EXPECT_EQ(t.focus.entry(), 0);
}

TEST(KeyboardFocus, ReturnClicksStocksPairsAndPlacements) {
    // The stock turns a card.
    KeyTable k(KLONDIKE_DRAW_1, 1);
    ASSERT_TRUE(k.focusOn(13));
    EXPECT_EQ(k.press(FOCUS_ACTIVATE), FOCUS_CLICKED);
    EXPECT_EQ(k.game->pileAt(13)->count(), 23);
    EXPECT_EQ(k.game->pileAt(11)->count() + k.game->pileAt(12)->count(), 1);

    // Strategy places the stock's card on the pile clicked.
    KeyTable s(STRATEGY, 1);
    auto* strategy = s.game.get();
    const Card* next = strategy->pileAt(12)->topCard();
    ASSERT_TRUE(s.focusOn(9));
    s.press(FOCUS_ACTIVATE);
    s.finish();
    EXPECT_EQ(strategy->pileAt(9)->topCard(), next);
    EXPECT_EQ(strategy->pileAt(12)->count(), 47);

    // Duchess opens with a reserve card to a foundation; the tableau is shut
    // until then.
    KeyTable d(DUCHESS, 1);
    auto* duchess = d.game.get();
    const Card* reserveTop = duchess->pileAt(8)->topCard();
    ASSERT_TRUE(d.focusOn(8));
    d.press(FOCUS_ACTIVATE);
    ASSERT_TRUE(d.focusOn(4));
    EXPECT_EQ(d.press(FOCUS_ACTIVATE), FOCUS_REFUSED);
    EXPECT_FALSE(duchess->table().opened);
    ASSERT_TRUE(d.focusOn(8));
    d.press(FOCUS_ACTIVATE);
    ASSERT_TRUE(d.focusOn(0));
    EXPECT_EQ(d.press(FOCUS_ACTIVATE), FOCUS_DROPPED);
    d.finish();
    EXPECT_TRUE(duchess->table().opened);
    EXPECT_EQ(duchess->pileAt(0)->cardAt(0), reserveTop);

    // Pyramid: two free cards of the front row that add up to 13 go.
    for (uint32_t deal = 1; deal < 200; ++deal) {
        KeyTable p(PYRAMID, deal);
        auto* pyramid = p.game.get();
        const Pile* row = pyramid->pileAt(0);
        for (int a = 0; a < 7; ++a)
            for (int b = a + 1; b < 7; ++b) {
                if (row->cardAt(a)->rank + row->cardAt(b)->rank != 13) continue;
                ASSERT_TRUE(p.focusOn(0, a));
                p.press(FOCUS_ACTIVATE);
                EXPECT_TRUE(KeyboardFocus::holding(*p.game));
                // Up and Down walk the row's cards side by side.
                ASSERT_TRUE(p.focusOn(0, b));
                EXPECT_EQ(p.press(FOCUS_ACTIVATE, true), FOCUS_IGNORED);
                p.press(FOCUS_ACTIVATE);
                EXPECT_EQ(row->cardAt(a), nullptr);
                EXPECT_EQ(row->cardAt(b), nullptr);
                EXPECT_EQ(p.game->historySize(), 1);
                return;
            }
    }
    FAIL() << "no deal with a pair in the front row";
}

// --- every game won by keys -------------------------------------------------------------

struct Step {
    int from, index, to; // index -1: a click on the pile from
};

// The solver's winning line (after the kept opening, if any) as player
// moves; empty when it finds none within the node budget.
std::vector<Step> solvedLine(const known_wins::KnownWin& w) {
    auto game = makeGame(w.type);
    std::vector<Step> line;
    for (const rules::Move& m : known_wins::lineOf(w, *game)) {
        if (pile_play::isStockClick(m))
            line.push_back({m.from, -1, -1});
        else
            line.push_back({m.from, m.index, m.to});
    }
    return line;
}

// Deals of every type but Pyramid (won by keys below), with the solver's node
// budget; Spider of four suits starts with its kept opening.
std::vector<known_wins::KnownWin> winCases() {
    return {
        {FREECELL, 1, 20'000},
        *known_wins::knownWin(SPIDER_1_SUIT),
        {SPIDER_2_SUIT, 207, 100'000},
        *known_wins::knownWin(SPIDER_4_SUIT),
        {KLONDIKE_DRAW_1, 114, 20'000},
        {STRATEGY, 9, 20'000},
        {ACES_UP, 22, 20'000},
        {CANFIELD, 10, 20'000},
        {CLOCK, 28, 20'000},
        {CORONA, 0, 20'000},
        {CRUEL, 3, 100'000},
        {DUCHESS, 6, 100'000},
        {IDIOTS_DELIGHT, 37, 100'000},
        {SCARAB, 4, 20'000},
        {GOLF, 8, 20'000},
        {YUKON, 11, 20'000},
        {KLONDIKE_DRAW_3, 1, 20'000},
    };
}

TEST(KeyboardFocus, GamesAreWonByKeysAlone) {
    for (const known_wins::KnownWin& c : winCases()) {
        SCOPED_TRACE(GAME_TYPE_NAMES[c.type]);
        const std::vector<Step> line = solvedLine(c);
        ASSERT_FALSE(line.empty()) << "no winning line found";
        KeyTable t(c.type, c.deal);
        const key_player::Keys keys = t.keys();
        bool played = true;
        for (size_t k = 0; k < line.size() && played; ++k) {
            EXPECT_FALSE(t.game->isWon()) << "won before step " << k;
            played = key_player::playMove(keys, line[k].from, line[k].index, line[k].to);
            EXPECT_TRUE(played) << "step " << k << " of " << line.size() << ": " << line[k].from
                                << "/" << line[k].index << " -> " << line[k].to;
        }
        EXPECT_TRUE(t.game->isWon());
        std::printf("keys per move with the arrows: %-16s %5.2f (%zu moves)\n",
                    GAME_TYPE_NAMES[c.type], double(t.presses) / double(line.size()), line.size());
    }
}

// Every game won with Tab: the keys each move takes, against the arrows of
// before (Home, Right to the pile, Up to the card, Return, Right, Return).
TEST(KeyboardFocus, GamesAreWonWithTabInAtMostThreeKeysAMove) {
    std::vector<known_wins::KnownWin> cases = winCases();
    cases.push_back({PYRAMID, 23, 20'000});
    for (const known_wins::KnownWin& c : cases) {
        SCOPED_TRACE(GAME_TYPE_NAMES[c.type]);
        std::vector<rules::Move> line;
        {
            auto game = makeGame(c.type);
            line = known_wins::lineOf(c, *game);
        }
        ASSERT_FALSE(line.empty()) << "no winning line found";
        KeyTable t(c.type, c.deal);
        const key_player::Keys keys = t.keys();
        std::vector<FocusKey> pressed;
        for (size_t k = 0; k < line.size(); ++k)
            ASSERT_TRUE(key_player::playMoveByTab(keys, line[k], pressed))
                << "step " << k << " of " << line.size();
        EXPECT_TRUE(t.game->isWon());
        const double perMove = double(pressed.size()) / double(line.size());
        std::printf("keys per move with Tab: %-16s %5.2f (%zu moves)\n", GAME_TYPE_NAMES[c.type],
                    perMove, line.size());
        EXPECT_LE(perMove, 3.0);
    }
}

// The keys of a whole winning line pressed at once, with no frame between
// them: each key waits while the move before glides and its automatic chain
// runs, then acts on the settled table, and the game is won; one test per
// game type.
class KeysWithoutDelay : public HostTest,
                         public ::testing::WithParamInterface<known_wins::KnownWin> {};

std::vector<known_wins::KnownWin> everyType() {
    std::vector<known_wins::KnownWin> cases = winCases();
    cases.push_back({PYRAMID, 23, 20'000});
    return cases;
}

TEST_P(KeysWithoutDelay, TheGameIsWonByKeysPressedAllAtOnce) {
    const known_wins::KnownWin c = GetParam();
    std::vector<rules::Move> line;
    {
        auto game = makeGame(c.type);
        line = known_wins::lineOf(c, *game);
    }
    ASSERT_FALSE(line.empty()) << "no winning line found";
    // The keys, found on a table of the keyboard focus's own.
    std::vector<FocusKey> keys;
    {
        KeyTable t(c.type, c.deal);
        for (const rules::Move& m : line)
            ASSERT_TRUE(key_player::playMoveByTab(t.keys(), m, keys));
        ASSERT_TRUE(t.game->isWon());
    }
    GameHost& host = startHost();
    host.selectGame(c.type);
    host.game()->newDeal(DEAL_NUMBER, c.deal);
    int waited = 0;
    for (FocusKey key : keys)
        waited += host.keyPress(key, false) == FOCUS_WAITING;
    // Pyramid's pairs leave without a glide, so its keys never wait.
    if (c.type != PYRAMID) {
        EXPECT_GT(waited, int(keys.size()) / 2) << "the keys came while moves glided";
    }
    for (int i = 0; i < 200'000 && ui.gameOvers.empty(); ++i)
        frame();
    EXPECT_EQ(ui.gameOvers.size(), 1u) << host.keysWaiting() << " keys still wait";
}

INSTANTIATE_TEST_SUITE_P(EveryType, KeysWithoutDelay, ::testing::ValuesIn(everyType()),
                         [](const ::testing::TestParamInfo<known_wins::KnownWin>& info) {
                             std::string name = GAME_TYPE_NAMES[info.param.type];
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });

TEST(KeyboardFocus, PyramidIsWonByKeysAlone) {
    // The deal the Pyramid tests win.
    constexpr uint32_t DEAL = 23;
    std::vector<rules::Move> line;
    {
        auto game = makeGame(PYRAMID);
        game->newDeal(DEAL_NUMBER, DEAL);
        line = solved::winningLine(*game, 20'000);
    }
    ASSERT_FALSE(line.empty());
    KeyTable t(PYRAMID, DEAL);
    for (size_t k = 0; k < line.size(); ++k) {
        ASSERT_FALSE(t.game->isWon()) << "won before step " << k;
        const int before = t.game->historySize() + t.game->moves();
        const rules::Move& m = line[k];
        // One press on the stock or a king, two on a pair.
        if (pile_play::isStockClick(m)) {
            ASSERT_TRUE(t.focusOn(m.from, -1)) << "step " << k;
            t.press(FOCUS_ACTIVATE);
        } else {
            ASSERT_TRUE(t.focusOn(m.from, m.index)) << "step " << k;
            t.press(FOCUS_ACTIVATE);
            if (m.kind == rules::REMOVE && m.cards == 2) {
                ASSERT_TRUE(t.focusOn(m.from2, m.index2)) << "step " << k;
                t.press(FOCUS_ACTIVATE);
            }
        }
        t.finish();
        EXPECT_GT(t.game->historySize() + t.game->moves(), before) << "step " << k;
    }
    EXPECT_TRUE(t.game->isWon());
}

} // namespace
