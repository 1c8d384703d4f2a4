#include "BrowseFixture.h"

#include "browse/VelBrowseView.h"
#include "model/ChannelItem.h"
#include "model/RecipeTeaser.h"
#include "model/VelQueueOperations.h"
#include "platform/foundation/DelayedCall.h"
#include "platform/net/RequestLimits.h"
#include "platform/ui/Animation.h"
#include "platform/ui/CircularPageStrip.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressOverlay.h"
#include "platform/ui/SideMenuContainer.h"
#include "service/VelUserDefaultsKeys.h"
#include "support/RecordingAlertPresenter.h"

#include <QElapsedTimer>
#include <QScopeGuard>

// The dead-end matrix of the root screens: each request the viewer's action sends, failed each
// way a request fails. Within the request's deadline and a second the overlay is gone and the
// viewer was told once; afterwards the same action works again. The table of cells (with those
// proven elsewhere) is printed at the end.
class TstDeadEnds : public QObject {
    Q_OBJECT

public:
    enum class Action { TabletChannel, TabletLoadMore, PhoneChannel, PhoneSubcategory, PhoneLoadMore, PhoneFavorites };
    Q_ENUM(Action)

private:
    static constexpr int kDeadlineMs = 1500;
    static inline const QString kServer = QStringLiteral("Unable to connect Server!");
    static inline const QString kOffline = QStringLiteral("Please check your internet connectivity and try again");

    BrowseFixture f;
    RecordingAlertPresenter alerts;
    QString recordHost;
    QStringList table;

    bool phoneShown() const { return bool(f.phone); }
    View *rootView() { return phoneShown() ? f.phone->view() : f.screen->view(); }
    VelChannelPager &pager() { return phoneShown() ? f.phone->pager() : f.screen->pager(); }
    bool idle() { return pager().pendingOperations().downloadInProgress().isEmpty(); }
    ChannelItemPtr row(int subcategory) { return pager().subcategoryAt(subcategory); }
    qsizetype teasersIn(int subcategory)
    {
        const ChannelItemPtr item = row(subcategory);
        return item && item->didLoadItems ? item->mCategoryItems->size() : 0;
    }
    int phoneRows() { return f.phone->numberOfRowsInSection(f.phone->thumbnailsTableView(), 0); }

