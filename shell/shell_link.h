// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the window's parts (the main window and its table view, keyboard
// play, the solver's field, the Play menu's extras) ask of the shell that
// owns them. They hold this link rather than the shell itself, so that the
// shell can build them without the two including each other.

class QAction;
class MainWindow;
class SolverWatch;

class ShellLink {
public:
    // Input or another change arrived: run frames again.
    virtual void wake() = 0;
    // The table area took a new size: the next frame is drawn whole.
    virtual void tableAreaChanged() = 0;
    // The table view painted a frame.
    virtual void tablePainted() = 0;
    // The window was activated, deactivated, minimised or restored.
    virtual void activationChanged() = 0;
    // Runs a menu command as the menu would; false when it is not available.
    virtual bool dispatchCommand(int id) = 0;
    // The Undo and Redo items follow the game's history.
    virtual void refreshUndoItem() = 0;
    // Exit, closing the window and stop signals end the loop.
    virtual void requestQuit() = 0;
    virtual MainWindow* window() const = 0;
    virtual SolverWatch* solverWatch() const = 0;
    virtual QAction* action(int id) const = 0;
    virtual bool windowActive() const = 0;

protected:
    ~ShellLink() = default;
};
