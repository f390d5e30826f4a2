// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/game_host.h"

#include <chrono>
#include <cstring>
#include <vector>

#include "engine/game.h"
#include "engine/stock.h"
#include "host/catalogue.h"
#include "host/host_ui.h"
#include "host/registry_store.h"
#include "host/statistics.h"
#include "host/table_text.h"

namespace {
SettingsStore* configuredStore = nullptr;
HostUi* configuredUi = nullptr;
HistoryStore* configuredHistory = nullptr;

std::unique_ptr<GameHost>& hostSlot() {
    static std::unique_ptr<GameHost> host;
    return host;
}

ValueBoard& values() {
    return SceneSwitcher::instance().values();
}

uint32_t read16(const uint8_t* data) {
    return uint32_t(data[0]) | uint32_t(data[1]) << 8;
}

// Whether the records of a statistics block at data could have been written
// by the statistics: streaks never exceed the wins, and a type without wins
// has no winning time. Random bytes fail this almost surely.
bool plausibleRecords(const uint8_t* data, int records) {
    for (int i = 0; i < records; ++i, data += STATISTICS_RECORD_SIZE) {
        const uint32_t won = read16(data), total = read16(data + 4), best = read16(data + 6);
        const uint32_t streak = read16(data + 8), bestStreak = read16(data + 10);
        if (streak > bestStreak || bestStreak > won) return false;
        if (won == 0 && (total != 0 || best != 0)) return false;
    }
    return true;
}

// "the seven of hearts", from a table's card byte.
std::string lineCardName(uint8_t card) {
    static const char* const ranks[14] = {"",     "ace",  "two",   "three", "four",
                                          "five", "six",  "seven", "eight", "nine",
                                          "ten",  "jack", "queen", "king"};
    static const char* const suits[4] = {"clubs", "diamonds", "hearts", "spades"};
    if (card == rules::EMPTY_PLACE) return "an empty place";
    return std::string("the ") + ranks[rules::rankOf(card)] + " of " + suits[rules::suitOf(card)];
}
} // namespace

GameHost& GameHost::instance() {
    auto& slot = hostSlot();
    if (!slot) slot.reset(new GameHost());
    return *slot;
}

void GameHost::resetInstance() {
    hostSlot().reset();
}

void GameHost::setSettingsStore(SettingsStore* store) {
    configuredStore = store;
}

void GameHost::setUi(HostUi* ui) {
    configuredUi = ui;
}

void GameHost::setHistoryStore(HistoryStore* store) {
    configuredHistory = store;
}

HistoryStore* GameHost::historyStore() const {
    return configuredHistory;
}

GameHost::GameHost() {
    view_ = PointerView{};
    Statistics::instance().allocate(GAME_TYPE_COUNT);
    pointerDispatcher_ = std::make_unique<PointerDispatcher>(*this);

    RegistryStore registry(configuredStore);
    int32_t storedType = DEFAULT_GAME_TYPE;
    if (!registry.readInt(GAME_TYPE_VALUE, storedType)) storedType = DEFAULT_GAME_TYPE;
    int32_t winnableOnly = 0;
    if (registry.readInt(WINNABLE_ONLY_VALUE, winnableOnly)) winnableOnly_ = winnableOnly == 1;
    int32_t showCounts = 0;
    if (registry.readInt(SHOW_COUNTS_VALUE, showCounts)) showCounts_ = showCounts == 1;
    selectGame(storedType);

    int size = SAVED_GAME_SIZE;
    if (registry.readBinary(GAME_STATE_VALUE, savedGame_.data(), size)) restoreSavedGame(size);
    takeOpenDeal();
    // What was read is what is stored: nothing to write until play changes it.
    storedMoves_ = game_ ? game_->moves() : 0;
    savePending_ = false;
}

GameHost::~GameHost() = default;

const char* GameHost::typeName() const {
    if (gameType_ < 0 || gameType_ >= GAME_TYPE_COUNT) return GAME_TYPE_NAMES[DEFAULT_GAME_TYPE];
    return GAME_TYPE_NAMES[gameType_];
}

void GameHost::publishDealNumber() {
    if (game_ && game_->deck())
        values().set(VALUE_DEAL_NUMBER, int32_t(game_->deck()->dealNumber()));
}

void GameHost::selectGame(int type) {
    stopLookingForDeal();
    winRecorded_ = false;
    // A settled state kept is the old game's: never stored as the new one.
    haveSettled_ = false;
    view_.scrollOffset = 0.0f;
    game_.reset();
    type = effectiveGameType(type);
    Statistics::instance().selectGameType(type);
    gameType_ = type;
    game_ = makeGame(type);
    game_->setDealSource(&GlobalRandom::next);
    game_->newDeal(DEAL_RANDOM, 0);
    resetFocus();
    values().set(VALUE_GAME_TYPE, type);
    publishDealNumber();
    updateLowestCard();
    startDealRecord();
}

