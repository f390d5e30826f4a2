// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/table_access.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QVariant>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <map>
#include <vector>

#include "engine/card.h"
#include "engine/game.h"
#include "host/game_host.h"
#include "host/keyboard_focus.h"
#include "host/table_text.h"
#include "shell/command_table.h"
#include "shell/shell_link.h"

namespace {

// The text the announcement child shows, kept with the table view.
constexpr const char* ANNOUNCEMENT_PROPERTY = "announcement";

// Gives the places in the order a reader walks them. A child's index is its position in this list,
// while the values in it are what KeyboardFocus and pileName work with, so the two must not be
// mixed up. The list is built afresh on every call, so indices are judged against the game on
// show; without a game it is empty.
std::vector<int> places() {
    const Game* game = GameHost::instance().game();
    return game ? KeyboardFocus::readingOrder(*game) : std::vector<int>{};
}

// Where a playfield rectangle lies on the screen, over the stretched frame.
QRect screenRect(const QWidget* table, const FocusRect& r) {
    // The playfield measures 640 by 448 units and is stretched to the widget, so the two axes
    // scale separately.
    const double sx = table->width() / 640.0;
    const double sy = table->height() / 448.0;
    const double scroll = GameHost::instance().scrollOffset();
    // Playfield y grows upwards from the bottom and widget y downwards from the top, so the
    // rectangle's upper edge is subtracted from 448. In a 1280 by 896 widget without scroll, y 300
    // and height 96 give (448 - 396) * 2 = 104. The scroll is in playfield units and so is added
    // before scaling.
    const int top = int((448.0 - (r.y + r.height) + scroll) * sy);
    const QRect local(int(r.x * sx), top, int(r.width * sx), int(r.height * sy));
    return QRect(table->mapToGlobal(local.topLeft()), local.size());
}

// Goes from a child index to the pile shown there: first the place at that index, then the pile
// that shownPile picks for the place. Null means no game or an index past the places of the
// present one; interfaces outlive a change of game, so callers have to expect it.
const Pile* shownPileOf(int index) {
    const Game* game = GameHost::instance().game();
    const std::vector<int> order = places();
    if (!game || index < 0 || index >= int(order.size())) return nullptr;
    return game->pileAt(KeyboardFocus::shownPile(*game, order[size_t(index)]));
}

// The cards of a pile that are there (a pyramid row keeps gaps), bottom first.
std::vector<int> presentEntries(const Pile* p) {
    // The result holds positions in the pile, gaps counted. A pile with a card, a gap and a card
    // gives {0, 2}, so its second child is entry 2. A null pile gives an empty list, which lets
    // callers pass on shownPileOf's result unchecked.
    std::vector<int> entries;
    if (p)
        for (int i = 0; i < p->count(); ++i)
            if (p->cardAt(i)) entries.push_back(i);
    return entries;
}

// Whether the visible keyboard focus is on the place with this child index. The focus stores a
// place value, not an index, so the index is looked up in the reading order before the two are
// compared.
bool placeFocused(int index) {
    const KeyboardFocus& focus = GameHost::instance().keyboardFocus();
    const std::vector<int> order = places();
    return focus.visible() && index >= 0 && index < int(order.size()) &&
           order[size_t(index)] == focus.place();
}

// The children of the table: each place with its cards, and the
// announcement child. The interfaces are made on first use and kept, one
// per place and card position, so that every card keeps one identity.
class TableChildren {
public:
    QAccessibleInterface* place(QWidget* table, int index);
    QAccessibleInterface* card(QWidget* table, int index, int entry);
    ~TableChildren() {
        // Registering handed the interfaces over to Qt's accessibility cache, so they are released
        // through their ids and not with delete.
        for (auto& [key, id] : ids_)
            QAccessible::deleteAccessibleInterface(id);
    }

private:
    // Keyed by place index and card entry. The place itself is stored under entry -2, which cannot
    // clash with a card because card entries start at 0.
    std::map<std::pair<int, int>, QAccessible::Id> ids_;
};

// Kept with the table view, which owns it.
class ChildrenHolder : public QObject {
public:
    // As a child object of the table view it is deleted along with the view, which in turn
    // releases the interfaces in its member.
    explicit ChildrenHolder(QObject* parent) : QObject(parent) {
        setObjectName(QStringLiteral("accessibleChildren"));
    }
    TableChildren children;
};

TableChildren& childrenOf(QWidget* table) {
    // Finds the holder by object name among the view's direct children and makes it on first use.
    // The cast below is unchecked, so no other direct child of the table view may carry this name.
    QObject* held = table->findChild<QObject*>(QStringLiteral("accessibleChildren"),
                                               Qt::FindDirectChildrenOnly);
    if (!held) held = new ChildrenHolder(table);
    return static_cast<ChildrenHolder*>(held)->children;
}

// One card of a place: "Column 2, card 3 of 7, Ten of hearts".
class CardAccessible : public QAccessibleInterface {
public:
    // Keeps only positions, never a pile or card pointer. Each query looks the card up again, so
    // after a move the same interface describes whatever card now lies at that position.
    CardAccessible(QWidget* table, int index, int entry)
        : table_(table), index_(index), entry_(entry) {}

