// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/shell.h"
#include "shell/solver_watch.h"

#include "shell/platform/history_file.h"
#include "shell/play_extras.h"

#include "shell/platform/atlas_file.h"

#include <future>
#include <utility>
#include <vector>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QSessionManager>
#include <QShortcut>
#include <QStatusBar>
#include <QTimer>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "display/focus_ring.h"
#include "display/surface.h"
#include "display/table_renderer.h"
#include "engine/card.h"
#include "engine/game.h"
#include "host/game_host.h"
#include "host/input_router.h"
#include "host/scene.h"
#include "host/statistics.h"
#include "shell/art.h"
#include "shell/dialogs.h"
#include "shell/main_window.h"
#include "shell/platform/clock.h"
#include "shell/platform/message_box.h"
#include "shell/platform/plain_message.h"
#include "shell/platform/settings_file.h"
#include "shell/platform/single_instance.h"
#include "shell/platform/stop_signals.h"
#include "shell/platform/translation.h"
#include "shell/table_access.h"

namespace {
// The shell whose game is stored should the process end without returning
// from the event loop (the display connection breaking ends it that way).
Shell* liveShell = nullptr;

void storeAtExit() {
    if (liveShell) liveShell->shutdown();
}

class Fingerprint {
public:
    void add(uint64_t value) {
        for (int i = 0; i < 8; ++i) {
            hash_ ^= (value >> (i * 8)) & 0xFF;
            hash_ *= 1099511628211ull;
        }
    }
    uint64_t value() const { return hash_; }

private:
    uint64_t hash_ = 1469598103934665603ull;
};

constexpr int ICON_SIZES[] = {16, 24, 32, 48, 64, 128, 256};

// The application icon's pictures (painted into images, which any thread
// may do).
std::vector<QImage> paintIconImages() {
    std::vector<QImage> images;
    for (int size : ICON_SIZES)
        images.push_back(paintIcon(size));
    return images;
}

QIcon applicationIcon(const std::vector<QImage>& images) {
    QIcon icon;
    for (const QImage& image : images)
        icon.addPixmap(QPixmap::fromImage(image));
    return icon;
}
} // namespace

Shell::Shell(ShellOptions options) : options_(std::move(options)) {
    auto file = options_.settingsPath.isEmpty()
                    ? std::make_unique<SettingsFile>()
                    : std::make_unique<SettingsFile>(options_.settingsPath);
    settingsFile_ = file.get();
    store_ = std::move(file);
    QString historyPath = options_.historyPath;
    if (historyPath.isEmpty() && !options_.settingsPath.isEmpty())
        historyPath = QFileInfo(options_.settingsPath).absolutePath() + "/history.csv";
    history_ =
        std::make_unique<HistoryFile>(historyPath.isEmpty() ? userHistoryPath() : historyPath);

    frameTimer_ = new QTimer(this);
    frameTimer_->setTimerType(Qt::PreciseTimer);
    frameTimer_->setInterval(16);
    connect(frameTimer_, &QTimer::timeout, this, &Shell::runFrame);
    secondTimer_ = new QTimer(this);
    secondTimer_->setTimerType(Qt::PreciseTimer);
    secondTimer_->setSingleShot(true);
    connect(secondTimer_, &QTimer::timeout, this, &Shell::runFrame);
    saveTimer_ = new QTimer(this);
    saveTimer_->setSingleShot(true);
    saveTimer_->setInterval(SAVE_DELAY_MS);
    connect(saveTimer_, &QTimer::timeout, this, [this] {
        if (started_ && !shutDown_) GameHost::instance().saveIfPending();
        noteRefusedSettings();
    });
}

Shell::~Shell() {
    if (liveShell == this) liveShell = nullptr;
    if (atlasLoad_.valid()) atlasLoad_.wait();
    GameHost::setUi(nullptr);
    GameHost::setSettingsStore(nullptr);
    GameHost::setHistoryStore(nullptr);
    frameTimer_->stop();
    secondTimer_->stop();
    saveTimer_->stop();
    window_.reset();
}

