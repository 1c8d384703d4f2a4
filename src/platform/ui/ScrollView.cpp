/*
 * Scrolls a content plane inside a view, moving m_offset from three sources: QScroller for mouse
 * drags and flicks, wheel events grouped into bursts, and QVariantAnimation for programmatic and
 * settling scrolls. Each source goes through setOffsetFromMotion or setContentOffset, and from
 * there through applyPresentedOffset, which moves the content view and places the indicators. The
 * flags m_dragging, m_decelerating and m_wheelBurst follow the phases of a touch scroll and decide
 * when the delegate hears that dragging and deceleration begin and end. The scroller works in the
 * widget's pixels while offsets are in points, so values cross between them by pointScale().
 */
#include "platform/ui/ScrollView.h"

#include "platform/ui/Animation.h"
#include "platform/ui/TapGestureRecognizer.h"

#include <QApplication>
#include <QPointer>
#include <QScrollEvent>
#include <QScrollPrepareEvent>
#include <QScrollerProperties>
#include <QTimer>
#include <QVariantAnimation>
#include <QMouseEvent>
#include <QWheelEvent>
#include <cmath>

namespace {
constexpr int kWheelBurstEndMs = 180;    // quiet time that ends a wheel burst
constexpr int kIndicatorHideMs = 600;
constexpr int kAnimatedOffsetMs = 300;
constexpr int kPageSettleMs = 250;
constexpr qreal kIndicatorThickness = 3;
constexpr qreal kPointsPerWheelLine = 20;
} // namespace

ScrollView::ScrollView(const QRectF &frame, QWidget *parent)
    : View(frame, parent),
      m_content(new View(this)),
      m_hIndicator(new View(this)),
      m_vIndicator(new View(this)),
      m_indicatorTimer(new QTimer(this)),
      m_wheelTimer(new QTimer(this))
{
    m_content->setInternalPart(true);
    m_content->setAutoresizesSubviews(false); // the content plane's size is the content size
    for (View *indicator : {m_hIndicator, m_vIndicator}) {
        indicator->setInternalPart(true);
        indicator->setUserInteractionEnabled(false);
        indicator->setBackgroundColor(QColor(0, 0, 0, 90));
        indicator->setCornerRadius(kIndicatorThickness / 2);
        indicator->setHidden(true);
    }
    // One shared timer: each indicator placement restarts it, so both bars hide 600 ms after the
    // last movement.
    m_indicatorTimer->setSingleShot(true);
    connect(m_indicatorTimer, &QTimer::timeout, this, [this] {
        m_hIndicator->setHidden(true);
        m_vIndicator->setHidden(true);
    });
    m_wheelTimer->setSingleShot(true);
    connect(m_wheelTimer, &QTimer::timeout, this, &ScrollView::endWheelBurst);

    // The scroller reads and sets positions through the ScrollPrepare and Scroll events handled in
    // event().
    QScroller::grabGesture(this, QScroller::LeftMouseButtonGesture);
    connect(scroller(), &QScroller::stateChanged, this, &ScrollView::onScrollerStateChanged);
    applyScrollerProperties();
    layoutSubviews();
}

ScrollView::~ScrollView()
{
    // Disconnected before the gesture is ungrabbed, so onScrollerStateChanged is not called during
    // destruction.
    if (QScroller::hasScroller(this))
        scroller()->disconnect(this);
    QScroller::ungrabGesture(this);
}

QScroller *ScrollView::scroller() const
{
    // const_cast is needed only because QScroller::scroller takes a non-const object.
    return QScroller::scroller(const_cast<ScrollView *>(this));
}

