/*
 * Installs one application-wide event filter that turns key presses in widgets inside a Window
 * into focus moves and presses, and a mouse press back into pointer mode. focusStops walks the
 * widget tree in stacking order, dropping whatever lies under a view that spans its parent or the
 * window. tabEntries folds each outermost list, table or tab strip into one sorted entry, while
 * arrows search enclosing groups from the innermost outward. Every keyboard move goes through
 * focusByKeyboard, then focusChanged, which records the last item per group and moves the ring.
 */
#include "platform/ui/KeyboardNavigator.h"

#include "platform/ui/AccessibleTraits.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/CircularPageStrip.h"
#include "platform/ui/FocusRing.h"
#include "platform/ui/ReadingOrder.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewActivation.h"
#include "platform/ui/Window.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <algorithm>
#include <functional>

namespace {
// Dynamic property names: setEscapeControl and setShortcutHelp write them on widgets, and
// pressEscapeControl and showShortcutList read them back.
constexpr char kEscapeProperty[] = "brantellEscapeControl";
constexpr char kHelpProperty[] = "brantellShortcutHelp";
// Always the last block of the shortcut list, because showShortcutList prepends each focus
// ancestor's lines before it.
const char *const kGeneralShortcuts = "Tab, Shift+Tab: next or previous control\n"
                                      "Arrow keys: move within a list or a tab strip\n"
                                      "Return, Space: press\n"
                                      "Escape: close or go back";
// Example: a scroll view 400 points tall moves 320 points per Down press, so 80 points of what was
// in sight stay in sight.
constexpr qreal kArrowStep = 0.8;     // of the visible extent, when an arrow scrolls
// Example: moving right, an item 100 ahead and 30 off to the side scores 100 + 2 * 30 = 160, so it
// loses to an in-line item 150 ahead, which scores 150.
constexpr qreal kCrossWeight = 2;     // how much straying sideways costs against going ahead

// Set once by install and parented to the application; tabChain and showsFocusRing reach the
// instance through it.
KeyboardNavigator *g_navigator = nullptr;

View *asView(QWidget *w)
{
    return qobject_cast<View *>(w);
}

// Could a tap reach it: shown, taking touches, not transparent.
bool reachable(QWidget *w)
{
    // Only the widget's own hide flag is checked here; a hidden ancestor is handled by collect,
    // which never descends into an unreachable widget.
    if (w->isHidden())
        return false;
    // An alpha at or below 0.01 counts as invisible.
    if (View *v = asView(w))
        return v->isUserInteractionEnabled() && v->alpha() > 0.01;
    // A QLineEdit is the only non-View widget that counts; in collect any other plain QWidget is
    // skipped together with its whole subtree.
    return qobject_cast<QLineEdit *>(w) != nullptr;
}

// Where `w` draws in its own coordinates: a window only on its surface, not on the bars beside.
QRectF drawnArea(const QWidget *w)
{
    if (auto *window = qobject_cast<const Window *>(w))
        return window->surfaceRect();
    return w->rect();
}

// Whether `rect` spans `area`, give or take the rounding to whole pixels.
bool spans(const QRect &rect, const QRectF &area)
{
    // One pixel of slack on each side: a child with integer geometry 0,0 320x480 still spans an
    // area running to 320.5 by 480.5.
    return QRectF(rect).adjusted(-1, -1, 1, 1).contains(area);
}

// True when `child` is a visible, touchable View whose geometry spans all that `parent` draws, so
// nothing drawn before it in `parent` can be tapped.
bool covers(QWidget *child, const QWidget *parent)
{
    return asView(child) && reachable(child) && spans(child->geometry(), drawnArea(parent));
}

bool isStop(QWidget *w)
{
    // A line edit counts only while it is enabled and only when it sits directly inside a
    // TextField.
    if (auto *edit = qobject_cast<QLineEdit *>(w))
        return edit->isEnabled() && qobject_cast<TextField *>(w->parentWidget());
    View *v = asView(w);
    // A slider is a stop whenever it is enabled, without asking ViewActivation.
    if (auto *slider = qobject_cast<Slider *>(v))
        return slider->isEnabled();
    return ViewActivation::canActivate(v);
}

// Declared ahead because collect uses it before its definition below.
QRect windowRect(const QWidget *w);

// Appends the stops under `w` depth-first in stacking order, so a later entry is drawn above an
// earlier one.
void collect(QWidget *w, QList<QWidget *> &out)
{
    // Only children that are not top-level windows are taken; a child window is a tree of its own.
    QList<QWidget *> kids;
    for (QObject *o : w->children()) {
        auto *c = qobject_cast<QWidget *>(o);
        if (c && !c->isWindow())
            kids << c;
    }
    // Children are in stacking order: whatever lies under one that covers the whole view is
    // out of reach.
    qsizetype start = 0;
    // The scan runs from the top down, so the topmost covering child wins: with children A, B
    // (covering) and C, the walk starts at B and skips A.
    for (qsizetype i = kids.size() - 1; i > 0; --i) { // index 0 starts there anyway
        if (covers(kids[i], w)) {
            start = i;
            break;
        }
    }
    for (qsizetype i = start; i < kids.size(); ++i) {
        QWidget *c = kids[i];
        // An unreachable or left-out child is skipped together with all its descendants.
        if (!reachable(c) || AccessibleTraits::isLeftOut(c))
            continue;
        // So is whatever was drawn before a view that covers the whole window (an overlay
        // added inside a screen hides the screen's bar too).
        if (asView(c) && spans(windowRect(c), drawnArea(c->window())))
            out.clear();
        if (qobject_cast<TableViewCell *>(c)) {
            // A row is a stop of its own only when nothing inside it is.
            const qsizetype before = out.size();
            // Recursing first lets the size comparison below tell whether the cell held any stop.
            collect(c, out);
            if (out.size() == before && isStop(c))
                out << c;
            continue;
        }
        if (isStop(c)) {
            out << c;
            // A Control or a line edit is a leaf, so its children are never searched; any other
            // stop is still searched for stops inside it.
            if (qobject_cast<Control *>(c) || qobject_cast<QLineEdit *>(c))
                continue;
        }
        collect(c, out);
    }
}

QRect windowRect(const QWidget *w)
{
    // The widget's top-left mapped into window coordinates, with the widget's own size; clipping
    // by ancestors is not applied.
    return QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size());
}

