// Pages a browse screen through thousands of teasers against the demo service, scrolling each
// row across every page so that tile pictures download, decode and arrive while it scrolls.
// Measures the resident memory (after the first pages, peak and at the end) and the main
// thread's stalls while paging (the gaps between the ticks of a 1 ms timer, and the most CPU
// the thread used between two ticks).
//
//   browse-bench [--form tablet|phone|both] [--runs N]
//       2,000 and 10,000 teasers side by side, each in a process of its own, taking turns;
//       medians and the ratio of the 10,000 figure to the 2,000 one. Beside them, the longest
//       gap of a bare 1 ms timer in this process over the same period: the machine's own share.
//   browse-bench --single [--form tablet|phone] [--subcategories N] [--teasers-per-subcategory M]
//       one measurement (the tablet's default 10 x 210; the phone has one subcategory, default
//       2000); --explain adds the longest event deliveries on the main thread, those within the
//       longest stall and the paints by widget class.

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
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QTemporaryDir>
#include <QThread>
#include <QProcess>
#include <QTimer>
#include <algorithm>
#include <ctime>
#include <cstdio>
#include <map>
#include <optional>
#include <vector>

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

// Runs the event loop until `done` or the timeout, asleep while nothing happens (as the
// application's own loop is), so that the bench does not compete with the work it measures.
bool spinUntil(const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    QEventLoop loop;
    QTimer check;
    check.setInterval(5);
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done() || timer.elapsed() > timeoutMs)
            loop.quit();
    });
    check.start();
    if (!done())
        loop.exec();
    return done();
}

void spinFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

qint64 threadCpuNs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

// With --explain: the longest event deliveries on the main thread (outermost ones only), by
// receiver class and event type, those within the longest stall, and the widgets' paints by
// class, to tell where a stall came from.
class ExplainingApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool explain = false;
    QElapsedTimer since; // from the start of the measurement

    bool notify(QObject *receiver, QEvent *event) override
    {
        // Other threads' deliveries (the HTTP thread's, the pool's) stall no screen.
        if (!explain || QThread::currentThread() != thread())
            return QApplication::notify(receiver, event);
        // Named before the delivery, which may delete the receiver.
        const QByteArray what = QByteArray(receiver->metaObject()->className()) + " event "
                                + QByteArray::number(int(event->type()));
        bool result = false;
        if (event->type() == QEvent::Paint) {
            // Paints of the widgets in a window's repaint do not nest, so each is its own cost.
            QElapsedTimer timer;
            timer.start();
            result = QApplication::notify(receiver, event);
            Paints &paints = m_paints[receiver->metaObject()->className()];
            ++paints.count;
            paints.totalNs += timer.nsecsElapsed();
            paints.longestNs = qMax(paints.longestNs, timer.nsecsElapsed());
        } else {
            timed(what, [&] { result = QApplication::notify(receiver, event); });
        }
        return result;
    }
    // The bench's own calls into the screens (a scroll step) are work on the main thread too.
    void timed(const QByteArray &what, const std::function<void()> &work)
    {
        if (!explain || m_depth > 0) {
            work();
            return;
        }
        const qint64 beginNs = since.nsecsElapsed();
        const qint64 cpuBefore = threadCpuNs();
        ++m_depth;
        work();
        --m_depth;
        const qint64 wallNs = since.nsecsElapsed() - beginNs;
        if (wallNs > 200'000)
            m_deliveries.push_back({beginNs, wallNs, threadCpuNs() - cpuBefore, what});
    }
    // Wall and CPU time apart: on a busy machine a long wall time may be time spent waiting
    // for a core.
    void printSlowest(double stallEndS, double stallMs) const
    {
        std::vector<Delivery> slow;
        std::map<QByteArray, int> counts;
        for (const Delivery &entry : m_deliveries) {
            if (entry.wallNs > 4'000'000) {
                slow.push_back(entry);
                ++counts[entry.what];
            }
        }
        std::printf("event deliveries over 4 ms of wall time: %zu\n", slow.size());
        for (const bool byCpu : {true, false}) {
            std::sort(slow.begin(), slow.end(), [byCpu](const Delivery &a, const Delivery &b) {
                return byCpu ? a.cpuNs > b.cpuNs : a.wallNs > b.wallNs;
            });
            std::printf("the most %s time:\n", byCpu ? "CPU" : "wall");
            for (size_t i = 0; i < std::min<size_t>(10, slow.size()); ++i)
                print(slow[i], counts[slow[i].what]);
        }
        const qint64 endNs = qint64(stallEndS * 1e9), beginNs = endNs - qint64(stallMs * 1e6);
        std::printf("deliveries over 0.2 ms within the longest stall:\n");
        for (const Delivery &entry : m_deliveries) {
            if (entry.beginNs < endNs && entry.beginNs + entry.wallNs > beginNs)
                print(entry, 0);
        }
        std::printf("paints by widget class (count, total, longest):\n");
        for (const auto &[name, paints] : m_paints)
            std::printf("  %-28s %6lld %8.1f ms %6.2f ms\n", name.constData(), qlonglong(paints.count),
                        double(paints.totalNs) / 1e6, double(paints.longestNs) / 1e6);
    }

private:
    struct Delivery {
        qint64 beginNs, wallNs, cpuNs;
        QByteArray what;
    };
    struct Paints {
        qint64 count = 0, totalNs = 0, longestNs = 0;
    };
    static void print(const Delivery &d, int sameKind)
    {
        std::printf("  %.1f ms CPU, %.1f ms wall, ended at %.3f s: %s", double(d.cpuNs) / 1e6, double(d.wallNs) / 1e6,
                    double(d.beginNs + d.wallNs) / 1e9, d.what.constData());
        if (sameKind > 0)
            std::printf(" (%d over 4 ms)", sameKind);
        std::printf("\n");
    }
    int m_depth = 0;
    std::vector<Delivery> m_deliveries;
    std::map<QByteArray, Paints> m_paints;
};

