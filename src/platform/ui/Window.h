#pragma once

#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

// The application's one top-level window, sized to the form. Everything else — the root
// screen, modal screens, popups, alerts — lives inside it in layers: content (root and modal
// screens), popups (popovers, action sheets), alerts (always on top).
class Window : public View {
    Q_OBJECT
public:
    enum class Layer { Content = 0, Popup = 1, Alert = 2 };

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

private:
    ViewControllerPtr m_root;
};
