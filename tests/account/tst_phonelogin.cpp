/*
 * Drives the phone login screen end to end: each test presents the login over an Opener root
 * through PhoneScreenFixture, types into or taps its controls, then checks the alerts
 * RecordingAlertPresenter recorded, the requests the fixture's service logged, the stored user
 * defaults and the notifications seen. init clears the stored session and user keys, seeds a
 * one-item favorites list and records the service's request count, so fresh() only sees this
 * test's requests. cleanup clears service faults and closes the root. AddFav and ResetPrevTab are
 * appended to posted in arrival order, tagged "+session" when a session ID was already stored, so
 * one list shows both order and timing.
 */
#include "AccountTestSupport.h"
#include "BrowserAgent.h"
#include "account/VeliPhoneLoginDelegate.h"
#include "account/VeliPhoneLoginViewController.h"
#include "app/VelAppGlobals.h"
#include "app/VelNotificationNames.h"
#include "model/RecipeTeaser.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Button.h"
#include "platform/ui/ProgressOverlay.h"
#include "platform/ui/Storyboard.h"
#include "service/VelUserDefaultsKeys.h"
#include "support/PhoneScreenFixture.h"
#include "support/RecordingAlertPresenter.h"

#include <QLineEdit>
#include <QtTest>

namespace {
// The screen that opens the login (the category screen or the side menu), counting the
// status updates it is asked for.
class Opener : public ViewController, public VeliPhoneLoginDelegate {
public:
    // Counted per test because the fixture rebuilds the root: leaving without logging in expects 1
    // update, a successful credential login expects 2.
    int statusUpdates = 0;
    void updateLoggedStatueLabel() override { ++statusUpdates; }
};
} // namespace

// The phone login presented over another screen, against the demo service: both kinds of
// login, the failures, leaving, and the form lifted on short screens.
class TstPhoneLogin : public QObject {
    Q_OBJECT
    PhoneScreenFixture<Opener> f;
    // Service request count taken in init; fresh passes it to requestsSince so requests from
    // earlier tests are skipped.
    qsizetype seenRequests = 0;
    // Recreated in init and reset in cleanup, so shown holds only the current test's alerts.
    std::unique_ptr<RecordingAlertPresenter> alerts;
    QStringList posted; // ADD_FAV / RESET_PREV_TAB, in order

    QList<QJsonObject> fresh(const QString &prefix) const { return requestsSince(f.service, seenRequests, prefix); }
    QString stored(const char *key) { return UserDefaults::standardUserDefaults().stringForKey(QLatin1String(key)); }
    // Scans the shown alerts in order and returns the index of the first with this exact message,
    // or -1 if none; tests poll it until the expected alert appears.
    int alertIndex(const QString &message) const
    {
        for (int i = 0; i < alerts->shown.size(); ++i)
            if (alerts->shown.at(i).spec.message == message)
                return i;
        return -1;
    }

    // Returns null when the storyboard object is not a VeliPhoneLoginViewController, so callers
    // QVERIFY the result; the default 320x568 size is the tall screen that needs no lift.
    std::shared_ptr<VeliPhoneLoginViewController> presentLogin(const QSizeF &windowSize = QSizeF(320, 568))
    {
        f.showRoot(windowSize);
        auto login = std::dynamic_pointer_cast<VeliPhoneLoginViewController>(
            Storyboard::storyboardWithName("main_iPhone").instantiateViewControllerWithIdentifier("VeliPhoneLoginViewController"));
        if (!login)
            return nullptr;
        // Handed over by name, as the openers do.
        login->setProperty("delegate", QVariant::fromValue<QObject *>(f.root.get()));
        // Presented without animation so the presented controller is set before the test's first
        // step.
        f.root->presentViewController(login, false);
        return login;
    }

    // Clearing first makes the field hold exactly the new text, even when a field is reused.
    static void type(TextField *field, const QString &text)
    {
        field->lineEdit()->clear();
        field->lineEdit()->insert(text);
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(f.prepare(), qPrintable(f.env.errorString()));
        // Must run before any presentLogin, which instantiates by this storyboard name and
        // identifier.
        Storyboard::registerClass<VeliPhoneLoginViewController>("main_iPhone", "VeliPhoneLoginViewController");
        for (const char *name : {VelNotification::AddFav, VelNotification::ResetPrevTab})
            NotificationCenter::defaultCenter().addObserver(this, QLatin1String(name), [this, name](const Notification &) {
                // When the favorite may be added, the session must already be there.
                posted << QString::fromLatin1(name) + (stored(VelUserDefaultsKey::SessionID).isEmpty() ? "" : "+session");
            });
    }

