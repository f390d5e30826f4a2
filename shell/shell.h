// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's spine: start-up in a fixed order, the frame loop that
// advances and draws one frame at a time while the window is active, the
// menu and its commands, and the shutdown that stores the game.
//
// Frames are paced by a timer at the display's refresh rate. While nothing
// on the table can move by itself (no animation, no pending input, no edge
// scroll) the loop sleeps until the next input event, or, while the game
// clock runs, until the game clock's next whole second, when the status bar
// changes.
//
// The game is stored as it is played: the host stores at once when a deal
// ends, and a completed move is stored by a single-shot timer within
// SAVE_DELAY_MS; nothing runs while nothing changes.

#include <QImage>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <future>
#include <memory>

#include "shell/command_table.h"
#include "shell/frame_clock.h"
#include "shell/shell_link.h"

class QAction;
class QMenu;
class QTimer;
class MainWindow;
class DesktopUi;
class SettingsStore;
class StopSignals;
class SingleInstance;
class SettingsFile;
class SolverWatch;
class PlayExtras;
class HistoryFile;

struct ShellOptions {
    // Settings file; empty: the user's own settings.
    QString settingsPath;
    // The card-art picture; empty: "sky.bmp" in the current directory, or the
    // installed copy when there is none there.
    QString atlasPath;
    // Start maximised (the normal way) or at the plain window size (tests).
    bool maximised = true;
    // Catch SIGTERM, SIGINT and SIGHUP and end through the normal shutdown.
    bool catchStopSignals = true;
    // Show start-up failures in a message box (tests read them from the
    // shell instead).
    bool showStartFailures = true;
    // One program per settings folder: a start that finds another program
    // on the folder brings that one's window to the front and ends (status
    // 0) instead.
    bool singleInstance = true;
    // The history of deals; empty: beside the settings file when one is
    // given, else the user's own (see history_file.h).
    QString historyPath;
};

// The longest a completed move waits to be stored; moves made meanwhile are
// stored with it.
constexpr int SAVE_DELAY_MS = 300;
// How long the status bar says that nothing is stored (the settings file
// could not be read).
constexpr int NOT_STORING_MESSAGE_MS = 15000;
// Work held back until the first frame is painted starts after this long
// at the latest.
constexpr int FIRST_PAINT_WAIT_MS = 500;

class Shell : public QObject, public ShellLink {
    Q_OBJECT
public:
    explicit Shell(ShellOptions options = {});
    ~Shell() override;

    // Creates and shows the window, sets up the display and builds the
    // application. False when the program cannot run (the message was shown).
    bool start();
    // The exit status after a failed start: 0 where the program is meant to
    // end quietly (a palette display, another program already on the
    // settings folder), 1 when it cannot run (no card art).
    int startFailureCode() const { return startFailure_; }
    // The start ended because another program runs on the settings folder.
    bool anotherProgramRuns() const { return anotherProgramRuns_; }
    // How often another start asked this program to come to the front.
    int raiseRequests() const { return raiseRequests_; }
    // Stores the game; runs once, later calls do nothing.
    void shutdown();

    // Frame loop.
    void frameTick();
    void frameDraw();
    void present();
    void updateStatusText();
    // Speaks a new answer of the solver's field (once per answer).
    void announceSolverAnswer();
    // Input or another change arrived: run frames again.
    void wake() override;
    // The table area took a new size: the next frame is drawn whole.
    void tableAreaChanged() override;
    // The table view painted a frame. The first one releases the work held
    // back until the table is on screen (the larger atlas, the solver's
    // first search).
    void tablePainted() override;
    bool sleeping() const;
    // The window was activated, deactivated, minimised or restored.
    void activationChanged() override;

    // Menu.
    void buildMenu();
    bool dispatchCommand(int id) override;
    void refreshUndoItem() override;
    // Starts the store timer when the host has a change to store; whether
    // it is running.
    void armSave();
    bool saveScheduled() const;
    // Whether the status bar has said that the settings file could not be
    // read and nothing is stored (it says so once).
    bool notStoringShown() const { return notStoringShown_; }
    // Exit, closing the window and stop signals end the loop.
    void requestQuit() override;
    bool quitRequested() const { return quitRequested_; }

    MainWindow* window() const override { return window_.get(); }
    SettingsStore* settingsStore() const { return store_.get(); }
    DesktopUi* ui() const { return ui_.get(); }
    QMenu* gameMenu() const { return gameMenu_; }
    QMenu* helpMenu() const { return helpMenu_; }
    QMenu* playMenu() const { return playMenu_; }
    SolverWatch* solverWatch() const override { return solverWatch_; }
    PlayExtras* playExtras() const { return playExtras_; }
    HistoryFile* historyFile() const { return history_.get(); }
    QAction* action(int id) const override;
    bool windowActive() const override { return windowActive_; }
    const FrameClock& frameClock() const { return frameClock_; }
    int framesDrawn() const { return framesDrawn_; }
    int tablesDrawn() const { return tablesDrawn_; }
    // When the status text last changed, in monotonicMilliseconds.
    int64_t statusChangedAt() const { return statusChangedAt_; }

    // Drops the program-wide objects (game host, statistics, router, display,
    // renderer) so that a new Shell starts from nothing. For tests.
    static void resetProgramState();

signals:
    void quitting();

private:
    void runFrame();
    void scheduleNext();
    bool somethingMoves() const;
    uint64_t tableSignature() const;
    QStringList atlasCandidates() const;
    int startFailure_ = 0;
    void addCommand(QMenu* menu, int id, const char* text, std::unique_ptr<MenuCommand> command);

    ShellOptions options_;
    std::unique_ptr<SettingsStore> store_;
    std::unique_ptr<MainWindow> window_;
    std::unique_ptr<DesktopUi> ui_;
    std::unique_ptr<StopSignals> stopSignals_;
    std::unique_ptr<SingleInstance> instance_;
    SettingsFile* settingsFile_ = nullptr;
    bool anotherProgramRuns_ = false;
    int raiseRequests_ = 0;
    bool claimSettingsFolder();
    void bringToFront();
    // Says once, in the status bar, that the settings file is left alone.
    void noteRefusedSettings();
    bool notStoringShown_ = false;
    CommandTable commands_;
    QMenu* gameMenu_ = nullptr;
    QMenu* helpMenu_ = nullptr;
    QMenu* playMenu_ = nullptr;
    SolverWatch* solverWatch_ = nullptr;
    PlayExtras* playExtras_ = nullptr;
    std::unique_ptr<HistoryFile> history_;
    QTimer* frameTimer_ = nullptr;
    QTimer* secondTimer_ = nullptr;
    QTimer* saveTimer_ = nullptr;
    FrameClock frameClock_;

    bool started_ = false;
    bool shutDown_ = false;
    bool quitRequested_ = false;
    bool quitEmitted_ = false;
    bool windowActive_ = false;
    bool inFrame_ = false;
    int modalDepth_ = 0;
    int quietFrames_ = 0;
    bool forceTableDraw_ = true;
    uint64_t lastSignature_ = 0;
    int framesDrawn_ = 0;
    int tablesDrawn_ = 0;
    bool focusRingShown_ = false;
    int64_t statusChangedAt_ = 0;
    // A larger atlas being read for the renderer.
    std::future<void> atlasLoad_;
    // The largest atlas scale a read has been started for.
    int atlasScaleAsked_ = 1;
    bool firstPaintDone_ = false;
    // A larger atlas read before the first frame was painted.
    std::function<void()> heldAtlas_;
};
