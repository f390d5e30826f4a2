// SPDX-License-Identifier: GPL-3.0-or-later
// Random-play soak: plays every game type through the entry points the host
// uses (presses, drags, releases, stock clicks, undo, deals, save and load,
// animation frames), chosen at random from a seed, and checks the table's
// invariants after every action; every move the drawn game makes must be one
// the rules layer calls legal and lead to the table the rules layer gives.
// Exits non-zero on the first violation.
//
// Now and then it deals a game with a known win (the list the game tests
// prove, every type has one) and plays the solver's winning line, whole or partway, with saves,
// loads and undos along it; the statistics of those games start just below the 16-bit limits of the
// saved block. After the random play, each such type is won a few times through the game host,
// whose Game Over dialog answers New Deal or Same Deal, and its statistics are stored and read
// back.
//
//   bw_soak [--seed S] [--actions N] [--type T]
//
// N actions are played for each game type (or only for type T).

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/game.h"
#include "host/catalogue.h"
#include "host/game_host.h"
#include "host/host_ui.h"
#include "host/input_router.h"
#include "host/memory_settings_store.h"
#include "host/scene.h"
#include "host/statistics.h"
#include "tests/games/known_wins.h"
#include "tests/games/pile_play.h"

namespace {

constexpr int BUFFER_SIZE = 2048;

struct Rng {
    uint64_t s;
    uint32_t next() {
        s ^= s << 13;
        s ^= s >> 7;
        s ^= s << 17;
        return uint32_t(s >> 16);
    }
    int below(int n) { return n <= 0 ? 0 : int(next() % uint32_t(n)); }
};

int32_t fakeNow = 1000000;
int32_t fakeTime() {
    return fakeNow;
}

// The table as the player sees it: every pile's entries, bottom first.
using Snapshot = std::vector<std::vector<int>>;

Snapshot snapshot(const Game& g) {
    Snapshot s;
    for (int i = 0; i < g.pileCount(); ++i) {
        Pile* p = g.pileAt(i);
        std::vector<int> entries;
        for (int k = 0; k < p->count(); ++k) {
            const Card* c = p->cardAt(k);
            entries.push_back(c ? (c->faceDown ? 100 : 0) + c->suit * 13 + c->rank : -1);
        }
        s.push_back(entries);
    }
    return s;
}

// The saved bytes without the trailing deal number, move count and time.
std::vector<uint8_t> tableBytes(const Game& g) {
    std::vector<uint8_t> buf(BUFFER_SIZE, 0);
    const int n = g.save(buf.data(), BUFFER_SIZE);
    buf.resize(size_t(n >= 6 ? n - 6 : 0));
    return buf;
}

struct Failure {
    std::string what;
};

[[noreturn]] void fail(const std::string& what) {
    throw Failure{what};
}

// A record a few games below the 16-bit limits of the saved block, so that
// the wins and losses of a run carry every counter over them.
GameTypeStats nearTheLimits() {
    GameTypeStats r;
    r.gamesWon = 65534;
    r.gamesLost = 65534;
    r.totalWinSeconds = 65500;
    r.bestWinSeconds = 40;
    r.bestStreak = 65534;
    r.currentStreak = 65534;
    return r;
}

// The record keeps its order (streaks within the wins), and its saved block
// holds the low 16 bits of every counter.
void checkRecord(const Statistics& statistics, int type) {
    const GameTypeStats& r = statistics.record(type);
    if (r.currentStreak > r.bestStreak || r.bestStreak > r.gamesWon)
        fail("the streaks left the wins behind");
    std::vector<uint8_t> block(size_t(statistics.blockSize()), 0);
    int position = 0;
    if (!statistics.encode(block.data(), position, int(block.size())))
        fail("the statistics block did not fit");
    Statistics back;
    back.allocate(statistics.recordCount());
    position = 0;
    if (!back.decode(block.data(), position, int(block.size())))
        fail("the statistics block could not be read back");
    const GameTypeStats& b = back.record(type);
    const uint32_t low = 0xFFFF;
    if (b.gamesWon != (r.gamesWon & low) || b.gamesLost != (r.gamesLost & low) ||
        b.totalWinSeconds != (r.totalWinSeconds & low) ||
        b.bestWinSeconds != (r.bestWinSeconds & low) || b.bestStreak != (r.bestStreak & low) ||
        b.currentStreak != (r.currentStreak & low))
        fail("the saved statistics are not the low 16 bits of the counters");
}

// The winning line of a type's known win, found once by the solver (after
// the kept opening, where there is one).
std::vector<pile_play::Step> winningLine(int type) {
    const known_wins::KnownWin* known = known_wins::knownWin(type);
    if (!known) return {};
    auto game = makeGame(type);
    std::vector<pile_play::Step> line = known_wins::lineOf(*known, *game);
    if (line.empty()) fail("the solver found no win of the known deal");
    if (!pile_play::replay(*game, line) || !game->isWon()) fail("the known win did not win");
    return line;
}

class Soak {
public:
    Soak(int type, uint64_t seed) : type_(type), rng_{seed * 2654435761u + uint64_t(type) + 1} {
        game_ = makeGame(type);
        game_->newDeal(DEAL_NUMBER, uint32_t(rng_.below(32768)));
        baseline_ = deckMultiset();
        pairGame_ = game_->selectsPairs();
        line_ = winningLine(type);
        if (const known_wins::KnownWin* known = known_wins::knownWin(type)) lineDeal_ = known->deal;
        statistics_.allocate(GAME_TYPE_COUNT);
        statistics_.selectGameType(type);
        statistics_.record(type) = nearTheLimits();
    }

