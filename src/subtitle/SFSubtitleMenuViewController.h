#pragma once

#include "platform/ui/DelegatePtr.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"
#include "subtitle/SFSubtitleMenuDelegate.h"

#include <QPointer>

class SFMovieSubtitle;
class SFSubtitleTrack;

// The subtitle menu: one row per loaded track, named by its language and the file it came
// from, then "Off" and, last, "Load subtitles…". The active track is checked while subtitles
// show, "Off" while they are hidden. An optional note stands above the rows. It follows the
// subtitle as tracks are added.
class SFSubtitleMenuViewController : public ViewController,
                                     public TableViewDataSource,
                                     public TableViewDelegate {
    Q_OBJECT
public:
    explicit SFSubtitleMenuViewController(SFMovieSubtitle *subtitle);

    // Binds the menu to another subtitle (or none) and reloads it.
    void setSubtitle(SFMovieSubtitle *subtitle);
    SFMovieSubtitle *subtitle() const { return m_subtitle; }
    void setDelegate(SFSubtitleMenuDelegate *delegate) { m_delegate = delegate; }
    TableView *tableView();

    bool showsSubtitle() const { return m_showsSubtitle; }
    void setShowsSubtitle(bool shows);
    QString note() const { return m_note; }
    void setNote(const QString &note);

    // What a row shows: its title and whether it carries the check mark.
    QString titleForRow(int row) const;
    bool isRowChecked(int row) const;
    static QString titleForTrack(const SFSubtitleTrack &track);

    int numberOfRowsInSection(TableView *tableView, int section) override;
    TableViewCell *cellForRowAtIndexPath(TableView *tableView, const IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(TableView *tableView, const IndexPath &indexPath) override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    int trackCount() const;
    void reload();
    void placeNote();

    QPointer<SFMovieSubtitle> m_subtitle;
    QMetaObject::Connection m_tracksChanged;
    DelegatePtr<SFSubtitleMenuDelegate> m_delegate;
    bool m_showsSubtitle = false;
    QString m_note;
};
