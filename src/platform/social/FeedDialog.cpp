/*
 * Runs one browser dialog at a time. open() creates a loopback listener, adds its redirect address
 * to the dialog's query, starts the time limit and hands the address to the system browser. The
 * listener's redirect, a stray request, the timer, cancel(), a failed start or a newer open() all
 * lead to end(). end() tears the listener down and emits finished.
 */
#include "platform/social/FeedDialog.h"

#include "platform/foundation/Log.h"
#include "platform/social/LoopbackRedirectListener.h"

#include <QDesktopServices>
#include <QUrlQuery>

FeedDialog::FeedDialog(QObject *parent) : QObject(parent)
{
    m_timeLimit.setSingleShot(true);
    // The limit is reported in whole seconds: the default 300000 ms reads "300 s", and a limit
    // under 1000 ms reads "0 s".
    connect(&m_timeLimit, &QTimer::timeout, this, [this] {
        end(false, QUrl(), QStringLiteral("no answer from the browser within %1 s").arg(m_timeLimitMs / 1000));
    });
}

FeedDialog::~FeedDialog() = default;

void FeedDialog::open(const QUrl &dialogUrl, const QList<QPair<QString, QString>> &parameters)
{
    // A newer open() ends the previous dialog first, so that dialog's finished signal goes out
    // before the new listener exists.
    if (m_listener)
        end(false, QUrl(), QStringLiteral("replaced by a newer dialog"));
    m_listener = new LoopbackRedirectListener(QStringLiteral("/dialog-done"), this);
    m_listener->setPageText(QStringLiteral("Done. You can close this window and return to the application."));
    if (!dialogUrl.isValid() || dialogUrl.isEmpty() || !m_listener->listen()) {
        end(false, QUrl(), QStringLiteral("no dialog address or no loopback listener"));
        return;
    }
    connect(m_listener, &LoopbackRedirectListener::redirected, this,
            [this](const QUrl &target) { end(true, target, QString()); });
    connect(m_listener, &LoopbackRedirectListener::strayRequest, this,
            [this](const QString &reason) { end(false, QUrl(), reason); });
    QUrl url = dialogUrl;
    QUrlQuery query(url);
    for (const auto &[name, value] : parameters)
        query.addQueryItem(name, QString::fromLatin1(QUrl::toPercentEncoding(value)));
    query.addQueryItem(QStringLiteral("redirect_uri"),
                       QString::fromLatin1(QUrl::toPercentEncoding(m_listener->redirectUri().toString())));
    url.setQuery(query);
    // The timer starts before the browser is asked to open, so a failed openUrl goes through
    // end(), which stops it again.
    m_timeLimit.start(m_timeLimitMs);
    if (!QDesktopServices::openUrl(url))
        end(false, QUrl(), QStringLiteral("no web browser could be opened"));
}

void FeedDialog::cancel()
{
    end(false, QUrl(), QStringLiteral("cancelled by the user"));
}

void FeedDialog::end(bool completed, const QUrl &resultUrl, const QString &error)
{
    // A null m_listener means no dialog is open. This makes finished fire at most once per open(),
    // and turns a late cancel() or timeout into nothing.
    if (!m_listener)
        return;
    m_timeLimit.stop();
    m_listener->close();
    // Cutting the listener's connections before it is deleted keeps any later signal from it away
    // from this dialog.
    m_listener->disconnect(this);
    m_listener->deleteLater();
    m_listener = nullptr;
    if (!error.isEmpty())
        qCInfo(lcSocial) << "feed dialog:" << error;
    emit finished(completed, resultUrl, error);
}