void Shell::resetProgramState() {
    GameHost::setUi(nullptr);
    GameHost::setSettingsStore(nullptr);
    GameHost::setHistoryStore(nullptr);
    GameHost::resetInstance();
    Statistics::resetInstance();
    InputRouter::resetInstance();
    SceneSwitcher::destroy();
    RenderHost::reset();
    resetDisplay();
}

namespace {
struct PreparedRenderer {
    AtlasFileResult atlas;
    std::unique_ptr<TableRenderer> renderer;
    std::vector<QImage> icons;
};

// Reads one atlas file with the platform's image loader; the picture read
// already (the plain one) is not read twice.
AtlasReader qtAtlasReader(const QString& loadedPath, const Raster* loaded) {
    return [loadedPath, loaded](const std::string& path, Raster& pixels) {
        const QString name = QString::fromStdString(path);
        if (loaded && QFileInfo(name).absoluteFilePath() == loadedPath) {
            pixels = *loaded;
            return true;
        }
        AtlasFileResult r = loadAtlasFile({name}, 1, 1);
        if (!r.ok) return false;
        pixels = std::move(r.pixels);
        return true;
    };
}

} // namespace

QStringList Shell::atlasCandidates() const {
    if (!options_.atlasPath.isEmpty()) return {options_.atlasPath};
    // The current directory first, then the installed copy.
    return {QString(ATLAS_FILE_NAME),
            QDir(QCoreApplication::applicationDirPath()).filePath("../share/brindlewood/sky.bmp")};
}

