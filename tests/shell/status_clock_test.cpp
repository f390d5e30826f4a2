// SPDX-License-Identifier: GPL-3.0-or-later
// The status bar's seconds step with the game clock: the window sleeps until
// the clock's own next second and shows it at once, loaded machine or not.

#include <QLabel>
#include <QRegularExpression>
#include <string>

#include "shell/platform/clock.h"
#include "shell_fixture.h"
#include "tests/games/named_piles.h"

namespace {

int shownSeconds(const QString& status) {
    const auto match = QRegularExpression(R"(^\d+ moves, (-?\d+) seconds$)").match(status);
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

TEST_F(ShellTest, StatusBarSecondsFollowTheGameClockWithinATenthOfASecond) {
    startShell();
    auto& k = game();
    click(windowPoint(named::stock(k)->x() + 40, named::stock(k)->y() + 40));
    ASSERT_FALSE(game().isClockPaused());
    int last = shownSeconds(statusText());
    // A loop that wakes at each step of the clock shows the new second at
    // once; one that polls shows it some way into the second. On a busy
    // machine the system may wake any loop late now and then, so most steps,
    // not every one, must be shown within a tenth of a second; every step
    // must show the clock's second of that moment.
    constexpr int STEPS = 5;
    int onTime = 0;
    std::string late;
    for (int step = 0; step < STEPS; ++step) {
        ASSERT_TRUE(waitUntil([&] { return shownSeconds(statusText()) > last; }, 5000))
            << statusText().toStdString();
        last = shownSeconds(statusText());
        // The game clock steps at each whole second of the monotonic clock;
        // the window's own record of when it changed the text says how long
        // after that step the new second was shown. Measured by the program,
        // not by this loop, so a slow test loop cannot blur it.
        const int64_t changedAt = shell->statusChangedAt();
        const int64_t stepAt = changedAt / 1000 * 1000;
        const int32_t clockThen =
            game().elapsedSeconds() - (currentTime() - int32_t(changedAt / 1000));
        EXPECT_EQ(last, clockThen) << "the second shown is the clock's of that moment";
        if (changedAt - stepAt <= 100)
            ++onTime;
        else
            late += " " + std::to_string(changedAt - stepAt);
        EXPECT_TRUE(shell->sleeping()) << "between seconds the loop sleeps";
    }
    EXPECT_GT(onTime, STEPS / 2) << "shown late (ms after the clock stepped):" << late;
}

} // namespace
