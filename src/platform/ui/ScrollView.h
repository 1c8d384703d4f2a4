#pragma once

#include "platform/ui/DelegatePtr.h"
#include "platform/ui/View.h"

#include <QScroller>

class QTimer;
class QVariantAnimation;
class ScrollView;

// Told about scrolling. A user drag reports: will-begin-dragging, did-scroll while moving,
// did-end-dragging(willDecelerate) at the release, then, when it decelerates (momentum,
// paging, bounce back), will-begin-decelerating and did-end-decelerating. A mouse-wheel burst
// reports like a drag that is released and decelerates. Programmatic offsets only report
// did-scroll (and did-end-scrolling-animation for an animated one).
class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(ScrollView *) {}
    virtual void scrollViewWillBeginDragging(ScrollView *) {}
    virtual void scrollViewDidEndDragging(ScrollView *, bool willDecelerate) { Q_UNUSED(willDecelerate) }
    virtual void scrollViewWillBeginDecelerating(ScrollView *) {}
    virtual void scrollViewDidEndDecelerating(ScrollView *) {}
    virtual void scrollViewDidEndScrollingAnimation(ScrollView *) {}
};

// A view whose subviews lie on a content plane of contentSize, shown from contentOffset.
// Dragging with the mouse (with deceleration and bounce), the wheel, paging by the view's
// size, programmatic offsets with or without animation.
class ScrollView : public View {
    Q_OBJECT
public:
    explicit ScrollView(const QRectF &frame = QRectF(), QWidget *parent = nullptr);
    ~ScrollView() override;

    void setDelegate(ScrollViewDelegate *delegate) { m_delegate = delegate; }
    ScrollViewDelegate *delegate() const { return m_delegate.get(); }

    QSizeF contentSize() const { return m_contentSize; }
    void setContentSize(const QSizeF &size);
    QPointF contentOffset() const { return m_offset; }
    void setContentOffset(const QPointF &offset, bool animated = false);
    QPointF presentationContentOffset() const { return m_presentedOffset; }
    // Scrolls just enough to show `rect` (content coordinates), within the content.
    void scrollRectToVisible(const QRectF &rect, bool animated);
    QRectF visibleRect() const { return QRectF(m_presentedOffset, frame().size()); }
    // Scrolls as the user does from the keyboard: reported like a wheel burst that comes to
    // rest (snapping and paging included), also when the content is already at its end.
    void scrollAsUser(const QPointF &offset);
    void revealRectAsUser(const QRectF &rect); // content coordinates; nothing when in sight

    // The content plane keeps the same overhang, so content placed just outside it shows too.
    void setOverhang(const QMarginsF &overhang) override;

    bool isPagingEnabled() const { return m_paging; }
    void setPagingEnabled(bool paging);
    // Horizontal resting places at first + k * interval (interval 0: none), like paging by a
    // width other than the view's.
    void setHorizontalSnap(qreal first, qreal interval);
    bool isScrollEnabled() const { return m_scrollEnabled; }
    void setScrollEnabled(bool enabled);
    bool bounces() const { return m_bounces; }
    void setBounces(bool bounces);
    void setShowsHorizontalScrollIndicator(bool shows) { m_showsH = shows; }
    void setShowsVerticalScrollIndicator(bool shows) { m_showsV = shows; }

    bool isDragging() const { return m_dragging; }
    bool isDecelerating() const { return m_decelerating; }
    // Stops a glide where it is, without reporting its end: the caller moves the content on
    // from there (a snap). A drag in progress is the user's and goes on.
    void stopMotion();

    // The kinetic scroller that turns mouse drags into scrolling; tests feed it input.
    QScroller *scroller() const;

protected:
    View *subviewContainer() override { return m_content; }
    bool event(QEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void layoutSubviews() override;
    // The drawn offset changed (every animation frame): lay out what became visible.
    virtual void presentedOffsetChanged() {}
    QPointF maxContentOffset() const;
    // The current press stopped a deceleration (it is not a tap on the content).
    bool pressStoppedMotion() const { return m_pressStoppedMotion; }
    // A press on the content that was released without dragging (position in this view).
    virtual void tappedWithoutDragging(const QPointF &) {}

private:
    void onScrollerStateChanged(QScroller::State state);
    void cancelPressInContent();
    void setOffsetFromMotion(const QPointF &offset);
    void carryScrollerAlong(const QPointF &jump); // user or scroll animation: did-scroll
    void applyPresentedOffset(const QPointF &offset);
    void stopScrollAnimation();
    void animateOffsetTo(const QPointF &target, int durationMs, bool asDeceleration);
    QPointF offsetShowing(const QRectF &rect) const;
    bool beginWheelBurst(); // false when the delegate deleted this view
    void endWheelBurst();
    bool ancestorScrollsVertically() const;
    QPointF nearestPage(const QPointF &offset) const;
    void limitFlickToOnePage();
    void updateIndicators();
    void applyScrollerProperties();

    DelegatePtr<ScrollViewDelegate> m_delegate;
    View *m_content;
    View *m_hIndicator;
    View *m_vIndicator;
    QTimer *m_indicatorTimer;
    QTimer *m_wheelTimer;
    QVariantAnimation *m_scrollAnimation = nullptr;
    bool m_scrollAnimationIsDeceleration = false;
    QSizeF m_contentSize;
    QPointF m_offset;
    QPointF m_presentedOffset;
    QPointF m_wheelStart;
    QPointF m_pressPos;       // in points
    QPointF m_pressWidgetPos; // in the widget's pixels
    qreal m_snapFirst = 0;
    qreal m_snapInterval = 0;
    bool m_paging = false;
    bool m_scrollEnabled = true;
    bool m_bounces = true;
    bool m_showsH = true;
    bool m_showsV = true;
    bool m_dragging = false;
    bool m_decelerating = false;
    bool m_wheelBurst = false;
    bool m_pressStoppedMotion = false;
    QScroller::State m_lastScrollerState = QScroller::Inactive;
};
