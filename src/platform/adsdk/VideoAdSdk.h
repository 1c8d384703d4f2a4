#pragma once

#include <QString>

class QObject;
class QWidget;

// Error information an ad SDK call may hand back.
struct AdSdkError {
    QString description;
};

struct AdSdkParams {
    QString adServerUrl;
    QString domainId;
    double storageSizeMb = 3.0;
    bool autoPrefetch = true;
    bool cbToggle = false;
    bool ttc = false;
};

struct AdViewInfo {
    int width = 0, height = 0, left = 0, top = 0;
};

// What the SDK tells its delegate: events by code, and the geometry of the view ads play in.
class VideoAdSdkDelegate {
public:
    virtual ~VideoAdSdkDelegate() = default;
    virtual void adEvent(int adType, int eventCode, const QString &info) = 0;
    virtual bool parentViewInfo(AdViewInfo *info) = 0; // false: no view to play in
};

// A video-ad SDK: prefetches, caches and plays pre-roll ads into a parent view. Each call
// answers success; on failure it may fill the error information.
class VideoAdSdk {
public:
    virtual ~VideoAdSdk() = default;
    virtual bool initialise(const AdSdkParams &params, VideoAdSdkDelegate *delegate,
                            AdSdkError *error) = 0;
    virtual bool deinitialise(AdSdkError *error) = 0;
    virtual bool setParentView(QWidget *view, QObject *viewController, AdSdkError *error) = 0;
    virtual bool initAd(int adType, AdSdkError *error) = 0;
    virtual bool showAd(int adType, AdSdkError *error) = 0;
    virtual bool stopAd(AdSdkError *error) = 0;

    // The process's SDK instance; none until one is installed at start-up.
    static VideoAdSdk *sharedInstance();
    static void setSharedInstance(VideoAdSdk *sdk); // not owned
};
