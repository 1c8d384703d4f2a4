#pragma once

#include "platform/ui/View.h"

#include <functional>

class ActivityIndicator;
class Button;
class Label;

// A busy overlay over one view: it covers the view (taking its touches) and shows a spinner in
// a dark box. A view has at most one: showing it again keeps the one that is there.
class ProgressOverlay : public View {
    Q_OBJECT
public:
    static ProgressOverlay *showOverlayAddedTo(View *view, bool animated);
    // False when the view had none.
    static bool hideOverlayForView(View *view, bool animated);
    static ProgressOverlay *overlayForView(View *view);

    void setLabelText(const QString &text);
    // A button in the box that gives up the wait (and Escape does the same); the overlay stays
    // until its owner hides it.
    void setCancelAction(const QString &title, std::function<void()> action);
    Button *cancelButton() const { return m_cancelButton; }
    void layoutSubviews() override;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    explicit ProgressOverlay(View *host);
    View *m_box;
    ActivityIndicator *m_spinner;
    Label *m_label;
    Button *m_cancelButton = nullptr;
    std::function<void()> m_cancelAction;
    bool m_hiding = false;
};
