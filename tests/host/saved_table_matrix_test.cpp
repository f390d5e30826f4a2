// SPDX-License-Identifier: GPL-3.0-or-later
// Every game type's tables, saved and read back as every game type: a table
// is taken only by the type that can have it, and comes back byte for byte.

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "../games/known_wins.h"
#include "../games/pile_play.h"
#include "engine/game.h"
#include "engine/stock.h"
#include "host/catalogue.h"
#include "host/statistics.h"
#include "tests/sanitizer_build.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A table as the host stores it: the game's bytes, then a statistics block.
Bytes saveTable(const Game& game) {
    static Statistics statistics = [] {
        Statistics s;
        s.allocate(GAME_TYPE_COUNT);
        return s;
    }();
    Bytes out(2048);
    int position = game.save(out.data(), int(out.size()));
    statistics.encode(out.data(), position, int(out.size()));
    out.resize(size_t(position));
    return out;
}

const uint8_t STATISTICS_START[] = {STATISTICS_MARKER_1, STATISTICS_MARKER_2, STATISTICS_VERSION};

int loadTable(Game& game, const Bytes& bytes) {
    return game.load(bytes.data(), int(bytes.size()), STATISTICS_START,
                     int(sizeof STATISTICS_START));
}

// A table of a type, and how it was reached (for the failure messages).
struct Table {
    int type;
    std::string how;
    Bytes bytes;
};

// Clicks on the centre of every card a pair-removal game could take, in a
// random order, until one removes cards or turns the stock.
bool clickSomePair(Game& game, std::mt19937& random) {
    if (!game.selectsPairs()) return false;
    std::vector<std::pair<int, int>> free;
    for (int p = 0; p < game.pileCount(); ++p)
        for (int i = 0; i < game.pileAt(p)->count(); ++i)
            if (game.pileAt(p)->cardAt(i) && rules::isFree(*game.rules(), game.table(), p, i))
                free.push_back({p, i});
    std::shuffle(free.begin(), free.end(), random);
    const int before = game.moves();
    for (size_t k = 0; k < free.size() && k < 12 && game.moves() == before; ++k) {
        const Card* c = game.pileAt(free[k].first)->cardAt(free[k].second);
        if (!c) continue;
        game.onPress(c->homeX + game.cardWidth() / 2, c->homeY + game.cardHeight() / 2);
        game.onRelease(c->homeX + game.cardWidth() / 2, c->homeY + game.cardHeight() / 2);
    }
    return game.moves() != before;
}

// Tables of a type: fresh deals, and tables after random legal play, some
// of them saved while a move still glides (fewer of each under the
// sanitizers).
constexpr uint32_t FRESH_DEALS = SANITIZER_BUILD ? 100 : 300;
constexpr uint32_t PLAYED_DEALS = SANITIZER_BUILD ? 15 : 40;

std::vector<Table> tablesOf(int type) {
    std::vector<Table> tables;
    auto game = makeGame(type);
    for (uint32_t deal = 1; deal <= FRESH_DEALS; ++deal) {
        game->newDeal(DEAL_NUMBER, deal);
        tables.push_back({type, "deal " + std::to_string(deal), saveTable(*game)});
    }
    std::mt19937 random(uint32_t(type) * 7919u + 1u);
    for (uint32_t deal = 1; deal <= PLAYED_DEALS; ++deal) {
        game->newDeal(DEAL_NUMBER, deal);
        for (int step = 1; step <= 150; ++step) {
            std::vector<pile_play::Step> moves = pile_play::candidates(*game);
            const bool pair = random() % 2 == 0 && clickSomePair(*game, random);
            if (!pair) {
                if (moves.empty()) break;
                const pile_play::Step s = moves[random() % moves.size()];
                Pile* from = game->pileAt(s.from);
                if (s.kind != rules::TRANSFER) {
                    pile_play::play(*game, s);
                } else if (from->draggable() && game->canMove(from, game->pileAt(s.to), s.index)) {
                    game->startPlayerMove(from, s.index, game->pileAt(s.to));
                    if (step % 15 == 0) {
                        game->advance(0.05f);
                        tables.push_back({type,
                                          "deal " + std::to_string(deal) + " gliding at step " +
                                              std::to_string(step),
                                          saveTable(*game)});
                    }
                    pile_play::finishMoves(*game);
                }
            }
            if (random() % 8 == 0) game->undo();
            if (step % 10 == 0)
                tables.push_back({type,
                                  "deal " + std::to_string(deal) + " step " + std::to_string(step),
                                  saveTable(*game)});
            if (game->isWon()) {
                tables.push_back({type, "deal " + std::to_string(deal) + " won", saveTable(*game)});
                break;
            }
        }
    }
    // The known win of the type, replayed partway and to the end. Strategy's
    // won table (every card on a foundation built up from the ace, every other
    // pile empty) reads as a table a won Canfield game with an ace base can
    // have, and a saved game does not name its type, so that one is left out.
    const known_wins::KnownWin* known = known_wins::knownWin(type);
    if (known) {
        auto searched = makeGame(type);
        const std::vector<rules::Move> line = known_wins::lineOf(*known, *searched);
        if (!line.empty()) {
            game->newDeal(DEAL_NUMBER, known->deal);
            for (size_t i = 0; i < line.size(); ++i) {
                pile_play::play(*game, line[i]);
                const bool end = i + 1 == line.size();
                if (end && type == STRATEGY) continue;
                if ((i + 1) % std::max<size_t>(1, line.size() / 12) == 0 || end)
                    tables.push_back({type,
                                      "known win, step " + std::to_string(i + 1) + " of " +
                                          std::to_string(line.size()),
                                      saveTable(*game)});
            }
            EXPECT_TRUE(game->isWon()) << GAME_TYPE_NAMES[type];
        } else {
            ADD_FAILURE() << "the known win of " << GAME_TYPE_NAMES[type] << " was not found";
        }
    }
    return tables;
}

