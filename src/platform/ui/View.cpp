/*
 * Implements the point-based view tree on top of QWidget. Each view keeps a target frame and a
 * presented frame that animations drive. applyFrame turns the presented frame, grown by the
 * overhang, into widget pixels by multiplying by the zoom taken from the superview and offsetting
 * by the parent's bounds origin. A zoom change cascades down through placeSubviewsAgain. Subview
 * management maps onto Qt parenting and stacking, with internal parts left out of the subview
 * list. Borders are drawn by a child overlay widget kept above the subviews, and rounded clipping
 * uses a widget mask.
 */
#include "platform/ui/View.h"

#include "platform/ui/Animation.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/Window.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QTimer>
#include <cmath>

namespace {
// For example, x 10.4 and width 10.4 give left 10 and right 21, so a width of 11. A neighbour
// starting at 20.8 also starts at 21, with no gap.
QRect pixelRect(const QRectF &r)
{
    // Round the edges, not the size, so that neighbours placed edge to edge stay gap-free.
    const int x0 = int(std::lround(r.left()));
    const int y0 = int(std::lround(r.top()));
    const int x1 = int(std::lround(r.right()));
    const int y1 = int(std::lround(r.bottom()));
    // Inverted or degenerate rectangles give zero size instead of a negative one.
    return QRect(x0, y0, qMax(0, x1 - x0), qMax(0, y1 - y0));
}

// Draws its view's border over the view's subviews, as a border is drawn over the content.
class BorderOverlay : public QWidget {
public:
    explicit BorderOverlay(View *view) : QWidget(view), m_view(view)
    {
        // The overlay takes no mouse events, so touches reach the subviews it covers.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const qreal scale = m_view->pointScale();
        // It draws in points, so the pen width is in points too.
        painter.scale(scale, scale);
        painter.setRenderHint(QPainter::Antialiasing, m_view->cornerRadius() > 0 || scale != 1);
        QPen pen(m_view->borderColor(), m_view->borderWidth());
        pen.setJoinStyle(Qt::MiterJoin);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        // The stroke is inset by half its width so it lies fully inside, and the radius shrinks by
        // the same amount to follow the background's curve. For example, width 1 and radius 6 give
        // a 0.5 inset and radius 5.5.
        const qreal inset = m_view->borderWidth() / 2;
        const QRectF r = QRectF(QPointF(0, 0), QSizeF(size()) / scale).adjusted(inset, inset, -inset, -inset);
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
    // A view built apart is most likely bound for the key window: built at its zoom, it need
    // not be laid out again when it arrives.
    if (auto *parentView = qobject_cast<View *>(parent))
        m_scale = parentView->m_scale;
    else if (const Window *window = Window::keyWindow())
        m_scale = window->pointScale();
    setAttribute(Qt::WA_NoSystemBackground);
    // The widget is placed right away; only a view given a parent is shown, and a parentless one
    // waits for adopt.
    applyFrame(frame);
    if (parent)
        QWidget::setVisible(true);
}

void View::setFrame(const QRectF &frame)
{
    // The old size is read before m_frame is overwritten, because autoresizing needs the change.
    const QSizeF oldSize = m_frame.size();
    m_frame = frame;
    // m_frame takes the target at once while the drawing follows the animation. When Animation
    // does not take the change, the frame is applied directly.
    if (!Animation::animateProperty(this, "frame", m_presentedFrame, frame,
                                    [this](const QVariant &v) { applyFrame(v.toRectF()); }))
        applyFrame(frame);
    // Subviews are resized against the target size straight away, even while the frame animates.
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
    // It is recorded so that placeSubviewsAgain can re-place the view at what is drawn now.
    m_presentedFrame = frame;
    auto *parentView = qobject_cast<View *>(parentWidget());
    // A view takes its superview's zoom; a view without one (the window) keeps its own.
    const bool rescaled = parentView && parentView->m_scale != m_scale;
    if (rescaled)
        m_scale = parentView->m_scale; // before the resize: layoutSubviews may read it
    const QRectF outer = frame.marginsAdded(m_overhang);
    // For example, frame (10,10,100,50) with a 4-point overhang at scale 2 gives outer
    // (6,6,108,58), which is (12,12,216,116) in pixels.
    QRectF placed(outer.topLeft() * m_scale, outer.size() * m_scale);
    // The parent's widget is itself grown by its overhang, so its bounds start past that margin.
    if (parentView)
        placed.translate(parentView->boundsOrigin());
    setGeometry(pixelRect(placed));
    if (rescaled) {
        // Each subview's applyFrame picks up the new zoom in turn, so the change recurses down the
        // tree.
        placeSubviewsAgain();
        updateClipMask();
        placeBorder();
        update();
    }
}

void View::setRootBoundsSize(const QSizeF &size)
{
    const QSizeF oldSize = m_frame.size();
    if (size == oldSize)
        return;
    // Only the sizes in points change; the widget's geometry is left alone.
    m_frame.setSize(size);
    m_presentedFrame.setSize(size);
    if (m_autoresizesSubviews)
        autoresizeSubviews(oldSize, size);
}

void View::setRootPointScale(qreal scale)
{
    // A non-positive or unchanged zoom is ignored.
    if (scale == m_scale || scale <= 0)
        return;
    m_scale = scale;
    updateClipMask();
    placeBorder();
    update();
}

void View::placeSubviewsAgain()
{
    for (QObject *child : children()) {
        if (auto *sub = qobject_cast<View *>(child))
            sub->applyFrame(sub->m_presentedFrame);
    }
}

void View::announcePixelDensityChange()
{
    pixelDensityChanged();
    // findChildren is recursive, so internal parts and all deeper views are told as well.
    for (View *view : findChildren<View *>())
        view->pixelDensityChanged();
}

QPointF View::boundsOrigin() const
{
    return QPointF(m_overhang.left(), m_overhang.top()) * m_scale;
}

QRect View::boundsPixels() const
{
    // The overhang is converted to pixels and rounded to whole margins.
    return rect().marginsRemoved((m_overhang * m_scale).toMargins());
}

QTransform View::pointTransform() const
{
    const QPointF origin = boundsOrigin();
    return QTransform(m_scale, 0, 0, m_scale, origin.x(), origin.y());
}

void View::usePoints(QPainter &painter) const
{
    // The transform is combined with the painter's existing transform, not put in its place.
    painter.setTransform(pointTransform(), true);
}

QPointF View::pointFromWidget(const QPointF &position) const
{
    return (position - boundsOrigin()) / m_scale;
}

QRect View::widgetRect(const QRectF &rect) const
{
    return pixelRect(pointTransform().mapRect(rect));
}

QFont View::scaledFont(const QFont &font) const
{
    if (m_scale == 1)
        return font;
    QFont scaled = font;
    // Pixel-sized fonts are rounded with a floor of 1, while point sizes scale fractionally; for
    // example, 17 points at 1.5 gives 25.5.
    if (font.pixelSize() > 0)
        scaled.setPixelSize(qMax(1, qRound(font.pixelSize() * m_scale)));
    else
        scaled.setPointSizeF(font.pointSizeF() * m_scale);
    return scaled;
}

void View::setOverhang(const QMarginsF &overhang)
{
    m_overhang = overhang;
    // A new overhang moves the widget edges and the bounds origin without changing frame(), so the
    // view and its subviews are placed again.
    applyFrame(m_presentedFrame);
    placeSubviewsAgain();
    placeBorder();
    update();
}

View *View::viewWithTag(int tag)
{
    if (m_tag == tag)
        return this;
    // The search is depth first, so a match deeper in an earlier subview wins over a later
    // sibling.
    for (View *sub : subviews()) {
        if (View *found = sub->viewWithTag(tag))
            return found;
    }
    return nullptr;
}

void View::setAlpha(qreal alpha)
{
    m_alpha = qBound(0.0, alpha, 1.0);
    // It uses the target alpha, so a view fading to 0 stops taking touches at once.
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
        // The effect is parented to the view and replaced or deleted through setGraphicsEffect.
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
    // It updates the presented colour that paintBackground reads and repaints.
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
    // The overlay is created only while a border is wanted; a width of 0 or below deletes it.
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
    m_borderOverlay->setGeometry(boundsPixels());
    // Raising keeps the border above subviews added since; addSubview calls this again for that
    // reason.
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
    // A mask needs a non-empty widget and only matters with children. The rounded path in points
    // is mapped to pixels through pointTransform.
    if (m_clipsToBounds && m_cornerRadius > 0 && width() > 0 && height() > 0 && hasChildren)
        setMask(QRegion(roundedBoundsPath().toFillPolygon(pointTransform()).toPolygon()));
    else
        clearMask();
}

View *View::superview() const
{
    // Internal parts are skipped, so a view inside a content holder reports the composite as its
    // superview.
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
        // Child widgets that are windows of their own are not subviews.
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
    // The zoom is compared before applyFrame, because applyFrame copies the container's zoom.
    const bool rescaled = view->m_scale != container->m_scale;
    view->applyFrame(view->m_presentedFrame);
    // setParent hides a widget, so visibility is restored from m_hidden.
    view->QWidget::setVisible(!view->m_hidden);
    if (rescaled)
        view->announcePixelDensityChange();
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
        // The list already includes the adopted view, which must not be raised again.
        if (subs[i] != view)
            subs[i]->raise();
    }
    placeBorder();
}

void View::insertSubviewBelow(View *view, View *sibling)
{
    // A sibling that is not one of this view's subviews falls back to adding on top.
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
    // Focus inside the subtree is cleared first, so no widget outside the hierarchy keeps the
    // keyboard focus.
    endEditing(true);
    setParent(nullptr); // also hides it
}

bool View::isDescendantOfView(const View *view) const
{
    // The walk starts at this view, so a view counts as its own descendant.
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
    // The topmost view is returned only when it is a top-level widget; otherwise the result is
    // null.
    return v->isWindow() ? const_cast<View *>(v) : nullptr;
}

QPointF View::convertPointToView(const QPointF &point, const View *view) const
{
    // Through the top-level widget's pixels: the widgets' offsets are whole pixels, the rest
    // is carried as fractions.
    const QPointF local = pointTransform().map(point);
    const QPoint whole = local.toPoint();
    const QPointF inTopLevel = QPointF(mapTo(QWidget::window(), whole)) + (local - QPointF(whole));
    const View *target = view ? view : qobject_cast<const View *>(QWidget::window());
    if (!target)
        return inTopLevel;
    // The target's own offset in its top-level widget is subtracted, then pointFromWidget removes
    // its overhang and zoom.
    const QPoint theirs = target->mapTo(target->QWidget::window(), QPoint(0, 0));
    return target->pointFromWidget(inTopLevel - QPointF(theirs));
}

QRectF View::convertRectToView(const QRectF &rect, const View *view) const
{
    // Only the origin is converted; the size is passed through unchanged.
    return QRectF(convertPointToView(rect.topLeft(), view), rect.size());
}

QSizeF View::sizeThatFits(const QSizeF &) const
{
    return m_frame.size();
}

void View::sizeToFit()
{
    // The 1e6 square acts as an unbounded size.
    const QSizeF size = sizeThatFits(QSizeF(1e6, 1e6));
    setFrame(QRectF(m_frame.topLeft(), size));
}

void View::setNeedsLayout()
{
    // Repeated calls before the next event-loop turn collapse into one layout.
    if (m_needsLayout)
        return;
    m_needsLayout = true;
    QTimer::singleShot(0, this, &View::layoutIfNeeded);
}

void View::layoutIfNeeded()
{
    if (!m_needsLayout)
        return;
    // The flag is cleared first, so layoutSubviews may request another layout.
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
    // For example, width 100 to 120 with x 10, width 40 and a flexible left margin and width:
    // trail 50, flexSum 50, the lead gains 4 and the width 16, giving x 14 and width 56.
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
            // When the flexible parts add up to zero, the change is split equally among them.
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
    const QRectF r = bounds();
    if (m_cornerRadius > 0)
        path.addRoundedRect(r, m_cornerRadius, m_cornerRadius);
    else
        path.addRect(r);
    return path;
}

void View::paintBackground(QPainter &painter)
{
    // The presented colour is used so that a colour animation shows while it runs.
    const QColor bg = m_presentedBackground;
    if (bg.alpha() == 0)
        return;
    if (m_cornerRadius > 0) {
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        usePoints(painter);
        painter.fillPath(roundedBoundsPath(), bg);
        painter.restore();
    } else {
        // The widget's whole pixels, so that neighbours placed edge to edge leave no seam at
        // any zoom.
        painter.fillRect(boundsPixels(), bg);
    }
}

void View::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintBackground(painter);
}

void View::childEvent(QChildEvent *event)
{
    // Children coming or going can switch the mask on or off, since it depends on having children.
    QWidget::childEvent(event);
    if (m_clipsToBounds && m_cornerRadius > 0
        && event->type() != QEvent::None)
        updateClipMask();
}

void View::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The mask and border follow the new pixel size before the subclass lays out.
    updateClipMask();
    placeBorder();
    layoutSubviews();
}
