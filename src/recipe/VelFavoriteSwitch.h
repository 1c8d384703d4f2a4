#pragma once

#include "model/ModelTypes.h"
#include "service/VelFavoritesStore.h"

#include <QObject>

class AlertViewDelegate;

// The favorite control of one recipe surface (the tablet tile, the tablet information panel,
// the phone information screen) on top of the favorites store: it sends the change, shows the
// state at once and returns to the old one when the change fails, and tells the user the
// outcome. The surface handles the login beforehand and shows what this tells it.
class VelFavoriteSwitch : public QObject {
    Q_OBJECT
public:
    // addEvent: the usage action an add from this surface reports.
    explicit VelFavoriteSwitch(RecipeTeaserPtr teaser, const char *addEvent, QObject *parent = nullptr);

    // Whether the recipe is in the local favorites list, by recipe id.
    static bool isInFavorites(const RecipeTeaser &teaser);
    // "icon-52-liked@2x.png" for a favorite, else "icon-52-like@2x.png".
    static QString pictureName(bool favourite);

    RecipeTeaserPtr teaser() const { return m_teaser; }
    // A reused surface shows another recipe; a change on its way still ends for the one it sent.
    void setTeaser(RecipeTeaserPtr teaser);
    // The alert of an accepted removal reports its button to this delegate.
    void setRemovalAlertDelegate(AlertViewDelegate *delegate) { m_removalAlertDelegate = delegate; }

    bool isMyFavourite() const { return m_isMyFavourite; }
    bool isRequestRunning() const { return m_sent != nullptr; }
    // Adds the recipe, or removes it when it is a favorite. False when nothing was sent (no
    // network, or a change of this switch or of the recipe is still on its way).
    bool toggle();
    bool add();
    bool remove();

signals:
    void stateChanged(bool isMyFavourite);
    // A change of this switch got its answer, either way.
    void requestFinished(VelFavoritesStore::Change change, bool accepted);

private:
    bool send(VelFavoritesStore::Change change);
    void changeFinished(const RecipeTeaserPtr &teaser, VelFavoritesStore::Change change,
                        VelFavoritesStore::Outcome outcome);

    RecipeTeaserPtr m_teaser;
    RecipeTeaserPtr m_sent; // while its change is on its way
    const char *m_addEvent;
    AlertViewDelegate *m_removalAlertDelegate = nullptr;
    bool m_isMyFavourite = false;
};
