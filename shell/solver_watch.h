// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the solver tells the player: the status bar's right-hand field
// ("Can still be won", "Cannot be won from here", "Checking...", "No moves
// left", "Cannot tell if it can be won"), the Hint and the Finish commands.
// The search runs on the solver's own thread on a copy of the table; a
// changed table cancels it and starts it again. A search that ends
// undecided is followed by a longer one, a few times, while the table stays
// as it is; after the last the field says it cannot tell, and nothing runs
// until the table changes. Nothing here waits for the search.
//
// A found winning line is kept with the tables it leads through: a table on
// it (a move along the line, or an undo or redo back onto it) takes the rest
// of the line over without a search. A move from a table proved lost is
// lost too, without a search.
//
// While Winnable Deals Only looks for a deal (on the host's deal finder's
// thread) the old deal stays on the table and the field says "Dealing...";
// the winning line the look proved is taken over for the deal it dealt.

#include <QCoreApplication>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "rules/rules.h"
#include "shell/command_table.h"
#include "solver/solver.h"

class QLabel;
class QTimer;
class ShellLink;
namespace solver {
class Worker;
}

constexpr int CMD_HINT = 170;
constexpr int CMD_FINISH = 171;
constexpr int CMD_WINNABLE_ONLY = 172;

// A menu command that calls a function of the shell.
class CallCommand : public MenuCommand {
public:
    explicit CallCommand(std::function<void()> call) : call_(std::move(call)) {}
    void execute() override { call_(); }

private:
    std::function<void()> call_;
};

// The field's texts (shown through the translation system, context
// "SolverWatch").
constexpr const char* CAN_BE_WON_TEXT = QT_TRANSLATE_NOOP("SolverWatch", "Can still be won");
constexpr const char* CANNOT_BE_WON_TEXT =
    QT_TRANSLATE_NOOP("SolverWatch", "Cannot be won from here");
constexpr const char* CHECKING_TEXT = QT_TRANSLATE_NOOP("SolverWatch", "Checking...");
constexpr const char* NO_MOVES_TEXT = QT_TRANSLATE_NOOP("SolverWatch", "No moves left");
// The search ended without an answer (its time or memory ran out).
constexpr const char* UNDECIDED_TEXT =
    QT_TRANSLATE_NOOP("SolverWatch", "Cannot tell if it can be won");
// Winnable Deals Only looks for a deal; the old deal stays on the table.
constexpr const char* DEALING_TEXT = QT_TRANSLATE_NOOP("SolverWatch", "Dealing...");
// Winnable Deals Only found no proved deal in its time and dealt the last one.
constexpr const char* UNPROVED_DEAL_TEXT =
    QT_TRANSLATE_NOOP("SolverWatch", "No winnable deal found in time");
// Finish was asked for where no winning line is known.
constexpr const char* NO_LINE_TEXT =
    QT_TRANSLATE_NOOP("SolverWatch", "No winning line known to finish");
// The memory one search of the window may take while it runs.
constexpr size_t SEARCH_BYTES = size_t(64) << 20;
// How long a message stays in the field (unless the table changes first).
constexpr int MESSAGE_MS = 6000;

class SolverWatch : public QObject {
    Q_OBJECT
public:
    // The shell's link, the field it writes to, and the object that owns it.
    SolverWatch(ShellLink& shell, QLabel* field, QObject* parent);
    ~SolverWatch() override;

    // Looks at the game on show; when its table changed (and nothing is
    // moving), the field says what is known and a new search starts.
    void refresh();
    // The next move of the winning line when one is known for this table,
    // else the legal move that keeps the most options open (solver::openMove);
    // asked again while the hinted table is unchanged, the next move in
    // solver::hintOrder, round and round;
    // empty when there is no move (the field says "No moves left"). The move
    // is named in the field and lit on the table until the table changes;
    // nothing moves.
    QString hint();
    // Plays the known winning line to the end, one move at a time with the
    // normal glides, each an undoable move of its own, the next one started
    // in the frame the one before settles. With a line known for the table
    // the first move is made at once. While the search (or Winnable Deals
    // Only's look) is still on, Finish waits for it and plays the line it
    // finds; without a line the field says so (NO_LINE_TEXT). True when the
    // line is being played or waited for.
    bool finish();
    // Called by the shell after each frame has moved the game on: Finish
    // makes its next move as soon as the one before has settled.
    void frameDone();
    bool finishing() const { return finishing_; }
    // Finish waits for the search to end.
    bool finishWaiting() const { return finishWanted_; }
    // How many moves of the line Finish has made so far.
    int finishMovesMade() const { return int(finishNext_); }
    // The winning line known for the table on show (empty: none).
    const std::vector<rules::Move>& knownLine() const { return line_; }
    // A search of the table on show is under way.
    bool searching() const { return searching_; }
    QString text() const;

    // The searches a table gets, one after the other while each ends
    // undecided (tests shorten them).
    void setStages(std::vector<solver::Budget> stages) { stages_ = std::move(stages); }
    // How many searches have been started (tests).
    int searchesStarted() const { return searchesStarted_; }
    // A text of the field as the player reads it (translated).
    static QString say(const char* text) {
        return QCoreApplication::translate("SolverWatch", text);
    }

private:
    void poll();
    void startStage(size_t stage);
    void stopSearch();
    void startFinish();
    void finishStep();
    // Keeps a winning line from t with the tables it leads through.
    void rememberLine(const rules::GameRules& g, const rules::Table& t);
    // Whether t lies on the kept line; line_ is then the rest of it.
    bool followLine(const rules::GameRules& g, const rules::Table& t);
    // Whether t is the table proved lost or one move away from it.
    bool knownLost(const rules::GameRules& g, const rules::Table& t) const;
    void stopFinish();
    void setState(const QString& text);
    // A message over the state for ms milliseconds (0: until the table
    // changes).
    void showMessage(const QString& text, int ms);
    void showField();
    // Lights the cards of a hinted move: the card or run where it lies and
    // the top card of the pile it goes to; unlit again when the table changes.
    void highlight(const rules::Move& m);
    void clearHighlight();

    ShellLink& shell_;
    QLabel* field_;
    std::unique_ptr<solver::Worker> worker_;
    QTimer* poll_;
    QTimer* messageTimer_;
    std::vector<solver::Budget> stages_;
    QString state_;
    QString message_;
    bool watching_ = false;
    bool looking_ = false; // Winnable Deals Only is looking for a deal
    bool searching_ = false;
    size_t stage_ = 0;
    int searchesStarted_ = 0;
    uint64_t tableKey_ = 0;
    uint64_t job_ = 0;
    // The table watched, under the rules of the game it was taken from.
    const rules::GameRules* searchRules_ = nullptr;
    rules::Table table_;
    // The winning line from table_, once the search has found it.
    std::vector<rules::Move> line_;
    // The line kept (the one a search or the look found, whole) and the
    // tables it leads through, from its first to the won one.
    const rules::GameRules* lineRules_ = nullptr;
    std::vector<rules::Move> keptLine_;
    std::vector<rules::Table> lineTables_;
    // The last table proved lost.
    const rules::GameRules* lostRules_ = nullptr;
    rules::Table lostTable_;
    bool lit_ = false;
    // Hint pressed again on the table it lit steps on through hintOrder.
    size_t hintStep_ = 0;
    rules::Table hintTable_;
    bool finishing_ = false;
    bool finishWanted_ = false;
    std::vector<rules::Move> finishLine_;
    // The table the next move of the line is made from.
    rules::Table finishTable_;
    size_t finishNext_ = 0;
};
