/*
 * Presents a real SFPlayerViewController in a fresh window and checks how it hosts subtitle files
 * written to a temporary directory. Files arrive through subtitleHost, the menu's file dialog, a
 * drop, or a recipe's remembered file. The checks cover the menu rows, the text shown, the pixels
 * drawn over the video, the alert for unreadable files, and casting. waitLoads watches the
 * controller's subtitleLoaded signal through a spy created on first use. cleanup stops playback
 * and releases the spy, player, root and window before the next present. It also restores the
 * request limits and the tablet idiom and closes stray file dialogs.
 */
#include "support/TestMain.h"
#include "support/RecordingAlertPresenter.h"

#include "player/MPSubMoviePlayerController.h"
#include "player/SFPlaybackControlView.h"
#include "player/SFPlayerViewController.h"
#include "player/SFSubtitleHost.h"

#include "app/SFCastSessionController.h"
#include "app/VelPlaybackServices.h"
#include "model/RecipeTeaser.h"
#include "platform/foundation/Device.h"
#include "platform/net/RequestLimits.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Popover.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/Window.h"
#include "subtitle/SFMovieSubtitle.h"
#include "subtitle/SFSubtitleController.h"
#include "subtitle/SFSubtitleMenuViewController.h"
#include "subtitle/SFSubtitleTrack.h"
#include "subtitle/SFSubtitleView.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMimeData>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {
// One cue from 1.0 s to 2.5 s. The tests render at 1.5 s to see it and at 10 s where nothing is
// due.
const QByteArray kSrt = "1\n00:00:01,000 --> 00:00:02,500\nHello there\n";
// Two caption classes that give two tracks, English then French. Both show from 1000 ms and are
// blanked with &nbsp; at 3000 ms.
const QByteArray kSami = "<SAMI><HEAD><STYLE><!--\n.ENCC {Name:English; lang:en-US;}\n"
                         ".FRCC {Name:French; lang:fr-FR;}\n--></STYLE></HEAD><BODY>\n"
                         "<SYNC Start=1000><P Class=ENCC>Hi<P Class=FRCC>Salut\n"
                         "<SYNC Start=3000><P Class=ENCC>&nbsp;<P Class=FRCC>&nbsp;\n</BODY></SAMI>";

// A receiver that always reports itself connected and playing, 30 s long, at whatever position the
// test sets. Its commands do nothing.
class FakeCast : public SFCastSessionController {
public:
    bool isCastConnected() const override { return true; }
    void castVideo(const RecipeTeaser &) override {}
    void playCasting() override {}
    void pauseCasting() override {}
    void stopCasting() override {}
    void setPlaybackPercent(float) override {}
    void updateStatsFromDevice() override {}
    double streamPosition() const override { return position; }
    double streamDuration() const override { return 30; }
    SFCastPlayerState playerState() const override { return SFCastPlayerState::Playing; }
    QString getDeviceName() const override { return QStringLiteral("Kitchen"); }
    double position = 0;
};

// Hands the player whichever cast controller the test sets. init clears it before each test.
class Services : public VelPlaybackServices {
public:
    SFCastSessionController *castSessionController() override { return cast; }
    SFCastSessionController *cast = nullptr;
};

// A recipe with the given ID and a title built from it. chosenFileReturnsWithItsRecipe relies on
// the same ID bringing back a file.
RecipeTeaserPtr teaser(const QString &recipeId)
{
    auto t = std::make_shared<RecipeTeaser>();
    t->mRecipeID = recipeId;
    t->mTitle = QStringLiteral("Recipe ") + recipeId;
    return t;
}

// On failure the whole run stops with qFatal instead of one test failing. A short write counts as
// failure too.
QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// Runs the external iconv tool, which must be on the PATH. Closing the write channel signals end
// of input so iconv can finish. A run past 10 s or a nonzero exit is fatal.
QByteArray iconv(const QByteArray &bytes, const QString &from, const QString &to)
{
    QProcess process;
    process.start(QStringLiteral("iconv"), {QStringLiteral("-f"), from, QStringLiteral("-t"), to});
    process.write(bytes);
    process.closeWriteChannel();
    if (!process.waitForFinished(10000) || process.exitCode() != 0)
        qFatal("iconv could not convert %s to %s", qPrintable(from), qPrintable(to));
    return process.readAllStandardOutput();
}

