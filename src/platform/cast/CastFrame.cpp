/*
 * Builds and parses Cast V2 frames. encode() puts an envelope's compact JSON payload into a
 * CastMessage protobuf and prefixes its big-endian length. CastFrameReader gathers bytes through
 * append() and hands out one envelope per next() call, so the caller loops on next() until it gets
 * NeedMore or Broken. After one failure the reader ignores further input and answers Broken on
 * every call.
 */
#include "platform/cast/CastFrame.h"

#include "CastMessage.pb.h"

#include <google/protobuf/stubs/logging.h>

#include <QJsonDocument>
#include <QtEndian>

QByteArray CastFrame::encode(const CastEnvelope &message)
{
    brantell::cast::CastMessage proto;
    proto.set_protocol_version(brantell::cast::CastMessage::CASTV2_1_0);
    proto.set_source_id(message.sourceId.toStdString());
    proto.set_destination_id(message.destinationId.toStdString());
    proto.set_namespace_(message.nameSpace.toStdString());
    proto.set_payload_type(brantell::cast::CastMessage::STRING);
    proto.set_payload_utf8(QJsonDocument(message.payload).toJson(QJsonDocument::Compact).toStdString());

    const std::string body = proto.SerializeAsString();
    // Four bytes are reserved and then overwritten with the body length, so a 300-byte body is
    // preceded by 00 00 01 2C.
    QByteArray frame(4, Qt::Uninitialized);
    qToBigEndian<quint32>(quint32(body.size()), frame.data());
    frame.append(body.data(), qsizetype(body.size()));
    return frame;
}

void CastFrameReader::append(const QByteArray &bytes)
{
    // Once the reader is broken, new bytes are discarded so the buffer stays empty.
    if (!m_broken)
        m_buffer.append(bytes);
}

CastFrameReader::Status CastFrameReader::fail(const QString &why)
{
    m_broken = true;
    m_error = why;
    m_buffer.clear();
    return Status::Broken;
}

CastFrameReader::Status CastFrameReader::next(CastEnvelope &message)
{
    if (m_broken)
        return Status::Broken;
    if (m_buffer.size() < 4)
        return Status::NeedMore;
    const quint32 length = qFromBigEndian<quint32>(m_buffer.constData());
    // The length is checked before waiting for the body, so a bogus length breaks the stream at
    // once instead of buffering toward it.
    if (length > CastFrame::kMaxFrameSize)
        return fail(QStringLiteral("frame of %1 bytes refused").arg(length));
    // The comparison is done in 64 bits, so 4 + length cannot wrap.
    if (quint64(m_buffer.size()) < 4 + quint64(length))
        return Status::NeedMore;

    // A frame that does not parse is reported once by the caller; protobuf would add its own
    // line to standard error for each.
    static const bool quiet = (google::protobuf::SetLogHandler(nullptr), true);
    Q_UNUSED(quiet)
    brantell::cast::CastMessage proto;
    const bool parsed = proto.ParseFromArray(m_buffer.constData() + 4, int(length));
    // The frame is consumed whether or not it parsed; on failure, fail() clears whatever follows
    // it.
    m_buffer.remove(0, 4 + qsizetype(length));
    if (!parsed)
        return fail(QStringLiteral("undecodable frame"));

    // Binary payloads and JSON that is not an object are skipped rather than treated as errors,
    // and the stream stays usable.
    if (proto.payload_type() != brantell::cast::CastMessage::STRING || !proto.has_payload_utf8())
        return Status::Skipped;
    const std::string &text = proto.payload_utf8();
    const QJsonDocument json = QJsonDocument::fromJson(QByteArray::fromRawData(text.data(), qsizetype(text.size())));
    if (!json.isObject())
        return Status::Skipped;

    message.sourceId = QString::fromStdString(proto.source_id());
    message.destinationId = QString::fromStdString(proto.destination_id());
    message.nameSpace = QString::fromStdString(proto.namespace_());
    message.payload = json.object();
    return Status::Message;
}
