/*
 * Builds the HTTP answers handlers return. Every factory starts from raw() or empty(), so a new
 * Reply has a status, a body and, from raw() only, one Content-Type header. header() appends more
 * headers and returns the Reply for chaining. fail() wraps a message in the service's JSON failure
 * envelope.
 */
#include "Reply.h"

#include <QJsonDocument>

Reply &Reply::header(const QByteArray &name, const QByteArray &value)
{
    // Appends without replacing, so a name set twice is sent twice and contentType() sees the
    // first value.
    headers.append({name, value});
    return *this;
}

QByteArray Reply::contentType() const
{
    // The match ignores case. The result is empty when no Content-Type was set, as for empty() and
    // redirect().
    for (const auto &[name, value] : headers) {
        if (name.compare("content-type", Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

Reply Reply::json(const QJsonObject &object, int status)
{
    return raw(QJsonDocument(object).toJson(QJsonDocument::Compact), "application/json", status);
}

Reply Reply::jsonArray(const QJsonArray &array, int status)
{
    return raw(QJsonDocument(array).toJson(QJsonDocument::Compact), "application/json", status);
}

Reply Reply::raw(const QByteArray &body, const QByteArray &contentType, int status)
{
    Reply reply;
    reply.status = status;
    reply.body = body;
    reply.header("Content-Type", contentType);
    return reply;
}

Reply Reply::text(const QString &text, int status)
{
    return raw(text.toUtf8(), "text/plain; charset=utf-8", status);
}

Reply Reply::empty(int status)
{
    Reply reply;
    reply.status = status;
    return reply;
}

Reply Reply::fail(int status, const QString &description, const QString &code)
{
    QJsonObject data{{QStringLiteral("description"), description}};
    // Without a code the key is left out, so fail(404, "No such resource") gives
    // {"status":"fail","data":{"description":"No such resource"}}.
    if (!code.isEmpty())
        data.insert(QStringLiteral("code"), code);
    return json({{QStringLiteral("status"), QStringLiteral("fail")}, {QStringLiteral("data"), data}},
                status);
}

Reply Reply::redirect(const QString &location)
{
    Reply reply = empty(302);
    reply.header("Location", location.toUtf8());
    return reply;
}

QByteArray Reply::reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 206: return "Partial Content";
    case 302: return "Found";
    case 304: return "Not Modified";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 416: return "Range Not Satisfiable";
    case 500: return "Internal Server Error";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    case 504: return "Gateway Timeout";
    // Unlisted statuses still get a phrase, so the status line is always complete.
    default: return "Status";
    }
}

QByteArray Reply::asciiJson(const QByteArray &utf8Json)
{
    const QString text = QString::fromUtf8(utf8Json);
    QByteArray ascii;
    ascii.reserve(utf8Json.size());
    for (const QChar c : text) {
        if (c.unicode() < 0x80)
            ascii += char(c.unicode());
        else
            ascii += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0')).toLatin1();
    }
    return ascii;
}
