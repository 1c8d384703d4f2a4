#pragma once

#include "app/VelLoadMode.h"

class QObject;

// What the phone's recipe screens ask of the phone category screen (the form's root screen).
class VelPhoneRootScreen {
public:
    virtual ~VelPhoneRootScreen() = default;
    virtual VelLoadMode kLoadController() const = 0;
    // Brings the favorites page back and loads it again.
    virtual void relayoutScrollViewItemsToFavorite() = 0;
    // Opens the phone login over the category screen.
    virtual void showLoginPage(QObject *sender) = 0;
};
