// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/game.h"

#include "engine/stock.h"

#include <algorithm>
#include <chrono>
#include <vector>

namespace {
// Milliseconds of the monotonic clock: setting the wall clock, or the
// system adjusting it, does not move it.
int64_t steadyMilliseconds() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}
int32_t systemTime() {
    return int32_t(steadyMilliseconds() / 1000);
}
TimeSource timeSource = systemTime;
} // namespace

int millisecondsToNextClockSecond() {
    // A replaced source only has whole seconds: its next one is a second off.
    if (timeSource != systemTime) return 1000;
    return int(1000 - steadyMilliseconds() % 1000);
}

void setTimeSource(TimeSource source) {
    timeSource = source ? source : systemTime;
}
void resetTimeSource() {
    timeSource = systemTime;
}
int32_t currentTime() {
    return timeSource();
}

Game::Game() {
    resetClock();
}

Game::Game(const rules::GameRules& g) {
    resetClock();
    buildFromDeclaration(g);
}

void Game::addPile(Pile* pile) {
    pile->setCardSize(cardWidth_, cardHeight_);
    pile->setIndex(int(piles_.size()));
    piles_.push_back(pile);
}

void Game::setCardSize(int width, int height) {
    cardWidth_ = width;
    cardHeight_ = height;
    for (Pile* p : piles_)
        p->setCardSize(width, height);
}

int32_t Game::nextDealNumber() {
    return dealSource_ ? dealSource_() : ownRandom_.next();
}

Game::~Game() = default;

rules::Table Game::table() const {
    rules::Table t;
    for (int p = 0; p < pileCount() && p < rules::MAX_PILES; ++p) {
        t.addPile();
        const Pile* pile = piles_[size_t(p)];
        for (int i = 0; i < pile->count(); ++i) {
            const Card* c = pile->cardAt(i);
            t.push(p, c ? uint8_t(c->code() + 1) : rules::EMPTY_PLACE);
        }
        if (const auto* s = dynamic_cast<const DrawStock*>(pile))
            t.redealsDone = uint8_t(s->redealsDone());
    }
    writeTableState(t);
    return t;
}

void Game::writeTableState(rules::Table& t) const {
    t.baseRank = baseRank_;
    t.opened = opened_;
    t.phase = phase_;
}

void Game::readTableState(const rules::Table& t) {
    applyState(t.baseRank, t.opened, t.phase);
}

int32_t Game::extraState() const {
    return int32_t(baseRank_) | int32_t(opened_) << 8 | int32_t(phase_) << 16;
}

