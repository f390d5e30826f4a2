// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window: the table view that shows the table pixel for pixel and
// takes the mouse, the menu bar and the status bar.

#include <QImage>
#include <QMainWindow>
#include <QPainter>
#include <QRegion>
#include <QTimer>
#include <vector>

#include "display/raster.h"

class QLabel;
class ShellLink;

constexpr const char* WINDOW_TITLE = "Brindlewood for Windows";
constexpr int CLIENT_WIDTH = 640;
constexpr int CLIENT_HEIGHT = 480;

// The area above the status bar: shows the table pixel for pixel (drawn at
// the size it is shown, in device pixels) and hands the mouse, in device
// pixels, to the input router. The renderer paints the frame it laid out
// straight into the window's own picture (Qt's backing store) when that is
// a plain 32-bit image, so the table has no picture of its own beside it;
// otherwise into a picture of the area made for the paint and drawn.
class TableView : public QWidget {
    Q_OBJECT
public:
    TableView(ShellLink& shell, QWidget* parent);
    // The picture shown: the last frame laid out and the focus ring, painted
    // whole into a new image of the area's device size.
    QImage frame() const;
    // The keyboard's focus ring around these device pixels, painted over
    // the frame; none when empty.
    void setFocusRing(const Rect& around) { ring_ = around; }
    // The dashed ring around the place a move shown by Tab goes to; none
    // when empty.
    void setTargetRing(const Rect& around) { target_ = around; }
    // The area in device pixels.
    QSize deviceSize() const;
    // Gives the back buffer and the renderer the area's size in device
    // pixels and the placement of the playfield in it; false when nothing
    // changed.
    bool takeAreaSize();
    // The frame loop drew these back-buffer rectangles; present() shows them
    // (and any others still waiting).
    void changed(const std::vector<Rect>& rects);
    void changedWhole() { pendingWhole_ = true; }
    void present();
    // The size the table was last laid out for settles this long after the
    // last resize.
    static constexpr int RESIZE_SETTLE_MS = 120;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // Tab and Shift+Tab step through the moves of the table, not the widgets.
    bool focusNextPrevChild(bool) override { return false; }
    // Ctrl+Z pressed on the table reaches keyPressEvent, which undoes and
    // announces it, rather than the window's Undo shortcut.
    bool event(QEvent* event) override;

private:
    void pointerAt(const QPointF& position);
    QRect logicalRect(const Rect& r) const;
    Rect deviceRect(const QRect& r) const;
    // The table's pixels inside the picture being painted, when that is a
    // plain 32-bit image the table can write into.
    bool paintTarget(QPainter& painter, Raster& target) const;
    // Paints the device rectangles of the table into target (pixel (0, 0)
    // is the table's top-left corner).
    void paintRects(Raster& target, const std::vector<Rect>& rects) const;

    ShellLink& shell_;
    Rect ring_;
    Rect target_;
    QRegion pending_;
    bool pendingWhole_ = false;
    QTimer settle_;
    bool leftHeld_ = false;
};

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(ShellLink& shell);

    TableView* table() const { return table_; }
    QLabel* statusText() const { return status_; }
    // The right-hand field: what the solver knows of the table.
    QLabel* solverText() const { return solver_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    ShellLink& shell_;
    TableView* table_;
    QLabel* status_;
    QLabel* solver_;
};
