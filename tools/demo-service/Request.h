#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QMap>
#include <QString>
#include <QUrl>
#include <QUrlQuery>

// One HTTP request as the handlers see it: a copy of what arrived, so it can outlive the
// server's own request object (delayed answers).
struct Request {
    QString method;                    // "GET", "POST", ...
    QUrl url;                          // path and query as sent
    QMap<QByteArray, QByteArray> headers; // names in lower case
    QByteArray body;
    QDateTime received;

    QString path() const { return url.path(QUrl::FullyDecoded); }
    // Path and query, percent-encoding kept, as written in the request log.
    QString target() const;
    bool hasParam(const QString &name) const;
    // Query value, fully decoded; empty when absent.
    QString param(const QString &name) const;
    // Value of an application/x-www-form-urlencoded body field ("+" reads as a space).
    QString formValue(const QString &name) const;
    QByteArray header(const QByteArray &lowerCaseName) const { return headers.value(lowerCaseName); }
};
