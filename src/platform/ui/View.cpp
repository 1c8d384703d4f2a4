#include "platform/ui/View.h"

#include "platform/ui/Animation.h"
#include "platform/ui/TapGestureRecognizer.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QTimer>
#include <cmath>

namespace {
QRect pixelRect(const QRectF &r)
{
    // Round the edges, not the size, so that neighbours placed edge to edge stay gap-free.
    const int x0 = int(std::lround(r.left()));
    const int y0 = int(std::lround(r.top()));
    const int x1 = int(std::lround(r.right()));
    const int y1 = int(std::lround(r.bottom()));
    return QRect(x0, y0, qMax(0, x1 - x0), qMax(0, y1 - y0));
}

// Draws its view's border over the view's subviews, as a border is drawn over the content.
class BorderOverlay : public QWidget {
public:
    explicit BorderOverlay(View *view) : QWidget(view), m_view(view)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing, m_view->cornerRadius() > 0);
        QPen pen(m_view->borderColor(), m_view->borderWidth());
        pen.setJoinStyle(Qt::MiterJoin);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        const qreal inset = m_view->borderWidth() / 2;
        const QRectF r = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
        const qreal radius = m_view->cornerRadius();
        if (radius > 0)
            painter.drawRoundedRect(r, radius - inset, radius - inset);
        else
            painter.drawRect(r);
    }

private:
    View *m_view;
};
} // namespace

View::View(QWidget *parent) : View(QRectF(), parent) {}

View::View(const QRectF &frame, QWidget *parent) : QWidget(parent), m_frame(frame)
{
    setAttribute(Qt::WA_NoSystemBackground);
    applyFrame(frame);
    if (parent)
        QWidget::setVisible(true);
}

void View::setFrame(const QRectF &frame)
{
    const QSizeF oldSize = m_frame.size();
    m_frame = frame;
    if (!Animation::animateProperty(this, "frame", m_presentedFrame, frame,
                                    [this](const QVariant &v) { applyFrame(v.toRectF()); }))
        applyFrame(frame);
    if (oldSize != frame.size() && m_autoresizesSubviews)
        autoresizeSubviews(oldSize, frame.size());
}

void View::setCenter(const QPointF &center)
{
    QRectF f = m_frame;
    f.moveCenter(center);
    setFrame(f);
}

void View::applyFrame(const QRectF &frame)
{
    m_presentedFrame = frame;
    QRectF placed = frame.marginsAdded(m_overhang);
    if (auto *parentView = qobject_cast<View *>(parentWidget()))
        placed.translate(parentView->boundsOrigin());
    setGeometry(pixelRect(placed));
}

void View::setOverhang(const QMarginsF &overhang)
{
    m_overhang = overhang;
    applyFrame(m_presentedFrame);
    for (QObject *child : children()) {
        if (auto *sub = qobject_cast<View *>(child))
            sub->applyFrame(sub->m_presentedFrame);
    }
    placeBorder();
    update();
}

View *View::viewWithTag(int tag)
{
    if (m_tag == tag)
        return this;
    for (View *sub : subviews()) {
        if (View *found = sub->viewWithTag(tag))
            return found;
    }
    return nullptr;
}

void View::setAlpha(qreal alpha)
{
    m_alpha = qBound(0.0, alpha, 1.0);
    updateTouchTransparency();
    if (!Animation::animateProperty(this, "alpha", m_presentedAlpha, m_alpha,
                                    [this](const QVariant &v) { applyAlpha(v.toReal()); }))
        applyAlpha(m_alpha);
}

void View::applyAlpha(qreal alpha)
{
    m_presentedAlpha = alpha;
    // An opacity effect renders the whole subtree off-screen: only pay for it while needed.
    if (alpha >= 1.0) {
        if (m_opacity) {
            setGraphicsEffect(nullptr); // deletes the effect
            m_opacity = nullptr;
        }
        return;
    }
    if (!m_opacity) {
        m_opacity = new QGraphicsOpacityEffect(this);
        setGraphicsEffect(m_opacity);
    }
    m_opacity->setOpacity(alpha);
}

void View::setHidden(bool hidden)
{
    m_hidden = hidden;
    // A parentless widget shown would become a window of its own: only touch visibility
    // while the view sits in a hierarchy (or is the window itself).
    if (parentWidget())
        QWidget::setVisible(!hidden);
}

void View::setBackgroundColor(const QColor &color)
{
    m_backgroundColor = color;
    auto apply = [this](const QVariant &v) {
        m_presentedBackground = v.value<QColor>();
        update();
    };
    if (!Animation::animateProperty(this, "backgroundColor", m_presentedBackground, color, apply))
        apply(color);
}

