/*
 * Draws a focus outline as a child of the window, placed over the target's rectangle in window
 * coordinates. The rectangle is widened by kOutset and clipped to the window, and the outline is
 * painted as a rounded stroke. The target is held by a QPointer, so a destroyed target reads as
 * null and the ring hides. place() has to be called again whenever the target or an ancestor
 * moves.
 */
#include "platform/ui/FocusRing.h"

#include "platform/ui/TextField.h"

#include <QPainter>

namespace {
constexpr int kOutset = 3;
constexpr qreal kWidth = 2.5;
const QColor kRingColor(53, 132, 228);
} // namespace

FocusRing::FocusRing(QWidget *window) : QWidget(window)
{
    setObjectName(QStringLiteral("focusRing"));
    // Clicks pass through the ring to the widgets beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    hide();
}

void FocusRing::follow(QWidget *target)
{
    m_target = target;
    place();
}

void FocusRing::place()
{
    QWidget *target = m_target;
    // A text field's entry is inside its frame: ring the whole field.
    if (target && qobject_cast<TextField *>(target->parentWidget()))
        target = target->parentWidget();
    // Only a visible target in this window is ringed, because mapTo below needs the window as an
    // ancestor of the target.
    if (!target || !target->isVisible() || target->window() != parentWidget()) {
        hide();
        return;
    }
    const QRect inWindow(target->mapTo(parentWidget(), QPoint(0, 0)), target->size());
    // Clipping to the window cuts the ring at its edge: a target at (0, 0) gets a ring starting at
    // 0, not at -3.
    setGeometry(inWindow.adjusted(-kOutset, -kOutset, kOutset, kOutset).intersected(parentWidget()->rect()));
    // Raised each time so that the ring stays above siblings added after it.
    raise();
    show();
    update();
}

void FocusRing::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(kRingColor, kWidth));
    painter.setBrush(Qt::NoBrush);
    // Inset by half of the 2.5 pen width, 1.25, so that the whole stroke lands inside the widget.
    const qreal inset = kWidth / 2;
    painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), 4, 4);
}
