/*
 * Builds the accessible face of every View on demand, with nothing cached. Role, name,
 * description, state, actions and children are each worked out from the view's class, its
 * AccessibleTraits properties and ViewActivation helpers. Names fall back to the visible label and
 * button texts collected by textsInside, or to the title of the section holding the view. Children
 * are filtered (left-out views, a button's internal parts) and sorted into reading order on every
 * query, so childCount, child and indexOfChild each rebuild the same list and agree as long as the
 * tree does not change between calls.
 */
#include "platform/ui/AccessibleView.h"

#include "platform/ui/AccessibleTraits.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/CircularPageStrip.h"
#include "platform/ui/KeyboardNavigator.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressOverlay.h"
#include "platform/ui/ReadingOrder.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewActivation.h"
#include "platform/ui/Window.h"

AccessibleView::AccessibleView(View *view) : QAccessibleWidget(view) {}

View *AccessibleView::view() const
{
    return static_cast<View *>(widget());
}

// Order matters here. An explicit trait role wins; after that, specific kinds are tested before
// general ones. Because canActivate is tested before Label, a tappable label reads as a Button
// rather than as StaticText.
QAccessible::Role AccessibleView::role() const
{
    const View *v = view();
    if (const QAccessible::Role set = AccessibleTraits::role(v); set != QAccessible::NoRole)
        return set;
    if (qobject_cast<const AlertView *>(v))
        return QAccessible::AlertMessage;
    if (qobject_cast<const ActionSheet *>(v))
        return QAccessible::Dialog;
    if (qobject_cast<const ProgressOverlay *>(v) || qobject_cast<const ActivityIndicator *>(v))
        return QAccessible::ProgressBar;
    if (qobject_cast<const CircularPageStrip *>(v))
        return QAccessible::PageTabList;
    if (ViewActivation::stripOfPage(v))
        return QAccessible::PageTab;
    if (qobject_cast<const TableView *>(v))
        return QAccessible::List;
    if (qobject_cast<const TableViewCell *>(v))
        return QAccessible::ListItem;
    if (qobject_cast<const Slider *>(v))
        return QAccessible::Slider;
    if (qobject_cast<const Button *>(v))
        return QAccessible::Button;
    if (qobject_cast<const Window *>(v))
        return QAccessible::Window;
    if (ViewActivation::canActivate(v))
        return QAccessible::Button;
    if (qobject_cast<const Label *>(v))
        return QAccessible::StaticText;
    return QAccessible::Client;
}

QString AccessibleView::text(QAccessible::Text t) const
{
    switch (t) {
    case QAccessible::Name:
        return name();
    case QAccessible::Description:
        return description();
    default:
        return QAccessibleWidget::text(t);
    }
}

// Falls from an explicit accessible name, to kind-specific texts, to collected inner texts. An
// empty result means the view has no name.
QString AccessibleView::name() const
{
    const View *v = view();
    if (!v->accessibleName().isEmpty())
        return v->accessibleName();
    if (auto *button = qobject_cast<const Button *>(v); button && !button->currentTitle().trimmed().isEmpty())
        return button->currentTitle().trimmed();
    if (auto *label = qobject_cast<const Label *>(v))
        return label->text();
    if (auto *alert = qobject_cast<const AlertView *>(v))
        return alert->title();
    if (auto *sheet = qobject_cast<const ActionSheet *>(v))
        return sheet->title();
    // Busy indicators read the texts inside them, or "Loading" when there are none.
    if (qobject_cast<const ProgressOverlay *>(v) || qobject_cast<const ActivityIndicator *>(v)) {
        const QString inside = textsInside(v);
        return inside.isEmpty() ? QStringLiteral("Loading") : inside;
    }
    if (v->isWindow())
        return v->windowTitle();
    // A list inside a row of a list with section titles (a channel's row of tiles), and that
    // row, read as the title above it.
    const bool holdsList = qobject_cast<const TableViewCell *>(v) && v->findChild<TableView *>();
    if (qobject_cast<const TableView *>(v) || holdsList) {
        // A list or row outside any sectioned list yields an empty title and falls through to the
        // rules below.
        if (const QString title = sectionTitle(v); !title.isEmpty())
            return title;
    }
    if (qobject_cast<const TableViewCell *>(v)) {
        // A row of a picture that plays is named like the picture.
        for (const View *inside : v->findChildren<View *>()) {
            // The first descendant in findChildren order that has a tap recognizer and its own
            // name wins.
            if (ViewActivation::tapRecognizer(inside) && !inside->accessibleName().isEmpty())
                return inside->accessibleName();
        }
    }
    if (qobject_cast<const TableViewCell *>(v) || ViewActivation::canActivate(v)) {
        const QString inside = textsInside(v);
        // Empty inner text falls back to the enclosing row: its accessible name if set, else the
        // texts inside it.
        if (!inside.isEmpty())
            return inside;
        // A picture that plays its row is named after the row.
        if (TableViewCell *cell = ViewActivation::enclosingCell(v))
            return cell->accessibleName().isEmpty() ? textsInside(cell) : cell->accessibleName();
    }
    return QString();
}

