#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QMarginsF>
#include <QRectF>
#include <QTransform>
#include <QWidget>

class TapGestureRecognizer;
class QGraphicsOpacityEffect;

// The base of every view: a QWidget placed by a frame in points in its superview's
// coordinates. One point spans pointScale() of Qt's logical pixels: the window draws the form's
// surface zoomed to whatever size it has, while views draw, place their subviews and take
// touches in points, so screens keep their coordinates and hit tests follow the drawing. Frame, alpha and background colour are animatable (see Animation):
// the getters return the last value set, while drawing follows the running animation.
//
// Ownership: a superview owns its subviews. removeFromSuperview() hands the view back to the
// caller, who re-adds it or deletes it (deleteLater()).
class View : public QWidget {
    Q_OBJECT
public:
    enum AutoresizingFlag {
        FlexibleNone = 0,
        FlexibleLeftMargin = 1,
        FlexibleWidth = 2,
        FlexibleRightMargin = 4,
        FlexibleTopMargin = 8,
        FlexibleHeight = 16,
        FlexibleBottomMargin = 32,
    };
    Q_DECLARE_FLAGS(Autoresizing, AutoresizingFlag)

    explicit View(QWidget *parent = nullptr);
    explicit View(const QRectF &frame, QWidget *parent = nullptr);

    QRectF frame() const { return m_frame; }
    virtual void setFrame(const QRectF &frame);
    QRectF bounds() const { return QRectF(QPointF(0, 0), m_frame.size()); }
    QPointF center() const { return m_frame.center(); }
    void setCenter(const QPointF &center);
    QRectF presentationFrame() const { return m_presentedFrame; } // what is drawn now
    // Draws the view at `frame` now, without animating and without touching frame() or the
    // subviews' frames: for internal parts that follow another value (a scroll view's content
    // plane and indicators).
    void setPresentationFrame(const QRectF &frame) { applyFrame(frame); }

    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    // This view when it carries the tag, else the first match in its subviews, depth first.
    View *viewWithTag(int tag);

    qreal alpha() const { return m_alpha; }
    void setAlpha(qreal alpha);
    qreal presentationAlpha() const { return m_presentedAlpha; }
    bool isHidden() const { return m_hidden; }
    void setHidden(bool hidden);
    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor &color);
    // Qt always clips children to their parent; the flag only rounds the clip with the corner
    // radius.
    bool clipsToBounds() const { return m_clipsToBounds; }
    void setClipsToBounds(bool clips);
    // Room around the bounds where subviews that stick out stay visible (a raised tile). The
    // view draws nothing of its own there; frame, bounds and coordinates are unchanged.
    QMarginsF overhang() const { return m_overhang; }
    virtual void setOverhang(const QMarginsF &overhang);
    qreal cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(qreal radius);
    qreal borderWidth() const { return m_borderWidth; }
    void setBorderWidth(qreal width);
    QColor borderColor() const { return m_borderColor; }
    void setBorderColor(const QColor &color);

    // Off: touches go through this view and its subviews to what lies below.
    bool isUserInteractionEnabled() const { return m_userInteraction; }
    void setUserInteractionEnabled(bool enabled);

    Autoresizing autoresizingMask() const { return m_autoresizing; }
    void setAutoresizingMask(Autoresizing mask) { m_autoresizing = mask; }
    bool autoresizesSubviews() const { return m_autoresizesSubviews; }
    void setAutoresizesSubviews(bool on) { m_autoresizesSubviews = on; }

    View *superview() const;
    QList<View *> subviews() const; // back to front
    void addSubview(View *view);
    void insertSubviewAtIndex(View *view, int index);
    void insertSubviewBelow(View *view, View *sibling);
    void insertSubviewAbove(View *view, View *sibling);
    void bringSubviewToFront(View *view);
    void sendSubviewToBack(View *view);
    void removeFromSuperview();
    bool isDescendantOfView(const View *view) const;
    View *window() const; // the top-level view, or null when not in a window

    // Logical pixels per point: the window's zoom, 1 outside a window.
    qreal pointScale() const { return m_scale; }
    // Device pixels per point: what text, icons and pictures are rendered for.
    qreal pixelsPerPoint() const { return m_scale * devicePixelRatioF(); }
    // A position in this widget's logical pixels (a mouse event's) in bounds coordinates.
    QPointF pointFromWidget(const QPointF &position) const;
    // A rectangle in bounds coordinates in this widget's logical pixels, for a plain Qt widget
    // placed inside the view.
    QRect widgetRect(const QRectF &rect) const;
    // `font` sized for this view's zoom, for a plain Qt widget inside the view.
    QFont scaledFont(const QFont &font) const;

    // Coordinates between views; a null view means the window's coordinates.
    QPointF convertPointToView(const QPointF &point, const View *view) const;
    QRectF convertRectToView(const QRectF &rect, const View *view) const;

    virtual QSizeF sizeThatFits(const QSizeF &size) const;
    void sizeToFit();
    virtual void layoutSubviews() {}
    void setNeedsLayout();
    void layoutIfNeeded();
    void setNeedsDisplay() { update(); }

    // Ends text editing in this view's subtree (the focused text field resigns).
    bool endEditing(bool force);

    // The view takes the recogniser, and its user interaction is turned on.
    void addGestureRecognizer(TapGestureRecognizer *recognizer);
    void removeGestureRecognizer(TapGestureRecognizer *recognizer);
    QList<TapGestureRecognizer *> gestureRecognizers() const;

    // Internal parts of a composite view (content holders, scroll indicators) are not listed
    // as subviews, and a view inside a content holder reports the composite as its superview.
    bool isInternalPart() const { return m_internal; }
    void setInternalPart(bool internal) { m_internal = internal; }

