// SPDX-License-Identifier: GPL-3.0-or-later
// The table drawn at the size it is shown: the playfield's placement in the
// table area, exact card pixels at any scale, drawing only what changed,
// and the choice among the atlas and its larger companions.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <set>

#include "display/table_renderer.h"
#include "display_test_support.h"
#include "tests/games/named_piles.h"

namespace {

using display_test::HandGame;
using display_test::regionColor;

constexpr uint32_t TABLE = 0x007F4C;

TEST(Placement, LargestScaleThatFitsCentredAtTheTop) {
    struct Case {
        int width, height;
        float scale;
        int left;
    };
    const Case cases[] = {
        {640, 448, 1.0f, 0},            // exactly the playfield
        {1280, 896, 2.0f, 0},           // twice
        {1280, 950, 2.0f, 0},           // taller: table colour below
        {1920, 1000, 1000 / 448.0f, 0}, // wider: centred
        {3840, 2100, 2100 / 448.0f, 0},
        {800, 1200, 1.25f, 0},
        {0, 500, 1.0f, 0}, // no area yet
    };
    for (const Case& c : cases) {
        const PlayfieldPlacement p = fitPlayfield(c.width, c.height);
        EXPECT_FLOAT_EQ(p.scale, c.scale) << c.width << "x" << c.height;
        EXPECT_EQ(p.top, 0);
        if (c.width > 0) {
            const int drawn = int(640 * p.scale);
            EXPECT_LE(drawn, c.width);
            EXPECT_LE(int(448 * p.scale), c.height);
            EXPECT_EQ(p.left, (c.width - drawn) / 2) << c.width << "x" << c.height;
        }
    }
}

class ShownSizeTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetDisplay();
        ASSERT_TRUE(setUpDisplay(1280, 32).ok);
    }
    void TearDown() override { resetDisplay(); }
    // The table area is width x height device pixels.
    void area(int width, int height) {
        setTableArea(width, height);
        if (!renderer)
            renderer =
                std::make_unique<TableRenderer>(backBuffer(), 1.0f, display_test::solidAtlasFile());
        renderer->setBackBuffer(backBuffer());
        renderer->setPlacement(playfieldPlacement());
    }
    uint32_t at(int x, int y) const { return backBuffer()->surface()->pixel(x, y); }
    // The pixels around (x, y) that are not the table colour.
    Rect extent(int x, int y) const {
        Rect r{x, y, x, y};
        while (r.left > 0 && at(r.left - 1, y) != TABLE)
            --r.left;
        while (r.right < backBuffer()->width() && at(r.right, y) != TABLE)
            ++r.right;
        while (r.top > 0 && at(x, r.top - 1) != TABLE)
            --r.top;
        while (r.bottom < backBuffer()->height() && at(x, r.bottom) != TABLE)
            ++r.bottom;
        return r;
    }
    std::unique_ptr<TableRenderer> renderer;
};

TEST_F(ShownSizeTest, CardCoversExactlyItsPixelsAtAnyScale) {
    // A face-down card of height 80 at (10, 20): from truncate(10 s) + left
    // to truncate(truncate(10 s) + 64 s) + left across, from truncate(348 s)
    // to truncate(truncate(348 s) + 80 s) down.
    struct Case {
        int width, height; // the table area in device pixels
        const char* what;
    };
    const Case cases[] = {
        {1517, 1003, "non-integral scale 2.2388, centred"},
        {1280, 916, "a 640 x 458 window at device pixel ratio 2"},
        {2000, 1100, "scale 2.4554 with a wide table"},
        {641, 449, "barely above 1"},
    };
    for (const Case& c : cases) {
        area(c.width, c.height);
        const PlayfieldPlacement p = playfieldPlacement();
        const double s = p.scale;
        const int x = int(10 * s), y = int(348 * s);
        const Rect expected = {x + p.left, y + p.top, int(x + 80 * s * 0.8) + p.left,
                               int(y + 80 * s) + p.top};
        HandGame g;
        g.card(g.addPile(10, 20), SPADES, 5, 10, 20)->faceDown = true;
        renderer->drawGame(g);
        ASSERT_EQ(backBuffer()->width(), c.width);
        EXPECT_EQ(
            extent((expected.left + expected.right) / 2, (expected.top + expected.bottom) / 2),
            expected)
            << c.what;
        EXPECT_EQ(at(expected.left, expected.top), regionColor(CARD_BACK_REGION)) << c.what;
        EXPECT_EQ(at(expected.right - 1, expected.bottom - 1), regionColor(CARD_BACK_REGION))
            << c.what;
        EXPECT_EQ(renderer->cardPixels(*g.pileAt(0)->cardAt(0)), expected) << c.what;
        // Every pixel is opaque (0xFF in the top byte), as the window shows it.
        const Raster& out = *backBuffer()->surface();
        EXPECT_EQ(out.row(0)[0] >> 24, 0xFFu);
        EXPECT_EQ(out.row(expected.top)[expected.left] >> 24, 0xFFu);
        EXPECT_EQ(out.row(c.height - 1)[c.width - 1] >> 24, 0xFFu);
    }
}

