/*
 * Keeps one shared list of favourite recipes and carries out each add or remove against the
 * service. requestChange refuses a change while another is pending for the same recipe id, then
 * starts a Request. A Request is a QObject child of the store that sends through its own network
 * manager and maps the answer to an Outcome. finish updates the list and emits changed only for an
 * accepted change. It then emits changeFinished for every outcome.
 */
#include "service/VelFavoritesStore.h"

#include "model/RecipeTeaser.h"
#include "platform/foundation/Log.h"
#include "service/VelNetworkManager.h"
#include "service/VelNetworkManagerDelegate.h"
#include "service/VelSession.h"

#include <QPointer>
#include <algorithm>

// One change on its way: it hears the answer and tells the store which way it went.
class VelFavoritesStore::Request : public QObject, public VelNetworkManagerDelegate {
public:
    Request(VelFavoritesStore *store, RecipeTeaserPtr teaser, Change change)
        : QObject(store), m_teaser(std::move(teaser)), m_change(change)
    {
    }

    void send()
    {
        const QString session = VelSession::sessionID();
        // Each Request uses a new manager. Through QPointer, a manager that is already gone reads
        // as null, and its failure counts as Refused.
        m_manager = new VelNetworkManager();
        m_manager->setDelegate(this);
        if (m_change == Change::Add)
            m_manager->requestForFavoriteItemAdd(m_teaser->mNodeID, session);
        else
            m_manager->requestForFavRecipeDeleteWithSessionID(session, m_teaser->mNodeID);
    }

    void didRecieveDataSuccessfully(const QVariant &, VelRequestType) override { end(Outcome::Accepted); }
    void didFailWithMessage(const QString &, VelRequestType) override
    {
        // A failure with an HTTP status other than 200 is BadStatus. A failure with status 200, or
        // with no manager left, is Refused.
        end(m_manager && m_manager->mHttpResponse != 200 ? Outcome::BadStatus : Outcome::Refused);
    }
    void didFailToConnectWithRequestType(VelRequestType) override { end(Outcome::NoConnection); }

private:
    void end(Outcome outcome)
    {
        auto *store = static_cast<VelFavoritesStore *>(parent());
        // The request detaches and only schedules its own deletion, so m_teaser, passed on by
        // reference, stays valid while finish runs.
        setParent(nullptr);
        deleteLater();
        store->finish(m_teaser, m_change, outcome);
    }

    RecipeTeaserPtr m_teaser;
    Change m_change;
    QPointer<VelNetworkManager> m_manager;
};

VelFavoritesStore &VelFavoritesStore::sharedStore()
{
    static VelFavoritesStore *store = new VelFavoritesStore; // outlives every screen and request
    return *store;
}

void VelFavoritesStore::setList(RecipeTeaserListPtr favorites)
{
    m_list = std::move(favorites);
    emit changed();
}

void VelFavoritesStore::clear()
{
    // A missing or already empty list emits no signal.
    if (!m_list || m_list->isEmpty())
        return;
    m_list->clear();
    emit changed();
}

bool VelFavoritesStore::contains(const QString &recipeID) const
{
    return m_list && std::any_of(m_list->cbegin(), m_list->cend(), [&recipeID](const RecipeTeaserPtr &favorite) {
               return favorite && favorite->mRecipeID == recipeID;
           });
}

bool VelFavoritesStore::requestChange(const RecipeTeaserPtr &teaser, Change change)
{
    // Returns false and sends nothing for a null teaser, a recipe already being changed, or no
    // connection.
    if (!teaser || m_changing.contains(teaser->mRecipeID) || !VelNetworkManager::checkInternet())
        return false;
    m_changing.insert(teaser->mRecipeID);
    (new Request(this, teaser, change))->send();
    return true;
}

void VelFavoritesStore::finish(const RecipeTeaserPtr &teaser, Change change, Outcome outcome)
{
    m_changing.remove(teaser->mRecipeID);
    if (outcome != Outcome::Accepted) {
        qCInfo(lcService) << "favorite change failed:" << change << outcome;
    } else {
        if (!m_list)
            m_list = std::make_shared<RecipeTeaserList>();
        if (change == Change::Add) {
            // New favourites go to the front of the list.
            m_list->insert(0, teaser);
        } else {
            // Every record of the recipe goes, whichever list it came from.
            m_list->removeIf([&teaser](const RecipeTeaserPtr &entry) {
                return entry && entry->mRecipeID == teaser->mRecipeID;
            });
        }
        emit changed();
    }
    // changeFinished is emitted for every outcome, after changed when the list was updated.
    emit changeFinished(teaser, change, outcome);
}
