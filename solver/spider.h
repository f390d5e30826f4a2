// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Spider's own search (one, two or four suits): piles 0..7 the foundations,
// 8..17 the columns, 18 the stock that deals a row.
//
// The search works on a packed position of its own (spider::Pos: the
// columns' cards one after the other with how many lie face down in each,
// the cards left in the stock, the suits put away; 128 bytes), copied whole
// and changed in place, and keeps for the position it expands each column's
// value and hash, so a child's value and key are made again from the two
// columns its move changes.
//
// Best first over the moves the first stage keeps (only the whole run of
// one suit from the top of a column; never off a card it fits onto another
// of no better suit, nor a whole column onto an empty one; onto a card of
// its suit before one of another, onto a card before an empty column; a
// whole suit home alone), taking turns with two weighings under node
// budgets growing twofold each round up to 32,000 nodes and then staying
// there (with a spread twice as wide), each turn from the start with a
// spread drawn afresh for every position, so that each round follows other lines among positions of
// about the same value (many short rounds find more wins than a few long
// ones). Within a memory budget it
// keeps only every fourth level's positions whole (the others played again
// from them), a fixed table of 32-bit fingerprints for the positions met,
// halves its waiting list when room runs short and, when the room is
// spent, goes on from halfway down the line to its most promising waiting
// position. Because moves are left out and positions forgotten this finds
// wins only; when the turns end without one, the general search (complete,
// its "lost" a proof) decides with what is left of the budget. Every line
// found is played through the rules layer before it is given as a win.

#include <cstdint>
#include <vector>

#include "rules/rules.h"
#include "solver/general.h"
#include "solver/stage.h"

namespace solver {

Result solveSpider(const rules::GameRules& g, const rules::Table& t, const Budget& budget);

namespace spider {

constexpr int COLUMNS = 10, COLUMN_PILE = 8, STOCK_PILE = 18, SUIT_CARDS = 13, DECK = 104;
// Step::from of a deal from the stock; Step::to of a whole suit put away.
constexpr uint8_t DEAL = 15, HOME = 15;

// The columns' cards (face-up form, 1..52) one after the other from column
// 0; in each column the lowest down[c] cards are face down.
struct Pos {
    uint8_t cards[DECK];
    uint8_t len[COLUMNS];
    uint8_t down[COLUMNS];
    uint8_t stock; // cards left in the stock
    uint8_t found; // suits put away
    uint8_t pad[2];
    bool operator==(const Pos&) const = default;
};

// The stock's cards from the bottom up (the top one is dealt to column 0).
struct Stock {
    uint8_t cards[DECK] = {};
};

// One move: count cards from the top of column from onto column to (HOME:
// a whole suit to a foundation), or a deal (from == DEAL).
struct Step {
    uint8_t from = DEAL, to = 0, count = 0;
};

// The packed form of a Spider table; false when the table is not one this
// search knows (other piles, face-down cards above face-up ones, partly
// filled foundations).
bool pack(const rules::GameRules& g, const rules::Table& t, Pos& p, Stock& stock);
// Where each column starts in Pos::cards (st[COLUMNS] is the total).
void starts(const Pos& p, int* st);
// How many cards at the top of column c form a run of one suit.
int runLength(const Pos& p, const int* st, int c);
// Plays a step on the packed position (the step must be legal).
void apply(Pos& p, const Stock& stock, Step m);
// The rules layer's move for a step from table t (the position p packs).
rules::Move toRules(const rules::Table& t, Step m);
// Plays the line from root through the rules layer, each move checked
// legal; true when it ends in a win. out gets the rules layer's moves.
bool replay(const rules::GameRules& g, const rules::Table& root, const std::vector<Step>& line,
            std::vector<rules::Move>& out);

} // namespace spider

} // namespace solver
