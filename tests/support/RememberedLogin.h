#pragma once

#include "account/VelViewController.h"

#include <memory>

// The login overlay as the storyboard makes it, remembering the last one made so that a test can
// type into it. Registered in place of "LoginViewController".
class RememberedLogin : public VelViewController {
public:
    static std::weak_ptr<VelViewController> &last()
    {
        static std::weak_ptr<VelViewController> login;
        return login;
    }

    void awakeFromStoryboard() override
    {
        VelViewController::awakeFromStoryboard();
        last() = std::static_pointer_cast<VelViewController>(shared_from_this());
    }
};
