/*
 * Runs one blocking HTTP request for the tests. fetch sends any method through a
 * QNetworkAccessManager, waits on the reply's finished signal and copies the status, error, body
 * and raw headers into an Answer, which then offers JSON and header lookups.
 */
#pragma once

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSignalSpy>

// One HTTP exchange with the demo service, waited for with a timeout; redirects are not
// followed, so a test sees them.
struct Answer {
    // Read from the reply's status attribute, so it stays 0 when no HTTP answer arrived, for
    // example after a timeout or a refused connection.
    int status = 0;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QByteArray body;
    QList<QNetworkReply::RawHeaderPair> headers;
    // False when the wait timed out; the other fields then hold only what the reply had by that
    // moment.
    bool finished = false;

    // Gives an empty object when the body is not a JSON object, so lookups on a failed answer
    // yield undefined values instead of failing.
    QJsonObject json() const { return QJsonDocument::fromJson(body).object(); }
    QByteArray header(const QByteArray &name) const
    {
        // The name is matched case-insensitively and the first match wins when a header repeats;
        // an absent header gives an empty array.
        for (const auto &[key, value] : headers) {
            if (key.compare(name, Qt::CaseInsensitive) == 0)
                return value;
        }
        return {};
    }
};

inline Answer fetch(QNetworkAccessManager &manager, QNetworkRequest request,
                    const QByteArray &method = "GET", const QByteArray &body = {},
                    int timeoutMs = 10000)
{
    // Keeps 3xx answers as they are, so a caller can read their Location header.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    if (method == "POST" && request.header(QNetworkRequest::ContentTypeHeader).isNull())
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
    QNetworkReply *reply = manager.sendCustomRequest(request, method, body);
    QSignalSpy finished(reply, &QNetworkReply::finished);
    Answer answer;
    // QSignalSpy::wait spins an event loop until the signal or the timeout, whichever comes first.
    answer.finished = finished.wait(timeoutMs);
    answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    answer.error = reply->error();
    answer.body = reply->readAll();
    answer.headers = reply->rawHeaderPairs();
    // Freed on a later event-loop turn, after everything needed has been copied out.
    reply->deleteLater();
    return answer;
}

inline Answer fetch(QNetworkAccessManager &manager, const QUrl &url)
{
    return fetch(manager, QNetworkRequest(url));
}