// The part of `w` in sight, in window coordinates; what a scroll view hides counts as in sight,
// since scrolling shows it.
QRect sightRect(const QWidget *w)
{
    QRect r = windowRect(w);
    for (const QWidget *a = w->parentWidget(); a; a = a->parentWidget()) {
        // An ancestor that is a ScrollView, or a direct child of one, does not clip, so content
        // scrolled away still counts as in sight.
        const bool scrolls = qobject_cast<const ScrollView *>(a)
            || qobject_cast<const ScrollView *>(a->parentWidget());
        if (!scrolls)
            r &= windowRect(a);
    }
    return r;
}

// Lists, tables and tab strips, recognised by type or by accessible role: Tab treats each as one
// stop, and the arrow keys move inside it.
bool isGroup(const QWidget *w)
{
    if (qobject_cast<const TableView *>(w) || qobject_cast<const CircularPageStrip *>(w))
        return true;
    const QAccessible::Role r = AccessibleTraits::role(w);
    return r == QAccessible::List || r == QAccessible::PageTabList || r == QAccessible::Table;
}

// The loop keeps overwriting `group` while it walks up, so a stop in a table inside a tab list
// yields the tab list; the result is null when no group lies below `window`.
QWidget *outermostGroup(QWidget *stop, const QWidget *window)
{
    QWidget *group = nullptr;
    for (QWidget *a = stop->parentWidget(); a && a != window; a = a->parentWidget()) {
        if (isGroup(a))
            group = a;
    }
    return group;
}

// Walks from `item` up to `group`, not including it, so a selected row that holds the item counts.
bool selectedWithin(const QWidget *item, const QWidget *group)
{
    for (const QWidget *w = item; w && w != group; w = w->parentWidget()) {
        if (AccessibleTraits::isSelected(w))
            return true;
    }
    return false;
}

// One Tab stop: either a lone control, or a whole group entered at `target`; `rect` is the
// in-sight area that decides reading order.
struct TabEntry {
    QWidget *group; // null for a control of its own
    QWidget *target;
    QRect rect;
};

// Maps an arrow key to a unit step in window coordinates, where y grows downward; any key other
// than Left, Right or Up yields Down.
QPoint direction(int key)
{
    switch (key) {
    case Qt::Key_Left: return QPoint(-1, 0);
    case Qt::Key_Right: return QPoint(1, 0);
    case Qt::Key_Up: return QPoint(0, -1);
    default: return QPoint(0, 1);
    }
}

