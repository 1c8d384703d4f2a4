#pragma once

#include "platform/net/UrlConnection.h"

#include <QObject>
#include <functional>

// One POST to a collector. Done is called once, on the main thread: true only when the
// collector answered with a 2xx status; any other status or a transport error is false.
// The object deletes itself after calling done.
class CollectorPost : public QObject, private UrlConnectionDelegate {
    Q_OBJECT
public:
    using Done = std::function<void(bool delivered)>;

    static CollectorPost *send(const UrlRequest &request, Done done, QObject *parent = nullptr);

private:
    CollectorPost(const UrlRequest &request, Done done, QObject *parent);
    static UrlRequest withUploadLimits(UrlRequest request);

    void connectionDidReceiveResponse(UrlConnection *, int statusCode) override;
    void connectionDidFailWithError(UrlConnection *, const QString &error) override;
    void connectionDidFinishLoading(UrlConnection *) override;
    void finish(bool delivered);

    UrlConnection m_connection;
    Done m_done;
    int m_status = 0;
};
