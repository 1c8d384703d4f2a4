/*
 * Starts a CastReceiver with a chosen media duration, appends every envelope it emits through
 * messageReceived to `received`, and offers filtered views of that record. `start` must run before
 * `entry`, which reads the port the receiver got. `tls` is built once and shared by every start in
 * the process.
 */
#pragma once

#include "CastReceiver.h"
#include "ReceiverCertificate.h"

#include "platform/cast/CastNamespace.h"

#include <QJsonDocument>
#include <QList>
#include <QTest>
#include <memory>

// The receiver emulator in the test process, on an ephemeral loopback port over real TLS,
// recording every message senders send it.
struct ReceiverFixture {
    std::unique_ptr<CastReceiver> receiver;
    QList<CastEnvelope> received;

    static const QSslConfiguration &tls()
    {
        // Generated on the first call and held in a function-local static, so every fixture in the
        // process uses one certificate; if generation fails, qFatal ends the whole test run
        // instead of letting a test fail.
        static std::optional<QSslConfiguration> config = [] {
            QString error;
            auto generated = ReceiverCertificate::generate(QStringLiteral("test-receiver"), &error);
            if (!generated)
                qFatal("no receiver certificate: %s", qPrintable(error));
            return generated;
        }();
        return *config;
    }

    // Replaces any earlier receiver. Port 0 lets the system choose a free port, and the error text
    // from listen is dropped: callers only see false.
    bool start(double mediaDuration = 300)
    {
        receiver = std::make_unique<CastReceiver>(QStringLiteral("Kitchen TV"));
        receiver->setMediaDuration(mediaDuration);
        QObject::connect(receiver.get(), &CastReceiver::messageReceived,
                         [this](const CastEnvelope &message) { received.append(message); });
        QString error;
        return receiver->listen(tls(), QHostAddress::LocalHost, 0, &error);
    }
    QString entry() const { return QStringLiteral("127.0.0.1:%1").arg(receiver->port()); }

    // Messages of one namespace and type, in arrival order.
    QList<CastEnvelope> messages(const char *nameSpace, const QString &type = QString()) const
    {
        QList<CastEnvelope> found;
        for (const CastEnvelope &m : received) {
            // An empty `type` matches every message of the namespace.
            if (m.nameSpace == QLatin1String(nameSpace) && (type.isEmpty() || m.type() == type))
                found.append(m);
        }
        return found;
    }
    // "namespace-suffix TYPE -> destination" of everything but heartbeats and status polls.
    QStringList sequence() const
    {
        QStringList lines;
        for (const CastEnvelope &m : received) {
            if (m.nameSpace == QLatin1String(CastNamespace::Heartbeat) || m.type() == QLatin1String("GET_STATUS"))
                continue;
            // Keeps only the last dot-separated part of the namespace, so a LOAD in a namespace
            // ending ".media" sent to a destination beginning with "web-" reads "media LOAD ->
            // transport"; every other destination id appears as it is.
            lines << m.nameSpace.section(QLatin1Char('.'), -1) + QLatin1Char(' ') + m.type() + QStringLiteral(" -> ")
                         + (m.destinationId.startsWith(QLatin1String("web-")) ? QStringLiteral("transport") : m.destinationId);
        }
        return lines;
    }
};
