// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The drawn game: the view of one game's declaration (rules/rules.h). It
// turns pointer input into the rules layer's moves, animates them and their
// automatic follow-ups, keeps the bounded undo history, deals from a deal
// number through the rules layer, counts moves and keeps the playing clock,
// and reads and writes the saved-game encoding of the table.

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "engine/card.h"
#include "engine/move_record.h"
#include "engine/pile.h"
#include "engine/save_buffer.h"
#include "rules/rules.h"

enum DragState : int32_t { DRAG_NONE = 0, DRAG_HELD = 1, DRAG_SELECTED = 2 };
enum DealMode : int32_t { DEAL_RANDOM = 0, DEAL_SAME = 1, DEAL_NUMBER = 2 };

constexpr int UNDO_LIMIT = 20;

// Where the game clock reads whole seconds. The system's source counts the
// seconds of the monotonic clock, so a change of the wall clock changes no
// playing time. Tests replace it; resetTimeSource brings back the system's.
using TimeSource = int32_t (*)();
void setTimeSource(TimeSource source);
void resetTimeSource();
int32_t currentTime();
// Milliseconds until currentTime() next steps, 1 to 1000: when a running game
// clock next shows another second.
int millisecondsToNextClockSecond();

class Game : public PileOwner {
public:
    // The game of a declaration, built from it: the card size, the deck, and
    // each declared pile drawn where and as the declaration's view says, of
    // the kind its rule gives.
    explicit Game(const rules::GameRules& g);
    virtual ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // Won as the rules layer declares it (a game without a declaration says
    // for itself).
    virtual bool isWon();
    // Pointer input. In a pair game (the declaration's maxSelected) a press
    // selects a free card, and a selection adding up to 13 is removed.
    void onPress(int x, int y);
    void onRelease(int x, int y);
    void onDrag(int x, int y);
    void undo();
    // Makes the last undone move again, with its automatic chain. Any new
    // move forgets what could be redone.
    void redo();
    bool canRedo() const;
    // Makes a player's action given in the rules layer's terms (a card move,
    // a stock click, a removal) as the pointer would, when the game allows
    // it; true when it did. Redo, keyboard play and solvers use it.
    bool playAction(const rules::Move& action);
    int redoSize() const { return int(redo_.size()); }
    // The action redo would make, or null.
    const rules::Move* redoAction() const { return redo_.empty() ? nullptr : &redo_.back(); }
    void newDeal(int mode, uint32_t dealNumber);
    // The automatic move that follows a finished move: the rules layer's.
    std::unique_ptr<MoveRecord> nextAutoMove();
    // The declaration's bookkeeping after a card has moved (Duchess's
    // opening, Strategy's phase), taken into the variant's state.
    virtual void afterMove();
    // The variant state the declaration keeps (base rank, opened, phase) as
    // one number, and set back from one; a card move's undo restores it.
    virtual int32_t extraState() const;
    virtual void setExtraState(int32_t value);
    virtual void afterDeal() {}
    // The saved game's bytes of variant state after the piles, as the
    // declaration gives them (SavedForm), and their reading back.
    virtual void saveExtra(SaveWriter& w) const;
    virtual void loadExtra(SaveReader& r);
    void setLifted(bool flag);

    // The game's declaration: its rules on the compact table, how it is
    // dealt, what its piles are called. Every game has one; the piles are
    // the view of the declared piles, in the same order.
    const rules::GameRules* rules() const override { return rules_; }
    // The compact table of the current position: every pile's entries and
    // the variant state.
    rules::Table table() const;
    // Sets the position from a compact table: the deck's cards in index
    // order take the codes of the entries, the variant state follows the
    // table. The undo history, the selection and any animation are dropped.
    // A table that does not fit this game (other piles, more cards than the
    // deck, a byte that is no card, an empty place where the game keeps
    // none) changes nothing and gives false.
    bool setTable(const rules::Table& t);
    // A click on stock pile p: the rules layer's stock move when the click
    // changes the table, recorded with its exact undo; false when it does not.
    bool clickStock(int p);

    // Whether the game leaves empty places in its piles (cards removed in
    // pairs). A saved table with empty places is unreadable for every other
    // game, since moves and layouts there count on every entry holding a card.
    virtual bool keepsEmptyPlaces() const { return selectsPairs(); }