// A scroll step or a "coming to rest" the bench performs on a screen, timed like an event.
void step(const char *what, const std::function<void()> &work)
{
    static_cast<ExplainingApplication *>(QCoreApplication::instance())->timed(what, work);
}

// The window's size in pixels when given (--window WxH); the form's size otherwise.
QSize windowSize;

void showAtBenchSize(Window &window)
{
    window.makeKeyAndVisible();
    if (windowSize.isValid())
        window.resize(windowSize);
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
    showAtBenchSize(window);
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
            step("scroll step", [&] { table->setContentOffset(QPointF(0, y)); });
            spinFor(40);
            sample();
        }
        if (item->didReachLastIndex)
            return int(item->mCategoryItems->size());
        const qsizetype before = item->mCategoryItems->size();
        step("scroll to the next page", [&] {
            table->setContentOffset(QPointF(0, qMax(VelCategoryViewController::kLoadMoreOffset, length - table->frame().height())));
            screen.scrollViewDidEndDecelerating(table);
        });
        if (!spinUntil([&] { return item->mCategoryItems->size() > before || item->didReachLastIndex; }, 20000))
            return -1;
        if (screen.numberOfRowsInSection(table, 0) != int(item->mCategoryItems->size()))
            return -1; // the table must show every teaser that arrived
    }
}

// Scrolls each row of the tablet's table a screen at a time over what it holds, letting pictures
// arrive, then asks for the next page from where the row asks for it, until every row has ended.
// Returns the teasers paged, or -1.
int pageTablet(VelBrowseViewController &screen, int rows, const std::function<void()> &sample)
{
    TableView *table = screen.browseView()->browseTableView();
    int teasers = 0;
    for (int s = 0; s < rows; ++s) {
        const ChannelItemPtr item = screen.itemsForChannel().at(s).channelItem;
        while (true) {
            step("scroll to the row", [&] {
                table->scrollToRowAtIndexPath(IndexPath::forRow(0, s), TableView::ScrollPosition::Top, false);
                table->layoutIfNeeded();
            });
            auto *cell = qobject_cast<VelCustomChannelCell *>(table->cellForRowAtIndexPath(IndexPath::forRow(0, s)));
            if (!cell)
                return -1;
            TableView *row = cell->recipeTable();
            const qreal length = row->contentLength();
            for (qreal x = row->contentOffset().x(); x + row->frame().width() <= length; x += row->frame().width()) {
                step("scroll step", [&] { row->setContentOffset(QPointF(x, 0)); });
                spinFor(40);
                sample();
            }
            if (item->didReachLastIndex)
                break;
            const qsizetype before = item->mCategoryItems->size();
            step("scroll to the next page", [&] {
                row->setContentOffset(QPointF(length - 2048, 0));
                cell->scrollViewDidEndDecelerating(row);
            });
            if (!spinUntil([&] { return item->mCategoryItems->size() > before || item->didReachLastIndex; }, 20000))
                return -1;
        }
        teasers += int(item->mCategoryItems->size());
    }
    return teasers;
}

