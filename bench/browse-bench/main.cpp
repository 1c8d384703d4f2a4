// Pages a browse screen through thousands of teasers against the demo service, scrolling each
// row across every page so that tile pictures download, decode and arrive while it scrolls.
// Reports the resident memory (peak and at the end) and the longest main-thread stall.
//
//   browse-bench [--subcategories N] [--teasers-per-subcategory M]
//   browse-bench --form phone [--teasers-per-subcategory M]   (one subcategory, default 2000)

#include "account/VelTopBarController.h"
#include "app/ConfigurationFile.h"
#include "app/VelAppGlobals.h"
#include "browse/VelBrowseView.h"
#include "browse/VelBrowseViewController.h"
#include "browse/VelCategoryViewController.h"
#include "browse/VelMenuViewController.h"
#include "browse/VelCustomChannelCell.h"
#include "model/VelQueueOperations.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/ImageLoader.h"
#include "platform/net/NetworkAccess.h"
#include "platform/net/Reachability.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/SideMenuContainer.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/Window.h"
#include "support/DemoService.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

namespace {
qint64 residentKiB()
{
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    }
    return 0;
}

bool writeCatalogue(const QString &dir, int subcategories, int perSubcategory)
{
    QJsonArray subs;
    for (int i = 0; i < subcategories; ++i) {
        subs.append(QJsonObject{{"id", QString("s%1").arg(i)}, {"name", QString("Row %1").arg(i)},
                                {"generate", QJsonObject{{"count", perSubcategory},
                                                         {"titles", QJsonArray{"stew", "pie", "soup"}},
                                                         {"authors", QJsonArray{"anna berg"}},
                                                         {"type", "recipe"}}}});
    }
    const QJsonObject root{{"channels", QJsonArray{QJsonObject{{"id", "bench"}, {"name", "Bench"},
                                                                {"subcategories", subs}}}}};
    QFile file(dir + "/channels.json");
    return file.open(QIODevice::WriteOnly) && file.write(QJsonDocument(root).toJson()) > 0;
}