// The first paragraph of a sample of the shared encoding corpus, as stored; empty when the
// corpus is not there.
QByteArray corpusParagraph(const QString &fileName)
{
    QFile file(qEnvironmentVariable("BRANTELL_SOURCE_DIR") + QStringLiteral("/../shared/corpus/encodings/")
               + fileName);
    // A missing corpus gives an empty result, which the caller turns into a skip.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray text = file.readAll();
    // The paragraph ends at the first blank line. Without one the whole file is used, and the
    // surrounding white space is trimmed either way.
    const qsizetype end = text.indexOf("\n\n");
    return (end < 0 ? text : text.left(end)).trimmed();
}

// The rows as the menu's cells show them; a checked row ends in " ✓".
QStringList rowsShown(SFSubtitleMenuViewController *menu)
{
    TableView *table = menu->tableView();
    // Laid out first so cells exist for every row. Hidden labels are skipped, so the check mark
    // appears only when its label is visible, giving for example "French (soup.fr.srt) ✓".
    table->layoutIfNeeded();
    QStringList rows;
    for (int row = 0; row < table->numberOfRowsInSection(0); ++row) {
        TableViewCell *cell = table->cellForRowAtIndexPath(IndexPath::forRow(row, 0));
        QStringList parts;
        for (Label *label : cell->findChildren<Label *>())
            if (!label->isHidden())
                parts.append(label->text());
        rows.append(parts.join(QLatin1Char(' ')));
    }
    return rows;
}

// Returns the first visible file dialog among the top-level widgets, or nullptr. Callers poll it
// with QTRY_VERIFY, since the dialog may open later.
QFileDialog *shownFileDialog()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *dialog = qobject_cast<QFileDialog *>(widget); dialog && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

// Records the alerts with the state the video was in when each came up.
class AlertsWithPlayback : public RecordingAlertPresenter {
public:
    void present(const AlertSpec &alert, AlertViewDelegate *delegate) override
    {
        // The state is taken before the alert is forwarded, so it is what playback was when the
        // alert came up. Without a movie it records Stopped.
        states.append(movie ? movie->playbackState() : MoviePlayer::PlaybackState::Stopped);
        RecordingAlertPresenter::present(alert, delegate);
    }
    MoviePlayer *movie = nullptr;
    QList<MoviePlayer::PlaybackState> states;
};

// Share of the pixels in `rect` that are white, and the number that are dark.
QPair<double, int> whiteShareAndDarkCount(const QImage &image, const QRect &rect)
{
    // Both edges of a QRect are inclusive, hence <=. Lightness above 245 counts as white and below
    // 80 as dark. An empty rect gives a share of 0 rather than dividing by zero.
    int white = 0, dark = 0, all = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            ++all;
            white += c.lightness() > 245;
            dark += c.lightness() < 80;
        }
    }
    return {all ? double(white) / all : 0, dark};
}
} // namespace

class TestSubtitleHost : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void menuRows_data();
    void menuRows();
    void choosingRowsShowsAndHides();
    void loadsThroughTheDialogAndByDrop();
    void legacyEncodingsShowTheRightText_data();
    void legacyEncodingsShowTheRightText();
    void drawnOverTheVideoAtPlayTime_data();
    void drawnOverTheVideoAtPlayTime();
    void badFilesAreReportedAndChangeNothing_data();
    void badFilesAreReportedAndChangeNothing();
    void chosenFileReturnsWithItsRecipe();
    void whileCastingTheMenuSaysSoAndFollowsTheReceiver();

