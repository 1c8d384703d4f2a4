#pragma once

#include "subtitle/SFSubtitleParserService.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

// Helpers that build subtitle fixtures at test time.
namespace SubtitleFixtures {

// `text` (UTF-8) re-encoded by the iconv tool.
inline QByteArray encoded(const QString &text, const QString &encoding)
{
    QProcess iconv;
    iconv.start(QStringLiteral("iconv"), {QStringLiteral("-f"), QStringLiteral("UTF-8"),
                                         QStringLiteral("-t"), encoding});
    iconv.write(text.toUtf8());
    iconv.closeWriteChannel();
    if (!iconv.waitForFinished(10000) || iconv.exitCode() != 0)
        qFatal("iconv could not encode to %s", qPrintable(encoding));
    return iconv.readAllStandardOutput();
}

inline QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// Loads through the service and waits for the result on the main thread.
inline SFSubtitleTrackList loadTracks(const QUrl &url, const QString &hint = QString())
{
    QObject context;
    std::optional<SFSubtitleTrackList> result;
    SFSubtitleParserService::subtitleTracksFromContentURL(
        url, hint, &context, [&result](const SFSubtitleTrackList &tracks) { result = tracks; });
    if (!QTest::qWaitFor([&result] { return result.has_value(); }, 10000))
        qFatal("subtitle load timed out");
    return *result;
}

// "lang: {frame}{frame}..." for each track: compact enough to compare whole parses in tables.
inline QStringList describe(const SFSubtitleTrackList &tracks)
{
    QStringList out;
    for (const auto &track : tracks) {
        QString line = track->languageCode() + QStringLiteral(": ");
        for (const SFSubtitleFrame &frame : track->subtitleFrames())
            line += frame.description();
        out.append(line);
    }
    return out;
}

} // namespace SubtitleFixtures
