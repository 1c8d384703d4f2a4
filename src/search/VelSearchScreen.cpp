/*
 * Carries out the search steps that both search forms share. It wires the filter model to the
 * application's shared filters list, service addresses and usage tracker, and it acts as the
 * network manager's delegate. A category fetch shows progress, and its answer goes into the model
 * before categoriesArrived lets the form redraw. Choosing a value runs the model's one-filter
 * rule; then the chip strip gets a chip, and a title already in the strip adds nothing to the
 * model. runSearch asks the model for an address, primes the results screen and sends the request.
 * A result list is handed to the results screen and this screen is dismissed, while every failure
 * hides progress and alerts.
 */
#include "search/VelSearchScreen.h"

#include "app/VelAppDelegate.h"
#include "app/VelAppGlobals.h"
#include "app/VelUsageEvents.h"
#include "model/Category.h"
#include "model/RecipeTeaser.h"
#include "platform/foundation/AlertPresenter.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/ProgressOverlay.h"
#include "platform/ui/TableView.h"
#include "search/VelSearchResultsScreen.h"
#include "service/VelEndpoints.h"
#include "service/VelNetworkManager.h"
#include "service/VelRequestType.h"
#include "service/VelServiceNotifications.h"

namespace {
// Message and button arrive as Latin-1 literals, so callers can pass the class's string constants
// directly.
void alert(const char *message, const char *button)
{
    showAlert(alertTitle(), QString::fromLatin1(message), nullptr, QString::fromLatin1(button));
}

// The application's shared filters list, this process's service addresses and usage tracker.
VelSearchFilterModel::Environment applicationEnvironment()
{
    return {
        []() -> VelFilterItemList & {
            VelAppGlobals &globals = VelAppGlobals::sharedAppGlobals();
            // The shared list is created on first use, so the model, which empties it on
            // construction, always has a list to refer to.
            if (!globals.mFiltersArray())
                globals.setMFiltersArray(std::make_shared<VelFilterItemList>());
            return *globals.mFiltersArray();
        },
        [](const QString &keyword, const QString &filters) {
            // Endpoints are built from the current settings on each call, so a settings change
            // shows up in the next search address.
            return VelEndpoints(VelEndpointSettings::current()).searchAddress(keyword, filters);
        },
        &VelUsageEvents::trackSearchText,
        &VelUsageEvents::trackSearchFilter,
    };
}
} // namespace

// Building a search screen empties the shared filters list through the model.
VelSearchScreen::VelSearchScreen() : m_model(applicationEnvironment()) {}

VelSearchScreen::~VelSearchScreen()
{
    // The failure observer captures this, so it is removed before the screen goes away.
    NotificationCenter::defaultCenter().removeObserver(this);
}

void VelSearchScreen::setUpSearchState()
{
    // The chip strip reports removed chips and clear-all back to this screen through the parent
    // set here; m_searchView must already exist.
    m_searchView->setParentController(this);
    // A search that never reached the service is reported by notification only.
    NotificationCenter::defaultCenter().addObserver(this, QLatin1String(VelNotification::SearchRequestFailed),
                                                    [this](const Notification &) { searchFailed(); });
}

void VelSearchScreen::showProgress()
{
    ProgressOverlay::showOverlayAddedTo(view(), true);
}

void VelSearchScreen::hideProgress()
{
    // Skipped when the view is not loaded, since the overlay is removed from that view.
    if (isViewLoaded())
        ProgressOverlay::hideOverlayForView(view(), true);
}

// The screen that presented this one; a screen shown on its own reports to the form's root.
VelSearchResultsScreen *VelSearchScreen::resultsScreen() const
{
    // A presenter that implements VelSearchResultsScreen wins; otherwise the root controller is
    // tried. The result is nullptr when neither fits or there is no app delegate, so each caller
    // checks it.
    if (auto *presenter = dynamic_cast<VelSearchResultsScreen *>(presentingViewController()))
        return presenter;
    VelAppDelegate *app = VelAppDelegate::sharedAppDelegate();
    return app ? dynamic_cast<VelSearchResultsScreen *>(app->fetchRootViewController().get()) : nullptr;
}

// ---- categories ----------------------------------------------------------------------------

void VelSearchScreen::fetchSearchCategories()
{
    // Without a connection nothing is requested and no progress is shown.
    if (!VelNetworkManager::checkInternet())
        return;
    showProgress();
    // The answer comes back through didRecieveDataSuccessfully or didFailWithMessage with the
    // SearchCategory request type.
    auto *manager = new VelNetworkManager();
    manager->setDelegate(this);
    manager->requestForSearchCategory();
}

void VelSearchScreen::setSubCategoriesValue()
{
    m_model.setSubCategoriesValue();
    // Progress started by the category fetch ends once the selected category's values are rebuilt.
    hideProgress();
}

// ---- choosing and removing -----------------------------------------------------------------

