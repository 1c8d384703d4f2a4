/*
 * Table-driven checks of VideoBackendChoice. settledBy takes four inputs: the platform name, the
 * requested backend, whether software GL is forced and whether a GPU is present. It returns either
 * a settled backend or an empty optional, meaning a runtime probe must decide. Each data row feeds
 * one settledBy call, and the result is compared with the row's expected optional. A separate slot
 * checks isSoftwareRenderer: it should be true for software rasterizer names and false for
 * hardware driver strings and for empty text.
 */
#include "platform/media/VideoBackendChoice.h"
#include "support/TestMain.h"

#include <QtTest>

using Backend = VideoSurface::Backend;
using Settled = std::optional<Backend>;
// Registers std::optional<Backend> with the meta-type system so that addColumn and QFETCH can
// carry it inside a QVariant.
Q_DECLARE_METATYPE(Settled)

class TestVideoBackendChoice : public QObject {
    Q_OBJECT
private slots:
    void settledBy_data();
    void settledBy();
    void softwareRenderersAreKnownByName();
};

void TestVideoBackendChoice::settledBy_data()
{
    QTest::addColumn<QString>("platform");
    QTest::addColumn<QString>("requested");
    QTest::addColumn<bool>("softwareForced");
    QTest::addColumn<bool>("gpu");
    QTest::addColumn<Settled>("expected"); // nothing: a probe decides

    QTest::newRow("GPU: probe") << "xcb" << "" << false << true << Settled();
    QTest::newRow("no GPU device") << "xcb" << "" << false << false << Settled(Backend::Software);
    QTest::newRow("no GPU device, Wayland") << "wayland" << "" << false << false << Settled(Backend::Software);
    QTest::newRow("software GL forced") << "xcb" << "" << true << true << Settled(Backend::Software);
    // An explicit opengl request outweighs both the forced software flag and the missing GPU:
    // nothing is settled and the probe runs.
    QTest::newRow("OpenGL asked, no GPU") << "xcb" << "opengl" << true << false << Settled();
    QTest::newRow("software asked") << "xcb" << "software" << false << true << Settled(Backend::Software);
    // An unrecognised request such as vulkan is ignored, so the missing GPU alone settles on
    // Software.
    QTest::newRow("unknown ask: as if none") << "xcb" << "vulkan" << false << false << Settled(Backend::Software);
    // The offscreen and minimal platforms settle on Software even when a GPU is present, and
    // offscreen does so even against an opengl request.
    QTest::newRow("offscreen, OpenGL asked") << "offscreen" << "opengl" << false << true << Settled(Backend::Software);
    QTest::newRow("minimal") << "minimal" << "" << false << true << Settled(Backend::Software);
}

void TestVideoBackendChoice::settledBy()
{
    QFETCH(QString, platform);
    QFETCH(QString, requested);
    QFETCH(bool, softwareForced);
    QFETCH(bool, gpu);
    QFETCH(Settled, expected);
    QCOMPARE(VideoBackendChoice::settledBy({platform, requested, softwareForced, gpu}), expected);
}

void TestVideoBackendChoice::softwareRenderersAreKnownByName()
{
    QVERIFY(VideoBackendChoice::isSoftwareRenderer("llvmpipe (LLVM 15.0.6, 256 bits)"));
    QVERIFY(VideoBackendChoice::isSoftwareRenderer("Software Rasterizer"));
    QVERIFY(VideoBackendChoice::isSoftwareRenderer("Mesa softpipe"));
    QVERIFY(!VideoBackendChoice::isSoftwareRenderer("AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6)"));
    QVERIFY(!VideoBackendChoice::isSoftwareRenderer("Mesa Intel(R) UHD Graphics 620 (KBL GT2)"));
    QVERIFY(!VideoBackendChoice::isSoftwareRenderer(""));
}

BRANTELL_TEST_MAIN(TestVideoBackendChoice)
#include "tst_videobackendchoice.moc"
