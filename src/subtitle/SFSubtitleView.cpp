/*
 * Shows one subtitle frame's text in a single label. A null frame empties and hides the label.
 * Otherwise the label is refilled, measured against the view's bounds and placed centred above the
 * bottom edge.
 */
#include "subtitle/SFSubtitleView.h"

#include "platform/ui/Fonts.h"
#include "platform/ui/Label.h"
#include "subtitle/SFFrameData.h"

namespace {
// 35 points between the label's bottom edge and the view's bottom edge.
constexpr qreal kBottomMargin = 5 + 30;
}

SFSubtitleView::SFSubtitleView(const QRectF &frame, QWidget *parent)
    : View(frame, parent), m_subLabel(new Label(bounds()))
{
    m_subLabel->setBackgroundColor(Qt::white);
    m_subLabel->setTextColor(Qt::black);
    m_subLabel->setTextAlignment(Label::Alignment::Center);
    m_subLabel->setNumberOfLines(0);
    m_subLabel->setFont(Fonts::font(QStringLiteral("Helvetica-Bold"), 17));
    addSubview(m_subLabel);
}

void SFSubtitleView::renderSubtitle(const SFFrameData *data)
{
    if (!data) {
        m_subLabel->setText(QString());
        m_subLabel->setHidden(true);
        return;
    }
    m_subLabel->setHidden(false);
    m_subLabel->setFrame(bounds());
    m_subLabel->setText(data->attText().string());
    // Fitted to the text wrapped within the view's width.
    const QSizeF fitted = m_subLabel->sizeThatFits(bounds().size());
    // Example: a 600×400 view with 200×40 of fitted text gives x = (600 − 200) / 2 = 200 and y =
    // 400 − 40 − 35 = 325.
    m_subLabel->setFrame(QRectF((bounds().width() - fitted.width()) / 2,
                                bounds().height() - fitted.height() - kBottomMargin,
                                fitted.width(), fitted.height()));
}
