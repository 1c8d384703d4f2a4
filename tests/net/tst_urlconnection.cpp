/*
 * Tests UrlConnection, the HTTP path under every request, against a local DemoService that can be
 * set to misbehave and against an EndlessPeer whose chunked answer never ends. It also tests
 * ImageLoader's decoding and its picture cache. A Recorder collects one connection's statuses,
 * body, error and finish, and run() starts a connection and waits until the Recorder reports it
 * over. init clears service faults and request limits before every test, so a limit or fault set
 * in one test does not reach the next.
 */
#include "platform/net/ImageLoader.h"
#include "platform/net/NetworkAccess.h"
#include "platform/net/RequestLimits.h"
#include "platform/net/UrlConnection.h"
#include "support/DemoService.h"

#include <QBuffer>
#include <QImageReader>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTcpSocket>
#include <QTimer>
#include <QtTest>

#include <sys/stat.h>

namespace {

// What one connection delivered, in order.
class Recorder : public UrlConnectionDelegate {
public:
    // One entry per response reported; a followed redirect should leave only the final one.
    QList<int> statuses;
    QByteArray body;
    QString error;
    bool finished = false;
    // A connection is over once it has finished or failed; run() waits on this.
    bool over() const { return finished || !error.isEmpty(); }
    void connectionDidReceiveResponse(UrlConnection *, int statusCode) override { statuses << statusCode; }
    // Data can arrive in several calls, so it is appended.
    void connectionDidReceiveData(UrlConnection *, const QByteArray &data) override { body += data; }
    void connectionDidFailWithError(UrlConnection *, const QString &e) override { error = e; }
    void connectionDidFinishLoading(UrlConnection *) override { finished = true; }
};

// A peer that answers every request with a chunked body that never ends: a chunk of `chunk`
// bytes every `periodMs`.
class EndlessPeer : public QObject {
public:
    // On each request the peer reads and discards it, then sends headers for a chunked answer. The
    // timer then writes one chunk of m_chunk spaces to every connected socket, and no closing
    // zero-size chunk is ever sent.
    EndlessPeer(int chunk, int periodMs) : m_chunk(chunk)
    {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            QTcpSocket *socket = m_server.nextPendingConnection();
            connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                socket->readAll();
                socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
                              "Transfer-Encoding: chunked\r\n\r\n");
                m_sockets << socket;
            });
        });
        connect(&m_timer, &QTimer::timeout, this, [this] {
            const QByteArray data(m_chunk, ' ');
            for (QTcpSocket *socket : std::as_const(m_sockets))
                if (socket->state() == QAbstractSocket::ConnectedState)
                    socket->write(QByteArray::number(m_chunk, 16) + "\r\n" + data + "\r\n");
        });
        // No port is given, so the server takes a free one on loopback, which url() reads back.
        m_server.listen(QHostAddress::LocalHost);
        m_timer.start(periodMs);
    }
    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/x").arg(m_server.serverPort())); }

private:
    QTcpServer m_server;
    QTimer m_timer;
    QList<QPointer<QTcpSocket>> m_sockets;
    int m_chunk;
};

// Encodes a solid image of the given size as PNG; a single colour compresses to few bytes, which
// pictureBeyondBudgetIsRefused relies on.
QByteArray png(int width, int height, QColor colour = Qt::green)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

// The one HTTP path under every request: final statuses through redirects, where redirects may
// go, body caps, deadlines, short bodies and the addresses it fetches at all.
class TstUrlConnection : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY2(m_service.isRunning(), qPrintable(m_service.errorString()));
        QVERIFY(m_dir.isValid());
        ::umask(022);
        // 1 << 20 bytes (1 MiB) of disk cache under the temporary dir. The umask of 022 leaves
        // group and other read bits open, so pictureCacheIsOwnerOnly can pass only if the cache
        // itself restricts its permissions.
        NetworkAccess::enableDiskCache(1 << 20, m_dir.filePath("cache/pictures"));
    }
    void init()
    {
        // Faults and limits persist across tests, so each test starts from defaults.
        QVERIFY(m_service.clearFaults());
        RequestLimits::restoreDefaults();
    }

    void redirects_data();
    void redirects();
    void redirectPolicy_data();
    void redirectPolicy();
    void bodyBeyondCapFails_data();
    void bodyBeyondCapFails();
    void deadlineEndsTrickle();
    void shortBodyFails_data();
    void shortBodyFails();
    void onlyWebAddresses_data();
    void onlyWebAddresses();
    void tallPictureIsFittedThenCropped_data();
    void tallPictureIsFittedThenCropped();
    void pictureBeyondBudgetIsRefused();
    void pictureCacheIsOwnerOnly();

