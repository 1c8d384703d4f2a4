/*
 * Drives the playback of one ad inside its parent widget. The constructor wires up the movie
 * player's signals, the skip button and three timers. start() arms the start watchdog and plays,
 * and onFirstFrame() then turns the watchdog into a stall detector and arms the overall deadline.
 * onTick() polls the player's position every kTickMs to restart the stall clock, count down the
 * skip button and emit quartiles. Every way out goes through end(), which returns if m_over is set
 * and otherwise sets it through stop() before emitting, so at most one of completed, skipped or
 * failed is emitted.
 */
#include "platform/adsdk/AdPlaybackView.h"

#include "platform/media/MoviePlayer.h"
#include "platform/media/VideoSurface.h"
#include "platform/ui/View.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPushButton>

#include <cmath>

namespace {
// Position poll period, so quartiles and the skip countdown can be reported up to 200 ms after the
// moment they describe.
constexpr int kTickMs = 200;
// Indexed by m_quartilesReached; both loops stop once it reaches 3, so the index stays in 0..2.
constexpr const char *kQuartiles[] = {"firstQuartile", "midpoint", "thirdQuartile"};
} // namespace

AdPlaybackView::AdPlaybackView(const QUrl &media, double skipOffsetSeconds, double durationHint, QWidget *parent)
    : QWidget(parent), m_skipOffset(skipOffsetSeconds), m_durationHint(durationHint)
{
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("AdPlaybackView { background: black; }"));
    setCursor(Qt::PointingHandCursor);
    // The player is a child of this widget; m_player is a QPointer, so it reads null if the player
    // is deleted first.
    m_player = new MoviePlayer(media, this);
    m_player->setShouldAutoplay(true);
    if (VideoSurface *surface = m_player->view()) {
        surface->setParent(this);
        // Clicks on the picture pass through the surface to this widget, where mousePressEvent
        // reports them as clicked().
        surface->setAttribute(Qt::WA_TransparentForMouseEvents);
        surface->show();
    }
    // The checks make onFirstFrame run at most once per view, and never after the ad is over,
    // however often the player reports that it is ready.
    connect(m_player, &MoviePlayer::readyForDisplayChanged, this, [this](bool ready) {
        if (ready && !m_started && !m_over)
            onFirstFrame();
    });
    connect(m_player, &MoviePlayer::playbackFinished, this,
            [this](MoviePlayer::FinishReason reason, const QString &error) { onFinished(int(reason), error); });

    m_skip = new QPushButton(this);
    m_skip->setObjectName(QStringLiteral("skipAdButton"));
    // An arrow over the button and a pointing hand elsewhere tell skipping apart from clicking the
    // ad.
    m_skip->setCursor(Qt::ArrowCursor);
    // A negative offset means the ad cannot be skipped: the button stays hidden and
    // updateSkipButton returns at once.
    m_skip->setVisible(m_skipOffset >= 0);
    // Skipping goes through end(), so a click that arrives after the ad is over emits nothing.
    connect(m_skip, &QPushButton::clicked, this, [this] { end([this] { emit skipped(); }); });
    // Shows the countdown from position 0; for example, offset 5 shows "Skip in 5" with the button
    // disabled.
    updateSkipButton(0);

    m_tick.setInterval(kTickMs);
    connect(&m_tick, &QTimer::timeout, this, &AdPlaybackView::onTick);
    // The deadline is armed only in onFirstFrame; when it fires, the ad fails with 202 whatever
    // its position.
    m_deadline.setSingleShot(true);
    connect(&m_deadline, &QTimer::timeout, this,
            [this] { fail(kUnexpectedDurationError, QStringLiteral("the ad ran past its announced duration")); });
    m_watchdog.setSingleShot(true);
    // Before the first frame, this timer measures time since start(); after it, time since the
    // position last moved. The same timeout therefore gives 402 or 405 depending on m_started.
    connect(&m_watchdog, &QTimer::timeout, this, [this] {
        fail(m_started ? 405 : 402, m_started ? QStringLiteral("the ad stalled") : QStringLiteral("the ad did not start"));
    });
    // The view covers the whole parent rather than sitting in a layout, so it follows the parent's
    // resizes through this filter.
    if (parent)
        parent->installEventFilter(this);
    layoutChildren();
}

AdPlaybackView::~AdPlaybackView()
{
    // Tears down without emitting any ending signal.
    stop();
}

void AdPlaybackView::start()
{
    show();
    raise();
    // Armed before play(), so a player that never shows a frame still fails with 402 after
    // kStartTimeoutMs.
    m_watchdog.start(kStartTimeoutMs);
    m_tick.start();
    m_player->prepareToPlay();
    m_player->play();
}

void AdPlaybackView::stop()
{
    // Set first: end() and onFinished check it, so anything the player reports while stopping is
    // ignored.
    m_over = true;
    m_tick.stop();
    m_watchdog.stop();
    m_deadline.stop();
    if (m_player)
        m_player->stop();
}

double AdPlaybackView::duration() const
{
    const double known = m_player ? m_player->duration() : 0;
    // Uses the player's own length once it is known, else the document's hint. A result of 0 turns
    // off the overrun and quartile checks in onTick.
    return known > 0 ? known : m_durationHint;
}

void AdPlaybackView::onFirstFrame()
{
    m_started = true;
    m_watchdog.start(kStallTimeoutMs);
    // A 30 s hint gives 30000 + 2000 = 32000 ms. A 200 s hint gives 202000, which is capped to
    // 120000. An unknown hint (0) uses kMaxAdMs directly. The sum is computed in qint64 before the
    // cap.
    const qint64 announced = m_durationHint > 0 ? qint64(m_durationHint * 1000) + kOverrunGraceMs : kMaxAdMs;
    m_deadline.start(int(qMin<qint64>(announced, kMaxAdMs)));
    emit started();
}