private:
    // A player of the form's size presented in a window; with `video` it plays that file.
    // Without a recipe it plays one of its own, which no earlier test chose files for.
    SFPlayerViewController *present(Device::Idiom form, const QUrl &video = QUrl(),
                                    RecipeTeaserPtr recipe = nullptr);
    SFSubtitleMenuViewController *openMenu();
    bool waitLoads(int loads = 1);
    QString file(const QString &name, const QByteArray &bytes) { return writeFile(m_dir, name, bytes); }

    // One directory for the whole run, so file names written by different tests share it.
    QTemporaryDir m_dir;
    std::unique_ptr<Window> m_window;
    ViewControllerPtr m_root;
    std::shared_ptr<SFPlayerViewController> m_player;
    Services m_services;
    // Watches one controller only, so it is dropped in cleanup before its player is released.
    std::unique_ptr<QSignalSpy> m_loads;
};

void TestSubtitleHost::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

void TestSubtitleHost::init()
{
    // Only the casting test sets a receiver, so every other test must start without one.
    m_services.cast = nullptr;
}

void TestSubtitleHost::cleanup()
{
    m_loads.reset();
    if (m_player && m_player->player())
        m_player->player()->stop();
    m_player.reset();
    m_root.reset();
    m_window.reset();
    // badFilesAreReportedAndChangeNothing lowers the subtitle size cap and some tests switch to
    // the phone idiom; both would otherwise leak into later tests.
    RequestLimits::restoreDefaults();
    Device::currentDevice().setUserInterfaceIdiom(Device::Idiom::Tablet);
    // Closes dialogs left open, for instance when a dialog test fails before its file is
    // confirmed.
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (qobject_cast<QFileDialog *>(widget))
            widget->close();
}

SFPlayerViewController *TestSubtitleHost::present(Device::Idiom form, const QUrl &video,
                                                  RecipeTeaserPtr recipe)
{
    // The counter lives across all tests, so each call without a recipe gets a new ID: fresh-1,
    // fresh-2 and so on.
    static int recipes = 0;
    if (!recipe)
        recipe = teaser(QStringLiteral("fresh-%1").arg(++recipes));
    Device::currentDevice().setUserInterfaceIdiom(form);
    // The phone is 320x568 in portrait, and the controls below are built at the transposed
    // 568x320.
    const QSizeF size = form == Device::Idiom::Phone ? QSizeF(320, 568) : QSizeF(1024, 768);
    m_window = std::make_unique<Window>(size);
    // Room for the phone's surface at 1:1 either way it is turned, so points are pixels.
    if (form == Device::Idiom::Phone)
        m_window->resize(568, 568);
    m_root = ViewController::create<ViewController>();
    m_window->setRootViewController(m_root);
    m_window->makeKeyAndVisible();
    m_player = ViewController::create<SFPlayerViewController>(video, QStringLiteral("Soup"));
    // Built in landscape, as the video screen builds them: the player turns the phone's surface.
    const QSizeF landscape = size.width() > size.height() ? size : size.transposed();
    m_player->setPlayControls(new SFPlaybackControlView(QRectF(QPointF(0, 0), landscape)));
    m_player->setPlaybackServices(&m_services);
    m_player->setAReciepeTeaser(recipe);
    m_root->presentViewController(m_player, false);
    return m_player.get();
}

SFSubtitleMenuViewController *TestSubtitleHost::openMenu()
{
    SFPlaybackControlView *controls = m_player->playControls();
    // Opens the menu the way a click on the subtitle button does. The cast gives null if the menu
    // is not a subtitle menu controller, which the callers QVERIFY.
    controls->subtitleClick(controls->subtitleBarButton());
    return qobject_cast<SFSubtitleMenuViewController *>(controls->subtitleMenu().get());
}

