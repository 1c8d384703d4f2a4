#pragma once

#include "platform/ui/View.h"

class ActivityIndicator;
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
    void layoutSubviews() override;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    explicit ProgressOverlay(View *host);
    View *m_box;
    ActivityIndicator *m_spinner;
    Label *m_label;
    bool m_hiding = false;
};
