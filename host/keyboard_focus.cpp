// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/keyboard_focus.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "engine/card.h"
#include "engine/game.h"
#include "engine/pile.h"
#include "engine/stock.h"

namespace {

bool isStockPile(const Pile* pile) {
    return dynamic_cast<const StockPile*>(pile) != nullptr;
}

bool samePlace(const Pile* a, const Pile* b) {
    return a->x() == b->x() && a->y() == b->y();
}

// The topmost card of a pile that is there (pair games leave gaps).
int topPresent(const Pile* pile) {
    for (int i = pile->count() - 1; i >= 0; --i)
        if (pile->cardAt(i)) return i;
    return -1;
}

bool overlaps(const Pile* pile, const Card* a, const Card* b) {
    return std::abs(a->homeX - b->homeX) < pile->cardWidth() &&
           std::abs(a->homeY - b->homeY) < pile->cardHeight();
}

// Whether a pile lays its cards out side by side, none over another (the
// rows of a pyramid).
bool sideBySide(const Pile* pile) {
    const Card* previous = nullptr;
    int present = 0;
    for (int i = 0; i < pile->count(); ++i) {
        const Card* c = pile->cardAt(i);
        if (!c) continue;
        if (previous && overlaps(pile, previous, c)) return false;
        previous = c;
        ++present;
    }
    return present > 1;
}

// Hit tests go by a card's home position, wherever it is drawn.
bool inCard(const Pile* pile, const Card* c, int x, int y) {
    return c && pile->cardContains(c, x, y);
}

// Whether a click at the point would reach something before the entry of
// the pile: the cards above it in its pile, the piles the game asks first
// (and draws above it), or a stock.
bool covered(const Game& game, int pile, int entry, int x, int y) {
    const Pile* own = game.pileAt(pile);
    for (int i = entry + 1; i < own->count(); ++i)
        if (inCard(own, own->cardAt(i), x, y)) return true;
    for (int k = 0; k < game.pileCount(); ++k) {
        if (k == pile) continue;
        const Pile* other = game.pileAt(k);
        if (other->isActionHit(x, y)) return true;
        // Cards of a pair game overlap the rows behind them; elsewhere a card
        // of any other pile under the point would catch the drop.
        if (k > pile && game.selectsPairs()) continue;
        for (int i = 0; i < other->count(); ++i)
            if (inCard(other, other->cardAt(i), x, y)) return true;
        if (other->count() == 0 && !samePlace(other, own) && other->containsPoint(x, y))
            return true;
    }
    return false;
}

// The place (first pile on the spot) a pile is shown at.
int placeOf(const Game& game, int pile) {
    for (int k = 0; k < pile; ++k)
        if (samePlace(game.pileAt(k), game.pileAt(pile))) return k;
    return pile;
}

bool isFoundationKind(uint8_t kind) {
    return kind == rules::NAME_FOUNDATION || kind == rules::NAME_CLOCK_PILE ||
           kind == rules::NAME_DISCARD_PILE;
}

bool isStockClick(const rules::Move& m) {
    return m.kind == rules::STOCK_TURN || m.kind == rules::REDEAL || m.kind == rules::DEAL_ROW;
}

} // namespace

std::vector<int> KeyboardFocus::readingOrder(const Game& game) {
    std::vector<int> places;
    for (int i = 0; i < game.pileCount(); ++i) {
        bool first = true;
        for (int k = 0; k < i && first; ++k)
            first = !samePlace(game.pileAt(k), game.pileAt(i));
        if (first) places.push_back(i);
    }
    // Rows first: piles whose tops lie within a quarter card of the highest
    // pile not yet placed share its row.
    std::vector<int> order;
    const int tolerance = std::max(game.cardHeight() / 4, 1);
    while (!places.empty()) {
        auto highest = std::max_element(places.begin(), places.end(), [&](int a, int b) {
            return game.pileAt(a)->y() < game.pileAt(b)->y();
        });
        const int top = game.pileAt(*highest)->y();
        std::vector<int> row;
        for (auto it = places.begin(); it != places.end();) {
            if (top - game.pileAt(*it)->y() < tolerance) {
                row.push_back(*it);
                it = places.erase(it);
            } else {
                ++it;
            }
        }
        std::stable_sort(row.begin(), row.end(),
                         [&](int a, int b) { return game.pileAt(a)->x() < game.pileAt(b)->x(); });
        order.insert(order.end(), row.begin(), row.end());
    }
    const rules::GameRules* g = game.rules();
    if (!g || g->pileCount != game.pileCount()) return order;
    // Reserves are read together, where the first of them is; the clock
    // face comes last, hour by hour.
    std::vector<int> grouped, clock;
    bool reservesDone = false;
    for (int p : order) {
        const uint8_t kind = g->names[p].kind;
        if (kind == rules::NAME_CLOCK_PILE) {
            clock.push_back(p);
        } else if (kind != rules::NAME_RESERVE) {
            grouped.push_back(p);
        } else if (!reservesDone) {
            reservesDone = true;
            for (int r : order)
                if (g->names[r].kind == rules::NAME_RESERVE) grouped.push_back(r);
        }
    }
    std::stable_sort(clock.begin(), clock.end(),
                     [&](int a, int b) { return g->names[a].number < g->names[b].number; });
    grouped.insert(grouped.end(), clock.begin(), clock.end());
    return grouped;
}