// The item nearest to `from` in the arrow's direction, preferring items in line with it.
QWidget *nearestInDirection(QWidget *from, const QList<QWidget *> &items, QPoint dir)
{
    const QRectF here = windowRect(from);
    QWidget *best = nullptr;
    qreal bestScore = 0;
    for (QWidget *item : items) {
        // The focus's own ancestors and descendants are never candidates, so a cell does not jump
        // to the row that contains it.
        if (item == from || item->isAncestorOf(from) || from->isAncestorOf(item))
            continue;
        const QRectF r = windowRect(item);
        const QPointF d = r.center() - here.center();
        // Distance ahead along the arrow, measured centre to centre; an item less than one point
        // ahead, or behind, is skipped.
        const qreal along = dir.x() ? d.x() * dir.x() : d.y() * dir.y();
        if (along < 1)
            continue;
        // An item whose span overlaps the focus across the arrow is in line and pays no sideways
        // cost.
        const bool inLine = dir.x() ? (r.top() < here.bottom() && r.bottom() > here.top())
                                    : (r.left() < here.right() && r.right() > here.left());
        const qreal cross = inLine ? 0 : (dir.x() ? qAbs(d.y()) : qAbs(d.x()));
        const qreal score = along + kCrossWeight * cross;
        // On a tie the earlier item is kept, so stacking order breaks ties.
        if (!best || score < bestScore) {
            best = item;
            bestScore = score;
        }
    }
    return best;
}

QList<QWidget *> inside(const QWidget *container, const QList<QWidget *> &stops)
{
    QList<QWidget *> out;
    for (QWidget *s : stops) {
        // Keeps the order of `stops`, so the result is still in stacking order.
        if (container->isAncestorOf(s))
            out << s;
    }
    return out;
}

bool scrollsAlong(const ScrollView *scroll, QPoint dir)
{
    // Scrolls along the arrow only when scrolling is on and the content is larger than the frame
    // on that axis: content 400 wide in a 320-wide frame scrolls for Left and Right.
    const QSizeF content = scroll->contentSize(), size = scroll->frame().size();
    return scroll->isScrollEnabled()
        && (dir.x() ? content.width() > size.width() : content.height() > size.height());
}

// Brings `w` into sight in every scroll view around it, innermost first.
void reveal(QWidget *w)
{
    // Guarded because a scroll can run code that deletes the target; the walk then stops.
    QPointer<QWidget> target(w);
    for (QWidget *a = w->parentWidget(); a && target; a = a->parentWidget()) {
        auto *scroll = qobject_cast<ScrollView *>(a);
        if (!scroll || !scroll->isScrollEnabled())
            continue;
        // The target's rect in the scroll view's coordinates, shifted by the content offset before
        // it is revealed.
        QRectF r(target->mapTo(scroll, QPoint(0, 0)), QSizeF(target->size()));
        scroll->revealRectAsUser(r.translated(scroll->contentOffset()));
    }
}

FocusRing *ringOf(QWidget *window, bool create)
{
    // Looked up among the window's direct children; a ring is made only when `create` is true, so
    // pointer mode never creates one.
    auto *ring = window->findChild<FocusRing *>(QString(), Qt::FindDirectChildrenOnly);
    if (!ring && create)
        ring = new FocusRing(window);
    return ring;
}
} // namespace

KeyboardNavigator::KeyboardNavigator(QObject *parent) : QObject(parent) {}

void KeyboardNavigator::install()
{
    // Guarded by g_navigator, so repeated calls do nothing, and so does any call made before a
    // QApplication exists.
    if (g_navigator || !qApp)
        return;
    g_navigator = new KeyboardNavigator(qApp);
    qApp->installEventFilter(g_navigator);
    // Every focus change in the application, mouse-driven ones too, updates the group memory and
    // the ring.
    connect(qApp, &QApplication::focusChanged, g_navigator,
            [](QWidget *, QWidget *now) { g_navigator->focusChanged(now); });
}

void KeyboardNavigator::setEscapeControl(View *control)
{
    control->setProperty(kEscapeProperty, true);
}

void KeyboardNavigator::setShortcutHelp(QWidget *view, const QString &lines)
{
    view->setProperty(kHelpProperty, lines);
}