bool Shell::start() {
    if (!claimSettingsFolder()) return false;
    // The card art is read on a worker thread while the window is built and
    // shown; nothing else touches the renderer until it is handed over
    // below. The first frame is drawn from the plain picture, which reads
    // fastest; a larger companion the table needs is read afterwards on
    // another worker and replaces it when it is in (see the atlas supply).
    const double need = 1.0;
    const QStringList candidates = atlasCandidates();
    std::future<PreparedRenderer> prepared = std::async(std::launch::async, [candidates, need] {
        PreparedRenderer p;
        p.icons = paintIconImages();
        // The first candidate that exists names the art; the picture for the
        // need is read from beside it. Only when none of its files is usable
        // is the plain picture looked for again, for the message.
        for (const QString& candidate : candidates) {
            if (!QFileInfo(candidate).isFile()) continue;
            const QString base = QFileInfo(candidate).absoluteFilePath();
            AtlasPick pick = pickAtlas(base.toStdString(), need, qtAtlasReader(QString(), nullptr));
            if (!pick.ok) break;
            p.atlas.ok = true;
            p.atlas.path = base;
            p.renderer = std::make_unique<TableRenderer>(nullptr, 1.0f, std::move(pick.pixels),
                                                         RENDER_DEPTH, pick.scale);
            return p;
        }
        p.atlas = loadAtlasFile(candidates, ATLAS_MIN_WIDTH, ATLAS_MIN_HEIGHT);
        if (p.atlas.ok)
            p.renderer = std::make_unique<TableRenderer>(nullptr, 1.0f, std::move(p.atlas.pixels));
        p.atlas.pixels = Raster();
        return p;
    });

    installTableAccessibility();
    window_ = std::make_unique<MainWindow>(*this);
    if (instance_) instance_->listen([this] { bringToFront(); });
    ui_ = std::make_unique<DesktopUi>(window_.get());
    ui_->setModalHooks(
        [this] {
            ++modalDepth_;
            activationChanged();
        },
        [this] {
            --modalDepth_;
            activationChanged();
        });

    if (options_.maximised)
        window_->showMaximized();
    else
        window_->show();
    window_->activateWindow();

    // The display: scale factor from the display's width in device pixels;
    // refuse palette modes.
    QScreen* screen = window_->screen() ? window_->screen() : QGuiApplication::primaryScreen();
    const int desktopWidth =
        screen ? int(std::lround(screen->geometry().width() * screen->devicePixelRatio()))
               : CLIENT_WIDTH;
    const int desktopDepth = screen ? screen->depth() : 32;
    const DisplaySetUpResult display = setUpDisplay(desktopWidth, desktopDepth);
    if (!display.ok) {
        const char* caption = display.caption ? display.caption : ERROR_CAPTION;
        const char* message = display.message ? display.message : "";
        std::fprintf(stderr, "%s: %s\n", caption, message);
        // On a palette display the toolkit cannot draw its own message box.
        const bool palette = desktopDepth <= 8;
        if (!(palette && QGuiApplication::platformName() == "xcb" &&
              showPlainX11Message(caption, message)))
            showWarningBox(window_.get(), caption, message);
        return false;
    }
    if (screen && screen->refreshRate() >= 20.0)
        frameTimer_->setInterval(std::max(1, int(1000.0 / screen->refreshRate() + 0.5)));

    // The application objects, in order.
    GlobalRandom::seed(millisecondCount());
    InputRouter& router = InputRouter::instance();
    router.setWindowSize(CLIENT_WIDTH, CLIENT_HEIGHT);
    router.setPlayfieldSize(PLAYFIELD_WIDTH, PLAYFIELD_HEIGHT);
    PreparedRenderer ready = prepared.get();
    window_->setWindowIcon(applicationIcon(ready.icons));
    if (!ready.atlas.ok) {
        const QByteArray text = ready.atlas.message.toUtf8();
        std::fprintf(stderr, "%s: %s\n", ERROR_CAPTION, text.constData());
        if (options_.showStartFailures)
            showWarningBox(window_.get(), ERROR_CAPTION, text.constData());
        startFailure_ = 1;
        return false;
    }
    // Frames are painted into the window's own picture: the back buffer
    // only gives the table's size.
    ready.renderer->setPaintedElsewhere(true);
    ready.renderer->setBackBuffer(backBuffer());
    ready.renderer->setPlacement(playfieldPlacement());
    {
        const std::string base = ready.atlas.path.toStdString();
        ready.renderer->setAtlasSupply([this, base](double wanted) {
            // Read on a worker; the picture is handed to the renderer on this
            // thread when it is in, and the table drawn again. One read gives
            // the best picture there is for its scale, so a need served by a
            // scale already asked for is not read again (two large pictures
            // would be held at once).
            const int best = atlasScaleOrder(wanted).front();
            if (best <= atlasScaleAsked_) return AtlasPick{};
            atlasScaleAsked_ = best;
            if (atlasLoad_.valid()) atlasLoad_.wait();
            atlasLoad_ = std::async(std::launch::async, [this, base, wanted] {
                auto pick = std::make_shared<AtlasPick>(
                    pickAtlas(base, wanted, qtAtlasReader(QString(), nullptr)));
                if (!pick->ok || pick->scale <= 1) return;
                QMetaObject::invokeMethod(
                    this,
                    [this, pick] {
                        auto use = [this, pick] {
                            TableRenderer* renderer = RenderHost::instance().renderer();
                            if (!renderer || shutDown_ || renderer->atlas().scale() >= pick->scale)
                                return;
                            renderer->replaceAtlas(std::move(pick->pixels), pick->scale);
#ifdef __GLIBC__
                            // The reader's scratch memory was freed in the
                            // worker's own arena: hand it back.
                            malloc_trim(0);
#endif
                            tableAreaChanged();
                        };
                        // In before the first frame is on screen: that frame
                        // is painted with the card images made already, and
                        // the new art follows it.
                        if (firstPaintDone_)
                            use();
                        else
                            heldAtlas_ = use;
                    },
                    Qt::QueuedConnection);
            });
            return AtlasPick{};
        });
    }
#ifdef __GLIBC__
    // The worker's scratch memory sits in an allocator arena of its own;
    // hand what is free there back to the system rather than keep it.
    malloc_trim(0);
#endif
    RenderHost::instance().adoptRenderer(std::move(ready.renderer));
    GameHost::setSettingsStore(store_.get());
    GameHost::setHistoryStore(history_.get());
    GameHost::setUi(ui_.get());
    SceneSwitcher::instance().start(&GameHost::instance());
    noteRefusedSettings();
    solverWatch_ = new SolverWatch(*this, window_->solverText(), this);
    buildMenu();
    refreshUndoItem();
    RenderHost::instance().renderer()->setShowCounts(GameHost::instance().showCounts());

    // The accelerators: Space deals anew, F1 opens the current game's help.
    auto* space = new QShortcut(QKeySequence(Qt::Key_Space), window_.get());
    connect(space, &QShortcut::activated, this, [this] { dispatchCommand(CMD_NEW_DEAL); });
    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), window_.get());
    connect(f1, &QShortcut::activated, this, [this] { dispatchCommand(CMD_GAME_HELP); });
    // Ctrl+Z is a second key for Undo; Ctrl+Y and Ctrl+Shift+Z redo.
    const std::pair<QKeySequence, int> keys[] = {
        {QKeySequence(Qt::CTRL | Qt::Key_Z), CMD_UNDO},
        {QKeySequence(Qt::CTRL | Qt::Key_Y), CMD_REDO},
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), CMD_REDO},
        {QKeySequence(Qt::Key_H), CMD_HINT},
        {QKeySequence(Qt::Key_F), CMD_FINISH},
    };
    for (const auto& [sequence, id] : keys) {
        auto* key = new QShortcut(sequence, window_.get());
        connect(key, &QShortcut::activated, this, [this, id = id] { dispatchCommand(id); });
    }

    // The menu took room: the back buffer, the renderer and the router get
    // the real size of the table area.
    window_->table()->takeAreaSize();

    if (options_.catchStopSignals)
        stopSignals_ = std::make_unique<StopSignals>([this] { requestQuit(); });
    connect(qApp, &QGuiApplication::commitDataRequest, this, [](QSessionManager&) {
        // The session is ending: store now, the process may not get further.
        GameHost::instance().saveSettings();
    });
    static bool exitHookInstalled = false;
    if (!exitHookInstalled) {
        std::atexit(storeAtExit);
        exitHookInstalled = true;
    }
    liveShell = this;

    started_ = true;
    forceTableDraw_ = true;
    // Should no paint come (a window never exposed), the held work starts
    // anyway.
    QTimer::singleShot(FIRST_PAINT_WAIT_MS, this, [this] { tablePainted(); });
    activationChanged();
    wake();
    // Put the dealt table on screen at once rather than after the window
    // manager has activated the window and the frame timer has fired; this
    // draws, it does not tick the game.
    frameDraw();
    return true;
}