    void init()
    {
        alerts = std::make_unique<RecordingAlertPresenter>();
        // A successful row stores a session and user name; removing them makes the empty/non-empty
        // checks of the next row meaningful.
        for (const char *key : {VelUserDefaultsKey::SessionID, VelUserDefaultsKey::VelmoUsername,
                                VelUserDefaultsKey::FBUserName, VelUserDefaultsKey::FBUID})
            UserDefaults::standardUserDefaults().removeObjectForKey(QLatin1String(key));
        // A list left from before the login, which the phone does not keep.
        VelAppGlobals::sharedAppGlobals().setMFavoritesArray(
            std::make_shared<RecipeTeaserList>(RecipeTeaserList{std::make_shared<RecipeTeaser>()}));
        posted.clear();
        seenRequests = f.service.requests().size();
    }

    void cleanup()
    {
        f.service.clearFaults();
        alerts.reset();
        f.closeRoot();
    }

    // The first row puts non-ASCII letters in the user and &, =, + and a space in the password, so
    // the encoded body is checked: "jürgen" is sent as UTF-8 percent-escapes, "j%C3%BCrgen", and
    // the logged password is always masked as "***".
    void credentialLogin_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("alert");
        QTest::newRow("demo, & = + in the password")
            << "jürgen" << "Brühe&Salz=1 +" << "Login successful!";
        QTest::newRow("wrong password") << "demo" << "Demo" << "Invalid Username/Password!";
        QTest::newRow("answer without a session") << "nosession" << "nosession"
                                                  << "Login unsuccessful, please try again!";
    }

    // The expected alert text alone decides success; a success must store the user and a session,
    // fetch favorites once, empty the seeded list and close the screen, while a failure keeps the
    // screen and posts nothing.
    void credentialLogin()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QString, alert);
        auto login = presentLogin();
        QVERIFY(login);
        type(login->userNameTextField(), user);
        QTest::keyClick(login->userNameTextField()->lineEdit(), Qt::Key_Return);
        // Return in the user name field must hand editing to the password field.
        QVERIFY(login->passwordTextField()->isEditing());
        type(login->passwordTextField(), password);
        QTest::keyClick(login->passwordTextField()->lineEdit(), Qt::Key_Return);
        // The progress overlay must be up as soon as the request is sent, before any answer.
        QVERIFY(ProgressOverlay::overlayForView(login->view()));

        QTRY_VERIFY_WITH_TIMEOUT(alertIndex(alert) >= 0, 15000);
        QCOMPARE(alerts->shown.size(), 1);
        // No delegate on the alert, so closing it triggers nothing further.
        QVERIFY(!alerts->shown.first().delegate);
        QTRY_VERIFY(!ProgressOverlay::overlayForView(login->view()));
        const QList<QJsonObject> posts = fresh("/login.php");
        QCOMPARE(posts.size(), 1);
        QCOMPARE(posts.first().value("body").toString(),
                 "user=" + QString::fromLatin1(QUrl::toPercentEncoding(user)) + "&pass=***");

        const bool success = alert == QLatin1String("Login successful!");
        QCOMPARE(stored(VelUserDefaultsKey::VelmoUsername), success ? user : QString());
        QCOMPARE(!stored(VelUserDefaultsKey::SessionID).isEmpty(), success);
        QCOMPARE(fresh("/getFavorites.php").size(), success ? 1 : 0);
        if (!success) {
            QCOMPARE(f.root->presentedViewController(), login); // stays, fields kept
            QCOMPARE(login->userNameTextField()->text(), user);
            QVERIFY(posted.isEmpty());
            return;
        }
        // The fetched list is not kept; the screen closes as Back does.
        QVERIFY(VelAppGlobals::sharedAppGlobals().mFavoritesArray()->isEmpty());
        QTRY_VERIFY(!f.root->presentedViewController());
        QCOMPARE(f.root->statusUpdates, 2);
        // A credential login posts no AddFav, only the reset, and only after the session is
        // stored.
        QCOMPARE(posted, QStringList{"RESET_PREV_TAB+session"});
    }

    // The phone lets a waiting favorite be added as soon as the session is stored, before the
    // favorites list (held back here) and its "Login successful!".
    void facebookLoginPostsAddFavoriteAtOnce()
    {
        // Holding the favorites answer back 1.5 s leaves a wide enough gap to see AddFav posted
        // before the success alert.
        QVERIFY(f.service.setFault({.path = "/getFavorites.php", .delayMs = 1500}));
        BrowserAgent browser;
        auto login = presentLogin();
        QVERIFY(login);
        login->facebookButton()->sendActionsForControlEvents(Control::TouchUpInside);
        QTRY_COMPARE_WITH_TIMEOUT(posted, QStringList{"ADD_FAV_NOTIFICATION+session"}, 15000);
        // At this point the favorites answer is still held back, so no success alert yet.
        QCOMPARE(alertIndex("Login successful!"), -1);
        QCOMPARE(stored(VelUserDefaultsKey::FBUserName), QStringLiteral("Zoë Lefèvre"));
        QCOMPARE(VelAppGlobals::sharedAppGlobals().mSessionID(), stored(VelUserDefaultsKey::SessionID));
        QTRY_VERIFY_WITH_TIMEOUT(alertIndex("Login successful!") >= 0, 15000);
        QTRY_VERIFY(!f.root->presentedViewController());
        QCOMPARE(posted, QStringList({"ADD_FAV_NOTIFICATION+session", "RESET_PREV_TAB+session"}));
    }

    void leaving_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Back") << "back";
        QTest::newRow("click outside the form") << "outside";
        QTest::newRow("Escape") << "escape";
    }

    // A click at (5,5) lands inside the form and must not close it; then each row leaves one way
    // and expects one status update, a reset without session and no login request.
    void leaving()
    {
        QFETCH(QString, how);
        auto login = presentLogin();
        QTest::mouseClick(login->innerView(), Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(f.root->presentedViewController(), login); // the form itself keeps it
        if (how == "back")
            QTest::mouseClick(login->backButton(), Qt::LeftButton, {}, QPoint(10, 10));
        else if (how == "outside")
            QTest::mouseClick(login->view(), Qt::LeftButton, {}, QPoint(160, 540));
        else
            QTest::keyClick(login->userNameTextField()->lineEdit(), Qt::Key_Escape);
        QTRY_VERIFY(!f.root->presentedViewController());
        QCOMPARE(f.root->statusUpdates, 1);
        QCOMPARE(posted, QStringList{"RESET_PREV_TAB"});
        QVERIFY(fresh("/login.php").isEmpty());
    }

    void formLiftsOnShortScreens_data()
    {
        QTest::addColumn<qreal>("height");
        QTest::addColumn<qreal>("lift");
        QTest::newRow("480") << 480.0 << VeliPhoneLoginViewController::kShortScreenLift;
        QTest::newRow("460") << 460.0 << VeliPhoneLoginViewController::kShortScreenLift;
        // A 568-point screen is tall enough that the form stays in place.
        QTest::newRow("568") << 568.0 << 0.0;
    }

    // presentationFrame follows the running animation, so QTRY waits for it to settle at the rest
    // frame raised by lift.
    void formLiftsOnShortScreens()
    {
        QFETCH(qreal, height);
        QFETCH(qreal, lift);
        auto login = presentLogin(QSizeF(320, height));
        const QRectF rest = login->innerView()->frame();
        login->userNameTextField()->becomeFirstResponder();
        QTRY_COMPARE(login->innerView()->presentationFrame(), rest.translated(0, -lift));
        // Moving to the other field keeps the form up.
        login->passwordTextField()->becomeFirstResponder();
        // One event pass after switching fields; the plain compare then shows the form has not
        // started back down.
        QCoreApplication::processEvents();
        QCOMPARE(login->innerView()->presentationFrame(), rest.translated(0, -lift));
        login->view()->endEditing(true);
        QTRY_COMPARE(login->innerView()->presentationFrame(), rest);
    }
};

// Q_OBJECT and the moc include are required for the private slots to run as test functions.
QTEST_MAIN(TstPhoneLogin)
#include "tst_phonelogin.moc"