    void run(int actions) {
        for (int a = 0; a < actions; ++a) {
            step_ = a;
            act();
            checkInvariants();
        }
    }

private:
    std::multiset<int> deckMultiset() const {
        std::multiset<int> m;
        Deck* d = game_->deck();
        for (int i = 0; i < d->cardCount(); ++i)
            m.insert(d->cardAt(i)->suit * 13 + d->cardAt(i)->rank);
        return m;
    }

    void checkInvariants() {
        if (deckMultiset() != baseline_) fail("the deck's cards changed suit or rank");
        std::set<const Card*> seen;
        int present = 0;
        Deck* d = game_->deck();
        const Card* first = d->cardAt(0);
        const Card* last = d->cardAt(d->cardCount() - 1);
        for (int i = 0; i < game_->pileCount(); ++i) {
            Pile* p = game_->pileAt(i);
            for (int k = 0; k < p->count(); ++k) {
                const Card* c = p->cardAt(k);
                if (!c) continue;
                if (c < first || c > last) fail("a pile holds a card that is not the deck's");
                if (c->suit < 0 || c->suit > 3 || c->rank < 1 || c->rank > 13)
                    fail("a card out of range");
                if (!seen.insert(c).second) fail("a card lies in two pile entries");
                ++present;
            }
        }
        if (!pairGame_ && present != d->cardCount() && !game_->isAnimating())
            fail("cards went missing: " + std::to_string(present) + " of " +
                 std::to_string(d->cardCount()));
        if (pairGame_ && present > d->cardCount()) fail("more cards than the deck holds");
    }

    void frame(float dt) {
        fakeNow += rng_.below(3) == 0 ? 1 : 0;
        if (game_->isAnimating()) {
            game_->advance(dt);
            return;
        }
        if (game_->isWon()) {
            ++wins_;
            const uint32_t won = statistics_.record(type_).gamesWon;
            statistics_.recordWin(uint32_t(std::max(game_->elapsedSeconds(), 0)));
            if (statistics_.record(type_).gamesWon != won + 1) fail("a win was not counted");
            checkRecord(statistics_, type_);
            game_->newDeal(DEAL_RANDOM, 0);
            baseline_ = deckMultiset();
        }
    }

