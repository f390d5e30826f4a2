// SPDX-License-Identifier: GPL-3.0-or-later
// The renderer's shortcuts must not change a pixel: a resampled piece laid
// on gives what a stretched copy gives, a frame that leaves out cards
// covered by the next card of their pile equals one that draws every card,
// and a whole frame that writes each pixel once, by the topmost item over
// it, equals one that draws every item over the one before.

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "display/table_renderer.h"
#include "display_test_support.h"
#include "engine/stock.h"
#include "host/catalogue.h"
#include "tests/games/named_piles.h"

namespace {

using display_test::HandGame;

// A source with a key-coloured hole and an uneven pattern, so that
// resampling, the key and the turn all matter.
Raster patternSource() {
    Raster r(23, 17);
    for (int y = 0; y < r.height(); ++y)
        for (int x = 0; x < r.width(); ++x)
            r.setPixel(x, y,
                       uint32_t((x * 37 + y * 11) % 256) << 16 | uint32_t((x * y * 5) % 256) << 8 |
                           uint32_t((y * 29) % 256));
    r.fillRect({6, 4, 12, 9}, KEY_COLOR);
    return r;
}

Raster patternTarget() {
    Raster r(40, 30);
    for (int y = 0; y < r.height(); ++y)
        for (int x = 0; x < r.width(); ++x)
            r.setPixel(x, y, uint32_t(x * 6) << 16 | uint32_t(y * 8) << 8 | 0x40);
    return r;
}

TEST(ResampledPiece, ComposesExactlyLikeAStretchedCopy) {
    struct Case {
        Rect dest;
        unsigned flags;
    };
    const Case cases[] = {
        {{3, 2, 35, 27}, BLIT_COLOR_KEY},                 // enlarged
        {{5, 5, 16, 12}, BLIT_COLOR_KEY},                 // shrunk
        {{2, 1, 30, 20}, BLIT_COLOR_KEY | BLIT_TURNED},   // turned
        {{-7, -3, 20, 24}, BLIT_COLOR_KEY},               // clipped left and top
        {{25, 18, 60, 45}, BLIT_COLOR_KEY | BLIT_TURNED}, // clipped right and bottom
        {{4, 4, 31, 21}, BLIT_PLAIN},
    };
    const Raster src = patternSource();
    for (const Case& c : cases) {
        Raster copied = patternTarget(), composed = patternTarget();
        ASSERT_TRUE(stretchBlit(copied, c.dest, src, src.bounds(), c.flags));
        ResampledPiece piece;
        ASSERT_TRUE(piece.resample(src, src.bounds(), c.dest.width(), c.dest.height(), c.flags));
        piece.composeOnto(composed, c.dest.left, c.dest.top);
        EXPECT_EQ(composed.pixels(), copied.pixels()) << c.dest.left << "," << c.dest.top;
    }
}

TEST(ResampledPiece, RefusesWhatAStretchedCopyRefuses) {
    const Raster src = patternSource();
    ResampledPiece piece;
    EXPECT_FALSE(piece.resample(src, src.bounds(), 0, 5));
    EXPECT_FALSE(piece.resample(src, {0, 0, 24, 17}, 5, 5));
    EXPECT_EQ(piece.width(), 0);
    Raster target = patternTarget();
    const Raster before = target;
    piece.composeOnto(target, 0, 0);
    EXPECT_EQ(target.pixels(), before.pixels());
}

class CoveredCardsTest : public ::testing::Test {
protected:
    void SetUp() override {
        buffer = std::make_unique<BackBuffer>(backBufferWidth(1.5f), backBufferHeight(1.5f));
        buffer->create();
        renderer =
            std::make_unique<TableRenderer>(buffer.get(), 1.5f, display_test::solidAtlasFile());
    }
    // Every card of every pile drawn whole, in the order the frame uses.
    std::vector<uint32_t> everyCardDrawn(const Game& g) {
        buffer->fill(packColor(RENDER_DEPTH, TABLE_COLOR.red, TABLE_COLOR.green, TABLE_COLOR.blue));
        for (int i = g.pileCount() - 1; i >= 0; --i)
            for (int e = 0; e < g.pileAt(i)->count(); ++e)
                renderer->drawCard(*g.pileAt(i)->cardAt(e), false, false, 1.0f);
        return buffer->surface()->pixels();
    }

