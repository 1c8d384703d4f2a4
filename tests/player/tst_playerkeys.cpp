/*
 * Drives the playback controls with key presses alone and checks what a RecordingPlayer was asked
 * to do: its recorded commands, seek targets and volume levels. Before every test, init builds a
 * fresh 1024x768 window and controls that report 120 s long and 30 s in, empties the recorder and
 * gives the controls focus. playerKeys replays each data row's keys in order and compares all
 * three records. The last two tests cover the playlist keys N and P, and the Tab chain with its
 * accessible names.
 */
#include "RecordingPlayer.h"

#include "player/SFPlaybackControlView.h"
#include "platform/ui/Button.h"
#include "platform/ui/KeyboardNavigator.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Window.h"

#include <QAccessible>
#include <QApplication>
#include <QTest>

#include <memory>

// The video controls with the keyboard alone: the player keys, and Tab through the controls in
// the order they read, each named for a screen reader.
class TestPlayerKeys : public QObject {
    Q_OBJECT

    std::unique_ptr<Window> m_window;
    // cleanup resets only m_window and nothing here deletes the controls. init replaces this
    // pointer before every test.
    SFPlaybackControlView *m_controls = nullptr;
    // A member reused by every test. init reassigns it so that each row's comparisons see only
    // what its own keys recorded.
    RecordingPlayer m_player;

    // Sends the key to whichever widget has focus, falling back to the controls when none has it.
    // Tabbing moves focus, so later keys follow it.
    void key(Qt::Key k)
    {
        QWidget *focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : m_controls, k);
    }

private slots:
    void init()
    {
        m_window = std::make_unique<Window>(QSizeF(1024, 768));
        m_controls = new SFPlaybackControlView(QRectF(0, 0, 1024, 768));
        // Emptied before setPlayer, so the controls never hold a recorder with an earlier test's
        // entries.
        m_player = RecordingPlayer();
        m_controls->setPlayer(&m_player);
        m_controls->setTopBarItemsWithAirplay(false);
        // With 120 s long and 30 s played, the seek rows check a 10 s step: Left gives 30 − 10 =
        // 20 and Right gives 30 + 10 = 40.
        m_controls->syncToDuration(120);
        m_controls->syncToCurrentPlaytime(30);
        m_window->addSubview(m_controls);
        m_window->makeKeyAndVisible();
        m_window->activateWindow();
        // Key clicks and focus need an active window, so the test waits for it before setFocus.
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        m_controls->setFocus();
    }

    void cleanup()
    {
        m_window.reset();
    }

    void playerKeys_data()
    {
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<QStringList>("commands");
        QTest::addColumn<QList<double>>("seeks");
        QTest::addColumn<QList<float>>("volumes");
        QTest::newRow("space plays") << QList<int>{Qt::Key_Space} << QStringList{"play"} << QList<double>{} << QList<float>{};
        QTest::newRow("left goes back 10 s") << QList<int>{Qt::Key_Left} << QStringList{"seek"} << QList<double>{20} << QList<float>{};
        QTest::newRow("right goes on 10 s") << QList<int>{Qt::Key_Right} << QStringList{"seek"} << QList<double>{40} << QList<float>{};
        // Each arrow changes the level by 0.1 and every change is recorded: down, down, up gives
        // 0.9, 0.8, 0.9.
        QTest::newRow("down, down, up") << QList<int>{Qt::Key_Down, Qt::Key_Down, Qt::Key_Up} << QStringList{}
                                        << QList<double>{} << QList<float>{0.9f, 0.8f, 0.9f};
        // M records 0 and a second M brings back the 0.9 that the level had before muting.
        QTest::newRow("mute and back") << QList<int>{Qt::Key_Down, Qt::Key_M, Qt::Key_M} << QStringList{}
                                       << QList<double>{} << QList<float>{0.9f, 0.0f, 0.9f};
        QTest::newRow("escape leaves") << QList<int>{Qt::Key_Escape} << QStringList{"stop"} << QList<double>{} << QList<float>{};
    }

    void playerKeys()
    {
        QFETCH(QList<int>, keys);
        QFETCH(QStringList, commands);
        QFETCH(QList<double>, seeks);
        QFETCH(QList<float>, volumes);
        for (int k : keys)
            key(Qt::Key(k));
        QCOMPARE(m_player.commands, commands);
        QCOMPARE(m_player.seeks, seeks);
        // The lengths are compared first so the loop cannot index past the recorded list. Each
        // level then gets a 0.001 tolerance because float steps of 0.1 do not land exactly on 0.9f
        // or 0.8f.
        QCOMPARE(m_player.volumes.size(), volumes.size());
        for (int i = 0; i < volumes.size(); ++i)
            QVERIFY2(qAbs(m_player.volumes[i] - volumes[i]) < 0.001f, qPrintable(QString::number(m_player.volumes[i])));
    }

    void playlistKeysPressTheArrows()
    {
        int next = 0, previous = 0;
        // The counters hear the arrow buttons' TouchUpInside, so they show that N and P press
        // those buttons rather than some other path.
        m_controls->rightArrowButton()->addTarget(Control::TouchUpInside, [&](Control *) { ++next; });
        m_controls->leftArrowButton()->addTarget(Control::TouchUpInside, [&](Control *) { ++previous; });
        key(Qt::Key_N);
        key(Qt::Key_P);
        key(Qt::Key_N);
        QCOMPARE(next, 2);
        QCOMPARE(previous, 1);
        // With the arrows hidden, N no longer presses them, so the count stays at 2.
        m_controls->setShowsPlaylistArrows(false);
        key(Qt::Key_N);
        QCOMPARE(next, 2);
    }

    void tabReadsTheControlsInOrderAndSpacePressesThem()
    {
        QStringList names;
        for (QWidget *w : KeyboardNavigator::tabChain(m_window.get()))
            names << QAccessible::queryAccessibleInterface(w)->text(QAccessible::Name);
        // The loop below stops after names.size() presses, so if Tab never reaches the play button
        // the QCOMPARE that follows reports it.
        QCOMPARE(names, (QStringList{"Subtitles", "Done", "Previous video", "Next video", "Play", "Back 10 seconds",
                                     "Position", "Forward 10 seconds", "Fill the screen", "Volume"}));
        // A video paused with keys only: Tab to the play button, Space; then the pause button.
        for (int i = 0; i < names.size() && QApplication::focusWidget() != m_controls->playBarButton(); ++i)
            key(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), m_controls->playBarButton());
        key(Qt::Key_Space);
        QCOMPARE(m_player.commands, QStringList{"play"});
        // Focus goes back to the controls, so this Space goes through their key handling and
        // records "pause" after "play".
        m_controls->showPauseButton();
        QCOMPARE(QAccessible::queryAccessibleInterface(m_controls->pauseBarButton())->text(QAccessible::Name),
                 QStringLiteral("Pause"));
        m_controls->setFocus();
        key(Qt::Key_Space);
        QCOMPARE(m_player.commands, (QStringList{"play", "pause"}));
    }
};

QTEST_MAIN(TestPlayerKeys)
#include "tst_playerkeys.moc"
