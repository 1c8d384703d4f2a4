/*
 * Starts a recipe video from a browse tile. It stops when there is no connection or no teaser, and
 * it warns when the teaser has no usable video address. Otherwise it records a play event and
 * stores the selected index and the host's playlist in the application globals. Then it hands
 * control to the host's ad screen or video screen. The playlist comes from the caller's chooser
 * for the host's load mode, and an empty list stands in when the chooser gives none.
 */
#include "recipe/VelTilePlayback.h"

#include "ads/YuMeInterface.h"
#include "app/VelAppGlobals.h"
#include "app/VelUsageEvents.h"
#include "model/JsonText.h"
#include "model/RecipeTeaser.h"
#include "platform/foundation/AlertPresenter.h"
#include "recipe/VelThumbnailHost.h"
#include "service/VelNetworkManager.h"

void VelTilePlayback::play(const RecipeTeaserPtr &teaser, int index, const RecipeTeaserListPtr &mainContent,
                           VelThumbnailHost &host, const PlaylistChooser &playlistFor)
{
    if (!VelNetworkManager::checkInternet() || !teaser)
        return;
    const QString video = teaser->mVideoURL;
    if (video.isEmpty() || JsonText::isOneOf(video, {JsonText::kNullText, JsonText::kMissingText})) {
        showAlert(alertTitle(), QStringLiteral("There is no video found to play."), nullptr,
                  QStringLiteral("Ok"));
        return;
    }
    VelUsageEvents::trackVideo(VelUsageEvents::PlayVideo, *teaser);

    VelAppGlobals &globals = VelAppGlobals::sharedAppGlobals();
    globals.setSelectedRecipe(index);
    // The tile's index is trusted only when it lies inside mainContent and points at a teaser;
    // otherwise the teaser's own recipe id is used for the lookup below.
    const bool inContent = mainContent && index >= 0 && index < mainContent->size() && mainContent->at(index);
    const QString recipeID = inContent ? mainContent->at(index)->mRecipeID : teaser->mRecipeID;
    const VelLoadMode mode = host.kLoadController();
    RecipeTeaserListPtr playlist = playlistFor(mode);
    if (!playlist)
        playlist = std::make_shared<RecipeTeaserList>();
    globals.setSelectedCategortItems(playlist);
    // Under channel browsing the tile index stays selected. Elsewhere the first playlist entry
    // with the same recipe id replaces it: a tile at index 7 whose recipe sits at playlist place 2
    // selects 2. When nothing matches, the tile index remains.
    if (mode != VelLoadMode::Channels) {
        for (int i = 0; i < playlist->size(); ++i) {
            if (playlist->at(i) && playlist->at(i)->mRecipeID == recipeID) {
                globals.setSelectedRecipe(i);
                break;
            }
        }
    }
    if (YuMeInterface::sharedYuMeInterface().validateAdLaunch())
        host.launchAdViewController();
    else
        host.launchRecipeVideoController(teaser);
}
