#pragma once
// Freecell: all cards dealt face up to eight columns built down in alternate
// colours, four free cells of one card each, four foundations built up in
// suit from the ace. A run may move at once only as long as the free cells
// and empty columns could carry it card by card.

#include "engine/game.h"

class FreecellGame : public Game {
public:
    FreecellGame();

    bool isWon() override;
    std::unique_ptr<MoveRecord> nextAutoMove() override;
    bool allowMove(Pile* from, int index, Pile* to) override;
    bool allowPick(Pile* pile, int index) override;

    BasicPile* foundation(int i) const { return foundations_[i]; }
    BasicPile* tableau(int i) const { return tableau_[i]; }
    BasicPile* cell(int i) const { return cells_[i]; }

private:
    int emptyCellCount() const;
    int emptyTableauCount() const;
    // The longest run that may move onto a card: (free cells + 1) doubled
    // for every empty column.
    int maxRunLength() const;
    bool isAlternatingRun(const Pile* pile, int index) const;
    // ranks[suit]: cards on the foundation showing that suit, 0 when none does.
    static bool isSafeToPlay(const Card& card, const int ranks[4]);
    BasicPile* foundationFor(int suit) const;

    BasicPile* foundations_[4];
    BasicPile* tableau_[8];
    BasicPile* cells_[4];
};
