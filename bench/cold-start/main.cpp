// Starts the application against the demo service with a fresh state directory and times, from
// the moment it is started, its first request to the service and the first paint that shows
// every picture of the first row (the application's BRANTELL_MARK_FIRST_ROW line). A bare Qt
// widget window (bare-window.cpp) started the same way to its first paint runs in turn with it. Prints each run
// and the medians. Run it under X to count the window system's share:
//   xvfb-run -a cold-start-bench [--runs N] [--app PATH] [--window WxH]

#include "support/DemoService.h"

#include <QCoreApplication>
#include <QCommandLineParser>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSettings>
#include <QSize>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <time.h>

namespace {
constexpr int kRunTimeoutMs = 20000;
const QByteArray kAppMark = "brantell: first row painted at monotonic ";
const QByteArray kBareMark = "bare window painted at monotonic ";

qint64 monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0.0 : values.at(values.size() / 2);
}

// Starts `program` and waits for a line starting with `mark`; the milliseconds from the start
// to the time the line carries, or a negative value. The process is ended afterwards.
double startToMark(const QString &program, const QStringList &arguments, const QProcessEnvironment &environment,
                   const QByteArray &mark)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setStandardErrorFile(QProcess::nullDevice());
    const qint64 started = monotonicNs();
    process.start(program, arguments);
    double elapsed = -1;
    const QDeadlineTimer deadline(kRunTimeoutMs);
    while (elapsed < 0 && !deadline.hasExpired() && process.state() != QProcess::NotRunning) {
        process.waitForReadyRead(100);
        while (process.canReadLine()) {
            const QByteArray line = process.readLine();
            if (line.startsWith(mark))
                elapsed = (line.mid(mark.size()).split(' ').first().toLongLong() - started) / 1e6;
        }
    }
    process.terminate();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(5000);
    }
    return elapsed;
}

// The earliest request the service logged at or after `sinceMs` (wall clock), as milliseconds
// after it, and its path.
std::pair<double, QString> firstRequestAfter(const QString &logPath, qint64 sinceMs)
{
    QFile log(logPath);
    if (!log.open(QIODevice::ReadOnly))
        return {-1, {}};
    std::pair<double, QString> first{-1, {}};
    while (!log.atEnd()) {
        const QJsonObject entry = QJsonDocument::fromJson(log.readLine()).object();
        const qint64 at = QDateTime::fromString(entry.value(QLatin1String("time")).toString(), Qt::ISODateWithMs)
                              .toMSecsSinceEpoch();
        if (at >= sinceMs && (first.first < 0 || at - sinceMs < first.first))
            first = {double(at - sinceMs), entry.value(QLatin1String("path")).toString().section(QLatin1Char('?'), 0, 0)};
    }
    return first;
}

// The application restores a window size it finds in its placement file.
void placeWindow(const QString &stateRoot, const QString &size)
{
    const QStringList wh = size.split(QLatin1Char('x'));
    if (wh.size() != 2)
        return;
    QSettings placement(stateRoot + QStringLiteral("/xdg_config_home/Brantell/window.ini"), QSettings::IniFormat);
    placement.setValue(QStringLiteral("tablet/size"), QSize(wh[0].toInt(), wh[1].toInt()));
}

QProcessEnvironment freshEnvironment(const QString &stateRoot)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME"})
        environment.insert(QString::fromLatin1(name), stateRoot + QLatin1Char('/') + QString::fromLatin1(name).toLower());
    environment.insert(QStringLiteral("BRANTELL_MARK_FIRST_ROW"), QStringLiteral("1"));
    return environment;
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOption({QStringLiteral("runs"), QStringLiteral("Runs of each."), QStringLiteral("N"), QStringLiteral("7")});
    parser.addOption({QStringLiteral("app"), QStringLiteral("The application."), QStringLiteral("PATH"),
                      QStringLiteral(BRANTELL_APP_PATH)});
    parser.addOption({QStringLiteral("window"), QStringLiteral("The application window's size in pixels (default: the form's)."),
                      QStringLiteral("WxH")});
    parser.process(app);
    const int runs = qMax(1, parser.value(QStringLiteral("runs")).toInt());

    DemoService service;
    if (!service.isRunning()) {
        std::fprintf(stderr, "demo service: %s\n", qPrintable(service.errorString()));
        return 1;
    }
    const QString bareWindow = QCoreApplication::applicationDirPath() + QStringLiteral("/bare-window");
    const QStringList appArguments = {QStringLiteral("--config"), service.clientConfigPath()};

    QList<double> requests, rows, bare;
    for (int i = 0; i < runs; ++i) {
        QTemporaryDir state;
        placeWindow(state.path(), parser.value(QStringLiteral("window")));
        const qint64 wallStart = QDateTime::currentMSecsSinceEpoch();
        const double row = startToMark(parser.value(QStringLiteral("app")), appArguments, freshEnvironment(state.path()),
                                       kAppMark);
        const auto [request, path] = firstRequestAfter(service.requestLogPath(), wallStart);
        const double window = startToMark(bareWindow, {}, QProcessEnvironment::systemEnvironment(),
                                          kBareMark);
        std::printf("run %d: first request %.0f ms (%s), first row painted %.1f ms, bare window painted %.1f ms\n",
                    i + 1, request, qPrintable(path), row, window);
        if (row < 0 || window < 0)
            return 2;
        requests << request;
        rows << row;
        bare << window;
    }
    const double mr = median(rows), mb = median(bare);
    std::printf("median over %d runs: first request %.0f ms, first row painted %.1f ms, bare window painted %.1f ms, "
                "ratio %.2f\n",
                runs, median(requests), mr, mb, mb > 0 ? mr / mb : 0.0);
    return 0;
}
