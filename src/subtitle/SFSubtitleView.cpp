#include "subtitle/SFSubtitleView.h"

#include "subtitle/SFFrameData.h"

#include <QLabel>

namespace {
constexpr int kBottomMargin = 5 + 30;
}

SFSubtitleView::SFSubtitleView(const QRect &frame, QWidget *parent)
    : QWidget(parent), m_subLabel(new QLabel(this))
{
    setGeometry(frame);
    setAttribute(Qt::WA_TransparentForMouseEvents);

    QFont font(QStringLiteral("Helvetica"));
    font.setBold(true);
    font.setPixelSize(17);
    m_subLabel->setFont(font);
    m_subLabel->setTextFormat(Qt::PlainText); // cue text such as "<i>" is not markup here
    m_subLabel->setAlignment(Qt::AlignCenter);
    m_subLabel->setWordWrap(true);
    m_subLabel->setAutoFillBackground(true);
    QPalette palette = m_subLabel->palette();
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::WindowText, Qt::black);
    m_subLabel->setPalette(palette);
}

void SFSubtitleView::renderSubtitle(const SFFrameData *data)
{
    if (!data) {
        m_subLabel->setText(QString());
        m_subLabel->hide();
        return;
    }
    m_subLabel->show();
    m_subLabel->setGeometry(rect());
    m_subLabel->setText(data->attText().string());
    // Fitted to the text wrapped within the view's width.
    const QSize fitted = m_subLabel->fontMetrics()
                             .boundingRect(rect(), Qt::AlignCenter | Qt::TextWordWrap,
                                           m_subLabel->text())
                             .size();
    m_subLabel->setGeometry((width() - fitted.width()) / 2,
                            height() - fitted.height() - kBottomMargin, fitted.width(),
                            fitted.height());
}