void View::setClipsToBounds(bool clips)
{
    m_clipsToBounds = clips;
    updateClipMask();
}

void View::setCornerRadius(qreal radius)
{
    m_cornerRadius = radius;
    updateClipMask();
    update();
}

void View::setBorderWidth(qreal width)
{
    m_borderWidth = width;
    if (width > 0 && !m_borderOverlay) {
        m_borderOverlay = new BorderOverlay(this);
        m_borderOverlay->show();
    } else if (width <= 0 && m_borderOverlay) {
        delete m_borderOverlay;
        m_borderOverlay = nullptr;
    }
    placeBorder();
}

void View::setBorderColor(const QColor &color)
{
    m_borderColor = color;
    if (m_borderOverlay)
        m_borderOverlay->update();
}

void View::placeBorder()
{
    if (!m_borderOverlay)
        return;
    m_borderOverlay->setGeometry(QRect(QPoint(0, 0), size()).marginsRemoved(m_overhang.toMargins()));
    m_borderOverlay->raise();
    m_borderOverlay->update();
}

void View::setUserInteractionEnabled(bool enabled)
{
    m_userInteraction = enabled;
    updateTouchTransparency();
}

void View::updateTouchTransparency()
{
    // Like a fully transparent view, a view with interaction off is not hit: the touch goes to
    // what lies below.
    setAttribute(Qt::WA_TransparentForMouseEvents, !m_userInteraction || m_alpha < 0.01);
}

void View::updateClipMask()
{
    // Own drawing rounds itself smoothly; the (aliased) mask is only for clipping subviews.
    const bool hasChildren = !findChildren<QWidget *>(Qt::FindDirectChildrenOnly).isEmpty();
    if (m_clipsToBounds && m_cornerRadius > 0 && width() > 0 && height() > 0 && hasChildren)
        setMask(QRegion(roundedBoundsPath().toFillPolygon().toPolygon()));
    else
        clearMask();
}

View *View::superview() const
{
    QWidget *p = parentWidget();
    while (auto *v = qobject_cast<View *>(p)) {
        if (!v->m_internal)
            return v;
        p = v->parentWidget();
    }
    return nullptr;
}

QList<View *> View::subviews() const
{
    QList<View *> out;
    for (QObject *child : subviewContainer()->children()) {
        auto *v = qobject_cast<View *>(child);
        if (v && !v->m_internal && !v->isWindow())
            out.append(v);
    }
    return out;
}

void View::adopt(View *view)
{
    View *container = subviewContainer();
    if (view->parentWidget() != container)
        view->setParent(container);
    view->applyFrame(view->m_presentedFrame);
    view->QWidget::setVisible(!view->m_hidden);
}

void View::addSubview(View *view)
{
    if (!view || view == this)
        return;
    adopt(view);
    view->raise();
    placeBorder();
}

void View::insertSubviewAtIndex(View *view, int index)
{
    if (!view || view == this)
        return;
    adopt(view);
    const QList<View *> subs = subviews();
    // Rebuild the stacking order: everything at or after index goes above the new view.
    view->raise();
    for (int i = qMax(0, index); i < subs.size(); ++i) {
        if (subs[i] != view)
            subs[i]->raise();
    }
    placeBorder();
}

void View::insertSubviewBelow(View *view, View *sibling)
{
    if (!sibling || sibling->superview() != this) {
        addSubview(view);
        return;
    }
    adopt(view);
    view->stackUnder(sibling);
}

void View::insertSubviewAbove(View *view, View *sibling)
{
    if (!sibling || sibling->superview() != this) {
        addSubview(view);
        return;
    }
    const int index = subviews().indexOf(sibling);
    insertSubviewAtIndex(view, index + 1);
}

void View::bringSubviewToFront(View *view)
{
    if (view && view->superview() == this) {
        view->raise();
        placeBorder();
    }
}

void View::sendSubviewToBack(View *view)
{
    if (view && view->superview() == this)
        view->lower();
}

void View::removeFromSuperview()
{
    if (!parentWidget())
        return;
    endEditing(true);
    setParent(nullptr); // also hides it
}

bool View::isDescendantOfView(const View *view) const
{
    for (const View *v = this; v; v = v->superview()) {
        if (v == view)
            return true;
    }
    return false;
}

View *View::window() const
{
    const View *v = this;
    while (v->superview())
        v = v->superview();
    return v->isWindow() ? const_cast<View *>(v) : nullptr;
}

QPointF View::convertPointToView(const QPointF &point, const View *view) const
{
    const QPoint inWindow = mapTo(QWidget::window(), boundsOrigin().toPoint());
    QPointF p = point + QPointF(inWindow);
    if (!view)
        return p;
    const QPoint theirs = view->mapTo(view->QWidget::window(), view->boundsOrigin().toPoint());
    return p - QPointF(theirs);
}