// The gaps between the ticks of a 1 ms timer on the main thread while measuring: a gap much
// longer than the interval is a stall. The thread's CPU time between two ticks tells our own
// work apart from time the thread waited for a core.
class StallMeter : public QObject {
public:
    StallMeter()
    {
        m_clock.start();
        m_tick.setTimerType(Qt::PreciseTimer);
        m_tick.setInterval(1);
        connect(&m_tick, &QTimer::timeout, this, [this] {
            const qint64 now = m_clock.nsecsElapsed(), cpu = threadCpuNs();
            if (m_measuring) {
                m_gapsNs.push_back(now - m_last);
                if (now - m_last > m_longestNs) {
                    m_longestNs = now - m_last;
                    m_longestEndNs = now - m_startNs;
                }
                m_busiestNs = qMax(m_busiestNs, cpu - m_lastCpu);
            }
            m_last = now;
            m_lastCpu = cpu;
        });
        m_tick.start();
    }
    void setMeasuring(bool on)
    {
        m_measuring = on;
        m_last = m_clock.nsecsElapsed();
        m_lastCpu = threadCpuNs();
        if (on)
            m_startNs = m_last;
    }
    double longestMs() const
    {
        return m_gapsNs.empty() ? 0 : double(*std::max_element(m_gapsNs.begin(), m_gapsNs.end())) / 1e6;
    }
    // The most CPU the thread used between two ticks.
    double busiestMs() const { return double(m_busiestNs) / 1e6; }
    // When the longest stall ended, from the start of the measurement.
    double longestEndedAtS() const { return double(m_longestEndNs) / 1e9; }
    int gapsOver(double ms) const
    {
        return int(std::count_if(m_gapsNs.begin(), m_gapsNs.end(),
                                 [ms](qint64 gap) { return double(gap) > ms * 1e6; }));
    }
    double percentileMs(double p) const
    {
        if (m_gapsNs.empty())
            return 0;
        std::vector<qint64> sorted = m_gapsNs;
        const size_t at = std::min(sorted.size() - 1, size_t(p / 100.0 * double(sorted.size())));
        std::nth_element(sorted.begin(), sorted.begin() + qsizetype(at), sorted.end());
        return double(sorted[at]) / 1e6;
    }

private:
    QElapsedTimer m_clock;
    QTimer m_tick;
    qint64 m_last = 0, m_lastCpu = 0, m_busiestNs = 0;
    bool m_measuring = false;
    std::vector<qint64> m_gapsNs;
    qint64 m_startNs = 0, m_longestNs = 0, m_longestEndNs = 0;
};

struct Figures {
    int teasers = 0;
    qint64 startKiB = 0, peakKiB = 0, endKiB = 0;
    double stallMaxMs = 0, stallP99Ms = 0, stallCpuMaxMs = 0;
    int stallsOver8 = 0;
    // A bare timer's in the comparing parent over the same period.
    double machineMaxMs = 0;
    int machineOver8 = 0;
};

void printFigures(const Figures &f)
{
    std::printf("teasers paged: %d\n", f.teasers);
    std::printf("pictures downloaded: %d\n", ImageLoader::sharedLoader().downloadsStarted());
    std::printf("picture memory cache: %lld of %lld KiB\n",
                qlonglong(ImageLoader::sharedLoader().memoryCacheUsedBytes() / 1024),
                qlonglong(ImageLoader::sharedLoader().memoryCacheBytes() / 1024));
    std::printf("resident memory: %lld KiB after the first pages, peak %lld KiB, end %lld KiB\n",
                qlonglong(f.startKiB), qlonglong(f.peakKiB), qlonglong(f.endKiB));
    std::printf("main-thread stall while paging: longest %.1f ms, 99th percentile %.1f ms\n", f.stallMaxMs,
                f.stallP99Ms);
    std::printf("the most main-thread CPU between two ticks: %.1f ms; stalls over 8 ms: %d\n", f.stallCpuMaxMs,
                f.stallsOver8);
    // For the comparing parent.
    std::printf("result %d %lld %lld %lld %.3f %.3f %.3f %d\n", f.teasers, qlonglong(f.startKiB),
                qlonglong(f.peakKiB), qlonglong(f.endKiB), f.stallMaxMs, f.stallP99Ms, f.stallCpuMaxMs, f.stallsOver8);
}