// Waits for `loads` more loads of the player's subtitles to finish.
bool TestSubtitleHost::waitLoads(int loads)
{
    if (!m_loads) {
        // The subtitle controller can appear only after loading starts, so the spy attaches once
        // it exists, waiting up to 10 s.
        if (!QTest::qWaitFor([this] { return m_player->subtitleController() != nullptr; }, 10000))
            return false;
        m_loads = std::make_unique<QSignalSpy>(m_player->subtitleController(),
                                               &SFSubtitleController::subtitleLoaded);
    }
    // Counts from the loads already seen, so back-to-back waits each need new ones: with 1 seen
    // and loads 1 it waits for 2.
    const int wanted = m_loads->size() + loads;
    return QTest::qWaitFor([&] { return m_loads->size() >= wanted; }, 10000);
}

void TestSubtitleHost::menuRows_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("rows");
    const QString load = QStringLiteral("Load subtitles…");
    // With nothing loaded there is no track row, so Off is checked and Load is the second row.
    QTest::newRow("nothing loaded") << QString() << QByteArray() << QStringList{"Off ✓", load};
    QTest::newRow("one SRT without a language")
        << "soup.srt" << kSrt << QStringList{"soup.srt ✓", "Off", load};
    // The ".fr" before the extension gives the track its language, shown ahead of the file name.
    QTest::newRow("SRT named for its language")
        << "soup.fr.srt" << kSrt << QStringList{"French (soup.fr.srt) ✓", "Off", load};
    QTest::newRow("SAMI with two languages")
        << "soup.sami" << kSami
        << QStringList{"English (soup.sami) ✓", "French (soup.sami)", "Off", load};
}

void TestSubtitleHost::menuRows()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, rows);
    SFPlayerViewController *player = present(Device::Idiom::Tablet);
    if (!fileName.isEmpty()) {
        player->subtitleHost()->loadChosenFile(file(fileName, bytes));
        QVERIFY(waitLoads());
    }
    SFSubtitleMenuViewController *menu = openMenu();
    QVERIFY(menu);
    QVERIFY(player->playControls()->subtitlePopover()->isPopoverVisible());
    QCOMPARE(rowsShown(menu), rows);
    QCOMPARE(menu->note(), QString());
}

void TestSubtitleHost::choosingRowsShowsAndHides()
{
    SFPlayerViewController *player = present(Device::Idiom::Tablet);
    player->loadSubtitleFromURL(QUrl::fromLocalFile(file("two.smi", kSami)), QStringLiteral("en"));
    QVERIFY(waitLoads());
    // This entry point leaves the subtitles hidden, unlike loadChosenFile, after which the other
    // tests see them shown.
    QVERIFY(!player->isShowSubtitle()); // the loading entry leaves them hidden
    SFMovieSubtitle *subtitle = player->subtitleController()->subtitle();

    const auto click = [&](int row) {
        SFSubtitleMenuViewController *menu = openMenu();
        TableView *table = menu->tableView();
        table->layoutIfNeeded();
        // Clicks the centre of the row's rectangle in the table's own coordinates, so the table's
        // mouse handling chooses the row.
        QTest::mouseClick(table, Qt::LeftButton, {},
                          table->rectForRowAtIndexPath(IndexPath::forRow(row, 0)).center().toPoint());
    };
    click(1);
    QCOMPARE(subtitle->activeTrack(), subtitle->subtitleTracks().at(1).get());
    QVERIFY(player->isShowSubtitle());
    // Choosing a row closes the popover.
    QVERIFY(!player->playControls()->subtitlePopover());
    QCOMPARE(rowsShown(openMenu()).mid(0, 3),
             (QStringList{"English (two.smi)", "French (two.smi) ✓", "Off"}));
    player->playControls()->dismissSubtitleMenu();

    click(2); // Off
    QVERIFY(!player->isShowSubtitle());
    // Off hides the subtitles but keeps French as the active track. Rendering at 1.5 s, inside the
    // cue, still leaves the output hidden.
    QCOMPARE(subtitle->activeTrack(), subtitle->subtitleTracks().at(1).get());
    QVERIFY(!player->playControls()->subtitlePopover());
    player->subtitleController()->renderSubtitleAtPlayTime(1.5);
    QVERIFY(player->subtitleController()->outputView()->isHidden());
}

