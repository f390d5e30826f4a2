// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Shared set-up for the benchmark programs: games on chosen tables and a
// renderer per scale factor over the real card art.

#include <array>
#include <chrono>
#include <memory>
#include <string>

#include "display/surface.h"
#include "display/table_renderer.h"
#include "engine/game.h"
#include "engine/stock.h"
#include "host/catalogue.h"
#include "tests/games/named_piles.h"

namespace bench {

inline std::string atlasPath() {
    return std::string(BW_SOURCE_DIR) + "/resources/sky.bmp";
}

// Lets the current move and every automatic move chained to it finish, one
// frame of 1/60 second at a time. Returns the number of frames.
inline int finishMoves(Game& game) {
    int frames = 0;
    for (; game.isAnimating() && frames < 100000; ++frames)
        game.advance(1.0f / 60.0f);
    return frames;
}

// A game built for a benchmark; it keeps its own card size.
struct Table {
    std::unique_ptr<Game> game;
};

inline Table makeTable(int type) {
    Table t;
    t.game = makeGame(type);
    return t;
}

// Gives the card in slot the suit and rank asked for by exchanging them with
// the deck card that has them, so the deck stays a full set.
inline void giveCard(Game& game, Card* slot, int suit, int rank) {
    Deck* deck = game.deck();
    for (int i = 0; i < deck->cardCount(); ++i) {
        Card* c = deck->cardAt(i);
        if (c != slot && c->suit == suit && c->rank == rank) {
            std::swap(c->suit, slot->suit);
            std::swap(c->rank, slot->rank);
            return;
        }
    }
}

// The card of a deck with a suit and rank (the first of them).
inline Card* findCard(Game& game, int suit, int rank) {
    Deck* deck = game.deck();
    for (int i = 0; i < deck->cardCount(); ++i)
        if (deck->cardAt(i)->suit == suit && deck->cardAt(i)->rank == rank) return deck->cardAt(i);
    return nullptr;
}

// Klondike with every card face up: the columns 1 to 4 hold one suit each
// from the king down to the ace, except that the ace of spades lies on the
// waste. Playing it to a foundation lets safe play send the other 51 cards
// up one after another in a single chain.
inline void setUpAutoPlayChain(Game& game) {
    game.newDeal(DEAL_NUMBER, 1);
    for (int i = 0; i < game.pileCount(); ++i)
        game.pileAt(i)->clear();
    for (int suit = 0; suit < 4; ++suit)
        for (int rank = KING; rank >= ACE; --rank) {
            Card* c = findCard(game, suit, rank);
            c->faceDown = false;
            c->lifted = c->highlighted = false;
            if (suit == SPADES && rank == ACE)
                named::drawWaste(game)->addCard(c);
            else
                named::tableau(game, suit)->addCard(c);
        }
    for (int i = 0; i < game.pileCount(); ++i)
        game.pileAt(i)->layout(true);
}

// Klondike turning three, some way into a game: three turns of the stock and
// a run of three cards lifted off the last column and dragged over the
// middle of the table.
inline void setUpKlondikeMidGame(Game& game) {
    game.newDeal(DEAL_NUMBER, 7);
    for (int i = 0; i < 3; ++i) {
        game.clickStock(game.indexOfPile(named::stock(game)));
        finishMoves(game);
    }
    // The last column: six face-down cards and a face-up run of four taken
    // from the stock, given the ranks of a legal run.
    BasicPile* column = named::tableau(game, 6);
    DrawStock* stock = named::drawStock(game);
    for (int i = 0; i < 3 && stock->count() > 0; ++i) {
        Card* c = stock->cardAt(stock->count() - 1);
        stock->removeTop();
        column->addCard(c);
    }
    const int suits[4] = {SPADES, HEARTS, CLUBS, DIAMONDS};
    for (int i = 0; i < 4; ++i) {
        Card* c = column->cardAt(column->count() - 4 + i);
        giveCard(game, c, suits[i], KING - 1 - i);
        c->faceDown = false;
    }
    stock->layout(true);
    column->layout(true);
    // Press on the second card of the run and drag it up and to the left.
    const Card* second = column->cardAt(column->count() - 3);
    const int px = second->x + game.cardWidth() / 2, py = second->y + game.cardHeight() - 8;
    game.onDrag(px, py);
    game.onPress(px, py);
    game.onDrag(px - 250, py + 40);
}

// The busiest tables of the frame benchmarks.
enum BusyTable { SPIDER_DEALT = 0, CORONA_DEALT = 1, KLONDIKE_MID_GAME = 2, BUSY_TABLE_COUNT = 3 };
constexpr const char* BUSY_TABLE_NAMES[BUSY_TABLE_COUNT] = {"spider", "corona", "klondike_lifted"};

inline Table makeBusyTable(int which) {
    switch (which) {
    case SPIDER_DEALT: {
        Table t = makeTable(SPIDER_4_SUIT);
        t.game->newDeal(DEAL_NUMBER, 1);
        finishMoves(*t.game);
        return t;
    }
    case CORONA_DEALT: {
        Table t = makeTable(CORONA);
        t.game->newDeal(DEAL_NUMBER, 1);
        finishMoves(*t.game);
        return t;
    }
    default: {
        Table t = makeTable(KLONDIKE_DRAW_3);
        setUpKlondikeMidGame(*t.game);
        return t;
    }
    }
}

constexpr std::array<float, 4> SCALE_FACTORS = {1.0f, 1.25f, 1.5f, 2.0f};

// A back buffer and its renderer for one scale factor.
struct Display {
    std::unique_ptr<BackBuffer> buffer;
    std::unique_ptr<TableRenderer> renderer;

    explicit Display(float scale) {
        buffer = std::make_unique<BackBuffer>(backBufferWidth(scale), backBufferHeight(scale));
        buffer->create();
        renderer = std::make_unique<TableRenderer>(buffer.get(), scale, atlasPath());
    }
};

inline double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace bench
