#pragma once

#include "service/VelRequestType.h"

#include <QByteArray>
#include <QString>
#include <QVariantMap>

// One request of the recipe service as the catalogue builds it: what the request manager sends.
struct VelRequest {
    VelRequestType type = VelRequestType::RecipeTeasers;
    QByteArray method = "GET";
    QString url; // text; one that is not a valid URL makes the request fail when sent
    QByteArray body;
};

// Everything the addresses are made of, gathered by the caller.
struct VelEndpointSettings {
    enum class Form { Tablet, Phone };

    QString recordHost;
    QString contentHost;
    QString storeLookupHost;
    QString accessToken;
    QString foodDiaryToken;
    QString deviceIdentifier;
    QString sessionID;     // the favorites list's session
    QString systemVersion;
    QString bundleVersion;
    QString bundleName;
    QString bundleIdentifier;
    Form form = Form::Tablet;
    QVariantMap configuration; // URL formats by VelConfigurationKey

    // The values of this process: settings, device, defaults, bundle and the shared
    // configuration below.
    static VelEndpointSettings current();

    // The configuration dictionary read at start-up; the URL formats of two requests come from it.
    static QVariantMap sharedConfiguration();
    static void setSharedConfiguration(const QVariantMap &configuration);
};

// The catalogue of the service's requests: settings in, request out, nothing sent. Values
// that come from outside are percent-encoded, so none of them can add or change a parameter.
class VelEndpoints {
public:
    explicit VelEndpoints(VelEndpointSettings settings) : s(std::move(settings)) {}

    // Record API
    VelRequest channelCategories() const;
    VelRequest recipeDetail(const QString &recipeID) const;
    VelRequest favRecipeDetail(const QString &recipeID) const;
    VelRequest favoriteAdd(const QString &videoId, const QString &sessionID) const;
    VelRequest favoriteRemove(const QString &sessionID, const QString &videoId) const;
    VelRequest favoriteList(bool afterLogin) const;
    VelRequest logOut(const QString &sessionID) const;
    VelRequest credentialLogin(const QString &formText) const;
    VelRequest socialLogin(const QString &formText) const;
    VelRequest launchMessage(VelRequestType type) const;
    VelRequest search(const QString &url) const;
    // Content API
    VelRequest recipeTeasers(const QString &query, int startIndex) const;
    VelRequest likeRemove(const QString &recipeID) const;
    VelRequest sessionValidation(const QString &sessionID) const;
    VelRequest adsInfo() const;
    VelRequest foodImageGallery(const QString &sid) const;
    VelRequest foodItemDetail(const QString &itemID) const;
    // Complete URLs from the caller
    VelRequest channelTeaser(const QString &url) const;
    VelRequest spinnerCategories(const QString &url) const;
    VelRequest deleteFoodItem(const QString &url) const;
    // Other services
    VelRequest searchCategory() const;
    VelRequest appInfo(const QString &appID) const;
    VelRequest appLogger(const QString &docID, const QString &eventType) const;

    // A subcategory's page of teasers: its address with the page's start index.
    static QString subcategoryPageUrl(const QString &subcategoryUrl, quint32 startIndex);

private:
    QString recordQuery(const QString &pathAndQuery) const;
    QString format(const char *configurationKey, const QStringList &values) const;

    VelEndpointSettings s;
};