    std::unique_ptr<BackBuffer> buffer;
    std::unique_ptr<TableRenderer> renderer;
};

TEST_F(CoveredCardsTest, StacksAndOverlapsDrawTheSameFrame) {
    HandGame g;
    // A stack on one spot, a stack that creeps right by a pixel now and then
    // (so a card sticks out from under the next), and a zigzag.
    BasicPile* stack = g.addPile(20, 200);
    for (int i = 0; i < 12; ++i)
        g.card(stack, i % 4, i % 13 + 1, 20, 200)->faceDown = i % 3 != 0;
    BasicPile* creep = g.addPile(200, 200);
    for (int i = 0; i < 8; ++i)
        g.card(creep, (i + 1) % 4, i + 2, 200 + i / 3, 200);
    BasicPile* zigzag = g.addPile(400, 100);
    for (int i = 0; i < 5; ++i)
        g.card(zigzag, i % 4, 13 - i, 400 + (i % 2) * 9, 100 - i * 7);
    renderer->drawGame(g);
    const std::vector<uint32_t> frame = buffer->surface()->pixels();
    EXPECT_EQ(frame, everyCardDrawn(g));
}

// Every item of a frame drawn over the ones before, in the frame's order:
// the table, then pile by pile its stock mark, outline and cards (a covered
// card of a fan as its strip), then the lifted and moving cards.
void drawEveryItemInTurn(TableRenderer& renderer, BackBuffer& buffer, const Game& g) {
    buffer.fill(packColor(RENDER_DEPTH, TABLE_COLOR.red, TABLE_COLOR.green, TABLE_COLOR.blue));
    for (int i = g.pileCount() - 1; i >= 0; --i) {
        const Pile* pile = g.pileAt(i);
        if (pile->isStock()) renderer.drawStockMark(*pile);
        if (pile->showOutline() && !pile->isStock())
            renderer.drawPileOutline(pile->x(), pile->y(), g.cardWidth(), g.cardHeight(),
                                     pile->draggable());
        const CoveredCards covered = TableRenderer::coveredCardCount(*pile);
        for (int e = 0; e < pile->count(); ++e) {
            const Card* card = pile->cardAt(e);
            if (!card->lifted && !card->isMoving())
                renderer.drawCard(*card, e < covered.count, covered.horizontal,
                                  pile->coveredFraction());
        }
    }
    for (int i = g.pileCount() - 1; i >= 0; --i)
        for (int e = 0; e < g.pileAt(i)->count(); ++e) {
            const Card* card = g.pileAt(i)->cardAt(e);
            if (card->lifted || card->isMoving()) renderer.drawCard(*card, false, false, 1.0f);
        }
}

void finishMoves(Game& g) {
    for (int i = 0; i < 10000 && g.isAnimating(); ++i)
        g.advance(1.0f / 60.0f);
}

// Presses on the top card of a pile and drags it by (dx, dy).
void dragTop(Game& g, int pile, int dx, int dy) {
    const Card* c = g.pileAt(pile)->cardAt(g.pileAt(pile)->count() - 1);
    const int x = c->x + g.cardWidth() / 2, y = c->y + g.cardHeight() / 2;
    g.onPress(x, y);
    g.onDrag(x + dx / 2, y + dy / 2);
    g.onDrag(x + dx, y + dy);
}

TEST(WholeFrame, EqualsEveryItemDrawnInTurn) {
    struct Case {
        const char* what;
        std::function<std::unique_ptr<Game>()> make;
    };
    const Case cases[] = {
        {"Spider after the deal",
         [] {
             auto g = makeGame(SPIDER_4_SUIT);
             g->newDeal(DEAL_NUMBER, 1);
             finishMoves(*g);
             return g;
         }},
        {"Corona after the deal",
         [] {
             auto g = makeGame(CORONA);
             g->newDeal(DEAL_NUMBER, 1);
             finishMoves(*g);
             return g;
         }},
        {"Spider: a card lifted over the fans",
         [] {
             auto g = makeGame(SPIDER_4_SUIT);
             g->newDeal(DEAL_NUMBER, 4);
             finishMoves(*g);
             for (int p = 0; p < g->pileCount(); ++p)
                 if (g->pileAt(p)->count() > 3 && g->pileAt(p)->draggable()) {
                     dragTop(*g, p, 37, 45);
                     break;
                 }
             return g;
         }},
        {"Klondike: cards in flight from the stock",
         [] {
             auto g = std::make_unique<Game>(decl::klondike(3));
             g->newDeal(DEAL_NUMBER, 7);
             finishMoves(*g);
             g->clickStock(g->indexOfPile(named::stock(*g)));
             g->advance(0.05f);
             return std::unique_ptr<Game>(std::move(g));
         }},
        {"Klondike: the stock used up, its mark under a dragged card",
         [] {
             auto g = std::make_unique<Game>(decl::klondike(1));
             g->newDeal(DEAL_NUMBER, 9);
             finishMoves(*g);
             for (int i = 0; i < 30 && named::stock(*g)->count() > 0; ++i) {
                 g->clickStock(g->indexOfPile(named::stock(*g)));
                 finishMoves(*g);
             }
             Game& k = *g;
             const BasicPile* waste =
                 named::drawWaste(k)->count() > 0 ? named::drawWaste(k) : named::restWaste(k);
             const Card* top = waste->cardAt(waste->count() - 1);
             const int x = top->x + g->cardWidth() / 2, y = top->y + g->cardHeight() / 2;
             g->onPress(x, y);
             g->onDrag(named::stock(k)->x() + g->cardWidth() / 2 + 9, y - 4);
             return std::unique_ptr<Game>(std::move(g));
         }},
    };
    struct Size {
        int width, height;
    };
    // Scale 2; a non-integral scale with the playfield centred.
    const Size sizes[] = {{1280, 896}, {1517, 1003}};
    const std::string art = std::string(BW_SOURCE_DIR) + "/resources/sky.bmp";
    for (const Size& size : sizes) {
        BackBuffer buffer(size.width, size.height);
        buffer.create();
        TableRenderer renderer(&buffer, 1.0f, art);
        renderer.setPlacement(fitPlayfield(size.width, size.height));
        for (const Case& c : cases) {
            std::unique_ptr<Game> g = c.make();
            // From any contents: every pixel of a whole frame is written.
            buffer.fill(0x123456);
            renderer.invalidate();
            renderer.drawGame(*g);
            ASSERT_TRUE(renderer.lastFrameWhole());
            const std::vector<uint32_t> frame = buffer.surface()->pixels();
            drawEveryItemInTurn(renderer, buffer, *g);
            EXPECT_TRUE(frame == buffer.surface()->pixels()) << c.what << ", " << size.width;
        }
    }
}

} // namespace