    // False once the pile has become shorter than this entry, the entry has turned into a gap, or
    // the game has fewer places. The interface stays in the map all the same and becomes valid
    // again when a card returns to the position.
    bool isValid() const override {
        const Pile* p = shownPileOf(index_);
        return table_ && p && entry_ < p->count() && p->cardAt(entry_);
    }
    // Cards are drawn by the table view and have no QObject of their own, so Qt can reach this
    // interface only through its registered id.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return table_ ? table_->window()->windowHandle() : nullptr; }
    // Fetched from the shared map, so it is the same pointer that the table view hands out as its
    // child.
    QAccessibleInterface* parent() const override {
        return table_ ? childrenOf(table_.data()).place(table_.data(), index_) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessible::Role role() const override { return QAccessible::ListItem; }

    QString text(QAccessible::Text t) const override {
        if (!isValid()) return QString();
        GameHost& host = GameHost::instance();
        const Pile* p = shownPileOf(index_);
        const std::vector<int> entries = presentEntries(p);
        // The spoken number counts only the cards that are there: with entries {0, 2, 3}, entry 2
        // is read as card 2 of 3. isValid has already made sure that the entry is in the list.
        const int at = int(std::find(entries.begin(), entries.end(), entry_) - entries.begin());
        const Card* c = p->cardAt(entry_);
        if (t == QAccessible::Name)
            return QCoreApplication::translate("TableAccess", "%1, card %2 of %3, %4")
                .arg(QString::fromStdString(host.pileName(places()[size_t(index_)])))
                .arg(at + 1)
                .arg(int(entries.size()))
                .arg(c->faceDown ? QCoreApplication::translate("TableAccess", "face down")
                                 : QString::fromStdString(cardName(*c)));
        if (t == QAccessible::Description) {
            const Game& game = *host.game();
            // The description belongs to the pile shown and therefore takes a pile number, whereas
            // pileName above takes the place.
            return QString::fromStdString(
                host.pileDescription(KeyboardFocus::shownPile(game, places()[size_t(index_)])));
        }
        return QString();
    }
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override {
        // May be null at this point; isValid repeats the lookup and turns that case away before p
        // is used.
        const Pile* p = shownPileOf(index_);
        if (!isValid() || !table_) return QRect();
        const Card* c = p->cardAt(entry_);
        return screenRect(table_, {c->homeX, c->homeY, p->cardWidth(), p->cardHeight()});
    }

    QAccessible::State state() const override {
        QAccessible::State s;
        s.focusable = true;
        s.selectable = true;
        // Both sides are positions in the pile with gaps counted, so they compare directly,
        // without going through the child number.
        const bool focused =
            placeFocused(index_) && GameHost::instance().keyboardFocus().entry() == entry_;
        s.focused = focused;
        // Selection has no state of its own here: it follows the keyboard focus, as it does for a
        // place.
        s.selected = focused;
        return s;
    }

private:
    QPointer<QWidget> table_;
    int index_, entry_;
};

// One place of the table (a pile, or piles on one spot) as an accessible
// child of the table view, with its cards as its own children.
class PlaceAccessible : public QAccessibleInterface {
public:
    PlaceAccessible(QWidget* table, int index) : table_(table), index_(index) {}

