#include "recipe/VelRecipeSharing.h"

#include "account/VelFaceBookManager.h"
#include "app/VelUsageEvents.h"
#include "model/RecipeDetail.h"
#include "model/RecipeTeaser.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/ImageLoader.h"
#include "platform/net/NetworkAccess.h"
#include "platform/net/Reachability.h"
#include "platform/social/PostComposer.h"
#include "platform/ui/ProgressOverlay.h"
#include "recipe/VelRecipeInfoText.h"
#include "recipe/VelRecipeSharingHost.h"
#include "service/VelNetworkManager.h"
#include "service/VelUserDefaultsKeys.h"

#include <QDesktopServices>
#include <QPointer>

namespace {
// Pixels of the tweet sheet's picture: twice its 110-point frame.
const QSize kTweetPicturePixels(220, 220);
} // namespace

VelRecipeSharing::VelRecipeSharing(VelRecipeSharingHost *host, bool keepsFacebookUser, QObject *parent)
    : QObject(parent), m_host(host), m_keepsFacebookUser(keepsFacebookUser)
{
}

VelRecipeSharing::~VelRecipeSharing() = default;

// ---- Twitter ---------------------------------------------------------------------------------

void VelRecipeSharing::shareOnTwitter()
{
    const QUrl intentBase(Settings::sharedSettings().value(SettingKey::SocialTweetIntentUrl));
    ViewController *presenter = m_host ? m_host->tweetSheetPresenter() : nullptr;
    // Offline the post could not be made: say so before the viewer writes it.
    if (!NetworkAccess::isWebAddress(intentBase) || !presenter || !Reachability::sharedReachability().isReachable()) {
        showSorryAlert();
        return;
    }
    // One sheet at a time; one whose presentation never came about (the presenter was busy
    // presenting something else) gives way to a new one.
    if (m_tweetSheet && m_tweetSheet->presentingViewController())
        return;
    while (presenter->presentedViewController())
        presenter = presenter->presentedViewController().get();
    const RecipeDetailPtr detail = m_host->sharedRecipeDetail();
    const QString title = detail ? detail->mTitle : QString();
    const QString author = detail ? detail->mAuthor : QString();
    openTweetSheet(VelRecipeInfoText::tweetText(title, author), intentBase);
    presenter->presentViewController(m_tweetSheet, true);
    if (const RecipeTeaserPtr teaser = m_host->sharedRecipeTeaser())
        VelUsageEvents::trackVideo(QLatin1String(VelUsageEvents::ShareVideoOnTwitter), *teaser);
}

void VelRecipeSharing::openTweetSheet(const QString &text, const QUrl &intentBase)
{
    m_tweetSheet = ViewController::create<PostComposer>(QStringLiteral("Tweet"));
    m_tweetSheet->setInitialText(text);
    const RecipeDetailPtr detail = m_host ? m_host->sharedRecipeDetail() : nullptr;
    const QUrl link(detail ? detail->mURL : QString());
    if (NetworkAccess::isWebAddress(link))
        m_tweetSheet->addURL(link);
    const QUrl picture(detail ? detail->mPictureURL : QString());
    if (NetworkAccess::isWebAddress(picture)) {
        m_tweetSheet->setImageLoading();
        std::weak_ptr<PostComposer> sheet = m_tweetSheet;
        // Decoded off the main thread, within the loader's pixel budget; the sheet is usable
        // meanwhile and simply shows no picture when none comes.
        ImageLoader::sharedLoader().load(picture, kTweetPicturePixels, m_tweetSheet.get(),
                                         [sheet](const QImage &image) {
                                             if (auto s = sheet.lock())
                                                 s->addImage(image);
                                         });
    }
    QPointer<VelRecipeSharing> self(this);
    std::weak_ptr<PostComposer> weakSheet = m_tweetSheet;
    m_tweetSheet->setCompletionHandler([self, weakSheet, intentBase](PostComposer::Result result, const QString &text) {
        QUrl shownLink;
        if (auto sheet = weakSheet.lock()) {
            shownLink = sheet->url(); // the recipe shown may have changed since the sheet opened
            sheet->dismissViewControllerAnimated(true);
        }
        if (self)
            self->tweetSheetFinished(result == PostComposer::Result::Done, text, shownLink, intentBase);
    });
}

