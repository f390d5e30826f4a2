// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/main_window.h"

#include <QCloseEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QStatusBar>

#include "display/focus_ring.h"
#include "display/surface.h"
#include "display/table_renderer.h"
#include "host/game_host.h"
#include "host/input_router.h"
#include "shell/platform/translation.h"
#include "shell/shell_link.h"
#include "shell/table_access.h"

#include <QPaintEngine>
#include <QPaintEvent>
#include <cmath>

TableView::TableView(ShellLink& shell, QWidget* parent) : QWidget(parent), shell_(shell) {
    setObjectName("table");
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    settle_.setSingleShot(true);
    settle_.setInterval(RESIZE_SETTLE_MS);
    connect(&settle_, &QTimer::timeout, this, [this] {
        if (takeAreaSize()) shell_.tableAreaChanged();
    });
}

QSize TableView::deviceSize() const {
    const qreal ratio = devicePixelRatioF();
    return {int(std::lround(width() * ratio)), int(std::lround(height() * ratio))};
}

bool TableView::takeAreaSize() {
    const QSize size = deviceSize();
    if (size.width() <= 0 || size.height() <= 0 || !backBuffer()) return false;
    const PlayfieldPlacement before = playfieldPlacement();
    const bool remade = setTableArea(size.width(), size.height());
    const PlayfieldPlacement placement = playfieldPlacement();
    InputRouter& router = InputRouter::instance();
    router.setWindowSize(size.width(), size.height());
    router.setPlayfieldPlacement(placement.scale, placement.left, placement.top);
    if (TableRenderer* renderer = RenderHost::instance().renderer()) {
        renderer->setBackBuffer(backBuffer());
        renderer->setPlacement(placement);
    }
    return remade || !(before == placement);
}

