#pragma once

#include "platform/cast/CastEnvelope.h"

#include <QByteArray>
#include <optional>

// Cast V2 framing: a 4-byte big-endian length, then a CastMessage protobuf of that length.
// Frames above kMaxFrameSize are refused: no receiver message comes near it, and a length
// that large means the stream is garbage or hostile.
namespace CastFrame {
inline constexpr quint32 kMaxFrameSize = 64 * 1024;

QByteArray encode(const CastEnvelope &message);
} // namespace CastFrame

// Cuts a byte stream into messages. A frame that is too large or does not decode breaks the
// stream for good (the connection must be dropped); a frame that decodes but carries no JSON
// object is skipped.
class CastFrameReader {
public:
    enum class Status { NeedMore, Message, Skipped, Broken };

    void append(const QByteArray &bytes);
    // Takes the next complete frame off the buffer.
    Status next(CastEnvelope &message);
    QString error() const { return m_error; }
    qsizetype buffered() const { return m_buffer.size(); }

private:
    Status fail(const QString &why);

    QByteArray m_buffer;
    QString m_error;
    bool m_broken = false;
};