    // A new deal while the game has moves gives up the game: a loss.
    void giveUp() {
        if (game_->moves() == 0) return;
        statistics_.recordLoss();
        if (statistics_.record(type_).currentStreak != 0) fail("a loss kept the streak");
        checkRecord(statistics_, type_);
    }

    // Deals the known winning deal and plays its line: with a save and load
    // now and then, and an undo and the same step again; one time in four it
    // stops partway and random play goes on from there.
    void playWinningLine() {
        settle();
        giveUp();
        game_->newDeal(DEAL_NUMBER, lineDeal_);
        baseline_ = deckMultiset();
        if (game_->isClockPaused()) game_->startClock();
        const size_t stop =
            rng_.below(4) == 0 ? size_t(rng_.below(int(line_.size()))) : line_.size();
        for (size_t i = 0; i < stop; ++i) {
            if (rng_.below(50) == 0) saveLoadRoundTrip();
            const pile_play::Step& s = line_[i];
            if (!pile_play::play(*game_, s)) fail("a step of a known winning line was refused");
            if (rng_.below(40) == 0 && game_->canUndo()) {
                const std::vector<uint8_t> after = tableBytes(*game_);
                game_->undo();
                if (!pile_play::play(*game_, s)) fail("a step undone could not be played again");
                if (tableBytes(*game_) != after) fail("a step played again gave another table");
            }
            fakeNow += rng_.below(2);
            checkInvariants();
        }
        ++lines_;
        if (stop < line_.size()) return;
        if (!game_->isWon()) fail("a known winning line did not win");
        const int before = wins_;
        frame(0.0f);
        if (wins_ != before + 1) fail("a won game was not noticed");
    }

    void settle() {
        for (int i = 0; i < 200 && game_->isAnimating(); ++i)
            game_->advance(0.05f);
        if (game_->isAnimating()) fail("an animation never ends");
    }

    // A point on a random card of a random pile, or at a pile's origin.
    void randomPoint(int& x, int& y) {
        Pile* p = game_->pileAt(rng_.below(game_->pileCount()));
        if (p->count() > 0 && rng_.below(4) != 0) {
            int k = rng_.below(4) == 0 ? rng_.below(p->count()) : p->count() - 1;
            if (const Card* c = p->cardAt(k)) {
                x = c->homeX + 1 + rng_.below(game_->cardWidth() - 1);
                y = c->homeY + 1 + rng_.below(game_->cardHeight() - 1);
                return;
            }
        }
        x = p->x() + 1 + rng_.below(game_->cardWidth() - 1);
        y = p->y() + 1 + rng_.below(game_->cardHeight() - 1);
        if (rng_.below(10) == 0) {
            x = rng_.below(641);
            y = rng_.below(449) - 100;
        }
    }

    void press(int x, int y) {
        if (game_->isClockPaused()) game_->startClock();
        game_->onPress(x, y);
    }

    void act() {
        settleIfNeeded();
        if (!line_.empty() && rng_.below(200) == 0) {
            playWinningLine();
            return;
        }
        const int kind = rng_.below(100);
        int x = 0, y = 0;
        if (kind < 30) {
            purposefulDrag();
        } else if (kind < 45) {
            // A drag from one place to another over a few frames.
            randomPoint(x, y);
            game_->onDrag(x, y);
            press(x, y);
            int tx = 0, ty = 0;
            randomPoint(tx, ty);
            for (int f = 1; f <= 3; ++f)
                game_->onDrag(x + (tx - x) * f / 3, y + (ty - y) * f / 3);
            checkedMove([&] { game_->onRelease(tx, ty); });
        } else if (kind < 65) {
            // A click: press and release in place (stock clicks, selections, pair removal).
            randomPoint(x, y);
            checkedMove([&] {
                press(x, y);
                game_->onRelease(x, y);
            });
        } else if (kind < 75) {
            const Snapshot before = snapshot(*game_);
            const int moves = game_->moves();
            const bool could = game_->canUndo();
            game_->undo();
            if (!could && snapshot(*game_) != before)
                fail("undo with no history changed the table");
            if (could && game_->moves() != moves + 1) fail("an undo did not count as a move");
        } else if (kind < 85) {
            saveLoadRoundTrip();
        } else if (kind < 88) {
            giveUp();
            game_->newDeal(rng_.below(2) == 0 ? DEAL_RANDOM : DEAL_SAME, 0);
            baseline_ = deckMultiset();
            if (game_->moves() != 0 || game_->canUndo()) fail("a new deal kept moves or history");
        } else if (kind < 90) {
            const uint32_t n = rng_.next();
            giveUp();
            game_->newDeal(DEAL_NUMBER, n);
            baseline_ = deckMultiset();
            if (game_->deck()->dealNumber() != n) fail("a numbered deal changed its number");
        } else {
            for (int f = 0; f < 1 + rng_.below(8); ++f)
                frame(0.016f + float(rng_.below(30)) / 1000.0f);
        }
    }