int KeyboardFocus::shownPile(const Game& game, int place) {
    if (place < 0 || place >= game.pileCount()) return -1;
    const Pile* own = game.pileAt(place);
    for (int i = place; i < game.pileCount(); ++i)
        if (samePlace(game.pileAt(i), own) && topPresent(game.pileAt(i)) >= 0) return i;
    return place;
}

bool KeyboardFocus::clickPoint(const Game& game, int pile, int entry, int32_t& x, int32_t& y) {
    const Pile* p = game.pileAt(pile);
    const Card* c = entry >= 0 && entry < p->count() ? p->cardAt(entry) : nullptr;
    const int left = c ? c->homeX : p->x();
    const int bottom = c ? c->homeY : p->y();
    x = left + p->cardWidth() / 2;
    y = bottom + p->cardHeight() / 2;
    // The upper rows first: a fanned-down card shows its upper strip.
    constexpr int COLUMNS = 8, ROWS = 16;
    for (int r = ROWS - 1; r >= 0; --r)
        for (int q = 0; q < COLUMNS; ++q) {
            const int px = left + p->cardWidth() * (2 * q + 1) / (2 * COLUMNS);
            const int py = bottom + p->cardHeight() * (2 * r + 1) / (2 * ROWS);
            const bool inside =
                c ? p->cardContains(c, px, py) : p->containsPoint(px, py) || p->isActionHit(px, py);
            if (!inside || covered(game, pile, c ? entry : -1, px, py)) continue;
            x = px;
            y = py;
            return true;
        }
    return false;
}

std::vector<int> KeyboardFocus::focusEntries(Game& game, int pile) {
    Pile* p = game.pileAt(pile);
    const int top = topPresent(p);
    if (top < 0 || isStockPile(p)) return {top < 0 ? -1 : top};
    std::vector<int> entries;
    if (sideBySide(p)) {
        for (int i = top; i >= 0; --i)
            if (p->cardAt(i)) entries.push_back(i);
        return entries;
    }
    entries.push_back(top);
    // Every face-up card below that shows at all, to be read.
    for (int i = top - 1; i >= 0; --i) {
        const Card* c = p->cardAt(i);
        if (!c || c->faceDown) continue;
        int32_t x = 0, y = 0;
        if (clickPoint(game, pile, i, x, y)) entries.push_back(i);
    }
    return entries;
}

std::vector<rules::Move> KeyboardFocus::movesFrom(const Game& game, int place) {
    const rules::GameRules* g = game.rules();
    if (!g || g->pileCount != game.pileCount()) return {};
    const rules::Table t = game.table();
    std::vector<rules::Move> moves = rules::legalMoves(*g, t);
    const std::vector<int> order = readingOrder(game);
    const int n = int(order.size());
    if (n == 0) return moves;
    // Each pile's rank in reading order, counted from the place.
    std::vector<int> rank(size_t(game.pileCount()), 0);
    const auto start = std::find(order.begin(), order.end(), placeOf(game, place)) - order.begin();
    for (int k = 0; k < n; ++k)
        for (int p = 0; p < game.pileCount(); ++p)
            if (placeOf(game, p) == order[size_t(k)]) rank[size_t(p)] = int((k - start + n) % n);
    auto targetOf = [](const rules::Move& m) {
        return m.kind == rules::REMOVE && m.cards == 2      ? int(m.from2)
               : isStockClick(m) || m.kind == rules::REMOVE ? -1
                                                            : int(m.to);
    };
    auto key = [&](const rules::Move& m) {
        const int to = targetOf(m);
        const int group = to < 0                                              ? 0
                          : isFoundationKind(g->names[to].kind)               ? 0
                          : t.presentCount(to) > 0 || m.kind == rules::REMOVE ? 1
                                                                              : 2;
        return std::array<int, 4>{rank[m.from], group, int(m.index), to < 0 ? 0 : rank[size_t(to)]};
    };
    std::stable_sort(moves.begin(), moves.end(),
                     [&](const rules::Move& a, const rules::Move& b) { return key(a) < key(b); });
    return moves;
}

