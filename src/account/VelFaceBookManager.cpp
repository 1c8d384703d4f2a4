/*
 * Holds one shared manager that drives a social session and a feed dialog and reports results to
 * its delegate. For state changes: Open posts FBStateChange and fetches the profile,
 * ClosedLoginFailed and Closed close the session and clear its token, and any error text also
 * shows an alert. Publishing a recipe opens the feed dialog with fields from the recipe and
 * settings. The dialog's result URL is searched for post_id, and the outcome reaches the delegate
 * as a bool.
 */
#include "account/VelFaceBookManager.h"

#include "app/VelNotificationNames.h"
#include "model/RecipeDetail.h"
#include "platform/foundation/AlertPresenter.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Settings.h"
#include "platform/social/FeedDialog.h"
#include "platform/ui/ProgressOverlay.h"

#include <QUrl>

VelFaceBookManager &VelFaceBookManager::sharedManager()
{
    // A function-local static, made on first use and shared from then on.
    static VelFaceBookManager manager;
    return manager;
}

VelFaceBookManager::VelFaceBookManager()
    : m_session(new SocialSession(this)), m_feedDialog(new FeedDialog(this))
{
    connect(m_session, &SocialSession::stateChanged, this,
            [this](SocialSession::State state, const QString &error) { sessionStateChanged(m_session, state, error); });
    connect(m_feedDialog, &FeedDialog::finished, this, &VelFaceBookManager::feedDialogFinished);
}

bool VelFaceBookManager::openSessionWithAllowLoginUI(bool allowLoginUI)
{
    // Nothing opens without login UI, and the caller gets false.
    if (!allowLoginUI)
        return false;
    m_session->open({QStringLiteral("basic_info"), QStringLiteral("email")});
    return true;
}

void VelFaceBookManager::sessionStateChanged(SocialSession *session, SocialSession::State state,
                                             const QString &error)
{
    switch (state) {
    case SocialSession::State::ClosedLoginFailed:
        // Only a failed login hides the progress overlay, and only when a delegate supplies a host
        // view.
        if (VelFaceBookManagerDelegate *d = delegate()) {
            if (View *host = d->progressOverlayHost())
                ProgressOverlay::hideOverlayForView(host, true);
        }
        closeActiveSessionAndClearToken();
        break;
    case SocialSession::State::Closed:
        closeActiveSessionAndClearToken();
        break;
    case SocialSession::State::Open:
        NotificationCenter::defaultCenter().postNotification(QLatin1String(VelNotification::FBStateChange), session);
        fetchUserInfo();
        break;
    case SocialSession::State::Opening:
        break;
    }
    // The alert comes on top of the state handling above, for whatever state arrived with an
    // error.
    if (!error.isEmpty())
        showAlert(alertTitle(), QStringLiteral("Could not connect to facebook, please try again later."),
                  nullptr, QStringLiteral("Ok"));
}

void VelFaceBookManager::closeActiveSessionAndClearToken()
{
    m_session->closeAndClearToken();
}

void VelFaceBookManager::fetchUserInfo()
{
    m_session->getGraph(QStringLiteral("me"), {{QStringLiteral("fields"), QLatin1String(kProfileFields)}},
                        [this](const std::optional<QVariantMap> &profile) {
                            // The delegate is looked up when the answer arrives, not when the
                            // request is made. An empty optional is passed on as is.
                            if (VelFaceBookManagerDelegate *d = delegate())
                                d->userDataFetchedSuccessFully(profile);
                        });
}

void VelFaceBookManager::uploadRecipeWithRecipeModel(const QVariantMap &, const RecipeDetailPtr &detail)
{
    // A missing recipe ends through the same path as a failed dialog, so the delegate hears false.
    if (!detail) {
        feedDialogFinished(false, QUrl(), QStringLiteral("no recipe to publish"));
        return;
    }
    const SocialSession::Endpoints endpoints = SocialSession::Endpoints::fromSettings();
    const QString name = QStringLiteral("'%1' by %2").arg(detail->mTitle, detail->mAuthor);
    m_feedDialog->open(endpoints.feedDialog,
                       {{QStringLiteral("app_id"), endpoints.clientId},
                        {QStringLiteral("name"), name},
                        {QStringLiteral("caption"), Settings::sharedSettings().value(SettingKey::SiteHomePage)},
                        {QStringLiteral("description"), detail->mDescriptionText},
                        {QStringLiteral("link"), detail->mURL},
                        {QStringLiteral("picture"), detail->mPictureURL}});
}

void VelFaceBookManager::cancelBrowserWait()
{
    // An open dialog is cancelled first. The session is cancelled only when no dialog is open and
    // the session is still opening.
    if (m_feedDialog->isOpen())
        m_feedDialog->cancel();
    else if (m_session->state() == SocialSession::State::Opening)
        m_session->cancel();
}

void VelFaceBookManager::feedDialogFinished(bool completed, const QUrl &resultUrl, const QString &error)
{
    // published becomes true only with no error, a completed dialog and a post_id in the result
    // query. For example, "post_id=12_34" gives true and "error_code=4201" gives false.
    bool published = false;
    if (!error.isEmpty())
        qCInfo(lcAccount) << "Error publishing story:" << error;
    else if (completed)
        published = parseURLParams(resultUrl.query(QUrl::FullyEncoded)).contains(QStringLiteral("post_id"));
    if (VelFaceBookManagerDelegate *d = delegate())
        d->uploadedImageSuccessFully(published);
}

QVariantMap VelFaceBookManager::parseURLParams(const QString &query)
{
    QVariantMap params;
    // Pieces split on '&' and empty pieces are skipped. A piece without '=' becomes a key with an
    // empty value. Only values are percent-decoded, and a repeated key keeps its last value. For
    // example, "a=1&&b" gives {a:"1", b:""}.
    for (const QString &piece : query.split(QLatin1Char('&'), Qt::SkipEmptyParts)) {
        const qsizetype equals = piece.indexOf(QLatin1Char('='));
        const QString key = equals < 0 ? piece : piece.left(equals);
        const QString value = equals < 0 ? QString() : QUrl::fromPercentEncoding(piece.mid(equals + 1).toUtf8());
        params.insert(key, value);
    }
    return params;
}
