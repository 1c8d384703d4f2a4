#pragma once

#include <QString>

// The user's session with the recipe service, as the user defaults keep it.
class VelSession {
public:
    // A credential or a social login is stored.
    static bool isUserLoggedIn();
    // The session id every favorites and logout request carries; empty when there is none.
    static QString sessionID();
};
