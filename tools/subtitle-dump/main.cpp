// subtitle-dump [--lang CODE] [--encoding] PATH_OR_URL
// Loads a subtitle through the engine and prints its tracks, then their frames, as JSON lines;
// with --encoding only the encoding that decoded the file. Exit status: 0 tracks found (or
// decoded), 1 none, 2 usage error.

#include "JsonLineWriter.h"
#include "subtitle/SFSubtitleParserService.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QRegularExpression>
#include <cstdio>

namespace {

// Found is also the status for --help and for a successful --encoding run.
enum ExitCode { Found = 0, NoneFound = 1, UsageError = 2 };

QUrl urlFromArgument(const QString &argument)
{
    static const QRegularExpression scheme(QStringLiteral("^[a-zA-Z][a-zA-Z0-9+.-]*://"));
    if (scheme.match(argument).hasMatch())
        return QUrl(argument);
    return QUrl::fromLocalFile(QFileInfo(argument).absoluteFilePath());
}

void printTracks(const SFSubtitleTrackList &tracks)
{
    // One writer serves both loops, so every line shares one buffer, and whatever is left is
    // written when the writer is destroyed at the end of this function.
    JsonLineWriter out(stdout);
    // All track summary lines come first. The frame lines follow, track by track, each carrying
    // its track index so it can be matched to its summary.
    for (qsizetype i = 0; i < tracks.size(); ++i) {
        out.beginObject()
            .field("track", qint64(i))
            .field("language", tracks[i]->languageCode())
            .field("frames", qint64(tracks[i]->subtitleFrames().size()))
            .endObject();
    }
    for (qsizetype i = 0; i < tracks.size(); ++i) {
        for (const SFSubtitleFrame &frame : tracks[i]->subtitleFrames()) {
            out.beginObject()
                .field("track", qint64(i))
                .field("seq", qint64(frame.seqId()))
                .field("start", frame.startTime())
                .field("end", frame.endTime())
                .field("text", frame.data().attText().utf8())
                .endObject();
        }
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Prints the tracks and frames of an SRT or SAMI subtitle as JSON lines."));
    // parse() only records options and does not act on help, so --help is checked by hand further
    // down.
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show this help."));
    const QCommandLineOption lang(QStringLiteral("lang"),
                                  QStringLiteral("Language hint (e.g. ar, cs, en)."),
                                  QStringLiteral("CODE"));
    const QCommandLineOption encoding(
        QStringLiteral("encoding"),
        QStringLiteral("Print only the encoding that decoded the file, or \"none\"."));
    parser.addOptions({help, lang, encoding});
    parser.addPositionalArgument(QStringLiteral("PATH_OR_URL"),
                                 QStringLiteral("A subtitle file (.srt, .smi) or an http(s) URL."));

    // Unknown options, or anything other than exactly one path, print the error (if any) followed
    // by the help text on stderr.
    if (!parser.parse(app.arguments()) || parser.positionalArguments().size() != 1) {
        const QString error = parser.errorText();
        std::fprintf(stderr, "%s%s", error.isEmpty() ? "" : qPrintable(error + QLatin1Char('\n')),
                     qPrintable(parser.helpText()));
        return UsageError;
    }
    // This check comes after the argument count, so "--help" given with no path ends as a usage
    // error with the help on stderr.
    if (parser.isSet(help)) {
        std::fputs(qPrintable(parser.helpText()), stdout);
        return Found;
    }

    const QUrl url = urlFromArgument(parser.positionalArguments().first());
    const QString hint = parser.value(lang);
    if (parser.isSet(encoding)) {
        // The callback chooses the exit status through QCoreApplication::exit, which ends
        // app.exec() below with that value.
        SFSubtitleParserService::subtitleContentFromURL(
            url, hint, &app, [](const std::optional<SFSubtitleParserService::Content> &content) {
                std::puts(content ? qPrintable(content->encoding) : "none");
                QCoreApplication::exit(content ? Found : NoneFound);
            });
    } else {
        SFSubtitleParserService::subtitleTracksFromContentURL(
            url, hint, &app, [](const SFSubtitleTrackList &tracks) {
                printTracks(tracks);
                // An empty list prints no lines and exits with NoneFound.
                QCoreApplication::exit(tracks.isEmpty() ? NoneFound : Found);
            });
    }
    return app.exec();
}
