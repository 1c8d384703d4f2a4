#pragma once

#include "support/DemoService.h"

#include <QJsonObject>
#include <QStringList>
#include <QtGlobal>

// The demo service's logged requests after the first `seen`, whose path starts with prefix.
inline QList<QJsonObject> requestsSince(const DemoService &service, qsizetype seen, const QString &prefix)
{
    QList<QJsonObject> found;
    for (const QJsonObject &request : service.requests().mid(seen))
        if (request.value("path").toString().startsWith(prefix))
            found << request;
    return found;
}

// Every line the process logs from the moment capturedLogLines() is first called, so a test
// can look for secrets in them.
inline QStringList &capturedLogLines()
{
    static QStringList lines;
    static QtMessageHandler previous = nullptr;
    static const bool installed = [] {
        previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &context, const QString &message) {
            lines << QString::fromUtf8(context.category) + QLatin1Char(' ') + message;
            if (previous)
                previous(type, context, message);
        });
        return true;
    }();
    Q_UNUSED(installed)
    return lines;
}
