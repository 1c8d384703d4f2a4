/*
 * Tests the download layer against a local HTTP peer: the shared download queue from
 * VelQueueOperations, single HttpGetOperation requests, UrlEncoder, Channel's picture loading and
 * ListParser. Each network test builds a fresh Peer and VelQueueOperations, adds operations, then
 * spins the event loop with QTRY_* until completions arrive. The peer's order list shows which
 * requests actually reached the server, so a held or cancelled request can be told apart from one
 * that was only not delivered yet. Probe operations started outside the queue give a real round
 * trip to wait on, so a test can assert that something did not happen within that time.
 */
#include "model/Channel.h"
#include "model/ListParser.h"
#include "model/VelQueueOperations.h"
#include "platform/net/UrlEncoder.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/ImageNamed.h"

#include <QBuffer>
#include <QHttpServer>
#include <QHttpServerResponse>
#include <QImage>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

// A local HTTP peer: /page/N answers "N"; /picture answers a 300 x 200 PNG whose middle
// 200 x 200 is green and whose side strips are red; /text answers HTML. It counts requests.
class Peer {
public:
    // Registers the routes before listening; port 0 asks for any free port, and listen returns the
    // chosen one or 0 on failure, which the tests check with QVERIFY(peer.port).
    Peer()
    {
        // The <arg> segment is converted to the lambda's int; each hit is appended to order before
        // answering, so order records arrival order at the server, not completion order at the
        // client.
        server.route(QStringLiteral("/page/<arg>"), [this](int n) {
            order << n;
            return QHttpServerResponse(QByteArray::number(n));
        });
        server.route(QStringLiteral("/picture"), [] {
            // Fills red, then paints columns 50 to 249 green: in a 300 x 200 image the centred 200
            // x 200 square starts at x = (300 - 200) / 2 = 50, which is the part Channel is
            // expected to keep.
            QImage img(300, 200, QImage::Format_RGB32);
            img.fill(Qt::red);
            for (int y = 0; y < 200; ++y)
                for (int x = 50; x < 250; ++x)
                    img.setPixelColor(x, y, Qt::green);
            // Encodes through a QBuffer over a QByteArray so the response body is the PNG bytes in
            // memory.
            QByteArray png;
            QBuffer buf(&png);
            buf.open(QIODevice::WriteOnly);
            img.save(&buf, "PNG");
            return QHttpServerResponse("image/png", png);
        });
        server.route(QStringLiteral("/text"), [] {
            return QHttpServerResponse("text/html", "<html>not a picture</html>");
        });
        port = server.listen(QHostAddress::LocalHost, 0);
    }
    QString url(const QString &path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(path);
    }
    QHttpServer server;
    // Only the /page route appends here, so probes and queued pages share one ordered record.
    QList<int> order;
    quint16 port = 0;
};

class TestDownloads : public QObject {
    Q_OBJECT
private slots:
    void queueRunsOneAtATimeInOrder();
    void suspendHoldsAndResumeContinues();
    void cancelDeliversNothing();
    void urlEncoding_data();
    void urlEncoding();
    void channelShowsCentredSquare();
    void channelShowsGlobeForNonPicture();
    void listParserOrder_data();
    void listParserOrder();
};

// Four requests added at once must each complete with their own body, reach the server as 0, 1, 2,
// 3, never run two at a time, and each remove its own downloadInProgress entry so the map ends
// empty.
void TestDownloads::queueRunsOneAtATimeInOrder()
{
    Peer peer;
    QVERIFY(peer.port);
    VelQueueOperations ops;
    HttpOperationQueue *queue = ops.downloadOperationsQueue();
    QCOMPARE(queue->name(), QStringLiteral("YetToDownloadQueue"));
    QCOMPARE(ops.downloadOperationsQueue(), queue); // made once
    QList<int> delivered;
    int maxRunning = 0;
    for (int i = 0; i < 4; ++i) {
        auto op = HttpGetOperation::create(QUrl(peer.url(QStringLiteral("/page/%1").arg(i))));
        // i is captured by value so each completion checks its own index; everything else by
        // reference, so ops and delivered must outlive the polling below.
        op->setCompletion([&, i](HttpGetOperation *, const QByteArray &body) {
            QCOMPARE(body.toInt(), i);
            delivered << i;
            ops.downloadInProgress().remove(IndexPath{i, 0});
        });
        // Inserted before addOperation so the entry already exists when the completion removes it.
        ops.downloadInProgress().insert(IndexPath{i, 0}, op);
        queue->addOperation(op);
    }
    // The lambda runs again on every QTRY poll, so maxRunning samples how many queued operations
    // were executing at each poll; it stays 1 only if no sampled moment had two running.
    QTRY_VERIFY([&] {
        int running = 0;
        for (const auto &op : queue->operations())
            running += op->isExecuting();
        maxRunning = qMax(maxRunning, running);
        return delivered.size() == 4;
    }());
    QCOMPARE(delivered, QList<int>({0, 1, 2, 3}));
    QCOMPARE(peer.order, QList<int>({0, 1, 2, 3}));
    QCOMPARE(maxRunning, 1);
    QVERIFY(ops.downloadInProgress().isEmpty());
}