    // A point that shows card k of pile p: the card's centre for the top card,
    // otherwise the uncovered strip in the pile's fan direction.
    static void visiblePoint(const Pile* p, int k, int& x, int& y) {
        const Card* c = p->cardAt(k);
        x = c->homeX + p->cardWidth() / 2;
        y = c->homeY + p->cardHeight() / 2;
        if (k == p->count() - 1) return;
        switch (p->fanDirection()) {
        case FAN_DOWN:
            y = c->homeY + p->cardHeight() - 2;
            break;
        case FAN_UP:
            y = c->homeY + 2;
            break;
        case FAN_RIGHT:
            x = c->homeX + 2;
            break;
        default:
            x = c->homeX + p->cardWidth() - 2;
            break;
        }
    }

    // Drags a card (or run) that the rules layer lets move onto a pile, the
    // way a player would: press on it, drag its centre over the target,
    // release.
    void purposefulDrag() {
        settle();
        if (pairGame_ && purposefulPair()) return;
        struct Option {
            int px, py, tx, ty;
        };
        std::vector<Option> options;
        for (const rules::Move& m : rules::legalMoves(*game_->rules(), game_->table())) {
            if (m.kind == rules::PLACE) {
                // A placement is a press on the pile that takes the card.
                const Pile* to = game_->pileAt(m.to);
                const Card* top = to->topCard();
                const int cx = (top ? top->homeX : to->x()) + game_->cardWidth() / 2;
                const int cy = (top ? top->homeY : to->y()) + game_->cardHeight() / 2;
                options.push_back({cx, cy, cx, cy});
                continue;
            }
            if (m.kind != rules::TRANSFER && m.kind != rules::OPEN) continue;
            {
                Pile* from = game_->pileAt(m.from);
                const int k = m.index;
                int px = 0, py = 0;
                visiblePoint(from, k, px, py);
                int index = -1;
                if (!from->pickAt(px, py, index) || index != k) continue;
                {
                    Pile* to = game_->pileAt(m.to);
                    const Card* top = to->topCard();
                    const int cx = top ? top->homeX + game_->cardWidth() / 2
                                       : to->x() + game_->cardWidth() / 2;
                    const int cy = top ? top->homeY + game_->cardHeight() / 2
                                       : to->y() + game_->cardHeight() / 2;
                    const Card* c = from->cardAt(k);
                    options.push_back({px, py, px + cx - (c->homeX + game_->cardWidth() / 2),
                                       py + cy - (c->homeY + game_->cardHeight() / 2)});
                }
            }
        }
        if (options.empty()) {
            int x = 0, y = 0;
            randomPoint(x, y);
            checkedMove(
                [&] {
                    press(x, y);
                    game_->onRelease(x, y);
                },
                true);
            return;
        }
        const Option o = options[size_t(rng_.below(int(options.size())))];
        checkedMove(
            [&] {
                game_->onDrag(o.px, o.py);
                press(o.px, o.py);
                game_->onDrag((o.px + o.tx) / 2, (o.py + o.ty) / 2);
                game_->onDrag(o.tx, o.ty);
                game_->onRelease(o.tx, o.ty);
            },
            true);
        ++purposeful_;
    }

