/*
 * Tests SFSubtitleController end to end. Each test builds a controller from a temporary SRT or
 * SAMI file and waits for its subtitleLoaded signal. It then attaches the controller's output view
 * to a fresh 400×300 container and drives rendering either directly with renderSubtitleAtPlayTime
 * or through start/stop and a fake clock. Menu tests wrap the loaded SFMovieSubtitle in an
 * SFSubtitleMenuViewController, read back the table rows and click them to see what the delegate
 * receives. The fixture files are written once in initTestCase, while the container and clock time
 * are rebuilt before every test and the container is destroyed after it.
 */
#include "SubtitleFixtures.h"
#include "subtitle/SFMovieSubtitle.h"
#include "subtitle/SFSubtitleClock.h"
#include "subtitle/SFSubtitleController.h"
#include "subtitle/SFSubtitleMenuDelegate.h"
#include "subtitle/SFSubtitleMenuViewController.h"
#include "subtitle/SFSubtitleView.h"

#include "platform/ui/Label.h"
#include <QTimer>
#include <QtTest>

using namespace SubtitleFixtures;

namespace {

// Clock whose play time is whatever the test last stored in time, so timer-driven rendering can be
// steered without real playback.
class FakeClock : public SFSubtitleClock {
public:
    double currentPlayTime() const override { return time; }
    double time = 0;
};

// Records each menu callback as one string in call order: the row index for a track, "off" or
// "load". A whole click sequence is then checked with one comparison.
class RecordingMenuDelegate : public SFSubtitleMenuDelegate {
public:
    void didSelectSubtitleAtIndex(int index) override { selected.append(QString::number(index)); }
    void didSelectSubtitlesOff() override { selected.append(QStringLiteral("off")); }
    void didSelectLoadSubtitles() override { selected.append(QStringLiteral("load")); }
    QStringList selected;
};

// Two cues, 1–2 s and 3–4 s, with a gap from 2 to 3 s. The tests render at 1.5, 2.5 and 3.5 to
// land in the first cue, the gap and the second cue.
const QByteArray kSrt = "1\n00:00:01,000 --> 00:00:02,000\nHello\n\n"
                        "2\n00:00:03,000 --> 00:00:04,000\nA much longer line of text\n";
// Two style classes, English declared before French, both used at the one sync at 1000 ms. The
// tests expect one track per class, in header order.
const QByteArray kSami = "<SAMI><HEAD><STYLE><!--\n.ENCC {Name:English; lang:en-US;}\n"
                         ".FRCC {Name:French; lang:fr-FR;}\n--></STYLE></HEAD><BODY>\n"
                         "<SYNC Start=1000><P Class=ENCC>Hi<P Class=FRCC>Salut\n</BODY></SAMI>";

// A QSignalSpy only counts emissions made after it exists. This must therefore be called before
// the event loop runs the queued load, which holds when it directly follows construction or
// addSubtitleFromContentURL. loads lets a test wait for several loads, and the result is false
// after 10 s.
bool waitLoaded(SFSubtitleController &controller, int loads = 1)
{
    QSignalSpy spy(&controller, &SFSubtitleController::subtitleLoaded);
    return QTest::qWaitFor([&] { return spy.size() >= loads; }, 10000);
}

// The table is given a 200×300 frame and shown so that rowTexts has laid-out rows to read.
std::shared_ptr<SFSubtitleMenuViewController> menuFor(SFMovieSubtitle *subtitle)
{
    auto menu = ViewController::create<SFSubtitleMenuViewController>(subtitle);
    menu->tableView()->setFrame(QRectF(0, 0, 200, 300));
    menu->tableView()->show();
    return menu;
}

// Lays out the table first, then reads the text label of every row in section 0. A row without a
// cell becomes "(no cell)", so the mismatch shows up in the comparison instead of as a null
// dereference.
QStringList rowTexts(SFSubtitleMenuViewController &menu)
{
    TableView *table = menu.tableView();
    table->layoutIfNeeded();
    QStringList texts;
    for (int row = 0; row < table->numberOfRowsInSection(0); ++row) {
        TableViewCell *cell = table->cellForRowAtIndexPath(IndexPath::forRow(row, 0));
        texts.append(cell ? cell->textLabel()->text() : QStringLiteral("(no cell)"));
    }
    return texts;
}

} // namespace

