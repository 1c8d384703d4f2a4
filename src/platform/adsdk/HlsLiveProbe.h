#pragma once

#include "platform/net/HttpGetOperation.h"

#include <QObject>
#include <QUrl>

#include <optional>

// Tells, before a stream plays, whether it is live: its media playlist (the first variant's,
// for a master playlist) has no end marker. The player cannot tell in time: it may show a
// live stream's first frame before or after it knows a length, and may give a live window a
// length. One probe at a time; a new one or abort() drops the one running, silently.
class HlsLiveProbe : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~HlsLiveProbe() override;

    void probe(const QUrl &playlist);
    void abort();

    // What a playlist says: true live, false ends, nullopt not a playlist. A master playlist
    // names its first variant in *variant (resolved against base) and is undecided.
    static std::optional<bool> isLive(const QByteArray &playlist, const QUrl &base, QUrl *variant);

signals:
    void finished(const QUrl &stream, bool live);
    // errorCode: VAST error code (401 unreadable, 403 not a playlist).
    void failed(int errorCode, const QString &message);

private:
    void fetch(const QUrl &address, bool variantAllowed);
    void onPlaylist(const QByteArray &body, const QUrl &address, bool variantAllowed);

    QUrl m_stream;
    HttpGetOperationPtr m_operation;
};