// One measurement in this process.
int runSingle(ExplainingApplication &app, bool phone, int rows, int perRow, bool noDiskCache)
{
    QTemporaryDir dir;
    if (!dir.isValid() || !writeCatalogue(dir.path(), rows, perRow))
        return 2;
    // Caches, settings and the usage tracker's queue start empty and never touch the user's.
    for (const char *name : {"XDG_CACHE_HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME"})
        qputenv(name, dir.filePath(QString::fromLatin1(name).toLower()).toUtf8());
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
    if (noDiskCache)
        NetworkAccess::manager()->setCache(nullptr);

    StallMeter stalls;
    Figures figures;
    const bool explain = app.explain;
    app.explain = false;
    auto sample = [&] { figures.peakKiB = qMax(figures.peakKiB, residentKiB()); };
    auto startMeasuring = [&] {
        figures.startKiB = figures.peakKiB = residentKiB();
        std::printf("paging started\n");
        std::fflush(stdout);
        stalls.setMeasuring(true);
        app.explain = explain;
        app.since.start();
        if (explain) {
            timespec now{};
            clock_gettime(CLOCK_MONOTONIC, &now);
            // To find the stall's samples in `perf record -k CLOCK_MONOTONIC`.
            std::printf("measuring from monotonic time %.6f s\n", double(now.tv_sec) + double(now.tv_nsec) / 1e9);
        }
    };
    auto stopMeasuring = [&] {
        spinFor(1000);
        stalls.setMeasuring(false);
        std::printf("paging ended\n");
        std::fflush(stdout);
        app.explain = false;
        figures.endKiB = residentKiB();
        figures.peakKiB = qMax(figures.peakKiB, figures.endKiB);
        figures.stallMaxMs = stalls.longestMs();
        figures.stallP99Ms = stalls.percentileMs(99);
        figures.stallCpuMaxMs = stalls.busiestMs();
        figures.stallsOver8 = stalls.gapsOver(8);
    };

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
        startMeasuring();
        figures.teasers = pagePhone(*screen, sample);
        stopMeasuring();
    } else {
        Window window(QSizeF(1024, 768));
        auto screen = std::dynamic_pointer_cast<VelBrowseViewController>(
            Storyboard::storyboardWithName("MainStoryboard").instantiateViewControllerWithIdentifier("VelBrowseViewController"));
        window.setRootViewController(screen);
        showAtBenchSize(window);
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
        startMeasuring();
        figures.teasers = pageTablet(*screen, rows, sample);
        stopMeasuring();
    }
    if (figures.teasers < 0) {
        std::fprintf(stderr, "paging stopped\n");
        return 1;
    }
    printFigures(figures);
    std::printf("the longest stall ended %.3f s into the paging\n", stalls.longestEndedAtS());
    if (explain)
        app.printSlowest(stalls.longestEndedAtS(), figures.stallMaxMs);
    return 0;
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// One measurement in a child process, so that each starts from the same memory. Meanwhile this
// process, idle but for a 1 ms timer, measures its own longest gap while the child pages: what
// the machine alone does to a timer over the same period.
std::optional<Figures> runChild(const QString &form, int rows, int perRow)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    StallMeter machine;
    QByteArray output;
    QObject::connect(&child, &QProcess::readyReadStandardOutput, &child, [&] {
        while (child.canReadLine()) {
            const QByteArray line = child.readLine();
            if (line.startsWith("paging started"))
                machine.setMeasuring(true);
            else if (line.startsWith("paging ended"))
                machine.setMeasuring(false);
            output += line;
        }
    });
    QEventLoop loop;
    QObject::connect(&child, &QProcess::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(30 * 60 * 1000, &loop, &QEventLoop::quit); // a child that hangs fails its run
    QStringList arguments = {"--single", "--form", form, "--subcategories", QString::number(rows),
                             "--teasers-per-subcategory", QString::number(perRow)};
    if (windowSize.isValid())
        arguments << "--window" << QStringLiteral("%1x%2").arg(windowSize.width()).arg(windowSize.height());
    child.start(QCoreApplication::applicationFilePath(), arguments);
    if (!child.waitForStarted())
        return std::nullopt;
    loop.exec();
    if (child.state() != QProcess::NotRunning) {
        child.kill();
        child.waitForFinished();
        return std::nullopt;
    }
    output += child.readAllStandardOutput();
    if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        return std::nullopt;
    for (const QByteArray &line : output.split('\n')) {
        const QList<QByteArray> f = line.split(' ');
        if (f.size() == 9 && f[0] == "result")
            return Figures{f[1].toInt(),    f[2].toLongLong(), f[3].toLongLong(), f[4].toLongLong(),
                           f[5].toDouble(), f[6].toDouble(),   f[7].toDouble(),   f[8].toInt(),
                           machine.longestMs(), machine.gapsOver(8)};
    }
    return std::nullopt;
}