void GameHost::update(float dt) {
    if (!game_) return;
    takeFoundDeal();
    // The deal on the table is about to give way: it is not played.
    if (lookingForDeal_) return;
    if (game_->isAnimating()) {
        game_->advance(dt);
        updateLowestCard();
        noteProgress();
        if (!game_->currentMove()) {
            announceFollowUps();
            handleWaitingKeys();
        }
        trackPosition();
        return;
    }
    if (!game_->currentMove()) announceFollowUps();
    handleWaitingKeys();
    trackPosition();
    if (game_->isWon()) {
        Statistics& statistics = Statistics::instance();
        const int32_t seconds = game_->elapsedSeconds();
        statistics.recordWin(uint32_t(seconds > 0 ? seconds : 0));
        recordDealEnd(DealEnd::Won);
        // The deal has ended: stored at once (see saveSettings for what).
        winRecorded_ = true;
        saveSettings();
        GameOverInfo info;
        info.typeName = typeName();
        info.dealNumber = values().get(VALUE_DEAL_NUMBER);
        info.moves = game_->moves();
        info.seconds = seconds;
        const int answer = configuredUi ? configuredUi->showGameOver(info, statistics) : 0;
        if (answer == 1)
            dealNew(true);
        else
            dealSame(true);
    }
    pointerDispatcher_->update(dt);
    noteProgress();
}

void GameHost::noteProgress() {
    if (!game_ || game_->currentMove()) return;
    if (game_->moves() != storedMoves_) savePending_ = true;
    // The settled table, encoded now for a store while a later move glides.
    if (savePending_ && !winRecorded_ && !lookingForDeal_ &&
        (!haveSettled_ || settledMoves_ != game_->moves())) {
        // Over the bytes last stored, as a store now would write them.
        settledGame_ = savedGame_;
        int position = game_->save(settledGame_.data(), SAVED_GAME_SIZE);
        if (position >= 0 && position <= SAVED_GAME_SIZE)
            Statistics::instance().encode(settledGame_.data(), position, SAVED_GAME_SIZE);
        haveSettled_ = true;
        settledMoves_ = game_->moves();
    }
}

void GameHost::enter() {
    view_.lowestCardY = 0;
    view_.scrollSpeed = 0.0f;
    view_.scrollOffset = 0.0f;
    pointerDispatcher_->reset();
    updateLowestCard();
}

void GameHost::setActive(bool active) {
    if (!game_) return;
    if (active && game_->moves() != 0) {
        // Starting a running clock again would drop the seconds since it
        // started, so only a stopped clock is started.
        if (game_->isClockPaused()) game_->startClock();
    } else {
        // A running clock stops: the seconds it counted are worth storing.
        if (!game_->isClockPaused() && game_->moves() != 0) savePending_ = true;
        game_->pauseClock();
    }
}

void GameHost::dealNew(bool afterWin) {
    if (!game_) return;
    stopLookingForDeal();
    // A won game whose win is counted is no loss (a look after a win keeps
    // the won table on show until it deals).
    const bool countsLoss = !afterWin && !winRecorded_ && game_->moves() != 0;
    if (winnableOnly_ && game_->rules()) {
        lookRecordsEnd_ = !afterWin && !winRecorded_;
        lookForDeal(countsLoss);
        return;
    }
    if (countsLoss) Statistics::instance().recordLoss();
    if (!afterWin && !winRecorded_) recordDealEnd(DealEnd::NewDeal);
    winRecorded_ = false;
    game_->newDeal(DEAL_RANDOM, 0);
    unprovedDeal_ = false;
    dealtLine_.clear();
    showNewDeal();
}

void GameHost::setWinnableOnly(bool on) {
    if (on == winnableOnly_) return;
    winnableOnly_ = on;
    RegistryStore registry(configuredStore);
    registry.writeInt(WINNABLE_ONLY_VALUE, on ? 1 : 0);
    if (!on && lookingForDeal_) {
        // New Deal was asked for: without the choice it deals the random
        // deal the look started from.
        stopLookingForDeal();
        dealFromLook(lookFirstDeal_);
    }
}

