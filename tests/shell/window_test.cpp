// SPDX-License-Identifier: GPL-3.0-or-later
#include <QAction>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTextBrowser>
#include <csignal>

#include "display/surface.h"
#include "display/table_renderer.h"

#include "host/catalogue.h"
#include "host/scene.h"
#include "host/statistics.h"
#include "shell/dialogs.h"
#include "shell/platform/help_viewer.h"
#include "shell/platform/settings_file.h"
#include "shell_fixture.h"
#include "tests/games/named_piles.h"

namespace {
Game& klondike(Game& game) {
    const int v = game.rules() ? game.rules()->variant : -1;
    if (v != rules::KLONDIKE_1 && v != rules::KLONDIKE_3) throw std::runtime_error("not Klondike");
    return game;
}

QStringList menuTexts(QMenu* menu) {
    QStringList texts;
    for (QAction* a : menu->actions())
        texts << (a->isSeparator() ? QString("-") : a->text());
    return texts;
}

int dealNumber() {
    return int(GameHost::instance().game()->deck()->dealNumber());
}

// A deal of the current Klondike game with a tableau-to-tableau move; gives
// the source and destination columns.
bool dealWithTableauMove(Game& game, int& from, int& to) {
    Game& k = klondike(game);
    for (uint32_t deal = 1; deal < 3000; ++deal) {
        game.newDeal(DEAL_NUMBER, deal);
        for (from = 0; from < 7; ++from)
            for (to = 0; to < 7; ++to) {
                if (from == to) continue;
                BasicPile* a = named::tableau(k, from);
                if (game.canMove(a, named::tableau(k, to), a->count() - 1)) return true;
            }
    }
    return false;
}

TEST_F(ShellTest, FirstStartShowsKlondikeDrawThreeAndTheMenus) {
    startShell();
    const QRegularExpression expected(R"(^Brindlewood for Windows - Klondike Draw 3 \((\d+)\)$)");
    const auto match = expected.match(title());
    ASSERT_TRUE(match.hasMatch()) << title().toStdString();
    EXPECT_EQ(match.captured(1).toInt(), dealNumber());
    EXPECT_EQ(statusText(), "0 moves, 0 seconds");
    EXPECT_FALSE(shell->action(CMD_UNDO)->isEnabled());

    EXPECT_EQ(menuTexts(shell->gameMenu()),
              (QStringList{"&New Deal\tSpace", "&Same Deal", "-", "Select Deal &Number...",
                           "Select Different &Game...", "Statistics...", "&Undo\t(Right mouse)",
                           "-", "&Exit"}));
    EXPECT_EQ(menuTexts(shell->helpMenu()),
              (QStringList{"General Help", "Help to play Klondike Draw 3\tF1", "-",
                           "About Brindlewood for Windows..."}));
    EXPECT_EQ(menuTexts(shell->playMenu()),
              (QStringList{"&Redo\tCtrl+Y", "-", "&Hint\tH", "&Finish\tF", "&Winnable Deals Only",
                           "-", "Where Did It &Go Wrong?", "-", "Show &Counts", "Hi&story..."}));
    EXPECT_FALSE(shell->action(CMD_REDO)->isEnabled());
    const QList<QAction*> bar = shell->window()->menuBar()->actions();
    ASSERT_EQ(bar.size(), 3);
    EXPECT_EQ(bar[0]->text(), "&Game");
    EXPECT_EQ(bar[1]->text(), "&Play");
    EXPECT_EQ(bar[2]->text(), "&Help");
}

TEST_F(ShellTest, WindowPositionsMapToThePlayfield) {
    startShell();
    InputRouter& router = InputRouter::instance();
    const int w = table().width(), h = table().height();
    EXPECT_EQ(router.windowWidth(), w);
    EXPECT_EQ(router.windowHeight(), h) << "the status bar and menu are not part of the area";
    // The playfield at the largest scale that fits, centred, at the top.
    const PlayfieldPlacement p = playfieldPlacement();
    EXPECT_FLOAT_EQ(p.scale, std::min(w / 640.0f, h / 448.0f));
    EXPECT_EQ(p.top, 0);
    EXPECT_NEAR(p.left, (w - 640 * p.scale) / 2, 1);
    ASSERT_NE(backBuffer(), nullptr);
    EXPECT_EQ(backBuffer()->width(), w) << "drawn at the size it is shown";
    EXPECT_EQ(backBuffer()->height(), h);

    moveTo({0, 0}, Qt::NoButton);
    EXPECT_EQ(router.x(), 0);
    EXPECT_GE(router.y(), 447);
    moveTo(windowPoint(320, 224), Qt::NoButton);
    EXPECT_EQ(router.x(), 320);
    EXPECT_EQ(router.y(), 224);

    // While the left button is down the pointer is followed outside the
    // area and clamps to its edges; without it, outside moves are not seen.
    press(windowPoint(320, 224));
    moveTo({-40, -30});
    EXPECT_EQ(router.x(), 0);
    EXPECT_EQ(router.y(), 448);
    moveTo({w + 50, h + 80});
    EXPECT_EQ(router.x(), 640);
    EXPECT_EQ(router.y(), 0);
    release({w + 50, h + 80});
    settle();
    moveTo(windowPoint(160, 112), Qt::NoButton);
    press(windowPoint(160, 112), Qt::RightButton);
    moveTo({w + 50, h + 80}, Qt::RightButton);
    EXPECT_EQ(router.x(), 160) << "only the left button holds the pointer";
    release({w + 50, h + 80}, Qt::RightButton);
    settle();
}

TEST_F(ShellTest, ResizedWindowDrawsAtTheNewScaleAndHitsTheSameCards) {
    startShell();
    Game& k = klondike(game());
    const Card* top = named::tableau(k, 6)->cardAt(named::tableau(k, 6)->count() - 1);
    ASSERT_NE(top, nullptr);
    const PlayfieldPlacement before = playfieldPlacement();
    // A wide window: the playfield keeps its shape, the table fills the sides.
    shell->window()->resize(1400, 620);
    ASSERT_TRUE(waitUntil([&] {
        return backBuffer()->width() == table().deviceSize().width() &&
               backBuffer()->height() == table().deviceSize().height();
    }));
    const PlayfieldPlacement after = playfieldPlacement();
    EXPECT_NE(after.scale, before.scale);
    EXPECT_FLOAT_EQ(after.scale, std::min(table().width() / 640.0f, table().height() / 448.0f));
    EXPECT_GT(after.left, 0);
    // The card's pixels in the shown frame are the card's, and a click on
    // its middle picks it.
    const QPoint middle = cardCentre(*top);
    const TableRenderer* renderer = RenderHost::instance().renderer();
    ASSERT_NE(renderer, nullptr);
    const Rect r = renderer->cardPixels(*top);
    EXPECT_TRUE(middle.x() >= r.left && middle.x() < r.right && middle.y() >= r.top &&
                middle.y() < r.bottom);
    const QImage& shown = table().frame();
    EXPECT_EQ(shown.pixel(r.left - 1, (r.top + r.bottom) / 2) & 0xFFFFFF, 0x007F4Cu);
    EXPECT_NE(shown.pixel(r.left, (r.top + r.bottom) / 2) & 0xFFFFFF, 0x007F4Cu);
    const int before6 = named::tableau(k, 6)->count();
    drag(middle, windowPoint(named::tableau(k, 6)->x() + game().cardWidth() / 2, 300));
    EXPECT_EQ(named::tableau(k, 6)->count(), before6) << "dropped back where it came from";
    press(middle);
    waitUntil([&] { return top->lifted; });
    EXPECT_TRUE(top->lifted) << "the press picked the card under it";
    release(middle);
    settle();
    // Too small a window is refused: the client area stays 640 x 480.
    shell->window()->resize(300, 200);
    waitMs(50);
    EXPECT_GE(table().width(), 640);
    EXPECT_GE(table().height() + shell->window()->statusBar()->height(), 480);
}

// The same pixels, whatever the pictures' formats.
bool samePixels(const QImage& a, const QImage& b) {
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    if (x.size() != y.size()) return false;
    for (int row = 0; row < x.height(); ++row)
        for (int col = 0; col < x.width(); ++col)
            if ((x.pixel(col, row) & 0xFFFFFF) != (y.pixel(col, row) & 0xFFFFFF)) return false;
    return true;
}

TEST_F(ShellTest, TheTableIsPaintedStraightIntoThePictureShownWithoutOneOfItsOwn) {
    startShell();
    Game& k = klondike(game());
    click(windowPoint(named::stock(k)->x() + k.cardWidth() / 2, named::stock(k)->y() + 40));
    settle();
    // The back buffer only gives the size.
    ASSERT_NE(backBuffer(), nullptr);
    EXPECT_EQ(backBuffer()->surface(), nullptr);
    // A paint into a plain image writes the frame straight into it, at the
    // table's place in it; into a pixmap through an image of the area. Both
    // show the frame laid out, with the cards where the frame has them.
    const QImage frame = table().frame();
    ASSERT_EQ(frame.size(), table().deviceSize());
    const Rect card =
        RenderHost::instance().renderer()->cardPixels(*named::tableau(k, 6)->topCard());
    EXPECT_NE(frame.pixel((card.left + card.right) / 2, card.top + 2) & 0xFFFFFF, 0x007F4Cu);
    EXPECT_EQ(frame.pixel(card.left - 1, card.top + 2) & 0xFFFFFF, 0x007F4Cu);
    QImage image(table().size() + QSize(20, 30), QImage::Format_RGB32);
    image.fill(0x123456);
    table().render(&image, QPoint(7, 11));
    EXPECT_TRUE(samePixels(image.copy(QRect(QPoint(7, 11), table().size())), frame));
    EXPECT_EQ(image.pixel(3, 5) & 0xFFFFFF, 0x123456u) << "nothing written outside the table";
    EXPECT_EQ(image.pixel(7 + table().width() + 2, 11) & 0xFFFFFF, 0x123456u);
    EXPECT_TRUE(samePixels(table().grab().toImage(), frame));
    // In the middle of a drag as well.
    const QPoint from = cardCentre(*named::tableau(k, 3)->topCard());
    moveTo(from, Qt::NoButton);
    waitMs(40);
    press(from);
    ASSERT_TRUE(waitUntil([&] { return game().pickedCard() != nullptr; }));
    moveTo(from + QPoint(60, -90));
    waitMs(30);
    moveTo(from + QPoint(70, -100));
    ASSERT_TRUE(waitUntil([&] { return !samePixels(table().frame(), frame); }));
    const QImage dragged = table().frame();
    EXPECT_TRUE(samePixels(table().grab().toImage(), dragged));
    release(from + QPoint(70, -100));
    settle();
}

TEST_F(ShellTest, StockClickAndRightClickUndo) {
    startShell();
    Game& k = klondike(game());
    ASSERT_EQ(named::stock(k)->count(), 24);
    const QPoint stock =
        windowPoint(named::stock(k)->x() + k.cardWidth() / 2, named::stock(k)->y() + 40);
    click(stock);
    EXPECT_EQ(named::stock(k)->count(), 21);
    EXPECT_EQ(named::drawWaste(k)->count(), 3);
    EXPECT_TRUE(shell->action(CMD_UNDO)->isEnabled());
    EXPECT_FALSE(game().isClockPaused()) << "the first press starts the clock";
    EXPECT_EQ(statusText(),
              QString("%1 moves, %2 seconds").arg(game().moves()).arg(game().elapsedSeconds()));

    click(windowPoint(300, 40), Qt::RightButton);
    EXPECT_EQ(named::stock(k)->count(), 24);
    EXPECT_EQ(named::drawWaste(k)->count(), 0);
    EXPECT_FALSE(shell->action(CMD_UNDO)->isEnabled());
}

TEST_F(ShellTest, DragAndClickClickMoveCards) {
    startShell();
    int from = 0, to = 0;
    ASSERT_TRUE(dealWithTableauMove(game(), from, to));
    GameHost::instance().updateLowestCard();
    Game& k = klondike(game());
    const int fromCount = named::tableau(k, from)->count(),
              toCount = named::tableau(k, to)->count();
    const Card* moving = named::tableau(k, from)->topCard();
    const Card* target = named::tableau(k, to)->topCard();

    drag(cardCentre(*moving), cardCentre(*target));
    ASSERT_GT(named::tableau(k, to)->count(), toCount);
    EXPECT_EQ(named::tableau(k, to)->cardAt(toCount), moving);
    EXPECT_LT(named::tableau(k, from)->count(), fromCount);
    EXPECT_EQ(game().moves(), 1);
    EXPECT_EQ(statusText().left(8), "1 moves,");

    shell->dispatchCommand(CMD_UNDO);
    settle();
    ASSERT_EQ(named::tableau(k, to)->count(), toCount);

    click(cardCentre(*named::tableau(k, from)->topCard()));
    click(cardCentre(*named::tableau(k, to)->topCard()));
    ASSERT_GT(named::tableau(k, to)->count(), toCount);
    EXPECT_EQ(named::tableau(k, to)->cardAt(toCount), moving);
}

// Ctrl+Z undoes, Ctrl+Y and Ctrl+Shift+Z redo the same move; a new move
// after an undo leaves nothing to redo.
TEST_F(ShellTest, RedoMakesTheUndoneMoveAgainUntilANewMove) {
    startShell();
    int from = 0, to = 0;
    ASSERT_TRUE(dealWithTableauMove(game(), from, to));
    GameHost::instance().updateLowestCard();
    Game& k = klondike(game());
    const rules::Table before = game().table();
    drag(cardCentre(*named::tableau(k, from)->topCard()),
         cardCentre(*named::tableau(k, to)->topCard()));
    settle();
    const rules::Table moved = game().table();
    ASSERT_FALSE(moved == before);
    const int history = game().historySize();
    const std::vector<rules::Move> offered = rules::legalMoves(*game().rules(), moved);
    EXPECT_FALSE(shell->action(CMD_REDO)->isEnabled());

    for (QKeyCombination redoKey :
         {QKeyCombination(Qt::ControlModifier, Qt::Key_Y),
          QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Z)}) {
        QTest::keyClick(shell->window(), Qt::Key_Z, Qt::ControlModifier);
        settle();
        EXPECT_TRUE(game().table() == before);
        EXPECT_TRUE(shell->action(CMD_REDO)->isEnabled());
        QTest::keyClick(shell->window(), redoKey.key(), redoKey.keyboardModifiers());
        settle();
        EXPECT_TRUE(game().table() == moved);
        EXPECT_EQ(game().historySize(), history);
        EXPECT_TRUE(rules::legalMoves(*game().rules(), game().table()) == offered);
        EXPECT_FALSE(shell->action(CMD_REDO)->isEnabled());
    }

