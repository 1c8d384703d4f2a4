/*
 * Asks ffprobe for the duration of an http(s) media address and reports once through done: seconds
 * with an empty error on success, or 0 with a reason. done is always called later from the event
 * loop, never inside probe, and only while context lives.
 */
#include "MediaDurationProbe.h"

#include <QProcess>
#include <QTimer>

void MediaDurationProbe::probe(const QUrl &url, QObject *context, std::function<void(double, QString)> done)
{
    if (!url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))) {
        QTimer::singleShot(0, context, [done] { done(0, QStringLiteral("not an http(s) address")); });
        return;
    }
    auto *process = new QProcess(context);
    // The timer is a child of the process, so it goes away with it; a kill after 20 seconds ends
    // in a crash exit, reported as failure.
    QTimer::singleShot(20000, process, [process] { process->kill(); });
    QObject::connect(process, &QProcess::finished, context, [process, done](int code, QProcess::ExitStatus status) {
        process->deleteLater();
        bool ok = false;
        // The output must be one positive number; anything else reports stderr as the reason.
        const double seconds = QString::fromLatin1(process->readAllStandardOutput()).trimmed().toDouble(&ok);
        if (status != QProcess::NormalExit || code != 0 || !ok || seconds <= 0)
            done(0, QStringLiteral("cannot read the media: ") + QString::fromLocal8Bit(process->readAllStandardError()).trimmed());
        else
            done(seconds, QString());
    });
    QObject::connect(process, &QProcess::errorOccurred, context, [process, done](QProcess::ProcessError error) {
        // Crashes and timeouts also emit finished and are handled there; a failed start emits no
        // finished, so only that error is reported here.
        if (error != QProcess::FailedToStart)
            return;
        process->deleteLater();
        done(0, QStringLiteral("ffprobe is not installed"));
    });
    // The URL is passed as a single argument to the program, with no shell in between.
    process->start(QStringLiteral("ffprobe"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                                               QStringLiteral("format=duration"), QStringLiteral("-of"),
                                               QStringLiteral("default=nw=1:nk=1"), url.toString()});
}
