// SPDX-License-Identifier: GPL-3.0-or-later
#include <QAccessible>
#include <QKeyEvent>
#include <QLabel>
#include <algorithm>
#include <vector>

#include "../host/key_player.h"
#include "engine/game.h"
#include "games/solved.h"
#include "host/catalogue.h"
#include "host/statistics.h"
#include "host/table_text.h"
#include "shell/solver_watch.h"
#include "shell/table_access.h"
#include "shell_fixture.h"
#include "tests/games/named_piles.h"

namespace {

// Keys sent to the table view of the real window, the way the keyboard
// sends them.
class KeyboardTest : public ShellTest {
protected:
    void startGame(int type, uint32_t deal) {
        startShell();
        GameHost::instance().selectGame(type);
        game().newDeal(DEAL_NUMBER, deal);
        shell->wake();
        settle();
    }
    void key(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::keyClick(&table(), k, mods);
    }
    // A key the system repeats because it is held down.
    void repeatedKey(Qt::Key k) {
        QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, QString(), true);
        QApplication::sendEvent(&table(), &press);
        QKeyEvent release(QEvent::KeyRelease, k, Qt::NoModifier, QString(), true);
        QApplication::sendEvent(&table(), &release);
    }
    static Qt::Key qtKey(FocusKey k) {
        switch (k) {
        case FOCUS_HOME:
            return Qt::Key_Home;
        case FOCUS_LEFT:
            return Qt::Key_Left;
        case FOCUS_RIGHT:
            return Qt::Key_Right;
        case FOCUS_UP:
            return Qt::Key_Up;
        case FOCUS_DOWN:
            return Qt::Key_Down;
        case FOCUS_ACTIVATE:
            return Qt::Key_Return;
        default:
            return Qt::Key_Escape;
        }
    }
    key_player::Keys keys() {
        return {[this](FocusKey k) { key(qtKey(k)); },
                []() -> const KeyboardFocus& { return GameHost::instance().keyboardFocus(); },
                [this]() -> Game& { return game(); }, [this] { settleMoves(); }};
    }
    // Waits until a move and the cards that follow it by themselves have
    // glided to their places (a long chain to the foundations takes seconds).
    void settleMoves() {
        EXPECT_TRUE(waitUntil([&] { return shell->sleeping() && !game().isAnimating(); }, 60000));
    }
    bool focusOn(int pile, int entry = -1) { return key_player::focusOn(keys(), pile, entry); }
    const KeyboardFocus& focus() { return GameHost::instance().keyboardFocus(); }
    bool holding() { return KeyboardFocus::holding(game()); }
    std::string announced() { return tableAnnouncement(table()).toStdString(); }

    // The colour of the frame at a playfield point (y up).
    QRgb frameAt(int x, int y) {
        const QImage& frame = table().frame();
        const int px = int(x * frame.width() / 640.0);
        const int py = int((448 - y) * frame.height() / 448.0);
        return frame.pixel(std::clamp(px, 0, frame.width() - 1),
                           std::clamp(py, 0, frame.height() - 1)) &
               0xFFFFFF;
    }
    // Whether the ring is drawn around the focused place: its amber band
    // just outside the left edge.
    bool ringShown() {
        FocusRect r;
        if (!focus().focusRect(game(), r)) return false;
        const QImage& frame = table().frame();
        const double s = frame.width() / 640.0;
        const int px = int(r.x * s) - 4;
        const int py = int((448 - r.y - r.height / 2) * frame.height() / 448.0);
        if (px < 0) return false;
        return (frame.pixel(px, py) & 0xFFFFFF) == 0xFFBF00;
    }
};