QRect TableView::logicalRect(const Rect& r) const {
    const qreal ratio = devicePixelRatioF();
    const int left = int(std::floor(r.left / ratio)), top = int(std::floor(r.top / ratio));
    const int right = int(std::ceil(r.right / ratio)), bottom = int(std::ceil(r.bottom / ratio));
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

void TableView::changed(const std::vector<Rect>& rects) {
    for (const Rect& r : rects)
        pending_ += logicalRect(r);
}

void TableView::present() {
    if (pendingWhole_)
        update();
    else if (!pending_.isEmpty())
        update(pending_);
    pending_ = QRegion();
    pendingWhole_ = false;
}

Rect TableView::deviceRect(const QRect& r) const {
    const qreal ratio = devicePixelRatioF();
    return {int(std::floor(r.left() * ratio)), int(std::floor(r.top() * ratio)),
            int(std::ceil((r.right() + 1) * ratio)), int(std::ceil((r.bottom() + 1) * ratio))};
}

bool TableView::paintTarget(QPainter& painter, Raster& target) const {
    QPaintEngine* engine = painter.paintEngine();
    QPaintDevice* device = engine ? engine->paintDevice() : nullptr;
    if (!device || device->devType() != QInternal::Image) return false;
    auto* image = static_cast<QImage*>(device);
    // 0xFFRRGGBB is the table's own pixel format. A shared image would be
    // copied by writing to it, and the copy never shown.
    if ((image->format() != QImage::Format_RGB32 &&
         image->format() != QImage::Format_ARGB32_Premultiplied) ||
        !image->isDetached())
        return false;
    // Where the table's top-left pixel lies in the picture: only a plain
    // move and the device pixel ratio are expected.
    const QTransform to = painter.deviceTransform();
    const qreal ratio = devicePixelRatioF();
    if (to.type() > QTransform::TxScale || std::abs(to.m11() - ratio) > 1e-6 ||
        std::abs(to.m22() - ratio) > 1e-6)
        return false;
    const QPointF origin = to.map(QPointF(0, 0));
    const int x = int(std::lround(origin.x())), y = int(std::lround(origin.y()));
    if (x < 0 || y < 0 || std::abs(origin.x() - x) > 1e-6 || std::abs(origin.y() - y) > 1e-6)
        return false;
    const QSize size = deviceSize();
    const int w = std::min(size.width(), image->width() - x);
    const int h = std::min(size.height(), image->height() - y);
    if (w <= 0 || h <= 0) return false;
    const qsizetype stride = image->bytesPerLine();
    uchar* first = image->bits() + qsizetype(y) * stride + qsizetype(x) * 4;
    target = Raster::over(reinterpret_cast<uint32_t*>(first), w, h, int(stride / 4), true);
    return true;
}

void TableView::paintRects(Raster& target, const std::vector<Rect>& rects) const {
    TableRenderer* renderer = RenderHost::instance().renderer();
    for (const Rect& r : rects) {
        const Rect inside = r.intersected(target.bounds());
        if (inside.isEmpty()) continue;
        if (renderer)
            renderer->paint(target, inside);
        else
            target.fillRect(inside, packColor(RENDER_DEPTH, TABLE_COLOR.red, TABLE_COLOR.green,
                                              TABLE_COLOR.blue));
        if (ring_.isEmpty() && target_.isEmpty()) continue;
        // The rings within this rectangle only, as everything else painted.
        Raster part = target.part(inside);
        if (!target_.isEmpty())
            drawTargetRing(part,
                           {target_.left - inside.left, target_.top - inside.top,
                            target_.right - inside.left, target_.bottom - inside.top},
                           focusRingColors(displayDepth()));
        if (ring_.isEmpty()) continue;
        drawFocusRing(part,
                      {ring_.left - inside.left, ring_.top - inside.top, ring_.right - inside.left,
                       ring_.bottom - inside.top},
                      focusRingColors(displayDepth()));
    }
}

QImage TableView::frame() const {
    QImage picture(deviceSize(), QImage::Format_RGB32);
    if (picture.isNull()) return picture;
    Raster view = Raster::over(reinterpret_cast<uint32_t*>(picture.bits()), picture.width(),
                               picture.height(), int(picture.bytesPerLine() / 4), true);
    paintRects(view, {view.bounds()});
    picture.setDevicePixelRatio(devicePixelRatioF());
    return picture;
}

void TableView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    std::vector<Rect> rects;
    for (const QRect& r : event->region())
        rects.push_back(deviceRect(r));
    // Pixel for pixel: every rectangle Qt asks for is painted from the
    // frame laid out last, straight into the window's picture.
    Raster target;
    if (paintTarget(painter, target)) {
        paintRects(target, rects);
        shell_.tablePainted();
        return;
    }
    // Another kind of picture (a pixmap): the rectangles are painted into an
    // image of the area and drawn from there.
    QImage picture(deviceSize(), QImage::Format_RGB32);
    if (picture.isNull()) return;
    Raster view = Raster::over(reinterpret_cast<uint32_t*>(picture.bits()), picture.width(),
                               picture.height(), int(picture.bytesPerLine() / 4), true);
    paintRects(view, rects);
    picture.setDevicePixelRatio(devicePixelRatioF());
    for (const QRect& r : event->region()) {
        const Rect d = deviceRect(r).intersected(view.bounds());
        if (!d.isEmpty())
            painter.drawImage(r.topLeft(), picture, QRect(d.left, d.top, d.width(), d.height()));
    }
    shell_.tablePainted();
}

void TableView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // A hidden or minimised window keeps its last size. A single change of
    // size (maximising, the menu bar arriving) is drawn at once; while
    // changes keep coming (the frame being dragged) the table is drawn at
    // the new size once the size has settled, and until then the last frame
    // stays where it is and the mouse maps as before.
    if (width() > 0 && height() > 0) {
        const bool settled = !settle_.isActive();
        settle_.start();
        if (settled && takeAreaSize()) shell_.tableAreaChanged();
    }
    shell_.wake();
}

void TableView::pointerAt(const QPointF& position) {
    // In device pixels; left of or above the area counts as 0, the router
    // clamps the far edges.
    const qreal ratio = devicePixelRatioF();
    InputRouter::instance().pointerMoved(std::max(0, int(std::floor(position.x() * ratio))),
                                         std::max(0, int(std::floor(position.y() * ratio))));
}

