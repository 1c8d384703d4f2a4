#pragma once

#include "platform/adsdk/VideoAdSdk.h"

struct AdSettings;

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class YuMeViewControllerDelegate;

// The one gateway to the video-ad SDK and the owner of the ad policy: before every video it
// decides whether a pre-roll ad plays first.
class YuMeInterface : public QObject, public VideoAdSdkDelegate {
    Q_OBJECT
public:
    static YuMeInterface &sharedYuMeInterface();
    // Takes the SDK handle now, like the shared instance does on first use.
    explicit YuMeInterface(VideoAdSdk *sdk = VideoAdSdk::sharedInstance());

    // Settings delivered with the channel list.
    void setAdType(const QString &type) { adType = type; }
    void setAdActivation(bool on) { adActivation = on; }
    void setAdInterval(int interval) { adInterval = interval; }
    void setAdProbability(int probability) { adProbability = probability; }
    void setAdServerUrl(const QString &url) { adServerURL = url; }
    void setAdDomainID(const QString &id) { adDomainID = id; }
    void setAdVideoActive(bool on) { adVideoInfoActive = on; }
    void setAdSearchActive(bool on) { adSearchActive = on; }
    // Takes the settings present; the others keep their values.
    void applySettings(const AdSettings &settings);

    bool validateAdLaunch();

    bool yumeInit();
    bool yumeDeInit();
    bool yumeInitAd(int adType);
    bool yumeSetParentView(QWidget *view, QObject *viewController);
    bool yumeShowAd(int adType);
    bool yumeStopAd();
    void initAdOnExpired(const QString &adType);
    VideoAdSdk *getYuMeSDKHandle() const { return pYuMeSDK; }

    YuMeViewControllerDelegate *viewControllerDelegate() const;
    void setViewControllerDelegate(YuMeViewControllerDelegate *delegate);
    bool isAdReady() const { return m_isAdReady; }

    // The draw of the random mode: any value, taken modulo 11. Replaceable for exact tests.
    void setRandomSource(std::function<quint32()> source) { m_random = std::move(source); }

    // VideoAdSdkDelegate; events may arrive on any thread.
    void adEvent(int adType, int eventCode, const QString &info) override;
    bool parentViewInfo(AdViewInfo *info) override;

    VideoAdSdk *pYuMeSDK = nullptr;
    int adSkipTrack = 0;
    QString adType;
    bool adActivation = false;
    int adInterval = 0;
    int adProbability = 0;
    QString adServerURL;
    QString adDomainID;
    bool adVideoInfoActive = false;
    bool adSearchActive = false;

private:
    void reportError(const AdSdkError &error);
    void removeAdViewOnDelegate();

    bool m_isAdReady = false;
    YuMeViewControllerDelegate *m_delegate = nullptr;
    QPointer<QObject> m_delegateGuard; // set when the delegate is a QObject
    bool m_delegateIsQObject = false;
    std::function<quint32()> m_random;
};