    // The legal actions of a pair-removal game: a free King alone, or two free
    // cards whose ranks add up to 13, each clicked at its centre. Of a waste
    // pile only the top card shows. False when there is none.
    bool purposefulPair() {
        Game* pairs = game_.get();
        struct Free {
            int x, y, rank;
        };
        std::vector<Free> free;
        for (int i = 0; i < game_->pileCount(); ++i) {
            const Pile* p = game_->pileAt(i);
            for (int k = 0; k < p->count(); ++k) {
                const Card* c = p->cardAt(k);
                if (!c || !rules::isFree(*game_->rules(), game_->table(), i, k) ||
                    (i > 6 && k != p->count() - 1))
                    continue;
                free.push_back(
                    {c->homeX + p->cardWidth() / 2, c->homeY + p->cardHeight() / 2, c->rank});
            }
        }
        std::vector<std::pair<size_t, size_t>> options; // the same index twice: a King
        for (size_t a = 0; a < free.size(); ++a) {
            if (free[a].rank == KING) options.push_back({a, a});
            for (size_t b = a + 1; b < free.size(); ++b)
                if (free[a].rank + free[b].rank == 13) options.push_back({a, b});
        }
        if (options.empty()) return false;
        const std::pair<size_t, size_t> chosen = options[size_t(rng_.below(int(options.size())))];
        const size_t a = chosen.first, b = chosen.second;
        // A card selected by an earlier click would join the group: a click
        // on bare table lets it go first.
        if (pairs->selectedCount() > 0) {
            press(game_->cardWidth() / 4, 440);
            game_->onRelease(game_->cardWidth() / 4, 440);
            if (pairs->selectedCount() > 0) fail("a click on bare table kept the selection");
        }
        const int moves = game_->moves();
        checkedMove(
            [&] {
                press(free[a].x, free[a].y);
                game_->onRelease(free[a].x, free[a].y);
                if (b != a) {
                    press(free[b].x, free[b].y);
                    game_->onRelease(free[b].x, free[b].y);
                }
            },
            true);
        if (game_->moves() <= moves) fail("a legal pair was not removed");
        ++purposeful_;
        return true;
    }

    // The host delivers no input while a move is animating: it only advances
    // the animation. Sometimes run the animation out, sometimes let input wait
    // for a few frames of it.
    void settleIfNeeded() {
        if (rng_.below(3) != 0) settle();
        while (game_->isAnimating())
            frame(0.016f + float(rng_.below(100)) / 1000.0f);
        frame(0.0f);
    }