void TableView::mousePressEvent(QMouseEvent* event) {
    // The mouse takes over from the keyboard focus.
    GameHost::instance().pointerUsed();
    pointerAt(event->position());
    if (event->button() == Qt::LeftButton) {
        leftHeld_ = true;
        InputRouter::instance().leftPressed();
    } else if (event->button() == Qt::RightButton) {
        InputRouter::instance().rightPressed();
    } else {
        return;
    }
    shell_.refreshUndoItem();
    shell_.wake();
}

void TableView::mouseDoubleClickEvent(QMouseEvent* event) {
    // The second press of a double click is a press like any other.
    mousePressEvent(event);
}

void TableView::keyPressEvent(QKeyEvent* event) {
    if (!handleTableKey(shell_, *this, *event)) QWidget::keyPressEvent(event);
}

bool TableView::event(QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
        if (key->key() == Qt::Key_Z && mods == Qt::ControlModifier) {
            event->accept();
            return true;
        }
    }
    return QWidget::event(event);
}

void TableView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        pointerAt(event->position());
        leftHeld_ = false;
    } else if (event->button() != Qt::RightButton) {
        return;
    }
    // Left and right releases are the same event for the game.
    InputRouter::instance().buttonReleased();
    shell_.refreshUndoItem();
    shell_.wake();
}

void TableView::mouseMoveEvent(QMouseEvent* event) {
    const QPointF position = event->position();
    // Only the left button holds the pointer: outside the area the position
    // is followed only while it is down.
    if (!leftHeld_ && !rect().contains(position.toPoint())) return;
    pointerAt(position);
    shell_.wake();
}

MainWindow::MainWindow(ShellLink& shell) : shell_(shell) {
    setObjectName("mainWindow");
    setWindowTitle(uiText("Window", WINDOW_TITLE));
    table_ = new TableView(shell, this);
    setCentralWidget(table_);
    status_ = new QLabel(uiText("Status", "Ready"), this);
    status_->setObjectName("statusText");
    statusBar()->addWidget(status_, 1);
    solver_ = new QLabel("", this);
    solver_->setObjectName("solverText");
    // Its name follows its answers (see Shell::announceSolverAnswer), so the
    // label sends no name change of its own each time it is written.
    solver_->setAccessibleName(tr("Solver"));
    statusBar()->addPermanentWidget(solver_);
    statusBar()->setSizeGripEnabled(true);
    // The client area (table and status bar) is never smaller than the
    // design's 640 x 480. The first size leaves room for the menu bar the
    // shell fills in after showing the window, so that the toolkit never
    // has to enlarge the window to its minimum, which would undo the
    // maximised state of a window being shown maximised.
    // On a screen too small for that (1280 x 900 at a scale factor of 2 is
    // 640 x 450) the client area is made smaller, so that the window with its
    // frame fits the screen's free area; the table is drawn smaller to fit.
    const int menuRoom = 2 * menuBar()->fontMetrics().height() + 16;
    QSize client(CLIENT_WIDTH, CLIENT_HEIGHT);
    if (const QScreen* at = screen()) {
        constexpr int FRAME_ROOM = 40; // title bar and borders the window manager adds
        const QSize room =
            at->availableGeometry().size() - QSize(FRAME_ROOM / 4, FRAME_ROOM + menuRoom);
        client = client.boundedTo(room).expandedTo(QSize(CLIENT_WIDTH / 2, CLIENT_HEIGHT / 2));
    }
    table_->setMinimumSize(client.width(), client.height() - statusBar()->sizeHint().height());
    resize(QSize(client.width(), client.height() + menuRoom).expandedTo(minimumSizeHint()));
}

void MainWindow::closeEvent(QCloseEvent* event) {
    event->accept();
    shell_.requestQuit();
}

void MainWindow::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange || event->type() == QEvent::WindowStateChange)
        shell_.activationChanged();
}