class TstSubtitleController : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void createdHiddenAndInactive();
    void drawsTheFrameForTheTime();
    void gapBetweenFramesHidesAndEmptiesTheLabel();
    void hiddenDrawsNothing();
    void outputViewFollowsItsContainer();
    void timerDrawsWhatTheClockSays();
    void secondStartMakesNoSecondTimer();
    void staleTimerIsIgnored();
    void secondFileAddsTracksKeepingTheActiveOne();
    void fileWithoutTracksLeavesRoomForTheNext();
    void menuRowsAndSelection();

private:
    // The SRT file loaded, placed in the container and shown.
    std::unique_ptr<SFSubtitleController> shownController(SFSubtitleClock *clock = nullptr);
    // Both URLs point at files written once by initTestCase into m_dir.
    QUrl srtUrl() const { return QUrl::fromLocalFile(m_dir.filePath("a.srt")); }
    QUrl samiUrl() const { return QUrl::fromLocalFile(m_dir.filePath("b.smi")); }

    // m_dir lives as long as the test object, so the fixtures survive from test to test.
    // m_container is rebuilt per test, and m_clock is shared with its time reset in init.
    QTemporaryDir m_dir;
    std::unique_ptr<View> m_container;
    FakeClock m_clock;
};

void TstSubtitleController::initTestCase()
{
    QVERIFY(m_dir.isValid());
    writeFile(m_dir, "a.srt", kSrt);
    writeFile(m_dir, "b.smi", kSami);
}

// The 400×300 size is what the geometry checks assume: the label centred at x 200 with its bottom
// at 300 − 35.
void TstSubtitleController::init()
{
    m_container = std::make_unique<View>(QRectF(0, 0, 400, 300));
    m_container->show();
    m_clock.time = 0;
}

void TstSubtitleController::cleanup()
{
    m_container.reset();
}

// Returns null when the load times out, so callers QVERIFY the pointer before dereferencing it.
// The load is awaited before the view is attached and shown, and the hint is "en".
std::unique_ptr<SFSubtitleController>
TstSubtitleController::shownController(SFSubtitleClock *clock)
{
    auto controller = std::make_unique<SFSubtitleController>(srtUrl(), "en", clock);
    if (!waitLoaded(*controller))
        return nullptr;
    controller->setOutputViewContainer(m_container.get());
    controller->setShowSubtitle(true);
    return controller;
}

// After loading, the first track is active and carries the hint's language. The controller starts
// hidden, stopped, and with a non-interactive output view.
void TstSubtitleController::createdHiddenAndInactive()
{
    SFSubtitleController controller(srtUrl());
    QVERIFY(waitLoaded(controller));
    QVERIFY(controller.subtitle());
    QCOMPARE(controller.subtitle()->activeTrack(), controller.subtitle()->subtitleTracks().at(0).get());
    QCOMPARE(controller.subtitle()->activeTrack()->languageCode(), QStringLiteral("en"));
    QVERIFY(!controller.isShowSubtitle());
    QVERIFY(!controller.isActive());
    // Compared against 0.3f widened to double, so the interval is expected at float precision, not
    // as the double 0.3.
    QCOMPARE(controller.outputRefreshInterval(), double(0.3f));
    controller.setOutputViewContainer(m_container.get());
    QVERIFY(controller.outputView()->isHidden());
    QVERIFY(!controller.outputView()->isUserInteractionEnabled());
}

void TstSubtitleController::drawsTheFrameForTheTime()
{
    auto shown = shownController();
    QVERIFY(shown);
    SFSubtitleController &controller = *shown;
    QVERIFY(controller.outputView()->isVisible());

    // 3.5 s lies inside the second cue (3–4 s), whose longer text checks that the label is fitted
    // to its text.
    controller.renderSubtitleAtPlayTime(3.5);
    const Label *label = controller.outputView()->subLabel();
    QCOMPARE(label->text(), QStringLiteral("A much longer line of text"));
    QVERIFY(label->isVisible());
    // Fitted to its text, centred, bottom edge 35 points above the view's bottom.
    const QRectF frame = label->frame();
    QVERIFY(frame.width() > 0 && frame.width() < 400);
    QCOMPARE(frame.center().x(), 200.0);
    QCOMPARE(frame.bottom(), 300.0 - 35);
}