void TestSubtitleHost::loadsThroughTheDialogAndByDrop()
{
    SFPlayerViewController *player = present(Device::Idiom::Tablet);
    const QString srt = file("first.srt", kSrt);
    const QString sami = file("second.SMI", kSami);

    SFSubtitleMenuViewController *menu = openMenu();
    menu->tableView()->layoutIfNeeded();
    // With nothing loaded, row 1 is Load subtitles…; choosing it closes the popover before the
    // dialog opens.
    menu->didSelectRowAtIndexPath(menu->tableView(), IndexPath::forRow(1, 0)); // Load subtitles…
    QVERIFY(!player->playControls()->subtitlePopover());
    QFileDialog *dialog = nullptr;
    QTRY_VERIFY((dialog = shownFileDialog()));
    QCOMPARE(dialog->nameFilters(), SFSubtitleHost::nameFilters());
    QCOMPARE(dialog->fileMode(), QFileDialog::ExistingFile);
    // Pasted into the file name and confirmed with Return, as a viewer would.
    auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    // The line edit is found by object name, so this fails if the dialog is not Qt's own widget
    // dialog.
    QVERIFY(name);
    name->setText(srt);
    QTest::keyClick(name, Qt::Key_Return);
    QVERIFY(waitLoads());
    QVERIFY(player->isShowSubtitle());
    SFMovieSubtitle *subtitle = player->subtitleController()->subtitle();
    QCOMPARE(subtitle->trackCount(), 1);
    QCOMPARE(subtitle->activeTrack(), subtitle->subtitleTracks().at(0).get());

    // Dropped on the controls that cover the screen: the screen takes it.
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(sami)});
    View *target = player->playControls();
    const QPoint at(300, 300);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    // A drop is delivered only after the enter is accepted, so the enter is checked first.
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    QVERIFY(drop.isAccepted());
    QVERIFY(waitLoads());
    // The one SRT track plus the file's two SAMI tracks make 3. The active track stays the first
    // file's.
    QCOMPARE(subtitle->trackCount(), 3); // the second file adds its tracks
    QCOMPARE(subtitle->activeTrack(), subtitle->subtitleTracks().at(0).get());
    QCOMPARE(rowsShown(openMenu()),
             (QStringList{"first.srt ✓", "English (second.SMI)", "French (second.SMI)", "Off",
                          "Load subtitles…"}));

    // Other files are not taken.
    QMimeData picture;
    picture.setUrls({QUrl::fromLocalFile(file("still.png", "png"))});
    QDragEnterEvent refused(at, Qt::CopyAction, &picture, Qt::LeftButton, Qt::NoModifier);
    // Qt events start out accepted, so it is cleared first; an accepted result could then only
    // come from the handler.
    refused.setAccepted(false);
    QApplication::sendEvent(target, &refused);
    QVERIFY(!refused.isAccepted());
}

void TestSubtitleHost::legacyEncodingsShowTheRightText_data()
{
    QTest::addColumn<QString>("sample");
    QTest::addColumn<QString>("sampleEncoding");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("fileEncoding");
    // The SRT takes the paragraph's bytes in their stored encoding, so no conversion is given; the
    // SAMI row is re-encoded to UTF-16 by iconv.
    QTest::newRow("Windows-1252 SRT") << "fr_windows-1252.txt" << "WINDOWS-1252" << "fr.srt" << "";
    QTest::newRow("UTF-16 SAMI") << "ko_utf-8.txt" << "UTF-8" << "ko.smi" << "UTF-16";
}

