/*
 * Decides whether a view takes a press that comes from the keyboard or assistive technology, and
 * replays what a tap would do. canActivate sorts a view into one of these cases: control, table
 * cell, strip page, or a view that answers taps. activate tests the same cases in the same order,
 * so each of its branches can rely on what canActivate checked. The ancestor lookups start at the
 * parent widget and never test the widget itself.
 */
#include "platform/ui/ViewActivation.h"

#include "platform/ui/AccessibleTraits.h"
#include "platform/ui/CircularPageStrip.h"
#include "platform/ui/Control.h"
#include "platform/ui/Label.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TapGestureRecognizer.h"

#include <QPointer>

TapGestureRecognizer *ViewActivation::tapRecognizer(const View *view)
{
    // Returns the first enabled recognizer in the view's list; when none is enabled, the result is
    // null.
    for (TapGestureRecognizer *r : view->gestureRecognizers()) {
        if (r->isEnabled())
            return r;
    }
    return nullptr;
}

TableViewCell *ViewActivation::enclosingCell(const QWidget *widget)
{
    for (QWidget *w = widget ? widget->parentWidget() : nullptr; w; w = w->parentWidget()) {
        if (auto *cell = qobject_cast<TableViewCell *>(w))
            return cell;
    }
    return nullptr;
}

TableView *ViewActivation::enclosingTable(const QWidget *widget)
{
    for (QWidget *w = widget ? widget->parentWidget() : nullptr; w; w = w->parentWidget()) {
        if (auto *table = qobject_cast<TableView *>(w))
            return table;
    }
    return nullptr;
}

CircularPageStrip *ViewActivation::stripOfPage(const View *view)
{
    for (QWidget *w = view->parentWidget(); w; w = w->parentWidget()) {
        if (auto *strip = qobject_cast<CircularPageStrip *>(w))
            return strip->pages().contains(const_cast<View *>(view)) ? strip : nullptr;
    }
    return nullptr;
}

bool ViewActivation::canActivate(const View *view)
{
    if (!view)
        return false;
    // Controls are settled here whether or not they answer taps; a disabled control or any slider
    // is refused.
    if (auto *control = qobject_cast<const Control *>(view))
        return control->isEnabled() && !qobject_cast<const Slider *>(view);
    if (qobject_cast<const TableViewCell *>(view))
        return enclosingTable(view) != nullptr;
    if (stripOfPage(view))
        return true;
    // A scrolling list takes taps for the rows under them; it is read and reached through those,
    // named or not.
    if (qobject_cast<const ScrollView *>(view))
        return false;
    // A tap anywhere on a backdrop (to close what lies on it) is not a control of its own.
    return tapRecognizer(view)
        && (qobject_cast<const Label *>(view) || !view->accessibleName().isEmpty()
            || AccessibleTraits::role(view) != QAccessible::NoRole || enclosingCell(view));
}

View *ViewActivation::tappableDescendant(const View *view)
{
    // Looks through all descendants for one that both answers taps and passes canActivate, so a
    // control with no tap recognizer is passed over.
    for (View *v : view->findChildren<View *>()) {
        if (tapRecognizer(v) && canActivate(v))
            return v;
    }
    return nullptr;
}

bool ViewActivation::activate(View *view)
{
    if (!canActivate(view))
        return false;
    if (auto *control = qobject_cast<Control *>(view)) {
        // A TouchDown action may delete the control, so TouchUpInside is sent only while the guard
        // still points to it.
        QPointer<Control> guard(control);
        control->sendActionsForControlEvents(Control::TouchDown);
        if (guard)
            guard->sendActionsForControlEvents(Control::TouchUpInside);
        return true;
    }
    if (auto *cell = qobject_cast<TableViewCell *>(view)) {
        // A tappable view inside the row wins over activating the row. When the table has no index
        // path for the cell, nothing runs but true is still returned.
        if (View *inner = tappableDescendant(cell))
            return activate(inner);
        TableView *table = enclosingTable(cell);
        if (const auto ip = table->indexPathForCell(cell))
            table->activateRowAtIndexPath(*ip);
        return true;
    }
    if (CircularPageStrip *strip = stripOfPage(view)) {
        strip->scrollToPage(int(strip->pages().indexOf(view)), true);
        return true;
    }
    tapRecognizer(view)->activate();
    return true;
}
