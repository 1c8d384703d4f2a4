/*
 * Declares the one-shot request manager: request operations that each fix a request type, the
 * connection and alert callbacks it receives, and static helpers that need no instance. The public
 * fields hold the state of one request: its type, the built request, the body collected so far and
 * the last status code. The private members keep the running connection. They also keep the
 * delegate, which reads as null once a QObject delegate is destroyed.
 */
#pragma once

#include "platform/foundation/AlertPresenter.h"
#include "model/AdSettings.h"
#include "platform/net/UrlConnection.h"
#include "service/VelNetworkManagerDelegate.h"
#include "service/VelRequestType.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <optional>

class QJsonObject;
class VelEndpoints;
struct VelRequest;

// Runs one request against the recipe service and interprets the answer by its request type.
// Create it with new, set the delegate, call one request operation and forget it: it deletes
// itself once the answer (or the failure) has been handled.
class VelNetworkManager : public QObject, public UrlConnectionDelegate, public AlertViewDelegate {
    Q_OBJECT
public:
    explicit VelNetworkManager(QObject *parent = nullptr);
    ~VelNetworkManager() override;

    VelNetworkManagerDelegate *delegate() const;
    void setDelegate(VelNetworkManagerDelegate *delegate);
    // Every request operation overwrites this from its request. requestForFavList and
    // initialLaunchAlertRequest read it before sending, so callers set it first for those two.
    VelRequestType mReqType = VelRequestType::RecipeTeasers;

    // Record API
    void requestForChannelCategories();                                   // 20
    void requestForRecipeDetail(const QString &recipeID);                 // 3
    void requestForFavRecipeDetail(const QString &recipeID);              // 4
    void requestForFavoriteItemAdd(const QString &videoId, const QString &sessionID);        // 9
    void requestForFavRecipeDeleteWithSessionID(const QString &sessionID, const QString &videoId); // 10
    void requestForFavList();                                             // 11, or 29 when set
    void requestForLogOut(const QString &sessionID);                      // 28
    void requestForVelmoLoginWithURL(const QString &formText);            // 23
    void requestForSessionIDwithFbID(const QString &formText);            // 21
    void initialLaunchAlertRequest();                                     // 30 (set by caller)
    void requestToSearch(const QString &url);                             // 2
    // Content API
    void requestForRecipeTeasers(const QString &query, int startIndex);   // 0
    void requestForRecipeLikeRemove(const QString &recipeID);             // 7
    void requestForSessionIDValidation(const QString &sessionID);         // 22
    void requestForAdsInfo();                                             // 24
    void requestForFoodImageGallery(const QString &sid);                  // 13
    void requestFoodItemDetail(const QString &itemID);                    // 14
    // Complete URLs from the caller
    void requestForChannelTeaser(const QString &url);                     // 1
    void requestForSpinnerCategories(const QString &url);                 // 19
    void requestDeleteFoodItem(const QString &url);                       // 16
    // Other services
    void requestForSearchCategory();                                      // 5
    void getAppInfo(const QString &appID);                                // 25
    void appLoggerWithDocID(const QString &docID, const QString &eventType); // 26

    // Sends whatever mURLrequest holds under mReqType. Request operations reach it through send,
    // which fills both first.
    void startRequest();
    // Called once loading finished; always returns true.
    bool handleResponse();

    // These helpers use no request state and work without a manager.
    static bool checkInternet();
    static QString urlEncode(const QString &text);
    static QString getDeviceIdentifier();
    static QString htmlEntityDecode(const QString &text);
    static QByteArray dataForString(const QString &text);

    // UrlConnectionDelegate
    void connectionDidReceiveResponse(UrlConnection *, int statusCode) override;
    void connectionDidReceiveData(UrlConnection *, const QByteArray &data) override;
    void connectionDidFailWithError(UrlConnection *, const QString &error) override;
    void connectionDidFinishLoading(UrlConnection *) override;
    // AlertViewDelegate: button 0 cancels the running request.
    void alertViewClickedButtonAtIndex(int alertTag, int buttonIndex) override;

    // The request as last built by send; an invalid URL text leaves its url empty.
    UrlRequest mURLrequest;
    QByteArray mRespData;
    int mHttpResponse = 0; // the last status code received; 0 before any
    QString mRecipeID;
    // The startIndex of the last requestForRecipeTeasers, passed on to the teaser parser.
    int sectionForTableView = 0;

private:
    static VelEndpoints endpoints();
    void send(const VelRequest &request);
    QVariant interpret();
    QVariant interpretFoodDiary(const QJsonObject &root, bool parsed, const char *failedName);
    void finish();

    // Null once finish ran or the connection was destroyed, which makes cancelling in the
    // destructor and in the alert handler a no-op.
    QPointer<UrlConnection> mConnection;
    VelNetworkManagerDelegate *m_delegate = nullptr;
    QPointer<QObject> m_delegateGuard;
    // Separates a plain delegate, returned as set, from a QObject delegate whose guard may have
    // gone null.
    bool m_delegateIsQObject = false;
    bool m_favoriteRefused = false;
    // Filled only by a ChannelCategories answer, and handed to the delegate before the channel
    // list.
    std::optional<AdSettings> m_adSettings;
};
