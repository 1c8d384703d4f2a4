/*
 * Installs itself as the current alert presenter while it lives and puts the previous one back
 * when destroyed, so nested recorders must be destroyed in reverse order.
 */
#pragma once

#include "platform/foundation/AlertPresenter.h"

#include <QList>

// Records every alert instead of showing it; a test can then "tap" a button.
class RecordingAlertPresenter : public AlertPresenter {
public:
    struct Shown {
        AlertSpec spec;
        AlertViewDelegate *delegate;
    };
    QList<Shown> shown;

    RecordingAlertPresenter() { previous = current(); setCurrent(this); }
    ~RecordingAlertPresenter() override { setCurrent(previous); }

    void present(const AlertSpec &alert, AlertViewDelegate *delegate) override
    {
        shown.append({alert, delegate});
    }
    void tap(int alertIndex, int buttonIndex)
    {
        // alertIndex must index shown; for an alert recorded without a delegate, a tap does
        // nothing.
        const Shown &s = shown.at(alertIndex);
        if (s.delegate)
            s.delegate->alertViewClickedButtonAtIndex(s.spec.tag, buttonIndex);
    }

private:
    AlertPresenter *previous = nullptr;
};
