#pragma once

#include "platform/ui/DelegatePtr.h"
#include "subtitle/SFMovieSubtitle.h"
#include "subtitle/SFSubtitleClock.h"
#include "subtitle/SFSubtitleView.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QUrl>

class QTimer;
class SFMovieSubtitle;
class SFSubtitleView;
class View;

// Shows subtitles in time with a player: every 0.3 s while active it asks the clock for the play
// time and draws the active track's frame for it in the output view, placed in a container the
// player gives. Created hidden and inactive.
class SFSubtitleController : public QObject {
    Q_OBJECT
public:
    // initWithContentURL:asLanguage:clock: and its shorter forms; the file loads in the
    // background (subtitleLoaded tells when).
    explicit SFSubtitleController(const QUrl &url, const QString &language = QStringLiteral("en"),
                                  SFSubtitleClock *clock = nullptr, QObject *parent = nullptr);
    ~SFSubtitleController() override;

    // The first file that yields tracks creates the subtitle and makes its track 0 active;
    // later files append their tracks. Files are applied in the order they were asked for.
    void addSubtitleFromContentURL(const QUrl &url, const QString &language);

    void setOutputViewContainer(View *container);
    View *outputViewContainer() const { return m_outputViewContainer; }
    SFSubtitleView *outputView() const { return m_outputView; }

    void start();
    void stop();
    bool isActive() const;

    void setShowSubtitle(bool show);
    bool isShowSubtitle() const { return m_showSubtitle; }

    void renderSubtitleAtPlayTime(double t);

    void setClock(SFSubtitleClock *clock) { m_clock = clock; }
    SFSubtitleClock *clock() const { return m_clock.get(); }
    SFMovieSubtitle *subtitle() const { return m_subtitle; }
    double outputRefreshInterval() const { return m_outputRefreshInterval; }
    void setOutputRefreshInterval(double seconds) { m_outputRefreshInterval = seconds; }

signals:
    // One load finished; `addedTracks` is 0 when the file gave none.
    void subtitleLoaded(int addedTracks);

private:
    struct PendingLoad {
        QUrl url;
        QString language;
    };
    void loadNext();
    void finishLoad(int addedTracks);
    void refreshOutputByTimer(QTimer *timer);

    QPointer<SFMovieSubtitle> m_subtitle;
    QPointer<SFSubtitleView> m_outputView;
    QPointer<View> m_outputViewContainer;
    DelegatePtr<SFSubtitleClock> m_clock;
    bool m_showSubtitle = false;
    QPointer<QTimer> m_refreshTimer;
    double m_outputRefreshInterval = double(0.3f);
    QList<PendingLoad> m_pendingLoads;
    bool m_loading = false;
};
