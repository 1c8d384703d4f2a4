#pragma once

#include <QColor>
#include <QList>
#include <QMarginsF>
#include <QRectF>
#include <QWidget>

class TapGestureRecognizer;
class QGraphicsOpacityEffect;

// The base of every view: a QWidget placed by a frame in points (Qt's logical pixels) in its
// superview's coordinates. Frame, alpha and background colour are animatable (see Animation):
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
    // Paints background colour and border within the corner radius.
    void paintBackground(QPainter &painter);
    QPainterPath roundedBoundsPath() const;
    // Where the bounds' origin lies in the widget: past the overhang's left and top.
    QPointF boundsOrigin() const { return QPointF(m_overhang.left(), m_overhang.top()); }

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