TEST_F(KeyboardTest, FreecellDealOneIsWonByKeysAlone) {
    std::vector<rules::Move> line;
    {
        Game searched{decl::of(rules::FREECELL)};
        searched.newDeal(DEAL_NUMBER, 1);
        line = solved::winningLine(searched, 20'000);
        ASSERT_FALSE(line.empty());
    }
    startGame(FREECELL, 1);
    QString caption;
    for (size_t k = 0; k < line.size(); ++k) {
        if (k + 1 == line.size())
            whenDialogOpens(
                [&](QWidget* dialog) {
                    caption = dialog->windowTitle();
                    dialog->close();
                },
                60000);
        ASSERT_TRUE(key_player::playMove(keys(), line[k].from, line[k].index, line[k].to))
            << "step " << k;
    }
    ASSERT_TRUE(waitUntil([&] { return !caption.isEmpty(); }, 60000));
    EXPECT_EQ(caption, " Game Over ( Freecell )");
    EXPECT_EQ(Statistics::instance().gamesWon(), 1u);
}

// A game won with Tab, every key of the line sent to the window at once,
// with no wait between them: the keys wait for each glide. (Clock: a short
// line, and its glides are what the keys must wait for.)
TEST_F(KeyboardTest, ClockIsWonByKeysSentWithoutDelay) {
    std::vector<FocusKey> presses;
    {
        auto made = makeGame(CLOCK);
        Game& searched = *made;
        searched.newDeal(DEAL_NUMBER, 28);
        const std::vector<rules::Move> line = solved::winningLine(searched, 20'000);
        ASSERT_FALSE(line.empty());
        searched.newDeal(DEAL_NUMBER, 28);
        KeyboardFocus own;
        const key_player::Keys direct{
            [&](FocusKey k) { own.press(searched, k, false); },
            [&]() -> const KeyboardFocus& { return own; }, [&]() -> Game& { return searched; },
            [&] {
                for (int guard = 0; searched.currentMove() && guard < 10000; ++guard)
                    searched.advance(0.3f);
            }};
        for (const rules::Move& m : line)
            ASSERT_TRUE(key_player::playMoveByTab(direct, m, presses));
    }
    startGame(CLOCK, 28);
    QString caption;
    whenDialogOpens(
        [&](QWidget* dialog) {
            caption = dialog->windowTitle();
            dialog->close();
        },
        120000);
    for (FocusKey k : presses) {
        if (k == FOCUS_NEXT_MOVE)
            key(Qt::Key_Tab);
        else if (k == FOCUS_PREVIOUS_MOVE)
            key(Qt::Key_Backtab, Qt::ShiftModifier);
        else if (k == FOCUS_TO_FOUNDATION)
            key(Qt::Key_End);
        else if (k >= FOCUS_NUMBER_1)
            key(k == FOCUS_NUMBER_1 + 9 ? Qt::Key_0 : Qt::Key(Qt::Key_1 + (k - FOCUS_NUMBER_1)));
        else
            key(qtKey(k));
    }
    EXPECT_GT(GameHost::instance().keysWaiting(), 0) << "keys came faster than the glides";
    ASSERT_TRUE(waitUntil([&] { return !caption.isEmpty(); }, 120000));
    EXPECT_EQ(caption, " Game Over ( Clock )");
}

TEST_F(KeyboardTest, RingPickRefusedDropEscapeUndoAndRepeat) {
    startGame(FREECELL, 1);
    EXPECT_FALSE(focus().visible()) << "hidden until the first navigation key";
    key(Qt::Key_Home);
    settle();
    EXPECT_TRUE(focus().visible());
    EXPECT_EQ(focus().place(), 12); // Free cell 1
    EXPECT_TRUE(ringShown());

    Pile* column = game().pileAt(4);
    Card* top = column->cardAt(column->count() - 1);
    const int count = column->count();
    ASSERT_TRUE(focusOn(4));
    repeatedKey(Qt::Key_Return);
    EXPECT_FALSE(holding()) << "a repeated Return does nothing";
    key(Qt::Key_Return);
    ASSERT_TRUE(holding());
    EXPECT_EQ(announced(), cardName(*top) + " picked up");
    key(Qt::Key_Right);
    settle();
    EXPECT_TRUE(top->lifted);
    EXPECT_NE(top->x, top->homeX) << "the held card follows the focus";
    repeatedKey(Qt::Key_Escape);
    EXPECT_TRUE(holding());
    key(Qt::Key_Escape);
    EXPECT_FALSE(holding());
    EXPECT_EQ(top->x, top->homeX);

    // Refused: a foundation takes only an Ace.
    ASSERT_NE(top->rank, ACE);
    key(Qt::Key_Left);
    key(Qt::Key_Return);
    ASSERT_TRUE(holding());
    ASSERT_TRUE(focusOn(3));
    key(Qt::Key_Return);
    settle();
    EXPECT_FALSE(holding());
    EXPECT_EQ(column->count(), count);
    EXPECT_EQ(announced(), cardName(*top) + " put back");

    // Taken: a free cell; the move is counted, and Ctrl+Z takes it back.
    ASSERT_TRUE(focusOn(4));
    key(Qt::Key_Return);
    ASSERT_TRUE(focusOn(13));
    key(Qt::Key_Return);
    settle();
    EXPECT_EQ(game().pileAt(13)->topCard(), top);
    EXPECT_EQ(announced(), cardName(*top) + " moved to Free cell 2");
    EXPECT_EQ(game().moves(), 1);
    key(Qt::Key_Z, Qt::ControlModifier);
    settle();
    EXPECT_EQ(announced(), "Undone: " + cardName(*top) + " back to Column 1");
    EXPECT_EQ(column->count(), count);
    EXPECT_EQ(column->cardAt(count - 1), top);
    EXPECT_TRUE(focus().visible());

    // The mouse hides the ring.
    EXPECT_TRUE(ringShown());
    click(windowPoint(320, 10));
    EXPECT_FALSE(focus().visible());
    key(Qt::Key_Right);
    settle();
    EXPECT_TRUE(ringShown());
}

TEST_F(KeyboardTest, SpaceStillDealsAndReturnTurnsTheStock) {
    startGame(KLONDIKE_DRAW_1, 5);
    key(Qt::Key_Home);
    EXPECT_EQ(focus().place(), 13); // the stock comes first
    for (int i = 0; i < 3; ++i) {
        key(Qt::Key_Return);
        settle();
    }
    EXPECT_EQ(game().pileAt(13)->count(), 21);
    EXPECT_EQ(game().moves(), 3);
    EXPECT_EQ(announced().rfind("Stock turned; Waste: ", 0), 0u) << announced();
    key(Qt::Key_Space);
    settle();
    EXPECT_EQ(game().pileAt(13)->count(), 24) << "Space deals anew";
    EXPECT_EQ(game().moves(), 0);
}

TEST_F(KeyboardTest, PyramidPairStrategyPlacementAndDuchessOpening) {
    startGame(STRATEGY, 2);
    const Card* next = game().pileAt(12)->topCard();
    ASSERT_TRUE(focusOn(6));
    key(Qt::Key_Return);
    settle();
    EXPECT_EQ(game().pileAt(6)->topCard(), next);
    stopShell();

    startGame(DUCHESS, 2);
    auto& duchess = game();
    const Card* reserveTop = duchess.pileAt(9)->topCard();
    ASSERT_TRUE(focusOn(9));
    key(Qt::Key_Return);
    ASSERT_TRUE(focusOn(2));
    key(Qt::Key_Return);
    settle();
    EXPECT_TRUE(duchess.table().opened);
    EXPECT_EQ(duchess.pileAt(2)->cardAt(0), reserveTop);
    stopShell();

    // A deal whose front row holds two cards adding up to 13.
    for (uint32_t deal = 1; deal < 200; ++deal) {
        auto probe = makeGame(PYRAMID);
        probe->newDeal(DEAL_NUMBER, deal);
        const Pile* row = probe->pileAt(0);
        for (int a = 0; a < 7; ++a)
            for (int b = a + 1; b < 7; ++b) {
                if (row->cardAt(a)->rank + row->cardAt(b)->rank != 13) continue;
                startGame(PYRAMID, deal);
                ASSERT_TRUE(focusOn(0, a));
                key(Qt::Key_Return);
                ASSERT_TRUE(focusOn(0, b));
                key(Qt::Key_Return);
                settle();
                EXPECT_EQ(game().pileAt(0)->cardAt(a), nullptr);
                EXPECT_EQ(game().pileAt(0)->cardAt(b), nullptr);
                EXPECT_NE(announced().find(" removed"), std::string::npos) << announced();
                return;
            }
    }
    FAIL() << "no deal with a pair in the front row";
}

TEST_F(KeyboardTest, TheAccessibleTreeDescribesTheTable) {
    startGame(FREECELL, 1);
    QAccessibleInterface* tableFace = QAccessible::queryAccessibleInterface(&table());
    ASSERT_NE(tableFace, nullptr);
    EXPECT_EQ(tableFace->role(), QAccessible::List);
    ASSERT_EQ(tableFace->childCount(), 17); // 16 places and the announcements
    struct Expect {
        int child;
        std::string name, description;
    };
    const Pile* first = game().pileAt(4);
    const Expect expected[] = {
        {0, "Free cell 1", "empty"},
        {4, "Foundation 1", "empty"},
        {8, "Column 1", cardName(*first->cardAt(6)) + " on top, six more cards face up"},
        {15, "Column 8", pileDescription(game(), 11)},
    };
    for (const Expect& e : expected) {
        QAccessibleInterface* child = tableFace->child(e.child);
        ASSERT_NE(child, nullptr);
        EXPECT_EQ(child->text(QAccessible::Name).toStdString(), e.name);
        EXPECT_EQ(child->text(QAccessible::Description).toStdString(), e.description);
        EXPECT_EQ(child->parent(), tableFace);
        EXPECT_EQ(tableFace->indexOfChild(child), e.child);
    }
    EXPECT_EQ(tableFace->child(15)->text(QAccessible::Description).toStdString(),
              "Ten of clubs on top, five more cards face up")
        << "deal 1 is the same deal everywhere";

    // The keyboard focus is the accessible focus. (The events that tell a
    // screen reader so reach only a running accessibility bridge, which the
    // test platform has not.)
    EXPECT_EQ(tableFace->focusChild(), nullptr);
    key(Qt::Key_Home);
    EXPECT_EQ(tableFace->focusChild(), tableFace->child(0));
    key(Qt::Key_Right);
    EXPECT_EQ(tableFace->focusChild(), tableFace->child(1));
    EXPECT_TRUE(tableFace->child(1)->state().focused);
    EXPECT_FALSE(tableFace->child(0)->state().focused);
    EXPECT_EQ(tableFace->child(1)->text(QAccessible::Value).toStdString(), "empty");
    ASSERT_TRUE(focusOn(4));
    EXPECT_EQ(tableFace->child(8)->text(QAccessible::Value).toStdString(),
              cardName(*first->cardAt(6)));
    EXPECT_FALSE(tableFace->child(8)->rect().isEmpty());

    // A move is announced through the announcement child's name.
    const Card* top = first->cardAt(6);
    ASSERT_TRUE(focusOn(4));
    key(Qt::Key_Return);
    ASSERT_TRUE(focusOn(12));
    key(Qt::Key_Return);
    const std::string expectedText = cardName(*top) + " moved to Free cell 1";
    EXPECT_EQ(tableFace->child(16)->role(), QAccessible::StaticText);
    EXPECT_EQ(tableFace->child(16)->text(QAccessible::Name).toStdString(), expectedText);
    EXPECT_EQ(tableFace->child(0)->text(QAccessible::Description).toStdString(),
              cardName(*top) + " on top");
}

TEST_F(KeyboardTest, CardsThatGoUpByThemselvesAreAnnouncedAfterwards) {
    // A deal with an Ace just under a column's top card: moving the top card
    // to a free cell sends the Ace up by itself.
    const key_player::AceOnTop found = key_player::freecellDealWithAnAceOnTop(1);
    const int column = found.column;
    ASSERT_GE(column, 0);
    startGame(FREECELL, found.deal);
    const Pile* pile = game().pileAt(column);
    const Card* ace = pile->cardAt(pile->count() - 2);
    ASSERT_TRUE(focusOn(column));
    key(Qt::Key_Return);
    ASSERT_TRUE(focusOn(13));
    key(Qt::Key_Return);
    settle();
    EXPECT_EQ(ace->rank, ACE);
    QAccessibleInterface* tableFace = QAccessible::queryAccessibleInterface(&table());
    const std::string said =
        tableFace->child(tableFace->childCount() - 1)->text(QAccessible::Name).toStdString();
    EXPECT_EQ(said.rfind("Then ", 0), 0u) << said;
    EXPECT_NE(said.find(cardName(*ace) + " to Foundation "), std::string::npos) << said;
}

// What a screen reader is sent. The test platform has no accessibility
// bridge, so the messages are caught as the Notification object appears,
// and the Focus events by what the table view keeps of the last one sent.
class ShowCatcher : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            QAccessibleInterface* face = QAccessible::queryAccessibleInterface(watched);
            if (face && face->role() == QAccessible::Notification) {
                shown.push_back(face->text(QAccessible::Name).toStdString());
                all.push_back(shown.back());
            }
        }
        return false;
    }
    std::vector<std::string> shown, all; // since the last clear; since the start
};