void Shell::shutdown() {
    if (!started_ || shutDown_) return;
    shutDown_ = true;
    frameTimer_->stop();
    secondTimer_->stop();
    saveTimer_->stop();
    GameHost::instance().noteExit();
    GameHost::instance().saveSettings();
}

void Shell::requestQuit() {
    const bool first = !quitRequested_ || !quitEmitted_;
    quitRequested_ = true;
    frameTimer_->stop();
    secondTimer_->stop();
    if (!first) return;
    quitEmitted_ = true;
    emit quitting();
    // exit() ends the loops at once; quit() would first ask every window to
    // close, which a window may refuse.
    QCoreApplication::exit(0);
}

// --- Frame loop ------------------------------------------------------------

bool Shell::sleeping() const {
    return !frameTimer_->isActive();
}

void Shell::wake() {
    quietFrames_ = 0;
    if (!started_ || shutDown_ || quitRequested_ || !windowActive_ || modalDepth_ > 0) return;
    secondTimer_->stop();
    if (!frameTimer_->isActive()) frameTimer_->start();
}

void Shell::tableAreaChanged() {
    forceTableDraw_ = true;
    wake();
    // Drawn now, so the new size shows without waiting for a frame.
    if (started_ && !inFrame_ && !shutDown_) frameDraw();
}

void Shell::tablePainted() {
    if (firstPaintDone_ || !started_) return;
    firstPaintDone_ = true;
    // After this paint has been shown.
    QTimer::singleShot(0, this, [this] {
        if (shutDown_) return;
        if (heldAtlas_) std::exchange(heldAtlas_, nullptr)();
        updateStatusText();
    });
}

void Shell::activationChanged() {
    if (!window_) return;
    const bool active = window_->isActiveWindow() && !window_->isMinimized() &&
                        window_->isVisible() && modalDepth_ == 0;
    if (active == windowActive_) return;
    windowActive_ = active;
    if (!started_) return;
    SceneSwitcher::instance().setActive(active);
    armSave();
    if (active) {
        wake();
    } else {
        frameTimer_->stop();
        secondTimer_->stop();
    }
}