int KeyboardFocus::numberedPile(const Game& game, int n) {
    const rules::GameRules* g = game.rules();
    if (!g || g->pileCount != game.pileCount()) return -1;
    for (uint8_t kind :
         {rules::NAME_COLUMN, rules::NAME_TABLEAU_PILE, rules::NAME_PILE, rules::NAME_ROW})
        if (rules::pileNamed(*g, kind, 1) >= 0) return rules::pileNamed(*g, kind, n);
    return -1;
}

bool KeyboardFocus::foundationMove(const Game& game, int pile, int entry, rules::Move& out) {
    const rules::GameRules* g = game.rules();
    if (!g || g->pileCount != game.pileCount() || pile < 0 || pile >= game.pileCount())
        return false;
    if (entry < 0) entry = topPresent(game.pileAt(pile));
    // Of several foundations that take it (empty ones), the first as read.
    bool found = false;
    for (const rules::Move& m : rules::legalMoves(*g, game.table()))
        if ((m.kind == rules::TRANSFER || m.kind == rules::OPEN) && m.from == pile &&
            m.index == entry && isFoundationKind(g->names[m.to].kind) &&
            (!found || g->names[m.to].number < g->names[out.to].number)) {
            out = m;
            found = true;
        }
    return found;
}

bool KeyboardFocus::shownMove(rules::Move& move) const {
    if (shown_ < 0 || shown_ >= int(moves_.size())) return false;
    move = moves_[size_t(shown_)];
    return true;
}

bool KeyboardFocus::targetRect(const Game& game, FocusRect& rect) const {
    rules::Move m;
    if (!visible_ || !shownMove(m)) return false;
    int pile = -1, entry = -1;
    if (m.kind == rules::REMOVE) {
        if (m.cards != 2) return false;
        pile = m.from2;
        entry = m.index2;
    } else if (isStockClick(m)) {
        return false;
    } else {
        pile = m.to;
    }
    if (pile < 0 || pile >= game.pileCount()) return false;
    const Pile* p = game.pileAt(pile);
    if (entry < 0) entry = topPresent(p);
    const Card* c = entry >= 0 && entry < p->count() ? p->cardAt(entry) : nullptr;
    rect = c ? FocusRect{c->homeX, c->homeY, p->cardWidth(), p->cardHeight()}
             : FocusRect{p->x(), p->y(), p->cardWidth(), p->cardHeight()};
    return true;
}

int KeyboardFocus::pile(const Game& game) const {
    return shownPile(game, place_);
}

bool KeyboardFocus::holding(const Game& game) {
    if (game.selectsPairs()) return game.selectedCount() > 0;
    return game.dragState() != DRAG_NONE && game.pickedPile() && game.pickedCard();
}

void KeyboardFocus::reset() {
    place_ = -1;
    entry_ = -1;
    forgetMoves();
}

void KeyboardFocus::validate(Game& game) {
    const std::vector<int> order = readingOrder(game);
    if (order.empty()) {
        reset();
        return;
    }
    if (shown_ >= 0 && !(game.table() == movesTable_)) forgetMoves();
    if (std::find(order.begin(), order.end(), place_) == order.end()) place_ = order.front();
    // The top card (or the empty place) is always a place for the focus.
    if (entry_ == topPresent(game.pileAt(pile(game)))) return;
    const std::vector<int> entries = focusEntries(game, pile(game));
    if (std::find(entries.begin(), entries.end(), entry_) == entries.end())
        entry_ = entries.front();
}

void KeyboardFocus::moveTo(Game& game, int place) {
    place_ = place;
    entry_ = topPresent(game.pileAt(pile(game)));
}