// 1.5 s shows the first cue. 2.5 s falls in the gap between 2 s and 3 s, where the label must be
// emptied and hidden, not left with stale text.
void TstSubtitleController::gapBetweenFramesHidesAndEmptiesTheLabel()
{
    auto shown = shownController();
    QVERIFY(shown);
    SFSubtitleController &controller = *shown;
    controller.renderSubtitleAtPlayTime(1.5);
    const Label *label = controller.outputView()->subLabel();
    QCOMPARE(label->text(), QStringLiteral("Hello"));
    controller.renderSubtitleAtPlayTime(2.5);
    QCOMPARE(label->text(), QString());
    QVERIFY(label->isHidden());
}

// Once setShowSubtitle(false) hides the output view, further render calls must leave the label
// untouched. It keeps "Hello" and stays unhidden, even for a time in the gap.
void TstSubtitleController::hiddenDrawsNothing()
{
    auto shown = shownController();
    QVERIFY(shown);
    SFSubtitleController &controller = *shown;
    controller.renderSubtitleAtPlayTime(1.5);
    controller.setShowSubtitle(false);
    QVERIFY(controller.outputView()->isHidden());
    controller.renderSubtitleAtPlayTime(3.5); // another frame, and then a gap: no change
    controller.renderSubtitleAtPlayTime(2.5);
    QCOMPARE(controller.outputView()->subLabel()->text(), QStringLiteral("Hello"));
    QVERIFY(!controller.outputView()->subLabel()->isHidden());
}

// No load is awaited: attaching the view does not depend on the parse. The view takes the
// container's full frame and follows later resizes.
void TstSubtitleController::outputViewFollowsItsContainer()
{
    auto controller = std::make_unique<SFSubtitleController>(srtUrl());
    controller->setOutputViewContainer(m_container.get());
    QCOMPARE(controller->outputView()->superview(), m_container.get());
    QCOMPARE(controller->outputView()->frame(), QRectF(0, 0, 400, 300));
    m_container->setFrame(QRectF(0, 0, 640, 360));
    QCOMPARE(controller->outputView()->frame(), QRectF(0, 0, 640, 360));
    // Destroying the controller must take its output view out of the container, leaving no
    // subviews behind.
    controller.reset();
    QVERIFY(m_container->subviews().isEmpty());
}

// QTRY_COMPARE runs the event loop until the timer has fired and read the clock: 1.2 s gives the
// first cue and 3.2 s the second.
void TstSubtitleController::timerDrawsWhatTheClockSays()
{
    auto shown = shownController(&m_clock);
    QVERIFY(shown);
    SFSubtitleController &controller = *shown;
    m_clock.time = 1.2;
    controller.start();
    QVERIFY(controller.isActive());
    const Label *label = controller.outputView()->subLabel();
    QTRY_COMPARE(label->text(), QStringLiteral("Hello"));
    m_clock.time = 3.2;
    QTRY_COMPARE(label->text(), QStringLiteral("A much longer line of text"));
    controller.stop();
    QVERIFY(!controller.isActive());
}

// start is called twice, yet only one QTimer child may exist. After stop and start, the count is
// retried while events run, so the stopped timer may be removed after a delay.
void TstSubtitleController::secondStartMakesNoSecondTimer()
{
    SFSubtitleController controller(srtUrl());
    controller.start();
    controller.start();
    QCOMPARE(controller.findChildren<QTimer *>().size(), 1);
    controller.stop();
    controller.start();
    QVERIFY(controller.isActive());
    QTRY_COMPARE(controller.findChildren<QTimer *>().size(), 1); // the stopped one is gone
}