void ScrollView::applyScrollerProperties()
{
    QScrollerProperties p = scroller()->scrollerProperties();
    // Overshoot is allowed only where the content can scroll, and never when bounces is off.
    const QVariant overshoot = QVariant::fromValue(
        m_bounces ? QScrollerProperties::OvershootWhenScrollable
                  : QScrollerProperties::OvershootAlwaysOff);
    p.setScrollMetric(QScrollerProperties::HorizontalOvershootPolicy, overshoot);
    p.setScrollMetric(QScrollerProperties::VerticalOvershootPolicy, overshoot);
    p.setScrollMetric(QScrollerProperties::OvershootDragResistanceFactor, 0.5);
    p.setScrollMetric(QScrollerProperties::OvershootDragDistanceFactor, 0.5);
    p.setScrollMetric(QScrollerProperties::OvershootScrollDistanceFactor, 0.2);
    // Rows scroll sideways inside a table that scrolls up and down: keep a drag on its axis.
    p.setScrollMetric(QScrollerProperties::AxisLockThreshold, 0.6);
    // A press reaches the content at once. Qt's delayed press is sent again with the pointer's
    // position in device pixels: at any device pixel ratio but 1 it lands beside the tile or
    // tab it was meant for. A press that turns into a drag is called off instead (see
    // cancelPressInContent).
    p.setScrollMetric(QScrollerProperties::MousePressEventDelay, 0);
    scroller()->setScrollerProperties(p);
}

void ScrollView::setContentSize(const QSizeF &size)
{
    m_contentSize = size;
    // Re-presents the current offset against the new size; m_offset itself is not clamped here.
    applyPresentedOffset(m_presentedOffset);
    const QScroller::State state = scroller()->state();
    // A drag or glide in progress is prepared again, so the scroller picks up the new range.
    if (state != QScroller::Inactive)
        scroller()->resendPrepareEvent();
}

QPointF ScrollView::maxContentOffset() const
{
    const QSizeF size = frame().size();
    // Zero on an axis where the content is no larger than the frame; e.g. content 1000×600 in a
    // 400×600 frame gives (600, 0).
    return QPointF(qMax<qreal>(0, m_contentSize.width() - size.width()),
                   qMax<qreal>(0, m_contentSize.height() - size.height()));
}

void ScrollView::setContentOffset(const QPointF &offset, bool animated)
{
    if (animated) {
        animateOffsetTo(offset, kAnimatedOffsetMs, false);
        return;
    }
    stopScrollAnimation();
    // The jump lets an active scroller carry on from the new place instead of pulling the content
    // back.
    const QPointF jump = offset - m_offset;
    m_offset = offset;
    carryScrollerAlong(jump);
    // m_offset already holds the target. When animateProperty does not take the change, the offset
    // is applied at once.
    if (!Animation::animateProperty(this, "contentOffset", m_presentedOffset, offset,
                                    [this](const QVariant &v) { applyPresentedOffset(v.toPointF()); }))
        applyPresentedOffset(offset);
    if (m_delegate)
        m_delegate->scrollViewDidScroll(this);
}

void ScrollView::carryScrollerAlong(const QPointF &jump)
{
    QScroller *s = scroller();
    const QScroller::State state = s->state();
    if (state == QScroller::Inactive || jump.isNull())
        return;
    // While decelerating, keep the rest of the motion: same distance still to go, from the new
    // place, in about the time it would have taken.
    const qreal k = pointScale(); // the scroller counts in the widget's pixels
    // The distance left is measured in points from the offset before the jump: finalPosition
    // divided by k, minus the old offset.
    const QPointF remaining = s->finalPosition() / k - (m_offset - jump);
    const QPointF ppm = s->pixelPerMeter();
    const QPointF v = s->velocity();
    const qreal speed = std::hypot(v.x() * ppm.x(), v.y() * ppm.y());
    s->resendPrepareEvent(); // the scroller now starts from the new offset
    if (state != QScroller::Scrolling)
        return;
    const qreal distance = std::hypot(remaining.x(), remaining.y()) * k;
    // Time is the distance over the current speed, doubled (2000 rather than 1000 ms) for a
    // slowing glide, kept between 50 and 3000 ms. E.g. 600 px left at 1200 px/s gives 1000 ms.
    // Below 1 px/s it takes 300 ms.
    const int ms = speed > 1 ? qBound(50, int(2000 * distance / speed), 3000) : 300;
    s->scrollTo((m_offset + remaining) * k, ms);
}

void ScrollView::setOffsetFromMotion(const QPointF &offset)
{
    // Stops any property animation of the offset, so the user's motion wins over an earlier
    // animated set.
    Animation::stopProperty(this, "contentOffset");
    m_offset = offset;
    applyPresentedOffset(offset);
    if (m_delegate)
        m_delegate->scrollViewDidScroll(this);
}

