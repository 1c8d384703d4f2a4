#pragma once

#include <QString>

class RecipeTeaser;

// The usage events every screen reports, with their categories and label texts, sent through
// the shared UsageTracker. Every event carries the value -1; every label starts with the site id
// ("Site-id=46 …") and, as a rule, ends with the action.
class VelUsageEvents {
public:
    static constexpr int kSiteId = 46;
    static constexpr int kEventValue = -1;

    // Actions.
    static constexpr auto LoginCredentials = "Login-Credentials";
    static constexpr auto LoginCredentialsFailed = "Login-Credentials-Failed";
    static constexpr auto LoginFacebook = "Login-Facebook";
    static constexpr auto LoginFacebookFailed = "Login-Facebook-Failed";
    static constexpr auto ViewFavorites = "View_Favorites";
    static constexpr auto LoadCategory = "Load_Category";
    static constexpr auto LoadSubCategory = "Load_Sub_Category";
    static constexpr auto LoadMore = "Load_More";
    static constexpr auto PlayVideo = "PlayVideo";
    static constexpr auto VideoDetails = "Video_Details";
    static constexpr auto PlayVideoAtChromeCast = "PlayVideoAtChromeCast"; // label text only
    static constexpr auto PlayVideoAtAppleTv = "PlayVideoAtAppleTv"; // also its category
    static constexpr auto ViewRecipeDetailsIpad = "ViewRecipeDetails_ipad";
    static constexpr auto ViewInfoIpad = "ViewInfo_ipad";
    static constexpr auto ViewPlaylistIpad = "ViewPlaylist_ipad";
    static constexpr auto ViewInfoIphone = "ViewInfo_iphone";
    static constexpr auto ViewSummaryIphone = "ViewSummary_iphone";
    static constexpr auto ViewIngredientsIphone = "ViewIngredients_iphone";
    static constexpr auto ViewDirectionsIphone = "ViewDirections_iphone";
    static constexpr auto AddToFavoritesThumbnail = "AddToFavorites_Thumbnail";
    static constexpr auto AddToFavoritesTopBar = "AddToFavorites_TopBar";
    static constexpr auto AddToFavoritesOverlay = "AddToFavorites_Overlay";
    static constexpr auto ShareVideoOnFacebook = "ShareVideoOnFacebook";
    static constexpr auto ShareVideoOnTwitter = "ShareVideoOnTwitter";
    static constexpr auto SearchText = "Search_Text";
    static constexpr auto SearchFilter = "Search_Filter";

    // Categories, by the device's interface idiom.
    static QString buttonCategory();   // "ButtonClicked_iPad" / "ButtonClicked_iPhone"
    static QString loadMoreCategory(); // "LoadMore_iPad" / "LoadMore_iPhone"

    // Labels.
    static QString actionLabel(const QString &action); // "Site-id=46 <action>"
    static QString channelLabel(const QString &channelName, const QString &action);
    static QString subCategoryLabel(const QString &channelName, const QString &subCategoryName,
                                    const QString &action);
    // "Site-id=46 Parent-Cat=… Sub-Cat=… Video-id=… <text>"
    static QString videoLabel(const RecipeTeaser &teaser, const QString &text);
    // "Site-id=46 Parent-cat=… Sub-Cat=… <action>", lower-case c
    static QString teaserCategoryLabel(const RecipeTeaser &teaser, const QString &action);
    // filterTitles: the chosen filters' titles, already joined by the search screen.
    static QString selectedFiltersLabel(const QString &filterTitles, const QString &action);
    static QString enteredTextLabel(const QString &text, const QString &action);
    // "/<bundle name in lower case>_iPad Launched" (phone: _iPhone); empty without a bundle name.
    static QString launchPagePath();

    // Reports.
    static void trackButton(const QString &action); // logins, View_Favorites
    static void trackLoadCategory(const QString &channelName);
    static void trackLoadSubCategory(const QString &channelName, const QString &subCategoryName);
    static void trackLoadMore();
    static void trackVideo(const QString &action, const RecipeTeaser &teaser);
    static void trackVideoAtChromeCast(const RecipeTeaser &teaser);
    static void trackVideoAtAppleTv(const RecipeTeaser &teaser);
    static void trackSearchText(const QString &text);
    static void trackSearchFilter(const QString &filterTitles);
    static void trackLaunch(); // the launch page view; nothing without a bundle name

private:
    static void send(const QString &category, const QString &action, const QString &label);
};