// A step that changes the table between two frames.
using Step = std::function<void(Game&)>;

struct ChangeCase {
    const char* what;
    std::function<std::unique_ptr<Game>()> make;
    std::vector<Step> steps;
};

void glide(Game& g) {
    for (int i = 0; i < 40 && g.isAnimating(); ++i)
        g.advance(0.017f);
}

// The top card of a pile, in playfield units.
Card* topCard(Game& g, int pile) {
    Pile* p = g.pileAt(pile);
    for (int e = p->count() - 1; e >= 0; --e)
        if (Card* c = p->cardAt(e)) return c;
    return nullptr;
}

Step dragFrom(int pile, int dx, int dy, int steps) {
    return [=](Game& g) {
        Card* c = topCard(g, pile);
        if (!c) return;
        const int x = c->x + g.cardWidth() / 2, y = c->y + g.cardHeight() / 2;
        g.onPress(x, y);
        for (int i = 1; i <= steps; ++i)
            g.onDrag(x + dx * i / steps, y + dy * i / steps);
    };
}

TEST_F(ShownSizeTest, DrawingWhatChangedGivesTheSamePixelsAsAWholeFrame) {
    const Step release = [](Game& g) { g.onRelease(0, 0); };
    const Step deal = [](Game& g) { g.newDeal(DEAL_NUMBER, 77); };
    const Step undo = [](Game& g) { g.undo(); };
    const Step advance = [](Game& g) { glide(g); };
    const Step oneFrame = [](Game& g) { g.advance(0.03f); };
    const ChangeCase cases[] = {
        {"Klondike: drags across the table, released and gliding home",
         [] { return std::make_unique<Game>(decl::klondike(3)); },
         {dragFrom(7, 40, -60, 1), dragFrom(7, 120, -80, 1), release, oneFrame, oneFrame, advance}},
        {"Klondike: stock clicks, a deal, undo",
         [] { return std::make_unique<Game>(decl::klondike(1)); },
         {[](Game& g) {
              auto& k = g;
              g.onPress(named::stock(k)->x() + 10, named::stock(k)->y() + 10);
              g.onRelease(named::stock(k)->x() + 10, named::stock(k)->y() + 10);
          },
          oneFrame, advance, deal, oneFrame, advance, undo, advance}},
        {"Spider: a lifted run over the fans, dropped",
         [] { return std::make_unique<Game>(decl::spider(1)); },
         {dragFrom(3, 60, 40, 3), release, oneFrame, advance, deal, advance}},
        {"Duchess: reserves and a drag",
         [] { return std::make_unique<Game>(decl::of(rules::DUCHESS)); },
         {dragFrom(1, 200, -150, 2), oneFrame, release, advance}},
        {"a card lands under another without moving a pixel",
         [] {
             auto g = std::make_unique<HandGame>();
             BasicPile* front = g->addPile(30, 20);
             BasicPile* back = g->addPile(10, 20);
             g->card(front, CLUBS, 9, 30, 20)->faceDown = true;
             g->card(back, HEARTS, 5, 10, 20);
             return g;
         },
         {[](Game& g) { g.pileAt(1)->cardAt(0)->targetX = 300; }, // in flight: on top
          [](Game& g) { g.pileAt(1)->cardAt(0)->targetX = 10; },  // arrived: below
          [](Game& g) { g.pileAt(1)->cardAt(0)->lifted = true; }}},
    };
    area(1517, 1003);
    TableRenderer whole(nullptr, 1.0f, display_test::solidAtlasFile());
    BackBuffer wholeBuffer(1517, 1003);
    wholeBuffer.create();
    whole.setBackBuffer(&wholeBuffer);
    whole.setPlacement(playfieldPlacement());
    for (const ChangeCase& c : cases) {
        std::unique_ptr<Game> game = c.make();
        if (!dynamic_cast<HandGame*>(game.get())) game->newDeal(DEAL_NUMBER, 12);
        glide(*game);
        renderer->drawGame(*game);
        int partial = 0;
        for (size_t i = 0; i < c.steps.size(); ++i) {
            c.steps[i](*game);
            renderer->drawGame(*game);
            partial += renderer->lastFrameWhole() ? 0 : 1;
            whole.invalidate();
            whole.drawGame(*game);
            ASSERT_TRUE(whole.lastFrameWhole());
            ASSERT_EQ(backBuffer()->surface()->pixels(), wholeBuffer.surface()->pixels())
                << c.what << ", step " << i;
        }
        EXPECT_GT(partial, 0) << c.what << ": some frames drew only a part";
    }
    // A game of another card size after these: the switch, then a frame
    // with nothing changed draws nothing.
    Game after{decl::klondike(3)};
    after.newDeal(DEAL_NUMBER, 5);
    glide(after);
    renderer->drawGame(after);
    whole.invalidate();
    whole.drawGame(after);
    EXPECT_EQ(backBuffer()->surface()->pixels(), wholeBuffer.surface()->pixels());
    renderer->drawGame(after);
    EXPECT_TRUE(renderer->changedRects().empty());
    EXPECT_FALSE(renderer->lastFrameWhole());
}

