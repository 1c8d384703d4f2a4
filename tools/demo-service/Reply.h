#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>

// One HTTP answer built by a handler; the front end writes it to the socket.
struct Reply {
    int status = 200;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    // Send the headers and half the body, then hold the connection open without another byte
    // (a download that stalls midway).
    bool stall = false;

    Reply &header(const QByteArray &name, const QByteArray &value);
    QByteArray contentType() const;

    static Reply json(const QJsonObject &object, int status = 200);
    static Reply jsonArray(const QJsonArray &array, int status = 200);
    static Reply raw(const QByteArray &body, const QByteArray &contentType, int status = 200);
    static Reply text(const QString &text, int status = 200);
    static Reply empty(int status);
    // {"status":"fail","data":{"code":...,"description":...}}, the service's failure envelope.
    static Reply fail(int status, const QString &description, const QString &code = {});
    static Reply redirect(const QString &location);

    static QByteArray reasonPhrase(int status);
    // The same JSON text with every character beyond ASCII written as a \uXXXX escape.
    static QByteArray asciiJson(const QByteArray &utf8Json);
};