bool KeyboardFocus::focusRect(const Game& game, FocusRect& rect) const {
    if (!visible_ || place_ < 0 || place_ >= game.pileCount()) return false;
    const int p = pile(game);
    const Pile* shown = game.pileAt(p);
    const Card* c = entry_ >= 0 && entry_ < shown->count() ? shown->cardAt(entry_) : nullptr;
    if (!c) {
        rect = {shown->x(), shown->y(), shown->cardWidth(), shown->cardHeight()};
        return true;
    }
    int left = c->homeX, bottom = c->homeY;
    int right = left + shown->cardWidth(), top = bottom + shown->cardHeight();
    // A deeper card of a fan is taken with the cards above it: the ring holds them all.
    if (!sideBySide(shown))
        for (int i = entry_ + 1; i < shown->count(); ++i)
            if (const Card* above = shown->cardAt(i); above && !above->lifted) {
                left = std::min(left, int(above->homeX));
                bottom = std::min(bottom, int(above->homeY));
                right = std::max(right, above->homeX + shown->cardWidth());
                top = std::max(top, above->homeY + shown->cardHeight());
            }
    rect = {left, bottom, right - left, top - bottom};
    return true;
}

void KeyboardFocus::restoreHeld(Game& game) const {
    if (game.selectsPairs() || !game.pickedPile()) return;
    Pile* from = game.pickedPile();
    for (int i = 0; i < from->count(); ++i)
        if (Card* c = from->cardAt(i)) {
            c->x = c->homeX;
            c->y = c->homeY;
        }
}

void KeyboardFocus::followFocus(Game& game) const {
    if (game.selectsPairs() || game.dragState() != DRAG_SELECTED) return;
    Pile* from = game.pickedPile();
    Card* picked = game.pickedCard();
    if (!from || !picked) return;
    int dx = 0, dy = 0;
    FocusRect rect;
    if (visible_ && pile(game) != game.indexOfPile(from) && focusRect(game, rect)) {
        // Over the focused card, leaving its upper part in sight.
        dx = rect.x + from->cardWidth() / 8 - picked->homeX;
        dy = rect.y + rect.height - from->cardHeight() - from->cardHeight() / 3 - picked->homeY;
    }
    for (int i = 0; i < from->count(); ++i)
        if (Card* c = from->cardAt(i); c && c->lifted) {
            c->x = c->homeX + dx;
            c->y = c->homeY + dy;
        }
}

void KeyboardFocus::putBack(Game& game) const {
    restoreHeld(game);
    game.setLifted(false);
    if (!game.selectsPairs()) game.clearPick();
}

void KeyboardFocus::hide(Game& game) {
    restoreHeld(game);
    visible_ = false;
}

FocusResult KeyboardFocus::playMove(Game& game, const rules::Move& m) {
    forgetMoves();
    if (holding(game)) putBack(game);
    if (!game.playAction(m)) return FOCUS_NO_MOVE;
    validate(game);
    return FOCUS_PLAYED;
}

FocusResult KeyboardFocus::stepMoves(Game& game, bool forward) {
    if (holding(game)) putBack(game);
    const std::vector<int> order = readingOrder(game);
    if (shown_ < 0 || !(game.table() == movesTable_)) {
        const bool fresh = !visible_;
        visible_ = true;
        validate(game);
        moves_ = movesFrom(game, fresh ? order.front() : place_);
        movesTable_ = game.table();
        shown_ = -1;
        placeBeforeMoves_ = fresh ? order.front() : place_;
        entryBeforeMoves_ = entry_;
    }
    visible_ = true;
    if (moves_.empty()) return FOCUS_NO_MOVE;
    const int n = int(moves_.size());
    shown_ = shown_ < 0 ? (forward ? 0 : n - 1) : (forward ? shown_ + 1 : shown_ + n - 1) % n;
    const rules::Move& m = moves_[size_t(shown_)];
    place_ = placeOf(game, m.from);
    const Pile* from = game.pileAt(m.from);
    entry_ = m.kind == rules::TRANSFER || m.kind == rules::OPEN || m.kind == rules::REMOVE
                 ? int(m.index)
                 : topPresent(from);
    return FOCUS_SHOWN;
}

