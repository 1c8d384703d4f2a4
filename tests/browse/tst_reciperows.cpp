#include "support/Finger.h"

#include "browse/VelCustomChannelCell.h"
#include "browse/VelCustomChannelCellDelegate.h"
#include "model/RecipeTeaser.h"
#include "platform/ui/Window.h"

#include <QtTest>

namespace {
// Counts what a row asks of the browse screen.
class RecordingScreen : public VelCustomChannelCellDelegate {
public:
    QList<IndexPath> loadMoreAsked;
    void loadMoreContentsForCategoryWithIndexPath(const IndexPath &indexPath) override
    {
        loadMoreAsked << indexPath;
    }
};

RecipeTeaserListPtr teasers(int count)
{
    auto list = std::make_shared<RecipeTeaserList>();
    for (int i = 0; i < count; ++i) {
        auto teaser = std::make_shared<RecipeTeaser>();
        teaser->mRecipeID = QString::number(i);
        teaser->mTitle = QStringLiteral("Recipe %1").arg(i);
        teaser->mRecipeImage = QImage(8, 8, QImage::Format_RGB32); // no picture downloads
        list->append(teaser);
    }
    return list;
}
} // namespace

// A row of the browse table under the viewer's flicks: one page a flick, and the next page of
// teasers asked for whenever the row comes to rest one page before its end or further on.
class TstRecipeRows : public QObject {
    Q_OBJECT
private slots:
    void flicksPageOnceAndLoadMoreAtRestNearTheEnd()
    {
        Window window(QSizeF(1024, 768));
        RecordingScreen screen;
        auto *row = new VelCustomChannelCell(VelCustomChannelCell::kReuseIdentifier, &screen);
        window.addSubview(row);
        window.show();
        row->updateSectionContentsWithStartIndex(0, teasers(40), IndexPath::forRow(0, 3));
        TableView *table = row->recipeTable();
        QCOMPARE(table->contentOffset().x(), 40 * 256.0 - 7168); // placed seven screens before the end

        QList<qreal> rests;
        QList<int> asked;
        for (int flick = 0; flick < 6; ++flick) {
            Finger finger(table);
            finger.flick(QPointF(900, 90), -800);
            QTRY_VERIFY_WITH_TIMEOUT(!table->isDecelerating()
                                         && table->scroller()->state() == QScroller::Inactive,
                                     10000);
            rests << table->contentOffset().x();
            asked << int(screen.loadMoreAsked.size());
        }
        // Page by page to the end (40 tiles of 256: 10240 long, at most 9216), asking for more
        // at 10240 - 2048 = 8192 and beyond.
        QCOMPARE(rests, QList<qreal>({4096, 5120, 6144, 7168, 8192, 9216}));
        QCOMPARE(asked, QList<int>({0, 0, 0, 0, 1, 2}));
        QCOMPARE(screen.loadMoreAsked.first(), IndexPath::forRow(0, 3));
    }
};

QTEST_MAIN(TstRecipeRows)
#include "tst_reciperows.moc"
