#include "recipe/VelFavoriteSwitch.h"

#include "app/VelAppGlobals.h"
#include "app/VelUsageEvents.h"
#include "model/RecipeTeaser.h"
#include "platform/foundation/AlertPresenter.h"
#include "platform/foundation/UserDefaults.h"
#include "service/VelNetworkManager.h"
#include "service/VelRequestType.h"
#include "service/VelUserDefaultsKeys.h"

namespace {
const auto kTitle = QStringLiteral("Brantell");
}

VelFavoriteSwitch::VelFavoriteSwitch(RecipeTeaserPtr teaser, QObject *parent)
    : QObject(parent), m_teaser(std::move(teaser)), m_isMyFavourite(m_teaser && isInFavorites(*m_teaser))
{
}

bool VelFavoriteSwitch::isInFavorites(const RecipeTeaser &teaser)
{
    return VelAppGlobals::sharedAppGlobals().isFavorite(teaser.mRecipeID);
}

QString VelFavoriteSwitch::pictureName(bool favourite)
{
    return favourite ? QStringLiteral("icon-52-liked@2x.png") : QStringLiteral("icon-52-like@2x.png");
}

bool VelFavoriteSwitch::toggle()
{
    if (!m_teaser || m_running || !VelNetworkManager::checkInternet())
        return false;
    const QString session = UserDefaults::standardUserDefaults().stringForKey(VelUserDefaultsKey::SessionID);
    auto *manager = new VelNetworkManager();
    manager->setDelegate(this);
    m_running = true;
    if (m_isMyFavourite) {
        manager->requestForFavRecipeDeleteWithSessionID(session, m_teaser->mNodeID);
    } else {
        manager->requestForFavoriteItemAdd(m_teaser->mNodeID, session);
        VelUsageEvents::trackVideo(VelUsageEvents::AddToFavoritesTopBar, *m_teaser);
    }
    m_isMyFavourite = !m_isMyFavourite;
    emit stateChanged(m_isMyFavourite);
    return true;
}

void VelFavoriteSwitch::didRecieveDataSuccessfully(const QVariant &, VelRequestType requestType)
{
    m_running = false;
    VelAppGlobals &globals = VelAppGlobals::sharedAppGlobals();
    RecipeTeaserListPtr favorites = globals.mFavoritesArray();
    if (!favorites) {
        favorites = std::make_shared<RecipeTeaserList>();
        globals.setMFavoritesArray(favorites);
    }
    if (requestType == VelRequestType::FavoriteAdd) {
        favorites->insert(0, m_teaser);
        showAlert(kTitle, QStringLiteral("Video added to Favorites!"), nullptr, QStringLiteral("Ok"));
    } else if (requestType == VelRequestType::FavoriteRemove) {
        // Every record of the recipe goes, whichever list it came from.
        favorites->removeIf([this](const RecipeTeaserPtr &entry) {
            return entry && entry->mRecipeID == m_teaser->mRecipeID;
        });
        showAlert(kTitle, QStringLiteral("Video deleted from favorites!"), nullptr, QStringLiteral("OK"));
    }
    emit requestFinished();
}

void VelFavoriteSwitch::didFailWithMessage(const QString &, VelRequestType requestType)
{
    revert(requestType);
}

void VelFavoriteSwitch::didFailToConnectWithRequestType(VelRequestType requestType)
{
    revert(requestType);
}

void VelFavoriteSwitch::revert(VelRequestType requestType)
{
    if (!m_running || (requestType != VelRequestType::FavoriteAdd && requestType != VelRequestType::FavoriteRemove))
        return;
    m_running = false;
    m_isMyFavourite = requestType == VelRequestType::FavoriteRemove;
    emit stateChanged(m_isMyFavourite);
    if (requestType == VelRequestType::FavoriteAdd)
        showAlert(kTitle, QStringLiteral("Video not added to Favorites!"), nullptr, QStringLiteral("Ok"));
    emit requestFinished();
}