void TestSubtitleHost::legacyEncodingsShowTheRightText()
{
    QFETCH(QString, sample);
    QFETCH(QString, sampleEncoding);
    QFETCH(QString, fileName);
    QFETCH(QString, fileEncoding);
    const QByteArray paragraph = corpusParagraph(sample);
    if (paragraph.isEmpty())
        QSKIP("encoding samples not present");
    const QString text = QString::fromUtf8(iconv(paragraph, sampleEncoding, QStringLiteral("UTF-8")));
    QByteArray bytes;
    QString expected = text;
    if (fileName.endsWith(QLatin1String(".srt"))) {
        bytes = "1\n00:00:01,000 --> 00:00:02,500\n" + paragraph + "\n";
    } else {
        const QString sami = QStringLiteral("<SAMI><HEAD><STYLE><!--\n.KRCC {Name:Korean; lang:ko-KR;}\n"
                                            "--></STYLE></HEAD><BODY>\n<SYNC Start=1000><P Class=KRCC>%1\n"
                                            "<SYNC Start=2500><P Class=KRCC>&nbsp;\n</BODY></SAMI>")
                                 .arg(text);
        bytes = iconv(sami.toUtf8(), QStringLiteral("UTF-8"), fileEncoding);
    }
    SFPlayerViewController *player = present(Device::Idiom::Tablet);
    player->subtitleHost()->loadChosenFile(file(fileName, bytes));
    QVERIFY(waitLoads());
    QVERIFY(player->isShowSubtitle());
    player->subtitleController()->renderSubtitleAtPlayTime(1.5);
    const QString shown = player->subtitleController()->outputView()->subLabel()->text();
    // Both sides are simplified so line breaks and runs of white space in the label do not count.
    QCOMPARE(shown.simplified(), expected.simplified());
}

void TestSubtitleHost::drawnOverTheVideoAtPlayTime_data()
{
    QTest::addColumn<bool>("phone");
    QTest::newRow("tablet") << false;
    QTest::newRow("phone") << true;
}

void TestSubtitleHost::drawnOverTheVideoAtPlayTime()
{
    QFETCH(bool, phone);
    const Device::Idiom form = phone ? Device::Idiom::Phone : Device::Idiom::Tablet;
    const QUrl video = QUrl::fromLocalFile(qEnvironmentVariable("BRANTELL_ASSETS_DIR")
                                           + QStringLiteral("/media/clip1.mp4"));
    SFPlayerViewController *player = present(form, video);
    MoviePlayer *movie = player->player();
    QVERIFY(movie);
    movie->prepareToPlay();
    QTRY_VERIFY_WITH_TIMEOUT(movie->readyForDisplay(), 15000);
    // Controls are hidden so they cannot cover the cue's pixels in the grab.
    player->playControls()->hideAllControls();
    player->subtitleHost()->loadChosenFile(file("clip.srt", kSrt));
    QVERIFY(waitLoads());
    movie->setCurrentPlaybackTime(1.5);
    SFSubtitleController *subtitles = player->subtitleController();
    Label *label = subtitles->outputView()->subLabel();
    // The refresh follows the player's clock.
    QTRY_COMPARE_WITH_TIMEOUT(label->text(), QStringLiteral("Hello there"), 15000);
    QTRY_VERIFY_WITH_TIMEOUT(std::abs(player->currentPlayTime() - 1.5) < 0.1, 15000);
    // The refresh is stopped and the cue drawn once at 1.5 s, so a timer tick cannot change the
    // label during the grabs.
    subtitles->stop();
    subtitles->renderSubtitleAtPlayTime(1.5);

    View *screen = player->view();
    // Shrunk by 1 px each side to keep antialiased edges out of the pixel count.
    const QRect cue = label->convertRectToView(label->bounds(), screen).toAlignedRect().adjusted(1, 1, -1, -1);
    QVERIFY(screen->bounds().contains(cue));
    // The label's bottom must sit exactly 35 points above the screen's bottom.
    QCOMPARE(screen->bounds().bottom() - label->convertRectToView(label->bounds(), screen).bottom(), 35.0);
    const auto [white, dark] = whiteShareAndDarkCount(screen->grab().toImage(), cue);
    QVERIFY2(white > 0.5 && dark > 20, qPrintable(QStringLiteral("white %1, dark %2").arg(white).arg(dark)));

    // Nothing is due at 10 s: the picture there is the video's own.
    player->setShowSubtitle(false);
    // A reference taken with subtitles hidden. With nothing due at 10 s, the shown state must give
    // the same pixels.
    const QImage video1 = screen->grab().toImage().copy(cue);
    player->setShowSubtitle(true);
    subtitles->renderSubtitleAtPlayTime(10);
    QVERIFY(label->isHidden());
    QCOMPARE(screen->grab().toImage().copy(cue), video1);
}