    // Runs an input action. A move it starts must be one the rules layer
    // calls legal; once it has run out, the table must be the one the rules
    // layer's play of that move gives. When the action made exactly one new
    // move, checks that an undo right after it restores the table exactly.
    template <class F> void checkedMove(F action, bool always = false) {
        const bool wasAnimating = game_->isAnimating();
        const std::vector<uint8_t> before = tableBytes(*game_);
        const int movesBefore = game_->moves();
        const int historyBefore = game_->historySize();
        const rules::Table table = game_->table();
        const std::vector<rules::Move> legal =
            wasAnimating ? std::vector<rules::Move>{} : rules::legalMoves(*game_->rules(), table);
        const MoveRecord* lastBefore = game_->lastRecord();
        action();
        const MoveRecord* record = game_->currentMove();
        if (!record && game_->lastRecord() != lastBefore) record = game_->lastRecord();
        const rules::Move* played = nullptr;
        if (!wasAnimating && record && record->hasAction()) {
            for (const rules::Move& m : legal)
                if (rules::sameAction(m, record->action())) played = &m;
            if (!played) {
                const rules::Move& a = record->action();
                fail("the drawn game made a move the rules layer calls illegal: kind " +
                     std::to_string(a.kind) + " from " + std::to_string(a.from) + ":" +
                     std::to_string(a.index) + " to " + std::to_string(a.to));
            }
            ++agreementChecks_;
        }
        if (wasAnimating || (!always && rng_.below(3) != 0)) return;
        if (always && rng_.below(2) != 0) return;
        settle();
        if (played) {
            rules::Table expected = table;
            rules::play(*game_->rules(), expected, *played);
            if (!(game_->table() == expected))
                fail("the drawn game's move led elsewhere than the rules layer's");
        } else if (!(game_->table() == table) && !wasAnimating) {
            fail("the table changed without a move");
        }
        const int made = game_->moves() - movesBefore;
        if (made < 0) fail("the move counter went down");
        if (made != 1 || game_->historySize() == 0) return;
        if (historyBefore == UNDO_LIMIT && game_->historySize() != UNDO_LIMIT)
            fail("history beyond its limit");
        game_->undo();
        ++undoChecks_;
        if (tableBytes(*game_) != before) {
            const std::vector<uint8_t> after = tableBytes(*game_);
            std::string diff;
            for (size_t i = 0; i < std::max(before.size(), after.size()); ++i)
                diff += std::to_string(i < before.size() ? before[i] : -1) + "/" +
                        std::to_string(i < after.size() ? after[i] : -1) + " ";
            fail("an undo right after a move did not restore the table: " + diff);
        }
        if (game_->moves() != movesBefore + 2) fail("move and undo did not count two moves");
    }

    void saveLoadRoundTrip() {
        settle();
        std::vector<uint8_t> buf(BUFFER_SIZE, 0);
        game_->save(buf.data(), BUFFER_SIZE);
        const std::vector<uint8_t> table = tableBytes(*game_);
        const Snapshot snap = snapshot(*game_);
        const int moves = game_->moves();
        const uint32_t deal = game_->deck()->dealNumber();

        std::unique_ptr<Game> fresh = makeGame(type_);
        fresh->newDeal(DEAL_RANDOM, 0);
        const int result = fresh->load(buf.data(), BUFFER_SIZE);
        if (result == -2) fail("a saved game could not be read back");
        if (snapshot(*fresh) != snap || tableBytes(*fresh) != table)
            fail("save and load changed the table");
        if (fresh->moves() != (moves & 0xFFFF)) fail("the move count did not come back");
        if (fresh->deck()->dealNumber() != (deal & 0xFFFF))
            fail("the deal number did not come back");
        if (fresh->canUndo()) fail("a loaded game has undo history");
        ++loadChecks_;
        game_ = std::move(fresh);
        baseline_ = deckMultiset();
        pairGame_ = game_->selectsPairs();
    }

    int type_;
    Rng rng_;
    std::unique_ptr<Game> game_;
    std::multiset<int> baseline_;
    bool pairGame_ = false;
    int wins_ = 0;
    std::vector<pile_play::Step> line_;
    uint32_t lineDeal_ = 0;
    int lines_ = 0;
    Statistics statistics_;
    int undoChecks_ = 0;
    int purposeful_ = 0;
    int loadChecks_ = 0;
    int agreementChecks_ = 0;

public:
    int undoChecks() const { return undoChecks_; }
    int agreementChecks() const { return agreementChecks_; }