void KeyboardNavigator::showShortcutList(QWidget *window)
{
    QStringList parts{QString::fromUtf8(kGeneralShortcuts)};
    // Lines are prepended while walking up, so for window > list (lines L) > cell (lines C) the
    // list reads L, C, general; the window's own lines are never used.
    for (QWidget *w = QApplication::focusWidget(); w && w != window; w = w->parentWidget()) {
        const QString lines = w->property(kHelpProperty).toString();
        if (!lines.isEmpty())
            parts.prepend(lines);
    }
    // An alert with no parent and one OK button; handleKey refuses to open the list while any
    // alert is shown.
    auto *alert = new AlertView(QStringLiteral("Keyboard shortcuts"), parts.join(QLatin1Char('\n')), nullptr,
                                QStringLiteral("OK"));
    alert->show();
}

bool KeyboardNavigator::showsFocusRing()
{
    return g_navigator && g_navigator->m_keyboardMode;
}

bool KeyboardNavigator::isCovered(const QWidget *view)
{
    // At each level up to the window, only the siblings after `w` are checked, because those are
    // drawn above it.
    for (const QWidget *w = view; w && !w->isWindow(); w = w->parentWidget()) {
        const QWidget *parent = w->parentWidget();
        const QObjectList &siblings = parent->children();
        // indexOf + 1 starts just past `w`, so a level with no later sibling adds nothing.
        for (qsizetype i = siblings.indexOf(const_cast<QWidget *>(w)) + 1; i < siblings.size(); ++i) {
            auto *later = qobject_cast<QWidget *>(siblings[i]);
            if (later && !later->isWindow() && covers(later, parent))
                return true;
        }
    }
    return false;
}

QList<QWidget *> KeyboardNavigator::focusStops(QWidget *window)
{
    QList<QWidget *> out;
    collect(window, out);
    return out;
}

namespace {
// A lone stop becomes its own entry; the first stop met in a group stands for the whole group, and
// later stops in that group are dropped.
QList<TabEntry> tabEntries(QWidget *window, const QList<QWidget *> &stops,
                           const std::function<QWidget *(QWidget *)> &entryOf)
{
    QList<TabEntry> entries;
    QList<QWidget *> groups;
    for (QWidget *stop : stops) {
        QWidget *group = outermostGroup(stop, window);
        if (group && groups.contains(group))
            continue;
        const QRect r = sightRect(group ? group : stop);
        // Nothing of it is in sight, because a non-scrolling ancestor clips it off entirely.
        if (r.isEmpty())
            continue;
        if (group)
            groups << group;
        entries.append({group, group ? entryOf(group) : stop, r});
    }
    // Reading order is taken from each entry's in-sight rect.
    ReadingOrder::sort(entries, [](const TabEntry &e) { return QRectF(e.rect); });
    return entries;
}
} // namespace

// Where Tab lands in a group, in order of priority: the item last focused there if it is still a
// stop, else the first selected item, else the first whose centre is in sight, else the first stop
// inside.
QWidget *KeyboardNavigator::entryOf(QWidget *group, const QList<QWidget *> &stops) const
{
    const QList<QWidget *> items = inside(group, stops);
    if (items.isEmpty())
        return nullptr;
    // m_lastInGroup holds guarded pointers, so a deleted item reads as null here.
    if (QWidget *last = m_lastInGroup.value(group); last && items.contains(last))
        return last;
    for (QWidget *item : items) {
        if (selectedWithin(item, group))
            return item;
    }
    const QRect visible = sightRect(group);
    for (QWidget *item : items) {
        if (visible.contains(windowRect(item).center()))
            return item;
    }
    return items.first();
}

QList<QWidget *> KeyboardNavigator::tabChain(QWidget *window)
{
    // Makes sure g_navigator exists before the entry lookup below uses it.
    install();
    const QList<QWidget *> stops = focusStops(window);
    QList<QWidget *> out;
    // Each entry contributes only its target, so a group appears once, as the item Tab would
    // focus.
    for (const TabEntry &e : tabEntries(window, stops, [&](QWidget *g) { return g_navigator->entryOf(g, stops); }))
        out << e.target;
    return out;
}