QRectF View::convertRectToView(const QRectF &rect, const View *view) const
{
    return QRectF(convertPointToView(rect.topLeft(), view), rect.size());
}

QSizeF View::sizeThatFits(const QSizeF &) const
{
    return m_frame.size();
}

void View::sizeToFit()
{
    const QSizeF size = sizeThatFits(QSizeF(1e6, 1e6));
    setFrame(QRectF(m_frame.topLeft(), size));
}

void View::setNeedsLayout()
{
    if (m_needsLayout)
        return;
    m_needsLayout = true;
    QTimer::singleShot(0, this, &View::layoutIfNeeded);
}

void View::layoutIfNeeded()
{
    if (!m_needsLayout)
        return;
    m_needsLayout = false;
    layoutSubviews();
}

bool View::endEditing(bool)
{
    QWidget *focus = QApplication::focusWidget();
    if (focus && isAncestorOf(focus)) {
        focus->clearFocus();
        return true;
    }
    return false;
}

void View::addGestureRecognizer(TapGestureRecognizer *recognizer)
{
    if (!recognizer)
        return;
    recognizer->attachTo(this);
    setUserInteractionEnabled(true);
}

void View::removeGestureRecognizer(TapGestureRecognizer *recognizer)
{
    if (recognizer && recognizer->view() == this)
        recognizer->attachTo(nullptr);
}

QList<TapGestureRecognizer *> View::gestureRecognizers() const
{
    return findChildren<TapGestureRecognizer *>(Qt::FindDirectChildrenOnly);
}

void View::autoresizeSubviews(const QSizeF &oldSize, const QSizeF &newSize)
{
    const qreal dw = newSize.width() - oldSize.width();
    const qreal dh = newSize.height() - oldSize.height();
    // Share the change among the flexible parts of each axis, in proportion to their sizes.
    auto distribute = [](qreal delta, qreal oldTotal, bool flexLead, bool flexSize,
                         bool flexTrail, qreal lead, qreal size, qreal &newLead,
                         qreal &newSize) {
        const qreal trail = oldTotal - lead - size;
        qreal flexSum = (flexLead ? lead : 0) + (flexSize ? size : 0) + (flexTrail ? trail : 0);
        const int flexCount = int(flexLead) + int(flexSize) + int(flexTrail);
        newLead = lead;
        newSize = size;
        if (flexCount == 0)
            return;
        auto share = [&](qreal part) {
            return flexSum > 0 ? delta * part / flexSum : delta / flexCount;
        };
        if (flexLead)
            newLead += share(lead);
        if (flexSize)
            newSize = qMax<qreal>(0, size + share(size));
    };
    for (View *sub : subviews()) {
        const Autoresizing m = sub->m_autoresizing;
        if (m == FlexibleNone)
            continue;
        const QRectF f = sub->m_frame;
        qreal x, w, y, h;
        distribute(dw, oldSize.width(), m & FlexibleLeftMargin, m & FlexibleWidth,
                   m & FlexibleRightMargin, f.x(), f.width(), x, w);
        distribute(dh, oldSize.height(), m & FlexibleTopMargin, m & FlexibleHeight,
                   m & FlexibleBottomMargin, f.y(), f.height(), y, h);
        sub->setFrame(QRectF(x, y, w, h));
    }
}

QPainterPath View::roundedBoundsPath() const
{
    QPainterPath path;
    const QRectF r = QRectF(QPointF(0, 0), QSizeF(size())).marginsRemoved(m_overhang);
    if (m_cornerRadius > 0)
        path.addRoundedRect(r, m_cornerRadius, m_cornerRadius);
    else
        path.addRect(r);
    return path;
}

void View::paintBackground(QPainter &painter)
{
    const QColor bg = m_presentedBackground;
    if (bg.alpha() == 0)
        return;
    painter.setRenderHint(QPainter::Antialiasing, m_cornerRadius > 0);
    if (m_cornerRadius > 0)
        painter.fillPath(roundedBoundsPath(), bg);
    else
        painter.fillRect(QRectF(QPointF(0, 0), QSizeF(size())).marginsRemoved(m_overhang), bg);
}

void View::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintBackground(painter);
}

void View::childEvent(QChildEvent *event)
{
    QWidget::childEvent(event);
    if (m_clipsToBounds && m_cornerRadius > 0
        && event->type() != QEvent::None)
        updateClipMask();
}

void View::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    updateClipMask();
    placeBorder();
    layoutSubviews();
}