    // Writes the game type byte followed by the saved table and the
    // statistics marker, as a seed for the saved-game fuzzer.
    void writeSeed(const char* dir) {
        settle();
        std::vector<uint8_t> buf(BUFFER_SIZE, 0);
        int n = game_->save(buf.data(), BUFFER_SIZE);
        const uint8_t marker[3] = {0x6B, 0xEE, 1};
        for (uint8_t m : marker)
            buf[size_t(n++)] = m;
        const std::string path = std::string(dir) + "/type" + std::to_string(type_) + ".bin";
        if (FILE* f = std::fopen(path.c_str(), "wb")) {
            const uint8_t typeByte = uint8_t(type_);
            std::fwrite(&typeByte, 1, 1, f);
            std::fwrite(buf.data(), 1, size_t(n) + size_t(12 * 18), f);
            std::fclose(f);
        }
    }
    int purposeful() const { return purposeful_; }
    int loadChecks() const { return loadChecks_; }
    int step_ = 0;
    int wins() const { return wins_; }
    int lines() const { return lines_; }
    const std::vector<pile_play::Step>& line() const { return line_; }
    uint32_t lineDeal() const { return lineDeal_; }
    const GameTypeStats& record() const { return statistics_.record(type_); }
};

// The host's dialogs for the soak: Game Over is answered New Deal and Same
// Deal in turn, every other dialog is cancelled.
class SoakUi : public HostUi {
public:
    // Select Deal Number enters the deal asked for.
    int selectDealNumber(int32_t& dealNumber) override {
        dealNumber = dealToEnter;
        return 1;
    }
    int chooseGame(int32_t&) override { return 0; }
    int showStatistics(const std::string&, Statistics&) override { return 1; }
    int showGameOver(const GameOverInfo& info, const Statistics&) override {
        last = info;
        return gameOvers++ % 2 == 0 ? 1 : 0;
    }
    int showAbout() override { return 1; }
    void showHelpContents() override {}
    void showHelpContext(int) override {}

    int32_t dealToEnter = 0;
    int gameOvers = 0;
    GameOverInfo last;
};

void dropHost() {
    GameHost::resetInstance();
    Statistics::resetInstance();
    SceneSwitcher::destroy();
    InputRouter::resetInstance();
}

GameHost& startHost(MemorySettingsStore& store, SoakUi& ui) {
    dropHost();
    GameHost::setSettingsStore(&store);
    GameHost::setUi(&ui);
    InputRouter::instance().setPlayfieldSize(640, 448);
    InputRouter::instance().setWindowSize(640, 448);
    SceneSwitcher::instance().start(&GameHost::instance());
    SceneSwitcher::instance().update(0.05f);
    InputRouter::instance().clearEvents();
    return GameHost::instance();
}

// Wins the known deal of a type through the game host, rounds times, with a
// game given up before every fourth win: each win opens Game Over with the
// game's figures and is counted in the statistics, which start just below
// the 16-bit limits; stored and read back, they keep the low 16 bits.
int hostWins(int type, const std::vector<pile_play::Step>& line, uint32_t deal, int rounds) {
    MemorySettingsStore store;
    SoakUi ui;
    store.texts[GAME_TYPE_VALUE] = std::to_string(type);
    GameHost* host = &startHost(store, ui);
    if (host->gameType() != type) fail("the host did not start the stored type");
    Statistics& statistics = Statistics::instance();
    statistics.record(type) = nearTheLimits();
    for (int round = 0; round < rounds; ++round) {
        if (round % 4 == 3) {
            const uint32_t lost = statistics.record(type).gamesLost;
            Game* given = host->game();
            for (const pile_play::Step& s : pile_play::candidates(*given))
                if (pile_play::play(*given, s) && given->moves() > 0) break;
            if (given->moves() == 0) fail("no move to give up a game with");
            host->dealNew(false);
            if (statistics.record(type).gamesLost != lost + 1 ||
                statistics.record(type).currentStreak != 0)
                fail("a game given up was not counted as a loss");
        }
        ui.dealToEnter = int32_t(deal);
        host->chooseDealNumber();
        Game* game = host->game();
        if (game->deck()->dealNumber() != deal) fail("Select Deal Number did not deal the deal");
        game->startClock();
        if (!pile_play::replay(*game, line) || !game->isWon())
            fail("the known line did not win through the host");
        fakeNow += 7;
        const int moves = game->moves();
        const GameTypeStats before = statistics.record(type);
        const int overs = ui.gameOvers;
        for (int f = 0; f < 100 && ui.gameOvers == overs; ++f) {
            SceneSwitcher::instance().update(0.05f);
            InputRouter::instance().clearEvents();
        }
        const GameTypeStats& after = statistics.record(type);
        if (ui.gameOvers != overs + 1) fail("a won game did not open Game Over");
        if (ui.last.moves != moves || ui.last.dealNumber != int32_t(deal) || ui.last.seconds < 7)
            fail("Game Over did not show the game's figures");
        if (after.gamesWon != before.gamesWon + 1 ||
            after.currentStreak != before.currentStreak + 1)
            fail("the host did not count the win and the streak");
        if (host->game()->moves() != 0 || host->game()->isWon())
            fail("Game Over did not start a new deal");
        // New Deal gives a random deal, Same Deal the won one again.
        if (overs % 2 == 1 && host->game()->deck()->dealNumber() != deal)
            fail("Same Deal did not deal the won deal again");
        checkRecord(statistics, type);
    }
    const GameTypeStats kept = statistics.record(type);
    if (kept.gamesWon <= 0xFFFF || kept.gamesLost <= 0xFFFF || kept.bestStreak <= 0xFFFF)
        fail("the counters did not pass their 16-bit limits");
    host->saveSettings();
    host = &startHost(store, ui);
    const GameTypeStats& read = Statistics::instance().record(type);
    const uint32_t low = 0xFFFF;
    if (read.gamesWon != (kept.gamesWon & low) || read.gamesLost != (kept.gamesLost & low) ||
        read.currentStreak != (kept.currentStreak & low) ||
        read.bestStreak != (kept.bestStreak & low) ||
        read.totalWinSeconds != (kept.totalWinSeconds & low))
        fail("the stored statistics did not come back as their low 16 bits");
    dropHost();
    GameHost::setSettingsStore(nullptr);
    GameHost::setUi(nullptr);
    return ui.gameOvers;
}

} // namespace

