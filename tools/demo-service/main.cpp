/*
 * Starts the local service: it finds the catalogue and media directories, turns the command line
 * into DemoService::Options, warns when media are absent, starts the service and runs the Qt event
 * loop. Media are looked for first in BRANTELL_ASSETS_DIR, then in the installed data directory
 * next to the executable, then in the source tree. The catalogue is looked for in the installed
 * directory, then at the build-time catalogue path. The exit status is 2 for a bad option and 1
 * for a failed start.
 */
#include "DemoService.h"

#include <QCommandLineParser>
#include <QDir>
#include <QGuiApplication>

#include <cstdio>

namespace {
// Installed, the catalogue and media lie in the data directory; in the build tree, in the sources.
QString installedDataDirectory()
{
    // The build supplies BRANTELL_INSTALLED_DEMO_DATA as a literal that is pasted after "/", so
    // the path is relative to the executable's directory. If that directory does not exist, the
    // empty result means "running from the build tree".
    const QDir installed(QCoreApplication::applicationDirPath() + QStringLiteral("/" BRANTELL_INSTALLED_DEMO_DATA));
    return installed.exists() ? installed.canonicalPath() : QString();
}

QString defaultMediaDirectory()
{
    const QString assets = qEnvironmentVariable("BRANTELL_ASSETS_DIR");
    if (!assets.isEmpty())
        return assets + QStringLiteral("/media");
    const QString installed = installedDataDirectory();
    // With no installed tree, media come from .assets/media under the source directory fixed at
    // build time.
    return installed.isEmpty() ? QStringLiteral(BRANTELL_SOURCE_DIR "/.assets/media") : installed + QStringLiteral("/media");
}

QString defaultCatalogDirectory()
{
    const QString installed = installedDataDirectory();
    return installed.isEmpty() ? QStringLiteral(BRANTELL_DEMO_CATALOG_DIR) : installed + QStringLiteral("/catalog");
}

bool parse(const QStringList &arguments, DemoService::Options *options, QString *error)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Local stand-in of the recipe service."));
    parser.addHelpOption();
    // The default of 0 lets the service take any free port; the address it actually gets is
    // printed once it is listening.
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("Port (0: any free port)."),
                                  QStringLiteral("N"), QStringLiteral("0"));
    const QCommandLineOption catalog(QStringLiteral("catalog"), QStringLiteral("Catalogue directory."),
                                     QStringLiteral("DIR"), defaultCatalogDirectory());
    const QCommandLineOption requestLog(QStringLiteral("request-log"),
                                        QStringLiteral("Append every request to FILE as JSON lines."),
                                        QStringLiteral("FILE"));
    const QCommandLineOption clientConfig(QStringLiteral("client-config"),
                                          QStringLiteral("Write the client's deployment settings to FILE."),
                                          QStringLiteral("FILE"));
    const QCommandLineOption media(QStringLiteral("media"), QStringLiteral("Media directory."),
                                   QStringLiteral("DIR"), defaultMediaDirectory());
    parser.addOptions({port, catalog, requestLog, clientConfig, media});
    // process() deals with --help and unknown options itself by printing and exiting, so only the
    // port value is left to check here.
    parser.process(arguments);
    bool ok = false;
    const uint portNumber = parser.value(port).toUInt(&ok);
    // toUInt fails on text such as "abc" or "-1". Values above 65535 are refused before the
    // narrowing to quint16, which would otherwise wrap 65536 to 0.
    if (!ok || portNumber > 65535) {
        *error = QStringLiteral("--port wants a number from 0 to 65535");
        return false;
    }
    *options = {quint16(portNumber), parser.value(catalog), parser.value(media),
                parser.value(requestLog), parser.value(clientConfig)};
    return true;
}
} // namespace

int main(int argc, char *argv[])
{
    // Pictures are drawn with QPainter, which needs a GUI platform but never a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("demo-service"));

    DemoService::Options options;
    QString error;
    if (!parse(QGuiApplication::arguments(), &options, &error)) {
        std::fprintf(stderr, "demo-service: %s\n", qPrintable(error));
        return 2;
    }
    // Only clip1.mp4 is checked, as a marker for the media set. When it is missing the service is
    // still started, with a warning.
    if (!QDir(options.mediaDirectory).exists(QStringLiteral("clip1.mp4")))
        std::fprintf(stderr, "demo-service: no media in %s (run tools/demo-service/make-media.sh)\n",
                     qPrintable(options.mediaDirectory));
    DemoService service;
    if (!service.start(options, &error)) {
        std::fprintf(stderr, "demo-service: %s\n", qPrintable(error));
        return 1;
    }
    std::printf("listening on %s\n", qPrintable(service.baseUrl()));
    // stdout is fully buffered when it is a pipe, so it is flushed here to make the address
    // readable at once by a process waiting for it.
    std::fflush(stdout);
    return app.exec();
}
