/*
 * Drives each JSON parser once per case through runParser, then uses a NotificationRecorder to
 * check which notification was posted, whether it carried a userInfo, and what that userInfo
 * holds. The recorder listens to every name in kAllNames, so a case that posts a wrong name, or
 * two names, shows up in names(). A RecordingAlertPresenter catches alerts the parsers show.
 * RecordingSpinnerDelegate catches the spinner parser's delegate calls, which replace the
 * notification when the category list is null. Each test creates its recorders and presenters
 * before it runs a parser.
 */
#include "support/NotificationRecorder.h"
#include "model/VelModelNotifications.h"
#include "model/Category.h"
#include "model/FavoritesParser.h"
#include "model/FoodItemDetail.h"
#include "model/FoodItemDetailParser.h"
#include "model/LikeItParser.h"
#include "model/SpinnerCategoriesParser.h"
#include "model/SpinnerCategoriesParserDelegate.h"
#include "support/RecordingAlertPresenter.h"

#include <QtTest>

namespace {
// Every notification name the parsers here are expected to post; listening to all of them lets a
// test check that exactly one arrived, and that it was the expected one.
const QStringList kAllNames{
    VelNotification::SpinnerCategoriesDone, VelNotification::LikeListDone,
    VelNotification::FavListDone,           VelNotification::FavListFailed,
    VelNotification::ItemDetailDone,        VelNotification::ItemDetailFailed,
    VelNotification::ImageGalleryDone,      VelNotification::ImageGalleryFailed,
};

// Delegate that keeps each paserObjectArray call with its arguments, so a test can count the calls
// and inspect the category list, request type and error of each.
struct RecordingSpinnerDelegate : SpinnerCategoriesParserDelegate {
    struct Call {
        std::optional<CategoryList> categories;
        int requestType;
        QString error;
    };
    // One entry per delegate call, in call order.
    QList<Call> calls;
    void paserObjectArray(const std::optional<CategoryList> &categories, int requestType,
                          const QString &error) override
    {
        calls.append({categories, requestType, error});
    }
};

// Builds the parser named by `parser` and feeds it `body`. "spinner", "like" and "favorites" pick
// their own parsers; any other name picks FoodItemDetailParser, with isFoodItemUpdate true only
// for "foodItem" (the tests also use "foodGallery"). The delegate reaches only the spinner parser,
// and the other parsers get request type 0.
void runParser(const QString &parser, const QByteArray &body, SpinnerCategoriesParserDelegate *delegate = nullptr)
{
    if (parser == u"spinner") {
        // The 7 comes back as requestType in the delegate call, which
        // spinnerNullListGoesToTheDelegateOnly checks.
        SpinnerCategoriesParser p(7);
        p.delegate = delegate;
        p.parserWithData(body);
    } else if (parser == u"like") {
        LikeItParser(0).parserWithData(body);
    } else if (parser == u"favorites") {
        FavoritesParser(0).parserWithData(body);
    } else {
        FoodItemDetailParser p(0);
        // The same parser posts ItemDetail notifications when this is true and ImageGallery ones
        // when it is false, as the table below expects.
        p.isFoodItemUpdate = parser == u"foodItem";
        p.parserWithData(body);
    }
}
} // namespace

