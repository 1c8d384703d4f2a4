#include "subtitle/SFSubtitleMenuViewController.h"

#include "platform/foundation/Log.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Label.h"
#include "subtitle/SFMovieSubtitle.h"
#include "subtitle/SFSubtitleMenuDelegate.h"

namespace {
const QString kCellIdentifier = QStringLiteral("SubtitleTableCell");
}

SFSubtitleMenuViewController::SFSubtitleMenuViewController(SFMovieSubtitle *subtitle)
    : m_subtitle(subtitle)
{
    if (m_subtitle) {
        connect(m_subtitle, &SFMovieSubtitle::tracksChanged, this, [this] {
            if (isViewLoaded())
                tableView()->reloadData();
        });
    }
}

TableView *SFSubtitleMenuViewController::tableView()
{
    return static_cast<TableView *>(view());
}

void SFSubtitleMenuViewController::loadView()
{
    auto *table = new TableView();
    table->setDataSource(this);
    table->setDelegate(this);
    setView(table);
}

void SFSubtitleMenuViewController::viewDidLoad()
{
    setTitle(QStringLiteral("Subtitles      "));
    tableView()->setBackgroundColor(Qt::transparent);
    qCDebug(lcSubtitle) << "table" << tableView();
    tableView()->reloadData();
}

int SFSubtitleMenuViewController::numberOfRowsInSection(TableView *, int)
{
    return m_subtitle ? m_subtitle->trackCount() : 0;
}

TableViewCell *SFSubtitleMenuViewController::cellForRowAtIndexPath(TableView *tableView,
                                                                   const IndexPath &indexPath)
{
    TableViewCell *cell = tableView->dequeueReusableCellWithIdentifier(kCellIdentifier);
    if (!cell)
        cell = new TableViewCell(kCellIdentifier);
    cell->setBackgroundColor(Qt::transparent);
    Label *label = cell->textLabel();
    label->setFont(Fonts::systemFont(14));
    label->setTextColor(Qt::white);
    label->setText(m_subtitle->subtitleTracks().at(indexPath.row)->languageCode());
    return cell;
}

void SFSubtitleMenuViewController::didSelectRowAtIndexPath(TableView *, const IndexPath &indexPath)
{
    if (m_delegate)
        m_delegate->didSelectSubtitleAtIndex(indexPath.row);
}
