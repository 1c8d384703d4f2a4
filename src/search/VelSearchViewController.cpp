/*
 * Builds the tablet search screen and answers both of its filter tables. loadView puts a full-size
 * VelSearchView (category table, value table, chip strip) under a top bar and a keyword bar.
 * viewDidLoad then uses the bars and tables that loadView created, makes this object data source
 * and delegate of both tables, and hides the lists until categoriesArrived finds at least one
 * category. The two tables are told apart by tag: kCategoryTableTag means the category list, and
 * any other tag means the values of the selected category. Tapping a category stores its row in
 * the model and reloads both tables. Closing dismisses the screen and resets the results screen.
 */
#include "search/VelSearchViewController.h"

#include "app/VelStyle.h"
#include "model/Category.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageNamed.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/KeyboardNavigator.h"
#include "platform/ui/Label.h"
#include "search/VelSearchResultsScreen.h"
#include "search/VelSearchView.h"

namespace {
const auto kCellID = QStringLiteral("CellID");
constexpr int kAccessoryTag = 1;
constexpr qreal kWidth = 1024;
constexpr qreal kHeight = 768;
constexpr qreal kTopBarHeight = 50;
constexpr qreal kSearchBarHeight = 47;
const QColor kFieldColor(190, 199, 218);

// Returns the bold style font when bold is true and the regular one otherwise. Both cell kinds use
// it so that a highlighted row only changes weight, not size.
QFont titillium(bool bold, qreal size)
{
    return bold ? VelStyle::boldFont(size) : VelStyle::regularFont(size);
}
} // namespace

VelSearchViewController::VelSearchViewController() = default;

VelSearchViewController::~VelSearchViewController() = default;

// ---- building ------------------------------------------------------------------------------

void VelSearchViewController::loadView()
{
    auto *root = new View(QRectF(0, 0, kWidth, kHeight));
    root->setBackgroundColor(QColor(43, 47, 53));
    // The search view spans the whole 1024 by 768 root and is given the tablet form, so its value
    // table exists. The top bar and the search bar are added after it.
    m_searchView = new VelSearchView(root->bounds(), VelSearchView::Form::Tablet);
    root->addSubview(m_searchView);
    buildTopBar(root);
    buildSearchBar(root);
    setView(root);
}

void VelSearchViewController::buildTopBar(View *root)
{
    m_topBarView = new View(QRectF(0, 0, kWidth, kTopBarHeight));
    auto *logo = new ImageView(QRectF(20, 8, 150, 34));
    logo->setImage(ImageNamed::image(QStringLiteral("logo")));
    logo->setContentMode(ImageView::ContentMode::ScaleAspectFit);
    m_topBarView->addSubview(logo);
    auto *title = new Label(QRectF(0, 0, kWidth, kTopBarHeight));
    title->setText(QStringLiteral("Search"));
    title->setTextAlignment(Label::Alignment::Center);
    title->setTextColor(Qt::white);
    title->setFont(titillium(false, 19));
    m_topBarView->addSubview(title);
    // The close button takes the rightmost 60 points of the bar (x 964 to 1024). It is also the
    // escape control, so the Escape key and a tap both end in dismissSearchController.
    m_closeButton = new Button(QRectF(kWidth - 60, 0, 60, kTopBarHeight));
    m_closeButton->setImage(ImageNamed::image(QStringLiteral("close")));
    m_closeButton->setAccessibleName(QStringLiteral("Close"));
    KeyboardNavigator::setEscapeControl(m_closeButton);
    m_closeButton->addTarget(Control::TouchUpInside, [this](Control *) { dismissSearchController(); });
    m_topBarView->addSubview(m_closeButton);
    root->addSubview(m_topBarView);
}

void VelSearchViewController::buildSearchBar(View *root)
{
    m_searchBarView = new View(QRectF(0, kTopBarHeight, kWidth, kSearchBarHeight));
    m_searchBarView->setBackgroundColor(QColor(49, 53, 58));
    // The field runs from x 20 to 874 (width 1024 - 170), and its height is 47 - 12 = 35 at y 6.
    // The search button starts at 884, leaving a 10-point gap, and ends at 1004, keeping the same
    // 20-point margin as on the left.
    m_searchTextInputField = new TextField(QRectF(20, 6, kWidth - 170, kSearchBarHeight - 12));
    m_searchTextInputField->setPlaceholder(QStringLiteral("Search recipes"));
    m_searchTextInputField->setTextColor(Qt::white);
    m_searchTextInputField->setDelegate(this);
    m_searchBarView->addSubview(m_searchTextInputField);
    m_searchButton = new Button(QRectF(kWidth - 140, 6, 120, kSearchBarHeight - 12));
    m_searchButton->setImage(ImageNamed::image(QStringLiteral("search")));
    m_searchButton->setTitle(QStringLiteral(" Search"));
    m_searchButton->setTitleColor(kFieldColor);
    m_searchButton->titleLabel()->setFont(titillium(false, 16));
    m_searchButton->addTarget(Control::TouchUpInside, [this](Control *) { searchButtonClicked(); });
    m_searchBarView->addSubview(m_searchButton);
    root->addSubview(m_searchBarView);
}

