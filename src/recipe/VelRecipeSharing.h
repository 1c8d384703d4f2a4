#pragma once

#include "account/VelFaceBookManagerDelegate.h"
#include "platform/foundation/AlertPresenter.h"
#include "platform/ui/DelegatePtr.h"

#include <QObject>
#include <QVariantMap>
#include <memory>

class PostComposer;
class QUrl;
class VelRecipeSharingHost;

// Shares a recipe from either information view: a tweet written in our own sheet and sent
// through the network's web intent, or a story published through the social bridge's feed
// dialog (logging in first when no session is open). It is the bridge's delegate while a
// share runs.
class VelRecipeSharing : public QObject, public VelFaceBookManagerDelegate, public AlertViewDelegate {
    Q_OBJECT
public:
    static constexpr int kSorryAlertTag = 98;

    // keepsFacebookUser: a login made for the share also counts as the application's login
    // (the user's id and name are stored).
    VelRecipeSharing(VelRecipeSharingHost *host, bool keepsFacebookUser, QObject *parent = nullptr);
    ~VelRecipeSharing() override;

    QVariantMap &postParams() { return m_postParams; }
    PostComposer *tweetSheet() const { return m_tweetSheet.get(); }

    void shareOnTwitter();
    void shareOnFacebook();

    // VelFaceBookManagerDelegate
    void uploadedImageSuccessFully(bool success) override;
    void userDataFetchedSuccessFully(const std::optional<QVariantMap> &userData) override;
    View *progressOverlayHost() override;
    // AlertViewDelegate: the "Sorry" alert only closes.
    void alertViewClickedButtonAtIndex(int alertTag, int buttonIndex) override;

private:
    void openTweetSheet(const QString &text, const QUrl &intentBase);
    void tweetSheetFinished(bool posted, const QString &text, const QUrl &link, const QUrl &intentBase);
    void uploadRecipe();
    void showSorryAlert();

    DelegatePtr<VelRecipeSharingHost> m_host;
    bool m_keepsFacebookUser;
    QVariantMap m_postParams;
    std::shared_ptr<PostComposer> m_tweetSheet;
};
