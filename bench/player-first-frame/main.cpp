// Times the movie player from its creation to the first video frame drawn, the way a viewer's
// tap starts a video: create the player, show its view, play. Prints one line per run and the
// median of each figure.
//   player-first-frame [--runs N] URL

#include "platform/media/MoviePlayer.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QTextStream>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace {
// Limit for each run. The timer is started after play(), and if no frame arrives within this time
// the whole process exits with code 2, so one stuck run fails the benchmark instead of hanging it.
constexpr int kRunTimeoutMs = 20000;

// Nanoseconds on the steady clock, so wall-clock changes during a run cannot move the readings.
// onFrame subtracts these readings from the timestamp that firstFrameDrawn carries.
qint64 nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Takes the list by value, so sorting leaves the caller's list in run order. For an even count it
// returns the upper middle value: {3,1,4,2} sorts to {1,2,3,4}, and index 2 gives 3. An empty list
// gives 0.
double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0.0 : values.at(values.size() / 2);
}

class Runner : public QObject {
public:
    // The timeout is connected once here and reused by every run through start and stop. Its
    // handler ends the event loop instead of retrying.
    Runner(const QUrl &url, int runs)
        : m_url(url)
        , m_runs(runs)
    {
        m_timeout.setSingleShot(true);
        connect(&m_timeout, &QTimer::timeout, this, [] {
            std::fprintf(stderr, "no frame within %d ms\n", kRunTimeoutMs);
            QCoreApplication::exit(2);
        });
    }

    // Every run builds a new player, so every run pays the creation cost. m_created is read before
    // construction and m_played just before play(), so create->frame also covers making, sizing
    // and showing the view.
    void start()
    {
        m_created = nowNs();
        m_player = new MoviePlayer(m_url, this);
        // Both connections are made before play(), so a frame or finish signalled during play() is
        // not missed.
        connect(m_player->view(), &VideoSurface::firstFrameDrawn, this, &Runner::onFrame);
        // A finish before the first frame ends the benchmark with code 1. After a frame, onFrame
        // disconnects this runner from the player, so later finishes do not reach this handler.
        connect(m_player, &MoviePlayer::playbackFinished, this,
                [](MoviePlayer::FinishReason, const QString &error) {
                    std::fprintf(stderr, "finished before a frame: %s\n", qPrintable(error));
                    QCoreApplication::exit(1);
                });
        m_player->view()->resize(640, 360);
        m_player->view()->show();
        m_played = nowNs();
        m_player->play();
        m_timeout.start(kRunTimeoutMs);
    }

private:
    void onFrame(qint64 drawnNs)
    {
        m_timeout.stop();
        // Nanoseconds to milliseconds, for example 1,500,000 ns gives 1.5 ms.
        const double fromCreation = (drawnNs - m_created) / 1e6;
        const double fromPlay = (drawnNs - m_played) / 1e6;
        m_fromCreation.append(fromCreation);
        m_fromPlay.append(fromPlay);
        // The run number is read from the list size after the append, so the first run prints 1.
        QTextStream(stdout) << "run " << m_fromPlay.size() << ": create->frame " << fromCreation
                            << " ms, play->frame " << fromPlay << " ms ("
                            << (m_player->view()->backend() == VideoSurface::Backend::OpenGL
                                    ? "opengl"
                                    : "software")
                            << ")\n";
        // Disconnecting first means nothing the old player emits from now on reaches this runner.
        // deleteLater defers the deletion to the event loop, because this slot is running inside
        // the signal of that player's view.
        m_player->disconnect(this);
        m_player->deleteLater();
        if (m_fromPlay.size() < m_runs) {
            // The next run starts from the event loop, not from inside the old view's signal.
            QTimer::singleShot(0, this, &Runner::start);
            return;
        }
        QTextStream(stdout) << "median: create->frame " << median(m_fromCreation)
                            << " ms, play->frame " << median(m_fromPlay) << " ms\n";
        QCoreApplication::exit(0);
    }

    QUrl m_url;
    int m_runs;
    QTimer m_timeout;
    MoviePlayer *m_player = nullptr;
    qint64 m_created = 0;
    qint64 m_played = 0;
    QList<double> m_fromCreation;
    QList<double> m_fromPlay;
};
} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Time from player creation to first frame."));
    parser.addHelpOption();
    QCommandLineOption runs(QStringLiteral("runs"), QStringLiteral("Number of runs."),
                            QStringLiteral("N"), QStringLiteral("1"));
    parser.addOption(runs);
    parser.addPositionalArgument(QStringLiteral("url"), QStringLiteral("Address to play."));
    parser.process(app);
    // showHelp prints the usage and exits the process with code 1.
    if (parser.positionalArguments().size() != 1)
        parser.showHelp(1);

    // toInt returns 0 for text that is not a number, and qMax turns that or any count below one
    // into a single run.
    Runner runner(QUrl::fromUserInput(parser.positionalArguments().first()),
                  qMax(1, parser.value(runs).toInt()));
    // Deferred until app.exec() runs the event loop, which the player, its view and the timers
    // need.
    QTimer::singleShot(0, &runner, &Runner::start);
    return app.exec();
}