TEST_F(ShownSizeTest, PaintedElsewhereRectangleByRectangleGivesTheBackBuffersPixels) {
    // The shell's way: the renderer only lays frames out, and what changed
    // is painted into a picture held elsewhere (the window's, with the table
    // below a menu bar and beside a frame), which keeps what it was given.
    const Step release = [](Game& g) { g.onRelease(0, 0); };
    const Step deal = [](Game& g) { g.newDeal(DEAL_NUMBER, 31); };
    const Step undo = [](Game& g) { g.undo(); };
    const Step advance = [](Game& g) { glide(g); };
    const Step oneFrame = [](Game& g) { g.advance(0.03f); };
    const ChangeCase cases[] = {
        {"Klondike: a drag, released and gliding home, a deal, undo",
         [] { return std::make_unique<Game>(decl::klondike(3)); },
         {dragFrom(7, 40, -60, 1), dragFrom(7, 120, -80, 1), release, oneFrame, advance, deal,
          oneFrame, advance, undo, advance}},
        {"Spider: a lifted run over the fans, dropped",
         [] { return std::make_unique<Game>(decl::spider(1)); },
         {dragFrom(3, 60, 40, 3), release, oneFrame, advance}},
        {"Freecell after Spider: another card size",
         [] { return std::make_unique<Game>(decl::of(rules::FREECELL)); },
         {dragFrom(4, -30, 90, 2), release, oneFrame, advance}},
    };
    constexpr int W = 1517, H = 1003, LEFT = 5, TOP = 37, STRIDE = W + 13;
    constexpr uint32_t AROUND = 0x5A5A5A5A;
    std::vector<uint32_t> window(size_t(STRIDE) * (TOP + H + 9), AROUND);
    Raster shown = Raster::over(window.data() + size_t(TOP) * STRIDE + LEFT, W, H, STRIDE, true);
    area(W, H);
    TableRenderer elsewhere(nullptr, 1.0f, display_test::solidAtlasFile());
    BackBuffer sizeOnly(W, H);
    elsewhere.setPaintedElsewhere(true);
    elsewhere.setBackBuffer(&sizeOnly);
    elsewhere.setPlacement(playfieldPlacement());
    // Before any frame: the table colour.
    elsewhere.paint(shown, shown.bounds());
    EXPECT_EQ(shown.pixel(W / 2, H / 2), TABLE);
    auto sameAsBackBuffer = [&] {
        for (int y = 0; y < H; ++y)
            if (std::memcmp(shown.row(y), backBuffer()->surface()->row(y), W * 4) != 0)
                return false;
        return true;
    };
    for (const ChangeCase& c : cases) {
        std::unique_ptr<Game> game = c.make();
        game->newDeal(DEAL_NUMBER, 12);
        glide(*game);
        renderer->drawGame(*game);
        elsewhere.drawGame(*game);
        for (const Rect& r : elsewhere.changedRects())
            elsewhere.paint(shown, r);
        ASSERT_TRUE(sameAsBackBuffer()) << c.what << ", first frame";
        int partial = 0;
        for (size_t i = 0; i < c.steps.size(); ++i) {
            c.steps[i](*game);
            renderer->drawGame(*game);
            elsewhere.drawGame(*game);
            EXPECT_EQ(elsewhere.changedRects(), renderer->changedRects()) << c.what;
            partial += elsewhere.lastFrameWhole() ? 0 : 1;
            for (const Rect& r : elsewhere.changedRects())
                elsewhere.paint(shown, r);
            ASSERT_TRUE(sameAsBackBuffer()) << c.what << ", step " << i;
        }
        EXPECT_GT(partial, 0) << c.what << ": some frames painted only a part";
    }
    EXPECT_EQ(sizeOnly.surface(), nullptr) << "the size-only buffer never gets pixels";
    // Nothing outside the table's part of the picture was written.
    for (int y = 0; y < TOP + H + 9; ++y)
        for (int x = 0; x < STRIDE; ++x) {
            if (y < TOP || y >= TOP + H || x < LEFT || x >= LEFT + W) {
                ASSERT_EQ(window[size_t(y) * STRIDE + size_t(x)], AROUND) << x << "," << y;
            }
        }
    // A picture larger than the laid-out table (the window grew, the new
    // size not yet settled): the rest is the table colour.
    Raster larger(W + 40, H + 30, 0x000000, true);
    elsewhere.paint(larger, larger.bounds());
    EXPECT_EQ(larger.pixel(W + 20, H + 10), TABLE);
    EXPECT_EQ(larger.pixel(W / 2, 3), backBuffer()->surface()->pixel(W / 2, 3));
}

