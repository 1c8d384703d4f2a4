#pragma once

#include <QString>

class QWidget;
struct AdSdkError;

// What the ad interface asks of the ad screen that is showing. Every operation is optional:
// the answers* queries say whether the screen answers to it.
class YuMeViewControllerDelegate {
public:
    virtual ~YuMeViewControllerDelegate() = default;
    virtual bool answersRemoveAdView() const { return false; }
    virtual void removeAdView() {}
    virtual bool answersGetAdView() const { return false; }
    virtual QWidget *getAdView() { return nullptr; }
    virtual bool answersErrorReport() const { return false; } // displayBox and getErrDesc
    virtual void displayBox(const QString &text, const QString &buttonText)
    {
        Q_UNUSED(text) Q_UNUSED(buttonText)
    }
    virtual QString getErrDesc(const AdSdkError &error);
};