// Each step can come up empty (no cell, no table, no index path, no header for the section), and
// any gap yields an empty string.
QString AccessibleView::sectionTitle(const View *view)
{
    auto *cell = qobject_cast<const TableViewCell *>(view);
    if (!cell)
        cell = ViewActivation::enclosingCell(view);
    TableView *table = cell ? ViewActivation::enclosingTable(cell) : nullptr;
    const std::optional<IndexPath> at = table ? table->indexPathForCell(cell) : std::nullopt;
    const View *header = at ? table->headerViewForSection(at->section) : nullptr;
    return header ? textsInside(header) : QString();
}

QString AccessibleView::description() const
{
    const View *v = view();
    if (!v->accessibleDescription().isEmpty())
        return v->accessibleDescription();
    if (auto *alert = qobject_cast<const AlertView *>(v))
        return alert->message();
    return QString();
}

// Walks all descendants, skipping those hidden relative to view. Labels marked as internal parts
// and blank texts are left out, and inner whitespace is collapsed. For example, labels "News" and
// " Today  " give "News, Today".
QString AccessibleView::textsInside(const View *view)
{
    QStringList texts;
    for (const View *v : view->findChildren<View *>()) {
        if (!v->isVisibleTo(view))
            continue;
        // A button that only shows a caption (a strip page's title) reads by its title.
        if (auto *button = qobject_cast<const Button *>(v); button && !button->currentTitle().trimmed().isEmpty()) {
            texts << button->currentTitle().simplified();
            continue;
        }
        auto *label = qobject_cast<const Label *>(v);
        if (label && !label->isInternalPart() && !label->text().trimmed().isEmpty())
            texts << label->text().simplified();
    }
    return texts.join(QStringLiteral(", "));
}

// Starts from the widget's own state and adds the flags this layer's views imply.
QAccessible::State AccessibleView::state() const
{
    const View *v = view();
    QAccessible::State s = QAccessibleWidget::state();
    // A screen under another one is out of sight: a reader passes it by, as a tap cannot reach it.
    if (KeyboardNavigator::isCovered(v)) {
        s.invisible = true;
        s.offscreen = true;
    }
    const auto *control = qobject_cast<const Control *>(v);
    // Only a Control can be marked disabled here; other views keep the base state's flag.
    if (control && !control->isEnabled())
        s.disabled = true;
    // Tappable views and sliders are focusable, and they count as focused while they hold keyboard
    // focus.
    if (ViewActivation::canActivate(v) || qobject_cast<const Slider *>(v)) {
        s.focusable = true;
        s.focused = v->hasFocus();
    }
    const QAccessible::Role r = role();
    // Tabs and rows can be selected. Selection comes from the trait or from the control's own
    // selected flag.
    if (r == QAccessible::PageTab || r == QAccessible::ListItem)
        s.selectable = true;
    if (AccessibleTraits::isSelected(v) || (control && control->isSelected()))
        s.selected = true;
    if (AccessibleTraits::isCheckable(v)) {
        s.checkable = true;
        s.checked = AccessibleTraits::isChecked(v);
    }
    // Progress indicators report busy, and alerts and sheets report modal, following the role
    // chosen above.
    if (r == QAccessible::ProgressBar)
        s.busy = true;
    if (r == QAccessible::AlertMessage || r == QAccessible::Dialog)
        s.modal = true;
    return s;
}

