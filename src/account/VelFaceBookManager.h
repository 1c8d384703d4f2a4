#pragma once

#include "account/VelFaceBookManagerDelegate.h"
#include "model/ModelTypes.h"
#include "platform/social/SocialSession.h"
#include "platform/ui/DelegatePtr.h"

#include <QObject>
#include <QVariantMap>

class FeedDialog;

// The application's one way to the social network: a login session in the system browser,
// the user's profile for the service login, and publishing a recipe through the feed dialog.
// The screen that starts a login or a share makes itself the delegate first; the last one set
// hears every callback.
class VelFaceBookManager : public QObject {
    Q_OBJECT
public:
    static VelFaceBookManager &sharedManager();

    static constexpr auto kProfileFields = "picture, id, birthday, email, name, gender, username, link, installed";

    VelFaceBookManagerDelegate *delegate() const { return m_delegate.get(); }
    void setDelegate(VelFaceBookManagerDelegate *delegate) { m_delegate = delegate; }

    // Opens the session with the read permissions "basic_info" and "email"; every later state
    // change arrives at sessionStateChanged. Without the login interface nothing can open here
    // (no session is kept between runs), so the answer is false.
    bool openSessionWithAllowLoginUI(bool allowLoginUI);
    void sessionStateChanged(SocialSession *session, SocialSession::State state, const QString &error);
    // Closes the active session and forgets its token everywhere.
    void closeActiveSessionAndClearToken();
    bool isSessionOpen() const { return m_session->isOpen(); }

    void fetchUserInfo();
    // Shares the recipe through the web feed dialog in the system browser; only the detail is
    // used. The outcome arrives at uploadedImageSuccessFully.
    void uploadRecipeWithRecipeModel(const QVariantMap &recipeModel, const RecipeDetailPtr &detail);
    // The user stopped waiting for the browser: a login still opening fails, an open feed
    // dialog ends as cancelled; each reports as usual.
    void cancelBrowserWait();
    // "a=1&b=x%20y" -> {a: "1", b: "x y"}; a piece without "=" is a key with an empty value.
    static QVariantMap parseURLParams(const QString &query);

    SocialSession *activeSession() const { return m_session; }
    FeedDialog *feedDialog() const { return m_feedDialog; }

private:
    VelFaceBookManager();
    void feedDialogFinished(bool completed, const QUrl &resultUrl, const QString &error);

    DelegatePtr<VelFaceBookManagerDelegate> m_delegate;
    SocialSession *m_session;
    FeedDialog *m_feedDialog;
};