// 2,000 and 10,000 teasers, taking turns, per form: medians and the ratios.
int runComparison(const QStringList &forms, int runs)
{
    struct Size {
        int rows, perRow;
    };
    int failures = 0;
    for (const QString &form : forms) {
        const bool phone = form == QLatin1String("phone");
        const Size sizes[2] = {phone ? Size{1, 2000} : Size{10, 200}, phone ? Size{1, 10000} : Size{10, 1000}};
        std::vector<double> endMiB[2], peakMiB[2], stallMax[2], stallP99[2], stallCpu[2], machine[2], over8[2],
            machineOver8[2];
        for (int run = 0; run < runs; ++run) {
            for (int i = 0; i < 2; ++i) {
                const std::optional<Figures> f = runChild(form, sizes[i].rows, sizes[i].perRow);
                if (!f) {
                    std::printf("%s %d teasers, run %d: failed\n", qPrintable(form), sizes[i].rows * sizes[i].perRow,
                                run + 1);
                    ++failures;
                    continue;
                }
                std::printf("%s %5d teasers, run %d: resident end %.1f MiB (peak %.1f), stall longest %.1f ms "
                            "(a bare timer's %.1f ms), p99 %.1f ms, most CPU between ticks %.1f ms, stalls over "
                            "8 ms %d (a bare timer's %d)\n",
                            qPrintable(form), f->teasers, run + 1, double(f->endKiB) / 1024, double(f->peakKiB) / 1024,
                            f->stallMaxMs, f->machineMaxMs, f->stallP99Ms, f->stallCpuMaxMs, f->stallsOver8,
                            f->machineOver8);
                std::fflush(stdout);
                endMiB[i].push_back(double(f->endKiB) / 1024);
                peakMiB[i].push_back(double(f->peakKiB) / 1024);
                stallMax[i].push_back(f->stallMaxMs);
                stallP99[i].push_back(f->stallP99Ms);
                stallCpu[i].push_back(f->stallCpuMaxMs);
                machine[i].push_back(f->machineMaxMs);
                over8[i].push_back(f->stallsOver8);
                machineOver8[i].push_back(f->machineOver8);
            }
        }
        auto line = [](const char *what, const std::vector<double> *v, const char *unit) {
            const double a = median(v[0]), b = median(v[1]);
            std::printf("  %-28s %8.1f %s  %8.1f %s  ratio %.2f\n", what, a, unit, b, unit, a > 0 ? b / a : 0.0);
        };
        std::printf("%s, medians of %d (2,000 teasers, 10,000 teasers, ratio):\n", qPrintable(form), runs);
        line("resident memory at the end", endMiB, "MiB");
        line("resident memory peak", peakMiB, "MiB");
        line("longest main-thread stall", stallMax, "ms ");
        line("99th percentile stall", stallP99, "ms ");
        line("most CPU between two ticks", stallCpu, "ms ");
        line("a bare timer's longest gap", machine, "ms ");
        line("stalls over 8 ms", over8, "   ");
        line("a bare timer's gaps over 8 ms", machineOver8, "   ");
        std::fflush(stdout);
    }
    return failures == 0 ? 0 : 1;
}
} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    ExplainingApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOption({"form", "tablet, phone or both (both: comparison only)", "form", "both"});
    parser.addOption({"runs", "runs of each size (comparison)", "n", "1"});
    parser.addOption({"single", "one measurement with the sizes given"});
    parser.addOption({"subcategories", "rows (tablet, --single)", "n", "10"});
    parser.addOption({"teasers-per-subcategory", "teasers per row (--single)", "n", "210"});
    parser.addOption({"no-disk-cache", "pictures bypass the HTTP disk cache (--single)"});
    parser.addOption({"explain", "the longest event deliveries (--single)"});
    parser.addOption({"window", "the window's size in pixels (default: the form's)", "WxH"});
    parser.process(app);
    const QStringList size = parser.value("window").split(QLatin1Char('x'));
    if (size.size() == 2)
        windowSize = QSize(size[0].toInt(), size[1].toInt());
    const QString form = parser.value("form");
    if (!parser.isSet("single")) {
        const QStringList forms = form == QLatin1String("both") ? QStringList{"tablet", "phone"} : QStringList{form};
        return runComparison(forms, qMax(1, parser.value("runs").toInt()));
    }
    const bool phone = form == QLatin1String("phone");
    const int rows = phone ? 1 : parser.value("subcategories").toInt();
    const int perRow = phone && !parser.isSet("teasers-per-subcategory") ? 2000
                                                                          : parser.value("teasers-per-subcategory").toInt();
    app.explain = parser.isSet("explain");
    return runSingle(app, phone, rows, perRow, parser.isSet("no-disk-cache"));
}