    shell->dispatchCommand(CMD_UNDO);
    settle();
    EXPECT_TRUE(shell->action(CMD_REDO)->isEnabled());
    click(windowPoint(named::stock(k)->x() + k.cardWidth() / 2, named::stock(k)->y() + 40));
    const rules::Table afterStock = game().table();
    EXPECT_FALSE(afterStock == before);
    EXPECT_FALSE(shell->action(CMD_REDO)->isEnabled());
    QTest::keyClick(shell->window(), Qt::Key_Y, Qt::ControlModifier);
    settle();
    EXPECT_TRUE(game().table() == afterStock);
}

TEST_F(ShellTest, SpaceDealsAnewAndCountsALossAfterAMove) {
    startShell();
    Game& k = klondike(game());
    QTest::keyClick(shell->window(), Qt::Key_Space);
    settle();
    EXPECT_EQ(Statistics::instance().gamesLost(), 0u) << "no move made: no loss";

    click(windowPoint(named::stock(k)->x() + 40, named::stock(k)->y() + 40));
    ASSERT_GT(game().moves(), 0);
    QTest::keyClick(shell->window(), Qt::Key_Space);
    settle();
    EXPECT_EQ(Statistics::instance().gamesLost(), 1u);
    EXPECT_EQ(game().moves(), 0);
    EXPECT_EQ(named::stock(k)->count(), 24);
    EXPECT_TRUE(title().endsWith(QString("(%1)").arg(dealNumber())));
}

