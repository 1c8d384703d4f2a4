// Receiver bytes through the Cast frame reader and the media status decoding. The first byte
// picks the size of the reads the socket would deliver (1..256 bytes).
#include "platform/cast/CastFrame.h"
#include "platform/cast/MediaStatus.h"

#include <QJsonArray>
#include <QLoggingCategory>
#include <cstdio>
#include <cstdlib>

namespace {
// Prints the broken invariant and aborts, so the fuzzer records the input as a crash.
void check(bool condition, const char *what)
{
    if (!condition) {
        std::fprintf(stderr, "invariant broken: %s\n", what);
        std::abort();
    }
}

// The decoded values are discarded. Only the enum ranges and a non-negative position are checked;
// the rest is exercised for crashes alone.
void decodePayload(const CastEnvelope &message)
{
    (void)message.type();
    (void)message.requestId();
    // toArray gives an empty array when "status" is missing or is not an array, so the loop then
    // does nothing.
    for (const QJsonValue &entry : message.payload.value(QLatin1String("status")).toArray()) {
        const std::optional<MediaStatus> status = MediaStatus::fromJson(entry.toObject());
        if (!status)
            continue;
        check(status->playerState >= MediaStatus::Unknown && status->playerState <= MediaStatus::Buffering, "player state in range");
        check(status->idleReason >= MediaStatus::None && status->idleReason <= MediaStatus::Error, "idle reason in range");
        check(status->approximateStreamPosition() >= 0, "position not negative");
        if (status->mediaInformation)
            (void)status->mediaInformation->toJson();
    }
    (void)MediaInformation::fromJson(message.payload.value(QLatin1String("media")).toObject());
}

// What decodes must encode and decode to the same message.
void checkRoundTrip(const CastEnvelope &message)
{
    // A fresh reader, so the re-encoded frame is not mixed with the rest of the fuzz stream.
    CastFrameReader again;
    again.append(CastFrame::encode(message));
    CastEnvelope copy;
    check(again.next(copy) == CastFrameReader::Status::Message, "re-encoded message decodes");
    check(copy.sourceId == message.sourceId && copy.destinationId == message.destinationId
              && copy.nameSpace == message.nameSpace && copy.payload == message.payload,
          "round trip keeps the message");
}
} // namespace

// libFuzzer calls this once before any input. It silences the debug category so hostile input does
// not log on every run.
extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    QLoggingCategory::setFilterRules(QStringLiteral("brantell.debug=false"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // An empty input has no byte to choose the read size from.
    if (size == 0)
        return 0;
    // data[0] from 0 to 255 gives reads of 1 to 256 bytes, for example 0x03 gives reads of 4. The
    // size byte itself is never fed to the reader.
    const size_t chunk = size_t(data[0]) + 1;
    CastFrameReader reader;
    bool broken = false;
    for (size_t offset = 1; offset < size && !broken; offset += chunk) {
        reader.append(QByteArray(reinterpret_cast<const char *>(data + offset), qsizetype(std::min(chunk, size - offset))));
        // The reader may never hold more bytes than the input provided.
        check(reader.buffered() <= qsizetype(size), "buffer bounded by the input");
        // Drains every complete message after each append, since one chunk can finish several
        // frames.
        for (;;) {
            CastEnvelope message;
            const CastFrameReader::Status status = reader.next(message);
            if (status == CastFrameReader::Status::NeedMore)
                break;
            // Once the stream is reported broken, the flag stops the outer loop from feeding any
            // more of the input.
            if (status == CastFrameReader::Status::Broken) {
                check(reader.buffered() == 0, "a broken stream keeps nothing");
                broken = true;
                break;
            }
            if (status == CastFrameReader::Status::Message) {
                decodePayload(message);
                checkRoundTrip(message);
            }
        }
    }
    return 0;
}
