/*
 * Stores each accessibility trait as a dynamic property on the widget itself, so no registry is
 * needed and the accessible interfaces read the traits back whenever they are asked. Setters for
 * selection and checked state post a state-change event when the value really changes, and a newly
 * selected view also posts a Selection event. Every event is skipped while no assistive technology
 * is active.
 */
#include "platform/ui/AccessibleTraits.h"

#include <QVariant>
#include <QWidget>

namespace {
constexpr char kRole[] = "brantellAccessibleRole";
constexpr char kSelected[] = "brantellAccessibleSelected";
constexpr char kChecked[] = "brantellAccessibleChecked";
constexpr char kTime[] = "brantellAccessibleTime";
constexpr char kLeftOut[] = "brantellAccessibleLeftOut";

// Posts a state-change event whose flags, set by mark, name which state changed rather than its
// new value.
void announce(QWidget *view, void (*mark)(QAccessible::State &))
{
    if (!QAccessible::isActive())
        return;
    QAccessible::State changed;
    mark(changed);
    QAccessibleStateChangeEvent event(view, changed);
    QAccessible::updateAccessibility(&event);
}
} // namespace

void AccessibleTraits::setRole(QWidget *view, QAccessible::Role role)
{
    view->setProperty(kRole, int(role));
}

QAccessible::Role AccessibleTraits::role(const QWidget *view)
{
    const QVariant v = view->property(kRole);
    // An unset property is invalid and maps to NoRole, so AccessibleView falls back to the role
    // implied by the view's kind.
    return v.isValid() ? QAccessible::Role(v.toInt()) : QAccessible::NoRole;
}

void AccessibleTraits::setSelected(QWidget *view, bool selected)
{
    // Returns early when nothing changes, so repeated calls post no duplicate events.
    if (isSelected(view) == selected)
        return;
    view->setProperty(kSelected, selected);
    announce(view, [](QAccessible::State &s) { s.selected = true; });
    if (selected && QAccessible::isActive()) {
        QAccessibleEvent event(view, QAccessible::Selection);
        QAccessible::updateAccessibility(&event);
    }
}

bool AccessibleTraits::isSelected(const QWidget *view)
{
    return view->property(kSelected).toBool();
}

void AccessibleTraits::setChecked(QWidget *view, bool checked)
{
    // The old value is read before writing. The first call only makes the view checkable and
    // announces nothing; later calls announce only a real flip.
    const QVariant old = view->property(kChecked);
    view->setProperty(kChecked, checked);
    if (old.isValid() && old.toBool() != checked)
        announce(view, [](QAccessible::State &s) { s.checked = true; });
}

bool AccessibleTraits::isCheckable(const QWidget *view)
{
    // A view counts as checkable once setChecked has been called on it; the stored bool is its
    // state.
    return view->property(kChecked).isValid();
}

bool AccessibleTraits::isChecked(const QWidget *view)
{
    return view->property(kChecked).toBool();
}

void AccessibleTraits::setValueIsTime(QWidget *view, bool isTime)
{
    view->setProperty(kTime, isTime);
}

bool AccessibleTraits::valueIsTime(const QWidget *view)
{
    return view->property(kTime).toBool();
}

void AccessibleTraits::announceShowing(QWidget *view, bool showing)
{
    if (!QAccessible::isActive())
        return;
    // Posted even when nothing is stored, so callers decide when a view is covered or uncovered.
    QAccessibleEvent event(view, showing ? QAccessible::ObjectShow : QAccessible::ObjectHide);
    QAccessible::updateAccessibility(&event);
}

void AccessibleTraits::setLeftOut(QWidget *view, bool leftOut)
{
    view->setProperty(kLeftOut, leftOut);
}

bool AccessibleTraits::isLeftOut(const QWidget *view)
{
    return view->property(kLeftOut).toBool();
}
