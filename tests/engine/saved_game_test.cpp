// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "test_table.h"

namespace {

// Three dealt columns, a waste and a stock that turns one card.
class SavedTable : public TestTable {
public:
    SavedTable() {
        for (int i = 0; i < 3; ++i) {
            BasicPile* col = basic(10 + 90 * i, 300, i + 2);
            col->setFaceDownOffset(10 * 256);
            deals(col, i + 2, i + 1);
        }
        waste = basic(300, 50, 0, FAN_RIGHT, 999, 0, false);
        stock = drawStock(200, 50, 20, 1, waste, nullptr);
        decl.dealing.faceDown[4] = 20;
    }
    bool turn() { return clickStock(indexOfPile(stock)); }
    BasicPile* waste;
    DrawStock* stock;
};

class SavedGameTest : public ::testing::Test {
protected:
    FakeClock clock;
    std::vector<uint8_t> buffer = std::vector<uint8_t>(2048, 0xEE);
};

} // namespace

TEST_F(SavedGameTest, ByteLayout) {
    TestTable t;
    BasicPile* p0 = t.basic(0, 0);
    BasicPile* p1 = t.basic(100, 0);
    BasicPile* w = t.basic(200, 0);
    auto* s = t.drawStock(300, 0, 0, 1, w, nullptr);
    t.extraBytes = {9, 8};
    t.put(p0, "AC");
    t.put(p0, "KS#");
    t.put(p1, "5H");
    t.put(p1, "6H");
    p1->clearAt(0); // an empty place keeps its entry
    t.put(s, "2D#");
    s->setRedealsDone(2);
    t.deck()->setDealNumber(0x12345);
    t.setMoves(70000);
    FakeClock::now = 100;
    t.startClock();
    FakeClock::now += 65537;
    const int n = t.save(buffer.data(), int(buffer.size()));
    const std::vector<uint8_t> expected = {
        2,    1,       116,    // AC face up, KS face down
        2,    0,       6 + 26, // empty place, 6H
        0,                     // the waste
        1,    65 + 14, 2,      // the stock's 2D face down, then its redeals
        9,    8,               // the variant's bytes
        0x45, 0x23,            // deal number, low 16 bits
        0x70, 0x11,            // 70000 moves modulo 65536 = 4464
        1,    0,               // 65537 seconds modulo 65536
    };
    ASSERT_EQ(n, int(expected.size()));
    EXPECT_EQ(std::vector<uint8_t>(buffer.begin(), buffer.begin() + n), expected);
    EXPECT_EQ(buffer[size_t(n)], 0xEE); // nothing written beyond
}

TEST_F(SavedGameTest, RoundTripRestoresTheTable) {
    SavedTable a;
    a.newDeal(DEAL_NUMBER, 31000);
    a.turn();
    a.turn();
    a.stock->setRedealsDone(2);
    a.extraBytes = {42};
    a.setMoves(12);
    FakeClock::now = 500;
    a.startClock();
    FakeClock::now += 77;
    a.pileAt(0)->topCard()->lifted = true;
    a.pileAt(1)->topCard()->highlighted = true;
    const int n = a.save(buffer.data(), int(buffer.size()));

    SavedTable b;
    b.extraBytes = {0};
    b.newDeal(DEAL_NUMBER, 7);
    rules::Move click;
    click.kind = rules::STOCK_TURN;
    click.from = uint8_t(b.indexOfPile(b.stock));
    b.pushHistory(std::make_unique<MoveRecord>(click));
    EXPECT_EQ(b.load(buffer.data(), int(buffer.size())), n);
    EXPECT_EQ(describeTable(b), describeTable(a));
    EXPECT_EQ(b.deck()->dealNumber(), 31000u);
    EXPECT_EQ(b.moves(), 12);
    EXPECT_EQ(b.elapsedSeconds(), 77);
    EXPECT_EQ(b.stock->redealsDone(), 2);
    EXPECT_EQ(b.extraBytes, std::vector<int>{42});
    EXPECT_FALSE(b.canUndo());
    EXPECT_TRUE(tableIsSound(b));
    for (int p = 0; p < b.pileCount(); ++p)
        for (int i = 0; i < b.pileAt(p)->count(); ++i) {
            const Card* c = b.pileAt(p)->cardAt(i);
            EXPECT_FALSE(c->lifted);
            EXPECT_FALSE(c->highlighted);
            EXPECT_EQ(c->x, c->targetX); // laid out at once
            EXPECT_EQ(c->homeY, c->targetY);
        }
    // Cards are taken from the deck in index order.
    EXPECT_EQ(b.pileAt(0)->cardAt(0), b.deck()->cardAt(0));
    EXPECT_EQ(b.pileAt(1)->cardAt(0), b.deck()->cardAt(2));
    // The same deal again is the saved deal's opening.
    b.newDeal(DEAL_SAME, 0);
    a.newDeal(DEAL_NUMBER, 31000);
    EXPECT_EQ(describeTable(b), describeTable(a));
}