void VelSearchViewController::viewDidLoad()
{
    m_topBarView->setBackgroundColor(VelStyle::kBarColor);
    m_searchTextInputField->setPlaceholderColor(kFieldColor);
    m_searchTextInputField->setFont(titillium(false, 19));

    // The state is set up before the tables are wired, so the first data-source calls read a
    // prepared model.
    setUpSearchState();
    // Both tables get the same data source and delegate; every callback below branches on the
    // table's tag. The value table is only present because loadView chose the tablet form.
    for (TableView *table : {m_searchView->categoryNamesTableView(), m_searchView->categoryValuesTableView()}) {
        table->setDataSource(this);
        table->setDelegate(this);
        table->setSeparatorStyle(TableView::SeparatorStyle::None);
    }
    m_searchView->categoryNamesTableView()->setBackgroundColor(QColor(49, 53, 58));
    m_searchView->categoryValuesTableView()->setBackgroundColor(QColor(34, 37, 42));
    // The lists stay hidden until categoriesArrived finds categories. If the fetch brings none,
    // they never show.
    showFilterLists(false);
    fetchSearchCategories();
}

void VelSearchViewController::viewDidAppear(bool)
{
    // The keyword field takes focus as soon as the screen is visible, so typing can start at once.
    m_searchTextInputField->becomeFirstResponder();
}

void VelSearchViewController::showFilterLists(bool shown)
{
    m_searchView->categoryNamesTableView()->setHidden(!shown);
    m_searchView->categoryValuesTableView()->setHidden(!shown);
    m_searchView->selectionView()->setHidden(!shown);
}

void VelSearchViewController::showProgress()
{
    VelSearchScreen::showProgress();
    m_topBarView->setUserInteractionEnabled(false);
}

void VelSearchViewController::hideProgress()
{
    // dismissSearchController calls this even after the screen is gone. Without a loaded view
    // there is no top bar to re-enable, so the whole step is skipped, including the base class's
    // part.
    if (!isViewLoaded())
        return;
    VelSearchScreen::hideProgress();
    m_topBarView->setUserInteractionEnabled(true);
}

// ---- categories ----------------------------------------------------------------------------

void VelSearchViewController::reloadTableViews()
{
    // The values are set before either reload, so the value table counts and draws the rows of the
    // category that is current now, not the previous one.
    setSubCategoriesValue();
    m_searchView->categoryNamesTableView()->reloadData();
    m_searchView->categoryValuesTableView()->reloadData();
}

void VelSearchViewController::categoriesArrived()
{
    // An empty category list changes nothing: the lists stay hidden and the tables are not
    // reloaded.
    if (m_model.searchCategories().isEmpty())
        return;
    showFilterLists(true);
    reloadTableViews();
}

// ---- searching -----------------------------------------------------------------------------

void VelSearchViewController::searchButtonClicked()
{
    runSearch();
}

void VelSearchViewController::dismissSearchController()
{
    // The results screen is looked up before the dismissal. A null screen only skips the reset;
    // the dismissal and hideProgress still happen.
    VelSearchResultsScreen *results = resultsScreen();
    dismissViewControllerAnimated(true);
    hideProgress();
    if (results) {
        results->setLoadControllerToDefault();
        results->updateDetailsOnView();
    }
}

// ---- keyword field -------------------------------------------------------------------------

void VelSearchViewController::setPlaceholderAlpha(qreal alpha)
{
    // The placeholder keeps the field colour and only its opacity changes: 0.5 while editing, 1.0
    // again on return.
    QColor color = kFieldColor;
    color.setAlphaF(float(alpha));
    m_searchTextInputField->setPlaceholderColor(color);
}

void VelSearchViewController::textFieldDidBeginEditing(TextField *)
{
    setPlaceholderAlpha(0.5);
}

bool VelSearchViewController::textFieldShouldReturn(TextField *field)
{
    setPlaceholderAlpha(1.0);
    // The keyword filter is removed on every return. An empty field then only drops the keyboard
    // and starts no search. The return is always accepted.
    m_model.removeKeywordFilter();
    field->resignFirstResponder();
    if (!field->text().isEmpty())
        searchButtonClicked();
    return true;
}

// ---- tables --------------------------------------------------------------------------------