TEST_F(ShellTest, HelpOpensTheCurrentGamesPage) {
    startShell();
    QTest::keyClick(shell->window(), Qt::Key_F1);
    HelpWindow* help = shell->ui()->helpWindow();
    EXPECT_TRUE(help->isVisible());
    EXPECT_EQ(help->currentPage(), "90");
    EXPECT_FALSE(help->browser()->toPlainText().isEmpty());

    shell->dispatchCommand(CMD_GENERAL_HELP);
    EXPECT_EQ(help->currentPage(), "contents");

    // Another game from the list: title, help item and F1 follow it.
    whenDialogOpens([](QWidget* dialog) {
        auto* list = dialog->findChild<QListWidget*>("id406");
        list->setCurrentRow(GAME_LIST_POSITION[FREECELL]);
        clickButton(dialog, "OK");
    });
    shell->dispatchCommand(CMD_SELECT_GAME);
    reactivate();
    settle();
    EXPECT_TRUE(title().startsWith("Brindlewood for Windows - Freecell ("));
    EXPECT_EQ(shell->action(CMD_GAME_HELP)->text(), "Help to play Freecell\tF1");
    shell->dispatchCommand(CMD_GAME_HELP);
    EXPECT_EQ(help->currentPage(), "60");

    EXPECT_EQ(helpPageName(-1, STRATEGY), "strategy");
    EXPECT_EQ(helpPageName(-1, IDIOTS_DELIGHT), "idiots_delight");
    EXPECT_FALSE(helpPageUrl("contents").isEmpty());
}

