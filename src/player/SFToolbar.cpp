/*
 * Lays out views in one row: layoutSubviews sorts items into fixed, shrinking and flexible by two
 * dynamic properties set through the static helpers, then places them from the left margin,
 * vertically centred. setItems replaces the list and lays out at once; the list holds QPointers,
 * so deleted items drop out.
 */
#include "player/SFToolbar.h"

namespace {
constexpr qreal kMargin = 8;
constexpr qreal kSpacing = 8;
constexpr auto kFlexibleProperty = "sfFlexibleSpace";
constexpr auto kWidestProperty = "sfShrinksFrom";

qreal widestOf(const View *item)
{
    return item->property(kWidestProperty).toReal();
}
} // namespace

SFToolbar::SFToolbar(const QRectF &frame, QWidget *parent) : View(frame, parent) {}

View *SFToolbar::flexibleSpace()
{
    // Zero-sized and ignoring input; only its property marks it, so layout gives it the spare
    // width.
    auto *space = new View(QRectF(0, 0, 0, 0));
    space->setProperty(kFlexibleProperty, true);
    space->setUserInteractionEnabled(false);
    return space;
}

bool SFToolbar::isFlexibleSpace(const View *item)
{
    return item && item->property(kFlexibleProperty).toBool();
}

void SFToolbar::setShrinks(View *item, qreal widest)
{
    item->setProperty(kWidestProperty, widest);
}

QList<View *> SFToolbar::items() const
{
    QList<View *> out;
    for (const QPointer<View> &item : m_items)
        if (item)
            out.append(item);
    return out;
}

void SFToolbar::setItems(const QList<View *> &items, bool animated)
{
    Q_UNUSED(animated)
    for (const QPointer<View> &old : std::as_const(m_items)) {
        // Items that stay in the new list are left as they are rather than hidden.
        if (!old || items.contains(old.data()))
            continue;
        if (isFlexibleSpace(old))
            old->deleteLater();
        else
            old->setHidden(true);
    }
    m_items.clear();
    for (View *item : items) {
        // Items already in the bar are not added again.
        if (item->superview() != this)
            addSubview(item);
        item->setHidden(false);
        m_items.append(item);
    }
    layoutSubviews();
}

void SFToolbar::layoutSubviews()
{
    const QList<View *> list = items();
    qreal fixed = 0;
    qreal shrinking = 0;
    int flexible = 0;
    for (View *item : list) {
        if (isFlexibleSpace(item))
            ++flexible;
        else if (widestOf(item) > 0)
            shrinking += widestOf(item);
        else
            fixed += item->frame().width();
    }
    const qreal gaps = list.isEmpty() ? 0 : kSpacing * (list.size() - 1);
    const qreal room = qMax<qreal>(0, bounds().width() - 2 * kMargin - fixed - gaps);
    // Bar 300 wide, fixed 100, three items: room is 300-16-100-16 = 168; a title with widest 200
    // shrinks by 0.84 and flexible spaces get 0.
    const qreal shrink = shrinking > room ? room / shrinking : 1;
    const qreal spare = qMax<qreal>(0, room - shrinking * shrink);
    const qreal flexWidth = flexible ? spare / flexible : 0;
    qreal x = kMargin;
    for (View *item : list) {
        const qreal w = isFlexibleSpace(item) ? flexWidth
                        : widestOf(item) > 0  ? widestOf(item) * shrink
                                              : item->frame().width();
        // An item with no height takes the bar's height; a taller one is cut to it.
        const qreal h = item->frame().height() > 0 ? qMin(item->frame().height(), bounds().height())
                                                   : bounds().height();
        item->setFrame(QRectF(x, (bounds().height() - h) / 2, w, h));
        x += w + kSpacing;
    }
}
