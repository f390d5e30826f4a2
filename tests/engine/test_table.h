// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A small configurable game for the engine tests: piles are added by each
// test, cards are put on them straight from the deck, and the hooks can be
// steered and counted.

#include <functional>
#include <memory>
#include <string>

#include "engine/game.h"
#include "engine/stock.h"

class TestTable;

// The declaration of a test table: its piles as the tests add them, and the
// table that owns it, for the hooks the tests steer.
struct TestRules : rules::GameRules {
    TestTable* owner = nullptr;
};

class TestTable : public Game {
public:
    TestTable(int decks = 1, int suits = 4) {
        setDeck(std::make_unique<Deck>(decks, suits));
        decl.owner = this;
        decl.variant = -1;
        decl.dealing.decks = uint8_t(decks);
        decl.dealing.suits = uint8_t(suits);
        decl.allowMove = &vetoMove;
        decl.allowPick = &vetoPick;
        setRules(&decl);
    }

    bool isWon() override { return false; }
    // The test table can hold empty places, as the pair-removal games do.
    bool keepsEmptyPlaces() const override { return keepEmptyPlaces; }
    void afterMove() override { ++afterMoveCalls; }
    void afterDeal() override { ++afterDealCalls; }
    int32_t extraState() const override { return extra; }
    void setExtraState(int32_t value) override {
        extra = value;
        ++setExtraCalls;
    }
    void saveExtra(SaveWriter& w) const override {
        for (int b : extraBytes)
            w.put(b);
    }
    void loadExtra(SaveReader& r) override {
        for (int& b : extraBytes)
            b = r.get();
    }

    // The declared rule of a pile of this table.
    rules::PileRule& ruleOf(const Pile* p) { return decl.piles[indexOfPile(p)]; }
    void setRunPicking(bool v) { decl.runPicking = v; }
    void setDropTarget(const Pile* p) { decl.dropTarget = int8_t(p ? indexOfPile(p) : -1); }
    void setSourcePile(const Pile* p) { decl.sourcePile = int8_t(p ? indexOfPile(p) : -1); }
    // The deal gives the pile count cards, the lowest faceDown of them face down.
    void deals(const Pile* p, int count, int faceDown = 0) {
        decl.dealing.cards[indexOfPile(p)] = uint8_t(count);
        decl.dealing.faceDown[indexOfPile(p)] = uint8_t(faceDown);
    }
    // A column as most games have one: built down in alternate colours,
    // taking runs, picked from the middle.
    static rules::PileRule column() {
        rules::PileRule r;
        r.build.kind = rules::ALTERNATE_DOWN;
        r.acceptsDrops = true;
        r.acceptsRuns = true;
        r.pickFromMiddle = true;
        return r;
    }
    // A foundation built up in suit from the ace, never picked from.
    static rules::PileRule foundation() {
        rules::PileRule r;
        r.build.kind = rules::SAME_SUIT_UP;
        r.maxCards = 13;
        r.acceptsDrops = true;
        r.draggable = false;
        return r;
    }

    // A plain pile, declared with no build rule: any card on it.
    BasicPile* basic(int x, int y, int dealCount = 0, int fan = FAN_DOWN, int maxCards = 999,
                     int offset = 19 * 256, bool acceptsDrops = true) {
        auto* p = makePile<BasicPile>(this, x, y, fan, offset, acceptsDrops);
        rules::PileRule& r = declared(p);
        r.maxCards = int16_t(maxCards);
        r.acceptsDrops = acceptsDrops;
        decl.dealing.cards[indexOfPile(p)] = uint8_t(dealCount);
        return p;
    }
    // A stock turning drawCount cards onto drawWaste (earlier ones onto
    // restWaste, when given).
    DrawStock* drawStock(int x, int y, int dealCount, int drawCount, const Pile* drawWaste,
                         const Pile* restWaste) {
        auto* s = makePile<DrawStock>(this, x, y);
        rules::PileRule& r = declared(s);
        r.kind = rules::DRAW_STOCK;
        r.autoTurnTop = false;
        r.drawCount = uint8_t(drawCount);
        r.drawWaste = int8_t(drawWaste ? indexOfPile(drawWaste) : -1);
        r.restWaste = int8_t(restWaste ? indexOfPile(restWaste) : -1);
        decl.dealing.cards[indexOfPile(s)] = uint8_t(dealCount);
        return s;
    }
    // A stock that deals one card onto each of count piles from first.
    DealRowStock* rowStock(int x, int y, int dealCount, int first, int count) {
        auto* s = makePile<DealRowStock>(this, x, y);
        rules::PileRule& r = declared(s);
        r.kind = rules::DEAL_ROW_STOCK;
        r.autoTurnTop = false;
        r.firstTarget = uint8_t(first);
        r.targetCount = uint8_t(count);
        decl.dealing.cards[indexOfPile(s)] = uint8_t(dealCount);
        return s;
    }

    // Puts the next unused deck card on the pile, as a given card, and lays
    // the pile out at once. "7H" is the seven of hearts; a trailing '#'
    // makes it face down.
    Card* put(Pile* p, const std::string& text) {
        Card* c = deck()->cardAt(nextCard++);
        const std::string ranks = "A23456789TJQK";
        const std::string suits = "CDHS";
        c->rank = int(ranks.find(text[0])) + 1;
        c->suit = int(suits.find(text[1]));
        c->faceDown = text.size() > 2 && text[2] == '#';
        c->lifted = c->highlighted = false;
        p->appendEntry(c);
        p->layout(true);
        return c;
    }
    void resetCards() { nextCard = 0; }