int VelSearchViewController::numberOfRowsInSection(TableView *table, int)
{
    // Categories table: one row per category. Any other table: one row per value of the selected
    // category.
    if (table->tag() == VelSearchView::kCategoryTableTag)
        return int(m_model.searchCategories().size());
    return int(m_model.selectedSubCategoryNames().size());
}

std::optional<qreal> VelSearchViewController::heightForRowAtIndexPath(TableView *table, const IndexPath &)
{
    return table->tag() == VelSearchView::kCategoryTableTag ? kCategoryRowHeight : kValueRowHeight;
}

TableViewCell *VelSearchViewController::cellForRowAtIndexPath(TableView *table, const IndexPath &indexPath)
{
    if (table->tag() == VelSearchView::kCategoryTableTag)
        return categoryCell(table, indexPath.row);
    return valueCell(table, indexPath.row);
}

TableViewCell *VelSearchViewController::categoryCell(TableView *table, int row)
{
    // Both cell kinds share kCellID, but each table dequeues from its own table. A category cell
    // is therefore only reused in the category table, and it keeps the accessory image added at
    // creation.
    TableViewCell *cell = table->dequeueReusableCellWithIdentifier(kCellID);
    if (!cell) {
        cell = new TableViewCell(kCellID);
        cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
        cell->setBackgroundColor(QColor::fromRgbF(49 / 255.0f, 53 / 255.0f, 58 / 255.0f, 0.98f));
        cell->textLabel()->setShadowColor(VelStyle::kFaintShadow);
        // The accessory sits 36 points from the table's right edge at creation time. On a 300-wide
        // table it spans x 264 to 288, 13 points down.
        auto *accessory = new ImageView(QRectF(table->frame().width() - 36, 13, 24, 24));
        accessory->setTag(kAccessoryTag);
        accessory->setContentMode(ImageView::ContentMode::ScaleAspectFit);
        cell->contentView()->addSubview(accessory);
    }
    const QStringList names = m_model.sortedArray();
    // The highlighted category also refreshes the model's values, so the value list follows
    // whichever category row is drawn as selected.
    const bool selected = row == m_model.selectedCategoryNameRow();
    if (selected)
        m_model.setSubCategoriesValue();
    Label *label = cell->textLabel();
    // A row past the end of the sorted names gets an empty title rather than an out-of-range read.
    label->setText(row < names.size() ? VelSearchFilterModel::capitalized(names.at(row)) : QString());
    label->setTextColor(selected ? QColor(Qt::white) : QColor(126, 127, 132));
    label->setFont(titillium(selected, 16));
    // The accessory is found again through its tag on reused cells. If the lookup or cast yields
    // null, the image is left unchanged.
    if (auto *accessory = qobject_cast<ImageView *>(cell->contentView()->viewWithTag(kAccessoryTag)))
        accessory->setImage(ImageNamed::image(selected ? QStringLiteral("accessoryActive")
                                                       : QStringLiteral("accessoryInActive")));
    return cell;
}

TableViewCell *VelSearchViewController::valueCell(TableView *table, int row)
{
    TableViewCell *cell = table->dequeueReusableCellWithIdentifier(kCellID);
    if (!cell) {
        cell = new TableViewCell(kCellID);
        cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
        cell->setBackgroundColor(QColor::fromRgbF(34 / 255.0f, 37 / 255.0f, 42 / 255.0f, 0.98f));
    }
    // Values are recomputed when the list is empty, so the first value rows can be drawn even
    // before any category was tapped.
    if (m_model.selectedSubCategoryNames().isEmpty())
        m_model.setSubCategoriesValue();
    const CategoryList values = m_model.selectedSubCategoryNames();
    Label *label = cell->textLabel();
    // A row beyond the values is blanked and returned without restyling, so it keeps the colours
    // and font from its last use.
    if (row >= values.size()) {
        label->setText(QString());
        return cell;
    }
    const Category &value = *values.at(row);
    // Values already chosen as filters are drawn white and bold. The others use the field colour
    // in the regular weight.
    const bool chosen = m_model.isChosenValue(value);
    label->setText(VelSearchFilterModel::capitalized(value.mCategoryName));
    label->setTextColor(chosen ? QColor(Qt::white) : kFieldColor);
    label->setFont(titillium(chosen, 16));
    return cell;
}

void VelSearchViewController::didSelectRowAtIndexPath(TableView *table, const IndexPath &indexPath)
{
    if (table->tag() == VelSearchView::kCategoryTableTag) {
        m_model.setSelectedCategoryNameRow(indexPath.row);
        reloadTableViews();
        return;
    }
    // Only the value table is reloaded, and only when chooseValueAtRow reports true. A category
    // tap instead reloads both tables, because the values depend on the category.
    if (chooseValueAtRow(indexPath.row))
        table->reloadData();
}