// The timer is captured, the controller stopped, and timeout invoked by hand. The clock says 1.5 s
// ("Hello"), so an empty label shows that a timeout from a stopped timer renders nothing. QPointer
// ensures the timer still exists before the invoke.
void TstSubtitleController::staleTimerIsIgnored()
{
    auto shown = shownController(&m_clock);
    QVERIFY(shown);
    SFSubtitleController &controller = *shown;
    m_clock.time = 1.5;
    controller.start();
    QPointer<QTimer> stale = controller.findChild<QTimer *>();
    controller.stop();
    QVERIFY(stale);
    QVERIFY(QMetaObject::invokeMethod(stale, "timeout"));
    QCOMPARE(controller.outputView()->subLabel()->text(), QString());
}

// The SRT track takes its language from the hint "de". The SAMI tracks take theirs from the file's
// own lang entries even though the hint is "xx", and they are appended to the same
// SFMovieSubtitle.
void TstSubtitleController::secondFileAddsTracksKeepingTheActiveOne()
{
    SFSubtitleController controller(srtUrl(), "de");
    QVERIFY(waitLoaded(controller));
    SFMovieSubtitle *subtitle = controller.subtitle();
    auto menu = menuFor(subtitle);
    QCOMPARE(rowTexts(*menu), (QStringList{"German (a.srt)", "Off", "Load subtitles…"}));

    controller.addSubtitleFromContentURL(samiUrl(), "xx");
    QVERIFY(waitLoaded(controller));
    QCOMPARE(controller.subtitle(), subtitle);
    QCOMPARE(subtitle->trackCount(), 3);
    // Adding tracks must not move the active track off the first one.
    QCOMPARE(subtitle->activeTrack(), subtitle->subtitleTracks().at(0).get());
    QCOMPARE(rowTexts(*menu), (QStringList{"German (a.srt)", "English (b.smi)", "French (b.smi)", "Off",
                                           "Load subtitles…"}));
}

// The first file does not exist, yet its load still counts among the three subtitleLoaded
// emissions waited for. The two files queued behind it supply en, fr and de in request order, and
// the active track is the first one any file produced.
void TstSubtitleController::fileWithoutTracksLeavesRoomForTheNext()
{
    SFSubtitleController controller(QUrl::fromLocalFile(m_dir.filePath("absent.srt")));
    // Asked before the first load is done: applied after it, in order.
    controller.addSubtitleFromContentURL(samiUrl(), "xx");
    controller.addSubtitleFromContentURL(srtUrl(), "de");
    QVERIFY(waitLoaded(controller, 3));
    QVERIFY(controller.subtitle());
    QStringList languages;
    for (const auto &track : controller.subtitle()->subtitleTracks())
        languages.append(track->languageCode());
    QCOMPARE(languages, (QStringList{"en", "fr", "de"}));
    QCOMPARE(controller.subtitle()->activeTrack()->languageCode(), QStringLiteral("en"));
}

// The title carries trailing spaces, compared exactly. Clicking rows 1 to 3 (French, Off, Load)
// must report track index 1, then "off", then "load".
void TstSubtitleController::menuRowsAndSelection()
{
    SFSubtitleController controller(samiUrl(), "xx");
    QVERIFY(waitLoaded(controller));
    auto menu = menuFor(controller.subtitle());
    RecordingMenuDelegate delegate;
    menu->setDelegate(&delegate);
    TableView *table = menu->tableView();
    QCOMPARE(menu->title(), QStringLiteral("Subtitles      "));
    QCOMPARE(rowTexts(*menu), (QStringList{"English (b.smi)", "French (b.smi)", "Off", "Load subtitles…"}));
    for (int row : {1, 2, 3}) {
        // Each click goes to the centre of the row's rectangle in table coordinates.
        const QRectF rect = table->rectForRowAtIndexPath(IndexPath::forRow(row, 0));
        QTest::mouseClick(table, Qt::LeftButton, {}, rect.center().toPoint());
    }
    QCOMPARE(delegate.selected, (QStringList{"1", "off", "load"}));
}

QTEST_MAIN(TstSubtitleController)
#include "tst_subtitlecontroller.moc"
