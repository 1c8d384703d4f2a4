#pragma once

#include "platform/media/MoviePlayer.h"

#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <functional>

class QPushButton;

// Plays one creative over the whole of its parent widget through the movie player: a skip
// button once the skip offset is reached (when there is one), a click anywhere else on the ad
// reported as clicked(). It tells how far playback got (quartiles) and ends exactly once:
// completed, skipped or failed. It never waits unbounded: the first frame must come within
// kStartTimeoutMs, playback must not stand still for kStallTimeoutMs, the whole ad must be
// over within its duration plus kStallTimeoutMs, and from its first frame it may run no longer
// than the document's duration plus kOverrunGraceMs, and never longer than kMaxAdMs. Whether a
// stream is live is known before it plays (HlsLiveProbe), not here: the player may show a first
// frame before it knows a length, or give a live window one.
class AdPlaybackView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kStartTimeoutMs = 5000;
    static constexpr int kStallTimeoutMs = 5000;
    static constexpr int kOverrunGraceMs = 2000;
    static constexpr int kMaxAdMs = 120000;
    // VAST: the creative's duration is not what the document announced.
    static constexpr int kUnexpectedDurationError = 202;

    // skipOffsetSeconds: negative when the ad cannot be skipped. durationHint: seconds from
    // the ad document (0: unknown), used for quartiles until the player knows better.
    AdPlaybackView(const QUrl &media, double skipOffsetSeconds, double durationHint, QWidget *parent);
    ~AdPlaybackView() override;

    void start();
    // Stops without a word (no completed/skipped/failed).
    void stop();
    bool isOver() const { return m_over; }
    QPushButton *skipButton() const { return m_skip; }
    MoviePlayer *player() const { return m_player; }

signals:
    void started();                       // the first frame is ready
    void reached(const QString &quartile); // "firstQuartile", "midpoint", "thirdQuartile"
    void clicked();
    void completed();
    void skipped();
    void failed(int errorCode, const QString &message);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void onFirstFrame();
    void onTick();
    void onFinished(int reason, const QString &error);
    void end(const std::function<void()> &tell);
    void fail(int errorCode, const QString &message);
    void updateSkipButton(double position);
    void layoutChildren();
    qreal formZoom() const;
    void styleSkipButton(qreal zoom);
    double duration() const;

    QPointer<MoviePlayer> m_player;
    QPushButton *m_skip = nullptr;
    double m_skipOffset;
    double m_durationHint;
    qreal m_skipZoom = 0;
    QTimer m_tick;
    QTimer m_watchdog;
    QTimer m_deadline;
    double m_lastPosition = -1;
    int m_quartilesReached = 0;
    bool m_started = false;
    bool m_over = false;
};