class SpokenTest : public KeyboardTest {
protected:
    // The messages spoken since the last clear.
    std::vector<std::string> spoken() { return catcher_.shown; }
    // The same without the solver's answers, which come when the search ends.
    std::vector<std::string> spokenForKeys() {
        std::vector<std::string> said;
        for (const std::string& s : catcher_.shown)
            if (s != CAN_BE_WON_TEXT && s != CANNOT_BE_WON_TEXT) said.push_back(s);
        return said;
    }
    void clearSent() {
        watch();
        catcher_.shown.clear();
        focusNames_.clear();
        lastFocusCount_ = table().property("focusSent").toInt();
    }
    // Starts watching the table's announcer (made with the first message).
    void watch() {
        if (QWidget* a = table().window()->findChild<QWidget*>("tableAnnouncer"))
            a->installEventFilter(&catcher_);
    }
    // Presses a key and notes the Focus event it sent, if any.
    void press(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        key(k, mods);
        watch();
        const int count = table().property("focusSent").toInt();
        if (count != lastFocusCount_)
            focusNames_.push_back(table().property("focusSentTo").toString().toStdString());
        EXPECT_LE(count - lastFocusCount_, 1) << "one Focus event per key";
        lastFocusCount_ = count;
    }
    std::vector<std::string> focused() const { return focusNames_; }

