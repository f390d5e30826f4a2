#include "engine/card_rule.h"

bool SameSuitUpRule::accepts(const Card* card, const Card* onto) const {
    if (!onto) return card->rank == ACE;
    return card->suit == onto->suit && card->rank == onto->rank + 1;
}

bool AnySuitUpRule::accepts(const Card* card, const Card* onto) const {
    if (!onto) return card->rank == ACE;
    return card->rank == onto->rank + 1;
}

bool UpOrDownRule::accepts(const Card* card, const Card* onto) const {
    if (!onto) return false;
    if (onto->rank == KING)
        return wrap_ ? (card->rank == ACE || card->rank == QUEEN) : card->rank == QUEEN;
    if (onto->rank == ACE) return wrap_ ? (card->rank == KING || card->rank == 2) : card->rank == 2;
    return card->rank == onto->rank + 1 || card->rank == onto->rank - 1;
}

bool SameSuitUpWrapRule::accepts(const Card* card, const Card* onto) const {
    if (!onto) return baseRank_ == 0 || card->rank == baseRank_;
    const bool rankFits = card->rank == onto->rank + 1 || (onto->rank == KING && card->rank == ACE);
    return rankFits && card->suit == onto->suit;
}

bool DownRule::accepts(const Card* card, const Card* onto) const {
    if (!onto) return emptyAccepts_;
    if (card->rank != onto->rank - 1) return false;
    return !sameSuit_ || card->suit == onto->suit;
}

bool AlternateDownRule::accepts(const Card* card, const Card* onto) const {
    if (!onto) return !kingOnlyOnEmpty_ || card->rank == KING;
    const bool rankFits =
        card->rank == onto->rank - 1 || (wrap_ && onto->rank == ACE && card->rank == KING);
    return rankFits && card->isBlack() != onto->isBlack();
}
