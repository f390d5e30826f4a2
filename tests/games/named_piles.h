// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The piles of a drawn game as the tests reach them: found by the names the
// game's declaration gives its piles (rules::GameRules::names), never by a
// second copy of the layout. named::tableau(game, 3) is the fourth column
// (or tableau pile) in list order, named::stock(game) the stock.

#include <initializer_list>

#include "engine/game.h"
#include "engine/stock.h"
#include "rules/rules.h"

namespace decl {

// The declaration of a game type, of Klondike turning drawCount cards, of
// Spider with suits suits.
inline const rules::GameRules& of(int variant) {
    return rules::rulesFor(variant);
}
inline const rules::GameRules& klondike(int drawCount) {
    return of(drawCount == 1 ? rules::KLONDIKE_1 : rules::KLONDIKE_3);
}
inline const rules::GameRules& spider(int suits) {
    return of(suits == 1 ? rules::SPIDER_1 : suits == 2 ? rules::SPIDER_2 : rules::SPIDER_4);
}

} // namespace decl

namespace named {

// The index of the i-th pile, in list order, whose declared name is of one
// of the kinds; -1 when the game has no such pile.
inline int indexOf(const Game& game, std::initializer_list<uint8_t> kinds, int i) {
    const rules::GameRules* g = game.rules();
    for (int p = 0; g && p < g->pileCount; ++p)
        for (uint8_t k : kinds)
            if (g->names[p].kind == k && i-- == 0) return p;
    return -1;
}

inline Pile* pile(const Game& game, std::initializer_list<uint8_t> kinds, int i) {
    const int p = indexOf(game, kinds, i);
    return p < 0 ? nullptr : game.pileAt(p);
}
inline BasicPile* basic(const Game& game, std::initializer_list<uint8_t> kinds, int i) {
    return dynamic_cast<BasicPile*>(pile(game, kinds, i));
}

// The pile whose declared name is kind and number (as a player reads it).
inline BasicPile* numbered(const Game& game, uint8_t kind, int number) {
    const int p = game.rules() ? rules::pileNamed(*game.rules(), kind, number) : -1;
    return p < 0 ? nullptr : dynamic_cast<BasicPile*>(game.pileAt(p));
}

inline BasicPile* foundation(const Game& game, int i = 0) {
    return basic(game, {rules::NAME_FOUNDATION}, i);
}
// The columns, tableau piles or plain piles of the tableau, in list order.
inline BasicPile* tableau(const Game& game, int i) {
    return basic(game, {rules::NAME_COLUMN, rules::NAME_TABLEAU_PILE, rules::NAME_PILE}, i);
}
inline BasicPile* cell(const Game& game, int i) {
    return basic(game, {rules::NAME_FREE_CELL}, i);
}
inline BasicPile* reserve(const Game& game, int i = 0) {
    return basic(game, {rules::NAME_RESERVE}, i);
}
// Pyramid's rows in list order: row 0 is the front row of seven cards.
inline BasicPile* row(const Game& game, int i) {
    return basic(game, {rules::NAME_ROW}, i);
}
// The clock piles in list order: the first stands at twelve o'clock.
inline BasicPile* clockPile(const Game& game, int i) {
    return basic(game, {rules::NAME_CLOCK_PILE}, i);
}
inline BasicPile* discard(const Game& game) {
    return basic(game, {rules::NAME_DISCARD_PILE}, 0);
}
// The waste a stock turns onto, and the one its older cards lie on.
inline BasicPile* drawWaste(const Game& game) {
    return basic(game, {rules::NAME_WASTE}, 0);
}
inline BasicPile* waste(const Game& game) {
    return drawWaste(game);
}
inline BasicPile* restWaste(const Game& game) {
    if (BasicPile* second = basic(game, {rules::NAME_SECOND_WASTE}, 0)) return second;
    return basic(game, {rules::NAME_WASTE}, 1);
}
// The stock, or Cruel's redeal spot; Strategy's is a plain pile of cards to place.
inline Pile* stock(const Game& game) {
    return pile(game, {rules::NAME_STOCK, rules::NAME_REDEAL_SPOT}, 0);
}
inline DrawStock* drawStock(const Game& game) {
    return dynamic_cast<DrawStock*>(stock(game));
}
inline DealRowStock* dealRowStock(const Game& game) {
    return dynamic_cast<DealRowStock*>(stock(game));
}
// Corona's columns: the upper row is tableau piles 1 to 6, the lower 7 to 12.
inline BasicPile* upper(const Game& game, int i) {
    return numbered(game, rules::NAME_TABLEAU_PILE, 1 + i);
}
inline BasicPile* lower(const Game& game, int i) {
    return numbered(game, rules::NAME_TABLEAU_PILE, 7 + i);
}

} // namespace named
