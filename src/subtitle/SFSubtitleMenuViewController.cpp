/*
 * A table menu of subtitle tracks. Rows below trackCount are tracks in the subtitle's order, the
 * next row is "Off" and the last is "Load subtitles…"; titleForRow, isRowChecked and
 * didSelectRowAtIndexPath all use this mapping. The table reloads when the subtitle is rebound,
 * when it emits tracksChanged, when the shown state changes and before the menu appears. reload
 * does nothing until the view is loaded. The note is placed as the table header.
 */
#include "subtitle/SFSubtitleMenuViewController.h"

#include "platform/foundation/Log.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Label.h"
#include "subtitle/SFMovieSubtitle.h"
#include "subtitle/SFSubtitleMenuDelegate.h"
#include "subtitle/SFSubtitleTrack.h"

#include <QLocale>

namespace {
const QString kCellIdentifier = QStringLiteral("SubtitleTableCell");
// Reused cells keep their check label, and this tag finds it again so it is not added twice.
constexpr int kCheckTag = 1;
constexpr qreal kCheckWidth = 30;
constexpr qreal kNoteHeight = 44;
// The popover's panel is light: the rows are written dark on it.
const QColor kTextColor = Qt::black;

// The language's English name for a code the locale database knows, else the code itself.
QString languageName(const QString &code)
{
    if (code.isEmpty())
        return code;
    // A code that QLocale resolves to C or AnyLanguage keeps the code itself as the name, while
    // "en" gives "English".
    const QLocale::Language language = QLocale(code).language();
    return language == QLocale::C || language == QLocale::AnyLanguage
        ? code
        : QLocale::languageToString(language);
}

Label *checkLabel(TableViewCell *cell)
{
    if (auto *check = qobject_cast<Label *>(cell->contentView()->viewWithTag(kCheckTag)))
        return check;
    const QRectF content = cell->contentView()->bounds();
    // A 30-wide column on the right edge, e.g. x = 290 in a 320-wide cell; the flexible left
    // margin keeps it there as the cell's width changes.
    auto *check = new Label(QRectF(content.width() - kCheckWidth, 0, kCheckWidth, content.height()));
    check->setTag(kCheckTag);
    check->setAutoresizingMask(View::FlexibleLeftMargin | View::FlexibleHeight);
    check->setTextAlignment(Label::Alignment::Center);
    check->setFont(Fonts::systemFont(14));
    check->setTextColor(kTextColor);
    check->setText(QStringLiteral("✓"));
    cell->contentView()->addSubview(check);
    return check;
}
} // namespace

SFSubtitleMenuViewController::SFSubtitleMenuViewController(SFMovieSubtitle *subtitle)
{
    setSubtitle(subtitle);
}

void SFSubtitleMenuViewController::setSubtitle(SFMovieSubtitle *subtitle)
{
    // The same subtitle keeps its one connection. A new one disconnects the old, so the previous
    // subtitle's track changes stop reloading this menu.
    if (subtitle != m_subtitle) {
        disconnect(m_tracksChanged);
        m_subtitle = subtitle;
        if (subtitle)
            m_tracksChanged = connect(subtitle, &SFMovieSubtitle::tracksChanged, this, [this] { reload(); });
    }
    reload();
}

TableView *SFSubtitleMenuViewController::tableView()
{
    return static_cast<TableView *>(view());
}

void SFSubtitleMenuViewController::setShowsSubtitle(bool shows)
{
    m_showsSubtitle = shows;
    reload();
}

void SFSubtitleMenuViewController::setNote(const QString &note)
{
    if (note == m_note)
        return;
    m_note = note;
    // Before the view loads, viewDidLoad places the note.
    if (isViewLoaded())
        placeNote();
}

void SFSubtitleMenuViewController::loadView()
{
    // tableView() static_casts view(), which relies on the view being this TableView.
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
    placeNote();
    tableView()->reloadData();
}

void SFSubtitleMenuViewController::viewWillAppear(bool)
{
    // The delegate may update the note and marks first; the reload afterwards shows its changes.
    if (m_delegate)
        m_delegate->subtitleMenuWillAppear(this);
    tableView()->reloadData();
}

void SFSubtitleMenuViewController::reload()
{
    if (isViewLoaded())
        tableView()->reloadData();
}

void SFSubtitleMenuViewController::placeNote()
{
    if (m_note.isEmpty()) {
        tableView()->setTableHeaderView(nullptr);
        return;
    }
    // The table stretches the header across; the text keeps the rows' inset.
    const qreal width = qMax<qreal>(30, tableView()->bounds().width());
    // The floor of 30 keeps the label width (width − 30) from going negative: a table still 0 wide
    // gets a 30-wide header and a 0-wide label at x = 15.
    auto *header = new View(QRectF(0, 0, width, kNoteHeight));
    auto *label = new Label(QRectF(15, 0, width - 30, kNoteHeight));
    label->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    label->setNumberOfLines(0);
    label->setFont(Fonts::systemFont(12));
    label->setTextColor(kTextColor);
    label->setText(m_note);
    header->addSubview(label);
    tableView()->setTableHeaderView(header);
}

int SFSubtitleMenuViewController::trackCount() const
{
    // With no subtitle the menu still shows "Off" and "Load subtitles…".
    return m_subtitle ? m_subtitle->trackCount() : 0;
}

QString SFSubtitleMenuViewController::titleForTrack(const SFSubtitleTrack &track)
{
    const QString language = languageName(track.languageCode());
    const QString file = track.fileName();
    if (language.isEmpty())
        return file;
    // "en" with "a.srt" gives "English (a.srt)"; without a file name only the language shows.
    return file.isEmpty() ? language : QStringLiteral("%1 (%2)").arg(language, file);
}

QString SFSubtitleMenuViewController::titleForRow(int row) const
{
    if (row < trackCount())
        return titleForTrack(*m_subtitle->subtitleTracks().at(row));
    // With 2 tracks, row 2 is "Off" and row 3 is "Load subtitles…".
    return row == trackCount() ? QStringLiteral("Off") : QStringLiteral("Load subtitles…");
}

bool SFSubtitleMenuViewController::isRowChecked(int row) const
{
    if (row == trackCount())
        return !m_showsSubtitle;
    // "Load subtitles…" is never checked, and no track is checked while subtitles are hidden.
    return m_showsSubtitle && row < trackCount()
        && m_subtitle->subtitleTracks().at(row).get() == m_subtitle->activeTrack();
}

int SFSubtitleMenuViewController::numberOfRowsInSection(TableView *, int)
{
    // The two extra rows are "Off" and "Load subtitles…"; the section index is ignored.
    return trackCount() + 2;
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
    label->setTextColor(kTextColor);
    label->setText(titleForRow(indexPath.row));
    // Set on every cell, since a reused cell still shows its previous row's mark.
    checkLabel(cell)->setHidden(!isRowChecked(indexPath.row));
    return cell;
}

void SFSubtitleMenuViewController::didSelectRowAtIndexPath(TableView *, const IndexPath &indexPath)
{
    // Without a delegate a selection does nothing.
    if (!m_delegate)
        return;
    const int row = indexPath.row;
    if (row < trackCount())
        m_delegate->didSelectSubtitleAtIndex(row);
    else if (row == trackCount())
        m_delegate->didSelectSubtitlesOff();
    else
        m_delegate->didSelectLoadSubtitles();
}
