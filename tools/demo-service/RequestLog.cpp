/*
 * Turns each request into a masked JSON entry and keeps it in two places. One is a memory list
 * holding the newest 20000 entries for entries(); the other is one compact line per request in the
 * file given to open(). Target, headers and body are masked separately. append() also works when
 * open() was never called or failed, and then logs to memory only.
 */
#include "RequestLog.h"

#include "platform/foundation/Log.h"

#include <QJsonDocument>
#include <QRegularExpression>
#include <QStringDecoder>

namespace {
// The longest body kept, counted in characters after masking; a longer body is cut and marked with
// its byte size.
constexpr qsizetype kMaxBodyChars = 8192;
constexpr qsizetype kMaxEntries = 20000;
// Only these headers are logged; every other header is left out of the entry.
const QByteArrayList kLoggedHeaders = {"host", "user-agent", "accept", "content-type",
                                       "content-length", "range", "connection", "authorization",
                                       "x-api-key"};
const QByteArrayList kSecretHeaders = {"authorization", "x-api-key"};
} // namespace

RequestLog::RequestLog(QStringList secretPathPrefixes)
    : m_secretPathPrefixes(std::move(secretPathPrefixes))
{
}

bool RequestLog::open(const QString &path, QString *error)
{
    m_file.setFileName(path);
    // Append mode keeps the lines of earlier runs. Text mode writes each "\n" separator as the
    // platform's line ending.
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) {
        *error = m_file.errorString();
        return false;
    }
    return true;
}

void RequestLog::append(const Request &request)
{
    const QJsonObject entry = entryFor(request);
    if (m_entries.size() >= kMaxEntries)
        m_entries.removeFirst();
    m_entries.append(entry);
    if (m_file.isOpen()) {
        m_file.write(QJsonDocument(entry).toJson(QJsonDocument::Compact) + '\n');
        // Flushing after every line leaves the file complete up to the last request.
        m_file.flush();
    }
}

QJsonArray RequestLog::entries(const QString &pathPrefix) const
{
    if (pathPrefix.isEmpty())
        return m_entries;
    QJsonArray matching;
    for (const QJsonValue &entry : m_entries) {
        // Compares against the logged path, which is already masked, so a prefix that includes a
        // secret path segment matches nothing.
        if (entry.toObject().value(QLatin1String("path")).toString().startsWith(pathPrefix))
            matching.append(entry);
    }
    return matching;
}

QJsonObject RequestLog::entryFor(const Request &request) const
{
    QJsonObject entry{
        {QStringLiteral("time"), request.received.toUTC().toString(Qt::ISODateWithMs)},
        {QStringLiteral("method"), request.method},
        {QStringLiteral("path"), redactedTarget(request)},
        {QStringLiteral("headers"), redactedHeaders(request)},
    };
    if (!request.body.isEmpty())
        entry.insert(QStringLiteral("body"), redactedBody(request));
    return entry;
}

QString RequestLog::redactedTarget(const Request &request) const
{
    QString target = request.target();
    for (const QString &prefix : m_secretPathPrefixes) {
        if (!target.startsWith(prefix))
            continue;
        const qsizetype end = target.indexOf(QRegularExpression(QStringLiteral("[/?]")), prefix.size());
        target.replace(prefix.size(), end < 0 ? target.size() - prefix.size() : end - prefix.size(),
                       QStringLiteral("***"));
    }
    return Log::redact(target);
}

QJsonObject RequestLog::redactedHeaders(const Request &request)
{
    QJsonObject headers;
    for (const QByteArray &name : kLoggedHeaders) {
        if (!request.headers.contains(name))
            continue;
        const QByteArray value = request.headers.value(name);
        if (kSecretHeaders.contains(name)) {
            // Keeping the text before the first space keeps the scheme word: "Bearer xyz" logs as
            // "Bearer ***", while "xyz", or a value starting with a space, logs as "***".
            const qsizetype space = value.indexOf(' ');
            headers.insert(QString::fromLatin1(name),
                           space > 0 ? QString::fromLatin1(value.left(space)) + QStringLiteral(" ***")
                                     : QStringLiteral("***"));
        } else {
            headers.insert(QString::fromLatin1(name), Log::redact(value));
        }
    }
    return headers;
}

QString RequestLog::redactedBody(const Request &request)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8(request.body);
    // A body that is not valid UTF-8 is logged by size only, e.g. "<512 bytes>".
    if (utf8.hasError())
        return QStringLiteral("<%1 bytes>").arg(request.body.size());
    QString redacted = Log::redact(text);
    // The size note counts the original bytes, not the characters that were kept.
    if (redacted.size() > kMaxBodyChars) {
        redacted.truncate(kMaxBodyChars);
        redacted += QStringLiteral("...<%1 bytes>").arg(request.body.size());
    }
    return redacted;
}
