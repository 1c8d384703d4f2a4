// cast-receiver: a Cast V2 receiver emulator for demos and tests. See README.md.
#include "AvahiPublisher.h"
#include "CastReceiver.h"
#include "ReceiverCertificate.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <cstdio>
#include <unistd.h>

namespace {
// Maps one line from standard input to a receiver action. Names are matched exactly, and the
// ignore-next, fail-next and drop-at forms take the rest of the line after the first space,
// upper-cased, so "fail-next seek" targets SEEK.
void runCommand(CastReceiver &receiver, const QString &command)
{
    if (command == QLatin1String("close-app"))
        receiver.closeApplication();
    else if (command == QLatin1String("drop"))
        receiver.dropConnections();
    else if (command == QLatin1String("mute-heartbeat"))
        receiver.setHeartbeatMuted(true);
    else if (command == QLatin1String("unmute-heartbeat"))
        receiver.setHeartbeatMuted(false);
    else if (command == QLatin1String("fail-next-load"))
        receiver.failNextLoad();
    else if (command == QLatin1String("ignore-next-load"))
        receiver.ignoreNextLoad();
    else if (command.startsWith(QLatin1String("ignore-next ")))
        receiver.faultNextCommand(command.section(' ', 1).toUpper(), CastReceiver::CommandFault::Ignore);
    else if (command.startsWith(QLatin1String("fail-next ")))
        receiver.faultNextCommand(command.section(' ', 1).toUpper(), CastReceiver::CommandFault::Fail);
    else if (command.startsWith(QLatin1String("drop-at ")))
        receiver.faultNextCommand(command.section(' ', 1).toUpper(), CastReceiver::CommandFault::Drop);
    else if (command == QLatin1String("hold-launch"))
        receiver.holdLaunches(true);
    else if (command == QLatin1String("release-launch"))
        receiver.holdLaunches(false);
    else if (command == QLatin1String("finish"))
        receiver.reportFinished();
    else if (command == QLatin1String("quit"))
        QCoreApplication::quit();
    else if (!command.isEmpty() && !receiver.injectBadInput(command))
        std::fprintf(stderr, "unknown command: %s\n", qPrintable(command));
    // Flushes so anything written to standard output while handling the command reaches a reading
    // pipe at once rather than when the buffer fills.
    std::fflush(stdout);
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("cast-receiver"));
    QCommandLineParser parser;
    // The last group of names here (garbage through foreign-status) has no branch in runCommand
    // and reaches the receiver through injectBadInput.
    parser.setApplicationDescription(QStringLiteral(
        "Cast V2 receiver emulator. Commands on standard input: close-app, drop, mute-heartbeat, "
        "unmute-heartbeat, fail-next-load, ignore-next-load, ignore-next|fail-next|drop-at PLAY|PAUSE|SEEK|STOP, hold-launch, release-launch, finish, garbage, huge-frame, truncated, non-object, unknown, "
        "foreign-status, quit."));
    parser.addHelpOption();
    parser.addOption({QStringLiteral("host"), QStringLiteral("Address to listen on (default 127.0.0.1)."), QStringLiteral("address"), QStringLiteral("127.0.0.1")});
    parser.addOption({QStringLiteral("port"), QStringLiteral("Port (default 8009; 0 picks a free one)."), QStringLiteral("port"), QStringLiteral("8009")});
    parser.addOption({QStringLiteral("name"), QStringLiteral("Friendly name."), QStringLiteral("name"), QStringLiteral("Brantell Test Receiver")});
    // This option has no default value, so the duration is applied only when isSet is true below.
    parser.addOption({QStringLiteral("duration"), QStringLiteral("Media duration in seconds instead of probing the media."), QStringLiteral("seconds")});
    parser.addOption({QStringLiteral("no-avahi"), QStringLiteral("Do not advertise through Avahi.")});
    parser.process(app);

    // An address that does not parse gives a null QHostAddress, rejected below.
    const QHostAddress address(parser.value(QStringLiteral("host")));
    bool portOk = false;
    // toUInt fails on text and negatives; the explicit bound stops values above 65535 before the
    // quint16 cast, which would otherwise wrap, e.g. 65546 to 10.
    const uint port = parser.value(QStringLiteral("port")).toUInt(&portOk);
    if (address.isNull() || !portOk || port > 65535) {
        std::fprintf(stderr, "cast-receiver: invalid --host or --port\n");
        return 2;
    }

    CastReceiver receiver(parser.value(QStringLiteral("name")));
    if (parser.isSet(QStringLiteral("duration")))
        receiver.setMediaDuration(parser.value(QStringLiteral("duration")).toDouble());
    QString error;
    const std::optional<QSslConfiguration> tls = ReceiverCertificate::generate(receiver.deviceId(), &error);
    // listen runs only when a certificate was made; either failure prints error and exits with 1,
    // while bad arguments above exit with 2.
    if (!tls || !receiver.listen(*tls, address, quint16(port), &error)) {
        std::fprintf(stderr, "cast-receiver: %s\n", qPrintable(error));
        return 1;
    }

    AvahiPublisher publisher;
    if (!parser.isSet(QStringLiteral("no-avahi"))) {
        // id and fn carry the receiver's device id and friendly name; the other TXT values are
        // fixed strings.
        const QMap<QString, QString> txt{{QStringLiteral("id"), receiver.deviceId()},
                                         {QStringLiteral("fn"), receiver.friendlyName()},
                                         {QStringLiteral("md"), QStringLiteral("Brantell receiver emulator")},
                                         {QStringLiteral("ve"), QStringLiteral("05")},
                                         {QStringLiteral("st"), QStringLiteral("0")}};
        // Publishes receiver.port() rather than the parsed option, which matters when --port 0
        // lets the system pick. A failed publish is only printed; the receiver keeps serving.
        if (publisher.publish(receiver.friendlyName(), QStringLiteral("_googlecast._tcp"), receiver.port(), txt, &error))
            std::printf("advertised as %s\n", qPrintable(receiver.friendlyName()));
        else
            std::printf("not advertised: %s\n", qPrintable(error));
    }
    // Written to standard output and flushed, so a process reading the pipe sees the listening
    // line at once.
    std::printf("listening on %s:%u\n", qPrintable(address.toString()), unsigned(receiver.port()));
    std::fflush(stdout);

    // Commands are read through the event loop, so they interleave with network handling without a
    // second thread.
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char line[256];
        // fgets returns null at end of input or on a read error.
        if (!std::fgets(line, sizeof line, stdin)) {
            input.setEnabled(false); // standard input closed: keep serving until killed
            return;
        }
        // The trailing newline and surrounding spaces are trimmed before matching.
        runCommand(receiver, QString::fromLocal8Bit(line).trimmed());
    });
    return app.exec();
}