void Shell::runFrame() {
    if (!started_ || shutDown_ || quitRequested_ || inFrame_) return;
    if (!windowActive_ || modalDepth_ > 0 || QApplication::activeModalWidget()) {
        frameTimer_->stop();
        secondTimer_->stop();
        return;
    }
    inFrame_ = true;
    frameTick();
    announcePending(*window_->table());
    announceSolverAnswer();
    if (!quitRequested_ && !shutDown_) frameDraw();
    inFrame_ = false;
    scheduleNext();
    armSave();
}

bool Shell::somethingMoves() const {
    if (frameClock_.lastTickTime() == 0) return true;
    const InputRouter& router = InputRouter::instance();
    if (router.leftPress() || router.rightPress() || router.release()) return true;
    GameHost& host = GameHost::instance();
    if (!host.pointerDispatcher().primed()) return true;
    const Game* game = host.game();
    if (game && game->isAnimating()) return true;
    // Finish plays on by itself.
    if (solverWatch_ && solverWatch_->finishing()) return true;
    // Winnable Deals Only looks for a deal on its own thread; a frame takes
    // the deal it found.
    if (host.lookingForDeal()) return true;
    // Edge scrolling goes on by itself while the pointer rests in a band and
    // the view can still move that way.
    const PointerView& view = host.pointerView();
    const float y = float(router.y());
    if (y < EDGE_MARGIN && view.scrollOffset > float(view.lowestCardY)) return true;
    if (y > float(PLAYFIELD_HEIGHT) - EDGE_MARGIN && view.scrollOffset < 0.0f) return true;
    return false;
}

void Shell::scheduleNext() {
    if (quitRequested_ || shutDown_ || !windowActive_ || modalDepth_ > 0) {
        frameTimer_->stop();
        return;
    }
    quietFrames_ = somethingMoves() ? 0 : quietFrames_ + 1;
    // Two quiet frames in a row: the frame after the last movement has also
    // run (a win is noticed there), so nothing is left to do until input.
    if (quietFrames_ < 2) {
        if (!frameTimer_->isActive()) frameTimer_->start();
        return;
    }
    frameTimer_->stop();
    const Game* game = GameHost::instance().game();
    // The game clock's own next second, so the status bar steps with it.
    if (game && !game->isClockPaused()) secondTimer_->start(millisecondsToNextClockSecond() + 2);
}

void Shell::frameTick() {
    float dt = 0.0f;
    if (!frameClock_.tick(millisecondCount(), dt)) return;
    SceneSwitcher::instance().update(dt);
    InputRouter::instance().clearEvents();
    // Finish makes its next move in the frame the one before has settled in.
    if (solverWatch_) solverWatch_->frameDone();
}

uint64_t Shell::tableSignature() const {
    // Everything the table renderer looks at; equal signatures draw equal
    // pictures.
    GameHost& host = GameHost::instance();
    const Game* game = host.game();
    Fingerprint f;
    f.add(uint64_t(reinterpret_cast<uintptr_t>(game)));
    f.add(uint64_t(int64_t(int(host.scrollOffset()))));
    if (!game) return f.value();
    f.add(uint64_t(game->cardWidth()) << 32 | uint32_t(game->cardHeight()));
    f.add(uint64_t(uint32_t(game->extraState())));
    FocusRect focus;
    if (host.keyboardFocus().focusRect(*game, focus)) {
        f.add(uint64_t(uint32_t(focus.x)) << 32 | uint32_t(focus.y));
        f.add(uint64_t(uint32_t(focus.width)) << 32 | uint32_t(focus.height));
        FocusRect target;
        if (host.keyboardFocus().targetRect(*game, target)) {
            f.add(uint64_t(uint32_t(target.x)) << 32 | uint32_t(target.y));
            f.add(uint64_t(uint32_t(target.width)) << 32 | uint32_t(target.height));
        }
    }
    f.add(uint64_t(game->pileCount()));
    uint8_t extra[256];
    for (int p = 0; p < game->pileCount(); ++p) {
        const Pile* pile = game->pileAt(p);
        if (!pile) continue;
        f.add(uint64_t(uint32_t(pile->x())) << 32 | uint32_t(pile->y()));
        f.add(uint64_t(pile->count()) << 8 | uint64_t(pile->isStock()) << 2 |
              uint64_t(pile->showOutline()) << 1 | uint64_t(pile->draggable()));
        float fraction = pile->coveredFraction();
        uint32_t bits = 0;
        std::memcpy(&bits, &fraction, sizeof bits);
        f.add(bits);
        SaveWriter writer(extra, int(sizeof extra));
        pile->saveExtra(writer);
        for (int i = 0; i < writer.position() && i < int(sizeof extra); ++i)
            f.add(extra[i]);
        for (int e = 0; e < pile->count(); ++e) {
            const Card* c = pile->cardAt(e);
            if (!c) {
                f.add(0xFFFF);
                continue;
            }
            f.add(uint64_t(uint32_t(c->x)) << 32 | uint32_t(c->y));
            f.add(uint64_t(uint32_t(c->targetX)) << 32 | uint32_t(c->targetY));
            f.add(uint64_t(uint32_t(c->suit)) << 40 | uint64_t(uint32_t(c->rank)) << 8 |
                  uint64_t(c->faceDown) << 2 | uint64_t(c->lifted) << 1 | uint64_t(c->highlighted));
            f.add(uint64_t(uint32_t(c->angle)));
        }
    }
    return f.value();
}

