/*
 * Drives the side menu: a bar with the stored user name and a login/logout button, a favorites
 * button, and a table of the subcategory names of the channel passed to getCategoryDetails. The
 * delegate's load mode decides what the table shows. In channel mode it lists the names and marks
 * m_selectedCatIndex as chosen; in any other mode it has no rows, only a header saying there are
 * none. Choosing a row or favorites tells the delegate and closes the menu through its side-menu
 * container. The login screen is presented over the container's center screen, and the logout
 * confirmation answers through alertViewClickedButtonAtIndex.
 */
#include "browse/VelMenuViewController.h"

#include "account/VelLogout.h"
#include "app/VelStyle.h"
#include "app/VelUsageEvents.h"
#include "browse/VelMenuTableViewCell.h"
#include "model/ChannelItem.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Button.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Label.h"
#include "platform/ui/SideMenuContainer.h"
#include "platform/ui/Storyboard.h"
#include "service/VelNetworkManager.h"
#include "service/VelUserDefaultsKeys.h"

namespace {
const auto kPhoneStoryboard = QStringLiteral("main_iPhone");
const auto kLoginScreen = QStringLiteral("VeliPhoneLoginViewController");
const QColor kBackground(112, 120, 132);
const QColor kSeparator(47, 51, 56);
const QColor kLine(31, 36, 39);
constexpr qreal kBarHeight = 64;
constexpr qreal kLineHeight = 43;

QFont menuFont()
{
    return Fonts::font(QStringLiteral("Lato-Regular"), 17);
}

// Prefers the stored Velmo username and falls back to the stored FB user name when that is empty.
// An empty result is what hasStoredUserName reads as nobody logged in.
QString storedName()
{
    const UserDefaults &defaults = UserDefaults::standardUserDefaults();
    const QString name = defaults.stringForKey(VelUserDefaultsKey::VelmoUsername);
    return name.isEmpty() ? defaults.stringForKey(VelUserDefaultsKey::FBUserName) : name;
}
} // namespace

VelMenuViewController::VelMenuViewController() = default;
VelMenuViewController::~VelMenuViewController() = default;

bool VelMenuViewController::hasStoredUserName()
{
    return !storedName().isEmpty();
}

VelLoadMode VelMenuViewController::loadMode() const
{
    // Without a delegate, the menu behaves as in channel mode.
    return m_delegate ? m_delegate->kLoadController() : VelLoadMode::Channels;
}

void VelMenuViewController::loadView()
{
    auto *root = new View(QRectF(0, 0, 270, 568));
    root->setBackgroundColor(kBackground);
    setView(root);
}