// The view's own action goes first: toggle for a checkable view, press otherwise. doAction runs
// the same activation for both names.
QStringList AccessibleView::actionNames() const
{
    QStringList names = QAccessibleWidget::actionNames();
    if (ViewActivation::canActivate(view()))
        names.prepend(AccessibleTraits::isCheckable(view()) ? toggleAction() : pressAction());
    return names;
}

void AccessibleView::doAction(const QString &actionName)
{
    if (actionName == pressAction() || actionName == toggleAction())
        ViewActivation::activate(view());
    else
        QAccessibleWidget::doAction(actionName);
}

namespace {
// Where a child sits for reading, in its superview's points: a table's section header at the
// start of its section (it floats over the rows while they scroll under it).
QRectF readingRect(const QWidget *child)
{
    auto *view = qobject_cast<const View *>(child);
    if (!view)
        return QRectF(child->geometry());
    // Only a child whose grandparent widget is a TableView is matched against that table's section
    // headers; any other View reads at its frame.
    auto *table = qobject_cast<const TableView *>(child->parentWidget() ? child->parentWidget()->parentWidget() : nullptr);
    for (int s = 0; table && s < table->numberOfSections(); ++s) {
        // For example, the header of section 2 reads at the top-left of rectForSection(2), with
        // its own size, wherever it floats at the moment.
        if (table->headerViewForSection(s) == view)
            return QRectF(table->rectForSection(s).topLeft(), view->frame().size());
    }
    return view->frame();
}
} // namespace

// Starts from the base class's children and drops null entries, left-out widgets and, under a
// button, its internal parts.
QList<QAccessibleInterface *> AccessibleView::readChildren() const
{
    QList<QAccessibleInterface *> out;
    // A button reads as one object: its title and image are its name, not children of it.
    const bool button = qobject_cast<const Button *>(view());
    for (int i = 0, n = QAccessibleWidget::childCount(); i < n; ++i) {
        QAccessibleInterface *c = QAccessibleWidget::child(i);
        auto *w = c ? qobject_cast<QWidget *>(c->object()) : nullptr;
        auto *part = qobject_cast<View *>(w);
        if (c && !(w && AccessibleTraits::isLeftOut(w)) && !(button && part && part->isInternalPart()))
            out << c;
    }
    // In reading order, whatever order they were added or raised in; a circular strip's pages
    // keep their own order, since their places wrap round.
    const auto isStripPage = [](QAccessibleInterface *c) {
        auto *page = qobject_cast<const View *>(c->object());
        return page && ViewActivation::stripOfPage(page);
    };
    // When any child is a strip page, the whole list keeps the base order, other children
    // included.
    if (std::any_of(out.cbegin(), out.cend(), isStripPage))
        return out;
    // Sorted by readingRect; a child without a widget sorts by an empty rectangle.
    ReadingOrder::sort(out, [](QAccessibleInterface *c) {
        auto *w = qobject_cast<QWidget *>(c->object());
        return w ? readingRect(w) : QRectF();
    });
    return out;
}

int AccessibleView::childCount() const
{
    // Rebuilds and re-sorts the full list on each call.
    return int(readChildren().size());
}

QAccessibleInterface *AccessibleView::child(int index) const
{
    // An index out of range gives null through QList::value.
    return readChildren().value(index);
}

int AccessibleView::indexOfChild(const QAccessibleInterface *child) const
{
    // Gives -1 when the child is filtered out or is not a child at all.
    return int(readChildren().indexOf(const_cast<QAccessibleInterface *>(child)));
}
