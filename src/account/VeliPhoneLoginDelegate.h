#pragma once

// The screen that opened the phone login hears when it closes, to show who is logged in.
class VeliPhoneLoginDelegate {
public:
    virtual ~VeliPhoneLoginDelegate() = default;
    virtual void updateLoggedStatueLabel() {}
};