// Stacks the views from top to bottom: the bar, the favorites button, and the table below them,
// which grows with the view. The status label sits inside its button with interaction off, so taps
// reach the button.
void VelMenuViewController::viewDidLoad()
{
    const qreal width = view()->bounds().width();
    auto *bar = new View(QRectF(0, 0, width, kBarHeight));
    bar->setBackgroundColor(VelStyle::kBarColor);
    bar->setAutoresizingMask(View::FlexibleWidth);
    view()->addSubview(bar);
    m_userNameLabel = new Label(QRectF(15, 28, width - 110, 25));
    m_userNameLabel->setFont(menuFont());
    m_userNameLabel->setTextColor(Qt::white);
    bar->addSubview(m_userNameLabel);
    m_loggedStatusButton = new Button(QRectF(width - 90, 20, 80, 40));
    m_loggedStatusButton->addTarget(Control::TouchUpInside, [this](Control *) { loggedStatus(true); });
    bar->addSubview(m_loggedStatusButton);
    m_loggedStatusLabel = new Label(m_loggedStatusButton->bounds());
    m_loggedStatusLabel->setFont(menuFont());
    m_loggedStatusLabel->setTextColor(VelStyle::kGold);
    m_loggedStatusLabel->setTextAlignment(Label::Alignment::Right);
    m_loggedStatusLabel->setUserInteractionEnabled(false);
    m_loggedStatusButton->addSubview(m_loggedStatusLabel);

    m_myFavoritesButton = new Button(QRectF(0, kBarHeight, width, kLineHeight));
    m_myFavoritesButton->setBackgroundColor(QColor(48, 52, 58));
    m_myFavoritesButton->addTarget(Control::TouchUpInside, [this](Control *) { myFavorites(); });
    view()->addSubview(m_myFavoritesButton);
    m_myFavoritesLabel = new Label(QRectF(15, 9, width - 30, 25));
    m_myFavoritesLabel->setFont(menuFont());
    m_myFavoritesLabel->setTextColor(Qt::white);
    m_myFavoritesLabel->setText(QStringLiteral("My Favorites"));
    m_myFavoritesLabel->setUserInteractionEnabled(false);
    m_myFavoritesButton->addSubview(m_myFavoritesLabel);

    // 64 + 43 = 107: the table starts just under the favorites button.
    const qreal tableTop = kBarHeight + kLineHeight;
    m_menuTableView = new TableView(QRectF(0, tableTop, width, view()->bounds().height() - tableTop));
    m_menuTableView->setAutoresizingMask(View::FlexibleHeight | View::FlexibleWidth);
    m_menuTableView->setBackgroundColor(Qt::transparent);
    m_menuTableView->setSeparatorInset(0);
    m_menuTableView->setSeparatorColor(kSeparator);
    m_menuTableView->setRowHeight(kRowHeight);
    auto *header = new View(QRectF(0, 0, width, kLineHeight));
    m_headerViewLabel = new Label(QRectF(15, 9, width - 30, 25));
    m_headerViewLabel->setFont(menuFont());
    m_headerViewLabel->setTextColor(Qt::black);
    // getCategoryDetails loads the view before it stores a channel, so this text is set again
    // there.
    m_headerViewLabel->setText(m_categoryDetails.value(QStringLiteral("ChannelName")).toString());
    header->addSubview(m_headerViewLabel);
    m_menuTableView->setTableHeaderView(header);
    m_menuTableView->setDataSource(this);
    m_menuTableView->setDelegate(this);
    view()->addSubview(m_menuTableView);
    m_selectedCatIndex = 0;
}

void VelMenuViewController::viewWillAppear(bool)
{
    showLoginState();
    applySeparatorStyle();
}

void VelMenuViewController::showLoginState()
{
    // Before the view has loaded, the labels do not exist yet.
    if (!isViewLoaded() || !m_loggedStatusLabel)
        return;
    // Logged-in here means only that a name is stored; the session id is not looked at.
    const bool loggedIn = hasStoredUserName();
    m_loggedStatusLabel->setText(loggedIn ? QStringLiteral("Log Out") : QStringLiteral("Login"));
    m_userNameLabel->setText(loggedIn ? storedName() : QStringLiteral("Welcome Guest"));
}

// Search results and favorites have no subcategories, and no lines between rows.
void VelMenuViewController::applySeparatorStyle()
{
    if (m_menuTableView)
        m_menuTableView->setSeparatorStyle(loadMode() == VelLoadMode::Channels ? TableView::SeparatorStyle::SingleLine
                                                                                : TableView::SeparatorStyle::None);
}

// Loads the view first because every branch writes to the header label and the table. In channel
// mode with a channel, the chosen row resets to 0 only when the channel name differs from the
// previous one. Example: with channel A open and row 3 chosen, reopening on A keeps row 3 and
// scrolls it to the middle, while opening on B chooses row 0.
void VelMenuViewController::getCategoryDetails(const std::optional<QVariantMap> &channel)
{
    view(); // the labels and the table exist from here on
    const VelLoadMode mode = loadMode();
    if (mode == VelLoadMode::Channels && channel) {
        const QString name = channel->value(QStringLiteral("ChannelName")).toString();
        if (name != m_prevCategory)
            m_selectedCatIndex = 0;
        m_categoryDetails = *channel;
        m_prevCategory = name;
        m_headerViewLabel->setText(name);
        m_categoryItemsArray.clear();
        // A null item still gets a row, with an empty name, so row numbers match the channel's
        // type array.
        for (const ChannelItemPtr &item : channel->value(QStringLiteral("ChannelTypeArray")).value<ChannelItemList>())
            m_categoryItemsArray << (item ? item->mCategoryName : QString());
        m_menuTableView->reloadData();
        // An index past the new list's end is kept, but no scroll is done.
        if (m_selectedCatIndex < m_categoryItemsArray.size())
            m_menuTableView->scrollToRowAtIndexPath(IndexPath::forRow(m_selectedCatIndex, 0),
                                                    TableView::ScrollPosition::Middle, false);
    } else {
        m_headerViewLabel->setText(mode == VelLoadMode::Favorites ? QStringLiteral("Favorites")
                                                                  : QStringLiteral("Search"));
        m_categoryItemsArray.clear(); // no channel is shown: no subcategory to offer
        m_menuTableView->reloadData();
    }
    applySeparatorStyle();
}

