// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/solver_watch.h"

#include <QLabel>
#include <QTimer>
#include <algorithm>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "engine/card.h"
#include "engine/game.h"
#include "engine/pile.h"
#include "host/game_host.h"
#include "shell/shell_link.h"
#include "solver/describe.h"
#include "solver/hint.h"
#include "solver/worker.h"

namespace {

// The searches of one table, each started when the one before ends
// undecided. One by default, of up to 5 s within SEARCH_BYTES: long enough
// for nearly every opening deal and most positions later on, and bounded so
// that the window stays small (a search left to run on a large game meets
// millions of positions and would hold hundreds of megabytes). A longer
// search within the same memory would end where this one did.
std::vector<solver::Budget> defaultStages() {
    solver::Budget b;
    b.nodes = 0;
    b.milliseconds = 5000;
    b.bytes = SEARCH_BYTES;
    return {b};
}

// Run on the solver's thread after each search: the memory the search freed
// lies in that thread's own allocator arena, which would keep it resident.
void returnFreedMemory() {
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

} // namespace

SolverWatch::SolverWatch(ShellLink& shell, QLabel* field, QObject* parent)
    : QObject(parent), shell_(shell), field_(field),
      worker_(std::make_unique<solver::Worker>(&returnFreedMemory)), poll_(new QTimer(this)),
      messageTimer_(new QTimer(this)), stages_(defaultStages()) {
    poll_->setInterval(50);
    connect(poll_, &QTimer::timeout, this, &SolverWatch::poll);
    messageTimer_->setSingleShot(true);
    connect(messageTimer_, &QTimer::timeout, this, [this] {
        message_.clear();
        showField();
    });
}

SolverWatch::~SolverWatch() = default;

QString SolverWatch::text() const {
    return field_->text();
}

void SolverWatch::showField() {
    const QString& text = message_.isEmpty() ? state_ : message_;
    if (field_->text() != text) field_->setText(text);
}

void SolverWatch::setState(const QString& text) {
    state_ = text;
    showField();
}

void SolverWatch::showMessage(const QString& text, int ms) {
    message_ = text;
    if (ms > 0)
        messageTimer_->start(ms);
    else
        messageTimer_->stop();
    showField();
}

void SolverWatch::stopSearch() {
    if (searching_) worker_->cancel();
    searching_ = false;
    poll_->stop();
}

void SolverWatch::startStage(size_t stage) {
    Game* game = GameHost::instance().game();
    if (!game || !game->rules() || stage >= stages_.size()) return;
    stage_ = stage;
    searchRules_ = game->rules();
    job_ = worker_->submit(*game->rules(), table_, stages_[stage]);
    searching_ = true;
    ++searchesStarted_;
    poll_->start();
}

void SolverWatch::refresh() {
    GameHost& host = GameHost::instance();
    Game* game = host.game();
    if (finishing_ || !game || !game->rules() || game->isAnimating()) return;
    if (host.lookingForDeal()) {
        if (looking_) return;
        // The look tries the deals itself; the table on show is about to go.
        looking_ = true;
        watching_ = false;
        stopSearch();
        clearHighlight();
        message_.clear();
        messageTimer_->stop();
        setState(say(DEALING_TEXT));
        return;
    }
    const bool afterLook = looking_;
    looking_ = false;
    const rules::Table t = game->table();
    const uint64_t key = rules::hashKey(t);
    if (watching_ && key == tableKey_ && t == table_ && game->rules() == searchRules_) return;
    clearHighlight();
    stopSearch();
    watching_ = true;
    tableKey_ = key;
    table_ = t;
    line_.clear();
    const rules::GameRules& g = *game->rules();
    searchRules_ = &g;
    message_.clear();
    messageTimer_->stop();
    // Finish asked for while the look went on waits for the deal it deals;
    // any other change of the table drops the wish.
    if (!afterLook) finishWanted_ = false;
    const bool unproved = host.takeUnprovedDeal();
    if (rules::isWon(g, t) || rules::legalMoves(g, t).empty()) {
        finishWanted_ = false;
        setState(rules::isWon(g, t) ? "" : say(NO_MOVES_TEXT));
        return;
    }
    std::vector<rules::Move> dealt;
    if (host.takeDealtLine(dealt)) {
        line_ = std::move(dealt);
        rememberLine(g, t);
        setState(say(CAN_BE_WON_TEXT));
    } else if (followLine(g, t)) {
        // A move along the known line (or back onto it): the rest of the
        // line still wins.
        setState(say(CAN_BE_WON_TEXT));
    } else if (knownLost(g, t)) {
        // Every move from a lost table leads to a lost one.
        lostTable_ = t;
        setState(say(CANNOT_BE_WON_TEXT));
    } else {
        startStage(0);
        setState(say(CHECKING_TEXT));
    }
    if (unproved) showMessage(say(UNPROVED_DEAL_TEXT), MESSAGE_MS);
    if (finishWanted_ && !line_.empty()) startFinish();
}

void SolverWatch::poll() {
    uint64_t job = 0;
    solver::Result r;
    if (!worker_->answer(job, r)) return;
    if (job != job_) return;
    poll_->stop();
    searching_ = false;
    switch (r.answer) {
    case solver::Answer::WON:
        GameHost::instance().noteSolverVerdict(table_, true);
        line_ = r.moves;
        if (searchRules_) rememberLine(*searchRules_, table_);
        setState(say(CAN_BE_WON_TEXT));
        if (finishWanted_) startFinish();
        return;
    case solver::Answer::LOST:
        GameHost::instance().noteSolverVerdict(table_, false);
        lostRules_ = searchRules_;
        lostTable_ = table_;
        setState(say(CANNOT_BE_WON_TEXT));
        break;
    default:
        if (stage_ + 1 < stages_.size()) {
            // Undecided: a longer search of the same table.
            startStage(stage_ + 1);
            return;
        }
        // Still undecided after the longest search: the field says so
        // rather than guess, and the thread rests until the table changes.
        setState(say(UNDECIDED_TEXT));
        break;
    }
    if (finishWanted_) {
        finishWanted_ = false;
        showMessage(say(NO_LINE_TEXT), MESSAGE_MS);
    }
}

void SolverWatch::rememberLine(const rules::GameRules& g, const rules::Table& t) {
    lineRules_ = &g;
    keptLine_ = line_;
    lineTables_.clear();
    lineTables_.reserve(line_.size() + 1);
    lineTables_.push_back(t);
    for (const rules::Move& m : line_) {
        lineTables_.push_back(lineTables_.back());
        rules::play(g, lineTables_.back(), m);
    }
}

bool SolverWatch::followLine(const rules::GameRules& g, const rules::Table& t) {
    if (lineRules_ != &g) return false;
    for (size_t k = 0; k + 1 < lineTables_.size(); ++k)
        if (lineTables_[k] == t) {
            line_.assign(keptLine_.begin() + std::ptrdiff_t(k), keptLine_.end());
            return true;
        }
    return false;
}

bool SolverWatch::knownLost(const rules::GameRules& g, const rules::Table& t) const {
    if (lostRules_ != &g) return false;
    if (lostTable_ == t) return true;
    std::vector<rules::Move> moves;
    rules::legalMoves(g, lostTable_, moves);
    for (const rules::Move& m : moves) {
        rules::Table next = lostTable_;
        rules::play(g, next, m);
        if (next == t) return true;
    }
    return false;
}

QString SolverWatch::hint() {
    refresh();
    Game* game = GameHost::instance().game();
    if (looking_ || !game || !game->rules()) return {};
    const rules::GameRules& g = *game->rules();
    const rules::Table t = game->table();
    if (!(t == table_)) return {};
    const std::vector<rules::Move> order = solver::hintOrder(g, t, line_);
    if (order.empty()) return {};
    const bool again = lit_ && hintTable_ == t;
    hintStep_ = again ? (hintStep_ + 1) % order.size() : 0;
    hintTable_ = t;
    const rules::Move best = order[hintStep_];
    const QString text = QString::fromStdString("Hint: " + solver::describeMove(g, t, best));
    showMessage(text, 0);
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
        // No card to light: the empty pile itself.
        pile->highlighted = true;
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
    for (int p = 0; p < game->pileCount(); ++p)
        game->pileAt(p)->highlighted = false;
    shell_.wake();
}

bool SolverWatch::finish() {
    if (finishing_) return false;
    refresh();
    if (looking_) {
        finishWanted_ = true;
        return true;
    }
    Game* game = GameHost::instance().game();
    if (!game || !(game->table() == table_)) return false;
    if (!line_.empty()) {
        startFinish();
        return true;
    }
    if (searching_) {
        finishWanted_ = true;
        return true;
    }
    showMessage(say(NO_LINE_TEXT), MESSAGE_MS);
    return false;
}

void SolverWatch::startFinish() {
    finishWanted_ = false;
    finishing_ = true;
    finishLine_ = line_;
    finishTable_ = table_;
    finishNext_ = 0;
    clearHighlight();
    message_.clear();
    messageTimer_->stop();
    showField();
    // The first move at once; each later one in the frame the one before
    // settles.
    finishStep();
}

void SolverWatch::frameDone() {
    if (finishing_) finishStep();
}

void SolverWatch::finishStep() {
    GameHost& host = GameHost::instance();
    Game* game = host.game();
    // A look for a new deal holds the table: the line ends there.
    if (host.lookingForDeal()) {
        stopFinish();
        return;
    }
    // One move at a time, each after the glides of the one before.
    if (game && game->isAnimating()) return;
    // The line goes on only from the table it leads through: a move of the
    // player's own, a new deal or another game in between ends it.
    const bool onLine = game && game->rules() && game->table() == finishTable_;
    if (!onLine || finishNext_ >= finishLine_.size()) {
        stopFinish();
        return;
    }
    // The moves are the player's, so the game clock runs as for the player's own.
    if (game->isClockPaused() && shell_.windowActive()) game->startClock();
    const rules::Move m = finishLine_[finishNext_];
    if (!game->playAction(m)) {
        stopFinish();
        return;
    }
    rules::play(*game->rules(), finishTable_, m);
    ++finishNext_;
    shell_.refreshUndoItem();
    shell_.wake();
}

void SolverWatch::stopFinish() {
    finishing_ = false;
    refresh();
}
