/*
 * Logs the user out on this device and at the service. A stored credential name wins over a stored
 * social user name, and only that one login is removed. The session id is then sent to the
 * service, removed locally, and the favorites are cleared.
 */
#include "account/VelLogout.h"

#include "account/VelFaceBookManager.h"
#include "app/VelAppGlobals.h"
#include "model/RecipeTeaser.h"
#include "platform/foundation/CredentialStore.h"
#include "platform/foundation/UserDefaults.h"
#include "service/VelFavoritesStore.h"
#include "service/VelNetworkManager.h"
#include "service/VelUserDefaultsKeys.h"

bool VelLogout::endSession()
{
    // Without network nothing is removed, and the caller sees false.
    if (!VelNetworkManager::checkInternet())
        return false;
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    if (!defaults.stringForKey(VelUserDefaultsKey::VelmoUsername).isEmpty()) {
        defaults.removeObjectForKey(VelUserDefaultsKey::VelmoUsername);
        CredentialStore::sharedStore().removePassword(VelUserDefaultsKey::VelmoPassword);
    } else if (!defaults.stringForKey(VelUserDefaultsKey::FBUserName).isEmpty()) {
        VelFaceBookManager::sharedManager().closeActiveSessionAndClearToken();
        defaults.removeObjectForKey(VelUserDefaultsKey::FBUserName);
    }
    auto *manager = new VelNetworkManager();
    // The id is read before the next line removes it; no delegate is set, so the answer goes
    // unobserved.
    manager->requestForLogOut(defaults.stringForKey(VelUserDefaultsKey::SessionID));
    defaults.removeObjectForKey(VelUserDefaultsKey::SessionID);
    VelFavoritesStore::sharedStore().clear();
    return true;
}
