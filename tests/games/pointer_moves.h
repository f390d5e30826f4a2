// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Every move the drawn game accepts through its pointer, found by trying
// every gesture a player could make on the current table: a click on each
// stock; for each card that can be picked, a press on it followed by a press
// on every other pile (the click-click route, which asks the same move test
// as a drag); in the pair games a click on a card followed by a click on
// every other card. Each gesture starts from the same saved table.

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "engine/game.h"
#include "engine/stock.h"
#include "rules/rules.h"

namespace pointer_moves {

struct Point {
    int x = 0, y = 0;
};

inline void finish(Game& game) {
    for (int guard = 0; game.isAnimating() && guard < 100000; ++guard)
        game.advance(0.3f);
}

inline bool stockHitAt(const Game& game, int x, int y) {
    for (int p = 0; p < game.pileCount(); ++p)
        if (game.pileAt(p)->isActionHit(x, y)) return true;
    return false;
}

// The points of a card-sized rectangle, on a grid.
inline void forEachPoint(int left, int bottom, int w, int h,
                         const std::function<bool(int, int)>& f) {
    for (int dy = 1; dy < h; dy += 3)
        for (int dx = 1; dx < w; dx += 3)
            if (f(left + dx, bottom + dy)) return;
}

// A point where the game's pick (the first pile whose pickAt succeeds) gives
// entry index of pile p, away from every stock.
inline std::optional<Point> pickPoint(Game& game, int p, int index) {
    Pile* pile = game.pileAt(p);
    const Card* c = pile->cardAt(index);
    if (!c) return std::nullopt;
    std::optional<Point> found;
    forEachPoint(c->homeX, c->homeY, pile->cardWidth(), pile->cardHeight(), [&](int x, int y) {
        if (stockHitAt(game, x, y)) return false;
        for (int q = 0; q < game.pileCount(); ++q) {
            int at = -1;
            if (!game.pileAt(q)->pickAt(x, y, at) || !game.canPick(game.pileAt(q), at)) continue;
            if (q == p && at == index) found = Point{x, y};
            return found.has_value();
        }
        return false;
    });
    return found;
}

// A point that the game's drop search (the first pile containing it) maps to
// pile p, away from every stock and from the pile avoid.
inline std::optional<Point> dropPoint(const Game& game, int p, int avoid) {
    const Pile* pile = game.pileAt(p);
    const Card* top = nullptr;
    for (int i = pile->count() - 1; i >= 0 && !top; --i)
        top = pile->cardAt(i);
    const int left = top ? top->homeX : pile->x();
    const int bottom = top ? top->homeY : pile->y();
    std::optional<Point> found;
    forEachPoint(left, bottom, pile->cardWidth(), pile->cardHeight(), [&](int x, int y) {
        if (stockHitAt(game, x, y)) return false;
        if (avoid >= 0 && game.pileAt(avoid)->containsPoint(x, y)) return false;
        for (int q = 0; q < game.pileCount(); ++q)
            if (game.pileAt(q)->containsPoint(x, y)) {
                if (q == p) found = Point{x, y};
                return found.has_value();
            }
        return false;
    });
    return found;
}

// A point that clicks stock pile p.
inline std::optional<Point> stockPoint(const Game& game, int p) {
    const Pile* pile = game.pileAt(p);
    std::optional<Point> found;
    const Card* top = pile->lastEntry();
    forEachPoint(top ? top->homeX : pile->x(), top ? top->homeY : pile->y(), pile->cardWidth(),
                 pile->cardHeight(), [&](int x, int y) {
                     if (pile->isActionHit(x, y)) found = Point{x, y};
                     return found.has_value();
                 });
    return found;
}

// A point where a pair game's click selects entry index of pile p.
inline std::optional<Point> selectPoint(Game& game, int p, int index) {
    Pile* pile = game.pileAt(p);
    const Card* c = pile->cardAt(index);
    if (!game.selectsPairs() || !c) return std::nullopt;
    const rules::Table t = game.table();
    std::optional<Point> found;
    forEachPoint(c->homeX, c->homeY, pile->cardWidth(), pile->cardHeight(), [&](int x, int y) {
        if (stockHitAt(game, x, y)) return false;
        for (int q = 0; q < game.pileCount(); ++q) {
            const Pile* qp = game.pileAt(q);
            for (int n = qp->count() - 1; n >= 0; --n) {
                const Card* k = qp->cardAt(n);
                if (!k || !qp->cardContains(k, x, y) || !rules::isFree(*game.rules(), t, q, n))
                    continue;
                if (q == p && n == index) found = Point{x, y};
                return true;
            }
        }
        return false;
    });
    return found;
}

inline void click(Game& game, Point at) {
    game.onPress(at.x, at.y);
    game.onRelease(at.x, at.y);
    finish(game);
}

// Makes one move of the rules layer on the drawn game with the pointer, as a
// player would: a click on a stock; a click on a card or two for a removal;
// a press on the pile a placement goes to; a press on a card that the game
// sends on by itself, or a press on the card and one on the pile it goes to.
// False when no point of the table makes the gesture.
inline bool playMove(Game& game, const rules::Move& m) {
    switch (m.kind) {
    case rules::STOCK_TURN:
    case rules::REDEAL:
    case rules::DEAL_ROW: {
        const std::optional<Point> at = stockPoint(game, m.from);
        if (!at) return false;
        click(game, *at);
        return true;
    }
    case rules::REMOVE: {
        const std::optional<Point> a = selectPoint(game, m.from, m.index);
        if (!a) return false;
        if (m.cards == 1) {
            click(game, *a);
            return true;
        }
        const std::optional<Point> b = selectPoint(game, m.from2, m.index2);
        if (!b) return false;
        click(game, *a);
        click(game, *b);
        return true;
    }
    case rules::PLACE: {
        const std::optional<Point> at = dropPoint(game, m.to, -1);
        if (!at) return false;
        game.onPress(at->x, at->y);
        finish(game);
        return true;
    }
    default:
        break;
    }
    const std::optional<Point> press = pickPoint(game, m.from, m.index);
    if (!press) return false;
    if (game.rules() && game.rules()->dropTarget == m.to) {
        game.onPress(press->x, press->y);
        finish(game);
        return true;
    }
    const std::optional<Point> drop = dropPoint(game, m.to, m.from);
    if (!drop) return false;
    game.onPress(press->x, press->y);
    game.onRelease(press->x, press->y);
    game.onPress(drop->x, drop->y);
    game.onRelease(drop->x, drop->y);
    finish(game);
    return true;
}

// One accepted gesture: the move it made (in the rules layer's terms, with
// the kind left as TRANSFER, STOCK_TURN or REMOVE), the table it left, and
// how to make it again.
struct Accepted {
    rules::Move move;
    rules::Table after;
    std::function<void(Game&)> replay;
};

class Explorer {
public:
    explicit Explorer(Game& game) : game_(game) {}

