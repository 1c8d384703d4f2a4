/*
 * Reads the login state and the session id from the standard user defaults on each call, and keeps
 * no state of its own.
 */
#include "service/VelSession.h"

#include "platform/foundation/UserDefaults.h"
#include "service/VelUserDefaultsKeys.h"

bool VelSession::isUserLoggedIn()
{
    const UserDefaults &defaults = UserDefaults::standardUserDefaults();
    // Either stored user name counts as a login; the session id is not checked.
    return !defaults.stringForKey(VelUserDefaultsKey::VelmoUsername).isEmpty()
           || !defaults.stringForKey(VelUserDefaultsKey::FBUserName).isEmpty();
}

QString VelSession::sessionID()
{
    return UserDefaults::standardUserDefaults().stringForKey(VelUserDefaultsKey::SessionID);
}
