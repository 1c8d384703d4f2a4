/*
 * Keeps the favorite state of one recipe surface and drives the shared favorites store. setTeaser
 * reads the starting state from the store. add and remove go through send, which flips the state
 * and emits stateChanged before any answer arrives. Every switch hears the store's changeFinished,
 * but only the one whose m_sent matches reacts: a refusal restores the old state, then
 * requestFinished is emitted and an alert reports the outcome.
 */
#include "recipe/VelFavoriteSwitch.h"

#include "app/VelUsageEvents.h"
#include "model/RecipeTeaser.h"
#include "platform/foundation/AlertPresenter.h"

VelFavoriteSwitch::VelFavoriteSwitch(RecipeTeaserPtr teaser, const char *addEvent, QObject *parent)
    : QObject(parent), m_addEvent(addEvent)
{
    setTeaser(std::move(teaser));
    connect(&VelFavoritesStore::sharedStore(), &VelFavoritesStore::changeFinished, this,
            &VelFavoriteSwitch::changeFinished);
}

bool VelFavoriteSwitch::isInFavorites(const RecipeTeaser &teaser)
{
    return VelFavoritesStore::sharedStore().contains(teaser.mRecipeID);
}

QString VelFavoriteSwitch::pictureName(bool favourite)
{
    return favourite ? QStringLiteral("icon-52-liked@2x.png") : QStringLiteral("icon-52-like@2x.png");
}

void VelFavoriteSwitch::setTeaser(RecipeTeaserPtr teaser)
{
    m_teaser = std::move(teaser);
    m_isMyFavourite = m_teaser && isInFavorites(*m_teaser);
}

bool VelFavoriteSwitch::toggle()
{
    return m_isMyFavourite ? remove() : add();
}

bool VelFavoriteSwitch::add()
{
    if (!send(VelFavoritesStore::Change::Add))
        return false;
    VelUsageEvents::trackVideo(QString::fromLatin1(m_addEvent), *m_sent);
    return true;
}

bool VelFavoriteSwitch::remove()
{
    return send(VelFavoritesStore::Change::Remove);
}

bool VelFavoriteSwitch::send(VelFavoritesStore::Change change)
{
    // One change per switch at a time: a missing teaser, a change still pending in m_sent, or a
    // store that declines to start the request sends nothing and leaves the state unchanged.
    if (!m_teaser || m_sent || !VelFavoritesStore::sharedStore().requestChange(m_teaser, change))
        return false;
    m_sent = m_teaser;
    m_isMyFavourite = change == VelFavoritesStore::Change::Add;
    emit stateChanged(m_isMyFavourite);
    return true;
}

void VelFavoriteSwitch::changeFinished(const RecipeTeaserPtr &teaser, VelFavoritesStore::Change change,
                                       VelFavoritesStore::Outcome outcome)
{
    // The match is by pointer, so an answer for another switch's teaser is ignored, even one for
    // the same recipe held in a different object.
    if (!m_sent || teaser != m_sent)
        return;
    m_sent.reset();
    const bool added = change == VelFavoritesStore::Change::Add;
    const bool accepted = outcome == VelFavoritesStore::Outcome::Accepted;
    // The old state comes back only while the surface still shows the teaser that was sent; after
    // setTeaser has moved on, the new recipe keeps the state read for it.
    if (!accepted && teaser == m_teaser) {
        m_isMyFavourite = !added;
        emit stateChanged(m_isMyFavourite);
    }
    // The surface gives the screen back before the user reads the outcome.
    emit requestFinished(change, accepted);
    if (accepted && added)
        showAlert(alertTitle(), QStringLiteral("Video added to Favorites!"), nullptr, QStringLiteral("Ok"));
    else if (accepted)
        showAlert(alertTitle(), QStringLiteral("Video deleted from favorites!"), m_removalAlertDelegate, QStringLiteral("OK"));
    else if (added)
        showAlert(alertTitle(), QStringLiteral("Video not added to Favorites!"), nullptr, QStringLiteral("Ok"));
    else // a removal the service refused (one whose earlier answer was lost may be done already):
         // the list is asked for again as after a removal, so that it shows what the service holds
        showAlert(alertTitle(), QStringLiteral("Video not deleted from favorites!"),
                  outcome == VelFavoritesStore::Outcome::Refused ? m_removalAlertDelegate : nullptr, QStringLiteral("Ok"));
}
