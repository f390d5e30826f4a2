#include "shell/solver_watch.h"

#include <QLabel>
#include <QTimer>
#include <algorithm>

#include "engine/card.h"
#include "engine/game.h"
#include "engine/pile.h"
#include "host/game_host.h"
#include "shell/shell.h"
#include "solver/describe.h"
#include "solver/worker.h"

namespace {

// How long one search of the window may take: long enough for typical
// positions, short enough that the thread is soon free again.
constexpr int SEARCH_MILLISECONDS = 4000;
// And how much memory: a search left to run its time on a large game met
// millions of positions and held hundreds of megabytes. Within 4 MB the
// field decides 41 of 108 opening deals (six of each game type) in 1.5 s,
// against 53 within 8 MB and 56 without a limit; the rest stay unknown.
constexpr size_t SEARCH_BYTES = size_t(4) << 20;

} // namespace

SolverWatch::SolverWatch(Shell& shell, QLabel* field)
    : QObject(&shell), shell_(shell), field_(field), worker_(std::make_unique<solver::Worker>()),
      poll_(new QTimer(this)), finishTimer_(new QTimer(this)) {
    poll_->setInterval(50);
    connect(poll_, &QTimer::timeout, this, &SolverWatch::poll);
    finishTimer_->setInterval(30);
    connect(finishTimer_, &QTimer::timeout, this, &SolverWatch::finishStep);
}

SolverWatch::~SolverWatch() = default;

QString SolverWatch::text() const {
    return field_->text();
}

void SolverWatch::show(const QString& text) {
    if (field_->text() != text) field_->setText(text);
}

void SolverWatch::refresh() {
    Game* game = GameHost::instance().game();
    if (finishing_ || !game || !game->rules() || game->isAnimating()) return;
    const rules::Table t = game->table();
    const uint64_t key = rules::hashKey(t);
    if (watching_ && key == tableKey_ && t == table_) return;
    clearHighlight();
    watching_ = true;
    tableKey_ = key;
    table_ = t;
    line_.clear();
    const rules::GameRules& g = *game->rules();
    if (rules::isWon(g, t)) {
        worker_->cancel();
        poll_->stop();
        show("");
        return;
    }
    if (rules::legalMoves(g, t).empty()) {
        worker_->cancel();
        poll_->stop();
        show(NO_MOVES_TEXT);
        return;
    }
    solver::Budget budget;
    budget.nodes = 0;
    budget.milliseconds = SEARCH_MILLISECONDS;
    budget.bytes = SEARCH_BYTES;
    job_ = worker_->submit(g, t, budget);
    show(GameHost::instance().takeUnprovedDeal() ? UNPROVED_DEAL_TEXT : CHECKING_TEXT);
    poll_->start();
}

void SolverWatch::poll() {
    uint64_t job = 0;
    solver::Result r;
    if (!worker_->answer(job, r)) return;
    poll_->stop();
    if (job != job_) return;
    switch (r.answer) {
    case solver::Answer::WON:
        line_ = r.moves;
        show(CAN_BE_WON_TEXT);
        break;
    case solver::Answer::LOST:
        show(CANNOT_BE_WON_TEXT);
        break;
    default:
        // Not decided within the search's time: say nothing rather than guess.
        show("");
        break;
    }
}

QString SolverWatch::hint() {
    refresh();
    Game* game = GameHost::instance().game();
    if (!game || !game->rules()) return {};
    const rules::GameRules& g = *game->rules();
    const rules::Table t = game->table();
    if (!(t == table_)) return {};
    const std::vector<rules::Move> moves = rules::legalMoves(g, t);
    if (moves.empty()) {
        show(NO_MOVES_TEXT);
        return {};
    }
    rules::Move best = moves.front();
    if (!line_.empty()) {
        best = line_.front();
    } else {
        // The move after which the most moves are open.
        size_t most = 0;
        for (const rules::Move& m : moves) {
            rules::Table next = t;
            rules::play(g, next, m);
            const size_t open = rules::legalMoves(g, next).size();
            if (open > most) most = open, best = m;
        }
    }
    const QString text = QString::fromStdString("Hint: " + solver::describeMove(g, t, best));
    show(text);
    highlight(best);
    return text;
}

void SolverWatch::highlight(const rules::Move& m) {
    clearHighlight();
    Game* game = GameHost::instance().game();
    if (!game) return;
    auto light = [&](int p, int from) {
        if (p < 0 || p >= game->pileCount()) return;
        Pile* pile = game->pileAt(p);
        for (int i = std::max(0, from); i < pile->count(); ++i)
            if (Card* c = pile->cardAt(i)) c->highlighted = true;
    };
    auto lightTop = [&](int p) {
        if (p < 0 || p >= game->pileCount()) return;
        Pile* pile = game->pileAt(p);
        for (int i = pile->count() - 1; i >= 0; --i)
            if (Card* c = pile->cardAt(i)) {
                c->highlighted = true;
                return;
            }
    };
    switch (m.kind) {
    case rules::STOCK_TURN:
    case rules::REDEAL:
    case rules::DEAL_ROW:
        lightTop(m.from);
        break;
    case rules::REMOVE:
        light(m.from, m.index);
        if (m.cards == 2) light(m.from2, m.index2);
        break;
    default:
        light(m.from, m.index);
        lightTop(m.to);
        break;
    }
    lit_ = true;
    shell_.wake();
}

void SolverWatch::clearHighlight() {
    if (!lit_) return;
    lit_ = false;
    Game* game = GameHost::instance().game();
    if (!game || !game->deck()) return;
    // Only the cards of the game on show: they are the ones a hint lit.
    for (int i = 0; i < game->deck()->cardCount(); ++i)
        if (Card* c = game->deck()->cardAt(i); c->highlighted && !c->lifted) c->highlighted = false;
    shell_.wake();
}

bool SolverWatch::finish() {
    refresh();
    if (line_.empty() || finishing_) return false;
    finishing_ = true;
    finishLine_ = line_;
    finishNext_ = 0;
    finishTimer_->start();
    return true;
}

void SolverWatch::finishStep() {
    Game* game = GameHost::instance().game();
    // One move at a time, each after the glides of the one before.
    if (game && game->isAnimating()) return;
    if (!game || finishNext_ >= finishLine_.size() || !game->playAction(finishLine_[finishNext_])) {
        finishing_ = false;
        finishTimer_->stop();
        refresh();
        return;
    }
    ++finishNext_;
    shell_.refreshUndoItem();
    shell_.wake();
}
