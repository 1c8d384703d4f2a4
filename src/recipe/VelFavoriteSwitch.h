#pragma once

#include "model/ModelTypes.h"
#include "service/VelNetworkManagerDelegate.h"

#include <QObject>

// The favorite state of the recipe a phone information screen shows, and the requests that
// change it. The state and its picture switch as soon as a request goes out; when the service
// refuses or cannot be reached they return to what they were and the local favorites list stays
// as it was. The screen handles the login beforehand and shows the picture this tells it.
class VelFavoriteSwitch : public QObject, public VelNetworkManagerDelegate {
    Q_OBJECT
public:
    explicit VelFavoriteSwitch(RecipeTeaserPtr teaser, QObject *parent = nullptr);

    // Whether the recipe is in the local favorites list, by recipe id.
    static bool isInFavorites(const RecipeTeaser &teaser);
    // "icon-52-liked@2x.png" for a favorite, else "icon-52-like@2x.png".
    static QString pictureName(bool favourite);

    bool isMyFavourite() const { return m_isMyFavourite; }
    bool isRequestRunning() const { return m_running; }
    // Adds the recipe, or removes it when it is a favorite. False when nothing was sent (no
    // network, or a request of this switch is still on its way).
    bool toggle();

    void didRecieveDataSuccessfully(const QVariant &data, VelRequestType requestType) override;
    void didFailWithMessage(const QString &message, VelRequestType requestType) override;
    void didFailToConnectWithRequestType(VelRequestType requestType) override;

signals:
    void stateChanged(bool isMyFavourite);
    // A request of this switch got its answer, either way.
    void requestFinished();

private:
    void revert(VelRequestType requestType);

    RecipeTeaserPtr m_teaser;
    bool m_isMyFavourite = false;
    bool m_running = false;
};
