// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The rules of every game of the collection on the compact table: which
// moves are legal, what each does, the automatic moves that follow it, and
// when the game is won. The drawn game (engine/game.h) asks this layer, and
// so do the tests, the soak and the solver; it knows nothing of pixels,
// animation or the saved game.
//
// A game is a declaration (GameRules): its piles in list order with their
// kind, build rule and flags, the automatic play policy and the stock
// policy, and hooks only where a game truly differs.

#include <cstdint>
#include <string>
#include <vector>

#include "rules/table.h"

namespace rules {

// The game types, numbered as in the game catalogue.
enum Variant : int {
    KLONDIKE_1 = 0,
    KLONDIKE_3 = 1,
    FREECELL = 2,
    IDIOTS_DELIGHT = 3,
    PYRAMID = 4,
    GOLF = 5,
    YUKON = 6,
    CANFIELD = 7,
    SCARAB = 8,
    DUCHESS = 9,
    CLOCK = 10,
    STRATEGY = 11,
    ACES_UP = 12,
    CORONA = 13,
    SPIDER_1 = 14,
    SPIDER_2 = 15,
    SPIDER_4 = 16,
    CRUEL = 17,
    VARIANT_COUNT = 18
};

enum MoveKind : uint8_t {
    TRANSFER = 0,   // one card or a run from a pile onto another
    PLACE = 1,      // Strategy: the stock's top card onto a pile
    OPEN = 2,       // Duchess: the opening move, a reserve card to a foundation
    STOCK_TURN = 3, // a stock click that turns cards
    REDEAL = 4,     // a stock click that turns the waste back, or gathers and deals again
    DEAL_ROW = 5,   // a stock click that deals one card onto each of its piles
    REMOVE = 6      // a king, or two cards adding up to 13, taken off the table
};

// Move flags.
constexpr uint8_t KEEP_FACE = 1; // a transfer that leaves the exposed card's face as it is

struct Move {
    uint8_t kind = TRANSFER;
    uint8_t from = 0;              // source pile; the stock for the stock kinds; first card's pile
    uint8_t index = 0;             // entry of the (first) card
    uint8_t to = 0;                // destination pile of a transfer
    uint8_t from2 = 0, index2 = 0; // the second card of a pair
    uint8_t cards = 0;             // REMOVE: 1 or 2
    uint8_t flags = 0;