void Shell::frameDraw() {
    GameHost& host = GameHost::instance();
    const QString name = QString::fromUtf8(host.typeName());
    const int deal = SceneSwitcher::instance().values().get(VALUE_DEAL_NUMBER);
    const QString title = uiText("Window", WINDOW_TITLE) +
                          QString::asprintf(" - %s (%d)", name.toUtf8().constData(), deal);
    if (window_->windowTitle() != title) window_->setWindowTitle(title);
    if (QAction* help = action(CMD_GAME_HELP)) {
        const QString text = uiText("Menu", "Help to play %1\tF1").arg(name);
        if (help->text() != text) help->setText(text);
    }

    const uint64_t signature = tableSignature();
    if (forceTableDraw_ || signature != lastSignature_) {
        // Laid out here and painted by the table view straight into the
        // window's picture; only the rectangles that changed are painted and
        // shown again. The keyboard's focus ring lies over the drawn table,
        // so while it is shown, and in the frame after it goes, the frame is
        // painted and shown whole.
        RenderHost& render = RenderHost::instance();
        TableRenderer* renderer = render.renderer();
        FocusRect focus;
        const bool ring = host.game() && host.keyboardFocus().focusRect(*host.game(), focus);
        const bool whole = forceTableDraw_ || ring || focusRingShown_;
        if (whole && renderer) renderer->invalidate();
        render.drawFrame(host.game(), host.scrollOffset());
        Rect around;
        if (ring && renderer) {
            const PlayfieldPlacement at = renderer->placement();
            around = playfieldToPixels(focus.x, focus.y, focus.width, focus.height, at.scale,
                                       int(float(int(host.scrollOffset())) * at.scale));
            around = {around.left + at.left, around.top + at.top, around.right + at.left,
                      around.bottom + at.top};
        }
        window_->table()->setFocusRing(around);
        Rect aim;
        FocusRect target;
        if (ring && renderer && host.keyboardFocus().targetRect(*host.game(), target)) {
            const PlayfieldPlacement at = renderer->placement();
            aim = playfieldToPixels(target.x, target.y, target.width, target.height, at.scale,
                                    int(float(int(host.scrollOffset())) * at.scale));
            aim = {aim.left + at.left, aim.top + at.top, aim.right + at.left, aim.bottom + at.top};
        }
        window_->table()->setTargetRing(aim);
        focusRingShown_ = ring;
        if (renderer && !whole)
            window_->table()->changed(renderer->changedRects());
        else
            window_->table()->changedWhole();
        lastSignature_ = signature;
        forceTableDraw_ = false;
        ++tablesDrawn_;
        present();
    } else {
        updateStatusText();
    }
    ++framesDrawn_;
}

void Shell::present() {
    window_->table()->present();
    updateStatusText();
}