bool KeyboardNavigator::moveInTabChain(QWidget *window, bool forward)
{
    const QList<QWidget *> stops = focusStops(window);
    const QList<TabEntry> entries =
        tabEntries(window, stops, [&](QWidget *g) { return entryOf(g, stops); });
    if (entries.isEmpty())
        return false;
    QWidget *focus = QApplication::focusWidget();
    qsizetype at = -1;
    // The current entry is the one whose target has focus or whose group holds it; when nothing
    // matches, `at` stays -1.
    for (qsizetype i = 0; focus && i < entries.size(); ++i) {
        const TabEntry &e = entries[i];
        if (e.target == focus || (e.group && e.group->isAncestorOf(focus))) {
            at = i;
            break;
        }
    }
    const qsizetype n = entries.size();
    // With n = 4: from 3 forward gives (3 + 1) % 4 = 0, and from 0 backward gives (0 + 3) % 4 = 3;
    // with no current entry, Tab starts at 0 and Shift+Tab at 3.
    const qsizetype next = at < 0 ? (forward ? 0 : n - 1) : (at + (forward ? 1 : n - 1)) % n;
    focusByKeyboard(entries[next].target, forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

bool KeyboardNavigator::moveWithArrow(QWidget *focus, int key)
{
    QWidget *window = focus->window();
    const QPoint dir = direction(key);
    QPointer<QWidget> from(focus);
    // Walks outward from the focus, skipping plain views and trying each scroll view or group in
    // turn until one yields a target or scrolls.
    for (QWidget *c = focus->parentWidget(); c && c != window; c = c->parentWidget()) {
        auto *scroll = qobject_cast<ScrollView *>(c);
        if (!scroll && !isGroup(c))
            continue;
        // Candidates are only the stops inside this container, collected afresh from the window
        // each time.
        if (QWidget *best = nearestInDirection(focus, inside(c, focusStops(window)), dir)) {
            focusByKeyboard(best, Qt::OtherFocusReason);
            return true;
        }
        // A group that is not a scroll view, or a scroll view that cannot move this way, passes
        // the arrow on to the next container outward.
        if (!scroll || !scrollsAlong(scroll, dir))
            continue;
        // Nothing further in sight: scroll on as a flick would (a row at its end loads more).
        const QSizeF size = scroll->frame().size();
        const QPointF step(dir.x() * size.width() * kArrowStep, dir.y() * size.height() * kArrowStep);
        // Both the focus and the scroll view are guarded, so the search after scrolling is skipped
        // if either is gone.
        QPointer<ScrollView> guard(scroll);
        scroll->scrollAsUser(scroll->contentOffset() + step);
        if (from && guard) {
            if (QWidget *best = nearestInDirection(from, inside(guard, focusStops(window)), dir))
                focusByKeyboard(best, Qt::OtherFocusReason);
        }
        // Once it has scrolled, the key counts as handled even when no new item came into range.
        return true;
    }
    return false;
}

bool KeyboardNavigator::pressEscapeControl(QWidget *window)
{
    const QList<QWidget *> stops = focusStops(window);
    // Searched from the end, so among marked controls the one latest in stacking order wins; the
    // search stops at the first marked control whatever activation returns.
    for (auto it = stops.crbegin(); it != stops.crend(); ++it) {
        if ((*it)->property(kEscapeProperty).toBool())
            return ViewActivation::activate(asView(*it));
    }
    return false;
}

void KeyboardNavigator::focusByKeyboard(QWidget *target, Qt::FocusReason reason)
{
    if (!target)
        return;
    // Set before focusing so that focusChanged sees keyboard mode and creates the ring.
    m_keyboardMode = true;
    QPointer<QWidget> guard(target);
    reveal(target);
    // Revealing can delete the target; in that case nothing is focused.
    if (!guard)
        return;
    target->setFocus(reason);
    // Called directly as well, because setFocus on the widget that already has focus emits no
    // focus change, yet the ring must still appear.
    focusChanged(target);
}

void KeyboardNavigator::focusChanged(QWidget *now)
{
    // Only widgets inside a Window are tracked; a null focus changes nothing.
    if (!now || !qobject_cast<Window *>(now->window()))
        return;
    // The memory is stored under the outermost group, the same key that entryOf looks up.
    if (QWidget *group = outermostGroup(now, now->window()))
        m_lastInGroup.insert(group, now);
    // In pointer mode an existing ring is told to follow nothing, and no ring is created.
    if (FocusRing *ring = ringOf(now->window(), m_keyboardMode))
        ring->follow(m_keyboardMode ? now : nullptr);
}

void KeyboardNavigator::announceCoverageSoon(QWidget *view, QWidget *superview)
{
    // Only a view as large as its superview puts the views drawn before it out of sight, or
    // back into sight when it goes; tell once things have settled.
    if (!QAccessible::isActive() || !asView(view) || !superview || view->isWindow()
        || !spans(view->geometry(), drawnArea(superview)))
        return;
    // The superview is the context, so the call is dropped if the superview is deleted first; by
    // the next event loop turn, stacking and geometry have settled.
    QTimer::singleShot(0, superview, [superview] {
        for (QObject *child : superview->children()) {
            // Each shown sibling View is announced as showing exactly when nothing drawn later
            // covers it.
            if (auto *sibling = asView(qobject_cast<QWidget *>(child)); sibling && !sibling->isHidden())
                AccessibleTraits::announceShowing(sibling, !isCovered(sibling));
        }
    });
}

void KeyboardNavigator::placeRingSoon()
{
    // Merges the many Move and Resize events of one layout pass into a single placement on the
    // next event loop turn.
    if (m_placePending)
        return;
    m_placePending = true;
    QTimer::singleShot(0, this, [this] {
        m_placePending = false;
        QWidget *focus = QApplication::focusWidget();
        // Only an existing ring is placed; none is made here.
        if (FocusRing *ring = focus ? ringOf(focus->window(), false) : nullptr)
            ring->place();
    });
}

bool KeyboardNavigator::handleKey(QWidget *target, QKeyEvent *event)
{
    QWidget *focus = QApplication::focusWidget();
    // Keys travel from the focus up to the window; act where they start.
    const bool atStart = target == focus || (!focus && target->isWindow());
    // The keypad modifier is ignored, so arrows and Enter on the number pad behave like the main
    // keys.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    switch (event->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        // Shift is allowed, but Ctrl, Alt and Meta are not; Key_Backtab, or Shift held down, means
        // backward.
        if (!atStart || (mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
            return false;
        return moveInTabChain(target->window(),
                              event->key() == Qt::Key_Tab && !(mods & Qt::ShiftModifier));
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        // A focused line edit keeps the arrows for its cursor, and any modifier also leaves the
        // arrows alone.
        if (!atStart || !focus || mods || qobject_cast<QLineEdit *>(focus))
            return false;
        return moveWithArrow(focus, event->key());
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        // Sliders are excluded from Return, Enter and Space; only a View that is itself a stop can
        // be pressed.
        if (!atStart || !focus || mods || !asView(focus) || !isStop(focus) || qobject_cast<Slider *>(focus))
            return false;
        // Switches to keyboard mode even though the focus does not move.
        m_keyboardMode = true;
        return ViewActivation::activate(asView(focus));
    case Qt::Key_Escape:
        // Only what nobody on the way took (an alert, the video screen and text fields may).
        return target->isWindow() && !mods && pressEscapeControl(target);
    case Qt::Key_F1:
    case Qt::Key_Question:
        // Only at the window, and never while an alert is up, so the list cannot open over another
        // alert or over itself.
        if (!target->isWindow() || AlertView::shownAlerts().size())
            return false;
        showShortcutList(target);
        return true;
    default:
        return false;
    }
}

bool KeyboardNavigator::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto *w = qobject_cast<QWidget *>(watched);
        // Events for widgets outside a Window pass through untouched.
        if (!w || !qobject_cast<Window *>(w->window()))
            return false;
        return handleKey(w, static_cast<QKeyEvent *>(event));
    }
    case QEvent::MouseButtonPress:
        // The first mouse press after keyboard use leaves keyboard mode and hides the ring; the
        // press itself is never consumed.
        if (m_keyboardMode) {
            m_keyboardMode = false;
            if (auto *w = qobject_cast<QWidget *>(watched); w && ringOf(w->window(), false))
                ringOf(w->window(), false)->follow(nullptr);
        }
        return false;
    case QEvent::ChildRemoved:
        // A removed child may have been covering its siblings, so they are announced again.
        if (auto *child = qobject_cast<QWidget *>(static_cast<QChildEvent *>(event)->child()))
            announceCoverageSoon(child, qobject_cast<QWidget *>(watched));
        return false;
    case QEvent::Show:
    case QEvent::Hide:
        if (auto *w = qobject_cast<QWidget *>(watched))
            announceCoverageSoon(w, w->parentWidget());
        // Show and Hide also fall through to the ring check below.
        [[fallthrough]];
    case QEvent::Move:
    case QEvent::Resize: {
        if (!m_keyboardMode)
            return false;
        auto *w = qobject_cast<QWidget *>(watched);
        QWidget *focus = QApplication::focusWidget();
        // Only a move or resize of the focus, or of one of its ancestors, can shift the ring.
        if (w && focus && (w == focus || w->isAncestorOf(focus)))
            placeRingSoon();
        return false;
    }
    default:
        return false;
    }
}