    ShowCatcher catcher_;
    std::vector<std::string> focusNames_;
    int lastFocusCount_ = 0;
};

// Each card is a child of its place with its own name; every move of the
// focus is one Focus event on the card (or the empty place) it lands on.
TEST_F(SpokenTest, EveryCardCanBeReadAndTheFocusNeverMovesSilently) {
    startGame(KLONDIKE_DRAW_1, 1);
    QAccessibleInterface* tableFace = QAccessible::queryAccessibleInterface(&table());
    ASSERT_NE(tableFace, nullptr);
    // Stock, waste, four foundations, then the columns: Column 7 is child 12.
    QAccessibleInterface* column = tableFace->child(12);
    ASSERT_EQ(column->text(QAccessible::Name), QString("Column 7"));
    ASSERT_EQ(column->childCount(), 7);
    EXPECT_EQ(column->child(0)->text(QAccessible::Name),
              QString("Column 7, card 1 of 7, face down"));
    EXPECT_EQ(column->child(6)->text(QAccessible::Name).toStdString(),
              "Column 7, card 7 of 7, " + cardName(*game().pileAt(10)->topCard()));
    EXPECT_EQ(column->child(6)->parent(), column);
    EXPECT_EQ(column->indexOfChild(column->child(3)), 3);
    EXPECT_FALSE(column->child(0)->rect().isEmpty());
    // The pile's rectangle covers all its cards.
    EXPECT_TRUE(column->rect().contains(column->child(0)->rect()));
    EXPECT_TRUE(column->rect().contains(column->child(6)->rect()));

    clearSent();
    press(Qt::Key_Home);
    for (int i = 0; i < 20 && focus().pile(game()) != 10; ++i)
        press(Qt::Key_Right);
    ASSERT_EQ(focus().pile(game()), 10);
    ASSERT_FALSE(focused().empty());
    EXPECT_EQ(focused().back(), column->child(6)->text(QAccessible::Name).toStdString());
    EXPECT_EQ(tableFace->focusChild(), column->child(6));
    EXPECT_TRUE(column->child(6)->state().focused);

    // A Freecell column: Up reads every card, each a Focus event of its own.
    startGame(FREECELL, 1);
    tableFace = QAccessible::queryAccessibleInterface(&table());
    ASSERT_TRUE(focusOn(4));
    clearSent();
    const Pile* pile = game().pileAt(4);
    for (int i = pile->count() - 2; i >= 0; --i) {
        press(Qt::Key_Up);
        EXPECT_EQ(focus().entry(), i);
    }
    press(Qt::Key_Up); // at the bottom already: nothing moves, nothing is sent
    const std::vector<std::string> names = focused();
    ASSERT_EQ(int(names.size()), pile->count() - 1);
    for (int i = 0; i + 1 < pile->count(); ++i)
        EXPECT_EQ(names[size_t(i)], "Column 1, card " + std::to_string(pile->count() - 1 - i) +
                                        " of " + std::to_string(pile->count()) + ", " +
                                        cardName(*pile->cardAt(pile->count() - 2 - i)));
}