// The one pair of types whose tables are alike: Klondike turning one card and
// turning three share every pile, so each can have most tables of the other.
// Turning one card, the draw waste holds at most one card and the stock is
// never turned over again.
bool klondikePair(int a, int b) {
    return (a == KLONDIKE_DRAW_1 && b == KLONDIKE_DRAW_3) ||
           (a == KLONDIKE_DRAW_3 && b == KLONDIKE_DRAW_1);
}

bool drawOneCanHave(const Game& drawThree) {
    const int w1 = 11, stock = 13;
    return drawThree.pileAt(w1)->count() <= 1 &&
           static_cast<const DrawStock*>(drawThree.pileAt(stock))->redealsDone() == 0;
}

} // namespace

TEST(SavedTableMatrix, EachTypeTakesItsOwnTablesAndRefusesEveryOther) {
    std::vector<std::unique_ptr<Game>> readers;
    std::vector<Bytes> fresh;
    for (int t = 0; t < GAME_TYPE_COUNT; ++t) {
        readers.push_back(makeGame(t));
        readers.back()->newDeal(DEAL_NUMBER, 5);
        fresh.push_back(saveTable(*readers.back()));
    }
    int own = 0, refused = 0, klondikeShared = 0, klondikeRefused = 0, endOnly = 0;
    for (int from = 0; from < GAME_TYPE_COUNT; ++from) {
        const std::vector<Table> tables = tablesOf(from);
        ASSERT_GT(tables.size(), size_t(FRESH_DEALS));
        auto source = makeGame(from);
        for (const Table& table : tables) {
            for (int as = 0; as < GAME_TYPE_COUNT; ++as) {
                Game& reader = *readers[size_t(as)];
                const int result = loadTable(reader, table.bytes);
                const Bytes after = saveTable(reader);
                const std::string what = std::string(GAME_TYPE_NAMES[from]) + ", " + table.how +
                                         ", read as " + GAME_TYPE_NAMES[as];
                if (as == from || (klondikePair(from, as) && result != -2)) {
                    ASSERT_NE(result, -2) << what;
                    ASSERT_EQ(after, table.bytes) << what;
                    ++(as == from ? own : klondikeShared);
                } else {
                    ASSERT_EQ(result, -2) << what;
                    ASSERT_EQ(after, fresh[size_t(as)]) << what << ": the fresh deal stays";
                    ++(klondikePair(from, as) ? klondikeRefused : refused);
                    // How many the table rules alone refuse, without asking
                    // where the table ends.
                    if (reader.load(table.bytes.data(), int(table.bytes.size())) != -2) {
                        ++endOnly;
                        loadTable(reader, fresh[size_t(as)]);
                    }
                }
                if (klondikePair(from, as) && from == KLONDIKE_DRAW_3) {
                    source->loadPosition(table.bytes.data(), int(table.bytes.size()));
                    ASSERT_EQ(result != -2, drawOneCanHave(*source)) << what;
                }
                // Put the reader's fresh deal back for the next table.
                if (result != -2) loadTable(reader, fresh[size_t(as)]);
            }
        }
    }
    // Figures for the record: every table was tried as all eighteen types.
    std::printf("own tables taken: %d, foreign tables refused: %d (%d of them only because the "
                "statistics do not follow), Klondike shared: %d, Klondike refused: %d\n",
                own, refused, endOnly, klondikeShared, klondikeRefused);
    EXPECT_GT(klondikeRefused, 0);
}

// A game that keeps its whole deck on the table refuses a saved table with a
// card missing (a resumed game that could never be won), from whichever pile
// the card is gone.
TEST(SavedTableMatrix, AWholeDeckTableWithACardMissingIsRefused) {
    int refusedTables = 0, wholeDeckTypes = 0;
    for (int t = 0; t < GAME_TYPE_COUNT; ++t) {
        auto probe = makeGame(t);
        probe->newDeal(DEAL_NUMBER, 5);
        if (probe->savedDeck() != rules::SAVED_DECK_WHOLE) continue;
        ++wholeDeckTypes;
        for (int p = 0; p < probe->pileCount(); ++p) {
            auto cut = makeGame(t);
            cut->newDeal(DEAL_NUMBER, 5);
            Pile* pile = cut->pileAt(p);
            if (pile->count() == 0 || !pile->topCard()) continue;
            pile->removeTop();
            const Bytes bytes = saveTable(*cut);
            auto reader = makeGame(t);
            reader->newDeal(DEAL_NUMBER, 9);
            const Bytes before = saveTable(*reader);
            EXPECT_EQ(loadTable(*reader, bytes), -2)
                << GAME_TYPE_NAMES[t] << ": a card gone from pile " << p << " is taken";
            EXPECT_EQ(saveTable(*reader), before) << GAME_TYPE_NAMES[t] << ", pile " << p;
            ++refusedTables;
        }
    }
    EXPECT_GE(wholeDeckTypes, 10);
    EXPECT_GT(refusedTables, 50);
}
