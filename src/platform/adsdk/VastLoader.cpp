/*
 * Fetches a VAST document over HTTP and follows Wrapper documents one by one until an InLine ad, a
 * no-ad answer or an error ends the chain. load() resets the chain and calls fetch(). The reply
 * then drives onReadyRead (size check) and onFinished (status check) into handleDocument, while
 * the deadline drives onTimeout. Unless aborted, a chain ends in one finish(), which emits the
 * outcome with the tracking gathered along the chain.
 */
#include "platform/adsdk/VastLoader.h"

#include "platform/adsdk/VastParser.h"
#include "platform/foundation/Log.h"
#include "platform/net/NetworkAccess.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

// Single-shot and restarted by each fetch(), so every document of a chain gets its own
// kDocumentTimeoutMs rather than sharing one.
VastLoader::VastLoader(QObject *parent) : QObject(parent)
{
    m_deadline.setSingleShot(true);
    connect(&m_deadline, &QTimer::timeout, this, &VastLoader::onTimeout);
}

VastLoader::~VastLoader()
{
    abort();
}

void VastLoader::load(const QUrl &address)
{
    abort();
    m_visited.clear();
    m_gathered = VastAd{};
    m_wrappers = 0;
    m_firstReceived = false;
    fetch(address);
}

void VastLoader::abort()
{
    m_deadline.stop();
    if (QNetworkReply *reply = m_reply.data()) {
        // The reply is cleared and disconnected before abort(), because aborting makes it emit
        // finished; otherwise onFinished would report an error for a load dropped on purpose, and
        // isLoading() would stay true meanwhile.
        m_reply.clear();
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
}

void VastLoader::fetch(const QUrl &address)
{
    if (!NetworkAccess::isWebAddress(address)) {
        // Reported from the event loop, never from inside load().
        QMetaObject::invokeMethod(this, [this] {
            // A bad first address gives UndefinedError (900), a bad wrapper target WrapperError
            // (300).
            finish(Outcome::Kind::Error, m_wrappers ? VastParser::WrapperError : VastParser::UndefinedError,
                   QStringLiteral("the ad address is not http or https"));
        }, Qt::QueuedConnection);
        return;
    }
    m_visited.insert(address);
    QNetworkRequest request(address);
    request.setRawHeader("Accept", "application/xml, text/xml");
    m_reply = NetworkAccess::manager()->get(request);
    connect(m_reply, &QNetworkReply::readyRead, this, &VastLoader::onReadyRead);
    connect(m_reply, &QNetworkReply::finished, this, &VastLoader::onFinished);
    m_deadline.start(kDocumentTimeoutMs);
}

void VastLoader::onReadyRead()
{
    // Nothing is read before the reply finishes, so this sum is every byte received so far; a
    // document is refused as soon as it passes 512 KiB, not after it has fully arrived.
    if (m_reply && m_reply->bytesAvailable() + m_reply->pos() > kMaxDocumentBytes) {
        abort();
        finish(Outcome::Kind::Error, VastParser::XmlParsingError, QStringLiteral("the ad document is too large"));
    }
}

void VastLoader::onTimeout()
{
    abort();
    finish(Outcome::Kind::Error, m_wrappers ? VastParser::WrapperTimeout : VastParser::UndefinedError,
           QStringLiteral("the ad server did not answer in time"));
}

void VastLoader::onFinished()
{
    QNetworkReply *reply = m_reply.data();
    if (!reply)
        return;
    m_reply.clear();
    m_deadline.stop();
    reply->deleteLater();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError || status < 200 || status > 299) {
        // Status 0 means no HTTP answer came, so the network error text is used; a 404 reads "the
        // ad server answered 404".
        const QString why = status ? QStringLiteral("the ad server answered %1").arg(status) : reply->errorString();
        finish(Outcome::Kind::Error, m_wrappers ? VastParser::WrapperError : VastParser::UndefinedError, why);
        return;
    }
    handleDocument(reply->readAll());
}

void VastLoader::handleDocument(const QByteArray &body)
{
    if (!m_firstReceived) {
        m_firstReceived = true;
        emit documentReceived();
    }
    VastParser::Result result = VastParser::parse(body);
    switch (result.kind) {
    case VastParser::Result::Kind::Error:
        finish(Outcome::Kind::Error, result.errorCode, result.message);
        return;
    case VastParser::Result::Kind::Empty:
        // The no-ad document's Error addresses join those of the wrappers; the code is
        // NoAdAfterWrapper (303) only if a wrapper led here, otherwise 0.
        m_gathered.errors += result.ad.errors;
        finish(Outcome::Kind::NoAd, m_wrappers ? VastParser::NoAdAfterWrapper : 0,
               QStringLiteral("the ad server has no ad"));
        return;
    case VastParser::Result::Kind::InLine:
        result.ad.mergeTrackingOf(m_gathered);
        m_gathered = result.ad;
        finish(Outcome::Kind::Ad, 0, {});
        return;
    case VastParser::Result::Kind::Wrapper:
        result.ad.mergeTrackingOf(m_gathered);
        m_gathered = result.ad;
        // Counted before the test, so five wrappers are followed and a sixth fails; a target
        // already fetched in this chain counts as a loop.
        if (++m_wrappers > kMaxWrappers || m_visited.contains(result.wrapperTarget)) {
            finish(Outcome::Kind::Error, VastParser::WrapperLimitReached,
                   QStringLiteral("too many wrappers, or a wrapper loop"));
            return;
        }
        fetch(result.wrapperTarget);
        return;
    }
}

void VastLoader::finish(Outcome::Kind kind, int errorCode, const QString &message)
{
    Outcome outcome;
    outcome.kind = kind;
    outcome.ad = m_gathered;
    outcome.errorCode = errorCode;
    outcome.message = message;
    if (kind != Outcome::Kind::Ad)
        qCInfo(lcAdsdk) << "ad document:" << message;
    emit finished(outcome);
}
