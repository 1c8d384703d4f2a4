#pragma once

#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

#include <QList>
#include <QPointer>

class QTimer;

// The application's one top-level window. Its bounds are the form's surface in points; the
// window itself can be any size (no smaller than kMinimumZoom of the surface), and the surface
// is drawn zoomed uniformly to fill it, centred, with bars of the background colour on the long
// side. Everything else — the root screen, modal screens, popups, alerts — lives inside it in
// layers: content (root and modal screens), popups (popovers, action sheets), alerts (always on
// top). F11 toggles full screen; Escape leaves full screen before it reaches anything else.
class Window : public View {
    Q_OBJECT
public:
    enum class Layer { Content = 0, Popup = 1, Alert = 2 };
    static constexpr qreal kMinimumZoom = 0.75;

    // `size`: the form's surface in points. The window starts at that size, or smaller when
    // the screen cannot hold it; the window manager places it.
    explicit Window(const QSizeF &size);
    ~Window() override;

    static Window *keyWindow(); // the last one made key, else the last one created
    void makeKeyAndVisible();

    void setRootViewController(const ViewControllerPtr &controller);
    ViewControllerPtr rootViewController() const { return m_root; }
    // The controller on top: the root, or the last of the chain of presented controllers.
    ViewController *topViewController() const;

    // Adds `view` above everything of its layer and below every higher layer.
    void addSubviewInLayer(View *view, Layer layer);

    // Where the surface is drawn in the window, in logical pixels.
    QRectF surfaceRect() const;
    // Screens that show only in landscape hold the surface in landscape while they are up: on a
    // portrait form the surface turns (the window keeps its size and zooms the turned surface
    // into it); the root screen keeps its own layout underneath. A holder that is destroyed
    // lets go by itself.
    void holdLandscape(QObject *holder);
    void releaseLandscape(QObject *holder);
    void setFullScreen(bool fullScreen);
    void toggleFullScreen() { setFullScreen(!isFullScreen()); }

protected:
    QPointF boundsOrigin() const override { return m_surfaceOrigin; }
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void fitToScreen();
    void zoomSurface();
    void turnSurface();
    bool isEscapeForThisWindow(QObject *watched, QEvent *event) const;

    ViewControllerPtr m_root;
    QSizeF m_formSize;
    QList<QPointer<QObject>> m_landscapeHolders;
    QPointF m_surfaceOrigin;
    QTimer *m_densitySettle;
};
