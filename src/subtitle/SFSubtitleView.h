#pragma once

#include "platform/ui/View.h"
#include "subtitle/SFSubtitleDisplayer.h"

class Label;

// The subtitle output: one label, white with black centred text, fitted to its text and placed
// centred 35 points above the bottom edge.
class SFSubtitleView : public View, public SFSubtitleDisplayer {
    Q_OBJECT
public:
    explicit SFSubtitleView(const QRectF &frame, QWidget *parent = nullptr);

    void renderSubtitle(const SFFrameData *data) override;

    Label *subLabel() const { return m_subLabel; }

private:
    Label *m_subLabel;
};