private:
    // Runs one request to the end (or fails the test after 20 s).
    void run(const UrlRequest &request, Recorder *recorder)
    {
        UrlConnection connection(request, recorder);
        connection.start();
        QTRY_VERIFY_WITH_TIMEOUT(recorder->over(), 20000);
    }

    DemoService m_service;
    QTemporaryDir m_dir;
};

void TstUrlConnection::redirects_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("followed");
    QTest::newRow("same origin") << "self" << "/browse/channel.php?id=quick" << QByteArray() << true;
    QTest::newRow("same origin, POST keeps its body") << "self" << "/login.php?appId=4"
                                                       << QByteArray("user=demo&pass=x") << true;
    QTest::newRow("other origin, nothing secret") << "other" << "/browse/channel.php?id=quick"
                                                  << QByteArray() << true;
    // An auth-token in the query counts as secret, so a redirect to another origin is refused.
    QTest::newRow("other origin, a token") << "other" << "/browse/channel.php?id=quick&auth-token=1"
                                           << QByteArray() << false;
    // A POST body is not sent to another origin either.
    QTest::newRow("other origin, a POST body") << "other" << "/login.php?appId=4"
                                               << QByteArray("user=demo&pass=x") << false;
}

void TstUrlConnection::redirects()
{
    QFETCH(QString, target);
    QFETCH(QString, path);
    QFETCH(QByteArray, body);
    QFETCH(bool, followed);
    // Faults are set per route, which is the path without its query.
    const QString route = path.left(path.indexOf('?'));
    DemoService::Fault fault;
    fault.path = route;
    fault.redirect = target;
    fault.times = 1;
    QVERIFY(m_service.setFault(fault));
    // Counts earlier requests to the route so that only this test's requests end up in seen.
    const qsizetype before = m_service.requests(route).size();
    Recorder recorder;
    // A body makes the request a POST.
    run({.url = m_service.url(path), .httpMethod = body.isEmpty() ? "GET" : "POST", .httpBody = body},
        &recorder);
    const QList<QJsonObject> seen = m_service.requests(route).mid(before);
    if (followed) {
        // The status is the final answer's, not the redirect's.
        QVERIFY2(recorder.finished, qPrintable(recorder.error));
        QCOMPARE(recorder.statuses.size(), 1);
        QVERIFY(recorder.statuses.first() < 300 || recorder.statuses.first() >= 400);
        QCOMPARE(seen.size(), 2);
        // The service records the body with the password value masked; matching it shows the POST
        // body reached the redirect target too.
        if (!body.isEmpty())
            QCOMPARE(seen.last().value("body").toString(), QStringLiteral("user=demo&pass=***"));
    } else {
        QCOMPARE(recorder.error, QStringLiteral("redirect refused"));
        QVERIFY(recorder.statuses.isEmpty());
        QCOMPARE(seen.size(), 1); // nothing went to the other origin
    }
}

void TstUrlConnection::redirectPolicy_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("headerOrBody");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("same origin with a token") << "https://a.example/x?auth-token=1" << "https://a.example/y" << "" << true;
    QTest::newRow("other host with a token") << "https://a.example/x?auth-token=1" << "https://b.example/x" << "" << false;
    QTest::newRow("other port with a session") << "http://a.example/x?session-id=s" << "http://a.example:8080/x" << "" << false;
    QTest::newRow("other scheme with a key header") << "http://a.example/x" << "https://a.example/x" << "header" << false;
    QTest::newRow("other host with a body") << "http://a.example/x" << "http://b.example/x" << "body" << false;
    QTest::newRow("other host, nothing secret") << "http://a.example/p.jpg" << "http://cdn.example/p.jpg" << "" << true;
    QTest::newRow("https to http, nothing secret") << "https://a.example/p.jpg" << "http://a.example/p.jpg" << "" << false;
    QTest::newRow("to a local file") << "http://a.example/p.jpg" << "file:///etc/passwd" << "" << false;
}

