#pragma once

#include "platform/foundation/AlertPresenter.h"

// The alert helper's real face: shows every alert request as an AlertView.
class AlertViewPresenter : public AlertPresenter {
public:
    void present(const AlertSpec &alert, AlertViewDelegate *delegate) override;
    static void install(); // makes it the current presenter
};
