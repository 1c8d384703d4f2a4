#pragma once

// Ends the user's session on this device and at the service: the stored login (name and the
// password in the credential store, or the social session), the service session and the local
// favorites. The caller updates its own controls. Does nothing without network.
class VelLogout {
public:
    static bool endSession();
};