    // An interface made for a game with more places stays registered after the change: one for
    // index 12 is invalid while the game on show has 8 places.
    bool isValid() const override { return table_ && index_ < int(places().size()); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return table_ ? table_->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override {
        return table_ ? QAccessible::queryAccessibleInterface(table_.data()) : nullptr;
    }
    // Turns a child number, which skips gaps, into a pile entry, which counts them. The card's
    // interface comes from the shared map, so asking twice gives the same pointer.
    QAccessibleInterface* child(int i) const override {
        const std::vector<int> entries = presentEntries(shownPileOf(index_));
        if (!table_ || i < 0 || i >= int(entries.size())) return nullptr;
        return childrenOf(table_.data()).card(table_.data(), index_, entries[size_t(i)]);
    }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    // Null when the focus is elsewhere, and also when its entry has no card, as on an empty pile.
    // The table view then reports the place itself.
    QAccessibleInterface* focusChild() const override {
        if (!placeFocused(index_)) return nullptr;
        const int entry = GameHost::instance().keyboardFocus().entry();
        const std::vector<int> entries = presentEntries(shownPileOf(index_));
        const auto at = std::find(entries.begin(), entries.end(), entry);
        return at == entries.end() ? nullptr : child(int(at - entries.begin()));
    }
    int childCount() const override { return int(presentEntries(shownPileOf(index_)).size()); }
    // Comparing pointers works only because child returns kept interfaces; with a new object per
    // call nothing would ever match. The search also creates the interfaces it passes over.
    int indexOfChild(const QAccessibleInterface* c) const override {
        for (int i = 0; i < childCount(); ++i)
            if (child(i) == c) return i;
        return -1;
    }
    QAccessible::Role role() const override { return QAccessible::List; }

    // The value is filled in only for the focused place; other places answer with an empty string.
    QString text(QAccessible::Text t) const override {
        const std::vector<int> order = places();
        if (!isValid() || !GameHost::instance().game()) return QString();
        const Game& game = *GameHost::instance().game();
        const int pile = KeyboardFocus::shownPile(game, order[size_t(index_)]);
        GameHost& host = GameHost::instance();
        if (t == QAccessible::Name)
            return QString::fromStdString(host.pileName(order[size_t(index_)]));
        if (t == QAccessible::Description)
            return QString::fromStdString(host.pileDescription(pile));
        if (t == QAccessible::Value && placeFocused(index_)) {
            // The focused card when it is not simply the top one.
            const KeyboardFocus& focus = host.keyboardFocus();
            const Pile* p = game.pileAt(pile);
            const Card* c = focus.entry() >= 0 && focus.entry() < p->count()
                                ? p->cardAt(focus.entry())
                                : nullptr;
            return c ? QString::fromStdString(cardName(*c))
                     : QCoreApplication::translate("TableAccess", "empty");
        }
        return QString();
    }
    void setText(QAccessible::Text, const QString&) override {}

    // Where the pile is drawn: all its cards, or its empty place.
    QRect rect() const override {
        const Game* game = GameHost::instance().game();
        if (!isValid() || !game) return QRect();
        const Pile* p = shownPileOf(index_);
        // Starts as the pile's own spot, which counts only if the pile has no cards: the first
        // card replaces it and later ones widen the box. Cards 96 high at y 300 and 280 give
        // bottom 280, top 396 and height 116.
        FocusRect r{p->x(), p->y(), p->cardWidth(), p->cardHeight()};
        bool first = true;
        for (int i : presentEntries(p)) {
            const Card* c = p->cardAt(i);
            const int left = first ? c->homeX : std::min(r.x, int(c->homeX));
            const int bottom = first ? c->homeY : std::min(r.y, int(c->homeY));
            const int right = first ? c->homeX + p->cardWidth()
                                    : std::max(r.x + r.width, c->homeX + p->cardWidth());
            const int top = first ? c->homeY + p->cardHeight()
                                  : std::max(r.y + r.height, c->homeY + p->cardHeight());
            // The four edges are worked out before r is overwritten, because right and top still
            // need the old x, y and sizes.
            r = {left, bottom, right - left, top - bottom};
            first = false;
        }
        return screenRect(table_, r);
    }

    QAccessible::State state() const override {
        QAccessible::State s;
        s.focusable = true;
        s.selectable = true;
        s.focused = placeFocused(index_);
        s.selected = placeFocused(index_);
        return s;
    }

private:
    QPointer<QWidget> table_;
    int index_;
};

// Registering gives the interface an id and Qt takes ownership of it, so the map keeps only the id
// and the pointer is looked up through it each time.
QAccessibleInterface* TableChildren::place(QWidget* table, int index) {
    auto it = ids_.find({index, -2});
    if (it == ids_.end())
        it = ids_.emplace(std::make_pair(index, -2), QAccessible::registerAccessibleInterface(
                                                         new PlaceAccessible(table, index)))
                 .first;
    return QAccessible::accessibleInterface(it->second);
}

// The key uses the pile entry and not the child number, so a card in a row with gaps keeps its
// interface when a neighbour below it is taken away.
QAccessibleInterface* TableChildren::card(QWidget* table, int index, int entry) {
    auto it = ids_.find({index, entry});
    if (it == ids_.end())
        it =
            ids_.emplace(std::make_pair(index, entry), QAccessible::registerAccessibleInterface(
                                                           new CardAccessible(table, index, entry)))
                .first;
    return QAccessible::accessibleInterface(it->second);
}

// The text child whose name is the last announcement.
class AnnouncementAccessible : public QAccessibleInterface {
public:
    explicit AnnouncementAccessible(QWidget* table) : table_(table) {}
    bool isValid() const override { return table_; }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return table_ ? table_->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override {
        return table_ ? QAccessible::queryAccessibleInterface(table_.data()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessible::Role role() const override { return QAccessible::StaticText; }
    // Read from the table view's property on every call, so the interface needs no update when a
    // new announcement is stored.
    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Name && table_ ? tableAnnouncement(*table_) : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override { return QRect(); }
    QAccessible::State state() const override {
        QAccessible::State s;
        s.readOnly = true;
        return s;
    }

private:
    QPointer<QWidget> table_;
};

// The table view: its places, then the announcement child.
class TableAccessible : public QAccessibleWidget {
public:
    explicit TableAccessible(QWidget* table) : QAccessibleWidget(table, QAccessible::List) {}
    ~TableAccessible() override {
        if (announcement_) QAccessible::deleteAccessibleInterface(announcement_);
    }

    // With 10 places there are 11 children, and child 10 is the announcement. Without a game the
    // announcement is the only child, at index 0.
    int childCount() const override { return int(places().size()) + 1; }
    QAccessibleInterface* child(int index) const override {
        const int count = childCount();
        if (index < 0 || index >= count) return nullptr;
        // The announcement child keeps its own slot whatever the game.
        if (index == count - 1) {
            if (!announcement_)
                announcement_ =
                    QAccessible::registerAccessibleInterface(new AnnouncementAccessible(widget()));
            return QAccessible::accessibleInterface(announcement_);
        }
        return childrenOf(widget()).place(widget(), index);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        for (int i = 0; i < childCount(); ++i)
            if (this->child(i) == child) return i;
        return -1;
    }
    QAccessibleInterface* focusChild() const override {
        const KeyboardFocus& focus = GameHost::instance().keyboardFocus();
        if (!focus.visible()) return nullptr;
        const std::vector<int> order = places();
        for (size_t i = 0; i < order.size(); ++i)
            if (order[i] == focus.place()) {
                // The card is the better answer; the place stands in for it when no card has the
                // focus, so an empty pile can still be reported.
                QAccessibleInterface* place = child(int(i));
                QAccessibleInterface* card = place ? place->focusChild() : nullptr;
                return card ? card : place;
            }
        return nullptr;
    }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) return QCoreApplication::translate("TableAccess", "Card table");
        if (t == QAccessible::Description)
            return QCoreApplication::translate(
                "TableAccess",
                "Arrow keys move between the piles and read their cards, Tab steps through "
                "the moves, Return picks up, drops or makes the move shown, End sends a card to "
                "its foundation, Escape puts back");
        return QAccessibleWidget::text(t);
    }

private:
    // 0 until the child is first asked for. It is mutable because child, which creates the
    // interface, is const.
    mutable QAccessible::Id announcement_ = 0;
};

// Qt calls a factory with the object's class name and then the names of its base classes. Null
// means that the object is not ours and lets Qt go on looking.
QAccessibleInterface* tableFactory(const QString& className, QObject* object) {
    if (className == QLatin1String("TableView") && object && object->isWidgetType())
        return new TableAccessible(static_cast<QWidget*>(object));
    return nullptr;
}

// The object a screen reader hears a message from: shown anew for each
// message with the Notification role, which screen readers speak when it
// appears (they pass over name changes of text that is not focused).
class AnnouncerAccessible : public QAccessibleWidget {
public:
    explicit AnnouncerAccessible(QWidget* w) : QAccessibleWidget(w, QAccessible::Notification) {}
    QString text(QAccessible::Text t) const override {
        // Reads the announcer's own property, not the table view's property of the same name.
        // speak sets this one, announce sets both.
        if (t == QAccessible::Name) return widget()->property(ANNOUNCEMENT_PROPERTY).toString();
        return QString();
    }
};

constexpr const char* ANNOUNCER_NAME = "tableAnnouncer";

QWidget* announcerOf(QWidget& table) {
    QWidget* window = table.window();
    // The announcer belongs to the window and is found by its name, so later calls get the same
    // widget back.
    auto* found = window->findChild<QWidget*>(QLatin1String(ANNOUNCER_NAME));
    if (found) return found;
    // One pixel in the window's corner, under every other widget and
    // transparent, so it never shows.
    auto* made = new QWidget(window);
    made->setObjectName(QLatin1String(ANNOUNCER_NAME));
    made->setAttribute(Qt::WA_TransparentForMouseEvents);
    made->setFocusPolicy(Qt::NoFocus);
    made->setGeometry(0, 0, 1, 1);
    made->lower();
    // Without an explicit hide Qt would show the child together with its window, and its
    // appearance is what gets spoken.
    made->hide();
    return made;
}

// The focus as the screen reader should know it: the place, the card and
// whether it is shown.
QString focusKey() {
    const KeyboardFocus& focus = GameHost::instance().keyboardFocus();
    if (!focus.visible()) return QString();
    // Place 3 with entry 5 gives "3:5". A hidden focus gives an empty key, so showing it again on
    // the same card counts as a move.
    return QString::number(focus.place()) + QLatin1Char(':') + QString::number(focus.entry());
}

// Tells the screen reader where the focus is now, when it moved: the
// focused card, or the place when it is empty. A move shown by Tab is
// spoken as an announcement instead.
void reportFocus(QWidget& table, bool speak) {
    const QString key = focusKey();
    if (key == table.property("focusReported").toString()) return;
    // Noted before the check of speak, so a focus that moved silently while Tab showed a move is
    // not read out belatedly by the next call.
    table.setProperty("focusReported", key);
    if (key.isEmpty() || !speak) return;
    QAccessibleInterface* tableFace = QAccessible::queryAccessibleInterface(&table);
    QAccessibleInterface* focused = tableFace ? tableFace->focusChild() : nullptr;
    if (!focused) return;
    // What was sent, and how often, stays with the table view for a look.
    table.setProperty("focusSentTo", focused->text(QAccessible::Name));
    table.setProperty("focusSent", table.property("focusSent").toInt() + 1);
    // Built from the interface, as places and cards have no QObject that an event could name.
    QAccessibleEvent event(focused, QAccessible::Focus);
    QAccessible::updateAccessibility(&event);
}

void speak(QWidget& table, const QString& text) {
    QWidget* announcer = announcerOf(table);
    // Hidden, renamed (the bridge keeps names until told they changed) and
    // shown again: one appearance, so one message, per announcement.
    announcer->hide();
    announcer->setProperty(ANNOUNCEMENT_PROPERTY, text);
    QAccessibleEvent renamed(announcer, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&renamed);
    announcer->show();
    announcer->lower();
}

void announce(QWidget& table, const QString& text) {
    // Stored on the table view too, for the announcement child and tableAnnouncement.
    table.setProperty(ANNOUNCEMENT_PROPERTY, text);
    speak(table, text);
}

} // namespace

void announcePending(QWidget& table) {
    // The host's count last passed on is kept with the table view, which
    // lives as long as the host.
    GameHost& host = GameHost::instance();
    announcerOf(table); // made before the first message, so it only appears for messages
    rules::Move shown;
    const bool showing = host.keyboardFocus().shownMove(shown);
    reportFocus(table, !showing);
    // Only a change of the count matters. If it went from 4 to 6 since the last call, just the
    // latest text is spoken. An unset property reads as 0, so nothing is said before the host's
    // first announcement.
    if (host.announcementCount() == table.property("announced").toInt()) return;
    table.setProperty("announced", host.announcementCount());
    if (!host.announcement().empty()) announce(table, QString::fromStdString(host.announcement()));
}

void announceText(QWidget& table, const QString& text) {
    // Leaves the table view's stored announcement and the host's count alone, so tableAnnouncement
    // still returns the last text that came from the host.
    speak(table, text);
}

int tableAnnouncementChild(const QWidget&) {
    // Has to agree with TableAccessible, which puts the announcement right after the last place.
    return int(places().size());
}

QString tableAnnouncement(const QWidget& table) {
    return table.property(ANNOUNCEMENT_PROPERTY).toString();
}

QAccessibleInterface* announcerFactory(const QString&, QObject* object) {
    if (object && object->isWidgetType() && object->objectName() == QLatin1String(ANNOUNCER_NAME))
        return new AnnouncerAccessible(static_cast<QWidget*>(object));
    return nullptr;
}

void installTableAccessibility() {
    // Removing before installing keeps each factory registered once, however often this is called.
    QAccessible::removeFactory(tableFactory);
    QAccessible::installFactory(tableFactory);
    QAccessible::removeFactory(announcerFactory);
    QAccessible::installFactory(announcerFactory);
}

bool handleTableKey(ShellLink& shell, QWidget& table, const QKeyEvent& event) {
    // Keys on the number pad carry an extra modifier; without dropping it they would fail the
    // comparisons below.
    const Qt::KeyboardModifiers mods = event.modifiers() & ~Qt::KeypadModifier;
    if (event.key() == Qt::Key_Z && mods == Qt::ControlModifier) {
        // A held key undoes one move only. Repeats, and a press with nothing to undo, still count
        // as handled.
        if (!event.isAutoRepeat() && GameHost::instance().canUndo())
            shell.dispatchCommand(CMD_UNDO);
        announcePending(table);
        shell.wake();
        return true;
    }
    const bool shift = mods == Qt::ShiftModifier;
    // Qt reports Shift+Tab as Key_Backtab with Shift held, so this is the one shifted key let
    // through. Other combinations return false and are left to the caller.
    if (mods != Qt::NoModifier && !(shift && event.key() == Qt::Key_Backtab)) return false;
    FocusKey key;
    switch (event.key()) {
    case Qt::Key_Home:
        key = FOCUS_HOME;
        break;
    case Qt::Key_Left:
        key = FOCUS_LEFT;
        break;
    case Qt::Key_Right:
        key = FOCUS_RIGHT;
        break;
    case Qt::Key_Up:
        key = FOCUS_UP;
        break;
    case Qt::Key_Down:
        key = FOCUS_DOWN;
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        key = FOCUS_ACTIVATE;
        break;
    case Qt::Key_Escape:
        key = FOCUS_CANCEL;
        break;
    case Qt::Key_Tab:
        key = FOCUS_NEXT_MOVE;
        break;
    case Qt::Key_Backtab:
        key = FOCUS_PREVIOUS_MOVE;
        break;
    case Qt::Key_End:
        key = FOCUS_TO_FOUNDATION;
        break;
    default:
        if (event.key() >= Qt::Key_1 && event.key() <= Qt::Key_9) {
            // Relies on ten consecutive FocusKey values from FOCUS_NUMBER_1 on: key 5 gives an
            // offset of 4, and key 0 stands for the tenth with an offset of 9.
            key = FocusKey(FOCUS_NUMBER_1 + (event.key() - Qt::Key_1));
            break;
        }
        if (event.key() == Qt::Key_0) {
            key = FocusKey(FOCUS_NUMBER_1 + 9);
            break;
        }
        return false;
    }
    GameHost& host = GameHost::instance();
    // Comes before announcePending, so that the focus change and text this key causes are reported
    // at once. The key may also have made a move, hence the refresh of the Undo item and the wake
    // that follow.
    host.keyPress(key, event.isAutoRepeat());
    announcePending(table);
    shell.refreshUndoItem();
    shell.wake();
    return true;
}