FocusResult KeyboardFocus::activate(Game& game) {
    // A move still gliding ends first, as it does for a mouse press.
    for (int guard = 0; game.currentMove() && guard < 1000; ++guard)
        game.advance(1.0f);
    validate(game);
    rules::Move shown;
    if (shownMove(shown)) return playMove(game, shown);
    const int target = pile(game);
    const bool pairs = game.selectsPairs();
    if (!pairs && holding(game)) {
        restoreHeld(game);
        Pile* from = game.pickedPile();
        Pile* to = game.pileAt(target);
        // Dropping on the pile the cards came from puts them back; so does a
        // place the game does not take them on. Otherwise the click on the
        // place drops them exactly as the mouse would.
        if (from == to || !game.canMove(from, to, game.pickedIndex())) {
            putBack(game);
            return FOCUS_REFUSED;
        }
    }
    const bool held = !pairs && holding(game);
    int32_t x = 0, y = 0;
    clickPoint(game, target, entry_, x, y);
    game.onPress(x, y);
    // The release turns a card taken by the press into one held; after a
    // press that started a move it would only cut the glide short.
    if (game.dragState() == DRAG_HELD) game.onRelease(x, y);
    return held ? FOCUS_DROPPED : FOCUS_CLICKED;
}

FocusResult KeyboardFocus::press(Game& game, FocusKey key, bool autoRepeat) {
    if (game.pileCount() == 0) return FOCUS_IGNORED;
    for (int guard = 0; game.currentMove() && guard < 1000; ++guard)
        game.advance(1.0f);
    if (key == FOCUS_NEXT_MOVE || key == FOCUS_PREVIOUS_MOVE) {
        const FocusResult result = stepMoves(game, key == FOCUS_NEXT_MOVE);
        followFocus(game);
        return result;
    }
    if (key == FOCUS_TO_FOUNDATION) {
        if (autoRepeat) return FOCUS_IGNORED;
        forgetMoves();
        if (!visible_) {
            visible_ = true;
            validate(game);
            return FOCUS_MOVED;
        }
        validate(game);
        rules::Move m;
        if (!foundationMove(game, pile(game), entry_, m)) return FOCUS_NO_MOVE;
        const FocusResult result = playMove(game, m);
        followFocus(game);
        return result;
    }
    if (key >= FOCUS_NUMBER_1 && key < FOCUS_NUMBER_1 + 10) {
        const int target = numberedPile(game, key - FOCUS_NUMBER_1 + 1);
        if (target < 0) return FOCUS_IGNORED;
        forgetMoves();
        visible_ = true;
        moveTo(game, placeOf(game, target));
        followFocus(game);
        return FOCUS_MOVED;
    }
    if (key == FOCUS_ACTIVATE || key == FOCUS_CANCEL) {
        if (autoRepeat) return FOCUS_IGNORED;
        if (key == FOCUS_CANCEL) {
            if (shown_ >= 0) {
                // Back where the focus was before Tab.
                forgetMoves();
                place_ = placeBeforeMoves_;
                entry_ = entryBeforeMoves_;
                validate(game);
                return FOCUS_MOVED;
            }
            if (!holding(game)) return FOCUS_IGNORED;
            putBack(game);
            return FOCUS_PUT_BACK;
        }
        if (!visible_) {
            visible_ = true;
            validate(game);
            followFocus(game);
            return FOCUS_MOVED;
        }
        const FocusResult result = activate(game);
        validate(game);
        followFocus(game);
        return result;
    }

    const std::vector<int> order = readingOrder(game);
    const bool wasVisible = visible_;
    visible_ = true;
    forgetMoves();
    validate(game);
    if (key == FOCUS_HOME) {
        moveTo(game, order.front());
    } else if (wasVisible && (key == FOCUS_LEFT || key == FOCUS_RIGHT)) {
        const auto at = std::find(order.begin(), order.end(), place_) - order.begin();
        const int n = int(order.size());
        const int next = int(key == FOCUS_RIGHT ? (at + 1) % n : (at + n - 1) % n);
        moveTo(game, order[size_t(next)]);
    } else if (wasVisible && (key == FOCUS_UP || key == FOCUS_DOWN)) {
        const std::vector<int> entries = focusEntries(game, pile(game));
        const auto at = std::find(entries.begin(), entries.end(), entry_) - entries.begin();
        if (key == FOCUS_UP && at + 1 < int(entries.size())) entry_ = entries[size_t(at + 1)];
        if (key == FOCUS_DOWN && at > 0) entry_ = entries[size_t(at - 1)];
    }
    followFocus(game);
    return FOCUS_MOVED;
}