    std::vector<Accepted> explore() {
        bytes_.assign(4096, 0);
        bytes_.resize(size_t(game_.save(bytes_.data(), int(bytes_.size()))));
        start_ = game_.table();
        std::vector<Accepted> out;
        for (int p = 0; p < game_.pileCount(); ++p) {
            if (!dynamic_cast<StockPile*>(game_.pileAt(p))) continue;
            const std::optional<Point> at = stockPoint(game_, p);
            if (!at) continue;
            rules::Move m;
            m.kind = rules::STOCK_TURN;
            m.from = uint8_t(p);
            tryGesture(out, m, [at](Game& g) { click(g, *at); });
        }
        restore();
        if (game_.selectsPairs())
            explorePairs(out);
        else
            exploreCards(out);
        restore();
        return out;
    }

    void restore() {
        game_.load(bytes_.data(), int(bytes_.size()));
        game_.setMoves(0);
    }
    const rules::Table& start() const { return start_; }

private:
    void tryGesture(std::vector<Accepted>& out, const rules::Move& m,
                    const std::function<void(Game&)>& gesture) {
        restore();
        const int before = game_.historySize();
        gesture(game_);
        finish(game_);
        if (game_.historySize() > before || !(game_.table() == start_))
            out.push_back({m, game_.table(), gesture});
    }