void GameHost::lookForDeal(bool countsLoss) {
    // The old deal stays on show while the look goes on; a move still
    // gliding completes first, so that what stays is a settled table.
    for (int guard = 0; game_->currentMove() && guard < 10000; ++guard)
        game_->advance(1.0f);
    updateLowestCard();
    noteProgress();
    unprovedDeal_ = false;
    dealtLine_.clear();
    lookCountsLoss_ = countsLoss;
    // The deal New Deal would deal is the look's first; it is not dealt here.
    lookFirstDeal_ = uint32_t(GlobalRandom::next());
    std::unique_ptr<Game> first = makeGame(gameType_);
    first->newDeal(DEAL_NUMBER, lookFirstDeal_);
    if (!finder_) finder_ = std::make_unique<DealFinder>();
    DealFinder::Look look;
    look.type = gameType_;
    look.firstDeal = lookFirstDeal_;
    look.firstTable = first->table();
    look.randomState = GlobalRandom::state();
    look.dealMilliseconds = WINNABLE_DEAL_SEARCH_MS;
    look.lookMilliseconds = WINNABLE_DEAL_GIVE_UP_MS;
    look.dealBytes = WINNABLE_DEAL_SEARCH_BYTES;
    finder_->start(look);
    lookingForDeal_ = true;
}

void GameHost::dealFromLook(uint32_t deal) {
    if (lookCountsLoss_) Statistics::instance().recordLoss();
    lookCountsLoss_ = false;
    // The deal on show ends only now that the next one is dealt.
    if (lookRecordsEnd_) recordDealEnd(DealEnd::NewDeal);
    lookRecordsEnd_ = false;
    winRecorded_ = false;
    game_->newDeal(DEAL_NUMBER, deal);
    showNewDeal();
}

void GameHost::stopLookingForDeal() {
    if (!lookingForDeal_) return;
    lookingForDeal_ = false;
    if (!finder_) return;
    finder_->cancel();
    // The deals the look tried are not drawn again by the next one.
    for (int i = finder_->draws(); i > 0; --i)
        GlobalRandom::next();
}

void GameHost::takeFoundDeal() {
    DealFinder::Found found;
    if (!lookingForDeal_ || !finder_ || !finder_->take(found)) return;
    lookingForDeal_ = false;
    unprovedDeal_ = !found.proved;
    // The draws the look made are the player's source's own next ones.
    for (int i = 0; i < found.draws; ++i)
        GlobalRandom::next();
    dealFromLook(found.deal);
    dealtLine_ = found.proved ? std::move(found.line) : std::vector<rules::Move>();
    dealtTable_ = game_->table();
    if (found.proved) noteSolverVerdict(dealtTable_, true);
}

bool GameHost::takeDealtLine(std::vector<rules::Move>& line) {
    if (dealtLine_.empty() || !game_ || !(game_->table() == dealtTable_)) {
        dealtLine_.clear();
        return false;
    }
    line = std::move(dealtLine_);
    dealtLine_.clear();
    return true;
}

void GameHost::dealSame(bool afterWin) {
    if (!game_) return;
    stopLookingForDeal();
    if (!afterWin && !winRecorded_ && game_->moves() != 0) Statistics::instance().recordLoss();
    if (!afterWin && !winRecorded_) recordDealEnd(DealEnd::SameDeal);
    winRecorded_ = false;
    game_->newDeal(DEAL_SAME, 0);
    showNewDeal();
}

void GameHost::chooseDealNumber() {
    if (!game_) return;
    int32_t dealNumber = values().get(VALUE_DEAL_NUMBER);
    const int answer = configuredUi ? configuredUi->selectDealNumber(dealNumber) : 0;
    if (answer != 1) return;
    stopLookingForDeal();
    recordDealEnd(DealEnd::NumberedDeal);
    winRecorded_ = false;
    game_->newDeal(DEAL_NUMBER, uint32_t(dealNumber));
    showNewDeal();
}

void GameHost::chooseGame() {
    int32_t position = GAME_LIST_POSITION[gameType_];
    const int answer = configuredUi ? configuredUi->chooseGame(position) : 0;
    // Confirming with no entry selected is taken as a cancel.
    if (answer != 1 || position < 0 || position >= GAME_LIST_COUNT) return;
    recordDealEnd(DealEnd::OtherGame);
    selectGame(GAME_LIST[position].type);
    saveSettings();
}

namespace {
std::vector<std::pair<const Card*, int>> cardPlaces(const Game& game);
} // namespace

void GameHost::undo() {
    if (!game_ || lookingForDeal_) return;
    flushKeys();
    focus_.restoreHeld(*game_);
    const MoveRecord* last = game_->lastRecord();
    const bool described = last && last->hasAction();
    const rules::Move action = described ? last->action() : rules::Move{};
    const bool undone = game_->canUndo();
    game_->undo();
    focus_.validate(*game_);
    updateLowestCard();
    noteProgress();
    if (undone) announce(described ? "Undone: " + undoText(*game_, action) : std::string("Undone"));
}

