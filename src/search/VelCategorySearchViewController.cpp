/*
 * Builds and runs the phone search screen. loadView lays out a top bar, a search bar and the
 * search view below them. viewDidLoad styles these, wires the category table to this object and
 * fetches the categories, keeping both lists hidden until categoriesArrived shows them. The table
 * is an accordion driven by m_model's selected row and m_numOfRowsInSection, and each header tap
 * rebuilds the model's sorted lists and reloads. The keyword button either cancels an edit or runs
 * the search, and leaving tells the delegate before the screen is dismissed.
 */
#include "search/VelCategorySearchViewController.h"

#include "app/VelStyle.h"
#include "model/Category.h"
#include "platform/ui/Button.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/ImageNamed.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/KeyboardNavigator.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "search/VelSearchResultsScreen.h"
#include "search/VelSearchTableViewCell.h"

#include <QTransform>

namespace {
// The fixed phone layout in points; the frames below are placed against these sizes.
constexpr qreal kWidth = 320;
constexpr qreal kHeight = 568;
constexpr qreal kTopBarHeight = 44;
// The chip strip and the accordion start 65 points into the search view: the search bar
// covers that band.
constexpr qreal kSearchBarHeight = 65;
const QColor kListColor(58, 63, 71);
const QColor kOpenHeaderText(148, 158, 180);
const QColor kClosedHeaderText(27, 29, 33);
const auto kSearchTitle = QStringLiteral("Search");
const auto kCancelTitle = QStringLiteral("Cancel");

QFont lato(qreal size)
{
    return Fonts::font(QStringLiteral("Lato-Regular"), size);
}

// The open category's arrow points sideways, the closed ones' down.
Image headerArrow(bool open)
{
    const Image picture = ImageNamed::image(open ? QStringLiteral("accessoryActive@2x")
                                                 : QStringLiteral("iphone-chevron-active@2x"));
    // The picture is drawn at 52 by 60 pixels for a 26 by 30 point image view; the closed arrow is
    // turned a quarter turn, and both forms are then mirrored left to right.
    QImage pixels = picture.toImage(QSize(52, 60));
    if (!open)
        pixels = pixels.transformed(QTransform().rotate(90));
    return Image(pixels.mirrored(true, false));
}
} // namespace

VelCategorySearchViewController::VelCategorySearchViewController() = default;
VelCategorySearchViewController::~VelCategorySearchViewController() = default;

TableView *VelCategorySearchViewController::categoryNamesTableView() const
{
    return m_searchView ? m_searchView->categoryNamesTableView() : nullptr;
}

// ---- building ------------------------------------------------------------------------------

void VelCategorySearchViewController::loadView()
{
    auto *root = new View(QRectF(0, 0, kWidth, kHeight));
    root->setBackgroundColor(kListColor);
    // The search view starts under the top bar and takes the rest of the height, 568 − 44 = 524
    // points; FlexibleHeight lets it follow the root's height.
    m_searchView = new VelSearchView(QRectF(0, kTopBarHeight, kWidth, kHeight - kTopBarHeight),
                                     VelSearchView::Form::Phone);
    m_searchView->setAutoresizingMask(View::FlexibleHeight);
    root->addSubview(m_searchView);
    buildTopBar(root);
    buildSearchBar(root);
    setView(root);
}

void VelCategorySearchViewController::buildTopBar(View *root)
{
    m_topBarView = new View(QRectF(0, 0, kWidth, kTopBarHeight));
    m_backButton = new Button(QRectF(0, 0, 50, kTopBarHeight));
    m_backButton->setImage(ImageNamed::image(QStringLiteral("arrowLeft")));
    m_backButton->setAccessibleName(QStringLiteral("Back"));
    // The back button is registered as the escape control, so the escape key leads to the same
    // close as a tap.
    KeyboardNavigator::setEscapeControl(m_backButton);
    m_backButton->addTarget(Control::TouchUpInside, [this](Control *s) { back(s); });
    m_topBarView->addSubview(m_backButton);
    m_logoButton = new Button(QRectF(85, 6, 150, kTopBarHeight - 12));
    m_logoButton->setImage(ImageNamed::image(QStringLiteral("logo")));
    m_logoButton->setAccessibleName(QStringLiteral("Home"));
    m_logoButton->addTarget(Control::TouchUpInside, [this](Control *s) { logo(s); });
    m_topBarView->addSubview(m_logoButton);
    root->addSubview(m_topBarView);
}

void VelCategorySearchViewController::buildSearchBar(View *root)
{
    // The search bar sits directly under the top bar, at y = 44, and is 65 points tall.
    m_searchBarView = new View(QRectF(0, kTopBarHeight, kWidth, kSearchBarHeight));
    m_searchTextInputField = new TextField(QRectF(10, 14, 222, 37));
    m_searchTextInputField->setPlaceholder(QStringLiteral("Search recipes"));
    m_searchTextInputField->setTextColor(Qt::white);
    m_searchTextInputField->setDelegate(this);
    m_searchBarView->addSubview(m_searchTextInputField);
    m_cancelButton = new Button(QRectF(238, 14, 74, 37));
    // The handler passes the button as sender, which is how search tells a tap apart from the
    // return key.
    m_cancelButton->addTarget(Control::TouchUpInside, [this](Control *s) { search(s); });
    m_searchBarView->addSubview(m_cancelButton);
    root->addSubview(m_searchBarView);
}