    bool operator==(const Move&) const = default;
};

enum PileKind : uint8_t { BASIC, DRAW_STOCK, DEAL_ROW_STOCK, REDEAL_STOCK };

enum BuildKind : uint8_t {
    ANY_CARD,          // no rule: any card
    SAME_SUIT_UP,      // ace on empty, then up in suit
    ANY_SUIT_UP,       // ace on empty, then up in any suit
    UP_OR_DOWN,        // one rank up or down, nothing on empty; wrap joins king and ace
    SAME_SUIT_UP_BASE, // the table's base rank on empty (any while 0), up in suit round the corner
    DOWN,              // one rank down; sameSuit, emptyAccepts
    ALTERNATE_DOWN     // one rank down in the other colour; kingOnlyOnEmpty, wrap
};

struct Build {
    uint8_t kind = ANY_CARD;
    bool wrap = false;
    bool sameSuit = false;
    bool emptyAccepts = false;
    bool kingOnlyOnEmpty = false;
};

struct PileRule {
    uint8_t kind = BASIC;
    Build build;
    int16_t maxCards = 999;
    bool acceptsDrops = false;
    bool draggable = true;
    bool acceptsRuns = false;
    bool pickFromMiddle = false;
    bool wholePileRuns = false;
    bool onlyTopFaceUp = false;
    bool autoTurnTop = true;
    int8_t coveredBy = -1; // picked only while that pile is empty
    // Stocks.
    int8_t drawWaste = -1, restWaste = -1;
    uint8_t drawCount = 1;
    int8_t redealLimit = -1;                  // -1 without limit
    uint8_t firstTarget = 0, targetCount = 0; // the piles a row deal or a redeal serves
};

enum AutoPolicy : uint8_t {
    AUTO_NONE,
    AUTO_SAFE,       // safe play to four foundations of one deck
    AUTO_FREECELL,   // Freecell's own safe play
    AUTO_TWO_DECKS,  // Corona: two-deck safe play, then empty columns refilled
    AUTO_BASE_REFILL // Canfield: base cards up, then empty columns refilled
};

struct GameRules;
using PickHook = bool (*)(const GameRules&, const Table&, int pile, int index);
using MoveHook = bool (*)(const GameRules&, const Table&, int from, int index, int to);
using AfterMoveHook = void (*)(const GameRules&, Table&);
using FlagsHook = void (*)(const Table&, int pile, PileRule& rule);
using WonHook = bool (*)(const GameRules&, const Table&);

// What the solver may know of a game beyond its moves: which piles it may
// treat as interchangeable (their order never bears on a win), and which of
// its searches decides the game.
enum SearchKind : uint8_t {
    SEARCH_GENERAL, // the general search over the rules layer's moves
    SEARCH_GOLF,
    SEARCH_PYRAMID,
    SEARCH_ACES_UP,
    SEARCH_CLOCK,
    SEARCH_FREECELL, // Freecell's own packed search (solver/freecell.h)
    SEARCH_SPIDER,   // Spider's best-first stages, then the general search (solver/spider.h)
    SEARCH_STRATEGY, // Strategy's placing search, then the general search (solver/strategy.h)
    SEARCH_KLONDIKE, // Klondike's and Yukon's packed search (solver/klondike.h)
    SEARCH_RESERVE,  // the reserve and stock games' stock-step search (solver/reserve_games.h)
    SEARCH_SCARAB,   // Scarab's packed search (solver/scarab.h)
    SEARCH_CRUEL,    // Cruel's packed search (solver/cruel.h)
    SEARCH_CANFIELD, // Canfield's packed search, the stock as macro moves (solver/canfield.h)
    SEARCH_IDIOTS_DELIGHT, // Idiot's Delight's packed search (solver/idiots_delight.h)
    SEARCH_CORONA,         // Corona's packed stock-step search (solver/corona.h)
    SEARCH_YUKON           // Yukon's packed search (solver/yukon.h)
};

// How a best-first stage weighs a position.
enum Weighing : uint8_t {
    WEIGH_GENERAL, // the solver's own measure: cards put away, turned up, in order
    WEIGH_SPIDER   // suits put away, cards turned up, runs of one suit, empty columns
};

// Moves a best-first stage that only looks for wins leaves out.
enum Pruning : uint8_t {
    PRUNE_NONE,
    PRUNE_SPIDER_RUNS // runs moved off a card they fit, whole piles onto empty ones
};

struct PileGroup {
    uint8_t first = 0, count = 0;
    int8_t whileEmpty = -1; // -1 always; else interchangeable only while this pile is empty
};

// Tests that prove a position lost without searching it.
enum DeadEndTest : uint8_t {
    DEAD_END_NONE,
    // Strategy: the cards still to be placed close a circle of "must leave
    // first" demands on every pile.
    DEAD_END_PLACING_CIRCLE,
    // One deck built up in suit on foundations that give nothing back, columns
    // built down in alternate colours that take only a king when empty: a
    // card that is not a king lies above a lower card of its suit (in a
    // column, or in a waste that will never be turned back), and both cards
    // it could go onto are on a foundation or beneath it. It can then never
    // leave, nor the card beneath it come out.
    DEAD_END_BLOCKED_CARD
};

// Moves the general search may take alone because no other move from the
// position can do better (bits).
enum Dominance : uint8_t {
    // The waste's top card goes to its foundation when the game's safe
    // automatic play would take it from a column, and taking it out of the
    // waste cannot change which cards the stock offers later (it turns one
    // card at a time, or it will never be turned back again).
    DOMINATE_SAFE_WASTE = 1,
    // A card whose foundation takes it goes there as the one move of the
    // position when no card could ever want to lie on it: both cards of the
    // other colour one rank down are home, or both two ranks down and the
    // other suit of its colour three ranks down (then each card that could go
    // onto it can go home instead, and so can the one card that could lie on
    // that). Sound where a column's face-up cards always form a run (so a
    // card placed onto it carries at most that one card), as in Klondike.
    DOMINATE_HOME_BY_RANKS = 2,
    // Where every card of the stock and waste can be shown at any time (one
    // card a click, no redeal limit), a stock or waste card goes onto a
    // column only when a card that may lie on it can be taken at once: the
    // move can wait, with nothing lost, until just before the first card is
    // laid on it (Klondike's packed search, solver/klondike.cpp).
    DOMINATE_TALON_FOR_USE = 4,
    // A column's whole run that is not headed by a king goes onto another
    // column, leaving its column empty, only when a king can be taken at
    // once: only a king may fill the empty column, and the move can wait
    // until just before one does (Klondike's packed search).
    DOMINATE_EMPTY_FOR_KING = 8
};

struct SolverPolicy {
    uint8_t search = SEARCH_GENERAL;
    PileGroup interchangeable[4];
    uint8_t groupCount = 0;
    // The general search's best-first first stage (wins only): how many
    // positions it may hold (0: no such stage), its weighing and pruning.
    uint32_t firstStageStore = 0;
    uint8_t weighing = WEIGH_GENERAL;
    uint8_t pruning = PRUNE_NONE;
    uint8_t deadEnd = DEAD_END_NONE;
    // The general search tries the moves of a position by how promising the
    // positions they lead to look (cards put away, turned up, in order),
    // not only by the kind of move: faster on samples of this game's deals.
    bool weighPositions = false;
    uint8_t dominance = 0; // Dominance bits
    // Where the cards put away lie, for the general search's measure of
    // progress: with wonPiles, those piles; else piles putAwayFirst ..
    // putAwayFirst + putAwayCount - 1 (Golf's home pile, Clock's hours);
    // with neither, progress is the cards gone from the table.
    uint8_t putAwayFirst = 0, putAwayCount = 0;
    // The general search weighs a move by the position it leads to alone,
    // with Freecell's weighing (solver/freecell.h), not the general measure.
    bool freecellMoveWeights = false;
    // A move to an empty pile of a group of interchangeable piles where an
    // earlier pile of the group is empty too leads where the move there
    // leads, and a whole pile moved to an empty pile of its own group leads
    // back to the same position: the general search tries only the first
    // (sound where the automatic play after the move cannot tell the empty
    // piles of the group apart, as Freecell's cannot).
    bool firstEmptyOnly = false;
    // A game's own search first looks this many positions with the general
    // search's move order (0: not at all), for the wins that order finds
    // soon (SEARCH_KLONDIKE).
    uint32_t generalLookNodes = 0;
    // The reserve games' search (SEARCH_RESERVE): how it weighs a position
    // in its best-first stage (per card on the foundations, in the reserves,
    // in the waste, in the stock, face down, lying on a card it does not
    // build on; per empty column; per stock turn of the step that led there),
    // and whether the general search, not its own complete search, decides
    // once that stage has given up (firstStageStore positions, 0: as memory
    // allows).
    struct Weights {
        int16_t found = 100, reserve = 12, waste = 10, stock = 10, faceDown = 10, misplaced = 10,
                empty = 10, turn = 30;
        // Per card above a lower card of its suit in a pile or the waste
        // (Corona's own search).
        int16_t buried = 0;
    } weights;
    bool proofByGeneral = false;
    // No rule of the game reads a card's suit or colour (Scarab): the
    // reserve games' search takes cards of one rank as alike.
    bool ranksOnly = false;
    // Positions the general search may first spend on its own greedy line
    // before the reserve games' stages (0: none).
    uint32_t generalProbe = 0;
    // Canfield's and Idiot's Delight's searches: how many positions their
    // best-first stage expands before the depth-first search goes on from
    // the positions it left (0: depth first from the start).
    uint32_t bestFirstNodes = 0;
};

// How a game is dealt: the deck, the cards moved to its front before
// dealing, and how many cards each pile is given (one card to each pile that
// still wants one, in pile order, round after round).
struct DealPlan {
    uint8_t decks = 1, suits = 4;
    uint8_t fixed[12] = {}; // face-up card bytes brought to the front of the deck, in order
    uint8_t fixedCount = 0;
    uint8_t cards[MAX_PILES] = {};
    uint8_t faceDown[MAX_PILES] =
        {}; // of a pile's dealt cards, how many from the bottom lie face down
};

// What the help pages call a pile: the kind of place it is and its number
// among the places of that kind, counted in reading order (from the top
// row down, left to right); 0 for the one place of its kind, which has no
// number. A clock pile's number is its hour.
enum NameKind : uint8_t {
    NAME_PILE,
    NAME_FOUNDATION,
    NAME_COLUMN,
    NAME_FREE_CELL,
    NAME_RESERVE,
    NAME_ROW,
    NAME_WASTE,
    NAME_SECOND_WASTE,
    NAME_STOCK,
    NAME_TABLEAU_PILE,
    NAME_DISCARD_PILE,
    NAME_CLOCK_PILE,
    NAME_REDEAL_SPOT
};

struct PileName {
    uint8_t kind = NAME_PILE;
    uint8_t number = 0;
};

// How a game is drawn, on the playfield of 640 x 448 units (y up): the size of its cards,
// and for each pile the corner where its first card lies, the way its cards fan, the step
// from one card to the next (in 1/256 units, after a face-up and after a face-down card) and
// whether its empty place is outlined.
enum class Fan : uint8_t { UP, RIGHT, DOWN, LEFT };

struct PileView {
    int16_t x = 0, y = 0;
    Fan fan = Fan::UP;
    int16_t faceUpStep = 0, faceDownStep = 0;
    bool outline = false;
    // The outline shows only while the table's phase is 0 (Strategy's placing).
    bool outlineWhilePlacing = false;
};

struct GameView {
    int16_t cardWidth = 64, cardHeight = 80;
    PileView piles[MAX_PILES];
};

// The view of a game type, as the window draws it (rules/view.cpp).
GameView viewOf(int variant);

// What a table read back from a saved game may hold, as each game declares
// it: which cards of its deck, and for each pile the faces its cards show in
// play, whether they lie as its build rule builds them and a card it always
// has at the bottom.
enum SavedDeck : uint8_t {
    SAVED_DECK_UNCHECKED = 0, // no check (a declaration that says nothing)
    SAVED_DECK_WHOLE = 1,     // every card of the deck, each exactly once
    SAVED_DECK_PART = 2,      // cards of the deck, none more often than the deck has it
};
enum PileFaces : uint8_t {
    FACES_ANY = 0,   // not fixed
    FACES_UP = 1,    // every card face up
    FACES_DOWN = 2,  // every card face down
    FACES_UNDER = 3, // face-down cards only under face-up ones, the top card face up
};
struct SavedPile {
    uint8_t faces = FACES_ANY;
    bool built = false;      // bottom card on the empty pile, each further card onto the one below
    uint8_t fixedBottom = 0; // the face-up byte of the card always at the bottom, 0 for none
};
// The variant state a game keeps beyond its piles (bits of GameRules::state).
enum VariantState : uint8_t {
    STATE_BASE_RANK = 1, // Table::baseRank
    STATE_OPENED = 2,    // Table::opened; the base rank counts only once opened
    STATE_PHASE = 4      // Table::phase, 0 or 1
};
// The bytes of variant state a saved game stores after its piles
// (SavedForm::stateBytes of them): written from the table, and read back into
// a table that already holds the saved piles, which sets the state from the
// bytes or the piles; false refuses the saved game.
using SaveStateHook = void (*)(const Table&, uint8_t* bytes);
using LoadStateHook = bool (*)(const GameRules&, const uint8_t* bytes, Table& t);
using TableCheck = bool (*)(const GameRules&, const Table&);
struct SavedForm {
    uint8_t deck = SAVED_DECK_UNCHECKED;
    SavedPile piles[MAX_PILES];
    uint8_t stateBytes = 0;
    SaveStateHook saveState = nullptr;
    LoadStateHook loadState = nullptr;
    // The game's own conditions on a saved table, beyond the shared ones.
    TableCheck fits = nullptr;
};

struct GameRules {
    int variant = 0;
    int pileCount = 0;
    PileRule piles[MAX_PILES];
    bool runPicking = false;
    // A pressed card that fits here goes here at once (Golf, Aces Up).
    int8_t dropTarget = -1;
    // While the table's phase is 0, every press places this pile's top card
    // on the pile pressed (Strategy).
    int8_t sourcePile = -1;
    // Until the table is opened, a transfer is the opening move (Duchess).
    bool openingMoves = false;
    // Pair games: cards are removed in groups adding up to 13, not moved.
    uint8_t maxSelected = 0;