TEST_F(ShellTest, SelectDealNumberTakesTypedNumbersAndCancelKeepsTheDeal) {
    startShell();
    whenDialogOpens([](QWidget* dialog) {
        auto* field = dialog->findChild<QLineEdit*>("id403");
        EXPECT_EQ(field->text().toInt(), dealNumber());
        field->setText("40000");
        clickButton(dialog, "OK");
    });
    shell->dispatchCommand(CMD_SELECT_DEAL_NUMBER);
    reactivate();
    settle();
    EXPECT_EQ(dealNumber(), 40000);
    EXPECT_EQ(title().toStdString(), "Brindlewood for Windows - Klondike Draw 3 (40000)");

    whenDialogOpens([](QWidget* dialog) {
        dialog->findChild<QLineEdit*>("id403")->setText("12");
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    shell->dispatchCommand(CMD_SELECT_DEAL_NUMBER);
    reactivate();
    settle();
    EXPECT_EQ(dealNumber(), 40000);
}

TEST_F(ShellTest, NoFramesAndAStandingClockWhileADialogIsOpen) {
    startShell();
    Game& k = klondike(game());
    click(windowPoint(named::stock(k)->x() + 40, named::stock(k)->y() + 40));
    ASSERT_FALSE(game().isClockPaused());
    int framesBefore = -1, framesAfter = -2;
    bool pausedInside = false;
    whenDialogOpens([&](QWidget* dialog) {
        framesBefore = shell->framesDrawn();
        pausedInside = game().isClockPaused();
        waitMs(300);
        framesAfter = shell->framesDrawn();
        clickButton(dialog, "OK");
    });
    shell->dispatchCommand(CMD_ABOUT);
    EXPECT_EQ(framesBefore, framesAfter);
    EXPECT_TRUE(pausedInside);
    reactivate();
    settle();
    EXPECT_FALSE(game().isClockPaused()) << "the clock runs on once the window is active again";
}

TEST_F(ShellTest, AWinShowsGameOverAndClosingItReplaysTheDeal) {
    startShell();
    Game& k = klondike(game());
    const int deal = dealNumber();
    // Put every card on its foundation, as the last moves of a game would.
    Deck& deck = *game().deck();
    for (int p = 0; p < game().pileCount(); ++p)
        game().pileAt(p)->clear();
    for (int i = 0; i < deck.cardCount(); ++i) {
        Card* c = deck.cardAt(i);
        c->faceDown = false;
        named::foundation(k, c->suit)->addCard(c);
    }
    game().setMoves(120);
    ASSERT_TRUE(game().isWon());

    QString caption, moves;
    whenDialogOpens([&](QWidget* dialog) {
        caption = dialog->windowTitle();
        moves = dialog->findChild<QLabel*>("id478")->text();
        dialog->close();
    });
    shell->wake();
    waitMs(300);
    reactivate();
    settle();
    EXPECT_EQ(caption, " Game Over ( Klondike Draw 3 )");
    EXPECT_EQ(moves, "120 moves");
    EXPECT_EQ(Statistics::instance().gamesWon(), 1u);
    EXPECT_EQ(Statistics::instance().gamesLost(), 0u);
    EXPECT_EQ(dealNumber(), deal) << "closing the box deals the same deal again";
    EXPECT_EQ(game().moves(), 0);
    EXPECT_FALSE(game().isWon());
}

TEST_F(ShellTest, ExitAndRestartResumeTheSameGame) {
    startShell();
    whenDialogOpens([](QWidget* dialog) {
        dialog->findChild<QListWidget*>("id406")->setCurrentRow(
            GAME_LIST_POSITION[KLONDIKE_DRAW_1]);
        clickButton(dialog, "OK");
    });
    shell->dispatchCommand(CMD_SELECT_GAME);
    reactivate();
    settle();
    Game& k = klondike(game());
    click(windowPoint(named::stock(k)->x() + 40, named::stock(k)->y() + 40));
    click(windowPoint(named::stock(k)->x() + 40, named::stock(k)->y() + 40));
    const QString before = title();
    const int moves = game().moves();
    const int seconds = game().elapsedSeconds();
    std::vector<uint8_t> table(SAVED_GAME_SIZE);
    const int size = game().save(table.data(), SAVED_GAME_SIZE);
    ASSERT_GT(moves, 0);

    stopShell();
    startShell();
    EXPECT_EQ(title().toStdString(), before.toStdString());
    EXPECT_EQ(GameHost::instance().gameType(), KLONDIKE_DRAW_1);
    EXPECT_EQ(game().moves(), moves);
    EXPECT_NEAR(game().elapsedSeconds(), seconds, 1);
    std::vector<uint8_t> again(SAVED_GAME_SIZE);
    ASSERT_EQ(game().save(again.data(), SAVED_GAME_SIZE), size);
    // Everything but the clock (the last bytes of the table) is as it was.
    EXPECT_TRUE(std::equal(table.begin(), table.begin() + size - 4, again.begin()));
    EXPECT_FALSE(shell->action(CMD_UNDO)->isEnabled()) << "the undo history is not stored";
}

TEST_F(ShellTest, TerminateSignalEndsThroughTheShutdown) {
    ShellOptions options;
    options.settingsPath = settingsPath;
    options.atlasPath = QString(BW_SOURCE_DIR) + "/resources/sky.bmp";
    options.maximised = false;
    options.catchStopSignals = true;
    options.showStartFailures = false;
    shell = std::make_unique<Shell>(options);
    ASSERT_TRUE(shell->start());
    const int deal = dealNumber();
    ::raise(SIGTERM);
    for (int i = 0; i < 50 && !shell->quitRequested(); ++i)
        waitMs(20);
    ASSERT_TRUE(shell->quitRequested());
    clearQuitRequest();
    shell->shutdown();
    shell.reset();
    Shell::resetProgramState();

    SettingsFile file(settingsPath);
    std::string type;
    std::vector<uint8_t> state;
    ASSERT_TRUE(file.readText("GameType", type));
    EXPECT_EQ(type, "1");
    ASSERT_TRUE(file.readBytes("GameState", state));
    EXPECT_EQ(state.size(), size_t(SAVED_GAME_SIZE));

    startShell();
    EXPECT_EQ(dealNumber(), deal);
}

TEST_F(ShellTest, IdleWindowStopsDrawing) {
    startShell();
    ASSERT_TRUE(waitUntil([&] { return shell->sleeping(); })) << "the dealt table settles";
    const int frames = shell->framesDrawn();
    waitMs(600);
    EXPECT_TRUE(shell->sleeping());
    EXPECT_EQ(shell->framesDrawn(), frames) << "no frames while nothing moves";

    // With the clock running the loop wakes once a second for the status bar.
    Game& k = klondike(game());
    click(windowPoint(named::stock(k)->x() + 40, named::stock(k)->y() + 40));
    const int tables = shell->tablesDrawn();
    const int running = shell->framesDrawn();
    // The click and its settling may already have taken a second on a busy
    // machine: count the seconds from here.
    const int from = game().elapsedSeconds();
    QElapsedTimer waited;
    waited.start();
    const auto shown = [&] {
        return QString("%1 moves, %2 seconds").arg(game().moves()).arg(game().elapsedSeconds());
    };
    // The status bar follows the clock on its own: wait until it has shown
    // two more seconds and agrees with the clock.
    ASSERT_TRUE(waitUntil([&] {
        return game().elapsedSeconds() >= from + 2 && statusText() == shown();
    })) << statusText().toStdString()
        << " / " << shown().toStdString();
    const int woken = shell->framesDrawn() - running;
    EXPECT_GE(woken, 2) << "one wake for each second the clock went on";
    // A few frames per second at most: the loop does not spin while it waits.
    const int seconds = int(waited.elapsed() / 1000) + 1;
    EXPECT_LE(woken, 4 * seconds + 4);
    EXPECT_EQ(shell->tablesDrawn(), tables) << "an unchanged table is not drawn again";
}
} // namespace