void ScrollView::applyPresentedOffset(const QPointF &offset)
{
    m_presentedOffset = offset;
    const QSizeF size = frame().size();
    // The content plane is at least the frame's size, so short content still fills the view. It is
    // placed at minus the offset.
    m_content->setPresentationFrame(QRectF(-offset, m_contentSize.expandedTo(size)));
    updateIndicators();
    presentedOffsetChanged();
}

void ScrollView::setOverhang(const QMarginsF &overhang)
{
    View::setOverhang(overhang);
    m_content->setOverhang(overhang);
    applyPresentedOffset(m_presentedOffset);
}

QPointF ScrollView::offsetShowing(const QRectF &rect) const
{
    const QSizeF size = frame().size();
    auto axis = [](qreal offset, qreal extent, qreal lo, qreal len, qreal max) {
        qreal v = offset;
        // Per axis: a rect longer than the view, or starting before the visible part, aligns its
        // start. A rect past the far edge aligns its end. Otherwise the offset stays. E.g. offset
        // 0, extent 400, rect at 500 of length 100 gives 200, then bounded to max.
        if (len >= extent || lo < offset)
            v = lo;
        else if (lo + len > offset + extent)
            v = lo + len - extent;
        return qBound<qreal>(0, v, max);
    };
    const QPointF max = maxContentOffset();
    return QPointF(axis(m_offset.x(), size.width(), rect.x(), rect.width(), max.x()),
                   axis(m_offset.y(), size.height(), rect.y(), rect.height(), max.y()));
}

void ScrollView::scrollRectToVisible(const QRectF &rect, bool animated)
{
    const QPointF target = offsetShowing(rect);
    if (target != m_offset)
        setContentOffset(target, animated);
}

void ScrollView::scrollAsUser(const QPointF &offset)
{
    // Scrolling made on the user's behalf is reported as one short drag with its own begin and
    // end, so delegates see the same phases as for the wheel.
    if (!m_scrollEnabled)
        return;
    const QPointF max = maxContentOffset();
    const QPointF next(qBound<qreal>(0, offset.x(), max.x()), qBound<qreal>(0, offset.y(), max.y()));
    // Delegate callbacks may delete this view, so self is checked after them.
    QPointer<ScrollView> self(this);
    if (!beginWheelBurst())
        return;
    if (next != m_offset)
        setOffsetFromMotion(next);
    if (!self)
        return;
    // The burst ends now instead of after the wheel's quiet time, so paging or snapping settles at
    // once.
    m_wheelTimer->stop();
    endWheelBurst();
}

void ScrollView::revealRectAsUser(const QRectF &rect)
{
    const QPointF target = offsetShowing(rect);
    if (target != m_offset)
        scrollAsUser(target);
}

void ScrollView::setPagingEnabled(bool paging)
{
    m_paging = paging;
}

void ScrollView::setHorizontalSnap(qreal first, qreal interval)
{
    m_snapFirst = first;
    // A negative interval counts as zero, which turns horizontal snapping off.
    m_snapInterval = qMax<qreal>(0, interval);
}

void ScrollView::setScrollEnabled(bool enabled)
{
    m_scrollEnabled = enabled;
    // Disabling stops a drag or glide already in progress.
    if (!enabled && scroller()->state() != QScroller::Inactive)
        scroller()->stop();
}

void ScrollView::setBounces(bool bounces)
{
    m_bounces = bounces;
    applyScrollerProperties();
}