    AutoPolicy autoPolicy = AUTO_NONE;
    uint8_t autoSources[MAX_PILES] = {};
    uint8_t autoSourceCount = 0;
    uint8_t foundations[8] = {};
    uint8_t foundationCount = 0;
    bool autoWrap = false;
    bool baseFromTable = false; // the safe play's base rank is the table's, not the ace
    // Empty columns refilled by AUTO_TWO_DECKS and AUTO_BASE_REFILL, in order.
    uint8_t refillColumns[12] = {};
    uint8_t refillColumnCount = 0;
    uint8_t refillSources[4] = {};
    uint8_t refillSourceCount = 0;
    uint8_t refillKeepFace = 0; // bit i: source i keeps the exposed card's face

    // Won when every pile in wonPiles holds wonCount entries, unless a hook decides.
    uint8_t wonPiles[8] = {};
    uint8_t wonPileCount = 0;
    uint8_t wonCount = 13;

    PickHook allowPick = nullptr;
    MoveHook allowMove = nullptr;
    AfterMoveHook afterMove = nullptr;
    FlagsHook flags = nullptr;
    WonHook won = nullptr;

    SolverPolicy solver;

    DealPlan dealing;
    // The game's bookkeeping once the cards are dealt (Canfield's base rank).
    AfterMoveHook afterDeal = nullptr;