void TestSubtitleHost::badFilesAreReportedAndChangeNothing_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<qint64>("sizeCap");
    // A null QByteArray means nothing is written, so the path does not exist.
    QTest::newRow("missing") << "gone.srt" << QByteArray() << qint64(0);
    QTest::newRow("a folder") << "folder.srt" << QByteArray() << qint64(0);
    // QByteArray("") is empty but not null, so this row writes a zero-byte file.
    QTest::newRow("empty") << "empty.srt" << QByteArray("") << qint64(0);
    QTest::newRow("white space only") << "blank.srt" << QByteArray(" \n\r\n\t ") << qint64(0);
    QTest::newRow("a picture named srt")
        << "picture.srt" << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x10", 24) << qint64(0);
    QTest::newRow("SAMI without a caption class")
        << "plain.smi" << QByteArray("<SAMI><BODY><SYNC Start=0><P>Hi</BODY></SAMI>") << qint64(0);
    // The content is a valid SRT; only the name differs.
    QTest::newRow("text chosen under All files") << "notes.txt" << kSrt << qint64(0);
    // kSrt is 44 bytes, so 100 copies are 4400 bytes, over the 1000-byte cap set below.
    QTest::newRow("over the size cap") << "big.srt" << kSrt.repeated(100) << qint64(1000);
}

void TestSubtitleHost::badFilesAreReportedAndChangeNothing()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, bytes);
    QFETCH(qint64, sizeCap);
    const QString path = m_dir.filePath(fileName);
    if (fileName == QLatin1String("folder.srt"))
        QVERIFY(QDir(m_dir.path()).mkpath(fileName));
    else if (!bytes.isNull())
        file(fileName, bytes);
    if (sizeCap > 0)
        RequestLimits::setForKind(RequestKind::Subtitle,
                                  {sizeCap, RequestLimits::forKind(RequestKind::Subtitle).deadlineMs});

    AlertsWithPlayback alerts;
    const QUrl video = QUrl::fromLocalFile(qEnvironmentVariable("BRANTELL_ASSETS_DIR")
                                           + QStringLiteral("/media/clip1.mp4"));
    SFPlayerViewController *player = present(Device::Idiom::Tablet, video);
    MoviePlayer *movie = alerts.movie = player->player();
    player->subtitleHost()->loadChosenFile(file("good.sami", kSami));
    QVERIFY(waitLoads());
    SFMovieSubtitle *subtitle = player->subtitleController()->subtitle();
    // French is chosen so the test can see that the failed load does not move the choice.
    subtitle->setActiveTrackAtIndex(1);
    const QStringList rowsBefore = rowsShown(openMenu());
    player->playControls()->dismissSubtitleMenu();

    QSignalSpy finished(movie, &MoviePlayer::playbackFinished);
    // Playing when the alert comes up shows whether the alert pauses it.
    movie->play();
    QTRY_COMPARE_WITH_TIMEOUT(movie->playbackState(), MoviePlayer::PlaybackState::Playing, 15000);
    player->subtitleHost()->loadChosenFile(path);
    // A failed load also emits subtitleLoaded, so the wait expects one more.
    QVERIFY(waitLoads());
    QCOMPARE(alerts.shown.size(), 1);
    QCOMPARE(alerts.shown.first().spec.title, QStringLiteral("Brantell"));
    QCOMPARE(alerts.shown.first().spec.message, QStringLiteral("This subtitle file could not be read."));
    QCOMPARE(alerts.shown.first().spec.cancelButtonTitle, QStringLiteral("OK"));
    // The video played on through it (a 3 s clip may since have ended by itself).
    QCOMPARE(alerts.states.size(), 1);
    QCOMPARE(alerts.states.first(), MoviePlayer::PlaybackState::Playing);
    // Any finish the spy caught must be the clip ending by itself.
    for (const QList<QVariant> &finish : finished)
        QCOMPARE(finish.first().value<MoviePlayer::FinishReason>(), MoviePlayer::FinishReason::PlaybackEnded);

    QCOMPARE(player->subtitleController()->subtitle(), subtitle);
    QCOMPARE(subtitle->trackCount(), 2);
    QCOMPARE(subtitle->activeTrack(), subtitle->subtitleTracks().at(1).get());
    QVERIFY(player->isShowSubtitle());
    QCOMPARE(rowsShown(openMenu()), rowsBefore);
}

