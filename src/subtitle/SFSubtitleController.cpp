/*
 * Loads subtitle files one at a time and, while active, redraws the frame for the clock's play
 * time on a timer. Loads queue in m_pendingLoads, and m_loading lets only one run at a time:
 * loadNext starts the first queued load, and finishLoad clears the flag, emits subtitleLoaded and
 * calls loadNext again. The first file that yields a subtitle object creates m_subtitle, and later
 * files add their tracks to it. Each timer tick asks the clock for the play time and renders that
 * time into the output view, which draws nothing while subtitles are hidden.
 */
#include "subtitle/SFSubtitleController.h"

#include "platform/foundation/Log.h"
#include "subtitle/SFMovieSubtitle.h"
#include "subtitle/SFSubtitleView.h"

#include <QTimer>
#include <cmath>

// The view starts as a 1×1 rectangle; setOutputViewContainer gives it the container's bounds.
SFSubtitleController::SFSubtitleController(const QUrl &url, const QString &language,
                                           SFSubtitleClock *clock, QObject *parent)
    : QObject(parent), m_outputView(new SFSubtitleView(QRectF(0, 0, 1, 1)))
{
    m_outputView->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    m_outputView->setUserInteractionEnabled(false);
    addSubtitleFromContentURL(url, language);
    setClock(clock);
    // Nothing is drawn until setShowSubtitle(true), because rendering returns early while this is
    // false.
    setShowSubtitle(false);
}

SFSubtitleController::~SFSubtitleController()
{
    qCDebug(lcSubtitle) << "Dealloc SFSubtitleController";
    delete m_outputView; // also takes it out of its container
}

void SFSubtitleController::addSubtitleFromContentURL(const QUrl &url, const QString &language)
{
    // Queued rather than loaded at once, so files apply in the order they were asked for even
    // while another load is running.
    m_pendingLoads.append({url, language});
    loadNext();
}

void SFSubtitleController::loadNext()
{
    if (m_loading || m_pendingLoads.isEmpty())
        return;
    // Set before the load begins, so an addSubtitleFromContentURL call made meanwhile only queues
    // its file.
    m_loading = true;
    const PendingLoad load = m_pendingLoads.takeFirst();
    if (m_subtitle) {
        m_subtitle->addTracksFromContentURL(load.url, load.language,
                                            [this](int added) { finishLoad(added); });
        return;
    }
    SFMovieSubtitle::initWithContentURL(
        load.url, load.language, this, [this](std::unique_ptr<SFMovieSubtitle> subtitle) {
            if (!subtitle) { // a later file tries again
                finishLoad(0);
                return;
            }
            // Ownership moves to the Qt parent; the QPointer becomes null if the subtitle is ever
            // deleted.
            m_subtitle = subtitle.release();
            m_subtitle->setParent(this);
            if (m_subtitle->trackCount() > 0)
                m_subtitle->setActiveTrackAtIndex(0);
            finishLoad(m_subtitle->trackCount());
        });
}

void SFSubtitleController::finishLoad(int addedTracks)
{
    qCDebug(lcSubtitle).noquote() << "Read subtitle:"
                                  << (m_subtitle ? m_subtitle->description() : QString());
    // Cleared before loadNext; otherwise loadNext would return at once and the rest of the queue
    // would never load.
    m_loading = false;
    emit subtitleLoaded(addedTracks);
    loadNext();
}

void SFSubtitleController::setOutputViewContainer(View *container)
{
    m_outputViewContainer = container;
    // A null container is only recorded, and a view already in this container is not added again.
    if (container && m_outputView && m_outputView->superview() != container) {
        m_outputView->setFrame(container->bounds());
        container->addSubview(m_outputView);
    }
}

void SFSubtitleController::start()
{
    if (isActive())
        return;
    auto *timer = new QTimer(this);
    // The interval is read only here, so a later setOutputRefreshInterval affects only the next
    // start; the default double(0.3f) × 1000 rounds to 300 ms.
    timer->setInterval(int(std::lround(m_outputRefreshInterval * 1000)));
    connect(timer, &QTimer::timeout, this, [this, timer] { refreshOutputByTimer(timer); });
    m_refreshTimer = timer;
    timer->start();
}

void SFSubtitleController::stop()
{
    if (!m_refreshTimer)
        return;
    m_refreshTimer->stop();
    // deleteLater waits for the event loop, so stop can run while the timer's timeout is being
    // delivered.
    m_refreshTimer->deleteLater();
    m_refreshTimer = nullptr;
}

bool SFSubtitleController::isActive() const
{
    // A timer stopped by other code counts as inactive, and start would then make a new one.
    return m_refreshTimer && m_refreshTimer->isActive();
}

void SFSubtitleController::refreshOutputByTimer(QTimer *timer)
{
    // A timer replaced since it was started may still fire once; only the current one counts.
    if (timer != m_refreshTimer)
        return;
    if (SFSubtitleClock *source = clock())
        renderSubtitleAtPlayTime(source->currentPlayTime());
}

void SFSubtitleController::setShowSubtitle(bool show)
{
    m_showSubtitle = show;
    if (m_outputView)
        m_outputView->setHidden(!show);
}

void SFSubtitleController::renderSubtitleAtPlayTime(double t)
{
    if (!m_showSubtitle || !m_outputView) // the view goes when its container does
        return;
    // Before any subtitle has loaded, null is passed.
    m_outputView->renderSubtitle(m_subtitle ? m_subtitle->renderDataOfFrameAtTime(t) : nullptr);
}