void Shell::updateStatusText() {
    const Game* game = GameHost::instance().game();
    const QString text = uiText("Status", "%1 moves, %2 seconds")
                             .arg(game ? game->moves() : 0)
                             .arg(game ? int(game->elapsedSeconds()) : 0);
    QLabel* status = window_->statusText();
    if (status->text() != text) {
        // Screen readers read the moves, not the seconds: its name changes
        // only with a move, and the label itself then sends no name change.
        const QString name = tr("%1 moves").arg(game ? game->moves() : 0);
        if (status->accessibleName() != name) status->setAccessibleName(name);
        status->setText(text);
        statusChangedAt_ = monotonicMilliseconds();
    }
    // The solver's first search waits until the table is on screen.
    if (solverWatch_ && firstPaintDone_) solverWatch_->refresh();
    if (playExtras_) playExtras_->refresh();
}

void Shell::announceSolverAnswer() {
    // A new answer in the solver's field is spoken once; the field's name
    // follows its answers, not the empty moments between them.
    QLabel* field = window_->solverText();
    const QString text = field->text();
    if (text.isEmpty() || text == QLatin1String(CHECKING_TEXT) || text == field->accessibleName())
        return;
    field->setAccessibleName(text);
    announceText(*window_->table(), text);
}

// --- Menu --------------------------------------------------------------------

QAction* Shell::action(int id) const {
    for (QMenu* menu : {gameMenu_, playMenu_, helpMenu_}) {
        if (!menu) continue;
        for (QAction* a : menu->actions())
            if (!a->isSeparator() && a->data().toInt() == id) return a;
    }
    return nullptr;
}

void Shell::addCommand(QMenu* menu, int id, const char* text,
                       std::unique_ptr<MenuCommand> command) {
    QAction* item = menu->addAction(uiText("Menu", text));
    item->setData(id);
    item->setObjectName(QString("command%1").arg(id));
    connect(item, &QAction::triggered, this, [this, id] { dispatchCommand(id); });
    commands_.add(id, std::move(command));
}

void Shell::buildMenu() {
    QMenuBar* bar = window_->menuBar();
    gameMenu_ = new QMenu(uiText("Menu", "&Game"), window_.get());
    helpMenu_ = new QMenu(uiText("Menu", "&Help"), window_.get());
    playMenu_ = new QMenu(uiText("Menu", "&Play"), window_.get());
    gameMenu_->setObjectName("gameMenu");
    playMenu_->setObjectName("playMenu");
    helpMenu_->setObjectName("helpMenu");

    addCommand(helpMenu_, CMD_GENERAL_HELP, "General Help", std::make_unique<GeneralHelpCommand>());
    addCommand(helpMenu_, CMD_GAME_HELP, "Help to play Klondike\tF1",
               std::make_unique<GameHelpCommand>());
    helpMenu_->addSeparator();
    addCommand(helpMenu_, CMD_ABOUT, "About Brindlewood for Windows...",
               std::make_unique<AboutCommand>());

    addCommand(gameMenu_, CMD_NEW_DEAL, "&New Deal\tSpace", std::make_unique<NewDealCommand>());
    addCommand(gameMenu_, CMD_SAME_DEAL, "&Same Deal", std::make_unique<SameDealCommand>());
    gameMenu_->addSeparator();
    addCommand(gameMenu_, CMD_SELECT_DEAL_NUMBER, "Select Deal &Number...",
               std::make_unique<SelectDealNumberCommand>());
    addCommand(gameMenu_, CMD_SELECT_GAME, "Select Different &Game...",
               std::make_unique<SelectGameCommand>());
    addCommand(gameMenu_, CMD_STATISTICS, "Statistics...", std::make_unique<StatisticsCommand>());
    addCommand(gameMenu_, CMD_UNDO, "&Undo\t(Right mouse)", std::make_unique<UndoCommand>());
    gameMenu_->addSeparator();
    addCommand(gameMenu_, CMD_EXIT, "&Exit", std::make_unique<ExitCommand>(&quitRequested_));

    addCommand(playMenu_, CMD_REDO, "&Redo\tCtrl+Y", std::make_unique<RedoCommand>());
    playMenu_->addSeparator();
    addCommand(playMenu_, CMD_HINT, "&Hint\tH", std::make_unique<CallCommand>([this] {
                   if (!solverWatch_->hint().isEmpty()) GameHost::instance().noteHintUsed();
               }));
    addCommand(playMenu_, CMD_FINISH, "&Finish\tF", std::make_unique<CallCommand>([this] {
                   if (solverWatch_->finish()) GameHost::instance().noteFinishUsed();
               }));
    addCommand(playMenu_, CMD_WINNABLE_ONLY, "&Winnable Deals Only",
               std::make_unique<CallCommand>([this] {
                   GameHost& host = GameHost::instance();
                   host.setWinnableOnly(!host.winnableOnly());
                   action(CMD_WINNABLE_ONLY)->setChecked(host.winnableOnly());
               }));
    action(CMD_WINNABLE_ONLY)->setCheckable(true);
    action(CMD_WINNABLE_ONLY)->setChecked(GameHost::instance().winnableOnly());
    // Looking back at the game: where a deal was lost, the stock's counts,
    // the history of deals.
    playExtras_ = new PlayExtras(*this, this);
    playMenu_->addSeparator();
    addCommand(playMenu_, CMD_WHERE_WRONG, "",
               std::make_unique<CallCommand>([this] { playExtras_->traceLoss(); }));
    action(CMD_WHERE_WRONG)->setText(tr("Where Did It &Go Wrong?"));
    playMenu_->addSeparator();
    addCommand(playMenu_, CMD_SHOW_COUNTS, "",
               std::make_unique<CallCommand>([this] { playExtras_->toggleCounts(); }));
    action(CMD_SHOW_COUNTS)->setText(tr("Show &Counts"));
    action(CMD_SHOW_COUNTS)->setCheckable(true);
    addCommand(playMenu_, CMD_HISTORY, "",
               std::make_unique<CallCommand>([this] { playExtras_->showHistory(); }));
    action(CMD_HISTORY)->setText(tr("Hi&story..."));
    connect(playMenu_, &QMenu::aboutToShow, playExtras_, &PlayExtras::refresh);
    playExtras_->refresh();

    bar->addMenu(gameMenu_);
    bar->addMenu(playMenu_);
    bar->addMenu(helpMenu_);
}