void VelCategorySearchViewController::viewDidLoad()
{
    // Row -1 means no accordion section is open when the screen appears.
    m_model.setSelectedCategoryNameRow(-1);
    m_topBarView->setBackgroundColor(VelStyle::kBarColor);
    m_searchBarView->setBackgroundColor(VelStyle::kBarColor);
    m_cancelButton->setTitleColor(Qt::white);
    m_cancelButton->titleLabel()->setFont(lato(16));
    setKeywordButtonTitle(kSearchTitle);
    m_searchTextInputField->setPlaceholderColor(Qt::white);
    m_searchTextInputField->setFont(lato(16));

    setUpSearchState();
    // Relies on m_searchView, which loadView built; without it the table pointer would be null
    // here.
    TableView *table = categoryNamesTableView();
    table->setDataSource(this);
    table->setDelegate(this);
    table->setSeparatorInset(0);
    table->setBackgroundColor(kListColor);
    m_searchView->selectionView()->setBackgroundColor(kListColor);
    // Both lists stay hidden until categoriesArrived, so an empty accordion is not shown while the
    // fetch runs.
    table->setHidden(true);
    m_searchView->selectionView()->setHidden(true);

    // A click beside the field and the lists puts the keyboard away.
    View *root = view();
    auto *elsewhere = new TapGestureRecognizer([this](TapGestureRecognizer *) {
        m_searchTextInputField->resignFirstResponder();
    });
    // Only taps landing directly on the root or on one of the two bars reach this recognizer; taps
    // on the field, the lists or the buttons are left to them.
    elsewhere->setShouldReceiveTouch([this, root](TapGestureRecognizer *, View *touched) {
        return touched == root || touched == m_topBarView || touched == m_searchBarView;
    });
    root->addGestureRecognizer(elsewhere);
    fetchSearchCategories();
}

void VelCategorySearchViewController::categoriesArrived()
{
    categoryNamesTableView()->setHidden(false);
    m_searchView->selectionView()->setHidden(false);
    // The model's sorted names are rebuilt before the reload, so the sections follow the
    // categories just received.
    setSubCategoriesValue();
    reloadTableViews();
}

void VelCategorySearchViewController::reloadTableViews()
{
    categoryNamesTableView()->reloadData();
}

void VelCategorySearchViewController::setKeywordButtonTitle(const QString &title)
{
    m_cancelButton->setTitle(title);
}

// ---- accordion -----------------------------------------------------------------------------

int VelCategorySearchViewController::numberOfSectionsInTableView(TableView *)
{
    // Gives one section even before any category arrives; that section gets an empty caption.
    return std::max(1, int(m_model.searchCategories().size()));
}

int VelCategorySearchViewController::numberOfRowsInSection(TableView *, int section)
{
    // Only the open section has rows; m_numOfRowsInSection is -1 while none is open, so it is
    // clamped to 0 here.
    return section == m_model.selectedCategoryNameRow() ? std::max(0, m_numOfRowsInSection) : 0;
}

std::optional<qreal> VelCategorySearchViewController::heightForRowAtIndexPath(TableView *, const IndexPath &)
{
    return kRowHeight;
}

std::optional<qreal> VelCategorySearchViewController::heightForHeaderInSection(TableView *, int)
{
    return kHeaderHeight;
}

View *VelCategorySearchViewController::viewForHeaderInSection(TableView *, int section)
{
    return getCategoryViewIfSelected(section == m_model.selectedCategoryNameRow(), section);
}

View *VelCategorySearchViewController::getCategoryViewIfSelected(bool selected, int section)
{
    // Each header rebuilds the sorted lists before reading the name at its section, so captions
    // follow the current categories.
    m_model.setSubCategoriesValue();
    const QStringList names = m_model.sortedArray();
    auto *header = new View(QRectF(0, kHeaderHeight * section, kWidth, kHeaderHeight));
    header->setTag(section);
    header->setBackgroundColor(QColor(59, 64, 72));

    auto *label = new Label(QRectF(20, 9, 200, 25));
    label->setFont(lato(16));
    // A section beyond the name list, such as the lone section shown with no categories, gets an
    // empty caption.
    label->setText(section < names.size() ? VelSearchFilterModel::capitalized(names.at(section)) : QString());
    label->setTextColor(selected ? kOpenHeaderText : kClosedHeaderText);
    header->addSubview(label);

    auto *line = new View(QRectF(0, 42, kWidth, 1));
    line->setBackgroundColor(QColor(47, 51, 56));
    auto *lineShadow = new View(QRectF(0, 1, kWidth, 1));
    lineShadow->setBackgroundColor(QColor(77, 81, 89));
    line->addSubview(lineShadow);
    header->addSubview(line);

    auto *arrow = new ImageView(QRectF(290, 7, 26, 30));
    arrow->setContentMode(ImageView::ContentMode::ScaleAspectFit);
    arrow->setImage(headerArrow(selected));
    header->addSubview(arrow);

    // A transparent button over the whole header takes the tap and opens or closes that section.
    auto *button = new Button(header->bounds());
    button->setTag(section);
    button->setBackgroundColor(Qt::transparent);
    button->setAccessibleName(label->text()); // it lies over the caption and opens its section
    button->addTarget(Control::TouchUpInside, [this, section](Control *) { selectCategory(section); });
    header->addSubview(button);
    return header;
}

