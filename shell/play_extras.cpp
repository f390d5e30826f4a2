// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/play_extras.h"

#include <QAction>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "display/table_renderer.h"
#include "engine/game.h"
#include "host/game_host.h"
#include "shell/history_window.h"
#include "shell/main_window.h"
#include "shell/shell_link.h"
#include "shell/solver_watch.h"
#include "solver/worker.h"

namespace {
// Each position of the walk: enough for the positions just before a loss,
// where few moves are left, and bounded in memory.
solver::Budget defaultWalkBudget() {
    solver::Budget b;
    b.nodes = 400000;
    b.milliseconds = 0;
    b.bytes = size_t(16) << 20;
    return b;
}
} // namespace

PlayExtras::PlayExtras(ShellLink& shell, QObject* parent)
    : QObject(parent), shell_(shell), poll_(new QTimer(this)), budget_(defaultWalkBudget()) {
    poll_->setInterval(30);
    connect(poll_, &QTimer::timeout, this, &PlayExtras::poll);
}

PlayExtras::~PlayExtras() = default;

bool PlayExtras::canTraceLoss() const {
    SolverWatch* watch = shell_.solverWatch();
    GameHost& host = GameHost::instance();
    Game* game = host.game();
    if (!watch || !game || walk_) return false;
    // The field shows its text in the player's language.
    if (watch->text() != SolverWatch::say(CANNOT_BE_WON_TEXT)) return false;
    if (!host.lossCanBeTraced()) return false;
    // The line ends at the table on show.
    return host.dealLine().positions().back().table == game->table();
}

void PlayExtras::refresh() {
    if (QAction* a = shell_.action(CMD_WHERE_WRONG)) a->setEnabled(canTraceLoss());
    if (QAction* a = shell_.action(CMD_SHOW_COUNTS))
        a->setChecked(GameHost::instance().showCounts());
}

void PlayExtras::traceLoss() {
    if (!canTraceLoss()) return;
    finding_.clear();
    winnable_ = -1;
    if (!worker_) worker_ = std::make_unique<solver::Worker>();
    walk_ = std::make_unique<LossWalk>(GameHost::instance().dealLine().positions());
    refresh();
    askNext();
}

void PlayExtras::askNext() {
    Game* game = GameHost::instance().game();
    int index = 0;
    if (!game || !game->rules() || !walk_->next(index)) {
        walkEnded();
        return;
    }
    asking_ = index;
    job_ = worker_->submit(*game->rules(), walk_->table(index), budget_);
    poll_->start();
}

void PlayExtras::poll() {
    uint64_t job = 0;
    solver::Result r;
    if (!walk_ || !worker_->answer(job, r) || job != job_) return;
    poll_->stop();
    walk_->answer(r.answer);
    askNext();
}

void PlayExtras::walkEnded() {
    poll_->stop();
    std::unique_ptr<LossWalk> walk = std::move(walk_);
    refresh();
    GameHost& host = GameHost::instance();
    QWidget* parent = shell_.window();
    if (!walk->found()) {
        finding_ = tr("No position of this deal could be shown to be winnable.");
        QMessageBox box(QMessageBox::Information, tr("Where Did It Go Wrong?"), finding_,
                        QMessageBox::Ok, parent);
        box.setObjectName("lossBox");
        box.exec();
        return;
    }
    const int k = walk->winnable();
    const DealPosition& lost = walk->line()[size_t(k) + 1];
    finding_ = tr("Move %1, %2, lost the game")
                   .arg(lost.moves)
                   .arg(QString::fromStdString(host.describeLineMove(k + 1)));
    winnable_ = k;
    // The offer stands only while the deal's line still passes there.
    const auto& now = host.dealLine().positions();
    const bool stillThere = host.dealLine().fromOpening() && int(now.size()) > k + 1 &&
                            now[size_t(k)].table == walk->line()[size_t(k)].table &&
                            now[size_t(k) + 1].table == lost.table;
    QMessageBox box(QMessageBox::Question, tr("Where Did It Go Wrong?"), finding_ + ".",
                    stillThere ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok, parent);
    box.setObjectName("lossBox");
    if (stillThere) {
        box.setInformativeText(tr("Go back to the position before that move?"));
        box.button(QMessageBox::Yes)->setObjectName("goBack");
        box.button(QMessageBox::No)->setObjectName("stay");
    }
    const int answer = box.exec();
    if (stillThere && answer == QMessageBox::Yes) {
        host.goBackTo(k);
        shell_.refreshUndoItem();
        shell_.tableAreaChanged();
        shell_.wake();
    }
}

void PlayExtras::toggleCounts() {
    GameHost& host = GameHost::instance();
    host.setShowCounts(!host.showCounts());
    if (TableRenderer* renderer = RenderHost::instance().renderer())
        renderer->setShowCounts(host.showCounts());
    refresh();
    shell_.tableAreaChanged();
    shell_.wake();
}

void PlayExtras::showHistory() {
    if (!history_) {
        history_ = new HistoryWindow(shell_.window());
        connect(history_, &HistoryWindow::replayDeal, this, [this](int type, quint32 deal) {
            GameHost::instance().playDeal(type, deal);
            shell_.refreshUndoItem();
            shell_.tableAreaChanged();
            shell_.wake();
            shell_.window()->activateWindow();
        });
    }
    history_->reload();
    history_->show();
    history_->raise();
    history_->activateWindow();
}
