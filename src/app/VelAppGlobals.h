#pragma once

#include "model/ModelTypes.h"

#include <QString>
#include <QVariantMap>

// The state the whole application shares, on the main thread. The favorites, the playlist and
// the filters are lists that screens mutate in place: the getters hand out the one shared list,
// so every holder sees the same contents.
class VelAppGlobals {
public:
    // Created once, on first use, from the configuration file, the bundle's display name and
    // empty lists.
    static VelAppGlobals &sharedAppGlobals();

    // Clears the configuration, name, favorites, session and filters (the lists become null);
    // the playlist is left as it is.
    void resetAppGlobals();

    // The configuration dictionary; the request manager reads its URL formats from it.
    QVariantMap mConfigDict() const;
    void setMConfigDict(const QVariantMap &configDict);
    QString mBundleName() const { return m_bundleName; }
    void setMBundleName(const QString &bundleName) { m_bundleName = bundleName; }
    // The favorites store's list.
    RecipeTeaserListPtr mFavoritesArray() const;
    void setMFavoritesArray(RecipeTeaserListPtr favorites);
    QString mSessionID() const { return m_sessionID; }
    void setMSessionID(const QString &sessionID) { m_sessionID = sessionID; }
    RecipeTeaserListPtr selectedCategortItems() const { return m_selectedCategortItems; }
    void setSelectedCategortItems(RecipeTeaserListPtr items) { m_selectedCategortItems = std::move(items); }
    qint32 selectedRecipe() const { return m_selectedRecipe; }
    void setSelectedRecipe(qint32 index) { m_selectedRecipe = index; }
    VelFilterItemListPtr mFiltersArray() const { return m_filtersArray; }
    void setMFiltersArray(VelFilterItemListPtr filters) { m_filtersArray = std::move(filters); }

    // A recipe is a favorite when some favorite has an equal mRecipeID.
    bool isFavorite(const QString &recipeID) const;

    VelAppGlobals(const VelAppGlobals &) = delete;
    VelAppGlobals &operator=(const VelAppGlobals &) = delete;

private:
    VelAppGlobals();

    QString m_bundleName;
    QString m_sessionID;
    RecipeTeaserListPtr m_selectedCategortItems; // null until a video is started
    qint32 m_selectedRecipe = 0;
    VelFilterItemListPtr m_filtersArray;
};
