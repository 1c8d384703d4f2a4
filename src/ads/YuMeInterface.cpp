/*
 * Wraps the video ad SDK in one shared object. applySettings fills the ad settings,
 * validateAdLaunch decides from them whether an ad is due, and the yume* methods drive the SDK
 * from initialisation through parent view, prefetch, show and stop to deinitialisation, while the
 * SDK calls back through adEvent and parentViewInfo. Results reach a single registered screen, the
 * YuMeViewControllerDelegate, always read through viewControllerDelegate so that a destroyed
 * QObject screen stops receiving calls. A failed show or stop with an SDK description first asks
 * that screen to remove its ad view, then reports the error. adSkipTrack, the interval counter, is
 * shared by yumeInit, yumeDeInit and validateAdLaunch.
 */
#include "ads/YuMeInterface.h"

#include "ads/YuMeViewControllerDelegate.h"
#include "model/AdSettings.h"
#include "platform/foundation/Log.h"

#include <QMetaObject>
#include <QRandomGenerator>
#include <QWidget>

YuMeInterface &YuMeInterface::sharedYuMeInterface()
{
    // Allocated once and never deleted, so the reference stays valid for as long as the process
    // runs.
    static YuMeInterface *instance = new YuMeInterface(); // thread-safe static initialisation
    return *instance;
}

YuMeInterface::YuMeInterface(VideoAdSdk *sdk)
    : pYuMeSDK(sdk), m_random([] { return QRandomGenerator::global()->generate(); })
{
}

bool YuMeInterface::validateAdLaunch()
{
    bool isValid = false;
    // With ads deactivated no other setting matters and the answer is false; a negative adInterval
    // matches no branch and also gives false.
    if (!adActivation) {
        isValid = false;
    } else if (adInterval == 1) {
        isValid = true;
    } else if (adInterval == 0) {
        // Interval 0 decides by chance: r is uniform over 0 to 10 and passes when 1 ≤ r ≤
        // adProbability. Example: adProbability 3 passes for r = 1, 2 or 3, so 3 times in 11; a
        // probability of 0 or less never passes, and 10 or more passes 10 times in 11.
        const int r = int(m_random() % 11);
        qCInfo(lcAds) << "validateAdLaunch randomProbability =" << r;
        isValid = r != 0 && r <= adProbability;
    } else if (adInterval >= 2) {
        // Interval n ≥ 2 makes every n-th call due. Example with n = 3 and adSkipTrack 1: the
        // calls give track 2 (no), then 3 (no), then a reset to 1 (yes), and the cycle repeats.
        if (adSkipTrack < adInterval) {
            ++adSkipTrack;
            isValid = false;
        } else {
            adSkipTrack = 1;
            isValid = true;
        }
    }
    qCInfo(lcAds) << "validateAdLaunch isValidReturn =" << isValid
                       << "adSkipTrack =" << adSkipTrack;
    return isValid;
}

bool YuMeInterface::yumeInit()
{
    // Initialisation needs an SDK, a non-empty server URL and a non-empty domain ID; otherwise
    // nothing is logged or reset.
    if (!pYuMeSDK || adServerURL.isEmpty() || adDomainID.isEmpty())
        return false;
    qCInfo(lcAds).nospace() << "yumeInit adType = " << adType
                                 << " adServerURL = " << adServerURL
                                 << " adDomainID = " << adDomainID
                                 << " adActivation = " << adActivation
                                 << " adVideoInfoActive = " << adVideoInfoActive
                                 << " adSearchActive = " << adSearchActive
                                 << " adInterval = " << adInterval
                                 << " adProbability = " << adProbability;
    // The interval count restarts, so after initialisation with an interval n ≥ 2 the first ad is
    // due on the n-th call.
    adSkipTrack = 1;
    AdSdkParams params;
    params.adServerUrl = adServerURL;
    params.domainId = adDomainID;
    AdSdkError error;
    const bool ok = pYuMeSDK->initialise(params, this, &error);
    // The error goes to the delegate only when initialisation failed and the SDK gave a
    // description; otherwise the success message is logged.
    if (ok || error.description.isEmpty())
        qCInfo(lcAds) << "Initialization Successful.";
    else
        reportError(error);
    return ok;
}

bool YuMeInterface::yumeDeInit()
{
    if (!pYuMeSDK)
        return false;
    AdSdkError stopError;
    // Any running ad is stopped first; that result is not checked, and only deinitialise decides
    // the return value.
    pYuMeSDK->stopAd(&stopError);
    AdSdkError error;
    const bool ok = pYuMeSDK->deinitialise(&error);
    // Cleared whatever deinitialise returns.
    m_isAdReady = false; // the prefetched ad went with the SDK
    if (ok || error.description.isEmpty()) {
        qCInfo(lcAds) << "De-Initialization Successful.";
        adSkipTrack = 1;
    } else {
        reportError(error);
    }
    return ok;
}

bool YuMeInterface::yumeSetParentView(QWidget *view, QObject *viewController)
{
    if (!pYuMeSDK)
        return false;
    AdSdkError error;
    // The controller object is handed to the SDK along with the view; errors follow the same
    // reporting rule as in yumeInit.
    const bool ok = pYuMeSDK->setParentView(view, viewController, &error);
    if (ok || error.description.isEmpty())
        qCInfo(lcAds) << "Set Parent View Successful.";
    else
        reportError(error);
    qCInfo(lcAds) << "yumeSetParentView set parent view result value =" << ok;
    return ok;
}

