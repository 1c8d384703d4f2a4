#pragma once

#include "model/ModelTypes.h"

#include <QObject>
#include <QSet>

// The signed-in user's favorite recipes: the one local list, and the requests that change it
// at the service with the stored session. The list changes only once the service accepted, and
// a recipe has at most one change on its way at a time.
class VelFavoritesStore : public QObject {
    Q_OBJECT
public:
    enum class Change { Add, Remove };
    Q_ENUM(Change)
    enum class Outcome { Accepted, Refused, BadStatus, NoConnection };
    Q_ENUM(Outcome)

    static VelFavoritesStore &sharedStore();

    // The one list, shared: screens read it in place. Null until favorites are known.
    RecipeTeaserListPtr list() const { return m_list; }
    void setList(RecipeTeaserListPtr favorites);
    // Empties the list in place (a logout).
    void clear();
    // Whether some favorite has this mRecipeID.
    bool contains(const QString &recipeID) const;
    bool isChanging(const QString &recipeID) const { return m_changing.contains(recipeID); }

    // Sends the change. False when nothing was sent: no network (the user is told), or a change
    // of the recipe is still on its way. The teaser is the record added on success.
    bool requestChange(const RecipeTeaserPtr &teaser, Change change);

signals:
    void changed();
    // Every change sent ends here once, whatever became of it.
    void changeFinished(const RecipeTeaserPtr &teaser, VelFavoritesStore::Change change,
                        VelFavoritesStore::Outcome outcome);

private:
    class Request;
    VelFavoritesStore() = default;
    void finish(const RecipeTeaserPtr &teaser, Change change, Outcome outcome);

    RecipeTeaserListPtr m_list;
    QSet<QString> m_changing; // recipe ids
};