bool ScrollView::event(QEvent *event)
{
    if (event->type() == QEvent::ScrollPrepare) {
        auto *se = static_cast<QScrollPrepareEvent *>(event);
        // Ignoring the prepare event keeps the scroller from starting, yet the event still counts
        // as handled here.
        if (!m_scrollEnabled || !isUserInteractionEnabled()) {
            se->ignore();
            return true;
        }
        stopScrollAnimation();
        // The scroller follows the mouse in the widget's pixels: it is told about the content
        // in pixels too, so a drag moves the content exactly under the pointer at any zoom.
        const qreal k = pointScale();
        const QSizeF size = frame().size();
        const QPointF max = maxContentOffset();
        se->setViewportSize(size * k);
        se->setContentPosRange(QRectF(0, 0, max.x() * k, max.y() * k));
        // Range and position are given in pixels; e.g. offset (100, 50) at a scale of 2 becomes
        // (200, 100).
        se->setContentPos(m_offset * k);
        m_pressPos = pointFromWidget(se->startPos());
        // The widget position is kept for cancelPressInContent, which finds the pressed child with
        // it.
        m_pressWidgetPos = se->startPos();
        // Horizontal snap points come from a set interval first, else from paging one frame width
        // apart. Paging also snaps vertically by frame height. Empty lists clear snapping left
        // over from an earlier prepare.
        if (m_snapInterval > 0)
            scroller()->setSnapPositionsX(m_snapFirst * k, m_snapInterval * k);
        else if (m_paging && size.width() > 0 && max.x() > 0)
            scroller()->setSnapPositionsX(0, size.width() * k);
        else
            scroller()->setSnapPositionsX(QList<qreal>());
        if (m_paging && size.height() > 0 && max.y() > 0)
            scroller()->setSnapPositionsY(0, size.height() * k);
        else
            scroller()->setSnapPositionsY(QList<qreal>());
        se->accept();
        return true;
    }
    if (event->type() == QEvent::Scroll) {
        auto *se = static_cast<QScrollEvent *>(event);
        // The overshoot is added so the content follows a bounce past either end.
        setOffsetFromMotion((se->contentPos() + se->overshootDistance()) / pointScale());
        return true;
    }
    return View::event(event);
}

void ScrollView::onScrollerStateChanged(QScroller::State state)
{
    QPointer<ScrollView> self(this);
    // The previous state tells a press that ended without dragging (a tap) apart from the end of a
    // drag.
    const QScroller::State previous = m_lastScrollerState;
    m_lastScrollerState = state;
    switch (state) {
    case QScroller::Pressed:
        // A press stops a deceleration without reporting its end, like a finger would.
        m_pressStoppedMotion = m_decelerating;
        m_decelerating = false;
        break;
    case QScroller::Dragging:
        stopScrollAnimation();
        // The press already reached the content, because the press delay is 0, so it is called off
        // once it turns into a drag.
        cancelPressInContent();
        m_dragging = true;
        if (m_delegate)
            m_delegate->scrollViewWillBeginDragging(this);
        break;
    case QScroller::Scrolling:
        // Scrolling entered without a drag, as from a scrollTo, does not start a new deceleration
        // phase.
        if (!m_dragging)
            break;
        m_dragging = false;
        m_decelerating = true;
        // Called here, while the flick's final position is known, to cut the flick to one page.
        limitFlickToOnePage();
        if (m_delegate)
            m_delegate->scrollViewDidEndDragging(this, true);
        // The first callback may delete the view; self guards the second.
        if (self && m_delegate)
            m_delegate->scrollViewWillBeginDecelerating(this);
        break;
    case QScroller::Inactive:
        // A press that stopped a glide is not a tap. The flag is cleared on the next event-loop
        // turn, after the check below has seen it.
        if (m_pressStoppedMotion)
            QTimer::singleShot(0, this, [this] { m_pressStoppedMotion = false; });
        // Going from Pressed straight to Inactive is a tap, passed on unless the press only
        // stopped a glide.
        if (previous == QScroller::Pressed && !m_pressStoppedMotion)
            tappedWithoutDragging(m_pressPos);
        if (m_dragging) {
            m_dragging = false;
            if (m_delegate)
                m_delegate->scrollViewDidEndDragging(this, false);
        } else if (m_decelerating) {
            m_decelerating = false;
            if (m_delegate)
                m_delegate->scrollViewDidEndDecelerating(this);
        }
        break;
    }
}

