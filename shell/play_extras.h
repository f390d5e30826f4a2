// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Play menu's look back at the player's game: "Where Did It Go Wrong?"
// (the solver walks back over the deal's line on a thread of its own to the
// last position from which the deal could still be won, names the move that
// lost it and offers to go back there), "Show Counts" (the stock's counts
// drawn beside it) and "History..." (the History window).

#include <QObject>
#include <QString>
#include <memory>

#include "host/deal_line.h"
#include "solver/solver.h"

class QAction;
class QMenu;
class QTimer;
class ShellLink;
class HistoryWindow;
namespace solver {
class Worker;
}

constexpr int CMD_WHERE_WRONG = 173;
constexpr int CMD_SHOW_COUNTS = 174;
constexpr int CMD_HISTORY = 175;

class PlayExtras : public QObject {
    Q_OBJECT
public:
    // The shell's link, and the object that owns the extras.
    PlayExtras(ShellLink& shell, QObject* parent);
    ~PlayExtras() override;

    // Whether Where Did It Go Wrong? can be asked now: the field says the
    // table cannot be won, and the deal's line reaches back to a first table
    // that could.
    bool canTraceLoss() const;
    // Enables the items as the table stands.
    void refresh();
    // Starts the walk back (the answer comes as a question to the player).
    void traceLoss();
    bool tracing() const { return walk_ != nullptr; }
    // The last walk's words ("Move 23, the seven of hearts to Column 3, lost
    // the game"), and the position it offers to go back to (-1: none).
    QString lastFinding() const { return finding_; }
    int lastWinnable() const { return winnable_; }
    void toggleCounts();
    void showHistory();
    HistoryWindow* historyWindow() const { return history_; }
    // The budget each position of the walk gets (tests make it smaller).
    void setWalkBudget(const solver::Budget& budget) { budget_ = budget; }

private:
    void poll();
    void askNext();
    void walkEnded();

    ShellLink& shell_;
    std::unique_ptr<solver::Worker> worker_;
    std::unique_ptr<LossWalk> walk_;
    QTimer* poll_;
    uint64_t job_ = 0;
    int asking_ = -1;
    solver::Budget budget_;
    QString finding_;
    int winnable_ = -1;
    HistoryWindow* history_ = nullptr;
};