bool GameHost::canUndo() const {
    return game_ && game_->canUndo();
}

void GameHost::redo() {
    if (!game_ || lookingForDeal_) return;
    flushKeys();
    if (!game_->canRedo() || !game_->redoAction()) return;
    const std::string text = "Redone: " + moveText(*game_, *game_->redoAction());
    const int moves = game_->historySize();
    game_->redo();
    focus_.validate(*game_);
    updateLowestCard();
    if (game_->historySize() == moves && !game_->currentMove()) return; // refused
    announce(text);
    if (game_->currentMove()) {
        afterKeyMove_ = cardPlaces(*game_);
        followUpsPending_ = true;
    }
}

void GameHost::announce(const std::string& text) {
    followUpsPending_ = false;
    announcement_ = text;
    ++announcementCount_;
}

void GameHost::showNewDeal() {
    // A deal just dealt: the focus starts afresh, the title and the lowest
    // card follow it, its record begins and it is stored.
    resetFocus();
    publishDealNumber();
    updateLowestCard();
    startDealRecord();
    saveSettings();
}

void GameHost::resetFocus() {
    pendingKeys_.clear();
    focus_.reset();
    if (game_ && focus_.visible()) focus_.validate(*game_);
}

void GameHost::flushKeys() {
    if (!game_) return;
    for (int guard = 0; !pendingKeys_.empty() && guard < 10000; ++guard) {
        for (int g = 0; game_->currentMove() && g < 1000; ++g)
            game_->advance(1.0f);
        announceFollowUps();
        handleWaitingKeys();
    }
    pendingKeys_.clear();
}

void GameHost::handleWaitingKeys() {
    while (game_ && !pendingKeys_.empty() && !game_->currentMove() && !lookingForDeal_) {
        const auto [key, autoRepeat] = pendingKeys_.front();
        pendingKeys_.pop_front();
        handleKey(key, autoRepeat);
    }
}

bool GameHost::canRedo() const {
    return game_ && game_->canRedo();
}

void GameHost::showGeneralHelp() {
    if (configuredUi) configuredUi->showHelpContents();
}

void GameHost::showGameHelp() {
    if (configuredUi) configuredUi->showHelpContext(HELP_CONTEXTS[gameType_]);
}

void GameHost::showStatistics() {
    if (!configuredUi) return;
    Statistics& statistics = Statistics::instance();
    const GameTypeStats before = statistics.record(gameType_);
    configuredUi->showStatistics(typeName(), statistics);
    const GameTypeStats after = statistics.record(gameType_);
    // Cleared figures are stored at once, like the end of a deal.
    if (std::memcmp(&before, &after, sizeof before) != 0) saveSettings();
}

void GameHost::showAbout() {
    if (configuredUi) configuredUi->showAbout();
}

void GameHost::pointerUsed() {
    if (game_) focus_.hide(*game_);
}

std::string GameHost::pileName(int pile) const {
    return game_ ? ::pileName(gameType_, *game_, pile) : std::string();
}

std::string GameHost::pileDescription(int pile) const {
    return game_ ? ::pileDescription(*game_, pile) : std::string();
}

namespace {
// Where every card of the table lies: the card and its pile.
std::vector<std::pair<const Card*, int>> cardPlaces(const Game& game) {
    std::vector<std::pair<const Card*, int>> places;
    for (int p = 0; p < game.pileCount(); ++p)
        for (int i = 0; i < game.pileAt(p)->count(); ++i)
            if (const Card* c = game.pileAt(p)->cardAt(i)) places.emplace_back(c, p);
    return places;
}

std::string withCapital(std::string text) {
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') text[0] = char(text[0] - 'a' + 'A');
    return text;
}
} // namespace

