#include "app/TerminationSignalWatcher.h"

#include <QDir>
#include <QSet>
#include <QtTest>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {
QSet<int> openSockets()
{
    QSet<int> sockets;
    for (const QString &entry : QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::NoDotAndDotDot | QDir::System)) {
        char target[64] = {};
        const QByteArray link = QByteArrayLiteral("/proc/self/fd/") + entry.toLatin1();
        if (::readlink(link.constData(), target, sizeof target - 1) > 0 && qstrncmp(target, "socket:", 7) == 0)
            sockets.insert(entry.toInt());
    }
    return sockets;
}
} // namespace

// The termination handler runs between any two instructions of the interrupted code, which may
// be about to read errno.
class TstTerminationSignalWatcher : public QObject {
    Q_OBJECT
private slots:
    void handlerKeepsErrno_data()
    {
        QTest::addColumn<int>("signalNumber");
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGINT") << SIGINT;
        QTest::newRow("SIGHUP") << SIGHUP;
    }

    void handlerKeepsErrno()
    {
        QFETCH(int, signalNumber);
        const QSet<int> before = openSockets();
        auto watcher = std::make_unique<TerminationSignalWatcher>();
        const QSet<int> pair = openSockets() - before;
        QCOMPARE(pair.size(), 2);
        // Full both ways, so the handler's own write fails and sets errno.
        const QByteArray filler(4096, 'x');
        for (int fd : pair) {
            ::fcntl(fd, F_SETFL, O_NONBLOCK);
            while (::write(fd, filler.constData(), filler.size()) > 0) {
            }
        }

        errno = EDOM;
        ::raise(signalNumber);
        const int after = errno;
        watcher.reset(); // before the event loop would read the filler as signals
        QCOMPARE(after, EDOM);
    }
};

QTEST_MAIN(TstTerminationSignalWatcher)
#include "tst_terminationsignalwatcher.moc"