// The guards run in order. With no network, nothing happens. A call not from the control, made
// while a name is stored, does nothing. While the login screen is up, calls are ignored. With a
// stored name, the control asks to confirm logout instead.
void VelMenuViewController::loggedStatus(bool fromControl)
{
    if (!VelNetworkManager::checkInternet())
        return;
    if (!fromControl && hasStoredUserName())
        return;
    if (m_isLoginVCPresented)
        return;
    if (hasStoredUserName()) {
        showAlert(alertTitle(), QStringLiteral("Do you wish to logout?"), this, QStringLiteral("NO"),
                  QStringLiteral("YES"));
        return;
    }
    SideMenuContainer *container = SideMenuContainer::containerOf(this);
    ViewControllerPtr content = container ? container->centerViewController() : nullptr;
    // The login screen is presented over the container's center screen, so both the container and
    // the storyboard entry are needed.
    if (!content || !Storyboard::isRegistered(kPhoneStoryboard, kLoginScreen)) {
        qCInfo(lcBrowse) << "loggedStatus: no login screen to open";
        return;
    }
    const ViewControllerPtr login =
        Storyboard::storyboardWithName(kPhoneStoryboard).instantiateViewControllerWithIdentifier(kLoginScreen);
    if (!login)
        return;
    // The flag is set before presenting, and only updateLoggedStatueLabel clears it; until then,
    // every call returns at the third guard.
    m_isLoginVCPresented = true;
    // The menu is handed over as a dynamic "delegate" property, and updateLoggedStatueLabel is
    // Q_INVOKABLE, so it can be reached through the meta-object system.
    login->setProperty("delegate", QVariant::fromValue<QObject *>(this));
    content->presentViewController(login, true);
}

void VelMenuViewController::updateLoggedStatueLabel()
{
    if (m_loggedStatusLabel)
        m_loggedStatusLabel->setText(hasStoredUserName() ? QStringLiteral("Log Out") : QStringLiteral("Login"));
    // Clearing the flag lets the control open the login screen again.
    m_isLoginVCPresented = false;
    showLoginState();
}

void VelMenuViewController::alertViewClickedButtonAtIndex(int, int buttonIndex)
{
    // Nothing changes unless "YES" (index 1) was pressed and VelLogout::endSession succeeded; only
    // then do the labels show the guest state and the delegate hear sessionEnded.
    if (buttonIndex != 1 || !VelLogout::endSession())
        return;
    m_loggedStatusLabel->setText(QStringLiteral("Login"));
    m_userNameLabel->setText(QStringLiteral("Welcome Guest"));
    if (m_delegate)
        m_delegate->sessionEnded();
}

void VelMenuViewController::myFavorites()
{
    if (!m_delegate || !VelNetworkManager::checkInternet())
        return;
    const UserDefaults &defaults = UserDefaults::standardUserDefaults();
    // A session needs both a session id and a Velmo username; failing that, a stored FB user name
    // also lets the viewer through.
    const bool session = !defaults.stringForKey(VelUserDefaultsKey::SessionID).isEmpty()
        && !defaults.stringForKey(VelUserDefaultsKey::VelmoUsername).isEmpty();
    if (!session && defaults.stringForKey(VelUserDefaultsKey::FBUserName).isEmpty()) {
        // This reaches the login screen only when no name at all is stored, because of
        // loggedStatus's second guard.
        loggedStatus(false);
        return;
    }
    // The menu closes in every case that got this far. A tap while favorites are already shown
    // stops here, so the favorites are not reloaded.
    m_delegate->setMenuStatus(false);
    closeMenu();
    if (m_delegate->kLoadController() == VelLoadMode::Favorites)
        return;
    // The page strip is moved to favorites before the mode changes, and the usage event is
    // recorded last.
    m_delegate->relayoutScrollViewItemsToFavorite();
    m_delegate->setLoadController(VelLoadMode::Favorites);
    VelUsageEvents::trackButton(QString::fromLatin1(VelUsageEvents::ViewFavorites));
}