std::string GameHost::describeChange(FocusResult result, int clicked,
                                     const std::vector<std::pair<const Card*, int>>& before,
                                     const Card* held) const {
    const Game& game = *game_;
    if (result == FOCUS_REFUSED || result == FOCUS_PUT_BACK)
        return held ? cardName(*held) + " put back" : "Put back";
    const std::vector<std::pair<const Card*, int>> after = cardPlaces(game);
    auto pileNow = [&after](const Card* c) {
        for (const auto& [card, pile] : after)
            if (card == c) return pile;
        return -1;
    };
    // The card of the move: the deepest one that changed piles.
    const Card* moved = nullptr;
    int to = -1;
    std::vector<const Card*> removed;
    for (const auto& [card, pile] : before) {
        const int now = pileNow(card);
        if (now < 0) removed.push_back(card);
        if (now >= 0 && now != pile && !moved) {
            moved = card;
            to = now;
        }
    }
    if (!removed.empty()) {
        std::string text;
        for (size_t i = 0; i < removed.size(); ++i)
            text += (i == 0                    ? ""
                     : i + 1 == removed.size() ? " and "
                                               : ", ") +
                    cardName(*removed[i]);
        return withCapital(text) + " removed";
    }
    if (moved) {
        const Pile* from = game.pileAt(clicked);
        if (dynamic_cast<const StockPile*>(from))
            return pileName(clicked) + " turned; " + pileName(to) + ": " + pileDescription(to);
        return withCapital(cardName(*moved)) + " moved to " + pileName(to);
    }
    if (KeyboardFocus::holding(game)) {
        if (game.selectsPairs()) {
            const int k = game.selectedCount() - 1;
            const Card* c = game.pileAt(game.selectedPile(k))->cardAt(game.selectedEntry(k));
            return c ? withCapital(cardName(*c)) + " selected" : std::string();
        }
        const Pile* from = game.pickedPile();
        const int more = from->count() - 1 - game.pickedIndex();
        std::string text = withCapital(cardName(*game.pickedCard())) + " picked up";
        if (more > 0) text += " with " + countWord(more) + (more == 1 ? " card" : " cards");
        return text;
    }
    return "Nothing to do at " + pileName(clicked);
}

FocusResult GameHost::keyPress(FocusKey key, bool autoRepeat) {
    if (!game_ || lookingForDeal_) return FOCUS_IGNORED;
    // A key waits while a move glides, its automatic chain runs or keys
    // before it wait; the queue has room for far more keys than a player
    // presses in the time a move takes.
    constexpr size_t MOST_WAITING = 4096;
    if (game_->currentMove() || !pendingKeys_.empty()) {
        if (pendingKeys_.size() < MOST_WAITING) pendingKeys_.emplace_back(key, autoRepeat);
        return FOCUS_WAITING;
    }
    return handleKey(key, autoRepeat);
}

FocusResult GameHost::handleKey(FocusKey key, bool autoRepeat) {
    announcement_.clear();
    followUpsPending_ = false;
    if (!game_ || lookingForDeal_) return FOCUS_IGNORED;
    const bool acts = key == FOCUS_ACTIVATE || key == FOCUS_TO_FOUNDATION;
    if (acts && !autoRepeat && focus_.visible() && game_->isClockPaused()) game_->startClock();
    if (focus_.visible()) focus_.validate(*game_);
    const auto before = cardPlaces(*game_);
    const Card* held = KeyboardFocus::holding(*game_) ? game_->pickedCard() : nullptr;
    const int clicked = focus_.visible() ? focus_.pile(*game_) : -1;
    const FocusResult result = focus_.press(*game_, key, autoRepeat);
    rules::Move shown;
    if (result == FOCUS_SHOWN && focus_.shownMove(shown)) {
        announcement_ = moveText(*game_, shown);
    } else if (result == FOCUS_NO_MOVE) {
        announcement_ = key == FOCUS_TO_FOUNDATION
                            ? noFoundationText(*game_, focus_.pile(*game_), focus_.entry())
                            : std::string("No move can be made");
    } else if (result == FOCUS_PLAYED && clicked >= 0) {
        announcement_ = describeChange(FOCUS_DROPPED, clicked, before, nullptr);
    } else if (result >= FOCUS_CLICKED && result <= FOCUS_PUT_BACK && clicked >= 0) {
        announcement_ = describeChange(result, clicked, before, held);
    }
    if (!announcement_.empty()) ++announcementCount_;
    if (game_->currentMove()) {
        afterKeyMove_ = cardPlaces(*game_);
        followUpsPending_ = true;
    }
    updateLowestCard();
    scrollToFocus();
    return result;
}

void GameHost::announceFollowUps() {
    if (!followUpsPending_ || !game_) return;
    followUpsPending_ = false;
    const std::vector<std::pair<const Card*, int>> now = cardPlaces(*game_);
    std::string text;
    for (const auto& [card, pile] : now)
        for (const auto& [was, from] : afterKeyMove_)
            if (was == card && from != pile) {
                text += (text.empty() ? "Then " : ", ") + cardName(*card) + " to " + pileName(pile);
                break;
            }
    if (text.empty()) return;
    announcement_ = text;
    ++announcementCount_;
}