// The first completion suspends the queue, so the second request must wait until
// setSuspended(false) and then go out.
void TestDownloads::suspendHoldsAndResumeContinues()
{
    Peer peer;
    VelQueueOperations ops;
    HttpOperationQueue *queue = ops.downloadOperationsQueue();
    QList<int> delivered;
    auto first = HttpGetOperation::create(QUrl(peer.url(QStringLiteral("/page/1"))));
    first->setCompletion([&](HttpGetOperation *, const QByteArray &) {
        delivered << 1;
        queue->setSuspended(true); // like a drag beginning between two pages
    });
    auto second = HttpGetOperation::create(QUrl(peer.url(QStringLiteral("/page/2"))));
    second->setCompletion([&](HttpGetOperation *, const QByteArray &) { delivered << 2; });
    queue->addOperation(first);
    queue->addOperation(second);
    QTRY_COMPARE(delivered, QList<int>({1}));
    // Held: the second request is not even sent while suspended.
    bool probeDone = false;
    auto probe = HttpGetOperation::create(QUrl(peer.url(QStringLiteral("/page/9"))));
    probe->setCompletion([&](HttpGetOperation *, const QByteArray &) { probeDone = true; });
    probe->start(); // outside the queue, to let time pass with a real round trip
    QTRY_VERIFY(probeDone);
    QCOMPARE(delivered, QList<int>({1}));
    // The peer saw 1 and then the probe's 9 but no 2, which shows the second request was never
    // sent, not merely held back after sending.
    QCOMPARE(peer.order, QList<int>({1, 9}));
    queue->setSuspended(false);
    QTRY_COMPARE(delivered, QList<int>({1, 2}));
}

// Cancelling all operations while one is mid-request must deliver no success or failure callback
// to either operation and must not send the queued one.
void TestDownloads::cancelDeliversNothing()
{
    Peer peer;
    QTcpServer silent; // takes the request and answers only after the cancel
    QVERIFY(silent.listen(QHostAddress::LocalHost));
    VelQueueOperations ops;
    HttpOperationQueue *queue = ops.downloadOperationsQueue();
    int callbacks = 0;
    // A generic lambda serves as both the success and the failure callback in the two-argument
    // setCompletion, so a delivery of either kind is counted.
    auto count = [&](HttpGetOperation *, const auto &) { ++callbacks; };
    auto inFlight = HttpGetOperation::create(
        QUrl(QStringLiteral("http://127.0.0.1:%1/page").arg(silent.serverPort())));
    inFlight->setCompletion(count, count);
    auto waiting = HttpGetOperation::create(QUrl(peer.url(QStringLiteral("/page/1"))));
    waiting->setCompletion(count, count);
    queue->addOperation(inFlight);
    queue->addOperation(waiting);
    // Waits until the first operation has really connected and sent its request, so the cancel
    // hits a running operation rather than a queued one.
    QTRY_VERIFY(silent.hasPendingConnections());
    QTcpSocket *socket = silent.nextPendingConnection();
    QTRY_VERIFY(socket->bytesAvailable() > 0); // the request arrived
    // The running one is cancelled first; the queue must not start the waiting one meanwhile.
    bool waitingStarted = false;
    // done is observed during cancelAllOperations; if the queue reacted to the first operation
    // finishing by starting the waiting one, waitingStarted would latch true.
    connect(inFlight.get(), &HttpGetOperation::done, this,
            [&] { waitingStarted = waitingStarted || waiting->isExecuting(); });
    queue->cancelAllOperations();
    QVERIFY(!waitingStarted);
    QCOMPARE(queue->operationCount(), 0);
    QVERIFY(inFlight->isCancelled() && waiting->isCancelled());
    // Replying only after the cancel checks that a late response is not passed to the cancelled
    // operation.
    socket->write("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok");
    socket->flush();
    // The probe's round trip gives the late reply time to be processed before callbacks is read.
    bool probeDone = false;
    auto probe = HttpGetOperation::create(QUrl(peer.url(QStringLiteral("/page/7"))));
    probe->setCompletion([&](HttpGetOperation *, const QByteArray &) { probeDone = true; });
    probe->start();
    QTRY_VERIFY(probeDone);
    QCOMPARE(callbacks, 0);
    QCOMPARE(peer.order, QList<int>({7})); // the waiting one never went out
}

