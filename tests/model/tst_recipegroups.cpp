/*
 * Checks RecipeGroups::appended, which spreads added teasers over groups of at most four. groupsOf
 * builds groups of the given sizes, and sizes() turns the result back into text for comparison. In
 * every case teaserCount must equal the old count plus the added count. A second test checks that
 * a short last group is replaced by a new list and not extended in place, while full groups are
 * shared.
 */
#include "model/RecipeGroups.h"
#include "model/RecipeTeaser.h"

#include <QtTest>

namespace {
// Groups written as sizes, e.g. "4 4 1".
QString sizes(const RecipeGroupList &groups)
{
    QStringList out;
    for (const RecipeTeaserListPtr &group : groups)
        out << QString::number(group ? group->size() : -1);
    return out.join(' ');
}

RecipeGroupList groupsOf(const QList<int> &sizes)
{
    RecipeGroupList groups;
    for (int size : sizes) {
        auto group = std::make_shared<RecipeTeaserList>();
        for (int i = 0; i < size; ++i)
            group->append(std::make_shared<RecipeTeaser>());
        groups << group;
    }
    return groups;
}

// Teasers with mRecipeID "0", "1", …, each a distinct object, so identity checks can tell them
// apart.
RecipeTeaserList teasers(int count)
{
    RecipeTeaserList list;
    for (int i = 0; i < count; ++i) {
        auto teaser = std::make_shared<RecipeTeaser>();
        teaser->mRecipeID = QString::number(i);
        list << teaser;
    }
    return list;
}
} // namespace

class TstRecipeGroups : public QObject {
    Q_OBJECT
private slots:
    void appended_data()
    {
        QTest::addColumn<QList<int>>("before");
        QTest::addColumn<int>("added");
        QTest::addColumn<QString>("after");
        QTest::newRow("nothing to nothing") << QList<int>{} << 0 << "";
        QTest::newRow("nothing added keeps a short group") << QList<int>{4, 2} << 0 << "4 2";
        QTest::newRow("one") << QList<int>{} << 1 << "1";
        QTest::newRow("exactly four") << QList<int>{} << 4 << "4";
        QTest::newRow("nine") << QList<int>{} << 9 << "4 4 1";
        QTest::newRow("after full groups") << QList<int>{4} << 5 << "4 4 1";
        // Only the short last group is filled: 4 1 plus 2 gives 4 3, with no new group.
        QTest::newRow("short group topped up") << QList<int>{4, 1} << 2 << "4 3";
        // 4 3 plus 6: one teaser tops the short group up to 4, then the other five make 4 and 1,
        // giving 4 4 4 1.
        QTest::newRow("topped up past four") << QList<int>{4, 3} << 6 << "4 4 4 1";
        QTest::newRow("topped up to four") << QList<int>{3} << 1 << "4";
    }
    void appended()
    {
        QFETCH(QList<int>, before);
        QFETCH(int, added);
        QFETCH(QString, after);
        const RecipeGroupList groups = RecipeGroups::appended(groupsOf(before), teasers(added));
        QCOMPARE(sizes(groups), after);
        // std::accumulate starts from added and adds each size before, e.g. {4, 3} with 6 gives
        // 13.
        QCOMPARE(RecipeGroups::teaserCount(groups), std::accumulate(before.begin(), before.end(), added));
    }

    // A topped-up group is a new list: a holder of the old one keeps what it had, and the
    // order of the teasers is kept.
    void toppingUpLeavesTheOldGroupAlone()
    {
        const RecipeGroupList before = groupsOf({4, 2});
        const RecipeTeaserListPtr old = before.last();
        const RecipeTeaserList added = teasers(3);
        const RecipeGroupList after = RecipeGroups::appended(before, added);
        QCOMPARE(old->size(), 2);
        QVERIFY(after.at(1) != old);
        QCOMPARE(after.at(1)->at(2), added.at(0));
        QCOMPARE(after.at(1)->at(3), added.at(1));
        QCOMPARE(after.at(2)->at(0), added.at(2));
        QCOMPARE(after.at(0), before.at(0)); // full groups are shared
    }
};

QTEST_GUILESS_MAIN(TstRecipeGroups)
#include "tst_recipegroups.moc"
