/*
 * Observes each given name on the default notification center, from any sender, and appends each
 * delivery to seen in arrival order. By default the names are those listed in
 * serviceNotifications(). The destructor drops every observation together.
 */
#pragma once

#include "app/VelNotificationNames.h"
#include "platform/foundation/NotificationCenter.h"
#include "service/VelServiceNotifications.h"

#include <QList>
#include <QObject>
#include <QStringList>

// Records the notifications of the given names, with their userInfo, while it lives.
class RecordingNotifications : public QObject {
public:
    QList<Notification> seen;

    // The default argument calls serviceNotifications() again for each construction.
    explicit RecordingNotifications(const QStringList &names = serviceNotifications())
    {
        for (const QString &name : names)
            NotificationCenter::defaultCenter().addObserver(this, name,
                                                            [this](const Notification &n) { seen.append(n); });
    }
    ~RecordingNotifications() override { NotificationCenter::defaultCenter().removeObserver(this); }

    // Names only, in arrival order, repeated when a name arrived more than once.
    QStringList names() const
    {
        QStringList out;
        for (const Notification &n : seen)
            out << n.name;
        return out;
    }

    // Every notification the request manager posts about an answer.
    static QStringList serviceNotifications()
    {
        // Both "failed" and "done" names are listed, so a test sees answers that succeeded, such
        // as FavListDone, as well as failures.
        return {VelNotification::RecipeTeasersFailed,   VelNotification::ChannelTeasersFailed,
                VelNotification::SearchRequestFailed,   VelNotification::RecipeDetailFailed,
                VelNotification::FavRecipeDetailFailed, VelNotification::FavoriteAddFailed,
                VelNotification::FavRecipeDeleteFailed, VelNotification::FavListFailed,
                VelNotification::FavListDone,           VelNotification::ImageGalleryFailed,
                VelNotification::ImageGalleryDone,      VelNotification::ItemDetailFailed,
                VelNotification::ItemDeleteFailed,      VelNotification::SpinnerCategoriesDone,
                VelNotification::SurpriseTeasersFailed, VelNotification::InitialAlertUrlFailed,
                VelNotification::InitialAlertUrlDone,   VelNotification::AppInfoDone,
                VelNotification::DiarySessionExpired};
    }
};
