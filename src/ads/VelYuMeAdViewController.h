#pragma once

#include "ads/YuMeViewControllerDelegate.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

#include <QPointer>

// The transparent full-window screen one pre-roll ad plays in. It launches the ad once when it
// first appears, and leaves when the ad is over, cannot play, or the application resigns
// active; its delegate (a VelYuMeAdViewControllerDelegate) is told exactly once, and then
// starts the video.
class VelYuMeAdViewController : public ViewController, public YuMeViewControllerDelegate {
    Q_OBJECT
    Q_PROPERTY(QObject *viewControllerDelegate READ viewControllerDelegate WRITE setViewControllerDelegate)
public:
    static constexpr int kDismissDelayMs = 1000;

    VelYuMeAdViewController();
    ~VelYuMeAdViewController() override;

    QObject *viewControllerDelegate() const { return m_delegate; }
    void setViewControllerDelegate(QObject *delegate) { m_delegate = delegate; }
    bool isAdLaunched() const { return m_isAdLaunched; }
    View *adView() const { return m_adView; }

    void validateAndAdLaunch();
    bool displayAd();
    void createAdView();
    void resizeAdView();
    void dismissAdViewController();

    // YuMeViewControllerDelegate
    bool answersRemoveAdView() const override { return true; }
    void removeAdView() override;
    bool answersGetAdView() const override { return true; }
    QWidget *getAdView() override;
    bool answersErrorReport() const override { return true; }
    void displayBox(const QString &text, const QString &buttonText) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    QPointer<QObject> m_delegate;
    QPointer<View> m_adView;
    bool m_isAdLaunched = false;
    bool m_adOver = false;
    bool m_dismissed = false;
};