TEST_F(ShownSizeTest, ADraggedCardRedrawsOnlyAroundItsOldAndNewPlace) {
    area(1280, 896);
    Game g{decl::klondike(3)};
    g.newDeal(DEAL_NUMBER, 3);
    glide(g);
    renderer->drawGame(g);
    Card* c = topCard(g, 7);
    ASSERT_NE(c, nullptr);
    g.onPress(c->x + 20, c->y + 20);
    renderer->drawGame(g);
    const Rect before = renderer->cardPixels(*c);
    g.onDrag(c->x + 20 + 30, c->y + 20 - 10);
    renderer->drawGame(g);
    const Rect now = renderer->cardPixels(*c);
    ASSERT_FALSE(renderer->lastFrameWhole());
    int64_t changed = 0;
    Rect all;
    for (const Rect& r : renderer->changedRects()) {
        changed += int64_t(r.width()) * r.height();
        all = all.united(r);
    }
    const Rect both = before.united(now);
    EXPECT_EQ(all.united(both), all) << "both of the card's places are drawn again";
    // Besides them at most a drop target's highlight: a small part of the table.
    EXPECT_LE(changed, 2 * int64_t(both.width()) * both.height());
    EXPECT_LT(changed, int64_t(1280) * 896 / 8);
}

// The atlas files in a fresh folder: which exist, and which is damaged.
class AtlasChoiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        base = display_test::writeTemp("choice_sky.bmp",
                                       display_test::bmp24(display_test::solidAtlas()));
        for (int k : {2, 4})
            for (const std::string& name : atlasFileNames(base, k))
                std::remove(name.c_str());
    }
    void TearDown() override {
        for (int k : {1, 2, 4})
            for (const std::string& name : atlasFileNames(base, k))
                std::remove(name.c_str());
    }
    void write(int k, bool broken) {
        const Raster pixels(512 * k, 512 * k, 0x336699);
        std::vector<uint8_t> bytes = display_test::bmp24(pixels);
        if (broken) bytes.resize(bytes.size() / 3); // cut short
        const std::string path = atlasFileName(base, k);
        FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    std::string base;
};