TEST_F(SavedGameTest, ShortBuffersStopAtTheThreeChecks) {
    SavedTable a;
    a.newDeal(DEAL_NUMBER, 123);
    a.setMoves(5);
    const int n = a.save(buffer.data(), int(buffer.size()));
    struct Case {
        int cut; // bytes removed from the end
        uint32_t deal;
        int moves;
    };
    // The receiving game has deal 9 and 0 moves before the load.
    for (Case c : {Case{6, 9, 0}, Case{4, 123, 0}, Case{0, 123, 5}}) {
        SavedTable b;
        b.newDeal(DEAL_NUMBER, 9);
        EXPECT_EQ(b.load(buffer.data(), n - c.cut), -1) << c.cut;
        EXPECT_EQ(describeTable(b), describeTable(a)) << c.cut;
        EXPECT_EQ(b.deck()->dealNumber(), c.deal) << c.cut;
        EXPECT_EQ(b.moves(), c.moves) << c.cut;
    }
}

TEST_F(SavedGameTest, BadBuffersLeaveTheTableAsItWas) {
    SavedTable a;
    a.newDeal(DEAL_NUMBER, 55);
    const int n = a.save(buffer.data(), int(buffer.size()));
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<uint8_t> tooMany = {60};
    for (int i = 0; i < 60; ++i)
        tooMany.push_back(uint8_t(1 + i % 52));
    std::vector<uint8_t> badCard(buffer.begin(), buffer.begin() + n);
    badCard[1] = 53; // between the face-up and face-down codes
    std::vector<uint8_t> badHigh(buffer.begin(), buffer.begin() + n);
    badHigh[1] = 117;
    std::vector<uint8_t> cutInPile(buffer.begin(), buffer.begin() + 4);
    const Case cases[] = {{"too many cards", tooMany},
                          {"code 53", badCard},
                          {"code 117", badHigh},
                          {"ends inside a pile", cutInPile},
                          {"empty", {}}};
    for (const Case& c : cases) {
        SavedTable b;
        b.newDeal(DEAL_NUMBER, 4000);
        b.turn();
        b.setMoves(3);
        const std::string before = describeTable(b);
        EXPECT_EQ(b.load(c.bytes.data(), int(c.bytes.size())), -2) << c.what;
        EXPECT_EQ(describeTable(b), before) << c.what;
        EXPECT_EQ(b.deck()->dealNumber(), 4000u) << c.what;
        EXPECT_EQ(b.moves(), 3) << c.what;
        EXPECT_TRUE(tableIsSound(b)) << c.what;
    }
}

TEST_F(SavedGameTest, EveryTruncationOfARealSave) {
    SavedTable a;
    a.newDeal(DEAL_NUMBER, 20202);
    a.turn();
    const int n = a.save(buffer.data(), int(buffer.size()));
    // The pile blocks end 6 bytes (deal, moves, time) before the end.
    for (int len = 0; len <= n; ++len) {
        SavedTable b;
        b.newDeal(DEAL_NUMBER, 1);
        const std::string before = describeTable(b);
        std::vector<uint8_t> copy(buffer.begin(), buffer.begin() + len);
        const int result = b.load(copy.data(), len);
        ASSERT_TRUE(tableIsSound(b)) << len;
        if (len < n - 6) {
            EXPECT_EQ(result, -2) << len;
            EXPECT_EQ(describeTable(b), before) << len;
        } else {
            EXPECT_EQ(result, -1) << len;
            EXPECT_EQ(describeTable(b), describeTable(a)) << len;
        }
    }
}

TEST_F(SavedGameTest, RandomBytesNeverBreakTheTable) {
    std::mt19937 random(2024);
    int accepted = 0;
    for (int round = 0; round < 3000; ++round) {
        const int len = int(random() % 200);
        std::vector<uint8_t> bytes(static_cast<size_t>(len));
        for (uint8_t& b : bytes) {
            // Mostly small counts and card codes, so that many buffers get
            // deep into the pile blocks.
            const unsigned r = random();
            b = uint8_t(r % 4 == 0 ? r >> 8 : (r >> 8) % 8);
        }
        SavedTable t;
        t.newDeal(DEAL_NUMBER, uint32_t(round));
        const std::string before = describeTable(t);
        const int result = t.load(bytes.data(), len);
        ASSERT_TRUE(tableIsSound(t)) << round;
        if (result == -2)
            ASSERT_EQ(describeTable(t), before) << round;
        else
            ++accepted;
        // The game can still be played and saved after any load.
        t.turn();
        t.undo();
        ASSERT_GE(t.save(buffer.data(), int(buffer.size())), 0);
        t.newDeal(DEAL_SAME, 0);
        ASSERT_TRUE(tableIsSound(t));
    }
    EXPECT_GT(accepted, 0);
}