bool Shell::dispatchCommand(int id) {
    if (!started_ || shutDown_) return false;
    const bool handled = commands_.dispatch(id);
    if (handled) refreshUndoItem();
    armSave();
    if (quitRequested_) {
        requestQuit();
        return handled;
    }
    wake();
    return handled;
}

void Shell::refreshUndoItem() {
    if (QAction* undo = action(CMD_UNDO)) undo->setEnabled(GameHost::instance().canUndo());
    if (QAction* redo = action(CMD_REDO)) redo->setEnabled(GameHost::instance().canRedo());
}

// --- Storing as the game goes on -------------------------------------------

void Shell::armSave() {
    if (!started_ || shutDown_) return;
    noteRefusedSettings();
    if (GameHost::instance().savePending() && !saveTimer_->isActive()) saveTimer_->start();
}

bool Shell::saveScheduled() const {
    return saveTimer_->isActive();
}

void Shell::noteRefusedSettings() {
    if (notStoringShown_ || !settingsFile_ || !settingsFile_->refused() || !window_) return;
    notStoringShown_ = true;
    window_->statusBar()->showMessage(
        tr("The settings file could not be read: play goes on, but nothing is stored."),
        NOT_STORING_MESSAGE_MS);
}

// --- One program per settings folder -----------------------------------------

bool Shell::claimSettingsFolder() {
    if (!options_.singleInstance) return true;
    instance_ = std::make_unique<SingleInstance>(settingsFile_->folder());
    if (instance_->claim() != SingleInstance::Claim::Elsewhere) return true;
    // Another program plays on these settings: show that one instead, and
    // end without touching them, within 5 s whatever that one does (the
    // asking has 4 s of them; the rest is for starting and ending).
    instance_->askToRaise(4000);
    instance_.reset();
    anotherProgramRuns_ = true;
    startFailure_ = 0;
    return false;
}

void Shell::bringToFront() {
    ++raiseRequests_;
    if (!window_) return;
    if (window_->isMinimized()) window_->showNormal();
    window_->show();
    window_->raise();
    window_->activateWindow();
}