class TstNotifyingParsers : public QObject {
    Q_OBJECT
private slots:
    // Which notification each answer gives, and whether it carries a userInfo at all: observers
    // tell "no list" from "an empty list" by that.
    void postedNotification_data()
    {
        QTest::addColumn<QString>("parser");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("hasUserInfo");
        // A truncated object, so parsing fails for every parser: spinner and like still post their
        // Done name without userInfo, while favorites and food details post their Failed names.
        const QByteArray broken = R"({"x": )";
        QTest::newRow("spinner parse error") << "spinner" << broken << VelNotification::SpinnerCategoriesDone << false;
        QTest::newRow("spinner list") << "spinner" << QByteArray(R"({"categories": {"A": 1}})") << VelNotification::SpinnerCategoriesDone << true;
        QTest::newRow("spinner missing list") << "spinner" << QByteArray("{}") << VelNotification::SpinnerCategoriesDone << true;
        QTest::newRow("like parse error") << "like" << broken << VelNotification::LikeListDone << false;
        // For likes, null and absent differ: a null list posts with no userInfo, while an absent
        // one (next row but one) posts with one.
        QTest::newRow("like null list") << "like" << QByteArray(R"({"like_list": null})") << VelNotification::LikeListDone << false;
        QTest::newRow("like list") << "like" << QByteArray(R"({"like_list": {"a": 1}})") << VelNotification::LikeListDone << true;
        QTest::newRow("like missing list") << "like" << QByteArray("{}") << VelNotification::LikeListDone << true;
        QTest::newRow("favorites null results") << "favorites" << QByteArray(R"({"status": "ok", "results": null})") << VelNotification::FavListDone << false;
        QTest::newRow("favorites results") << "favorites" << QByteArray(R"({"status": "ok", "results": [1]})") << VelNotification::FavListDone << true;
        QTest::newRow("favorites parse error") << "favorites" << broken << VelNotification::FavListFailed << false;
        // Valid JSON with an array at the root is treated like a parse failure.
        QTest::newRow("favorites array root") << "favorites" << QByteArray("[1]") << VelNotification::FavListFailed << false;
        QTest::newRow("food item null") << "foodItem" << QByteArray(R"({"status": "ok", "node_data": null})") << VelNotification::ItemDetailDone << false;
        QTest::newRow("food item") << "foodItem" << QByteArray(R"({"status": "ok", "node_data": {"id": 3}})") << VelNotification::ItemDetailDone << true;
        QTest::newRow("food item parse error") << "foodItem" << broken << VelNotification::ItemDetailFailed << false;
        QTest::newRow("food gallery null") << "foodGallery" << QByteArray(R"({"status": "ok", "node_data": null})") << VelNotification::ImageGalleryDone << false;
        // Unlike likes, an absent node_data for a gallery counts as no data: no userInfo, the same
        // as null.
        QTest::newRow("food gallery missing") << "foodGallery" << QByteArray(R"({"status": "ok"})") << VelNotification::ImageGalleryDone << false;
        QTest::newRow("food gallery") << "foodGallery" << QByteArray(R"({"status": "ok", "node_data": {}})") << VelNotification::ImageGalleryDone << true;
        QTest::newRow("food gallery parse error") << "foodGallery" << broken << VelNotification::ImageGalleryFailed << false;
    }
    void postedNotification()
    {
        QFETCH(QString, parser);
        QFETCH(QByteArray, body);
        QFETCH(QString, name);
        QFETCH(bool, hasUserInfo);
        // Created so any alert would be caught; every case here expects none, the Failed ones
        // included.
        RecordingAlertPresenter alerts;
        NotificationRecorder recorder(kAllNames);
        runParser(parser, body);
        // Exactly one notification, and it is the expected one.
        QCOMPARE(recorder.names(), QStringList{name});
        const Notification &n = recorder.received.first();
        QCOMPARE(n.userInfo.has_value(), hasUserInfo);
        // Parsers post with no sender object.
        QVERIFY(n.object.isNull());
        QVERIFY(alerts.shown.isEmpty());
    }

    // A null category list posts nothing; the delegate gets no list, request type 7 and a null
    // error, and without a delegate the answer is dropped.
    void spinnerNullListGoesToTheDelegateOnly()
    {
        NotificationRecorder recorder(kAllNames);
        RecordingSpinnerDelegate delegate;
        runParser("spinner", R"({"categories": null})", &delegate);
        QVERIFY(recorder.received.isEmpty());
        QCOMPARE(delegate.calls.size(), 1);
        QVERIFY(!delegate.calls.first().categories.has_value());
        QCOMPARE(delegate.calls.first().requestType, 7);
        QVERIFY(delegate.calls.first().error.isNull());

        runParser("spinner", R"({"categories": null})"); // no delegate: nothing happens
        QVERIFY(recorder.received.isEmpty());
    }

    // A real list goes out as a notification and not to the delegate. Each key becomes a category
    // name, and its value, number or string, becomes a term ID as text, so 12 reads "12" and "7"
    // stays "7". The test expects "Dîner" first.
    void spinnerCategories()
    {
        NotificationRecorder recorder(kAllNames);
        RecordingSpinnerDelegate delegate;
        runParser("spinner", R"({"categories": {"Dîner": 12, "Lunch": "7"}})", &delegate);
        QVERIFY(delegate.calls.isEmpty());
        const CategoryList categories =
            recorder.received.first().userInfo->value(VelNotificationKey::SpinnerCategories).value<CategoryList>();
        QCOMPARE(categories.size(), 2);
        QCOMPARE(categories.at(0)->mCategoryName, QStringLiteral("Dîner"));
        QCOMPARE(categories.at(0)->mCategoryTermID, QStringLiteral("12"));
        QCOMPARE(categories.at(1)->mCategoryTermID, QStringLiteral("7"));
    }

    // Each value in like_list becomes text: the 13-digit number keeps all its digits, a string
    // stays as it is, and null becomes "<null>", listed in key order a, b, c.
    void likeArrayHoldsTextForms()
    {
        NotificationRecorder recorder(kAllNames);
        runParser("like", R"({"like_list": {"a": 1234567890123, "b": "x", "c": null}})");
        QCOMPARE(recorder.received.first().userInfo->value(VelNotificationKey::LikeArray).toStringList(),
                 (QStringList{"1234567890123", "x", "<null>"}));
    }