// Runs the event loop until `done` or the timeout.
bool spinUntil(const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

void spinFor(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// The phone's category screen in its side-menu container, as the application builds it.
std::shared_ptr<VelCategoryViewController> showPhoneScreen(Window &window)
{
    Storyboard::registerClass<VelCategoryViewController>("main_iPhone", "VelCategoryViewController");
    Storyboard::registerClass<VelMenuViewController>("main_iPhone", "VelMenuViewController");
    const Storyboard storyboard = Storyboard::storyboardWithName("main_iPhone");
    auto barless = [](const ViewControllerPtr &screen) {
        auto navigation = ViewController::create<NavigationController>(screen);
        navigation->setNavigationBarHidden(true);
        return navigation;
    };
    const ViewControllerPtr menu = barless(storyboard.instantiateViewControllerWithIdentifier("VelMenuViewController"));
    auto screen = std::dynamic_pointer_cast<VelCategoryViewController>(
        storyboard.instantiateViewControllerWithIdentifier("VelCategoryViewController"));
    screen->setMenuViewController(menu);
    window.setRootViewController(ViewController::create<SideMenuContainer>(barless(screen), menu));
    window.makeKeyAndVisible();
    return screen;
}

// Scrolls the phone's table a screen at a time over all it holds, resting after each step (which
// asks for the next page once ten rows down), until the subcategory has ended. Returns the
// teasers paged, or -1.
int pagePhone(VelCategoryViewController &screen, const std::function<void()> &sample)
{
    TableView *table = screen.thumbnailsTableView();
    const ChannelItemPtr item = screen.pager().subcategoryAt(0);
    while (true) {
        const qreal length = table->contentLength();
        for (qreal y = table->contentOffset().y(); y + table->frame().height() <= length; y += table->frame().height()) {
            table->setContentOffset(QPointF(0, y));
            spinFor(40);
            sample();
        }
        if (item->didReachLastIndex)
            return int(item->mCategoryItems->size());
        const qsizetype before = item->mCategoryItems->size();
        table->setContentOffset(QPointF(0, qMax(VelCategoryViewController::kLoadMoreOffset, length - table->frame().height())));
        screen.scrollViewDidEndDecelerating(table);
        if (!spinUntil([&] { return item->mCategoryItems->size() > before || item->didReachLastIndex; }, 20000))
            return -1;
        if (screen.numberOfRowsInSection(table, 0) != int(item->mCategoryItems->size()))
            return -1; // the table must show every teaser that arrived
    }
}
} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOption({"subcategories", "rows", "n", "10"});
    parser.addOption({"teasers-per-subcategory", "teasers per row", "n", "210"});
    parser.addOption({"no-disk-cache", "pictures bypass the HTTP disk cache"});
    parser.addOption({"form", "tablet or phone", "form", "tablet"});
    parser.process(app);
    const bool phone = parser.value("form") == QLatin1String("phone");
    const int rows = phone ? 1 : parser.value("subcategories").toInt();
    const int perRow = phone && !parser.isSet("teasers-per-subcategory") ? 2000
                                                                          : parser.value("teasers-per-subcategory").toInt();

    QTemporaryDir dir;
    if (!dir.isValid() || !writeCatalogue(dir.path(), rows, perRow))
        return 2;
    qputenv("XDG_CACHE_HOME", dir.filePath("cache").toUtf8());
    DemoService service({"--catalog", dir.path()});
    if (!service.isRunning()) {
        std::fprintf(stderr, "demo service: %s\n", qPrintable(service.errorString()));
        return 2;
    }
    UserDefaults::standardUserDefaults().setFileName(dir.filePath("defaults.ini"));
    Settings::sharedSettings().load(service.clientConfigPath());
    VelAppGlobals::sharedAppGlobals().setMConfigDict(
        ConfigurationFile::load(Bundle::mainBundle().resourcePath() + "/ConfigurationFile.plist"));
    Reachability::sharedReachability().setHost(service.baseUrl().toString());
    Storyboard::registerClass<VelTopBarController>("MainStoryboard", "VelTopBarController");
    Storyboard::registerClass<VelBrowseViewController>("MainStoryboard", "VelBrowseViewController");
    ImageLoader::sharedLoader(); // installs the disk cache
    if (parser.isSet("no-disk-cache"))
        NetworkAccess::manager()->setCache(nullptr);

    // The stall meter: a 2 ms tick; a late tick is a stall of the main thread.
    QElapsedTimer clock;
    clock.start();
    qint64 lastTick = clock.elapsed();
    qint64 longestStall = 0;
    bool measuring = false;
    QTimer tick;
    tick.setInterval(2);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        if (measuring)
            longestStall = qMax(longestStall, now - lastTick);
        lastTick = now;
    });
    tick.start();

    if (phone) {
        Window window(QSizeF(320, 568));
        const auto screen = showPhoneScreen(window);
        auto firstPage = [&] {
            const ChannelItemPtr item = screen->pager().subcategoryAt(0);
            return item && item->didLoadItems && screen->pager().pendingOperations().downloadInProgress().isEmpty();
        };
        if (!spinUntil(firstPage, 60000)) {
            std::fprintf(stderr, "the first page did not arrive\n");
            return 1;
        }
        spinFor(2000); // the strip's own selection settles
        const qint64 startKiB = residentKiB();
        qint64 peakKiB = startKiB;
        measuring = true;
        lastTick = clock.elapsed();
        const int teasers = pagePhone(*screen, [&] { peakKiB = qMax(peakKiB, residentKiB()); });
        spinFor(1000);
        measuring = false;
        if (teasers < 0) {
            std::fprintf(stderr, "paging stopped\n");
            return 1;
        }
        const qint64 endKiB = residentKiB();
        std::printf("phone: teasers paged: %d in one subcategory\n", teasers);
        std::printf("pictures downloaded: %d\n", ImageLoader::sharedLoader().downloadsStarted());
        std::printf("resident memory: %lld KiB after the first page, peak %lld KiB, end %lld KiB\n",
                    qlonglong(startKiB), qlonglong(qMax(peakKiB, endKiB)), qlonglong(endKiB));
        std::printf("longest main-thread stall while paging: %lld ms\n", qlonglong(longestStall));
        return 0;
    }

    Window window(QSizeF(1024, 768));
    auto screen = std::dynamic_pointer_cast<VelBrowseViewController>(
        Storyboard::storyboardWithName("MainStoryboard").instantiateViewControllerWithIdentifier("VelBrowseViewController"));
    window.setRootViewController(screen);
    window.makeKeyAndVisible();

    auto sectionsLoaded = [&] {
        const VelBrowseSectionList sections = screen->itemsForChannel();
        if (sections.size() != rows)
            return false;
        for (const VelBrowseSection &section : sections) {
            if (!section.channelItem->didLoadItems)
                return false;
        }
        return screen->pager().pendingOperations().downloadOperationsQueue()->operationCount() == 0;
    };
    if (!spinUntil(sectionsLoaded, 60000)) {
        std::fprintf(stderr, "first pages did not arrive\n");
        return 1;
    }
    spinFor(2000); // the strip's own selections settle
    spinUntil(sectionsLoaded, 60000);

    const qint64 startKiB = residentKiB();
    qint64 peakKiB = startKiB;
    measuring = true;
    lastTick = clock.elapsed();
    TableView *table = screen->browseView()->browseTableView();
    int teasers = 0;
    for (int s = 0; s < rows; ++s) {
        const ChannelItemPtr item = screen->itemsForChannel().at(s).channelItem;
        while (true) {
            table->scrollToRowAtIndexPath(IndexPath::forRow(0, s), TableView::ScrollPosition::Top, false);
            table->layoutIfNeeded();
            auto *cell = qobject_cast<VelCustomChannelCell *>(table->cellForRowAtIndexPath(IndexPath::forRow(0, s)));
            if (!cell)
                return 1;
            // Scroll the row page by page over what it holds, letting pictures arrive.
            const qreal length = cell->recipeTable()->contentLength();
            for (qreal x = cell->recipeTable()->contentOffset().x(); x + 1024 <= length; x += 1024) {
                cell->recipeTable()->setContentOffset(QPointF(x, 0));
                spinFor(40);
                peakKiB = qMax(peakKiB, residentKiB());
            }
            if (item->didReachLastIndex)
                break;
            const qsizetype before = item->mCategoryItems->size();
            cell->recipeTable()->setContentOffset(QPointF(length - 2048, 0));
            cell->scrollViewDidEndDecelerating(cell->recipeTable());
            if (!spinUntil([&] { return item->mCategoryItems->size() > before || item->didReachLastIndex; }, 20000))
                return 1;
        }
        teasers += int(item->mCategoryItems->size());
        std::printf("row %d: %lld teasers, resident %lld KiB\n", s, qlonglong(item->mCategoryItems->size()),
                    qlonglong(residentKiB()));
        std::fflush(stdout);
    }
    spinFor(1000);
    measuring = false;
    const qint64 endKiB = residentKiB();
    peakKiB = qMax(peakKiB, endKiB);

    std::printf("teasers paged: %d in %d rows\n", teasers, rows);
    std::printf("pictures downloaded: %d\n", ImageLoader::sharedLoader().downloadsStarted());
    std::printf("picture memory cache: %lld of %lld KiB\n",
                qlonglong(ImageLoader::sharedLoader().memoryCacheUsedBytes() / 1024),
                qlonglong(ImageLoader::sharedLoader().memoryCacheBytes() / 1024));
    std::printf("resident memory: %lld KiB after first pages, peak %lld KiB, end %lld KiB\n",
                qlonglong(startKiB), qlonglong(peakKiB), qlonglong(endKiB));
    std::printf("longest main-thread stall while paging: %lld ms\n", qlonglong(longestStall));
    return 0;
}