// Moves, moves shown by Tab, undo, redo and the solver's answers are each
// spoken once; the seconds of the status bar are not.
TEST_F(SpokenTest, MovesUndoRedoAndAnswersAreSpokenOnce) {
    startGame(FREECELL, 1);
    ASSERT_TRUE(focusOn(4));
    clearSent();
    press(Qt::Key_Tab);
    rules::Move shown;
    ASSERT_TRUE(focus().shownMove(shown));
    EXPECT_EQ(spokenForKeys(), std::vector<std::string>{moveText(game(), shown)});
    EXPECT_TRUE(focused().empty()) << "the move is spoken, not the card it starts from";

    clearSent();
    const Card* moved = game().pileAt(shown.from)->cardAt(shown.index);
    press(Qt::Key_Return);
    settleMoves();
    ASSERT_EQ(spokenForKeys().size(), 1u);
    EXPECT_EQ(spokenForKeys()[0].rfind(cardName(*moved) + " moved to ", 0), 0u)
        << spokenForKeys()[0];

    clearSent();
    press(Qt::Key_Z, Qt::ControlModifier);
    settleMoves();
    ASSERT_EQ(spokenForKeys().size(), 1u);
    EXPECT_EQ(spokenForKeys()[0].rfind("Undone: " + cardName(*moved) + " back to Column ", 0), 0u)
        << spokenForKeys()[0];

    clearSent();
    press(Qt::Key_Y, Qt::ControlModifier);
    settleMoves();
    ASSERT_EQ(spokenForKeys().size(), 1u);
    EXPECT_EQ(spokenForKeys()[0].rfind("Redone: " + cardName(*moved) + " from Column ", 0), 0u)
        << spokenForKeys()[0];

    // The solver's answer at most once, however often the field is written:
    // after each of the three moves it was the same (and it may have been
    // given before the watch began).
    QLabel* field = shell->window()->solverText();
    ASSERT_TRUE(waitUntil([&] { return field->text() == CAN_BE_WON_TEXT; }));
    ASSERT_TRUE(waitUntil([&] { return field->accessibleName() == CAN_BE_WON_TEXT; }));
    const std::vector<std::string>& all = catcher_.all;
    auto count = [&](const char* text) {
        return std::count(all.begin(), all.end(), std::string(text));
    };
    EXPECT_LE(count(CAN_BE_WON_TEXT), 1);
    // A changed answer is spoken, once.
    field->setText(CANNOT_BE_WON_TEXT);
    shell->wake();
    EXPECT_TRUE(waitUntil([&] { return count(CANNOT_BE_WON_TEXT) > 0; }));
    settle();
    EXPECT_EQ(count(CANNOT_BE_WON_TEXT), 1);
    // The clock ticks on: the status text's name keeps to the moves, and
    // nothing is spoken.
    clearSent();
    QLabel* status = shell->window()->statusText();
    const QString now = status->text();
    ASSERT_TRUE(waitUntil([&] { return status->text() != now; }, 5000));
    EXPECT_EQ(status->accessibleName().toStdString(), std::to_string(game().moves()) + " moves");
    EXPECT_TRUE(spoken().empty()) << spoken()[0];
}