int main(int argc, char** argv) {
    uint64_t seed = 1;
    long actions = 1000;
    int onlyType = -1;
    const char* seedDir = nullptr;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--seed"))
            seed = std::strtoull(argv[i + 1], nullptr, 10);
        else if (!std::strcmp(argv[i], "--actions"))
            actions = std::strtol(argv[i + 1], nullptr, 10);
        else if (!std::strcmp(argv[i], "--type"))
            onlyType = std::atoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--write-seeds"))
            seedDir = argv[i + 1];
        else {
            std::fprintf(
                stderr, "usage: bw_soak [--seed S] [--actions N] [--type T] [--write-seeds DIR]\n");
            return 2;
        }
    }
    setTimeSource(fakeTime);
    int failures = 0;
    long total = 0;
    long totalWins = 0;
    for (int type = 0; type < GAME_TYPE_COUNT; ++type) {
        if (onlyType >= 0 && type != onlyType) continue;
        if (!isGameTypeBuilt(type)) {
            std::printf("%-16s not built, skipped\n", GAME_TYPE_NAMES[type]);
            continue;
        }
        try {
            Soak soak(type, seed);
            soak.run(int(actions));
            if (seedDir) soak.writeSeed(seedDir);
            const int hostWon =
                soak.line().empty() ? 0 : hostWins(type, soak.line(), soak.lineDeal(), 9);
            std::printf("%-16s %ld actions, %d legal moves, %d moves checked against the rules "
                        "layer, %d moves undone and compared, %d save/load round trips, %d winning "
                        "lines, %d wins, %u won in all, %d won through the host, ok\n",
                        GAME_TYPE_NAMES[type], actions, soak.purposeful(), soak.agreementChecks(),
                        soak.undoChecks(), soak.loadChecks(), soak.lines(), soak.wins(),
                        soak.record().gamesWon, hostWon);
            totalWins += soak.wins() + hostWon;
        } catch (const Failure& f) {
            std::printf("%-16s FAILED (seed %llu): %s\n", GAME_TYPE_NAMES[type],
                        static_cast<unsigned long long>(seed), f.what.c_str());
            ++failures;
        }
        total += actions;
    }
    std::printf("%ld actions played, %ld wins, %d failures\n", total, totalWins, failures);
    return failures == 0 ? 0 : 1;
}