void GameHost::scrollToFocus() {
    FocusRect rect;
    if (!game_ || !focus_.focusRect(*game_, rect)) return;
    const float visibleHeight = 448.0f;
    float offset = view_.scrollOffset;
    if (float(rect.y) < offset) offset = float(rect.y) - 4.0f;
    if (float(rect.y + rect.height) > offset + visibleHeight)
        offset = float(rect.y + rect.height) - visibleHeight;
    if (offset > 0.0f) offset = 0.0f;
    if (offset < float(view_.lowestCardY)) offset = float(view_.lowestCardY);
    view_.scrollOffset = offset;
}

void GameHost::pointerMove() {
    if (game_) game_->onDrag(view_.pointerX, view_.pointerY);
}

void GameHost::pointerPress() {
    if (!game_ || lookingForDeal_) return;
    if (game_->isClockPaused()) game_->startClock();
    finishMoveForPointer();
    const auto before = cardPlaces(*game_);
    game_->onPress(view_.pointerX, view_.pointerY);
    announcePointerMove(before);
}

void GameHost::pointerRelease() {
    if (!game_ || lookingForDeal_) return;
    finishMoveForPointer();
    const auto before = cardPlaces(*game_);
    game_->onRelease(view_.pointerX, view_.pointerY);
    announcePointerMove(before);
}

void GameHost::finishMoveForPointer() {
    // The game ends a move still under way before it takes a press or a
    // release; ending it here first keeps its cards out of what the pointer
    // did, and words them as the move's own.
    for (int guard = 0; game_->currentMove() && guard < 1000; ++guard)
        game_->advance(1.0f);
    announceFollowUps();
}

void GameHost::announcePointerMove(const std::vector<std::pair<const Card*, int>>& before) {
    // Only what changed the table is worth a word; the pile the first
    // changed card came from is where the player acted.
    const std::vector<std::pair<const Card*, int>> after = cardPlaces(*game_);
    int from = -1;
    for (const auto& [card, pile] : before) {
        int now = -1;
        for (const auto& [c, p] : after)
            if (c == card) now = p;
        if (now != pile) {
            from = pile;
            break;
        }
    }
    if (from < 0) return;
    followUpsPending_ = false;
    announcement_ = describeChange(FOCUS_DROPPED, from, before, nullptr);
    ++announcementCount_;
    if (game_->currentMove()) {
        afterKeyMove_ = after;
        followUpsPending_ = true;
    }
}

void GameHost::updateLowestCard() {
    int32_t lowest = 0;
    if (game_) {
        for (int p = 0; p < game_->pileCount(); ++p) {
            const Pile* pile = game_->pileAt(p);
            const int n = pile->count();
            if (n == 0) continue;
            for (const Card* c : {pile->cardAt(0), pile->cardAt(n - 1)})
                if (c && !c->lifted && c->y < lowest) lowest = c->y;
        }
    }
    view_.lowestCardY = lowest;
}

void GameHost::restoreSavedGame(int length) {
    if (!game_) return;
    Statistics& statistics = Statistics::instance();
    // A table this game cannot have (another game's, or damaged) is refused
    // by the reader, which leaves the fresh deal in place.
    // The statistics block follows the table; a table read with another
    // game's piles ends elsewhere.
    static const uint8_t statisticsStart[] = {STATISTICS_MARKER_1, STATISTICS_MARKER_2,
                                              STATISTICS_VERSION};
    const int position = game_->load(savedGame_.data(), SAVED_GAME_SIZE, statisticsStart,
                                     int(sizeof statisticsStart));
    // The table is read from the whole buffer (a shorter stored value is
    // followed by zeros), but statistics only from the bytes stored.
    if (position >= 0) {
        int at = position;
        if (!statistics.decode(savedGame_.data(), at, length)) recoverStatistics(length);
    } else if (position == -2) {
        recoverStatistics(length);
    }
    // -1: the table ran to the end of the buffer; no statistics follow it.
    resetFocus();
    publishDealNumber();
    updateLowestCard();
    startDealRecord();
}

void GameHost::recoverStatistics(int length) {
    // The table before the statistics block could not be read, so its end is
    // unknown: look for the first marker followed by a whole block of
    // believable records.
    Statistics& statistics = Statistics::instance();
    const int blockSize = statistics.blockSize();
    const uint8_t* data = savedGame_.data();
    for (int p = 0; p + blockSize <= length; ++p) {
        if (data[p] != STATISTICS_MARKER_1 || data[p + 1] != STATISTICS_MARKER_2 ||
            data[p + 2] != STATISTICS_VERSION)
            continue;
        if (!plausibleRecords(data + p + STATISTICS_HEADER_SIZE, statistics.recordCount()))
            continue;
        int at = p;
        statistics.decode(data, at, length);
        return;
    }
}