void TestDownloads::urlEncoding_data()
{
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("out");
    QTest::newRow("url characters pass") << "http://a.b/c;d?e=f&g_h-i,j" << "http://a.b/c;d?e=f&g_h-i,j";
    // Space, percent and plus are escaped with lowercase hex: space becomes %20, % becomes %25 and
    // + becomes %2b.
    QTest::newRow("space percent plus") << "a b%c+d" << "a%20b%25c%2bd";
    QTest::newRow("number sign") << "x#y" << "x%23y";
    // The accented letter becomes its two UTF-8 bytes, each escaped.
    QTest::newRow("non-ASCII as UTF-8") << QString::fromUtf8("cr\u00e8me") << "cr%c3%a8me";
    // An empty but non-null input must give an empty, non-null result; a null input is checked in
    // every row below.
    QTest::newRow("empty stays empty") << "" << "";
}

void TestDownloads::urlEncoding()
{
    QFETCH(QString, in);
    QFETCH(QString, out);
    const QString encoded = UrlEncoder::encode(in);
    QCOMPARE(encoded, out);
    // Separates the empty row's result from a null QString.
    QVERIFY(!encoded.isNull());
    QVERIFY(UrlEncoder::encode(QString()).isNull()); // absent in, absent out
}

// A 100 x 100 channel shows a spinning indicator at its centre while loading, then crops the 300 x
// 200 picture to its centred 200 x 200 square, so both sampled corners are green.
void TestDownloads::channelShowsCentredSquare()
{
    Peer peer;
    Channel channel(peer.url(QStringLiteral("/picture")), QRectF(0, 0, 100, 100));
    QVERIFY(channel.mActivityIndicator && channel.mActivityIndicator->isAnimating());
    // The centre of QRectF(0, 0, 100, 100) is (50, 50).
    QCOMPARE(channel.mActivityIndicator->center(), QPointF(50, 50));
    QTRY_VERIFY(!channel.image().isNull());
    QCOMPARE(channel.image().size(), QSizeF(200, 200));
    const QImage shown = channel.image().toImage();
    QCOMPARE(shown.pixelColor(0, 0), QColor(Qt::green));   // the red strips are cut away
    QCOMPARE(shown.pixelColor(199, 199), QColor(Qt::green));
    QCOMPARE(channel.cornerRadius(), 8.0);
    QVERIFY(channel.clipsToBounds());
    QCOMPARE(channel.contentMode(), ImageView::ContentMode::ScaleAspectFill);
    // After loading, the indicator stops and the raw download buffer mData is emptied.
    QVERIFY(!channel.mActivityIndicator->isAnimating());
    QVERIFY(channel.mData.isEmpty());
}

// A response that is not an image, or a failed connection, makes the channel fall back to the
// named globe image, shown aspect-fit instead of aspect-fill.
void TestDownloads::channelShowsGlobeForNonPicture()
{
    Peer peer;
    Channel channel(peer.url(QStringLiteral("/text")), QRectF(0, 0, 100, 100));
    QTRY_VERIFY(!channel.image().isNull());
    QCOMPARE(channel.image(), ImageNamed::image(QStringLiteral("GlobeIcons")));
    QCOMPARE(channel.contentMode(), ImageView::ContentMode::ScaleAspectFit);
    QVERIFY(!channel.mActivityIndicator->isAnimating());
    // A failed connection shows it too.
    Channel refused(QStringLiteral("http://127.0.0.1:1/none.png"), QRectF(0, 0, 50, 50));
    QTRY_COMPARE(refused.image(), ImageNamed::image(QStringLiteral("GlobeIcons")));
}

// Each row pairs XML with the flat list expected when only title elements and id attributes are
// collected.
void TestDownloads::listParserOrder_data()
{
    QTest::addColumn<QString>("xml");
    QTest::addColumn<QStringList>("expected");
    // An attribute value is listed before the text of its own element.
    QTest::newRow("attribute before text")
        << "<list><title id=\"7\">Soup</title></list>" << QStringList{"7", "Soup"};
    // Values follow document order across nesting; the id on item is kept although item is not a
    // chosen field, and other is skipped.
    QTest::newRow("document order")
        << "<list><item id=\"1\"><title>A</title></item><title id=\"2\">B</title><other>x</other></list>"
        << QStringList{"1", "A", "2", "B"};
    // A chosen element whose text is split by a child element is expected to give no entry at all.
    QTest::newRow("text of a chosen element broken by a child")
        << "<list><title>Sou<b>x</b>p</title></list>" << QStringList{};
    // Entities are decoded and CDATA joined into one value, even with no list root.
    QTest::newRow("entities and CDATA") << "<title>Fish &amp; <![CDATA[Chips]]></title>"
                                        << QStringList{"Fish & Chips"};
}

void TestDownloads::listParserOrder()
{
    QFETCH(QString, xml);
    QFETCH(QStringList, expected);
    // One field name and one attribute name are chosen; numEntries must agree with the size of
    // list.
    ListParser parser = ListParser::parser();
    parser.addFieldName(QStringLiteral("title"));
    parser.addAttributeName(QStringLiteral("id"));
    QVERIFY(parser.parseString(xml));
    QCOMPARE(parser.list(), expected);
    QCOMPARE(parser.numEntries(), expected.size());
}

QTEST_MAIN(TestDownloads)
#include "tst_downloads.moc"