TEST_F(AtlasChoiceTest, SmallestAtlasAtLeastAsLargeAsTheScaleNeeds) {
    EXPECT_EQ(atlasFileName("/x/sky.bmp", 2), "/x/sky@2x.bmp");
    EXPECT_EQ(atlasFileName("/x.d/sky", 4), "/x.d/sky@4x");
    EXPECT_EQ(atlasFileName("sky.bmp", 1), "sky.bmp");
    struct Case {
        const char* files;
        bool two, twoBroken, four;
        double need;
        int chosen;
    };
    const Case cases[] = {
        {"1x only", false, false, false, 0.8, 1},    {"1x only", false, false, false, 1.9, 1},
        {"1x only", false, false, false, 3.5, 1},    {"1x+2x", true, false, false, 0.9, 1},
        {"1x+2x", true, false, false, 1.2, 2},       {"1x+2x", true, false, false, 3.0, 2},
        {"1x+2x+4x", true, false, true, 1.0, 1},     {"1x+2x+4x", true, false, true, 1.7, 2},
        {"1x+2x+4x", true, false, true, 2.01, 4},    {"1x+2x+4x", true, false, true, 6.0, 4},
        {"1x+broken 2x", true, true, false, 1.5, 1}, {"1x+broken 2x+4x", true, true, true, 1.5, 4},
        {"1x+4x", false, false, true, 1.5, 4},
    };
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        if (c.two) write(2, c.twoBroken);
        if (c.four) write(4, false);
        const AtlasPick pick = pickAtlas(base, c.need);
        ASSERT_TRUE(pick.ok) << c.files;
        EXPECT_EQ(pick.scale, c.chosen) << c.files << " for " << c.need;
        EXPECT_EQ(pick.path, atlasFileName(base, c.chosen));
        EXPECT_EQ(pick.pixels.width(), 512 * c.chosen);
    }
    // A companion too small for its scale counts as broken.
    std::remove(atlasFileName(base, 4).c_str());
    const Raster small(600, 600, 0x336699);
    const std::vector<uint8_t> bytes = display_test::bmp24(small);
    FILE* f = std::fopen(atlasFileName(base, 2).c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    EXPECT_EQ(pickAtlas(base, 1.5).scale, 1);
    // Nothing usable at all.
    std::remove(base.c_str());
    std::remove(atlasFileName(base, 2).c_str());
    EXPECT_FALSE(pickAtlas(base, 1.5).ok);
}

