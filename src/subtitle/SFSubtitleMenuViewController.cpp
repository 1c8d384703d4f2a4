#include "subtitle/SFSubtitleMenuViewController.h"

#include "platform/foundation/Log.h"
#include "subtitle/SFMovieSubtitle.h"
#include "subtitle/SFSubtitleMenuDelegate.h"

#include <QApplication>
#include <QKeyEvent>

SFSubtitleMenuViewController::SFSubtitleMenuViewController(SFMovieSubtitle *subtitle,
                                                           QWidget *parent)
    : QListWidget(parent), m_subtitle(subtitle)
{
    setWindowTitle(QStringLiteral("Subtitles      "));
    setFrameShape(QFrame::NoFrame);
    setStyleSheet(QStringLiteral("QListWidget { background: transparent; }"));
    connect(this, &QListWidget::clicked, this,
            [this](const QModelIndex &index) { selectRow(index.row()); });
    if (m_subtitle)
        connect(m_subtitle, &SFMovieSubtitle::tracksChanged, this,
                &SFSubtitleMenuViewController::reloadData);
    qCDebug(lcBrantell) << "table" << this;
    reloadData();
}

void SFSubtitleMenuViewController::reloadData()
{
    clear();
    if (!m_subtitle)
        return;
    QFont font = QApplication::font();
    font.setPixelSize(14);
    for (const auto &track : m_subtitle->subtitleTracks()) {
        auto *row = new QListWidgetItem(track->languageCode(), this);
        row->setFont(font);
        row->setForeground(Qt::white);
        row->setBackground(Qt::transparent);
    }
}

void SFSubtitleMenuViewController::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentRow() >= 0) {
        selectRow(currentRow());
        return;
    }
    QListWidget::keyPressEvent(event);
}

void SFSubtitleMenuViewController::selectRow(int row)
{
    if (m_delegate)
        m_delegate->didSelectSubtitleAtIndex(row);
}