    // The deck rule a saved table is checked against (rules::SavedDeck).
    int savedDeck() const {
        return rules_ ? int(rules_->saved.deck) : int(rules::SAVED_DECK_UNCHECKED);
    }

    // Pair games: the cards selected so far, as pile and entry.
    bool selectsPairs() const { return rules_ && rules_->maxSelected > 0; }
    int selectedCount() const { return selectedCount_; }
    int selectedEntry(int i) const { return selectedEntries_[size_t(i)]; }
    int selectedPile(int i) const { return selectedPiles_[size_t(i)]; }

    // The size of this game's cards in playfield units (the declaration's
    // view); every pile of the game takes it over.
    int cardWidth() const { return cardWidth_; }
    int cardHeight() const { return cardHeight_; }
    // Where random deals take their numbers: by default the game's own
    // source, so that a second game (a solver copy, a deal filter, a tool)
    // never draws from the player's. The host hands the game it shows
    // GlobalRandom::next.
    using DealSource = int32_t (*)();
    void setDealSource(DealSource source) { dealSource_ = source; }
    void seedOwnDeals(uint32_t seed) { ownRandom_.seed(seed); }
    Pile* pileAt(int i) const { return piles_[size_t(i)]; }
    int pileCount() const { return int(piles_.size()); }
    int indexOfPile(const Pile* pile) const;
    Deck* deck() const { return deck_.get(); }
    // Whether a pick takes the run above the card, as the declaration says.
    bool runPicking() const { return rules_ && rules_->runPicking; }
    bool isAnimating() const;
    void advance(float seconds);
    void pushHistory(std::unique_ptr<MoveRecord> record);
    bool canUndo() const { return !history_.empty(); }
    int historySize() const { return int(history_.size()); }
    int moves() const { return moveCount_; }
    void setMoves(int n) { moveCount_ = n; }
    void resetClock();
    void startClock();
    void pauseClock();
    bool isClockPaused() const { return clockPaused_; }
    int32_t elapsedSeconds() const;
    void setElapsedSeconds(int32_t seconds);
    void clearPick();

    Card* pickedCard() const { return pickedCard_; }
    Pile* pickedPile() const { return pickedPile_; }
    int pickedIndex() const { return pickedIndex_; }
    int dragState() const { return dragState_; }
    int dragDx() const { return dragDx_; }
    int dragDy() const { return dragDy_; }
    const MoveRecord* currentMove() const { return currentMove_.get(); }
    // The newest record of the undo history, or null.
    const MoveRecord* lastRecord() const {
        return history_.empty() ? nullptr : history_.back().get();
    }

    // Writes the table (pile blocks, variant bytes, deal number, moves and
    // time) and returns the number of bytes written; the statistics follow
    // at that position.
    int save(uint8_t* buffer, int size) const;
    // Reads a table written by save. Returns the position where the
    // statistics block starts, or -1 when the buffer ended before it. A
    // buffer that does not describe a valid table (it runs out inside the
    // pile blocks, names more cards than the deck holds, holds a byte that
    // is no card, or gives a table this game cannot have, see tableFits)
    // leaves the table as it was and returns -2.
    //
    // When next is given (the first bytes of what is stored after the table,
    // nextSize of them), the table counts only when they follow it: a table
    // read with the piles of another game ends somewhere else.
    int load(const uint8_t* buffer, int size, const uint8_t* next = nullptr, int nextSize = 0);
    // Reads a table as load does, but takes it whether or not tableFits: for
    // tests and tools that set up positions of a few cards.
    int loadPosition(const uint8_t* buffer, int size);

    // The move test shared by every input path: the rules layer's.
    bool canMove(Pile* from, Pile* to, int index);
    // May the player pick up the card at index (with the run above it)? The
    // rules layer's answer.
    bool canPick(Pile* pile, int index);
    // Applies a player move: a card move made current, then afterMove.
    void startPlayerMove(Pile* from, int index, Pile* to);

protected:
    // A game without piles, for tests that build their own: its
    // declaration, deck, card size and piles are set by hand.
    Game();
    void setRules(const rules::GameRules* r) { rules_ = r; }
    void setDeck(std::unique_ptr<Deck> deck) { deck_ = std::move(deck); }
    void setCardSize(int width, int height);
    // Ownership helpers for piles built by hand (tests).
    template <class P, class... Args> P* makePile(Args&&... args) {
        auto pile = std::make_unique<P>(std::forward<Args>(args)...);
        P* raw = pile.get();
        ownedPiles_.push_back(std::move(pile));
        addPile(raw);
        return raw;
    }
    void clearHistory() {
        history_.clear();
        redo_.clear();
    }
    bool replaying() const { return replaying_; }

