#pragma once

#include <QString>

// Told which button of an alert was tapped: index 0 is the cancel button, 1 the other button.
class AlertViewDelegate {
public:
    virtual ~AlertViewDelegate() = default;
    virtual void alertViewClickedButtonAtIndex(int alertTag, int buttonIndex) = 0;
};

struct AlertSpec {
    QString title;
    QString message;
    QString cancelButtonTitle;
    QString otherButtonTitle; // empty: one button only
    int tag = 99;
};

// Shows alerts without blocking the run loop. The UI layer installs the real dialog; tests
// install a recording one. A delegate that is a QObject and dies before the tap is not called.
class AlertPresenter {
public:
    virtual ~AlertPresenter() = default;
    virtual void present(const AlertSpec &alert, AlertViewDelegate *delegate) = 0;

    static AlertPresenter *current();
    static void setCurrent(AlertPresenter *presenter); // not owned
};

// The title of the application's alerts: its display name.
QString alertTitle();

// The one alert helper every screen uses: title, message, optional delegate, cancel button and
// optional second button; tag 99.
void showAlert(const QString &title, const QString &message, AlertViewDelegate *delegate,
               const QString &cancelButtonTitle, const QString &otherButtonTitle = QString());