bool YuMeInterface::yumeInitAd(int type)
{
    if (!pYuMeSDK)
        return false;
    AdSdkError error;
    const bool ok = pYuMeSDK->initAd(type, &error);
    // A failed prefetch only reports the error; unlike show and stop, it does not ask the delegate
    // to remove its ad view.
    if (!ok && !error.description.isEmpty())
        reportError(error);
    return ok;
}

bool YuMeInterface::yumeShowAd(int type)
{
    if (!pYuMeSDK)
        return false;
    AdSdkError error;
    const bool ok = pYuMeSDK->showAd(type, &error);
    // Removal comes before the error report, so the delegate has already torn down its ad view
    // when displayBox runs. Without a description the delegate is told nothing, and the caller
    // sees only false.
    if (!ok && !error.description.isEmpty()) {
        removeAdViewOnDelegate();
        reportError(error);
    }
    qCInfo(lcAds) << "yumeShowAd show ad result value =" << ok;
    return ok;
}

bool YuMeInterface::yumeStopAd()
{
    if (!pYuMeSDK)
        return false;
    AdSdkError error;
    const bool ok = pYuMeSDK->stopAd(&error);
    if (!ok && !error.description.isEmpty()) {
        removeAdViewOnDelegate();
        reportError(error);
    }
    return ok;
}

void YuMeInterface::initAdOnExpired(const QString &type)
{
    // Example: type "2" prefetches type 2, while an unknown string such as "7" falls back to type
    // 0.
    static const QStringList known = {"0", "1", "2", "3"};
    const int index = int(known.indexOf(type));
    yumeInitAd(index < 0 ? 0 : index);
}

YuMeViewControllerDelegate *YuMeInterface::viewControllerDelegate() const
{
    // A screen that is a QObject and has been destroyed no longer counts.
    if (m_delegateIsQObject && m_delegateGuard.isNull())
        return nullptr;
    return m_delegate;
}

void YuMeInterface::setViewControllerDelegate(YuMeViewControllerDelegate *delegate)
{
    m_delegate = delegate;
    // dynamic_cast yields null for a delegate that is no QObject; such a delegate, like a null
    // one, is returned just as stored.
    m_delegateGuard = dynamic_cast<QObject *>(delegate);
    m_delegateIsQObject = !m_delegateGuard.isNull();
}

void YuMeInterface::adEvent(int type, int eventCode, const QString &info)
{
    // Readiness is cleared by every event and set again only by code 3, so any later event marks
    // the prefetched ad as not ready.
    m_isAdReady = false;
    switch (eventCode) {
    case 1: qCInfo(lcAds) << "Playlist Received, Ad Caching in Progress..."; break;
    case 2: qCInfo(lcAds) << "Ad And Partial Assets Ready"; break;
    case 3:
        m_isAdReady = true;
        qCInfo(lcAds) << "All Ad Creatives Downloaded. Ad Ready for Playing.";
        break;
    case 4: qCInfo(lcAds) << "AD NOT READY."; break;
    case 5: qCInfo(lcAds) << "AD PRESENT."; break;
    case 6: qCInfo(lcAds) << "AD ABSENT."; break;
    case 7: qCInfo(lcAds) << "AD PLAYING."; break;
    case 8:
        if (info.isEmpty())
            qCInfo(lcAds) << "AD COMPLETED.";
        else
            qCInfo(lcAds) << "AD COMPLETED event received from SDK, Event Info:" << info;
        // A completed ad asks the delegate to remove its ad view.
        removeAdViewOnDelegate();
        break;
    case 9: qCInfo(lcAds) << "AD ERROR event received from SDK, Event Info:" << info; break;
    case 10:
        qCInfo(lcAds) << "AD EXPIRED.";
        // Queued, so the new prefetch starts after adEvent has returned to the SDK rather than
        // inside its callback.
        QMetaObject::invokeMethod(this, [this, type] { initAdOnExpired(QString::number(type)); },
                                  Qt::QueuedConnection);
        break;
    default: break;
    }
}

bool YuMeInterface::parentViewInfo(AdViewInfo *info)
{
    YuMeViewControllerDelegate *d = viewControllerDelegate();
    if (!d || !d->answersGetAdView())
        return false;
    QWidget *view = d->getAdView();
    if (!view || !info)
        return false;
    // QWidget::rect() starts at 0, 0, so the origin passed to the SDK is always 0, 0 and only the
    // size varies.
    const QRect r = view->rect();
    *info = AdViewInfo{r.width(), r.height(), r.left(), r.top()};
    return true;
}

void YuMeInterface::reportError(const AdSdkError &error)
{
    YuMeViewControllerDelegate *d = viewControllerDelegate();
    // The delegate composes the message text from the error through getErrDesc.
    if (d && d->answersErrorReport())
        d->displayBox(d->getErrDesc(error), QStringLiteral("OK"));
}

void YuMeInterface::removeAdViewOnDelegate()
{
    YuMeViewControllerDelegate *d = viewControllerDelegate();
    if (d && d->answersRemoveAdView())
        d->removeAdView();
}

void YuMeInterface::applySettings(const AdSettings &settings)
{
    // Each field is overwritten only when the settings carry it, so a missing probability keeps
    // the current one. The server URL and domain ID reach the SDK only at the next yumeInit, while
    // validateAdLaunch uses the new values on its next call.
    adType = settings.type.value_or(adType);
    adActivation = settings.activation.value_or(adActivation);
    adInterval = settings.interval.value_or(adInterval);
    adProbability = settings.probability.value_or(adProbability);
    adServerURL = settings.serverUrl.value_or(adServerURL);
    adDomainID = settings.domainId.value_or(adDomainID);
    adVideoInfoActive = settings.videoInfoActive.value_or(adVideoInfoActive);
    adSearchActive = settings.searchActive.value_or(adSearchActive);
}