bool VelSearchScreen::chooseValueAtRow(int row)
{
    QString token;
    // Only Chosen fills token and goes on to the strip; a taken category alerts, and a missing
    // value is silently refused.
    switch (m_model.chooseValueAtRow(row, &token)) {
    case VelSearchFilterModel::Choice::CategoryTaken:
        alert(kOneFilterPerCategory, "Ok");
        return false;
    case VelSearchFilterModel::Choice::NoSuchValue:
        return false;
    case VelSearchFilterModel::Choice::Chosen:
        break;
    }
    // The row is valid here because the model returned Chosen for it; the chip shows the
    // capitalised name and carries the term id as its tag.
    const Category &value = *m_model.selectedSubCategoryNames().at(row);
    didSelectCategoryItemWithTermID(token, VelSearchFilterModel::capitalized(value.mCategoryName),
                                    value.mCategoryTermID.toInt());
    return true;
}

void VelSearchScreen::didSelectCategoryItemWithTermID(const QString &token, const QString &title, int termID)
{
    // True means a chip with this title is already shown, so the filter is not added a second
    // time.
    if (m_searchView->updateSelectionViewWithTitle(title, termID))
        return;
    m_model.appendFilter(token, title, termID);
}

void VelSearchScreen::didDeSelectCategoryItemWithTermIDString(const QString &token, const QString &title, int termID)
{
    const bool nothingLeft = m_model.removeFilter(token, title, termID);
    // Emptying the strip also brings back its placeholder, and the strip in turn calls
    // clearAdvancedFilters on this screen.
    if (nothingLeft)
        m_searchView->clearSelectionView();
    reloadTableViews();
}

void VelSearchScreen::deleteFilterForFilterID(int filterID)
{
    m_model.deleteFilterForFilterID(filterID);
}

void VelSearchScreen::clearAdvancedFilters()
{
    m_model.clearAdvancedFilters();
    reloadTableViews();
}

// ---- searching -----------------------------------------------------------------------------

void VelSearchScreen::runSearch()
{
    if (m_searchTextInputField->isFirstResponder())
        m_searchTextInputField->resignFirstResponder();
    const QString keyword = m_searchTextInputField->text();
    const std::optional<VelSearchFilterModel::Search> search = m_model.prepareSearch(keyword);
    // Neither keyword nor filters: nothing is sent.
    if (!search) {
        alert(kNothingToSearch, "OK");
        return;
    }
    VelSearchResultsScreen *results = resultsScreen();
    if (search->withKeyword) {
        if (results)
            results->setSearchFilterText(keyword);
    } else {
        // Without a keyword the field is emptied; a form returning a null caption leaves the
        // results screen's text as it was.
        m_searchTextInputField->setText(QString());
        if (const QString caption = captionWithoutKeyword(); results && !caption.isNull())
            results->setSearchFilterText(caption);
    }
    // The results screen is reset to the new address before the connection check, so it shows
    // empty results even when nothing is sent.
    if (results) {
        results->clearSearchResults();
        results->setSearchURL(search->address);
        if (scrollsResultsToTop())
            results->scrollSearchResultsToTop();
    }
    if (!VelNetworkManager::checkInternet())
        return;
    showProgress();
    auto *manager = new VelNetworkManager();
    manager->setDelegate(this);
    manager->requestToSearch(search->address);
}

// Reached from the failure notification, from a failed Search request and from an empty result
// list.
void VelSearchScreen::searchFailed()
{
    hideProgress();
    alert(kNoVideos, "OK");
}

void VelSearchScreen::didRecieveDataSuccessfully(const QVariant &data, VelRequestType requestType)
{
    if (requestType == VelRequestType::SearchCategory) {
        m_model.setSearchCategories(data.toMap());
        // An empty map alerts but still calls categoriesArrived so the form can show its empty
        // state; otherwise progress is not hidden here.
        if (m_model.searchCategories().isEmpty()) {
            hideProgress();
            alert(kNoCategories, "OK");
        }
        categoriesArrived();
        return;
    }
    // Answers to any other request type are ignored.
    if (requestType != VelRequestType::Search)
        return;
    const RecipeTeaserList teasers = data.value<RecipeTeaserList>();
    // An empty result list counts as a failed search.
    if (teasers.isEmpty()) {
        searchFailed();
        return;
    }
    if (VelSearchResultsScreen *results = resultsScreen())
        results->searchRequestCompleted(teasers);
    hideProgress();
    // Results are handed over before this screen dismisses itself.
    dismissViewControllerAnimated(true);
}

void VelSearchScreen::didFailWithMessage(const QString &, VelRequestType requestType)
{
    // The service's message is not shown; each request type has its own fixed alert, and other
    // types are ignored.
    if (requestType == VelRequestType::Search) {
        searchFailed();
    } else if (requestType == VelRequestType::SearchCategory) {
        hideProgress();
        alert(kNoCategories, "OK");
    }
}
