/*
 * Supplies one shared list of notification names for the recorders in the service tests, so every
 * test watches the same set.
 */
#pragma once

#include "app/VelNotificationNames.h"
#include "service/VelServiceNotifications.h"

#include <QStringList>

// Every notification the request manager posts about an answer.
inline QStringList serviceNotifications()
{
    // Failure and completion names are mixed with the session-expiry name, so success is
    // observable as well as failure.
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
