#include "games/safe_play.h"

Pile* firstEmptyPile(Pile* const* piles, int count) {
    for (int i = 0; i < count; ++i)
        if (piles[i]->count() == 0) return piles[i];
    return nullptr;
}

Pile* foundationWithSuit(int suit, Pile* const* foundations) {
    for (int i = 0; i < 4; ++i) {
        Pile* f = foundations[i];
        if (!f->isEmpty() && f->topCard() && f->topCard()->suit == suit) return f;
    }
    return nullptr;
}

bool reachedRank(int needed, int topRank, int baseRank, bool wrap) {
    if (!wrap) return topRank >= needed;
    int d = needed - baseRank;
    if (d < 0) d += 13;
    if (d == 0) return true;
    if (topRank == 0) return false;
    int u = topRank - baseRank;
    if (u < 0) u += 13;
    return u >= d;
}

std::unique_ptr<CardMove> findSafeFoundationMove(Pile* const* sources, int sourceCount,
                                                 Pile* const* foundations, int baseRank,
                                                 bool wrap) {
    for (int s = 0; s < sourceCount; ++s) {
        Pile* source = sources[s];
        if (source->count() == 0) continue;
        const Card* c = source->topCard();
        if (!c) continue;
        const int last = source->count() - 1;
        if (c->rank == baseRank) {
            if (Pile* empty = firstEmptyPile(foundations, 4))
                return std::make_unique<CardMove>(last, source, empty, true);
            continue;
        }
        const int below = c->rank == ACE ? KING : c->rank - 1;
        int top[4] = {0, 0, 0, 0};
        for (int f = 0; f < 4; ++f)
            if (!foundations[f]->isEmpty())
                if (const Card* t = foundations[f]->topCard()) top[t->suit & 3] = t->rank;
        const bool othersReached = c->isBlack()
                                       ? reachedRank(below, top[HEARTS], baseRank, wrap) &&
                                             reachedRank(below, top[DIAMONDS], baseRank, wrap)
                                       : reachedRank(below, top[CLUBS], baseRank, wrap) &&
                                             reachedRank(below, top[SPADES], baseRank, wrap);
        if (top[c->suit & 3] == below && othersReached)
            if (Pile* target = foundationWithSuit(c->suit, foundations))
                return std::make_unique<CardMove>(last, source, target, true);
    }
    return nullptr;
}

std::unique_ptr<CardMove> findSafeFoundationMove(const std::vector<Pile*>& sources,
                                                 const std::vector<Pile*>& foundations,
                                                 int baseRank, bool wrap) {
    if (foundations.size() != 4) return nullptr;
    return findSafeFoundationMove(sources.data(), int(sources.size()), foundations.data(), baseRank,
                                  wrap);
}
