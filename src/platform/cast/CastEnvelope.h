#pragma once

#include <QJsonObject>
#include <QString>

// One decoded Cast message: who sent it to whom on which namespace, and its JSON payload.
struct CastEnvelope {
    QString sourceId;
    QString destinationId;
    QString nameSpace;
    QJsonObject payload;

    QString type() const { return payload.value(QLatin1String("type")).toString(); }
    qint64 requestId() const { return payload.value(QLatin1String("requestId")).toInteger(); }
};
