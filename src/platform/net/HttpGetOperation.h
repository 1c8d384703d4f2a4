#pragma once

#include "platform/net/UrlConnection.h"

#include <QByteArray>
#include <QObject>
#include <QUrl>
#include <functional>
#include <memory>

class HttpGetOperation;
using HttpGetOperationPtr = std::shared_ptr<HttpGetOperation>;

// One HTTP GET, run by an HttpOperationQueue (or started by hand). Exactly one of the two
// callbacks runs, on the main thread, unless the operation is cancelled first: a cancelled
// operation delivers nothing. Success means an HTTP status of 200-299 and a whole body within
// the kind's cap and deadline (see UrlConnection). The operation counts as finished (and its
// queue moves on) once the callback has returned.
class HttpGetOperation : public QObject, private UrlConnectionDelegate {
    Q_OBJECT
public:
    using Success = std::function<void(HttpGetOperation *, const QByteArray &body)>;
    using Failure = std::function<void(HttpGetOperation *, const QString &error)>;

    // Operations are shared: a queue and its owner's bookkeeping both hold them. They are
    // deleted with deleteLater, so a callback may drop the last reference safely.
    static HttpGetOperationPtr create(const QUrl &url, RequestKind kind = RequestKind::ServiceAnswer);

    void setCompletion(Success onSuccess, Failure onFailure = {});

    const QUrl &url() const { return m_url; }
    int statusCode() const { return m_status; }
    const QByteArray &responseData() const { return m_body; }

    void start();
    void cancel();
    bool isExecuting() const { return m_state == State::Executing; }
    bool isFinished() const { return m_state == State::Finished; }
    bool isCancelled() const { return m_cancelled; }

signals:
    // Emitted once when the operation is over: finished, failed or cancelled.
    void done();

private:
    HttpGetOperation(const QUrl &url, RequestKind kind);
    void connectionDidReceiveResponse(UrlConnection *, int statusCode) override;
    void connectionDidReceiveData(UrlConnection *, const QByteArray &data) override;
    void connectionDidFailWithError(UrlConnection *, const QString &error) override;
    void connectionDidFinishLoading(UrlConnection *) override;
    void complete(bool ok, const QString &error);
    void finish();

    enum class State { Ready, Executing, Finished };
    QUrl m_url;
    Success m_onSuccess;
    Failure m_onFailure;
    UrlConnection m_connection;
    QByteArray m_body;
    int m_status = 0;
    State m_state = State::Ready;
    bool m_cancelled = false;
};
