/*
 * Checks ChannelItem's starting state and how appendPage pages through a category, and checks
 * sortByNumbers on FoodItemDetail and FoodItem, which must give the same result for the same IDs.
 * The paging tests append pages of teasers and then read mStartIndex, didReachLastIndex,
 * didLoadItems and the size of the shared list.
 */
#include "model/ChannelItem.h"
#include "model/FoodItem.h"
#include "model/FoodItemDetail.h"
#include "model/RecipeTeaser.h"

#include <QtTest>

// Default teasers; only their count and identity matter here.
static RecipeTeaserList teasers(int count)
{
    RecipeTeaserList list;
    for (int i = 0; i < count; ++i)
        list.append(std::make_shared<RecipeTeaser>());
    return list;
}

class TstRecords : public QObject {
    Q_OBJECT
private slots:
    void channelItemStartsEmpty()
    {
        const ChannelItem item;
        QVERIFY(item.mCategoryItems);
        QVERIFY(item.mCategoryItems->isEmpty());
        QCOMPARE(item.mStartIndex, 0u);
        QVERIFY(!item.didReachLastIndex);
        QVERIFY(!item.didLoadItems);
    }

    // A page of 20 counts as full: each full page adds 1 to mStartIndex, and a shorter or empty
    // page sets didReachLastIndex. A later full page clears it again, as in 5 then 20, which ends
    // at index 1 and not at the end.
    void channelItemPaging_data()
    {
        QTest::addColumn<QList<int>>("pageSizes");
        QTest::addColumn<uint>("startIndex");
        QTest::addColumn<bool>("reachedLast");
        QTest::newRow("first page of 20") << QList<int>{20} << 1u << false;
        QTest::newRow("first page of 19") << QList<int>{19} << 0u << true;
        QTest::newRow("empty first page") << QList<int>{0} << 0u << true;
        QTest::newRow("two full pages") << QList<int>{20, 20} << 2u << false;
        QTest::newRow("full then short") << QList<int>{20, 5} << 1u << true;
        QTest::newRow("short then full clears the end") << QList<int>{5, 20} << 1u << false;
    }
    void channelItemPaging()
    {
        QFETCH(QList<int>, pageSizes);
        QFETCH(uint, startIndex);
        QFETCH(bool, reachedLast);
        ChannelItem item;
        int total = 0;
        for (int size : pageSizes) {
            item.appendPage(teasers(size));
            total += size;
        }
        QCOMPARE(item.mStartIndex, startIndex);
        QCOMPARE(item.didReachLastIndex, reachedLast);
        QVERIFY(item.didLoadItems);
        QCOMPARE(item.mCategoryItems->size(), total);
    }

    // appendPage extends the list mCategoryItems already points to rather than replacing it, so a
    // pointer taken after the first page sees 20 + 3 = 23 items.
    void channelItemPagesReachHoldersOfItsList()
    {
        ChannelItem item;
        const RecipeTeaserList first = teasers(20);
        item.appendPage(first);
        const RecipeTeaserListPtr playlist = item.mCategoryItems; // as a started video keeps it
        item.appendPage(teasers(3));
        QCOMPARE(playlist->size(), 23);
        QCOMPARE(playlist->first(), first.first()); // the same record, not a copy
    }

    // IDs compare by numeric value with the larger first, so "10" against "9" gives -1. Text and
    // an empty ID count as 0: "abc" equals "0" and follows "1", and "-1" follows text because -1 <
    // 0.
    void sortByNumbers_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("otherID");
        QTest::addColumn<int>("expected");
        QTest::newRow("10 before 9") << "10" << "9" << -1;
        QTest::newRow("9 after 10") << "9" << "10" << 1;
        QTest::newRow("equal") << "7" << "7" << 0;
        QTest::newRow("text counts as 0") << "abc" << "0" << 0;
        QTest::newRow("text after 1") << "abc" << "1" << 1;
        QTest::newRow("negative after text") << "-1" << "x" << 1;
        QTest::newRow("absent counts as 0") << QString() << "0" << 0;
    }
    void sortByNumbers()
    {
        QFETCH(QString, id);
        QFETCH(QString, otherID);
        QFETCH(int, expected);
        FoodItemDetail detail, otherDetail;
        detail.mID = id;
        otherDetail.mID = otherID;
        QCOMPARE(detail.sortByNumbers(otherDetail), expected);
        FoodItem item, otherItem;
        item.mID = id;
        otherItem.mID = otherID;
        QCOMPARE(item.sortByNumbers(otherItem), expected);
    }
};

QTEST_GUILESS_MAIN(TstRecords)
#include "tst_records.moc"
