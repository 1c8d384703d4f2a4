// The service's JSON answers through the model's parsers; the first byte picks the parser.
// Beyond surviving, each parser must find as many items as a plain read of the same JSON, and
// the notifying parsers must answer exactly once (a notification, or the delegate call).
#include "FuzzCheck.h"
#include "model/AdSettings.h"
#include "model/Category.h"
#include "model/CategoryParser.h"
#include "model/ChannelParser.h"
#include "model/FavoritesParser.h"
#include "model/FoodItemDetail.h"
#include "model/FoodItemDetailParser.h"
#include "model/LikeItParser.h"
#include "model/RecipeDetail.h"
#include "model/RecipeDetailParser.h"
#include "model/RecipeTeaser.h"
#include "model/RecipeTeaserParser.h"
#include "model/SpinnerCategoriesParser.h"
#include "model/SpinnerCategoriesParserDelegate.h"
#include "model/SubcategoryListParser.h"
#include "model/VelModelNotifications.h"
#include "platform/foundation/AlertPresenter.h"
#include "platform/foundation/NotificationCenter.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using FuzzSupport::check;

namespace {

// Everything the parsers tell the rest of the application during one answer.
struct Answers : AlertPresenter, SpinnerCategoriesParserDelegate {
    // Each notification of the eight observed names is added here in the order it arrives. The
    // list is cleared before every input, so only() and countIn() see only the current parser's
    // answer.
    QList<Notification> notifications;
    // Counts paserObjectArray calls. Only the spinner parser is given this object as its delegate.
    int delegateCalls = 0;
    // Counts present() calls. The constructor installs this object as the current AlertPresenter,
    // so any alert a parser raises is counted here.
    int alerts = 0;
    // Stands for the object that registers with the notification center. The registered lambdas
    // capture this, so the Answers object must stay alive while they are registered; it is made
    // once, in LLVMFuzzerInitialize.
    QObject observer;

