#pragma once

#include "model/ModelTypes.h"
#include "platform/ui/DelegatePtr.h"
#include "subtitle/SFSubtitleClock.h"
#include "subtitle/SFSubtitleController.h"
#include "subtitle/SFSubtitleMenuDelegate.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <memory>

class QMimeData;
class SFPlaybackControlView;
class SFSubtitleMenuViewController;
class VelPlaybackServices;
class View;

// The subtitles of one player. It loads files into the subtitle controller (from the loading
// entry, from the file dialog of the menu's "Load subtitles…" row, or dropped on the screen),
// keeps the subtitle menu bound to what is loaded, says so when a file the viewer chose cannot
// be read, and loads the files chosen for a recipe again when that recipe plays again in this
// run. Nothing of it is stored on disk.
class SFSubtitleHost : public QObject, public SFSubtitleMenuDelegate {
    Q_OBJECT
public:
    static const QString kUnreadableMessage;
    static const QString kCastingNote;

    explicit SFSubtitleHost(SFSubtitleClock *clock, QObject *parent = nullptr);
    ~SFSubtitleHost() override;

    // The file dialog's filters: the subtitle files first, then every file.
    static QStringList nameFilters();

    void setOutputViewContainer(View *container);
    // Files dropped on the screen load; the file dialog opens over its window.
    void setScreenView(View *screen);
    // Gives the controls the subtitle menu unless they have one.
    void setPlayControls(SFPlaybackControlView *controls);
    void setPlaybackServices(VelPlaybackServices *services) { m_services = services; }

    // The loading entry: quiet, and the subtitles stay hidden until someone shows them.
    void loadSubtitleFromURL(const QUrl &url, const QString &language);
    // A file the viewer chose: shown once loaded, remembered for the recipe, and a file that
    // gives no track is reported.
    void loadChosenFile(const QString &path);
    // Opens the desktop's file dialog; the chosen file loads as above.
    void chooseSubtitleFile();
    // The teaser now playing. Another recipe's subtitles go, and the files chosen for this one
    // earlier in the run load again.
    void setRecipe(const RecipeTeaserPtr &teaser);

    // The output follows the clock while the video shows.
    void start();
    void stop();

    bool isShowSubtitle() const;
    void setShowSubtitle(bool show);
    SFSubtitleController *subtitleController() const { return m_controller; }
    SFSubtitleMenuViewController *menu() const { return m_menu.get(); }

    // SFSubtitleMenuDelegate
    void didSelectSubtitleAtIndex(int index) override;
    void didSelectSubtitlesOff() override;
    void didSelectLoadSubtitles() override;
    void subtitleMenuWillAppear(SFSubtitleMenuViewController *menu) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class Origin { Caller, Viewer, Memory };
    struct Load {
        QUrl url;
        QString language;
        Origin origin;
    };
    void load(const Load &load);
    void loadFinished(int addedTracks);
    void dropSubtitles();
    void dismissMenu();
    bool isCasting() const;
    static QStringList subtitleFilesIn(const QMimeData *data);

    DelegatePtr<SFSubtitleClock> m_clock;
    std::shared_ptr<SFSubtitleMenuViewController> m_menu;
    QPointer<SFSubtitleController> m_controller;
    QPointer<View> m_container;
    QPointer<View> m_screen;
    QPointer<SFPlaybackControlView> m_controls;
    VelPlaybackServices *m_services = nullptr;
    QList<Load> m_loads; // asked for and not finished, in the order the controller runs them
    bool m_running = false;
    bool m_hasRecipe = false;
    QString m_recipeKey;
};