void TestSubtitleHost::chosenFileReturnsWithItsRecipe()
{
    const QString srt = file("memo.srt", kSrt);
    const RecipeTeaserPtr soup = teaser(QStringLiteral("soup"));
    const RecipeTeaserPtr cake = teaser(QStringLiteral("cake"));
    SFPlayerViewController *player = present(Device::Idiom::Phone, QUrl(), soup);
    player->subtitleHost()->loadChosenFile(srt);
    QVERIFY(waitLoads());

    // The same player steps to another recipe: the soup's subtitles go.
    player->setAReciepeTeaser(cake);
    // Switching recipes drops the controller, and with it the menu's track rows.
    QVERIFY(!player->subtitleController());
    QCOMPARE(rowsShown(openMenu()), (QStringList{"Off ✓", "Load subtitles…"}));
    // Called directly to tear down before presenting again within this test.
    cleanup();

    // The soup plays again in a new player: its file is back, and shown.
    player = present(Device::Idiom::Phone, QUrl(), soup);
    // Nothing is loaded by hand here; the wait is for the soup's remembered file.
    QVERIFY(waitLoads());
    QVERIFY(player->isShowSubtitle());
    QCOMPARE(player->subtitleController()->subtitle()->subtitleTracks().first()->fileName(),
             QStringLiteral("memo.srt"));
    QCOMPARE(player->subtitleController()->outputViewContainer()->superview(), player->view());
    cleanup();

    // Gone from the disk since: the soup plays without it, silently, and forgets it.
    RecordingAlertPresenter alerts;
    QVERIFY(QFile::remove(srt));
    present(Device::Idiom::Phone, QUrl(), soup);
    QVERIFY(waitLoads());
    // The failed load of a removed file must raise no alert.
    QVERIFY(alerts.shown.isEmpty());
    cleanup();
    player = present(Device::Idiom::Phone, QUrl(), soup);
    // After that silent failure the soup no longer brings a file back, so no controller is made.
    QVERIFY(!player->subtitleController());
}

void TestSubtitleHost::whileCastingTheMenuSaysSoAndFollowsTheReceiver()
{
    FakeCast cast;
    cast.position = 1.5;
    m_services.cast = &cast;
    SFPlayerViewController *player = present(Device::Idiom::Tablet);
    player->subtitleHost()->loadChosenFile(file("cast.srt", kSrt));
    QVERIFY(waitLoads());
    SFSubtitleMenuViewController *menu = openMenu();
    QCOMPARE(menu->note(), QStringLiteral("Subtitles show on this screen only."));
    QVERIFY(menu->tableView()->tableHeaderView());
    player->playControls()->dismissSubtitleMenu();

    // The cue follows the receiver's position: 1.5 s lies inside the cue, and moving to 10 s,
    // after it ends, hides the label.
    player->updateTimerForCast();
    Label *label = player->subtitleController()->outputView()->subLabel();
    QTRY_COMPARE(label->text(), QStringLiteral("Hello there"));
    cast.position = 10;
    QTRY_VERIFY(label->isHidden());
}

BRANTELL_TEST_MAIN(TestSubtitleHost)
#include "tst_subtitlehost.moc"