// The larger companions are looked for as PNG first, then as bitmaps; a file
// the reader cannot use is passed over for the next name.
TEST_F(AtlasChoiceTest, PngCompanionsComeFirstAndBitmapsStillServe) {
    EXPECT_EQ(atlasFileNames("/x/sky.bmp", 2),
              (std::vector<std::string>{"/x/sky@2x.png", "/x/sky@2x.bmp"}));
    EXPECT_EQ(atlasFileNames("/x.d/sky", 4),
              (std::vector<std::string>{"/x.d/sky@4x.png", "/x.d/sky@4x"}));
    EXPECT_EQ(atlasFileNames("sky.bmp", 1), (std::vector<std::string>{"sky.bmp"}));
    write(2, false);
    const std::string png = atlasFileNames(base, 2).front();
    // A PNG the bitmap reader cannot take: the bitmap companion is used.
    FILE* f = std::fopen(png.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("\x89PNG not really", f);
    std::fclose(f);
    AtlasPick pick = pickAtlas(base, 1.5);
    ASSERT_TRUE(pick.ok);
    EXPECT_EQ(pick.scale, 2);
    EXPECT_EQ(pick.path, atlasFileName(base, 2));
    // A reader that takes it (the window's, which decodes PNG) gets the PNG.
    std::vector<std::string> asked;
    pick = pickAtlas(base, 1.5, [&](const std::string& path, Raster& pixels) {
        asked.push_back(path);
        if (path != png) return readAtlasBitmap(path, pixels);
        pixels = Raster(1024, 1024, 0x123456);
        return true;
    });
    ASSERT_TRUE(pick.ok);
    EXPECT_EQ(pick.path, png);
    EXPECT_EQ(pick.pixels.pixel(0, 0), 0x123456u);
    EXPECT_EQ(asked, std::vector<std::string>{png});
}

TEST_F(AtlasChoiceTest, TheRendererTakesALargerAtlasWhenTheCardsNeedIt) {
    write(2, false);
    BackBuffer buffer(1600, 1100);
    buffer.create();
    TableRenderer r(&buffer, 1.0f, base);
    EXPECT_EQ(r.atlas().scale(), 1);
    double asked = 0;
    r.setAtlasSupply([&](double need) {
        asked = need;
        return pickAtlas(base, need);
    });
    r.setPlacement(fitPlayfield(1600, 1100)); // cards of 110 units: 270 pixels high
    Game g{decl::klondike(3)};
    g.newDeal(DEAL_NUMBER, 1);
    r.drawGame(g);
    EXPECT_NEAR(asked, 110 * fitPlayfield(1600, 1100).scale * 1.1 / 200, 1e-6);
    EXPECT_EQ(r.atlas().scale(), 2);
    // The region table scales with the picture.
    EXPECT_EQ(r.atlas().regionRect(0), (Rect{4, 4, 76, 84}));
}

TEST_F(AtlasChoiceTest, ALargerAtlasIsAskedForOnlyWhenOneWouldServeBetter) {
    // Cards of 110 units at scale 8 need 4.84 times the plain atlas: more
    // than the largest companion, which serves it once it is in use. Painted
    // elsewhere, the renderer lays out without pixels of a buffer.
    BackBuffer sizeOnly(5120, 3584);
    const PlayfieldPlacement large = fitPlayfield(5120, 3584);
    ASSERT_FLOAT_EQ(large.scale, 8.0f);
    struct Case {
        const char* what;
        int inUse;     // the atlas scale in use
        double first;  // the placement scale of the first frame
        double second; // and of the second
        std::vector<double> asked;
    };
    const Case cases[] = {
        {"4x in use, need above 4", 4, 8.0, 7.0, {}},
        {"2x in use, need above 4", 2, 8.0, 7.0, {4.84, 110 * 7.0 * 1.1 / 200}},
        {"2x in use, need 1.21 then 2.42", 2, 2.0, 4.0, {110 * 4.0 * 1.1 / 200}},
        {"1x in use, need 1.21", 1, 2.0, 2.0, {110 * 2.0 * 1.1 / 200}},
    };
    for (const Case& c : cases) {
        TableRenderer r(nullptr, 1.0f, Raster(512 * c.inUse, 512 * c.inUse, 0x336699), RENDER_DEPTH,
                        c.inUse);
        ASSERT_EQ(r.atlas().scale(), c.inUse) << c.what;
        r.setPaintedElsewhere(true);
        r.setBackBuffer(&sizeOnly);
        std::vector<double> asked;
        r.setAtlasSupply([&](double need) {
            asked.push_back(need);
            return AtlasPick{};
        });
        Game g{decl::klondike(3)};
        g.newDeal(DEAL_NUMBER, 1);
        for (double scale : {c.first, c.second}) {
            r.setPlacement({float(scale), 0, 0});
            r.drawGame(g);
        }
        ASSERT_EQ(asked.size(), c.asked.size()) << c.what;
        for (size_t i = 0; i < asked.size(); ++i)
            EXPECT_NEAR(asked[i], c.asked[i], 1e-5) << c.what;
        EXPECT_EQ(sizeOnly.surface(), nullptr) << c.what;
    }
}

} // namespace