// The window hands Tab, Shift+Tab, End and the number keys to the table
// (Tab does not move the widget focus; F stays Finish's key).
TEST_F(KeyboardTest, TabEndAndNumbersReachTheTable) {
    const key_player::AceOnTop found = key_player::freecellDealWithAnAceOnTop();
    const int column = found.column;
    ASSERT_GE(column, 0);
    startGame(FREECELL, found.deal);
    const Card* ace = game().pileAt(column)->topCard();
    key(Qt::Key_Home);
    key(Qt::Key(Qt::Key_1 + column - 4));
    EXPECT_EQ(focus().pile(game()), column);
    key(Qt::Key_Tab);
    rules::Move shown;
    EXPECT_TRUE(focus().shownMove(shown));
    EXPECT_TRUE(table().hasFocus()) << "Tab stays on the table";
    key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(focus().shownMove(shown));
    key(Qt::Key_Escape);
    EXPECT_FALSE(focus().shownMove(shown));
    key(Qt::Key_End);
    settleMoves();
    EXPECT_EQ(game().pileAt(3)->topCard(), ace);
    EXPECT_EQ(announced(), cardName(*ace) + " moved to Foundation 1");
    // Tab with the dashed ring: both rings are drawn.
    key(Qt::Key_Tab);
    settle();
    EXPECT_TRUE(ringShown());
}

} // namespace
