#pragma once

#include "subtitle/SFSubtitleDisplayer.h"

#include <QWidget>

class QLabel;

// The subtitle output: one label, white with black centred text, fitted to its text and placed
// centred 35 points above the bottom edge.
class SFSubtitleView : public QWidget, public SFSubtitleDisplayer {
    Q_OBJECT
public:
    explicit SFSubtitleView(const QRect &frame, QWidget *parent = nullptr);

    void renderSubtitle(const SFFrameData *data) override;

    QLabel *subLabel() const { return m_subLabel; }

private:
    QLabel *m_subLabel;
};