    Answers()
    {
        // Only these eight names are collected. A parser that posts under any other name leaves
        // the list empty, and only() then fails.
        for (const char *name : {VelNotification::FavListDone, VelNotification::FavListFailed,
                                 VelNotification::SpinnerCategoriesDone, VelNotification::LikeListDone,
                                 VelNotification::ImageGalleryDone, VelNotification::ImageGalleryFailed,
                                 VelNotification::ItemDetailDone, VelNotification::ItemDetailFailed}) {
            NotificationCenter::defaultCenter().addObserver(
                &observer, QLatin1String(name), [this](const Notification &n) { notifications << n; });
        }
        AlertPresenter::setCurrent(this);
    }
    void present(const AlertSpec &, AlertViewDelegate *) override { ++alerts; }
    // The spinner parser is expected to call the delegate only with a null list. A parsed list has
    // to come as a notification instead.
    void paserObjectArray(const std::optional<CategoryList> &categories, int, const QString &) override
    {
        check(!categories, "the delegate hears only of a null list");
        ++delegateCalls;
    }
    // Called before each parser runs. Without it, counts from earlier inputs would pile up and
    // break the exactly-once checks.
    void reset()
    {
        notifications.clear();
        delegateCalls = alerts = 0;
    }
    // The single notification of the answer, which must have this name.
    const Notification &only(const char *name) const
    {
        // A delegate call also fails this check, so an answer given both ways counts as answering
        // twice.
        check(notifications.size() == 1 && delegateCalls == 0, "exactly one notification");
        check(notifications.first().name == QLatin1String(name), "the expected notification");
        return notifications.first();
    }
    template <typename List>
    qsizetype countIn(const Notification &n, const char *key) const
    {
        // A missing userInfo or key fails here. A value of another type converts to an empty List,
        // so its size reads as 0.
        check(n.userInfo.has_value() && n.userInfo->contains(QLatin1String(key)), "the list is in userInfo");
        return n.userInfo->value(QLatin1String(key)).value<List>().size();
    }
};

Answers *answers = nullptr;

// The plain read the parsers are compared with.
struct Plain {
    // ok is true only when the body parses without error and its top level is an object. A
    // top-level array gives ok false and an empty root.
    explicit Plain(const QByteArray &body)
    {
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(body, &error);
        ok = error.error == QJsonParseError::NoError && document.isObject();
        root = document.object();
    }
    // A missing key gives an undefined value, not null. Tests with isNull() therefore treat an
    // absent key differently from an explicit null.
    QJsonValue operator[](const char *key) const { return root.value(QLatin1String(key)); }
    static qsizetype objectsIn(const QJsonArray &array)
    {
        // Counts only object elements. For example, [1,{},{"a":1}] gives 2.
        return std::count_if(array.begin(), array.end(), [](const QJsonValue &v) { return v.isObject(); });
    }
    bool ok = false;
    QJsonObject root;
};

void channels(const QByteArray &body, const Plain &plain)
{
    const std::optional<QVariantList> list = ChannelParser(0).parserWithData(body);
    // Only an explicit "channels": null may give no list. A missing key, a non-array value or an
    // unreadable body must give a list, with size 0 in those cases.
    if (plain.ok && plain["channels"].isNull())
        check(!list, "null channels give no list");
    else
        check(list && list->size() == (plain.ok ? Plain::objectsIn(plain["channels"].toArray()) : 0),
              "one entry per channel object");
    (void)AdSettings::fromChannelListAnswer(body);
}

void categories(const QByteArray &body, const Plain &plain)
{
    const QVariantMap groups = CategoryParser(5).parserWithData(body);
    qsizetype expected = 0;
    for (auto it = plain.root.begin(); plain.ok && it != plain.root.end(); ++it) {
        // A group is expected for each top-level key other than "status" and "type" whose value is
        // an object. For example, {"status":"ok","a":{"1":"x","2":"y"},"b":3} expects one group
        // "a" holding two categories.
        if (it.key() == u"status" || it.key() == u"type" || !it.value().isObject())
            continue;
        ++expected;
        check(groups.value(it.key()).value<CategoryList>().size() == it.value().toObject().size(),
              "one value per term");
    }
    check(groups.size() == expected, "one group per object");
}

void teasers(const QByteArray &body, const Plain &plain)
{
    const RecipeTeaserList list = RecipeTeaserParser(0).parserWithData(body, 0);
    // An unreadable body or status "fail" must yield no teasers. Otherwise there is one teaser per
    // object in "results", and non-objects are skipped.
    const bool failed = !plain.ok || plain["status"].toString() == u"fail";
    check(list.size() == (failed ? 0 : Plain::objectsIn(plain["results"].toArray())), "one teaser per result");
    for (const RecipeTeaserPtr &teaser : list)
        check(teaser && !teaser->mTitle.startsWith(u'\n') && !teaser->mTitle.endsWith(u'\n'), "title trimmed");
}

void detail(const QByteArray &body, const Plain &)
{
    // Even garbage input must produce a non-null record.
    check(RecipeDetailParser(3).parserWithData(body) != nullptr, "always a record");
}

void spinner(const QByteArray &body, const Plain &plain)
{
    SpinnerCategoriesParser parser(19);
    parser.delegate = answers;
    parser.parserWithData(body);
    // An explicit null list goes only to the delegate, exactly once. Every other input must give
    // one SpinnerCategoriesDone notification.
    if (plain.ok && plain["categories"].isNull()) {
        check(answers->delegateCalls == 1 && answers->notifications.isEmpty(), "a null list goes to the delegate once");
        return;
    }
    const Notification &n = answers->only(VelNotification::SpinnerCategoriesDone);
    // A readable body counts the keys of "categories". A missing or non-object value counts as 0
    // keys, so the list must be present but empty.
    if (!plain.ok)
        check(!n.userInfo, "unreadable: no userInfo");
    else
        check(answers->countIn<CategoryList>(n, VelNotificationKey::SpinnerCategories) == plain["categories"].toObject().size(),
              "one category per key");
}

void likes(const QByteArray &body, const Plain &plain)
{
    LikeItParser(8).parserWithData(body);
    const Notification &n = answers->only(VelNotification::LikeListDone);
    // A missing "like_list" is undefined, not null, so it takes the else branch and expects a
    // present, empty list.
    if (!plain.ok || plain["like_list"].isNull())
        check(!n.userInfo, "no list: no userInfo");
    else
        check(answers->countIn<QStringList>(n, VelNotificationKey::LikeArray) == plain["like_list"].toObject().size(),
              "one like per value");
}

void favorites(const QByteArray &body, const Plain &plain)
{
    FavoritesParser(11).parserWithData(body);
    if (!plain.ok || plain["status"].toString() == u"fail") {
        answers->only(VelNotification::FavListFailed);
        // An unreadable body fails silently. A readable "fail" answer must show exactly one alert.
        check(answers->alerts == (plain.ok ? 1 : 0), "a failure the service describes is shown once");
        return;
    }
    const Notification &n = answers->only(VelNotification::FavListDone);
    // Unlike teasers, every array entry counts here, objects or not.
    if (plain["results"].isNull())
        check(!n.userInfo, "a null list: no userInfo");
    else
        check(answers->countIn<QVariantList>(n, VelNotificationKey::FavoriteArray) == plain["results"].toArray().size(),
              "every entry as sent");
}

void food(const QByteArray &body, const Plain &plain, bool item)
{
    FoodItemDetailParser parser(item ? 14 : 13);
    parser.isFoodItemUpdate = item;
    parser.parserWithData(body);
    // The failure notification must match the mode: the item-detail name for an item update, the
    // gallery name otherwise.
    if (!plain.ok) {
        answers->only(item ? VelNotification::ItemDetailFailed : VelNotification::ImageGalleryFailed);
        return;
    }
    const Notification &n = answers->only(item ? VelNotification::ItemDetailDone : VelNotification::ImageGalleryDone);
    const QJsonValue node = plain["node_data"];
    // A node_data that is missing, null or not an object yields the Done notification without
    // userInfo.
    if (!node.isObject())
        check(!n.userInfo, "nothing to show: no userInfo");
    else if (item)
        check(n.userInfo && n.userInfo->contains(QLatin1String(VelNotificationKey::FoodItemDetail)), "the item");
    else {
        // The gallery expects one item per object-valued member of node_data. Other members are
        // ignored.
        const QJsonObject gallery = node.toObject();
        check(answers->countIn<FoodItemDetailList>(n, VelNotificationKey::FoodGalleryArray)
                  == std::count_if(gallery.begin(), gallery.end(), [](const QJsonValue &v) { return v.isObject(); }),
              "one item per object");
    }
}

void subcategories(const QByteArray &body, const Plain &plain)
{
    const std::optional<ChannelItemList> rows = SubcategoryListParser::parse(body, QStringLiteral("channel"));
    // This test checks that the key exists, not its type. So "channels": null must still give a
    // list, sized by toArray() of null, which is 0. An unreadable body has an empty root and
    // expects no list.
    if (!plain.root.contains(QLatin1String("channels")))
        check(!rows, "no channels key: no list");
    else
        check(rows && rows->size() == plain["channels"].toArray().size(), "one row per entry");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    FuzzSupport::quietLogging();
    answers = new Answers;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // An empty input has no selector byte to read.
    if (size == 0)
        return 0;
    // The body skips the selector byte and points into the fuzzer's buffer without copying, so it
    // is valid only during this call.
    const QByteArray body = QByteArray::fromRawData(reinterpret_cast<const char *>(data) + 1, qsizetype(size - 1));
    const Plain plain(body);
    answers->reset();
    // The selector picks one of ten parsers. For example, a first byte of 42 gives 42 % 10 = 2,
    // the teaser parser.
    switch (data[0] % 10) {
    case 0: channels(body, plain); break;
    case 1: categories(body, plain); break;
    case 2: teasers(body, plain); break;
    case 3: detail(body, plain); break;
    case 4: spinner(body, plain); break;
    case 5: likes(body, plain); break;
    case 6: favorites(body, plain); break;
    case 7: food(body, plain, true); break;
    case 8: food(body, plain, false); break;
    case 9: subcategories(body, plain); break;
    }
    return 0;
}
