#include "BrowseFixture.h"

#include "account/VelViewController.h"
#include "model/RecipeTeaser.h"
#include "platform/foundation/DelayedCall.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/KeyboardNavigator.h"
#include "recipe/VelRecipeThumbnail.h"
#include "search/VelSearchViewController.h"

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>

// The tablet browse screen and the screens it opens, used with the keyboard alone: what Tab
// visits in order, and that a tile, the login offer and the search screen open and close with
// keys. The slots run in order on one screen.
namespace {
// Stands in for the video screen: counts how often it was opened.
class VideoScreen : public ViewController {
public:
    static inline int opened = 0;

protected:
    void viewDidAppear(bool) override { ++opened; }
};

QString spoken(QWidget *w)
{
    QAccessibleInterface *a = w ? QAccessible::queryAccessibleInterface(w) : nullptr;
    return a ? a->text(QAccessible::Name) : QString();
}
} // namespace

class TstKeyboardWalk : public QObject {
    Q_OBJECT

    BrowseFixture f;

    QWidget *focus() const { return QApplication::focusWidget(); }
    void key(Qt::Key k, Qt::KeyboardModifiers mods = {})
    {
        QTest::keyClick(focus() ? focus() : f.window.get(), k, mods);
    }
    QStringList chain() const
    {
        QStringList names;
        for (QWidget *w : KeyboardNavigator::tabChain(f.window.get()))
            names << spoken(w);
        return names;
    }
    // Tabs until the focus is on the control with that name; false after a full round.
    bool tabTo(const QString &name)
    {
        for (int i = 0; i < 40; ++i) {
            if (spoken(focus()) == name)
                return true;
            key(Qt::Key_Tab);
        }
        return false;
    }
    bool visibleTileLoaded() const
    {
        for (VelRecipeThumbnail *tile : f.screen->view()->findChildren<VelRecipeThumbnail *>()) {
            const ImageView *picture = tile->findChild<ImageView *>();
            if (tile->isVisible() && picture && picture->isVisible() && tile->aReciepeTeaser())
                return true;
        }
        return false;
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(f.prepare(), qPrintable(f.service.errorString()));
        Storyboard::registerClass<VelViewController>("MainStoryboard", "LoginViewController");
        Storyboard::registerClass<VelSearchViewController>("MainStoryboard", "SearchViewController");
        Storyboard::registerClass<VideoScreen>("MainStoryboard", "ViewVideoController");
        f.showScreen();
        f.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
        QTRY_VERIFY_WITH_TIMEOUT(visibleTileLoaded(), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(f.screen->pager().pendingOperations().downloadOperationsQueue()->operationCount() == 0
                                     && DelayedCall::pendingCount(f.screen->browseView()) == 0, 20000);
    }

    void tabGoesThroughTheTopBarTheChannelsAndTheRows()
    {
        const QStringList order = chain();
        QCOMPARE(order.mid(0, 4), (QStringList{"HOME", "SEARCH", "FAVORITES", "LOGIN"}));
        // The channel strip and the rows are one stop each: the selected channel, then a tile.
        QVERIFY2(order.size() == 6, qPrintable(order.join('|')));
        QWidget *channel = KeyboardNavigator::tabChain(f.window.get()).at(4);
        QCOMPARE(int(QAccessible::queryAccessibleInterface(channel)->role()), int(QAccessible::PageTab));
        QVERIFY(QAccessible::queryAccessibleInterface(channel)->state().selected);
        QVERIFY2(order.at(5).contains(", by "), qPrintable(order.at(5)));
    }

    void returnOnATileOpensItsVideo()
    {
        VideoScreen::opened = 0;
        QVERIFY(tabTo(chain().at(5)));
        const QString first = spoken(focus());
        key(Qt::Key_Right); // the heart of the first tile, then the next tile
        key(Qt::Key_Right);
        QVERIFY(spoken(focus()) != first);
        QVERIFY2(spoken(focus()).contains(", by "), qPrintable(spoken(focus())));
        key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(VideoScreen::opened, 1, 10000);
        f.screen->dismissViewControllerAnimated(false);
        QTRY_COMPARE(f.screen->presentedViewController(), nullptr);
    }

    void theLoginOfferIsFilledAndLeftWithKeys()
    {
        f.window->setFocus();
        QVERIFY(tabTo("LOGIN"));
        key(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(chain().contains("Username"), 5000);
        QCOMPARE(chain(), (QStringList{"Skip", "Username", "Password", "Login", "Login with Facebook"}));
        QVERIFY(tabTo("Username"));
        QTest::keyClicks(focus(), "cook");
        key(Qt::Key_Tab);
        QCOMPARE(spoken(focus()), QStringLiteral("Password"));
        QTest::keyClicks(focus(), "secret");
        QCOMPARE(qobject_cast<QLineEdit *>(focus())->text(), QStringLiteral("secret"));
        key(Qt::Key_Escape);
        QTRY_COMPARE_WITH_TIMEOUT(chain().mid(0, 4), (QStringList{"HOME", "SEARCH", "FAVORITES", "LOGIN"}), 5000);
    }

    void theSearchScreenOpensAndClosesWithKeys()
    {
        f.window->setFocus();
        QVERIFY(tabTo("SEARCH"));
        key(Qt::Key_Space);
        QTRY_VERIFY_WITH_TIMEOUT(chain().contains("Search recipes"), 5000);
        const QStringList order = chain();
        QVERIFY2(order.indexOf("Close") < order.indexOf("Search recipes")
                     && order.indexOf("Search recipes") < order.indexOf("Search"),
                 qPrintable(order.join('|')));
        QVERIFY(tabTo("Search recipes"));
        QTest::keyClicks(focus(), "pasta");
        key(Qt::Key_Escape);
        QTRY_COMPARE_WITH_TIMEOUT(f.screen->presentedViewController(), nullptr, 5000);
    }
};

QTEST_MAIN(TstKeyboardWalk)
#include "tst_keyboardwalk.moc"