// What took the press hears its release far outside, as from a finger that slid off: a control
// is not clicked, a tap is not recognised. It is handed over directly, like a release passed up
// from child to parent, but past the event dispatch: there the scroller would take it for the
// end of the drag. The real release goes to the scroller.
void ScrollView::cancelPressInContent()
{
    // A position far outside any widget, so the receiver treats the release as happening off
    // itself.
    const QPointF far(-QWIDGETSIZE_MAX, -QWIDGETSIZE_MAX);
    QMouseEvent release(QEvent::MouseButtonRelease, far, far, far, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    // Walks from the child under the press up to this view, the way Qt passes an unaccepted mouse
    // event up to parents.
    for (QWidget *w = childAt(m_pressWidgetPos.toPoint()); w && w != this; w = w->parentWidget()) {
        QObject *receiver = w;
        // Tap recognizers that are direct children of the widget are asked first, as event filters
        // of it; one that consumes the release ends the walk.
        for (QObject *filter : w->findChildren<TapGestureRecognizer *>(Qt::FindDirectChildrenOnly)) {
            if (filter->eventFilter(receiver, &release))
                return;
        }
        // Reset before each delivery, so only an accept by this receiver stops the walk.
        release.setAccepted(false);
        receiver->event(&release);
        if (release.isAccepted())
            return;
    }
}

void ScrollView::stopMotion()
{
    // A drag in progress belongs to the user and is not stopped.
    if (m_dragging)
        return;
    // Only a settling animation is stopped; an animated setContentOffset keeps running.
    if (m_scrollAnimation && m_scrollAnimationIsDeceleration)
        stopScrollAnimation();
    m_decelerating = false;
    if (scroller()->state() == QScroller::Scrolling)
        scroller()->stop();
}

// Paging moves one page per flick, however fast: the glide ends at the page edge next to where
// the finger let go, in the direction it was going.
void ScrollView::limitFlickToOnePage()
{
    if (!m_paging)
        return;
    const QSizeF page = frame().size();
    const QPointF max = maxContentOffset();
    const QPointF final = scroller()->finalPosition() / pointScale();
    auto limit = [](qreal at, qreal target, qreal pageLength, qreal maxV) {
        // An axis with no page length or no room to scroll keeps its target.
        if (pageLength <= 0 || maxV <= 0)
            return target;
        // These are the page edges either side of where the flick let go; e.g. at 450 with pages
        // of 400 they are 400 and 800, so a target of 1500 becomes 800.
        qreal lower = std::floor(at / pageLength) * pageLength;
        qreal upper = std::ceil(at / pageLength) * pageLength;
        if (lower == upper) { // let go on a page edge: the next one in the flick's direction
            if (target > at)
                upper += pageLength;
            else
                lower -= pageLength;
        }
        // Both edges are clamped to [0, max] before the target is bounded between them.
        return qBound(qBound<qreal>(0, lower, maxV), target, qBound<qreal>(0, upper, maxV));
    };
    const QPointF limited(limit(m_offset.x(), final.x(), page.width(), max.x()),
                          limit(m_offset.y(), final.y(), page.height(), max.y()));
    if (limited == final)
        return;
    const qreal distance = std::hypot(limited.x() - m_offset.x(), limited.y() - m_offset.y());
    // The duration in ms equals the distance in points, bounded between 150 and 500.
    scroller()->scrollTo(limited * pointScale(), qBound(150, int(distance), kPageSettleMs * 2));
}

void ScrollView::stopScrollAnimation()
{
    if (!m_scrollAnimation)
        return;
    // Disconnected first, so no further value or finished signal reaches this view.
    m_scrollAnimation->disconnect(this);
    m_scrollAnimation->stop();
    m_scrollAnimation->deleteLater();
    m_scrollAnimation = nullptr;
    // A settle cut short clears the deceleration flag without telling the delegate.
    if (m_scrollAnimationIsDeceleration)
        m_decelerating = false;
}

void ScrollView::animateOffsetTo(const QPointF &target, int durationMs, bool asDeceleration)
{
    stopScrollAnimation();
    // The scroller is stopped so its Scroll events cannot fight the animation.
    if (scroller()->state() != QScroller::Inactive)
        scroller()->stop();
    m_scrollAnimation = new QVariantAnimation(this);
    m_scrollAnimationIsDeceleration = asDeceleration;
    m_scrollAnimation->setStartValue(m_offset);
    m_scrollAnimation->setEndValue(target);
    m_scrollAnimation->setDuration(durationMs);
    m_scrollAnimation->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_scrollAnimation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &v) { setOffsetFromMotion(v.toPointF()); });
    // On finish, the animation ends the phase it stood for: a settle reports the end of
    // deceleration, and any other animated offset reports the end of the scrolling animation.
    connect(m_scrollAnimation, &QAbstractAnimation::finished, this, [this, asDeceleration] {
        m_scrollAnimation->deleteLater();
        m_scrollAnimation = nullptr;
        if (asDeceleration) {
            m_decelerating = false;
            if (m_delegate)
                m_delegate->scrollViewDidEndDecelerating(this);
        } else if (m_delegate) {
            m_delegate->scrollViewDidEndScrollingAnimation(this);
        }
    });
    m_scrollAnimation->start();
}