void Game::setExtraState(int32_t value) {
    applyState(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

void Game::applyState(int baseRank, int opened, int phase) {
    const uint8_t kept = rules_ ? rules_->state : 0;
    if (kept & rules::STATE_BASE_RANK) baseRank_ = uint8_t(baseRank);
    if (kept & rules::STATE_OPENED) {
        opened_ = opened != 0 ? 1 : 0;
        // The base rank is chosen by the opening move.
        if (!opened_) baseRank_ = 0;
    }
    if (!(kept & rules::STATE_PHASE)) return;
    // The empty places the declaration outlines while cards are placed.
    for (int p = 0; p < pileCount() && p < rules::MAX_PILES; ++p)
        if (rules_->view.piles[p].outlineWhilePlacing)
            piles_[size_t(p)]->setShowOutline(phase == 0);
    if (phase != 0 && phase_ == 0) {
        // Finish the placement in progress so that it enters the undo
        // history before play starts.
        advance(1.0f);
    }
    phase_ = phase != 0 ? 1 : 0;
}

void Game::saveExtra(SaveWriter& w) const {
    if (!rules_ || !rules_->saved.saveState) return;
    uint8_t bytes[256] = {};
    rules_->saved.saveState(table(), bytes);
    for (int i = 0; i < rules_->saved.stateBytes; ++i)
        w.put(bytes[i]);
}

void Game::loadExtra(SaveReader& r) {
    // The loader has replaced every card, so the remembered places of a
    // selection no longer name the selected cards.
    selectedCount_ = 0;
    if (!rules_) return;
    const rules::SavedForm& form = rules_->saved;
    uint8_t bytes[256] = {};
    for (int i = 0; i < form.stateBytes; ++i)
        bytes[i] = uint8_t(r.get());
    if (r.failed() || !form.loadState) return;
    rules::Table t = table();
    if (!form.loadState(*rules_, bytes, t)) {
        r.fail();
        return;
    }
    readTableState(t);
}

bool Game::isWon() {
    return rules_ && rules::isWon(*rules_, table());
}

bool Game::setTable(const rules::Table& t) {
    if (t.pileCount != pileCount()) return false;
    int cards = 0;
    for (int k = 0; k < t.entryCount(); ++k) {
        const int b = t.entries[k];
        if (b == 0 && !keepsEmptyPlaces()) return false;
        if (b == 0) continue;
        if (!((b >= 1 && b <= 52) || (b >= 65 && b <= 116))) return false;
        ++cards;
    }
    if (cards > deck_->cardCount()) return false;
    clearHistory();
    currentMove_.reset();
    setLifted(false);
    clearPick();
    if (highlightedCard_) highlightedCard_->highlighted = false;
    highlightedCard_ = nullptr;
    int next = 0;
    for (int p = 0; p < pileCount(); ++p) {
        Pile* pile = piles_[size_t(p)];
        pile->clear();
        for (int i = 0; i < t.count(p); ++i) {
            const uint8_t b = t.at(p, i);
            if (b == rules::EMPTY_PLACE) {
                pile->appendEntry(nullptr);
                continue;
            }
            Card* c = deck_->cardAt(next++);
            c->setFromCode(uint8_t(b - 1));
            c->highlighted = false;
            pile->appendEntry(c);
        }
        if (auto* s = dynamic_cast<DrawStock*>(pile)) s->setRedealsDone(t.redealsDone);
        pile->layout(true);
    }
    readTableState(t);
    return true;
}

std::vector<Pile*> Game::showTable(const rules::Table& t, bool glide) {
    const rules::Table old = table();
    const int piles = std::min(pileCount(), int(t.pileCount));
    // Card objects by place; a card that keeps its place keeps its object,
    // the others are handed to the places that take their cards. Cards off
    // the table (removed in pairs) come back with the objects they had.
    std::vector<std::vector<Card*>> next(static_cast<size_t>(piles));
    std::vector<Card*> loose;
    std::vector<bool> changed(static_cast<size_t>(piles), false);
    const int deckCards = deck_ ? deck_->cardCount() : 0;
    std::vector<bool> onTable(size_t(deckCards), false);
    for (int p = 0; p < piles; ++p) {
        const Pile* pile = piles_[size_t(p)];
        next[size_t(p)].assign(size_t(t.count(p)), nullptr);
        changed[size_t(p)] = old.count(p) != t.count(p);
        for (int i = 0; i < pile->count(); ++i) {
            Card* c = pile->cardAt(i);
            const uint8_t b = i < t.count(p) ? t.at(p, i) : rules::EMPTY_PLACE;
            if (!c) {
                changed[size_t(p)] = changed[size_t(p)] || b != rules::EMPTY_PLACE;
                continue;
            }
            // Every card object is one of the deck's.
            const long d = long(c - deck_->cardAt(0));
            if (d >= 0 && d < deckCards) onTable[size_t(d)] = true;
            if (b != rules::EMPTY_PLACE && (c->code() & 63) == ((b - 1) & 63)) {
                next[size_t(p)][size_t(i)] = c;
                changed[size_t(p)] = changed[size_t(p)] || c->code() + 1 != b;
            } else {
                loose.push_back(c);
                changed[size_t(p)] = true;
            }
        }
    }
    for (int d = 0; d < deckCards; ++d)
        if (!onTable[size_t(d)]) loose.push_back(deck_->cardAt(d));
    for (int p = 0; p < piles; ++p)
        for (int i = 0; i < t.count(p); ++i) {
            const uint8_t b = t.at(p, i);
            if (b == rules::EMPTY_PLACE || next[size_t(p)][size_t(i)]) continue;
            auto it = std::find_if(loose.begin(), loose.end(), [b](const Card* c) {
                return (c->code() & 63) == ((b - 1) & 63);
            });
            if (it == loose.end()) continue;
            next[size_t(p)][size_t(i)] = *it;
            loose.erase(it);
        }
    std::vector<Pile*> laidOut;
    for (int p = 0; p < piles; ++p) {
        Pile* pile = piles_[size_t(p)];
        if (auto* s = dynamic_cast<DrawStock*>(pile)) s->setRedealsDone(t.redealsDone);
        if (!changed[size_t(p)]) continue;
        pile->clear();
        for (int i = 0; i < t.count(p); ++i) {
            Card* c = next[size_t(p)][size_t(i)];
            if (c) c->setFromCode(uint8_t(t.at(p, i) - 1));
            pile->appendEntry(c);
        }
        // A glide starts each card from where it is drawn.
        pile->layout(!glide);
        laidOut.push_back(pile);
    }
    readTableState(t);
    return laidOut;
}

bool Game::clickStock(int p) {
    if (!rules_ || p < 0 || p >= pileCount()) return false;
    const rules::Table t = table();
    if (!rules::canClickStock(*rules_, t, p)) return false;
    const std::vector<rules::Move> moves = rules::legalMoves(*rules_, t);
    const auto m = std::find_if(moves.begin(), moves.end(), [p](const rules::Move& x) {
        return x.from == p && (x.kind == rules::STOCK_TURN || x.kind == rules::REDEAL ||
                               x.kind == rules::DEAL_ROW);
    });
    if (m == moves.end()) return false;
    auto record = std::make_unique<MoveRecord>(*m);
    // The player's action is the click, whatever it does.
    rules::Move click;
    click.kind = rules::STOCK_TURN;
    click.from = uint8_t(p);
    record->setAction(click);
    record->apply(*this);
    pushHistory(std::move(record));
    return true;
}

void Game::buildFromDeclaration(const rules::GameRules& g) {
    setRules(&g);
    setCardSize(g.view.cardWidth, g.view.cardHeight);
    const rules::DealPlan& plan = g.dealing;
    setDeck(std::make_unique<Deck>(plan.decks == 2 ? 2 : 1, plan.suits == 0 ? 4 : plan.suits));
    for (int p = 0; p < g.pileCount; ++p) {
        const rules::PileView& v = g.view.piles[p];
        Pile* pile = nullptr;
        switch (g.piles[p].kind) {
        case rules::DRAW_STOCK:
            pile = makePile<DrawStock>(this, v.x, v.y);
            break;
        case rules::DEAL_ROW_STOCK:
            pile = makePile<DealRowStock>(this, v.x, v.y);
            break;
        case rules::REDEAL_STOCK:
            pile = makePile<RedealStock>(this, v.x, v.y);
            break;
        default:
            pile = makePile<BasicPile>(this, v.x, v.y, int(v.fan), v.faceUpStep, v.outline);
            break;
        }
        pile->setFanDirection(int(v.fan));
        pile->setFaceUpOffset(v.faceUpStep);
        pile->setFaceDownOffset(v.faceDownStep);
        pile->setShowOutline(v.outline);
    }
}

int Game::indexOfPile(const Pile* pile) const {
    for (size_t i = 0; i < piles_.size(); ++i)
        if (piles_[i] == pile) return int(i);
    return -1;
}

Game::Found Game::findPileAt(int x, int y, bool forPick) {
    for (Pile* p : piles_) {
        if (forPick) {
            int index = 0;
            if (p->pickAt(x, y, index) && canPick(p, index)) return {p->cardAt(index), p, index};
        } else if (p->containsPoint(x, y)) {
            return {p->topCard(), p, p->count() - 1};
        }
    }
    return {};
}

rules::PileRule Game::pileRule(int p) const {
    if (!rules_ || p < 0 || p >= rules_->pileCount) return {};
    // Only a game whose flags follow the table's state needs the table.
    return rules_->flags ? rules_->pile(table(), p) : rules_->piles[p];
}

bool Game::canPick(Pile* pile, int index) {
    if (!pile || !rules_) return false;
    return rules::canPick(*rules_, table(), indexOfPile(pile), index);
}

std::unique_ptr<MoveRecord> Game::nextAutoMove() {
    rules::Move m;
    if (!rules_ || !rules::nextAutoMove(*rules_, table(), m)) return nullptr;
    return std::make_unique<MoveRecord>(m);
}

bool Game::canMove(Pile* from, Pile* to, int index) {
    if (!from || !to || !rules_ || index < 0 || index >= from->count()) return false;
    return rules::canMove(*rules_, table(), indexOfPile(from), index, indexOfPile(to));
}

void Game::startPlayerMove(Pile* from, int index, Pile* to) {
    finishAnimation();
    rules::Move action;
    action.kind = rules::TRANSFER;
    action.from = uint8_t(indexOfPile(from));
    action.index = uint8_t(index);
    action.to = uint8_t(indexOfPile(to));
    currentMove_ = std::make_unique<MoveRecord>(action);
    currentMove_->setAction(action);
    currentMove_->setReplayed(replaying_);
    currentMove_->apply(*this);
    afterMove();
}

void Game::finishAnimation() {
    // The host delivers no input while a move glides. Input that arrives
    // anyway first finishes and records the move (with its automatic
    // follow-ups), so picks refer to the table as it ends up and no change of
    // the table escapes undo.
    for (int guard = 0; currentMove_ && guard < 1000; ++guard)
        advance(1.0f);
}

void Game::putBack(Pile* pile) {
    if (!pile) return;
    for (int i = 0; i < pile->count(); ++i)
        if (Card* c = pile->cardAt(i)) {
            c->x = c->homeX;
            c->y = c->homeY;
        }
}

void Game::onPress(int x, int y) {
    if (selectsPairs()) {
        pairPress(x, y);
        return;
    }
    finishAnimation();
    for (int i = 0; i < pileCount(); ++i) {
        if (!piles_[size_t(i)]->isActionHit(x, y)) continue;
        setLifted(false);
        clearPick();
        clickStock(i);
    }

    // While the declaration's source pile is active (Strategy's placing),
    // a press places its top card; a drop target takes a picked card at once.
    Pile* source = rules_ && rules_->sourcePile >= 0 && table().phase == 0
                       ? pileAt(rules_->sourcePile)
                       : nullptr;
    Pile* dropTarget = rules_ && rules_->dropTarget >= 0 ? pileAt(rules_->dropTarget) : nullptr;
    if (source && dragState_ == DRAG_NONE) {
        Found f = findPileAt(x, y, false);
        if (f.pile && source->count() > 0) {
            pickedIndex_ = source->count() - 1;
            if (canMove(source, f.pile, pickedIndex_))
                startPlayerMove(source, pickedIndex_, f.pile);
        }
    } else if (dragState_ == DRAG_NONE) {
        Found f = findPileAt(x, y, true);
        if (f.pile && f.card && canPick(f.pile, f.index)) {
            pickedCard_ = f.card;
            pickedPile_ = f.pile;
            pickedIndex_ = f.index;
            f.pile->settle();
            dragState_ = DRAG_HELD;
            setLifted(true);
            pressX_ = x;
            pressY_ = y;
            grabOffsetX_ = cardWidth_ / 2 + pickedCard_->x - x;
            grabOffsetY_ = cardHeight_ / 2 + pickedCard_->y - y;
        } else {
            pickedCard_ = nullptr;
            pickedPile_ = nullptr;
        }
    } else {
        setLifted(false);
        Pile* target = nullptr;
        if (pickedPile_ && pickedPile_->containsPoint(x, y)) {
            for (Pile* p : piles_)
                if (canMove(pickedPile_, p, pickedIndex_)) {
                    target = p;
                    break;
                }
        } else {
            target = findPileAt(x, y, false).pile;
        }
        if (target && canMove(pickedPile_, target, pickedIndex_))
            startPlayerMove(pickedPile_, pickedIndex_, target);
        else
            putBack(pickedPile_);
        clearPick();
    }

    if (dropTarget && (dragState_ == DRAG_HELD || dragState_ == DRAG_SELECTED) &&
        canMove(pickedPile_, dropTarget, pickedIndex_)) {
        setLifted(false);
        startPlayerMove(pickedPile_, pickedIndex_, dropTarget);
        clearPick();
    }
}

void Game::onDrag(int x, int y) {
    if (highlightedCard_) {
        highlightedCard_->highlighted = false;
        highlightedCard_ = nullptr;
    }
    if (dragState_ != DRAG_HELD || !pickedPile_) {
        dragDx_ = dragDy_ = 0;
        return;
    }
    dragDx_ = x - pressX_;
    dragDy_ = y - pressY_;
    for (int i = 0; i < pickedPile_->count(); ++i)
        if (Card* c = pickedPile_->cardAt(i); c && c->lifted) {
            c->x = c->homeX + dragDx_;
            c->y = c->homeY + dragDy_;
        }
    Found f = findPileAt(x + grabOffsetX_, y + grabOffsetY_, false);
    if (f.pile && f.card && canMove(pickedPile_, f.pile, pickedIndex_)) {
        f.card->highlighted = true;
        highlightedCard_ = f.card;
    }
}

void Game::onRelease(int x, int y) {
    finishAnimation();
    if (dragState_ == DRAG_HELD && pickedPile_) {
        if (pickedPile_->containsPoint(x, y)) {
            dragState_ = DRAG_SELECTED;
            putBack(pickedPile_);
        } else {
            setLifted(false);
            Found f = findPileAt(x + grabOffsetX_, y + grabOffsetY_, false);
            if (f.pile && canMove(pickedPile_, f.pile, pickedIndex_))
                startPlayerMove(pickedPile_, pickedIndex_, f.pile);
            else
                putBack(pickedPile_);
            clearPick();
        }
    }
    dragDx_ = dragDy_ = 0;
}

void Game::setLifted(bool flag) {
    if (selectsPairs()) {
        liftSelection(flag);
        return;
    }
    if (runPicking() && pickedPile_) {
        for (int i = pickedIndex_; i < pickedPile_->count(); ++i)
            if (Card* c = pickedPile_->cardAt(i)) c->lifted = flag;
    } else if (pickedCard_) {
        pickedCard_->lifted = flag;
    }
}

void Game::clearPick() {
    pickedPile_ = nullptr;
    pickedCard_ = nullptr;
    dragState_ = DRAG_NONE;
}

bool Game::isAnimating() const {
    return currentMove_ && !currentMove_->isFinished();
}

void Game::advance(float seconds) {
    if (!currentMove_) return;
    currentMove_->advanceChain(seconds);
    if (!currentMove_->isFinished()) return;
    for (Pile* p : piles_)
        p->settle();
    if (auto next = nextAutoMove()) {
        next->apply(*this);
        afterMove();
        currentMove_->addFollowUp(std::move(next));
    } else {
        pushHistory(std::move(currentMove_));
    }
}

void Game::pushHistory(std::unique_ptr<MoveRecord> record) {
    ++moveCount_;
    const bool replayed = replaying_ || record->replayed();
    history_.push_back(std::move(record));
    while (history_.size() > size_t(UNDO_LIMIT))
        history_.pop_front();
    if (replayed)
        redoKey_ = rules::hashKey(table());
    else
        redo_.clear();
}

bool Game::canRedo() const {
    if (redo_.empty()) return false;
    // A redone move still gliding leads to the table the rest applies to.
    if (currentMove_) return currentMove_->replayed();
    return rules::hashKey(table()) == redoKey_;
}

void Game::redo() {
    finishAnimation();
    if (!canRedo()) return;
    const rules::Move action = redo_.back();
    redo_.pop_back();
    setLifted(false);
    clearPick();
    replaying_ = true;
    const bool done = playAction(action);
    replaying_ = false;
    if (!done) redo_.clear();
}

bool Game::playAction(const rules::Move& action) {
    if (action.kind == rules::REMOVE && selectsPairs()) return playRemoval(action);
    finishAnimation();
    if (action.from >= pileCount()) return false;
    Pile* from = pileAt(action.from);
    switch (action.kind) {
    case rules::TRANSFER:
    case rules::PLACE:
    case rules::OPEN:
        if (action.to >= pileCount() || !canPick(from, action.index) ||
            !canMove(from, pileAt(action.to), action.index))
            return false;
        startPlayerMove(from, action.index, pileAt(action.to));
        return true;
    case rules::STOCK_TURN:
    case rules::REDEAL:
    case rules::DEAL_ROW:
        setLifted(false);
        clearPick();
        return clickStock(action.from);
    default:
        return false;
    }
}

void Game::undo() {
    finishAnimation();
    if (history_.empty()) return;
    ++moveCount_;
    setLifted(false);
    pickedPile_ = nullptr;
    pickedCard_ = nullptr;
    dragState_ = DRAG_NONE;
    std::unique_ptr<MoveRecord> record = std::move(history_.back());
    history_.pop_back();
    record->undo(*this);
    if (record->hasAction()) {
        redo_.push_back(record->action());
        redoKey_ = rules::hashKey(table());
    } else {
        redo_.clear();
    }
}

void Game::newDeal(int mode, uint32_t dealNumber) {
    setLifted(false);
    resetClock();
    currentMove_.reset();
    if (highlightedCard_) highlightedCard_->highlighted = false;
    highlightedCard_ = nullptr;
    if (mode == DEAL_RANDOM)
        deck_->shuffle(uint32_t(nextDealNumber()));
    else if (mode == DEAL_SAME)
        deck_->shuffle(deck_->dealNumber());
    else
        deck_->shuffle(dealNumber);

    for (Pile* p : piles_)
        p->clear();
    // The rules layer deals; each entry takes the card object of the deck
    // place it was dealt from, with the face the deal gives it.
    uint8_t place[rules::MAX_ENTRIES] = {};
    const rules::Table t = rules::deal(*rules_, deck_->dealNumber(), place);
    for (int p = 0; p < pileCount() && p < t.pileCount; ++p)
        for (int i = 0; i < t.count(p); ++i) {
            const int e = t.begin(p) + i;
            if (place[e] >= deck_->cardCount()) continue;
            Card* c = deck_->cardAt(place[e]);
            piles_[size_t(p)]->addCard(c);
            c->setFromCode(uint8_t(t.entries[e] - 1));
        }
    for (Pile* p : piles_) {
        if (auto* s = dynamic_cast<DrawStock*>(p)) s->setRedealsDone(0);
        p->afterDeal();
    }
    // The variant's state as the deal leaves it (Canfield's base rank).
    readTableState(t);

    clearHistory();
    clearPick();
    afterDeal();
}

void Game::afterMove() {
    if (!rules_ || !rules_->afterMove) return;
    const rules::Table before = table();
    rules::Table t = before;
    rules::afterMove(*rules_, t);
    if (t.baseRank != before.baseRank || t.opened != before.opened || t.phase != before.phase)
        readTableState(t);
}

void Game::resetClock() {
    clockPaused_ = true;
    moveCount_ = 0;
    clockAccumulated_ = 0;
    clockStart_ = currentTime();
}

void Game::startClock() {
    clockStart_ = currentTime();
    clockPaused_ = false;
}

void Game::pauseClock() {
    clockAccumulated_ = elapsedSeconds();
    clockStart_ = 0;
    clockPaused_ = true;
}

int32_t Game::elapsedSeconds() const {
    if (clockPaused_) return clockAccumulated_;
    return currentTime() - clockStart_ + clockAccumulated_;
}

void Game::setElapsedSeconds(int32_t seconds) {
    clockAccumulated_ = seconds;
    if (!clockPaused_) clockStart_ = currentTime();
}

int Game::save(uint8_t* buffer, int size) const {
    SaveWriter w(buffer, size);
    for (Pile* p : piles_) {
        w.put(p->count() & 0xFF);
        for (int i = 0; i < p->count(); ++i) {
            Card* c = p->cardAt(i);
            w.put(c ? c->code() + 1 : 0);
        }
        p->saveExtra(w);
    }
    saveExtra(w);
    w.put16(int(deck_->dealNumber() & 0xFFFF));
    w.put16(moveCount_ & 0xFFFF);
    w.put16(elapsedSeconds() & 0xFFFF);
    return w.position();
}

namespace {
bool validCardByte(int b) {
    const int c = b - 1;
    return (c >= 0 && c < 52) || (c >= 64 && c < 116);
}
} // namespace

namespace {
// A card by suit and rank, 0 to 51.
int kindOf(const Card& c) {
    return c.suit * 13 + c.rank - 1;
}

bool facesFit(const Pile& pile, int faces) {
    bool seenUp = false;
    for (int i = 0; i < pile.count(); ++i) {
        const Card* c = pile.cardAt(i);
        if (!c) continue;
        if (faces == rules::FACES_UP && c->faceDown) return false;
        if (faces == rules::FACES_DOWN && !c->faceDown) return false;
        if (faces == rules::FACES_UNDER) {
            if (c->faceDown && seenUp) return false;
            seenUp = seenUp || !c->faceDown;
        }
    }
    if (faces == rules::FACES_UNDER && pile.count() > 0) {
        const Card* top = pile.cardAt(pile.count() - 1);
        if (top && top->faceDown) return false;
    }
    return true;
}

// Whether the pile's cards lie as its declared build rule builds them.
bool buildOrderFits(const Pile& pile, const rules::Build& build, int baseRank, bool fixedBottom) {
    if (build.kind == rules::ANY_CARD) return true;
    uint8_t below = rules::EMPTY_PLACE;
    for (int i = 0; i < pile.count(); ++i) {
        const Card* c = pile.cardAt(i);
        if (!c) return false;
        const uint8_t b = uint8_t(c->code() + 1);
        // A fixed bottom card is dealt, not built.
        if (!(i == 0 && fixedBottom) && !rules::accepts(build, b, below, baseRank)) return false;
        below = b;
    }
    return true;
}
} // namespace

constexpr int CARD_KINDS = 52;

std::vector<int> Game::deckMakeUp() const {
    std::vector<int> kinds(CARD_KINDS, 0);
    const int total = deck_->cardCount();
    for (int v = 0; v < total; ++v)
        ++kinds[size_t((v % deck_->suits()) * 13 + (v / 4) % 13)];
    return kinds;
}

std::vector<int> Game::tableMakeUp() const {
    std::vector<int> kinds(CARD_KINDS, 0);
    for (const Pile* p : piles_)
        for (int i = 0; i < p->count(); ++i)
            if (const Card* c = p->cardAt(i)) {
                const int kind = kindOf(*c);
                if (kind >= 0 && kind < CARD_KINDS) ++kinds[size_t(kind)];
            }
    return kinds;
}

bool Game::tableFits() const {
    if (savedDeck() == rules::SAVED_DECK_UNCHECKED) return true;
    const rules::SavedForm& form = rules_->saved;
    const rules::Table t = table();
    int cards = 0;
    for (const Pile* p : piles_) {
        const rules::SavedPile& declared = form.piles[p->index()];
        if (p->count() > p->capacity() || !p->savedStateFits() || !facesFit(*p, declared.faces))
            return false;
        if (declared.built && !buildOrderFits(*p, rules_->piles[p->index()].build, t.baseRank,
                                              declared.fixedBottom != 0))
            return false;
        if (declared.fixedBottom != 0) {
            const Card* first = p->count() > 0 ? p->cardAt(0) : nullptr;
            if (!first || rules::turnedUp(uint8_t(first->code() + 1)) != declared.fixedBottom)
                return false;
        }
        for (int i = 0; i < p->count(); ++i)
            if (const Card* c = p->cardAt(i)) {
                if (kindOf(*c) < 0 || kindOf(*c) >= CARD_KINDS) return false;
                ++cards;
            }
    }
    if (form.deck == rules::SAVED_DECK_WHOLE && cards != deck_->cardCount()) return false;
    const std::vector<int> inDeck = deckMakeUp(), onTable = tableMakeUp();
    for (int k = 0; k < CARD_KINDS; ++k)
        if (onTable[size_t(k)] > inDeck[size_t(k)]) return false;
    return !form.fits || form.fits(*rules_, t);
}

int Game::loadUnchecked(const uint8_t* buffer, int size, const LoadCheck& check, bool& valid) {
    valid = true;
    history_.clear();
    currentMove_.reset();
    clearPick();
    if (highlightedCard_) highlightedCard_->highlighted = false;
    highlightedCard_ = nullptr;
    SaveReader r(buffer, size);
    int deckIndex = 0;
    const int total = deck_->cardCount();
    for (Pile* p : piles_) {
        p->clear();
        const int n = r.get();
        for (int k = 0; k < n && valid; ++k) {
            const int b = r.get();
            if (r.failed())
                valid = false;
            else if (b == 0 && keepsEmptyPlaces())
                p->appendEntry(nullptr);
            else if (b == 0)
                valid = false;
            else if (!validCardByte(b) || deckIndex >= total)
                valid = false;
            else {
                Card* c = deck_->cardAt(deckIndex++);
                c->setFromCode(uint8_t(b - 1));
                c->highlighted = false;
                p->appendEntry(c);
            }
        }
        if (valid) p->loadExtra(r);
        if (r.failed()) valid = false;
        p->layout(true);
        if (!valid) return -2;
    }
    loadExtra(r);
    if (r.failed() || (check.fits && !tableFits())) {
        valid = false;
        return -2;
    }
    if (r.atEnd()) return -1;
    deck_->setDealNumber(uint32_t(r.get16()));
    if (r.atEnd()) return -1;
    // A buffer that ends inside these two numbers still holds a whole
    // table; the missing bytes read as 0.
    moveCount_ = r.get16();
    clockAccumulated_ = r.get16();
    if (r.atEnd()) return -1;
    const int end = r.position();
    for (int i = 0; i < check.nextSize; ++i)
        if (r.get() != check.next[i] || r.failed()) {
            valid = false;
            return -2;
        }
    return end;
}

int Game::load(const uint8_t* buffer, int size, const uint8_t* next, int nextSize) {
    return loadOrKeep(buffer, size, {true, next, next ? nextSize : 0});
}

int Game::loadPosition(const uint8_t* buffer, int size) {
    return loadOrKeep(buffer, size, {});
}

int Game::loadOrKeep(const uint8_t* buffer, int size, const LoadCheck& check) {
    // Keep the current table so that a damaged buffer leaves it untouched.
    std::vector<uint8_t> backup(4096);
    const int backupSize = save(backup.data(), int(backup.size()));
    const uint32_t backupDeal = deck_->dealNumber();
    const int backupMoves = moveCount_;
    const int32_t backupSeconds = clockAccumulated_;
    bool valid = true;
    const int result = loadUnchecked(buffer, size, check, valid);
    if (valid) return result;
    bool restored = true;
    loadUnchecked(backup.data(), backupSize, {}, restored);
    deck_->setDealNumber(backupDeal);
    moveCount_ = backupMoves;
    clockAccumulated_ = backupSeconds;
    return -2;
}

// ------------------------------------------------------------ move records
// The records change the game they belong to, so their code lives with it.

void MoveRecord::undoFollowUps(Game& game) {
    for (auto it = followUps_.rbegin(); it != followUps_.rend(); ++it)
        (*it)->undo(game);
}

void MoveRecord::advanceChain(float seconds) {
    if (isAnimating()) {
        advance(seconds);
        return;
    }
    for (auto& f : followUps_)
        if (f->isAnimating()) {
            f->advance(seconds);
            return;
        }
}

bool MoveRecord::isFinished() const {
    if (isAnimating()) return false;
    return std::none_of(followUps_.begin(), followUps_.end(),
                        [](const std::unique_ptr<MoveRecord>& f) { return f->isAnimating(); });
}

MoveRecord::MoveRecord(const rules::Move& move) : move_(move) {}

namespace {
bool glides(const rules::Move& m) {
    return m.kind == rules::TRANSFER || m.kind == rules::PLACE || m.kind == rules::OPEN;
}
} // namespace

void MoveRecord::apply(Game& game) {
    rules::Table t = game.table();
    undo_ = rules::Undo{t};
    rules::applyMove(*game.rules(), t, move_);
    elapsed_ = 0.0f;
    animating_ = glides(move_);
    settleFaces_.clear();
    if (!animating_) {
        game.showTable(t, false);
        gliding_.clear();
        return;
    }
    // Where each card object lay before the move.
    std::vector<std::vector<const Card*>> placed(size_t(game.pileCount()));
    for (int p = 0; p < game.pileCount(); ++p)
        for (int i = 0; i < game.pileAt(p)->count(); ++i)
            placed[size_t(p)].push_back(game.pileAt(p)->cardAt(i));
    gliding_ = game.showTable(t, true);
    // While the cards glide, a card that keeps its place shows the face it
    // had (the exposed card of a move that turns it up shows it at once);
    // the faces the piles settle to come when the glide ends.
    const bool turnUp = !(move_.flags & rules::KEEP_FACE);
    for (Pile* pile : gliding_) {
        const int p = pile->index();
        for (int i = 0; i < pile->count(); ++i) {
            Card* c = pile->cardAt(i);
            if (!c || i >= int(placed[size_t(p)].size()) || placed[size_t(p)][size_t(i)] != c)
                continue;
            if (turnUp && p == move_.from && i == pile->count() - 1) continue;
            const bool was = (undo_.before.at(p, i) - 1) & 64;
            if (c->faceDown == was) continue;
            settleFaces_.push_back({c, c->faceDown});
            c->faceDown = was;
        }
    }
}

void MoveRecord::advance(float seconds) {
    if (!animating_) return;
    elapsed_ += seconds;
    float t = elapsed_ * 5.0f;
    if (t >= 1.0f) t = 1.0f;
    for (Pile* p : gliding_)
        p->animate(t);
    if (t < 1.0f) return;
    for (const auto& [card, faceDown] : settleFaces_)
        card->faceDown = faceDown;
    settleFaces_.clear();
    animating_ = false;
}

void MoveRecord::undo(Game& game) {
    undoFollowUps(game);
    animating_ = false;
    rules::Table t = game.table();
    rules::undo(t, undo_);
    game.showTable(t, false);
}