void AdPlaybackView::onTick()
{
    if (m_over || !m_player || !m_started)
        return;
    const double position = m_player->currentPlaybackTime();
    // Only forward movement of more than 10 ms counts as progress. m_lastPosition starts at -1, so
    // a first position of 0 already counts.
    if (position > m_lastPosition + 0.01) {
        m_lastPosition = position;
        m_watchdog.start(kStallTimeoutMs); // it moves: the stall clock starts over
    }
    const double length = duration();
    // Fails once the position is more than 5 s past the known length, for example past 35 s for a
    // 30 s ad.
    if (length > 0 && position > length + kStallTimeoutMs / 1000.0) {
        fail(405, QStringLiteral("the ad ran past its end"));
        return;
    }
    updateSkipButton(position);
    // Catches up on several quartiles in one tick: for a 20 s ad, a tick at 10.1 s emits
    // firstQuartile (5 s) and midpoint (10 s) together.
    while (length > 0 && m_quartilesReached < 3 && position >= length * (m_quartilesReached + 1) / 4.0)
        emit reached(QLatin1String(kQuartiles[m_quartilesReached++]));
}

void AdPlaybackView::onFinished(int reason, const QString &error)
{
    if (m_over)
        return;
    // An end that comes before the first frame is a failure, even when the player reports a normal
    // end.
    if (reason != int(MoviePlayer::FinishReason::PlaybackEnded) || !m_started) {
        fail(405, error.isEmpty() ? QStringLiteral("the ad could not be played") : error);
        return;
    }
    // Quartiles not seen because the last ticks fell after the end are still due.
    while (m_quartilesReached < 3)
        emit reached(QLatin1String(kQuartiles[m_quartilesReached++]));
    end([this] { emit completed(); });
}

// end() is the single exit. stop() runs before the signal, so a receiver that deletes the view or
// starts another sees this one already over.
void AdPlaybackView::end(const std::function<void()> &tell)
{
    if (m_over)
        return;
    stop();
    tell();
}

void AdPlaybackView::fail(int errorCode, const QString &message)
{
    end([this, errorCode, message] { emit failed(errorCode, message); });
}

void AdPlaybackView::updateSkipButton(double position)
{
    if (m_skipOffset < 0)
        return;
    // Rounds partial seconds up: offset 5 at position 3.2 gives ceil(1.8) = 2, "Skip in 2". From
    // position 5.0 on, left is 0 or less and the button enables.
    const int left = int(std::ceil(m_skipOffset - position));
    m_skip->setEnabled(left <= 0);
    m_skip->setText(left <= 0 ? tr("Skip Ad") : tr("Skip in %1").arg(left));
    m_skip->adjustSize();
    layoutChildren();
}

void AdPlaybackView::layoutChildren()
{
    // setGeometry triggers resizeEvent, which calls back here; the comparison keeps that from
    // repeating.
    if (parentWidget() && geometry() != parentWidget()->rect())
        setGeometry(parentWidget()->rect());
    if (m_player && m_player->view())
        m_player->view()->setGeometry(rect());
    const qreal zoom = formZoom();
    // m_skipZoom starts at 0, so the first layout always styles the button; after that it restyles
    // only when the zoom changes.
    if (zoom != m_skipZoom)
        styleSkipButton(zoom);
    const QSize s = m_skip->sizeHint();
    // Bottom-right corner, 16 points from the right and 24 from the bottom edge, scaled by zoom:
    // at zoom 2 that is 32 and 48 px.
    m_skip->setGeometry(width() - s.width() - qRound(16 * zoom), height() - s.height() - qRound(24 * zoom), s.width(),
                        s.height());
    m_skip->raise();
}

// The button belongs to the form's drawing, so it grows with the window's zoom like the rest.
qreal AdPlaybackView::formZoom() const
{
    for (QWidget *w = parentWidget(); w; w = w->parentWidget()) {
        if (auto *view = qobject_cast<View *>(w))
            return view->pointScale();
    }
    return 1;
}

void AdPlaybackView::styleSkipButton(qreal zoom)
{
    m_skipZoom = zoom;
    // Each size is rounded but kept at least 1 px: at zoom 0.4, the 1-point border rounds to 0 and
    // stays 1.
    auto px = [zoom](int points) { return qMax(1, qRound(points * zoom)); };
    m_skip->setStyleSheet(QStringLiteral("QPushButton { color: white; background: rgba(0,0,0,160);"
                                         " border: %1px solid rgba(255,255,255,120); padding: %2px %3px;"
                                         " font-size: %4px; }"
                                         "QPushButton:disabled { color: rgba(255,255,255,170); }")
                              .arg(px(1))
                              .arg(px(6))
                              .arg(px(14))
                              .arg(px(14)));
    m_skip->adjustSize();
}

bool AdPlaybackView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        layoutChildren();
        // A window sets its zoom in its own resize handler, which runs after this filter.
        QMetaObject::invokeMethod(this, &AdPlaybackView::layoutChildren, Qt::QueuedConnection);
    }
    return QWidget::eventFilter(watched, event);
}

void AdPlaybackView::mousePressEvent(QMouseEvent *event)
{
    // Clicks after the ad is over are not reported. The event is accepted either way, so it never
    // reaches the parent.
    if (event->button() == Qt::LeftButton && !m_over)
        emit clicked();
    event->accept();
}

void AdPlaybackView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutChildren();
}
