// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Keyboard play and screen-reader access for the table view.
//
// Keys that reach the table (no dialog open, no menu shortcut taking them)
// go to the game host's keyboard focus: Home, Left, Right, Up, Down, Return
// and Enter, Escape, Tab and Shift+Tab, F, the number keys; Ctrl+Z undoes.
// Space and F1 stay the window's shortcuts.
//
// Through QAccessible the table view shows each place of the table (a pile,
// in reading order) as a child with the pile's name and a description of
// its cards, and each card of a place as a child of the place; the focused
// card (or an empty place) is the accessible focus, and a Focus event goes
// out each time it changes. What a key, a command or the solver did is
// spoken through a small Notification object shown anew for each message;
// the table's last child keeps the last message as its name.

#include <QString>

class QKeyEvent;
class QWidget;
class ShellLink;

// Handles a key pressed on the table view; false when the key is not one of
// the table's.
bool handleTableKey(ShellLink& shell, QWidget& table, const QKeyEvent& event);

// Makes the accessible interfaces of the table view known to Qt. Called
// before the window is built; calling it again changes nothing.
void installTableAccessibility();

// Passes a new announcement of the game host (after a key, or the cards
// that went on by themselves after a move by keys) to screen readers. The
// frame loop calls it after each frame.
void announcePending(QWidget& table);

// Speaks a message of the window's own (the solver field's new answer); the
// table's last announcement stays the host's.
void announceText(QWidget& table, const QString& text);

// The last announcement made for the table (the name of its announcement
// child).
QString tableAnnouncement(const QWidget& table);

// Index of the accessible child that makes announcements: after the places.
int tableAnnouncementChild(const QWidget& table);