    // Each pile's name, as hints, the screen reader and the help pages give it.
    PileName names[MAX_PILES];

    // How the game is drawn.
    GameView view;

    // The variant state the game keeps (VariantState bits) and what its
    // saved tables may hold.
    uint8_t state = 0;
    SavedForm saved;

    // The rule of pile p with the flags the table's state gives it.
    PileRule pile(const Table& t, int p) const;
};

// The name of pile p as the player reads it: "Column 3", "Free cell 1",
// "Stock", "Clock pile at twelve o'clock" (empty for a pile the game lacks).
std::string pileName(const GameRules& g, int p);
// The word for a kind of place: "Column", "Free cell", "Clock pile".
const char* nameOfKind(uint8_t kind);
// The pile of a game that has the name (kind and number), or -1.
int pileNamed(const GameRules& g, uint8_t kind, int number);

// Would a run whose first card is card go onto onto (0: an empty pile) under
// the build rule? baseRank is the table's, for SAME_SUIT_UP_BASE.
bool accepts(const Build& build, uint8_t card, uint8_t onto, int baseRank);

// The declaration of a game type (0..VARIANT_COUNT-1; others give Klondike Draw 3).
const GameRules& rulesFor(int variant);

// May the player pick up the card at index of pile p (with the run above it)?
bool canPick(const GameRules& g, const Table& t, int p, int index);
// Would the card at index of pile from (with the run above it) be accepted on
// pile to (never its own)? The pick itself is not asked (see canPick).
bool canMove(const GameRules& g, const Table& t, int from, int index, int to);
// Does a click on stock pile p change the table?
bool canClickStock(const GameRules& g, const Table& t, int p);
// Pair games: may the card at index of pile p be selected?
bool isFree(const GameRules& g, const Table& t, int p, int index);
// Pair games: a saved table's rows are emptied only where uncovered, and in
// pairs the cards gone add up to 13 two by two.
bool pairTableFits(const GameRules& g, const Table& t);

// Every legal player move, in a fixed order: stock clicks, then transfers by
// source, entry and destination, then removals.
std::vector<Move> legalMoves(const GameRules& g, const Table& t);
// The same into moves (cleared first), which keeps its storage between calls.
void legalMoves(const GameRules& g, const Table& t, std::vector<Move>& moves);
// The same player action: the same card onto the same pile (a transfer, a
// placement or the opening move), a click on the same stock (whatever it
// does), or the same cards removed.
bool sameAction(const Move& a, const Move& b);
bool isLegal(const GameRules& g, const Table& t, const Move& m);

// Applies one move alone: no state hook, no automatic moves.
void applyMove(const GameRules& g, Table& t, const Move& m);
// The next automatic move the game makes after a move, if any.
bool nextAutoMove(const GameRules& g, const Table& t, Move& out);
// The game's bookkeeping after a card has moved (Duchess's opening, Strategy's
// phase).
void afterMove(const GameRules& g, Table& t);

// What a legal player move does: the move, the game's bookkeeping and the
// whole automatic chain that follows a card move (stock clicks and removals
// start none). The chain is bounded so that a damaged table cannot loop.
struct Undo {
    Table before;
};
Undo play(const GameRules& g, Table& t, const Move& m);
// Restores the table exactly as it was before the move undo was made for.
inline void undo(Table& t, const Undo& u) {
    t = u.before;
}

bool isWon(const GameRules& g, const Table& t);

// The deck of a deal number in dealing order, as face-up card bytes: decks
// times 52 cards, of suits suits (1 or 2 repeat their suits in place of the
// others).
void shuffledDeck(uint32_t dealNumber, int decks, int suits, uint8_t* out);
// The table a deal number gives, exactly as the window deals it. With
// deckIndex (room for MAX_ENTRIES), the place in the deck (after the fixed
// cards are brought forward) each entry was dealt from, for a drawn game
// that deals card objects of its own.
Table deal(const GameRules& g, uint32_t dealNumber, uint8_t* deckIndex = nullptr);

// The safe automatic play the games share, over chosen piles of a table: one
// move of a top card of the sources (in their order) to a foundation.
// One deck, four foundations built up in suit from baseRank (0: not chosen
// yet, never matches); wrap turns the corner from king to ace.
bool safeFoundationMove(const Table& t, const uint8_t* sources, int sourceCount,
                        const uint8_t* foundations, int baseRank, bool wrap, Move& out);
// Two decks (Corona): an ace to the first empty foundation; another card onto
// the card below it unless its twin also lies on top of a source or it would
// run too far ahead of the other foundation of its suit.
bool twoDeckFoundationMove(const Table& t, const uint8_t* sources, int sourceCount,
                           const uint8_t* foundations, int foundationCount, Move& out);
// Whether a foundation whose top card has rank topRank (0 when empty) has come
// at least as far as the rank needed.
bool reachedRank(int needed, int topRank, int baseRank, bool wrap);

} // namespace rules