// The post itself happens on the network's page in the browser: the app cannot know whether it
// was sent, so it claims nothing.
void VelRecipeSharing::tweetSheetFinished(bool posted, const QString &text, const QUrl &link, const QUrl &intentBase)
{
    m_tweetSheet.reset();
    if (!posted)
        return;
    const QUrl intent = VelRecipeInfoText::tweetIntentUrl(intentBase.toString(), text, link.toString(QUrl::FullyEncoded));
    if (intent.isEmpty() || !QDesktopServices::openUrl(intent)) {
        qCInfo(lcSocial) << "shareOnTwitter: no web browser could be opened";
        showSorryAlert();
    }
}

void VelRecipeSharing::showSorryAlert()
{
    AlertSpec alert{QStringLiteral("Sorry"),
                    QStringLiteral("You cant send a Tweet right now. Make sure your device is connected and "
                                   "you have a Twitter account configured in iOS settings."),
                    QStringLiteral("OK"), QString(), kSorryAlertTag};
    if (AlertPresenter *presenter = AlertPresenter::current())
        presenter->present(alert, this);
}

void VelRecipeSharing::alertViewClickedButtonAtIndex(int, int)
{
    // Closing is all: there is no settings page to send the user to.
}

// ---- Facebook --------------------------------------------------------------------------------

View *VelRecipeSharing::progressOverlayHost()
{
    return m_host ? m_host->shareProgressHost() : nullptr;
}

void VelRecipeSharing::shareOnFacebook()
{
    View *host = progressOverlayHost();
    if (!VelNetworkManager::checkInternet()) {
        if (host)
            ProgressOverlay::hideOverlayForView(host, true);
        return;
    }
    if (ProgressOverlay *overlay = host ? ProgressOverlay::showOverlayAddedTo(host, true) : nullptr) {
        m_host->placeShareProgress(overlay);
        overlay->setLabelText(QStringLiteral("Finish sharing in your web browser"));
        overlay->setCancelAction(QStringLiteral("Cancel"), [] { VelFaceBookManager::sharedManager().cancelBrowserWait(); });
    }
    if (const RecipeTeaserPtr teaser = m_host ? m_host->sharedRecipeTeaser() : nullptr)
        VelUsageEvents::trackVideo(QLatin1String(VelUsageEvents::ShareVideoOnFacebook), *teaser);
    VelFaceBookManager &facebook = VelFaceBookManager::sharedManager();
    facebook.setDelegate(this);
    if (facebook.isSessionOpen())
        uploadRecipe();
    else
        facebook.openSessionWithAllowLoginUI(true);
}

void VelRecipeSharing::uploadRecipe()
{
    VelFaceBookManager &facebook = VelFaceBookManager::sharedManager();
    facebook.setDelegate(this);
    facebook.uploadRecipeWithRecipeModel(m_postParams, m_host ? m_host->sharedRecipeDetail() : nullptr);
}

// The login made for the share: where it also logs the user in, the user is stored as after a
// social login.
void VelRecipeSharing::userDataFetchedSuccessFully(const std::optional<QVariantMap> &userData)
{
    if (m_keepsFacebookUser && userData) {
        const QString id = userData->value(QStringLiteral("id")).toString();
        const QString name = userData->value(QStringLiteral("name")).toString();
        UserDefaults &defaults = UserDefaults::standardUserDefaults();
        defaults.setObject(id, QLatin1String(VelUserDefaultsKey::FBUID));
        defaults.setObject(name.isEmpty() ? id : name, QLatin1String(VelUserDefaultsKey::FBUserName));
    }
    uploadRecipe();
}

void VelRecipeSharing::uploadedImageSuccessFully(bool success)
{
    const QString message = success ? QStringLiteral("Posted successfully.") : QStringLiteral("Post Cancelled.");
    showAlert(alertTitle(), message, nullptr, QStringLiteral("OK"));
    if (View *host = progressOverlayHost())
        ProgressOverlay::hideOverlayForView(host, true);
}