    // Runs the current move and its follow-ups to the end.
    void finishMoves() {
        for (int i = 0; i < 1000 && currentMove(); ++i)
            advance(0.3f);
    }

    TestRules decl;
    std::function<bool(Pile*, int, Pile*)> moveVeto;
    std::function<bool(Pile*, int)> pickVeto;
    std::vector<int> extraBytes;
    bool keepEmptyPlaces = true;
    int afterMoveCalls = 0;
    int afterDealCalls = 0;
    int setExtraCalls = 0;
    int32_t extra = 0;
    int nextCard = 0;

private:
    // A new pile's declaration, plain until the test says more.
    rules::PileRule& declared(const Pile* p) {
        decl.pileCount = pileCount();
        decl.piles[indexOfPile(p)] = rules::PileRule{};
        return decl.piles[indexOfPile(p)];
    }
    static TestTable& ownerOf(const rules::GameRules& g) {
        return *static_cast<const TestRules&>(g).owner;
    }
    static bool vetoMove(const rules::GameRules& g, const rules::Table&, int from, int index,
                         int to) {
        TestTable& t = ownerOf(g);
        return !t.moveVeto || t.moveVeto(t.pileAt(from), index, t.pileAt(to));
    }
    static bool vetoPick(const rules::GameRules& g, const rules::Table&, int pile, int index) {
        TestTable& t = ownerOf(g);
        return !t.pickVeto || t.pickVeto(t.pileAt(pile), index);
    }
};

// The rules layer's move of the card at index (with the cards above it)
// from pile from onto pile to.
inline rules::Move cardMove(int from, int index, int to, bool turnUp = true) {
    rules::Move m;
    m.kind = rules::TRANSFER;
    m.from = uint8_t(from);
    m.index = uint8_t(index);
    m.to = uint8_t(to);
    m.flags = turnUp ? 0 : rules::KEEP_FACE;
    return m;
}

// A point inside the visible strip at the top of a card in a downward fan.
inline int stripX(const Card* c) {
    return c->homeX + 10;
}
inline int stripY(const Card* c) {
    return c->homeY + DEFAULT_CARD_HEIGHT - 3;
}
// The centre of a card's home rectangle.
inline int centreX(const Card* c) {
    return c->homeX + DEFAULT_CARD_WIDTH / 2;
}
inline int centreY(const Card* c) {
    return c->homeY + DEFAULT_CARD_HEIGHT / 2;
}

// Short text of a pile's cards, bottom first: "7H 6S# -" (- for an empty entry).
inline std::string describe(const Pile* p) {
    std::string out;
    const std::string ranks = "A23456789TJQK";
    const std::string suits = "CDHS";
    for (int i = 0; i < p->count(); ++i) {
        if (!out.empty()) out += ' ';
        const Card* c = p->cardAt(i);
        if (!c) {
            out += '-';
            continue;
        }
        out += ranks[size_t(c->rank - 1)];
        out += suits[size_t(c->suit)];
        if (c->faceDown) out += '#';
    }
    return out;
}

// A settable calendar clock for the game clock tests.
struct FakeClock {
    static inline int32_t now = 1000;
    static int32_t read() { return now; }
    FakeClock() { setTimeSource(read); }
    ~FakeClock() { resetTimeSource(); }
};

// True when every entry of every pile is empty or a card of the game's deck,
// and no card lies in two places.
inline bool tableIsSound(Game& game) {
    std::vector<int> seen(size_t(game.deck()->cardCount()), 0);
    for (int p = 0; p < game.pileCount(); ++p) {
        const Pile* pile = game.pileAt(p);
        for (int i = 0; i < pile->count(); ++i) {
            const Card* c = pile->cardAt(i);
            if (!c) continue;
            const Card* first = game.deck()->cardAt(0);
            const long index = long(c - first);
            if (index < 0 || index >= game.deck()->cardCount()) return false;
            if (++seen[size_t(index)] > 1) return false;
        }
    }
    return true;
}

// Every pile of a game as text, one line per pile.
inline std::string describeTable(const Game& game) {
    std::string out;
    for (int p = 0; p < game.pileCount(); ++p)
        out += describe(game.pileAt(p)) + "\n";
    return out;
}

// Puts a whole table on a game through its saved-game reader (without the
// check that the game can have it): one text per
// pile in list order, as describe() writes it ("KS QH# -"). A DrawStock
// also gets its redeal count. Returns the loader's answer.
inline int setTable(Game& game, const std::vector<std::string>& piles, int redeals = 0) {
    std::vector<uint8_t> bytes(4096, 0);
    SaveWriter w(bytes.data(), int(bytes.size()));
    const std::string ranks = "A23456789TJQK";
    const std::string suits = "CDHS";
    for (int p = 0; p < game.pileCount(); ++p) {
        std::vector<std::string> names;
        const std::string text = p < int(piles.size()) ? piles[size_t(p)] : "";
        size_t start = 0;
        while (start < text.size()) {
            size_t end = text.find(' ', start);
            if (end == std::string::npos) end = text.size();
            if (end > start) names.push_back(text.substr(start, end - start));
            start = end + 1;
        }
        w.put(int(names.size()));
        for (const std::string& n : names) {
            if (n == "-") {
                w.put(0);
                continue;
            }
            const int code = int(suits.find(n[1])) * 13 + int(ranks.find(n[0])) + 1;
            w.put(code + (n.size() > 2 && n[2] == '#' ? 64 : 0));
        }
        if (dynamic_cast<DrawStock*>(game.pileAt(p))) w.put(redeals);
    }
    for (int i = 0; i < 6; ++i)
        w.put(0);
    return game.loadPosition(bytes.data(), w.position());
}