void VelMenuViewController::closeMenu()
{
    // The page strip is re-enabled even when the menu has no container.
    if (SideMenuContainer *container = SideMenuContainer::containerOf(this))
        container->setMenuState(SideMenuContainer::MenuState::Closed, true);
    if (m_delegate)
        m_delegate->enablePageStrip();
}

// ---- Table -------------------------------------------------------------------------------

int VelMenuViewController::numberOfRowsInSection(TableView *, int)
{
    // Only channel mode has rows; other modes show the header from viewForHeaderInSection instead.
    return loadMode() == VelLoadMode::Channels ? int(m_categoryItemsArray.size()) : 0;
}

TableViewCell *VelMenuViewController::cellForRowAtIndexPath(TableView *table, const IndexPath &indexPath)
{
    // A dequeued cell is reused; otherwise a new one is made as wide as the table.
    auto *cell = static_cast<VelMenuTableViewCell *>(
        table->dequeueReusableCellWithIdentifier(QString::fromLatin1(VelMenuTableViewCell::kReuseIdentifier)));
    if (!cell)
        cell = new VelMenuTableViewCell(table->frame().width());
    // value() gives an empty name for a row past the list's end.
    cell->categoryNameLabel()->setText(m_categoryItemsArray.value(indexPath.row));
    // Set on every cell, so a reused cell drops any highlight from the row it showed before.
    cell->setChosen(loadMode() == VelLoadMode::Channels && indexPath.row == m_selectedCatIndex);
    return cell;
}

std::optional<qreal> VelMenuViewController::heightForHeaderInSection(TableView *, int)
{
    // Height 0 hides the header in channel mode; otherwise the header is one menu line tall.
    return loadMode() == VelLoadMode::Channels ? 0 : kLineHeight;
}

View *VelMenuViewController::viewForHeaderInSection(TableView *table, int)
{
    if (loadMode() == VelLoadMode::Channels)
        return nullptr;
    // A new header is built on each call. Its 1-point line at y 42 ends at 43, the header's bottom
    // edge.
    auto *header = new View(QRectF(0, 0, table->frame().width(), kLineHeight));
    auto *label = new Label(QRectF(20, 10, 320, 25));
    label->setNumberOfLines(0);
    label->setTextColor(Qt::black);
    label->setFont(Fonts::font(QStringLiteral("Lato-Regular"), 16));
    label->setText(QStringLiteral("There are no subcategories."));
    header->addSubview(label);
    auto *line = new View(QRectF(0, 42, 320, 1));
    line->setBackgroundColor(kLine);
    header->addSubview(line);
    return header;
}

void VelMenuViewController::didSelectRowAtIndexPath(TableView *table, const IndexPath &indexPath)
{
    // Outside a side-menu container, a tap only deselects the row; nothing is chosen.
    if (!SideMenuContainer::containerOf(this)) {
        table->deselectRowAtIndexPath(indexPath, true);
        return;
    }
    chooseRow(indexPath.row);
}

// In channel mode, only the previous and the new row are restyled: going from row 2 to row 5
// unmarks 2 and marks 5, and a row with no cell is skipped. Choosing the current row again, or any
// row in another mode, changes no look but still informs the delegate and closes the menu.
void VelMenuViewController::chooseRow(int row)
{
    if (loadMode() == VelLoadMode::Channels && row != m_selectedCatIndex) {
        const int previous = m_selectedCatIndex;
        m_selectedCatIndex = row;
        for (const int r : {previous, row}) {
            if (auto *cell = qobject_cast<VelMenuTableViewCell *>(m_menuTableView->cellForRowAtIndexPath(IndexPath::forRow(r, 0))))
                cell->setChosen(r == row);
        }
    }
    if (m_delegate)
        m_delegate->getSelectedSubcategory(row);
    closeMenu();
}