// Used by wheelEvent: any enabled ScrollView ancestor with vertical room takes a plain wheel.
bool ScrollView::ancestorScrollsVertically() const
{
    for (View *v = superview(); v; v = v->superview()) {
        auto *sv = qobject_cast<ScrollView *>(v);
        if (sv && sv->m_scrollEnabled && sv->maxContentOffset().y() > 0)
            return true;
    }
    return false;
}

QPointF ScrollView::nearestPage(const QPointF &offset) const
{
    const QSizeF size = frame().size();
    const QPointF max = maxContentOffset();
    auto snap = [](qreal v, qreal page, qreal maxV) {
        // Rounds to the nearest multiple of the page; e.g. 650 with pages of 400 gives 800,
        // bounded by max.
        return page > 0 ? qBound<qreal>(0, std::round(v / page) * page, maxV) : v;
    };
    return QPointF(snap(offset.x(), size.width(), max.x()), snap(offset.y(), size.height(), max.y()));
}

void ScrollView::wheelEvent(QWheelEvent *event)
{
    const QPointF max = maxContentOffset();
    const bool canX = max.x() > 0, canY = max.y() > 0;
    QPointF delta;
    // Pixel deltas, as from touchpads, are turned into points. Otherwise angle deltas of 120 per
    // notch give wheelScrollLines × 20 points a notch; e.g. 3 lines gives 60.
    if (!event->pixelDelta().isNull())
        delta = QPointF(event->pixelDelta()) / pointScale();
    else
        delta = QPointF(event->angleDelta()) / 120.0 * QApplication::wheelScrollLines()
                * kPointsPerWheelLine;
    // Negated: a positive delta scrolls toward offset 0.
    qreal dx = -delta.x(), dy = -delta.y();
    // A plain wheel over a sideways strip scrolls the strip, unless it sits in something that
    // scrolls up and down: then the wheel belongs to that.
    if (dx == 0 && !canY && canX && !ancestorScrollsVertically())
        dx = dy;
    if (!canX)
        dx = 0;
    if (!canY)
        dy = 0;
    // Ignored so the event goes on to the parent, which lets an outer scroll view take it.
    if (!m_scrollEnabled || !isUserInteractionEnabled() || (dx == 0 && dy == 0)) {
        event->ignore();
        return;
    }
    event->accept();
    QPointer<ScrollView> self(this);
    // The first event of a burst can lead a delegate to delete the view; the burst then stops
    // here.
    if (!beginWheelBurst())
        return;
    const QPointF next(qBound<qreal>(0, m_offset.x() + dx, max.x()),
                       qBound<qreal>(0, m_offset.y() + dy, max.y()));
    if (next != m_offset)
        setOffsetFromMotion(next);
    // Each event restarts the quiet timer, so the burst ends 180 ms after the last one.
    if (self)
        m_wheelTimer->start(kWheelBurstEndMs);
}

bool ScrollView::beginWheelBurst()
{
    // Later events of a burst just continue it.
    if (m_wheelBurst)
        return true;
    QPointer<ScrollView> self(this);
    stopScrollAnimation();
    if (scroller()->state() != QScroller::Inactive)
        scroller()->stop();
    m_wheelBurst = true;
    m_dragging = true;
    // The start is kept so endWheelBurst can tell which way the burst went.
    m_wheelStart = m_offset;
    if (m_delegate)
        m_delegate->scrollViewWillBeginDragging(this);
    return !self.isNull();
}