namespace {
TEST_F(ShownSizeTest, CardImagesStayWithinTheirBudgetBesidesTheShownOnes) {
    area(2560, 1500); // Klondike's cards 294 x 368 pixels: 433 kB an image
    Game g{decl::klondike(1)};
    std::set<int> everShown;
    size_t imageBytes = 0;
    for (uint32_t deal = 1; deal <= 12; ++deal) {
        g.newDeal(DEAL_NUMBER, deal);
        glide(g);
        renderer->drawGame(g);
        // What the frame shows is kept, and at most 3 MB of others.
        size_t shown = 0;
        std::set<int> numbers;
        for (int p = 0; p < g.pileCount(); ++p)
            for (int e = 0; e < g.pileAt(p)->count(); ++e)
                if (const Card* c = g.pileAt(p)->cardAt(e)) numbers.insert(cardImageIndex(*c));
        const Rect r = renderer->cardPixels(*g.pileAt(4)->cardAt(0));
        imageBytes = size_t(r.width()) * size_t(r.height()) * 4;
        shown = numbers.size() * imageBytes;
        EXPECT_LE(renderer->cardImageBytes(), shown + (size_t(3) << 20)) << "deal " << deal;
        EXPECT_GE(renderer->cardImageBytes(), shown) << "deal " << deal;
        everShown.insert(numbers.begin(), numbers.end());
    }
    EXPECT_GT(everShown.size() * imageBytes, size_t(6) << 20)
        << "the deals showed more images than the budget holds";
    // A dropped image is composed again, the same as before.
    TableRenderer fresh(backBuffer(), 1.0f, display_test::solidAtlasFile());
    fresh.setPlacement(playfieldPlacement());
    fresh.drawGame(g);
    const std::vector<uint32_t> once = backBuffer()->surface()->pixels();
    renderer->invalidate();
    renderer->drawGame(g);
    EXPECT_EQ(backBuffer()->surface()->pixels(), once);
}

// Free Cell deals every card face up in fans: a covered card keeps only the
// rows it shows, and a card uncovered later is composed whole, the same as
// a renderer that never saw it covered draws it.
TEST_F(ShownSizeTest, CoveredCardsKeepOnlyTheRowsTheyShow) {
    area(2560, 1500);
    Game g{decl::of(rules::FREECELL)};
    g.newDeal(DEAL_NUMBER, 9);
    glide(g);
    renderer->invalidate();
    renderer->drawGame(g);
    const Rect whole = renderer->cardPixels(*named::tableau(g, 0)->cardAt(0));
    const size_t fullBytes = size_t(whole.width()) * size_t(whole.height()) * 4;
    // 52 faces, 8 of them on top of their columns.
    EXPECT_LT(renderer->cardImageBytes(), 8 * fullBytes + 44 * fullBytes / 2);
    EXPECT_GE(renderer->cardImageBytes(), 8 * fullBytes);
    // Every column's top card lifted and moved aside in turn: the card under
    // it shows whole.
    for (int column = 0; column < 8; ++column) {
        BasicPile* pile = named::tableau(g, column);
        const Card* top = pile->cardAt(pile->count() - 1);
        const int x = top->x + g.cardWidth() / 2, y = top->y + g.cardHeight() / 2;
        g.onPress(x, y);
        g.onDrag(x + 30, y - 200);
        renderer->drawGame(g);
        TableRenderer fresh(nullptr, 1.0f, display_test::solidAtlasFile());
        BackBuffer freshBuffer(2560, 1500);
        freshBuffer.create();
        fresh.setBackBuffer(&freshBuffer);
        fresh.setPlacement(playfieldPlacement());
        fresh.drawGame(g);
        ASSERT_EQ(backBuffer()->surface()->pixels(), freshBuffer.surface()->pixels())
            << "column " << column;
        g.onRelease(x + 30, y - 200);
        glide(g);
        renderer->drawGame(g);
    }
}
} // namespace

namespace {
TEST(AtlasKeyOnly, ARegionOfTheKeyColourAloneIsFoundAndLookedAtAgainForANewPicture) {
    // The pip cards' centre picture is blank in the shipped art: keyed, it
    // draws nothing, so the faces skip it; a picture with anything in that
    // region is drawn as before.
    AtlasSurface atlas("unused.bmp");
    Raster white(512, 512, KEY_COLOR);
    white.fillRect(atlas.regionRect(CARD_BACK_REGION), 0x203080);
    atlas.usePixels(white);
    EXPECT_TRUE(atlas.regionIsKeyOnly(PIP_CARD_PICTURE_REGION));
    EXPECT_FALSE(atlas.regionIsKeyOnly(CARD_BACK_REGION));
    EXPECT_FALSE(atlas.regionIsKeyOnly(-1));
    // One near-white pixel is a picture; a new picture is looked at anew.
    Raster marked = white;
    const Rect pip = atlas.regionRect(PIP_CARD_PICTURE_REGION);
    marked.setPixel(pip.right - 1, pip.bottom - 1, 0xFFFFFE);
    atlas.usePixels(marked);
    EXPECT_FALSE(atlas.regionIsKeyOnly(PIP_CARD_PICTURE_REGION));

    TableRenderer blank(nullptr, 1.0f, white);
    TableRenderer drawn(nullptr, 1.0f, marked);
    const Raster* a = blank.cardImageAt(4, 176, 220); // a pip face
    const Raster* b = drawn.cardImageAt(4, 176, 220);
    ASSERT_TRUE(a && b);
    int differing = 0;
    for (int y = 0; y < 220; ++y)
        for (int x = 0; x < 176; ++x)
            differing += a->pixel(x, y) != b->pixel(x, y) ? 1 : 0;
    // Only around the one marked pixel, where the stretch spreads it.
    EXPECT_GT(differing, 0);
    EXPECT_LT(differing, 30);
}
} // namespace