    void exploreCards(std::vector<Accepted>& out) {
        const int n = game_.pileCount();
        // A press on a pile while a source pile deals (Strategy's placing).
        if (game_.rules() && game_.rules()->sourcePile >= 0 && start_.phase == 0) {
            const int s = game_.rules()->sourcePile;
            for (int t = 0; t < n; ++t) {
                if (t == s) continue;
                const std::optional<Point> at = dropPoint(game_, t, -1);
                if (!at) continue;
                rules::Move m;
                m.from = uint8_t(s);
                m.index = uint8_t(start_.count(s) - 1);
                m.to = uint8_t(t);
                tryGesture(out, m, [at](Game& g) { g.onPress(at->x, at->y); });
            }
            return;
        }
        // Where each pile takes a drop, found once for the position.
        std::vector<std::optional<Point>> drops;
        for (int t = 0; t < n; ++t)
            drops.push_back(dropPoint(game_, t, -1));
        for (int f = 0; f < n; ++f)
            for (int i = 0; i < start_.count(f); ++i) {
                restore();
                const std::optional<Point> press = pickPoint(game_, f, i);
                if (!press) continue;
                game_.onPress(press->x, press->y);
                finish(game_);
                if (game_.historySize() > 0 || !(game_.table() == start_)) {
                    // The press itself sent the card to the drop target.
                    rules::Move m;
                    m.from = uint8_t(f);
                    m.index = uint8_t(i);
                    m.to = uint8_t(game_.indexOfPile(lastTarget()));
                    out.push_back({m, game_.table(), [press](Game& g) {
                                       g.onPress(press->x, press->y);
                                       finish(g);
                                   }});
                    continue;
                }
                if (game_.dragState() != DRAG_HELD || game_.pickedIndex() != i) continue;
                for (int t = 0; t < n; ++t) {
                    if (t == f) continue;
                    std::optional<Point> drop = drops[size_t(t)];
                    if (drop && game_.pileAt(f)->containsPoint(drop->x, drop->y))
                        drop = dropPoint(game_, t, f);
                    if (!drop) continue;
                    rules::Move m;
                    m.from = uint8_t(f);
                    m.index = uint8_t(i);
                    m.to = uint8_t(t);
                    tryGesture(out, m, [press, drop](Game& g) {
                        g.onPress(press->x, press->y);
                        g.onRelease(press->x, press->y);
                        g.onPress(drop->x, drop->y);
                        g.onRelease(drop->x, drop->y);
                    });
                }
            }
    }

    // The pile the last card move went to, read from the table: the pile
    // whose count grew.
    Pile* lastTarget() {
        const rules::Table now = game_.table();
        for (int p = 0; p < game_.pileCount(); ++p)
            if (now.count(p) > start_.count(p)) return game_.pileAt(p);
        return nullptr;
    }

    void explorePairs(std::vector<Accepted>& out) {
        struct Spot {
            int p, i;
            Point at;
        };
        std::vector<Spot> spots;
        for (int p = 0; p < game_.pileCount(); ++p)
            for (int i = 0; i < start_.count(p); ++i)
                if (const std::optional<Point> at = selectPoint(game_, p, i))
                    spots.push_back({p, i, *at});
        for (const Spot& a : spots) {
            rules::Move king;
            king.kind = rules::REMOVE;
            king.from = uint8_t(a.p);
            king.index = uint8_t(a.i);
            king.cards = 1;
            const size_t before = out.size();
            tryGesture(out, king, [a](Game& g) { click(g, a.at); });
            if (out.size() > before) continue;
            for (const Spot& b : spots) {
                if (a.p == b.p && a.i == b.i) continue;
                rules::Move m = king;
                m.from2 = uint8_t(b.p);
                m.index2 = uint8_t(b.i);
                m.cards = 2;
                tryGesture(out, m, [a, b](Game& g) {
                    click(g, a.at);
                    click(g, b.at);
                });
            }
        }
    }

    Game& game_;
    std::vector<uint8_t> bytes_;
    rules::Table start_;
};

} // namespace pointer_moves