void ScrollView::endWheelBurst()
{
    if (!m_wheelBurst)
        return;
    m_wheelBurst = false;
    m_dragging = false;
    QPointF target = m_offset;
    if (m_snapInterval > 0) {
        // Nearest snap point; e.g. first 10, interval 100 and offset 240 give k = round(2.3) = 2,
        // so 210.
        const qreal k = std::round((m_offset.x() - m_snapFirst) / m_snapInterval);
        target.setX(m_snapFirst + k * m_snapInterval);
        // Like a flick: a burst that moved at all goes on to the next resting place.
        if (target.x() == m_wheelStart.x() && m_offset.x() != m_wheelStart.x())
            target.setX(m_wheelStart.x() + (m_offset.x() > m_wheelStart.x() ? 1 : -1) * m_snapInterval);
    } else if (m_paging) {
        // Like a flick: a burst that moved at all goes on to the next page in its direction.
        const QPointF start = m_wheelStart;
        target = nearestPage(m_offset);
        const QSizeF page = frame().size();
        const QPointF max = maxContentOffset();
        if (target.x() == start.x() && m_offset.x() != start.x())
            target.setX(qBound<qreal>(0, start.x() + (m_offset.x() > start.x() ? 1 : -1) * page.width(), max.x()));
        if (target.y() == start.y() && m_offset.y() != start.y())
            target.setY(qBound<qreal>(0, start.y() + (m_offset.y() > start.y() ? 1 : -1) * page.height(), max.y()));
    }
    QPointer<ScrollView> self(this);
    // Set before the callbacks and checked after them: a delegate that calls stopMotion clears it,
    // which cancels the settle.
    m_decelerating = true;
    if (m_delegate)
        m_delegate->scrollViewDidEndDragging(this, true);
    if (self && m_delegate)
        m_delegate->scrollViewWillBeginDecelerating(this);
    if (!self || !m_decelerating)
        return;
    if (target != m_offset) {
        animateOffsetTo(target, kPageSettleMs, true);
        return;
    }
    // Already at rest, the deceleration begins and ends at once, so delegates still get both
    // calls.
    m_decelerating = false;
    if (m_delegate)
        m_delegate->scrollViewDidEndDecelerating(this);
}

void ScrollView::updateIndicators()
{
    // Indicators are placed only while something is moving; otherwise they keep their state until
    // the timer hides them.
    const bool moving = m_dragging || m_decelerating || m_wheelBurst || m_scrollAnimation;
    const QSizeF size = frame().size();
    const QPointF max = maxContentOffset();
    auto place = [&](View *indicator, bool shows, bool vertical) {
        const qreal extent = vertical ? size.height() : size.width();
        const qreal content = vertical ? m_contentSize.height() : m_contentSize.width();
        const qreal maxOff = vertical ? max.y() : max.x();
        if (!moving || !shows || maxOff <= 0 || extent <= 0) {
            return;
        }
        // Length follows the visible share, at least 20, minus 4 of padding; e.g. a view of 400
        // over content of 1600 gives max(20, 100) - 4 = 96.
        const qreal len = qMax<qreal>(20, extent * extent / content) - 4;
        const qreal off = vertical ? m_presentedOffset.y() : m_presentedOffset.x();
        // Placed 2 points in from each end of the track, by the fraction of max scrolled. The
        // presented offset is used, so the indicators follow animations.
        const qreal pos = 2 + qBound<qreal>(0, off / maxOff, 1) * (extent - 4 - len);
        indicator->setPresentationFrame(vertical
            ? QRectF(size.width() - kIndicatorThickness - 2, pos, kIndicatorThickness, len)
            : QRectF(pos, size.height() - kIndicatorThickness - 2, len, kIndicatorThickness));
        indicator->setHidden(false);
        // Raised above the content plane, a sibling that would otherwise cover it.
        indicator->raise();
        m_indicatorTimer->start(kIndicatorHideMs);
    };
    place(m_hIndicator, m_showsH, false);
    place(m_vIndicator, m_showsV, true);
}

void ScrollView::layoutSubviews()
{
    // Layout only re-presents the current offset for the new frame size.
    applyPresentedOffset(m_presentedOffset);
}