    // Results are passed on as a QVariantList without conversion: the object stays a map with its
    // string id, and the bare 9 stays a number.
    void favoritesEntriesAsSent()
    {
        NotificationRecorder recorder(kAllNames);
        runParser("favorites", R"({"status": "ok", "results": [{"id": "5"}, 9]})");
        const QVariantList entries =
            recorder.received.first().userInfo->value(VelNotificationKey::FavoriteArray).toList();
        QCOMPARE(entries.size(), 2);
        QCOMPARE(entries.at(0).toMap().value("id").toString(), QStringLiteral("5"));
        QCOMPARE(entries.at(1).toInt(), 9);
    }

    // The non-ASCII description checks that the message reaches the alert with its characters
    // unchanged; with no description the message is empty.
    void favoritesFailShowsTheServiceMessage_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        QTest::newRow("description") << QByteArray(R"({"status": "fail", "data": {"description": "Sessión expirée"}})") << "Sessión expirée";
        QTest::newRow("no description") << QByteArray(R"({"status": "fail"})") << "";
    }
    // A "fail" status posts FavListFailed with no userInfo and shows exactly one alert, whose
    // message is data.description; the title, button texts and tag are fixed values.
    void favoritesFailShowsTheServiceMessage()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        RecordingAlertPresenter alerts;
        NotificationRecorder recorder(kAllNames);
        runParser("favorites", body);
        QCOMPARE(recorder.names(), QStringList{VelNotification::FavListFailed});
        QVERIFY(!recorder.received.first().userInfo);
        QCOMPARE(alerts.shown.size(), 1);
        const AlertSpec &alert = alerts.shown.first().spec;
        QCOMPARE(alert.title, QStringLiteral("Brantell"));
        QCOMPARE(alert.message, message);
        QCOMPARE(alert.cancelButtonTitle, QStringLiteral("OK"));
        QVERIFY(alert.otherButtonTitle.isEmpty());
        QCOMPARE(alert.tag, 99);
    }

    // With isFoodItemUpdate set, node_data becomes one FoodItemDetail. Numbers are kept as text
    // (id 31 gives "31", serving_size 2 gives "2"), a null location stays a null string, and the
    // keys created and image_path fill mDateCreated and mImageUrl.
    void foodItem()
    {
        NotificationRecorder recorder(kAllNames);
        runParser("foodItem", R"({"status": "ok", "node_data": {"id": 31, "title": "Soupe à l’oignon",)"
            R"( "location": null, "website_url": "/w", "serving_size": 2, "comment": "ok",)"
            R"( "diary_type": "Lunch", "created": "2014-01-02", "image_path": "/i"}})");
        const auto item = recorder.received.first().userInfo->value(VelNotificationKey::FoodItemDetail).value<FoodItemDetailPtr>();
        QVERIFY(item);
        QCOMPARE(item->mID, QStringLiteral("31"));
        QCOMPARE(item->mTitle, QStringLiteral("Soupe à l’oignon"));
        QVERIFY(item->mLocation.isNull());
        QCOMPARE(item->mWebsiteURL, QStringLiteral("/w"));
        QCOMPARE(item->mServingSize, QStringLiteral("2"));
        QCOMPARE(item->mDiaryType, QStringLiteral("Lunch"));
        QCOMPARE(item->mDateCreated, QStringLiteral("2014-01-02"));
        QCOMPARE(item->mImageUrl, QStringLiteral("/i"));
    }

    // In gallery mode node_data is an object of items keyed by ID, and each key becomes mID. The
    // entry "13" is not an object and is dropped, so 3 keys give 2 items. A null diary_type
    // becomes "Food Diary", and the text "null" for a location counts as no location. Items are
    // looked up by ID so the test does not depend on their order.
    void foodGallery()
    {
        NotificationRecorder recorder(kAllNames);
        runParser("foodGallery", R"({"status": "ok", "node_data": {)"
            R"( "12": {"title": "A", "diary_type": null, "location": "null"},)"
            R"( "9": {"title": "B", "diary_type": "Dinner", "location": "Home"},)"
            R"( "13": "junk"}})");
        const auto items = recorder.received.first().userInfo->value(VelNotificationKey::FoodGalleryArray).value<FoodItemDetailList>();
        QCOMPARE(items.size(), 2);
        QHash<QString, FoodItemDetailPtr> byID;
        for (const FoodItemDetailPtr &item : items)
            byID.insert(item->mID, item);
        QCOMPARE(byID.value("12")->mDiaryType, QStringLiteral("Food Diary"));
        QVERIFY(byID.value("12")->mLocation.isNull());
        QCOMPARE(byID.value("9")->mDiaryType, QStringLiteral("Dinner"));
        QCOMPARE(byID.value("9")->mLocation, QStringLiteral("Home"));
    }
};

QTEST_GUILESS_MAIN(TstNotifyingParsers)
#include "tst_notifyingparsers.moc"