void VelCategorySearchViewController::selectCategory(int section)
{
    m_searchTextInputField->resignFirstResponder();
    setKeywordButtonTitle(kSearchTitle);
    m_model.clearSelectedSubCategoryNames();
    // Tapping the open section closes it and sets both the row and the count to -1. Tapping
    // another section opens it and counts its values: a category with 5 values gives 5 rows.
    if (section == m_model.selectedCategoryNameRow()) {
        m_model.setSelectedCategoryNameRow(-1);
        m_numOfRowsInSection = -1;
    } else {
        m_model.setSelectedCategoryNameRow(section);
        setSubCategoriesValue();
        m_numOfRowsInSection = int(m_model.selectedSubCategoryNames().size());
    }
    reloadTableViews();
}

TableViewCell *VelCategorySearchViewController::cellForRowAtIndexPath(TableView *table, const IndexPath &indexPath)
{
    auto *cell = static_cast<VelSearchTableViewCell *>(
        table->dequeueReusableCellWithIdentifier(QString::fromLatin1(VelSearchTableViewCell::kReuseIdentifier)));
    if (!cell) {
        cell = new VelSearchTableViewCell();
        cell->setBackgroundColor(kListColor);
    }
    m_model.setSubCategoriesValue();
    const CategoryList values = m_model.selectedSubCategoryNames();
    // A row beyond the current value list shows a blank cell that is not checked.
    if (indexPath.row >= values.size()) {
        cell->showValue(QString(), false, VelStyle::kPaleText);
        return cell;
    }
    const Category &value = *values.at(indexPath.row);
    cell->showValue(VelSearchFilterModel::capitalized(value.mCategoryName), m_model.isChosenValue(value), VelStyle::kPaleText);
    return cell;
}

void VelCategorySearchViewController::didSelectRowAtIndexPath(TableView *table, const IndexPath &indexPath)
{
    m_searchTextInputField->resignFirstResponder();
    setKeywordButtonTitle(kSearchTitle);
    // When the choice is refused the cell stays as it was; otherwise the visible cell is redrawn
    // with its own caption, checked and in white.
    if (!chooseValueAtRow(indexPath.row))
        return;
    if (auto *cell = static_cast<VelSearchTableViewCell *>(table->cellForRowAtIndexPath(indexPath)))
        cell->showValue(cell->subCategoryNameLabel()->text(), true, Qt::white);
}

// ---- keyword -------------------------------------------------------------------------------

void VelCategorySearchViewController::search(QObject *sender)
{
    // Only a tap while the button reads Cancel clears the field and ends editing. A tap while it
    // reads Search, or the return key (no sender), runs the search.
    if (sender && m_cancelButton->currentTitle() == kCancelTitle) {
        m_searchTextInputField->setText(QString());
        setKeywordButtonTitle(kSearchTitle);
        m_searchTextInputField->resignFirstResponder();
        return;
    }
    runSearch();
}

void VelCategorySearchViewController::textFieldDidBeginEditing(TextField *)
{
    setKeywordButtonTitle(kCancelTitle);
    m_searchTextInputField->setPlaceholderColor(Qt::white);
}

bool VelCategorySearchViewController::textFieldShouldReturn(TextField *field)
{
    // The keyword filter item is dropped on every return; an empty field then runs no search.
    m_model.removeKeywordFilter();
    field->resignFirstResponder();
    if (!field->text().isEmpty()) {
        setKeywordButtonTitle(kSearchTitle);
        // With no sender the Cancel branch is skipped, so this always reaches runSearch.
        search(nullptr);
    }
    return true;
}

// ---- leaving -------------------------------------------------------------------------------

void VelCategorySearchViewController::back(QObject *)
{
    close();
}

void VelCategorySearchViewController::logo(QObject *)
{
    close();
}

void VelCategorySearchViewController::close()
{
    // The page strip goes back to page 0, and the results screen's search flag is cleared, only
    // when a delegate is set; the screen is dismissed either way.
    if (VelCategorySearchDelegate *strip = delegate()) {
        strip->relayoutPageItems(0);
        if (VelSearchResultsScreen *results = resultsScreen())
            results->setIsSearchButtonClicked(false);
    }
    dismissViewControllerAnimated(true);
}