bool GameHost::saveSettings() {
    if (!game_) {
        RegistryStore registry(configuredStore);
        return registry.writeIntAndBinary(GAME_TYPE_VALUE, gameType_, GAME_STATE_VALUE,
                                          savedGame_.data(), SAVED_GAME_SIZE);
    }
    // A move still gliding is finished, follow-ups and all, so that the
    // stored table, move count and clock are those of the completed move.
    for (int guard = 0; game_->currentMove() && guard < 10000; ++guard)
        game_->advance(1.0f);
    updateLowestCard();
    if (winRecorded_) {
        // A won game whose win is counted is stored as the table it leads
        // to when the Game Over box closes (the same deal dealt again), so
        // that a program stopped while the box is open neither loses the win
        // nor finds the won table again and counts it twice.
        std::unique_ptr<Game> next = makeGame(gameType_);
        next->newDeal(DEAL_NUMBER, game_->deck()->dealNumber());
        return storeGame(*next);
    }
    return storeGame(*game_);
}

bool GameHost::saveIfPending() {
    if (!savePending_ || !game_) return false;
    if (!game_->currentMove()) return saveSettings();
    // A move glides (during Finish one always does): the last settled state
    // is stored, when it is newer than what is.
    if (!haveSettled_ || settledMoves_ == storedMoves_ || winRecorded_ || lookingForDeal_)
        return false;
    savedGame_ = settledGame_;
    const bool stored = writeSavedGame();
    if (stored) {
        storedMoves_ = settledMoves_;
        // The move under way makes the game pending again when it completes.
        savePending_ = false;
    }
    return stored;
}

bool GameHost::storeGame(const Game& table) {
    int position = table.save(savedGame_.data(), SAVED_GAME_SIZE);
    if (position >= 0 && position <= SAVED_GAME_SIZE)
        Statistics::instance().encode(savedGame_.data(), position, SAVED_GAME_SIZE);
    haveSettled_ = false;
    const bool stored = writeSavedGame();
    // The table stored stands for the game as it is now (at a win, the deal
    // that follows it), so the game is not pending any more.
    savePending_ = !stored;
    if (stored && game_) storedMoves_ = game_->moves();
    return stored;
}

// --- The history of deals ----------------------------------------------------

HistoryEntry GameHost::currentEntry(DealEnd end) const {
    HistoryEntry e;
    e.when = std::chrono::duration_cast<std::chrono::seconds>(
                 std::chrono::system_clock::now().time_since_epoch())
                 .count();
    e.type = gameType_;
    e.deal = game_ && game_->deck() ? game_->deck()->dealNumber() : 0;
    e.end = end;
    e.moves = game_ ? game_->moves() : 0;
    const int32_t seconds = game_ ? game_->elapsedSeconds() : 0;
    e.seconds = seconds > 0 ? int(seconds) : 0;
    e.hints = hintsUsed_;
    e.finished = finishUsed_;
    e.opening = opening_;
    return e;
}

void GameHost::recordDealEnd(DealEnd end) {
    if (!game_) return;
    // A deal left without a move was not played.
    if (end != DealEnd::Won && game_->moves() == 0) return;
    if (configuredHistory) configuredHistory->append(formatHistoryLine(currentEntry(end)));
}

void GameHost::startDealRecord() {
    hintsUsed_ = 0;
    finishUsed_ = false;
    opening_ = OpeningVerdict::Unknown;
    dealLine_.clear();
    if (game_ && game_->rules())
        dealLine_.start(game_->table(), game_->moves(), int(game_->elapsedSeconds()),
                        game_->moves() == 0);
}

void GameHost::takeOpenDeal() {
    if (!configuredHistory) return;
    const std::string open = configuredHistory->openDeal();
    if (open.empty()) return;
    HistoryEntry e;
    const bool resumed = parseHistoryLine(open, e) && game_ && game_->deck() &&
                         e.type == gameType_ && e.deal == game_->deck()->dealNumber() &&
                         e.moves == game_->moves();
    if (resumed) {
        // The deal goes on: what was counted for it still counts.
        hintsUsed_ = e.hints;
        finishUsed_ = e.finished;
        opening_ = e.opening;
    } else if (!open.empty()) {
        configuredHistory->append(open);
    }
    configuredHistory->setOpenDeal("");
}

void GameHost::noteExit() {
    if (!configuredHistory || !game_) return;
    if (game_->moves() != 0 && !winRecorded_)
        configuredHistory->setOpenDeal(formatHistoryLine(currentEntry(DealEnd::Abandoned)));
    else if (!configuredHistory->openDeal().empty())
        configuredHistory->setOpenDeal("");
}