    void show(bool phone)
    {
        if (phone == phoneShown() && f.window)
            return;
        f.screen.reset();
        f.phone.reset();
        f.container.reset();
        f.menu.reset();
        f.window.reset();
        if (phone)
            f.showPhoneScreen();
        else
            f.showScreen();
        QTRY_VERIFY_WITH_TIMEOUT(!pager().channelNames().isEmpty(), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(teasersIn(0) > 0 && idle(), 20000);
    }
    // A late snap of the tablet's tab strip would choose a channel again meanwhile.
    void waitForTabletStrip()
    {
        VelBrowseView *strip = f.screen->browseView();
        QTRY_VERIFY_WITH_TIMEOUT(DelayedCall::pendingCount(strip) == 0 && !strip->isAnimationInProgress()
                                     && !Animation::isAnimatingProperty(strip->categoryListView(), "contentOffset")
                                     && !Animation::isAnimatingProperty(strip->categoryListView(), "alpha"),
                                 10000);
    }
    void tapTabletChannel(int channel)
    {
        f.screen->setLoadControllerToDefault();
        f.screen->channelSelectionMade(f.screen->browseView()->labelAtPosition(channel + 2));
    }
    void showPhonePage(int index)
    {
        f.phone->circularScrollView()->scrollToPage(index, false);
        QCOMPARE(f.phone->circularScrollView()->currentIndex(), index);
    }
    void restPhoneTableAt(qreal offset)
    {
        TableView *table = f.phone->thumbnailsTableView();
        table->setContentOffset(QPointF(0, offset));
        f.phone->scrollViewDidEndDecelerating(table);
    }
    void setSession(const QString &session)
    {
        UserDefaults &defaults = UserDefaults::standardUserDefaults();
        if (session.isEmpty())
            defaults.removeObjectForKey(VelUserDefaultsKey::SessionID);
        else
            defaults.setObject(session, VelUserDefaultsKey::SessionID);
    }

    static QString pathOf(Action action)
    {
        switch (action) {
        case Action::TabletChannel:
        case Action::PhoneChannel:
            return QStringLiteral("/browse/channel.php");
        case Action::PhoneFavorites:
            return QStringLiteral("/getFavorites.php");
        default:
            return QStringLiteral("/browse/teasers.php");
        }
    }
    // A connection refused: the record host's requests go to a closed port; the others, whose
    // address comes with the data, are sent there by a redirect.
    bool arm(Action action, const QString &fault)
    {
        DemoService::Fault armed;
        armed.path = pathOf(action);
        if (fault == "refused") {
            if (action == Action::PhoneFavorites) {
                Settings::sharedSettings().setValue(SettingKey::RecordApiHost, QStringLiteral("http://127.0.0.1:9"));
                return true;
            }
            armed.redirect = QStringLiteral("http://127.0.0.1:9") + armed.path;
        } else if (fault == "reset") {
            armed.truncate = armed.reset = true;
        } else if (fault == "stall") {
            armed.stall = true;
        } else {
            armed.status = 500;
            armed.replaceBody = true;
            armed.body = "{\"status\":\"fail\",\"message\":\"maintenance\"}";
        }
        return f.service.setFault(armed);
    }
    void disarm()
    {
        Settings::sharedSettings().setValue(SettingKey::RecordApiHost, recordHost);
        f.service.clearFaults();
    }

    // Brings the screen where the action sends its request.
    void prepare(Action action)
    {
        switch (action) {
        case Action::TabletChannel:
            waitForTabletStrip();
            tapTabletChannel(3);
            QTRY_VERIFY_WITH_TIMEOUT(teasersIn(0) > 0 && idle(), 20000);
            pager().dropFirstChannelListUnlessSelected(); // the first channel is asked for again
            break;
        case Action::TabletLoadMore:
            waitForTabletStrip();
            if (pager().selectedChannel() != 1)
                tapTabletChannel(1); // Desserts: its first row has five pages
            QTRY_VERIFY_WITH_TIMEOUT(teasersIn(0) > 0 && idle(), 20000);
            break;
        case Action::PhoneChannel:
            showPhonePage(1);
            QTRY_VERIFY_WITH_TIMEOUT(teasersIn(0) > 0 && idle(), 20000);
            pager().dropFirstChannelListUnlessSelected();
            break;
        case Action::PhoneSubcategory:
            // The first channel is asked for afresh, so its second row has no page yet.
            showPhonePage(1);
            QTRY_VERIFY_WITH_TIMEOUT(teasersIn(0) > 0 && idle(), 20000);
            pager().dropFirstChannelListUnlessSelected();
            showPhonePage(0);
            QTRY_VERIFY_WITH_TIMEOUT(teasersIn(0) > 0 && idle(), 20000);
            QCOMPARE(teasersIn(1), 0);
            break;
        case Action::PhoneLoadMore:
            if (f.phone->circularScrollView()->currentIndex() != 1)
                showPhonePage(1);
            QTRY_VERIFY_WITH_TIMEOUT(phoneRows() >= 20 && idle(), 20000);
            break;
        case Action::PhoneFavorites:
            showPhonePage(0);
            QTRY_VERIFY_WITH_TIMEOUT(teasersIn(0) > 0 && idle(), 20000);
            setSession(f.service.demoSessionId());
            break;
        }
    }
    void act(Action action)
    {
        switch (action) {
        case Action::TabletChannel:
            tapTabletChannel(0);
            break;
        case Action::TabletLoadMore:
            f.screen->loadMoreContentsForCategoryWithIndexPath(IndexPath::forRow(0, 0));
            break;
        case Action::PhoneChannel:
            showPhonePage(0);
            break;
        case Action::PhoneSubcategory:
            f.phone->getSelectedSubcategory(1);
            break;
        case Action::PhoneLoadMore:
            restPhoneTableAt(VelCategoryViewController::kLoadMoreOffset);
            break;
        case Action::PhoneFavorites:
            showPhonePage(4);
            break;
        }
    }
    // The same action, without the fault, does what it is for.
    void actsAgain(Action action, qsizetype teasersBefore)
    {
        switch (action) {
        case Action::TabletChannel:
            tapTabletChannel(0);
            QTRY_VERIFY_WITH_TIMEOUT(teasersIn(0) > 0 && idle(), 10000);
            QCOMPARE(row(0)->mParentCategoryName, QString("Quick & Easy"));
            break;
        case Action::TabletLoadMore:
            act(action);
            QTRY_COMPARE_WITH_TIMEOUT(teasersIn(0), teasersBefore + 20, 10000);
            break;
        case Action::PhoneChannel:
            showPhonePage(1); // the tabs move again
            showPhonePage(0);
            QTRY_COMPARE_WITH_TIMEOUT(phoneRows(), 20, 10000);
            QCOMPARE(f.phone->selectedSubCategoryDetails()->first()->mParentCategoryName, QString("Quick & Easy"));
            break;
        case Action::PhoneSubcategory:
            act(action);
            QTRY_COMPARE_WITH_TIMEOUT(phoneRows(), 19, 10000);
            QCOMPARE(f.phone->selectedSubCategoryDetails()->first()->mSubCategoryName, QString("Five Ingredients"));
            break;
        case Action::PhoneLoadMore:
            restPhoneTableAt(VelCategoryViewController::kLoadMoreOffset + 1);
            QTRY_COMPARE_WITH_TIMEOUT(qsizetype(phoneRows()), teasersBefore + 20, 10000);
            break;
        case Action::PhoneFavorites:
            setSession({});
            showPhonePage(1);
            QCOMPARE(f.phone->kLoadController(), VelLoadMode::Channels);
            QTRY_VERIFY_WITH_TIMEOUT(phoneRows() > 0 && idle(), 10000);
            break;
        }
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(f.prepare(), qPrintable(f.service.errorString()));
        recordHost = Settings::sharedSettings().value(SettingKey::RecordApiHost);
        RequestLimits::setForKind(RequestKind::ServiceAnswer,
                                  {RequestLimits::forKind(RequestKind::ServiceAnswer).maxBodyBytes, kDeadlineMs});
    }

    void aFailedRequestLeavesTheScreenUsable_data()
    {
        QTest::addColumn<Action>("action");
        QTest::addColumn<QString>("fault");
        const QList<std::pair<Action, const char *>> actions{
            {Action::TabletChannel, "tablet: channel tab"},
            {Action::TabletLoadMore, "tablet: load more"},
            {Action::PhoneChannel, "phone: channel page"},
            {Action::PhoneSubcategory, "phone: subcategory from the menu"},
            {Action::PhoneLoadMore, "phone: load more"},
            {Action::PhoneFavorites, "phone: favorites page"},
        };
        for (const auto &[action, name] : actions) {
            for (const char *fault : {"refused", "reset", "stall", "500"})
                QTest::newRow(qPrintable(QStringLiteral("%1 / %2").arg(QLatin1String(name), QLatin1String(fault))))
                    << action << QString::fromLatin1(fault);
        }
    }

    void aFailedRequestLeavesTheScreenUsable()
    {
        QFETCH(Action, action);
        QFETCH(QString, fault);
        const QString cell = QString::fromUtf8(QTest::currentDataTag());
        table << cell + QStringLiteral(": FAILED");
        auto restore = qScopeGuard([this] { disarm(); });

        show(action >= Action::PhoneChannel);
        prepare(action);
        if (QTest::currentTestFailed())
            return;
        const qsizetype before = action == Action::PhoneLoadMore ? phoneRows() : teasersIn(0);
        QVERIFY(arm(action, fault));
        alerts.shown.clear();

        QElapsedTimer clock;
        clock.start();
        act(action);
        QTRY_VERIFY_WITH_TIMEOUT(!alerts.shown.isEmpty(), kDeadlineMs + 5000);
        QTRY_VERIFY_WITH_TIMEOUT(!ProgressOverlay::overlayForView(rootView()), kDeadlineMs + 5000);
        const qint64 elapsed = clock.elapsed();
        QVERIFY2(elapsed < kDeadlineMs + 1000, qPrintable(QString::number(elapsed)));
        QTRY_VERIFY_WITH_TIMEOUT(idle(), 2000);
        QTest::qWait(200); // a second word would come now
        QCOMPARE(alerts.shown.size(), 1);
        const bool connectionLost = action == Action::PhoneFavorites && fault != "500";
        QCOMPARE(alerts.shown.first().spec.message, connectionLost ? kOffline : kServer);
        if (action == Action::PhoneSubcategory) // the rows before are not this subcategory's
            QCOMPARE(phoneRows(), 0);

        disarm();
        actsAgain(action, before);
        QCOMPARE(alerts.shown.size(), 1);
        table.last() = QStringLiteral("%1: passed (told after %2 ms)").arg(cell).arg(elapsed);
    }

    // A logout on the phone's favorites page leaves it, and the list still on its way for the
    // ended session fills nothing.
    void logoutLeavesTheFavoritesPageAndTheirLateAnswer()
    {
        show(true);
        showPhonePage(0);
        QTRY_VERIFY_WITH_TIMEOUT(teasersIn(0) > 0 && idle(), 20000);
        const QString session = f.service.demoSessionId();
        QVERIFY(!session.isEmpty());
        const QString target = QStringLiteral("/addFavorite.php?appId=4&siteId=46&auth-token=%1&session-id=%2&videoId=%3")
                                   .arg(f.service.setting(SettingKey::AccessToken), session,
                                        row(0)->mCategoryItems->first()->mNodeID);
        QByteArray answer;
        QCOMPARE(f.service.rawRequest("GET", target.toUtf8(), {}, &answer), 200);
        QVERIFY2(answer.contains("\"ok\""), answer.constData());
        UserDefaults::standardUserDefaults().setObject(QStringLiteral("demo"), VelUserDefaultsKey::VelmoUsername);
        setSession(session);
        auto restore = qScopeGuard([this] {
            disarm();
            setSession({});
            UserDefaults::standardUserDefaults().removeObjectForKey(VelUserDefaultsKey::VelmoUsername);
        });
        DemoService::Fault slow;
        slow.path = QStringLiteral("/getFavorites.php");
        slow.delayMs = 1000;
        QVERIFY(f.service.setFault(slow));

        showPhonePage(4);
        QCOMPARE(f.phone->kLoadController(), VelLoadMode::Favorites);
        alerts.shown.clear();
        f.phone->menu();
        f.menu->loggedStatus(true);
        QCOMPARE(alerts.shown.size(), 1);
        alerts.tap(0, 1); // "YES"
        QVERIFY(UserDefaults::standardUserDefaults().stringForKey(VelUserDefaultsKey::SessionID).isEmpty());
        f.container->setMenuState(SideMenuContainer::MenuState::Closed, false);
        f.phone->enablePageStrip();
        QTRY_COMPARE_WITH_TIMEOUT(f.phone->circularScrollView()->currentIndex(), 0, 5000);
        QCOMPARE(f.phone->kLoadController(), VelLoadMode::Channels);

        // The favorites answer comes after the logout.
        QTest::qWait(slow.delayMs + 500);
        QVERIFY(!ProgressOverlay::overlayForView(rootView()));
        const RecipeTeaserListPtr favorites = VelAppGlobals::sharedAppGlobals().mFavoritesArray();
        QVERIFY(!favorites || favorites->isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(phoneRows() > 0 && idle(), 10000);
        for (const RecipeTeaserPtr &teaser : *f.phone->selectedSubCategoryDetails())
            QCOMPARE(teaser->mParentCategoryName, QString("Quick & Easy"));
        QCOMPARE(alerts.shown.size(), 1); // no word about the dropped list
    }

    void cleanupTestCase()
    {
        RequestLimits::restoreDefaults();
        const QString faults = QStringLiteral("refused, reset, stall, 500");
        table << QStringLiteral("tablet: favorites tab / %1: tst_favoritestab favoritesTabFailureLiftsTheOverlayAndSaysSo").arg(faults)
              << QStringLiteral("cast connect / drop: tst_castsession receiverVanishes, silentReceiverIsLostAndRejoined, "
                                "receiverLostBeforeTheFirstMediaStatus")
              << QStringLiteral("cast load / drop, unanswered, refused: tst_castsession unansweredLoad, "
                                "loadFailureAlertsAndClosesTheVideo, castBeforeTheApplicationRuns")
              << QStringLiteral("cast pause, seek / -: not produced: the receiver emulator has no fault for a single "
                                "media command; a lost connection is the connect row");
        // Not yet driven through a root screen; the screens' own tests fail some of their requests.
        const QList<std::pair<const char *, const char *>> elsewhere{
            {"tile tap -> detail, panel and phone information", "tst_phoneinfo failedDetailLeavesTheScreen"},
            {"favorite add/remove from a tile", "tst_recipethumbnail failedFavoriteAddLiftsTheOverlay"},
            {"search categories, search", "tst_searchscreen failedSearchesAlert, failedCategoriesAlertButKeywordsStillWork"},
            {"social login", "tst_socialsession failedLoginClosesTheSession"},
            {"playlist step, login, logout, share", "-"},
        };
        for (const auto &[action, covered] : elsewhere)
            table << QStringLiteral("%1 / %2: not in this matrix (in part: %3)")
                         .arg(QLatin1String(action), faults, QLatin1String(covered));
        qInfo().noquote() << "Dead-end matrix (" << kDeadlineMs << "ms deadline):";
        for (const QString &line : std::as_const(table))
            qInfo().noquote() << "  " << line;
    }
};

QTEST_MAIN(TstDeadEnds)
#include "tst_deadends.moc"