// Checks mayFollowRedirect on its own, with no network. A request with a token or session in its
// query, an X-Api-Key header, or a body may not leave its scheme, host and port. A plain request
// may go to another host, but not from https to http or to a file URL.
void TstUrlConnection::redirectPolicy()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, headerOrBody);
    QFETCH(bool, allowed);
    UrlRequest request{.url = QUrl(from)};
    if (headerOrBody == QLatin1String("header"))
        request.headers.append(qMakePair(QByteArray("X-Api-Key"), QByteArray("k")));
    else if (headerOrBody == QLatin1String("body"))
        request.httpBody = "a=1";
    QCOMPARE(UrlConnection::mayFollowRedirect(request, QUrl(from), QUrl(to)), allowed);
}

void TstUrlConnection::bodyBeyondCapFails_data()
{
    QTest::addColumn<bool>("declared");
    QTest::newRow("declared length") << true;
    QTest::newRow("chunked, no length") << false;
}

// The cap is exceeded by one byte, once with a declared length from the service and once with an
// endless chunked answer that has no length, so both cases must end in the same error.
void TstUrlConnection::bodyBeyondCapFails()
{
    QFETCH(bool, declared);
    // A 64 KiB body cap and a 20000 ms deadline for service answers.
    RequestLimits::setForKind(RequestKind::ServiceAnswer, {64 * 1024, 20000});
    std::unique_ptr<EndlessPeer> endless;
    QUrl url = m_service.url("/index.php");
    if (declared) {
        DemoService::Fault fault;
        fault.path = QStringLiteral("/index.php");
        fault.bodyBytes = 64 * 1024 + 1;
        QVERIFY(m_service.setFault(fault));
    } else {
        // 16 KiB every 5 ms passes 64 KiB within a few ticks.
        endless = std::make_unique<EndlessPeer>(16 * 1024, 5);
        url = endless->url();
    }
    Recorder recorder;
    run({.url = url}, &recorder);
    QCOMPARE(recorder.error, QStringLiteral("answer too large"));
    // No more than the cap reaches the delegate before the failure.
    QVERIFY(recorder.body.size() <= 64 * 1024);

    // Within the cap the same answer is whole.
    RequestLimits::restoreDefaults();
    // The endless peer never gives a whole answer, so only the declared case is retried with
    // default limits.
    if (declared) {
        Recorder whole;
        run({.url = url}, &whole);
        QVERIFY2(whole.finished, qPrintable(whole.error));
        QCOMPARE(whole.body.size(), 64 * 1024 + 1);
    }
}

void TstUrlConnection::deadlineEndsTrickle()
{
    // A byte-a-while answer never trips the inactivity timeout; the overall deadline ends it.
    RequestLimits::setForKind(RequestKind::Picture, {8 << 20, 700});
    EndlessPeer trickle(1, 50);
    Recorder recorder;
    QElapsedTimer clock;
    clock.start();
    run({.url = trickle.url(), .kind = RequestKind::Picture}, &recorder);
    QCOMPARE(recorder.error, QStringLiteral("timed out"));
    // Bytes did arrive, so the end came from the deadline and not from silence.
    QVERIFY(!recorder.body.isEmpty());
    QVERIFY(clock.elapsed() >= 600);
}

void TstUrlConnection::shortBodyFails_data()
{
    QTest::addColumn<bool>("reset");
    QTest::newRow("closed early") << false;
    QTest::newRow("reset mid-body") << true;
}

// truncate cuts the body short, and reset ends it with a reset instead of a close; either way the
// connection must fail and never report finished.
void TstUrlConnection::shortBodyFails()
{
    QFETCH(bool, reset);
    DemoService::Fault fault;
    fault.path = QStringLiteral("/browse/channel.php");
    fault.truncate = true;
    fault.reset = reset;
    QVERIFY(m_service.setFault(fault));
    // The transport does not always notice; repeat so a cut accepted as whole shows up.
    for (int i = 0; i < 15; ++i) {
        Recorder recorder;
        run({.url = m_service.url("/browse/channel.php?id=quick")}, &recorder);
        // On failure the body accepted as whole is printed.
        QVERIFY2(!recorder.finished, recorder.body.constData());
        QVERIFY(!recorder.error.isEmpty());
    }
}

