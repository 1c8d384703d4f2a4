#pragma once

#include <QDesktopServices>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QObject>
#include <QUrl>
#include <QUrlQuery>

// Stands in for the system browser and its user (through QDesktopServices::setUrlHandler): asked
// to open an address, it requests it from the provider without following the redirect, then
// goes where the provider sent it — our loopback listener — as a browser would. A test picks how
// the "user" behaves: approve, refuse, never come back, or one of the forgeries below.
class BrowserAgent : public QObject {
    Q_OBJECT
public:
    enum class Mode {
        Approve,
        Deny,              // the user refuses at the provider
        NeverReturn,       // the tab is closed: nothing comes back
        TamperState,       // another page sends a redirect with a state of its own
        DropState,         // the redirect comes without a state
        TamperChallenge,   // the authorization request is altered on its way: our verifier fails
        StrayPath,         // something requests another path of the listener
        RedirectTwice,     // the redirect is replayed
        CancelDialog,      // the feed dialog is cancelled
    };
    Q_ENUM(Mode)

    explicit BrowserAgent(Mode mode = Mode::Approve) : m_mode(mode)
    {
        QDesktopServices::setUrlHandler(QStringLiteral("http"), this, "openUrl");
    }
    ~BrowserAgent() override { QDesktopServices::unsetUrlHandler(QStringLiteral("http")); }

    void setMode(Mode mode) { m_mode = mode; }
    QList<QUrl> opened;              // every address it was asked to open
    QList<int> listenerStatuses;     // answers of the loopback listener (0: no connection)
    int finishedVisits = 0;

public slots:
    void openUrl(const QUrl &url)
    {
        opened << url;
        if (m_mode == Mode::NeverReturn)
            return;
        QUrl target = url;
        QUrlQuery query(target);
        if (m_mode == Mode::Deny)
            query.addQueryItem(QStringLiteral("deny"), QStringLiteral("1"));
        if (m_mode == Mode::CancelDialog)
            query.addQueryItem(QStringLiteral("cancel"), QStringLiteral("1"));
        if (m_mode == Mode::TamperChallenge) {
            query.removeAllQueryItems(QStringLiteral("code_challenge"));
            query.addQueryItem(QStringLiteral("code_challenge"), QStringLiteral("AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"));
        }
        target.setQuery(query);
        QNetworkRequest request(target);
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        QNetworkReply *reply = m_network.get(request);
        connect(reply, &QNetworkReply::finished, this, [this, reply] {
            reply->deleteLater();
            followRedirect(QUrl(QString::fromUtf8(reply->rawHeader("Location"))));
        });
    }

private:
    void followRedirect(QUrl location)
    {
        QUrlQuery query(location);
        if (m_mode == Mode::TamperState || m_mode == Mode::DropState) {
            query.removeAllQueryItems(QStringLiteral("state"));
            if (m_mode == Mode::TamperState)
                query.addQueryItem(QStringLiteral("state"), QStringLiteral("forged-state"));
        }
        location.setQuery(query);
        if (m_mode == Mode::StrayPath)
            location.setPath(QStringLiteral("/favicon.ico"));
        visit(location, m_mode == Mode::RedirectTwice ? 2 : 1);
    }

    void visit(const QUrl &location, int times)
    {
        QNetworkReply *reply = m_network.get(QNetworkRequest(location));
        connect(reply, &QNetworkReply::finished, this, [this, reply, location, times] {
            reply->deleteLater();
            listenerStatuses << reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            if (times > 1)
                visit(location, times - 1);
            else
                ++finishedVisits;
        });
    }

    Mode m_mode;
    QNetworkAccessManager m_network;
};