    struct Found {
        Card* card = nullptr;
        Pile* pile = nullptr;
        int index = -1;
    };
    Found findPileAt(int x, int y, bool forPick);
    void putBack(Pile* pile);
    void finishAnimation();

    Card* pickedCard_ = nullptr;
    Pile* pickedPile_ = nullptr;
    int dragState_ = DRAG_NONE;
    int pickedIndex_ = 0;

private:
    // The records change the table of the game they belong to.
    friend class MoveRecord;

    void buildFromDeclaration(const rules::GameRules& g);
    // Takes a pile into the list, with the game's card size.
    void addPile(Pile* pile);
    // The declared rule of pile p with the flags the current table gives it.
    rules::PileRule pileRule(int p) const override;
    // Shows a table the rules layer made from the current one (same piles,
    // the same cards): each card keeps its card object, so a card that stays
    // where it lay does not move, and every pile that changed is laid out at
    // once, or with glide set made to glide from where its cards are drawn.
    // The history and the selection stay. Gives the piles laid out anew.
    std::vector<Pile*> showTable(const rules::Table& t, bool glide);
    // Whether the table on the piles is one this game can have in play, as
    // its declaration's SavedForm says: the cards its deck is made of, no
    // pile over its capacity, the faces, build order and fixed bottom cards
    // of its piles, each pile's saved state in range, and the game's own
    // conditions. Always true for a declaration that names no saved deck.
    // The saved-game reader refuses a table that fails it.
    bool tableFits() const;
    int32_t nextDealNumber();
    int maxSelected() const { return rules_ && rules_->maxSelected > 1 ? rules_->maxSelected : 1; }
    bool selectionSumIs13() const;
    // The variant state into a compact table, and taken back from one (only
    // what the declaration keeps).
    void writeTableState(rules::Table& t) const;
    void readTableState(const rules::Table& t);
    void applyState(int baseRank, int opened, int phase);
    // How often each card (suit x 13 + rank - 1) is in the deck, as every
    // shuffle makes it up, and how often it lies on the table.
    std::vector<int> deckMakeUp() const;
    std::vector<int> tableMakeUp() const;
    // Pair games (engine/pair_game.cpp): a press, the selected cards
    // removed as one move, a removal given as an action.
    void pairPress(int x, int y);
    void removeSelection();
    bool playRemoval(const rules::Move& action);
    void liftSelection(bool flag);
    void growSelection(int n);

    std::vector<std::unique_ptr<Pile>> ownedPiles_;
    std::unique_ptr<Deck> deck_;
    std::vector<Pile*> piles_;
    std::unique_ptr<MoveRecord> currentMove_;
    std::deque<std::unique_ptr<MoveRecord>> history_;
    int dragDx_ = 0, dragDy_ = 0;
    int pressX_ = 0, pressY_ = 0;
    int grabOffsetX_ = 0, grabOffsetY_ = 0;
    bool clockPaused_ = true;
    int moveCount_ = 0;
    int32_t clockStart_ = 0;
    int32_t clockAccumulated_ = 0;
    Card* highlightedCard_ = nullptr;
    uint8_t baseRank_ = 0, opened_ = 0, phase_ = 0;
    int selectedCount_ = 0;
    std::vector<int> selectedEntries_;
    std::vector<int> selectedPiles_;
    int cardWidth_ = DEFAULT_CARD_WIDTH;
    int cardHeight_ = DEFAULT_CARD_HEIGHT;
    DealSource dealSource_ = nullptr;
    const rules::GameRules* rules_ = nullptr;
    // Undone actions, the last undone at the back, and the key of the table
    // they apply to.
    std::vector<rules::Move> redo_;
    uint64_t redoKey_ = 0;
    bool replaying_ = false;
    RandomSource ownRandom_;

    // What a read checks beyond the bytes themselves.
    struct LoadCheck {
        bool fits = false;             // tableFits
        const uint8_t* next = nullptr; // bytes that must follow the table
        int nextSize = 0;
    };
    int loadUnchecked(const uint8_t* buffer, int size, const LoadCheck& check, bool& valid);
    int loadOrKeep(const uint8_t* buffer, int size, const LoadCheck& check);
};