void TstUrlConnection::onlyWebAddresses_data()
{
    QTest::addColumn<QString>("address");
    QTest::newRow("local picture") << "file:PICTURE";
    QTest::newRow("data") << "data:application/json,{}";
    QTest::newRow("no host") << "http:///x";
    QTest::newRow("relative") << "/index.php";
}

// UrlConnection refuses anything but a web address with a host, even a readable local PNG;
// "file:PICTURE" is replaced with that file's URL.
void TstUrlConnection::onlyWebAddresses()
{
    QFETCH(QString, address);
    QTemporaryDir dir;
    QFile picture(dir.filePath("p.png"));
    QVERIFY(picture.open(QIODevice::WriteOnly));
    picture.write(png(20, 20));
    picture.close();
    address.replace(QLatin1String("file:PICTURE"), QUrl::fromLocalFile(picture.fileName()).toString());
    Recorder recorder;
    run({.url = QUrl(address)}, &recorder);
    QCOMPARE(recorder.error, QStringLiteral("unsupported URL"));
    QVERIFY(recorder.body.isEmpty());

    // Pictures refuse them too.
    bool delivered = false;
    // Starts non-null, so a null result proves the callback delivered one.
    QImage got(1, 1, QImage::Format_RGB32);
    QObject context;
    // ImageLoader must still call back, with a null image, for an address it refuses.
    ImageLoader::sharedLoader().load(QUrl(address), QSize(10, 10), &context, [&](const QImage &image) {
        delivered = true;
        got = image;
    });
    QTRY_VERIFY(delivered);
    QVERIFY(got.isNull());
}

void TstUrlConnection::tallPictureIsFittedThenCropped_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSize>("tile");
    QTest::newRow("1 x 8000 into a tile") << QSize(1, 8000) << QSize(240, 180);
    QTest::newRow("8000 x 1 into a tile") << QSize(8000, 1) << QSize(240, 180);
    QTest::newRow("wide into square") << QSize(300, 200) << QSize(100, 100);
    QTest::newRow("small scaled up") << QSize(16, 9) << QSize(160, 90);
}

// decodeScaled must return exactly the tile size whatever the picture's shape, including scaling
// 16 x 9 up to 160 x 90, and keep the picture's green at the tile's centre.
void TstUrlConnection::tallPictureIsFittedThenCropped()
{
    QFETCH(QSize, picture);
    QFETCH(QSize, tile);
    const QImage image = ImageLoader::decodeScaled(png(picture.width(), picture.height()), tile);
    QCOMPARE(image.size(), tile);
    QCOMPARE(image.pixelColor(tile.width() / 2, tile.height() / 2), QColor(Qt::green));
}

void TstUrlConnection::pictureBeyondBudgetIsRefused()
{
    // Called first because the test expects the shared loader to have set QImageReader's
    // allocation limit, which the next checks read.
    ImageLoader::sharedLoader();
    QVERIFY(QImageReader::allocationLimit() > 0);
    QVERIFY(QImageReader::allocationLimit() <= ImageLoader::kAllocationLimitMB);
    // 5000 x 5000 is 25 megapixels, a few kilobytes as a PNG.
    const QByteArray bytes = png(5000, 5000);
    QVERIFY(bytes.size() < 1 << 20);
    // 25 megapixels must be refused with a null image, while 4000 x 3000, 12 megapixels, still
    // decodes.
    QVERIFY(ImageLoader::decodeScaled(bytes, QSize(240, 180)).isNull());
    QVERIFY(!ImageLoader::decodeScaled(png(4000, 3000), QSize(240, 180)).isNull());
}

void TstUrlConnection::pictureCacheIsOwnerOnly()
{
    const auto others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
                        | QFile::WriteOther | QFile::ExeOther;
    // The cache directory created in initTestCase must grant nothing to group or others.
    QCOMPARE(QFileInfo(m_dir.filePath("cache/pictures")).permissions() & others, QFileDevice::Permissions());
}

QTEST_MAIN(TstUrlConnection)
#include "tst_urlconnection.moc"
