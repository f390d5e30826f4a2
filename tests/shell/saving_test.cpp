// SPDX-License-Identifier: GPL-3.0-or-later
// The window stores the game as it is played: a completed move within a
// moment, nothing while nothing changes, and a move still gliding when the
// program stops is stored finished.

#include <QLabel>
#include <QThread>
#include <csignal>

#include "host/catalogue.h"
#include "host/statistics.h"
#include "shell/platform/settings_file.h"
#include "shell_fixture.h"
#include "tests/games/named_piles.h"

namespace {

// What the settings file holds now, as far as these tests look at it.
struct Stored {
    bool ok = false;
    std::string type;
    std::vector<uint8_t> state;
};
Stored readStored(const QString& path) {
    Stored s;
    SettingsFile file(path);
    s.ok = file.readText("GameType", s.type) && file.readBytes("GameState", s.state);
    return s;
}

// The move count of a stored Klondike table (the two bytes after the deal
// number, at the end of the table).
int storedMoves(const Stored& s, int tableSize) {
    if (!s.ok || int(s.state.size()) < tableSize) return -1;
    return s.state[size_t(tableSize - 4)] | s.state[size_t(tableSize - 3)] << 8;
}

int tableSize(const Game& game) {
    std::vector<uint8_t> table(SAVED_GAME_SIZE);
    return game.save(table.data(), SAVED_GAME_SIZE);
}

class SavingShellTest : public ShellTest {
protected:
    SettingsFile& file() { return *dynamic_cast<SettingsFile*>(shell->settingsStore()); }
    // A deal with a move from one column to another.
    bool dealWithColumnMove(int& from, int& to) {
        auto& k = game();
        for (uint32_t deal = 1; deal < 3000; ++deal) {
            game().newDeal(DEAL_NUMBER, deal);
            for (from = 0; from < 7; ++from)
                for (to = 0; to < 7; ++to) {
                    BasicPile* a = named::tableau(k, from);
                    if (from != to && game().canMove(a, named::tableau(k, to), a->count() - 1))
                        return true;
                }
        }
        return false;
    }
};

TEST_F(SavingShellTest, AMoveIsStoredWhilePlayingAndAnIdleWindowWritesNothing) {
    startShell();
    auto& k = game();
    const int size = tableSize(game());
    EXPECT_FALSE(readStored(settingsPath).ok) << "nothing to store before the first change";
    click(windowPoint(named::stock(k)->x() + 40, named::stock(k)->y() + 40));
    ASSERT_EQ(game().moves(), 1);
    ASSERT_TRUE(waitUntil([&] { return storedMoves(readStored(settingsPath), size) == 1; }))
        << "the move is stored without leaving the program";
    EXPECT_EQ(readStored(settingsPath).type, "1");

    // The clock runs, the loop sleeps between seconds, and nothing is
    // written while the table stays as it is.
    const int writes = file().writesMade();
    ASSERT_TRUE(waitUntil([&] { return game().elapsedSeconds() >= 2; }));
    EXPECT_EQ(file().writesMade(), writes);
    EXPECT_FALSE(GameHost::instance().savePending());
    EXPECT_FALSE(shell->saveScheduled()) << "no store timer while nothing changes";
}

TEST_F(SavingShellTest, StoppingDuringAGlideStoresTheFinishedMoveItsCountAndClock) {
    startShell();
    int from = 0, to = 0;
    ASSERT_TRUE(dealWithColumnMove(from, to));
    GameHost::instance().updateLowestCard();
    settle();
    auto& k = game();
    const Card* moved = named::tableau(k, from)->topCard();
    const int suit = moved->suit, rank = moved->rank;
    const int before = named::tableau(k, to)->count();
    const QPoint start = cardCentre(*moved);
    const QPoint target = cardCentre(*named::tableau(k, to)->topCard());
    moveTo(start, Qt::NoButton);
    waitMs(40);
    press(start);
    ASSERT_TRUE(waitUntil([&] { return game().pickedCard() != nullptr; }));
    for (int i = 1; i <= 4; ++i) {
        moveTo(start + (target - start) * i / 4);
        waitMs(30);
    }
    release(target);
    // Frames are run here by hand, without the event loop, so that the stop
    // below comes while the card glides however busy the machine is: the
    // frame that takes the release starts the move, the next ones advance it.
    for (int i = 0; i < 200 && !game().currentMove(); ++i) {
        QThread::msleep(2);
        shell->frameTick();
    }
    ASSERT_TRUE(game().isAnimating()) << "the card glides";
    EXPECT_EQ(game().moves(), 0) << "the move is not counted before it lands";

    // A stop signal now ends the program through its shutdown.
    shell->requestQuit();
    stopShell();

    startShell();
    auto& again = game();
    EXPECT_EQ(game().moves(), 1);
    EXPECT_EQ(named::tableau(again, to)->count(), before + 1);
    const Card* top = named::tableau(again, to)->cardAt(before);
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->suit, suit);
    EXPECT_EQ(top->rank, rank);
    EXPECT_TRUE(waitUntil([&] { return statusText().startsWith("1 moves"); }));
    // The clock goes on (a game with moves starts it on activation) and a new
    // deal counts the abandoned game as lost.
    EXPECT_FALSE(game().isClockPaused());
    shell->dispatchCommand(CMD_NEW_DEAL);
    EXPECT_EQ(Statistics::instance().gamesLost(), 1u);
}

} // namespace