void GameHost::noteSolverVerdict(const rules::Table& t, bool winnable) {
    if (dealLine_.empty() || !dealLine_.fromOpening()) return;
    if (!(dealLine_.positions().front().table == t)) return;
    opening_ = winnable ? OpeningVerdict::Winnable : OpeningVerdict::Lost;
}

void GameHost::trackPosition() {
    if (!game_ || !game_->rules() || game_->isAnimating() || game_->currentMove()) return;
    dealLine_.note(*game_->rules(), game_->table(), game_->moves(), int(game_->elapsedSeconds()));
}

bool GameHost::lossCanBeTraced() const {
    // The field's short search often leaves the opening undecided; the walk
    // itself then finds whether any position of the line could be won.
    return game_ && game_->rules() && dealLine_.fromOpening() && opening_ != OpeningVerdict::Lost &&
           dealLine_.positions().size() >= 2;
}

bool GameHost::goBackTo(int index) {
    if (!game_ || !game_->rules() || !game_->deck() || !dealLine_.fromOpening()) return false;
    const std::vector<DealPosition>& line = dealLine_.positions();
    if (index < 0 || index >= int(line.size())) return false;
    const std::vector<DealPosition> kept(line.begin(), line.begin() + index + 1);
    stopLookingForDeal();
    // The deal dealt again must be the line's first table.
    const uint32_t deal = game_->deck()->dealNumber();
    {
        std::unique_ptr<Game> check = makeGame(gameType_);
        check->newDeal(DEAL_NUMBER, deal);
        if (!(check->table() == kept.front().table)) return false;
    }
    focus_.restoreHeld(*game_);
    game_->newDeal(DEAL_NUMBER, deal);
    bool replayed = true;
    for (size_t i = 1; i < kept.size() && replayed; ++i) {
        replayed = game_->playAction(kept[i].move);
        for (int guard = 0; game_->currentMove() && guard < 10000; ++guard)
            game_->advance(1.0f);
        replayed = replayed && game_->table() == kept[i].table;
    }
    // A line the game does not replay as it was played (it should) still
    // ends at the position, without the moves to undo.
    if (!replayed) game_->setTable(kept.back().table);
    game_->pauseClock();
    game_->setMoves(kept.back().moves);
    game_->setElapsedSeconds(kept.back().seconds);
    dealLine_.note(*game_->rules(), game_->table(), game_->moves(), int(game_->elapsedSeconds()));
    resetFocus();
    publishDealNumber();
    updateLowestCard();
    saveSettings();
    return true;
}

std::string GameHost::describeLineMove(int index) const {
    const std::vector<DealPosition>& line = dealLine_.positions();
    if (!game_ || index <= 0 || index >= int(line.size())) return {};
    const rules::Table& before = line[size_t(index) - 1].table;
    const rules::Move& m = line[size_t(index)].move;
    auto card = [&](int pile, int entry) {
        if (pile >= before.pileCount || entry >= before.count(pile)) return std::string("a card");
        return lineCardName(before.at(pile, entry));
    };
    switch (m.kind) {
    case rules::STOCK_TURN:
    case rules::DEAL_ROW:
        return "dealing from the " + pileName(m.from);
    case rules::REDEAL:
        return "turning the " + pileName(m.from) + " again";
    case rules::REMOVE:
        if (m.cards == 2)
            return "removing " + card(m.from, m.index) + " and " + card(m.from2, m.index2);
        return "removing " + card(m.from, m.index);
    default:
        return card(m.from, m.index) + " to " + pileName(m.to);
    }
}

void GameHost::playDeal(int type, uint32_t deal) {
    if (!game_ || type < 0 || type >= GAME_TYPE_COUNT) return;
    stopLookingForDeal();
    if (effectiveGameType(type) != gameType_) {
        recordDealEnd(DealEnd::OtherGame);
        selectGame(type);
    } else {
        recordDealEnd(DealEnd::NumberedDeal);
    }
    winRecorded_ = false;
    game_->newDeal(DEAL_NUMBER, deal);
    showNewDeal();
}

void GameHost::setShowCounts(bool on) {
    if (on == showCounts_) return;
    showCounts_ = on;
    RegistryStore registry(configuredStore);
    registry.writeInt(SHOW_COUNTS_VALUE, on ? 1 : 0);
}

bool GameHost::writeSavedGame() {
    // Both values in one step, so that the stored type always names the
    // game of the stored table.
    RegistryStore registry(configuredStore);
    ++savesMade_;
    return registry.writeIntAndBinary(GAME_TYPE_VALUE, gameType_, GAME_STATE_VALUE,
                                      savedGame_.data(), SAVED_GAME_SIZE);
}
