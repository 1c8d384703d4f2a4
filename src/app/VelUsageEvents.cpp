/*
 * Builds the categories and label texts of usage events and sends them through the shared
 * UsageTracker. Each track method chooses a category and an action, builds the label from the site
 * id, names and action, and hands all three to send. The device's interface idiom is read again on
 * every call, so it picks the _iPad or _iPhone suffix of the categories and of the launch path.
 * The launch page view is the only report that is not an event.
 */
#include "app/VelUsageEvents.h"

#include "model/RecipeTeaser.h"
#include "platform/analytics/UsageTracker.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Device.h"

namespace {
// Any idiom other than Tablet, including an unknown one, counts as a phone and gets the _iPhone
// suffix.
bool onTablet()
{
    return Device::currentDevice().userInterfaceIdiom() == Device::Idiom::Tablet;
}

QString formSuffix()
{
    return onTablet() ? QStringLiteral("_iPad") : QStringLiteral("_iPhone");
}

QString siteId()
{
    // kSiteId 46 becomes "46", the first placeholder of every label.
    return QString::number(VelUsageEvents::kSiteId);
}
} // namespace

QString VelUsageEvents::buttonCategory()
{
    return QStringLiteral("ButtonClicked") + formSuffix();
}

QString VelUsageEvents::loadMoreCategory()
{
    return QStringLiteral("LoadMore") + formSuffix();
}

// The labels use QString::arg with several strings, which fills every placeholder in one pass:
// a typed text that itself holds "%1" stays as typed.
QString VelUsageEvents::actionLabel(const QString &action)
{
    // For example, actionLabel("Load_More") gives "Site-id=46 Load_More".
    return QStringLiteral("Site-id=%1 %2").arg(siteId(), action);
}

QString VelUsageEvents::channelLabel(const QString &channelName, const QString &action)
{
    // For example, channel "Soups" with Load_Category gives "Site-id=46 Parent-Cat=Soups
    // Load_Category".
    return QStringLiteral("Site-id=%1 Parent-Cat=%2 %3").arg(siteId(), channelName, action);
}

QString VelUsageEvents::subCategoryLabel(const QString &channelName,
                                         const QString &subCategoryName, const QString &action)
{
    return QStringLiteral("Site-id=%1 Parent-Cat=%2 Sub-Cat=%3 %4")
        .arg(siteId(), channelName, subCategoryName, action);
}

QString VelUsageEvents::videoLabel(const RecipeTeaser &teaser, const QString &text)
{
    return QStringLiteral("Site-id=%1 Parent-Cat=%2 Sub-Cat=%3 Video-id=%4 %5")
        .arg(siteId(), teaser.mParentCategoryName, teaser.mSubCategoryName, teaser.mRecipeID,
             text);
}

QString VelUsageEvents::teaserCategoryLabel(const RecipeTeaser &teaser, const QString &action)
{
    return QStringLiteral("Site-id=%1 Parent-cat=%2 Sub-Cat=%3 %4")
        .arg(siteId(), teaser.mParentCategoryName, teaser.mSubCategoryName, action);
}

QString VelUsageEvents::selectedFiltersLabel(const QString &filterTitles, const QString &action)
{
    // The space after "Selected-Filters=" stays in the label: filters "Vegan" give "Site-id=46
    // Selected-Filters= Vegan Search_Filter".
    return QStringLiteral("Site-id=%1 Selected-Filters= %2 %3").arg(siteId(), filterTitles, action);
}

QString VelUsageEvents::enteredTextLabel(const QString &text, const QString &action)
{
    return QStringLiteral("Site-id=%1 Entered-Text= %2 %3").arg(siteId(), text, action);
}

QString VelUsageEvents::launchPagePath()
{
    const QString name =
        Bundle::mainBundle().objectForInfoDictionaryKey(QStringLiteral("CFBundleName")).toString();
    // With no bundle name the path is empty, and trackLaunch then sends nothing.
    if (name.isEmpty())
        return {};
    // For example, bundle name "Vel" on a tablet gives "/vel_iPad Launched"; only the name is
    // lowered, the suffix keeps its case.
    return QStringLiteral("/%1%2 Launched").arg(name.toLower(), formSuffix());
}

void VelUsageEvents::trackButton(const QString &action)
{
    send(buttonCategory(), action, actionLabel(action));
}

void VelUsageEvents::trackLoadCategory(const QString &channelName)
{
    send(buttonCategory(), LoadCategory, channelLabel(channelName, LoadCategory));
}

void VelUsageEvents::trackLoadSubCategory(const QString &channelName,
                                          const QString &subCategoryName)
{
    send(buttonCategory(), LoadSubCategory,
         subCategoryLabel(channelName, subCategoryName, LoadSubCategory));
}

void VelUsageEvents::trackLoadMore()
{
    send(loadMoreCategory(), LoadMore, actionLabel(LoadMore));
}

void VelUsageEvents::trackVideo(const QString &action, const RecipeTeaser &teaser)
{
    send(buttonCategory(), action, videoLabel(teaser, action));
}

void VelUsageEvents::trackVideoAtChromeCast(const RecipeTeaser &teaser)
{
    // The event's action is Video_Details, while PlayVideoAtChromeCast appears only at the end of
    // the label.
    send(buttonCategory(), VideoDetails, videoLabel(teaser, PlayVideoAtChromeCast));
}

void VelUsageEvents::trackVideoAtAppleTv(const RecipeTeaser &teaser)
{
    // This event uses PlayVideoAtAppleTv as its category instead of the form's button category,
    // and its label has no Video-id.
    send(PlayVideoAtAppleTv, PlayVideoAtAppleTv, teaserCategoryLabel(teaser, PlayVideoAtAppleTv));
}

void VelUsageEvents::trackSearchText(const QString &text)
{
    send(buttonCategory(), SearchText, enteredTextLabel(text, SearchText));
}

void VelUsageEvents::trackSearchFilter(const QString &filterTitles)
{
    send(buttonCategory(), SearchFilter, selectedFiltersLabel(filterTitles, SearchFilter));
}

void VelUsageEvents::trackLaunch()
{
    const QString path = launchPagePath();
    if (!path.isEmpty())
        UsageTracker::sharedTracker().trackPageView(path);
}

void VelUsageEvents::send(const QString &category, const QString &action, const QString &label)
{
    // Every event reaches the tracker through here, in the order category, action, label.
    UsageTracker::sharedTracker().trackEvent(category, action, label, kEventValue);
}
