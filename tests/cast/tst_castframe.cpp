/*
 * Checks the length-prefixed frame codec. CastFrame::encode writes a 4-byte big-endian body length
 * followed by the body. CastFrameReader takes bytes through append and reports a status from each
 * next call. The tests feed it complete, split, cut, oversized and altered frames, and check that
 * each input is reported as Message, NeedMore, Skipped or Broken. They also check that a Broken
 * reader stays Broken.
 */
#include "platform/cast/CastFrame.h"
#include "platform/cast/CastNamespace.h"

#include <QJsonArray>
#include <QTest>
#include <QtEndian>

// The frame reader is the first thing that touches receiver bytes.
class TestCastFrame : public QObject {
    Q_OBJECT

    static CastEnvelope sample()
    {
        // The payload's type and requestId are what the round trip later reads back through type()
        // and requestId(), so a change here must be mirrored in those checks.
        return {QStringLiteral("receiver-0"), QStringLiteral("sender-1"), QString::fromLatin1(CastNamespace::Receiver),
                QJsonObject{{QStringLiteral("type"), QStringLiteral("RECEIVER_STATUS")}, {QStringLiteral("requestId"), 7}}};
    }
    // Builds only the header, so a row can claim any length without supplying a body that matches
    // it.
    static QByteArray lengthPrefix(quint32 length)
    {
        QByteArray header(4, Qt::Uninitialized);
        qToBigEndian<quint32>(length, header.data());
        return header;
    }

private slots:
    void roundTripAcrossSplitReads()
    {
        // Two frames back to back make the reader find the second boundary right after consuming
        // the first.
        const QByteArray frame = CastFrame::encode(sample()) + CastFrame::encode(sample());
        CastFrameReader reader;
        CastEnvelope message;
        int decoded = 0;
        for (char byte : frame) { // one byte at a time, the worst split a socket can give
            reader.append(QByteArray(1, byte));
            // Draining with while until the status is no longer Message leaves nothing decodable
            // behind in the buffer after each append.
            while (reader.next(message) == CastFrameReader::Status::Message) {
                ++decoded;
                QCOMPARE(message.sourceId, QStringLiteral("receiver-0"));
                QCOMPARE(message.nameSpace, QString::fromLatin1(CastNamespace::Receiver));
                QCOMPARE(message.type(), QStringLiteral("RECEIVER_STATUS"));
                QCOMPARE(message.requestId(), 7);
            }
        }
        QCOMPARE(decoded, 2);
        // Zero buffered bytes shows both frames were consumed exactly, with no leftover from the
        // boundary between them.
        QCOMPARE(reader.buffered(), 0);
    }

    void badInput_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("expected");
        const auto broken = int(CastFrameReader::Status::Broken);
        const auto skipped = int(CastFrameReader::Status::Skipped);
        const auto needMore = int(CastFrameReader::Status::NeedMore);

        // The header alone condemns this frame: the 16 trailing bytes are far short of the claimed
        // length, yet the expected status is Broken, not NeedMore.
        QTest::newRow("length of 2 GB") << lengthPrefix(0x80000000u) + QByteArray(16, 'x') << broken;
        // No body follows, so the size limit must be applied to the header before any waiting for
        // data.
        QTest::newRow("one byte over 64 KiB") << lengthPrefix(CastFrame::kMaxFrameSize + 1) << broken;
        QTest::newRow("garbage body") << lengthPrefix(12) + QByteArray("\xff\xff\xff\xff not pb", 12) << broken;
        QByteArray frame = CastFrame::encode(sample());
        // Dropping 5 bytes and rewriting the header to cut.size() - 4 gives a frame whose length
        // is consistent but whose encoded body ends early; e.g. a 100-byte frame becomes 95 bytes
        // with a header of 91.
        QByteArray cut = frame.left(frame.size() - 5);
        qToBigEndian<quint32>(quint32(cut.size() - 4), cut.data());
        QTest::newRow("truncated protobuf") << cut << broken;
        // An intact frame short by one byte is still only incomplete, unlike the rewritten cut
        // above.
        QTest::newRow("frame not complete yet") << frame.left(frame.size() - 1) << needMore;

        CastEnvelope array = sample();
        // An empty payload puts the two characters "{}" in the body, which the replacements below
        // locate with indexOf.
        array.payload = {};
        QByteArray arrayFrame = CastFrame::encode(array);
        // The replacement has the same length as "{}", so every byte count in the frame stays
        // valid and only the JSON meaning changes.
        arrayFrame.replace(arrayFrame.indexOf("{}"), 2, "[]");
        QTest::newRow("JSON array payload") << arrayFrame << skipped;
        QByteArray notJson = CastFrame::encode(array);
        notJson.replace(notJson.indexOf("{}"), 2, "{x");
        QTest::newRow("payload is not JSON") << notJson << skipped;
    }

    void badInput()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, expected);
        CastFrameReader reader;
        reader.append(bytes);
        CastEnvelope message;
        QCOMPARE(int(reader.next(message)), expected);
        // Only Broken rows check persistence; Skipped and NeedMore leave the reader usable.
        if (expected == int(CastFrameReader::Status::Broken)) {
            // A broken stream stays broken: nothing after it is trusted.
            reader.append(CastFrame::encode(sample()));
            QCOMPARE(reader.next(message), CastFrameReader::Status::Broken);
            QVERIFY(!reader.error().isEmpty());
        }
    }

    void largestFrameIsAccepted()
    {
        CastEnvelope big = sample();
        big.payload.insert(QStringLiteral("pad"), QString(int(CastFrame::kMaxFrameSize) - 200, QLatin1Char('a')));
        QByteArray frame = CastFrame::encode(big);
        const quint32 length = qFromBigEndian<quint32>(frame.constData());
        QVERIFY(length <= CastFrame::kMaxFrameSize);
        CastFrameReader reader;
        reader.append(frame);
        CastEnvelope message;
        QCOMPARE(reader.next(message), CastFrameReader::Status::Message);
    }
};

// No GUI objects are involved, so a GUI-less application suffices.
QTEST_GUILESS_MAIN(TestCastFrame)
#include "tst_castframe.moc"