protected:
    // Where addSubview puts views; composite views direct them into a content holder.
    virtual View *subviewContainer() { return this; }
    const View *subviewContainer() const { return const_cast<View *>(this)->subviewContainer(); }

    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void childEvent(QChildEvent *event) override;
    // Paints background colour and border within the corner radius (painter in pixels).
    void paintBackground(QPainter &painter);
    QPainterPath roundedBoundsPath() const; // in points
    // Where the bounds' origin lies in the widget, in logical pixels: past the overhang's left
    // and top.
    virtual QPointF boundsOrigin() const;
    // Makes `painter` (on this widget) draw in points, from the bounds' origin.
    void usePoints(QPainter &painter) const;
    // Points to this widget's logical pixels.
    QTransform pointTransform() const;
    // The widget's pixels that the bounds cover.
    QRect boundsPixels() const;
    // The pixels per point changed: content rendered for the old density (decoded pictures)
    // may want redoing. Called once a change has settled, not on every step of a resize.
    virtual void pixelDensityChanged() {}
    // Sets the zoom of a view that has no superview view (the window) and places the subviews
    // anew.
    void setRootPointScale(qreal scale);
    // Places every subview again (after the zoom or the bounds' origin changed).
    void placeSubviewsAgain();
    // Gives a view without a superview view (the window) bounds of another size in points,
    // leaving its widget as large as it is; the subviews follow their autoresizing.
    void setRootBoundsSize(const QSizeF &size);
    // Calls pixelDensityChanged() on this view and every view inside it.
    void announcePixelDensityChange();

private:
    void applyFrame(const QRectF &frame);
    void applyAlpha(qreal alpha);
    void updateTouchTransparency();
    void updateClipMask();
    void placeBorder(); // the border lies over the subviews
    void autoresizeSubviews(const QSizeF &oldSize, const QSizeF &newSize);
    void adopt(View *view);

    QRectF m_frame;
    QRectF m_presentedFrame;
    qreal m_scale = 1.0;
    int m_tag = 0;
    qreal m_alpha = 1.0;
    qreal m_presentedAlpha = 1.0;
    QGraphicsOpacityEffect *m_opacity = nullptr;
    bool m_hidden = false;
    QColor m_backgroundColor = Qt::transparent;
    QColor m_presentedBackground = Qt::transparent;
    bool m_clipsToBounds = false;
    QMarginsF m_overhang;
    qreal m_cornerRadius = 0;
    qreal m_borderWidth = 0;
    QColor m_borderColor = Qt::black;
    QWidget *m_borderOverlay = nullptr;
    bool m_userInteraction = true;
    Autoresizing m_autoresizing = FlexibleNone;
    bool m_autoresizesSubviews = true;
    bool m_needsLayout = false;
    bool m_internal = false;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(View::Autoresizing)
