#include "support/Finger.h"

#include "platform/ui/Button.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextLines.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowPlacement.h"

#include <QFile>
#include <QPainter>
#include <QScreen>
#include <QSettings>
#include <QShortcut>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QTest>

// The window draws the form's surface zoomed to whatever size it has; the same run is made at
// several device pixel ratios (QT_SCALE_FACTOR), so every check also holds on HiDPI screens.
class TestWindow : public QObject {
    Q_OBJECT
private slots:
    void surfaceIsZoomedUniformlyAndCentred_data();
    void surfaceIsZoomedUniformlyAndCentred();
    void clicksAndDragsLandWhereDrawn_data();
    void clicksAndDragsLandWhereDrawn();
    void zoomedTextAndIconsAreRenderedForTheirPixels();
    void escapeLeavesFullScreenFirst();
    void placementComesBackPerForm();
    void landscapeScreensTurnAPortraitSurface();

private:
    // A surface with a strip of tiles scrolled sideways, like a row of teasers.
    struct Surface {
        Window window{QSizeF(1024, 768)};
        View *root;
        ScrollView *row;
        QList<Button *> tiles;
        QStringList tapped;
        Surface()
        {
            root = new View(QRectF(0, 0, 1024, 768));
            root->setBackgroundColor(QColor(40, 44, 52));
            window.addSubviewInLayer(root, Window::Layer::Content);
            row = new ScrollView(QRectF(0, 300, 1024, 200), root);
            row->setContentSize(QSizeF(3000, 200));
            for (int i = 0; i < 12; ++i) {
                auto *tile = new Button(QRectF(10 + i * 250, 10, 240, 180));
                tile->setTitle(QStringLiteral("tile %1").arg(i));
                tile->addTarget(Control::TouchUpInside, [this, i](Control *) {
                    tapped << QStringLiteral("tile %1").arg(i);
                });
                row->addSubview(tile);
                tiles << tile;
            }
            row->setContentOffset(QPointF(600, 0));
        }
        // Where a point of the surface lies in the window, in logical pixels.
        QPoint inWindow(QPointF surfacePoint) const
        {
            return (window.surfaceRect().topLeft() + surfacePoint * window.pointScale()).toPoint();
        }
        QPoint centreOf(int tile) const
        {
            const View *t = tiles.at(tile);
            return inWindow(t->convertPointToView(t->bounds().center(), nullptr));
        }
        bool show(QSize size)
        {
            window.resize(size);
            window.show();
            return QTest::qWaitForWindowExposed(&window);
        }
    };
};

void TestWindow::surfaceIsZoomedUniformlyAndCentred_data()
{
    QTest::addColumn<QSize>("windowSize");
    QTest::addColumn<qreal>("zoom");
    QTest::addColumn<QRectF>("surface");
    QTest::newRow("the form's size") << QSize(1024, 768) << 1.0 << QRectF(0, 0, 1024, 768);
    QTest::newRow("twice, no bars") << QSize(2048, 1536) << 2.0 << QRectF(0, 0, 2048, 1536);
    QTest::newRow("wide: bars left and right")
        << QSize(1920, 1080) << 1080.0 / 768 << QRectF(240, 0, 1440, 1080);
    QTest::newRow("tall: bars above and below") << QSize(1024, 1000) << 1.0 << QRectF(0, 116, 1024, 768);
    QTest::newRow("the smallest") << QSize(768, 576) << 0.75 << QRectF(0, 0, 768, 576);
}

void TestWindow::surfaceIsZoomedUniformlyAndCentred()
{
    QFETCH(QSize, windowSize);
    QFETCH(qreal, zoom);
    QFETCH(QRectF, surface);
    Surface s;
    s.window.setMinimumSize(QSize(1, 1)); // the test screen is smaller than some of the sizes
    QVERIFY(s.show(windowSize));
    QCOMPARE(s.window.size(), windowSize);
    QCOMPARE(s.window.pointScale(), zoom);
    QCOMPARE(s.window.surfaceRect(), surface);
    QCOMPARE(s.root->bounds(), QRectF(0, 0, 1024, 768)); // screens keep their coordinates
    QCOMPARE(s.root->geometry(), surface.toRect());

    const QImage shot = s.window.grab().toImage();
    const qreal dpr = shot.devicePixelRatio();
    auto colourAt = [&](QPointF logical) { return shot.pixelColor((logical * dpr).toPoint()); };
    QCOMPARE(colourAt(surface.center()), QColor(40, 44, 52));
    if (surface.left() > 0)
        QCOMPARE(colourAt(QPointF(surface.left() / 2, surface.center().y())), QColor(Qt::black));
    if (surface.top() > 0)
        QCOMPARE(colourAt(QPointF(surface.center().x(), surface.top() / 2)), QColor(Qt::black));

    // A click at the drawn centre of a tile opens that tile.
    for (int i : {2, 4, 5}) {
        QTest::mouseClick(s.window.windowHandle(), Qt::LeftButton, {}, s.centreOf(i));
        QTRY_COMPARE(s.tapped.size(), 1);
        QCOMPARE(s.tapped.takeFirst(), QStringLiteral("tile %1").arg(i));
    }
    // A click on a bar opens nothing.
    if (surface.left() > 0) {
        QTest::mouseClick(s.window.windowHandle(), Qt::LeftButton, {},
                          QPoint(int(surface.left() / 2), int(surface.center().y())));
        QTest::qWait(50);
        QVERIFY(s.tapped.isEmpty());
    }
}

void TestWindow::clicksAndDragsLandWhereDrawn_data()
{
    QTest::addColumn<QSize>("windowSize");
    QTest::newRow("the form's size") << QSize(1024, 768);
    QTest::newRow("zoomed 1.25") << QSize(1280, 960);
    QTest::newRow("wide") << QSize(1600, 900);
}

// A drag moves the content exactly as far as the pointer went, in points of the surface, and
// a tap after it lands on what is under the pointer.
void TestWindow::clicksAndDragsLandWhereDrawn()
{
    QFETCH(QSize, windowSize);
    Surface s;
    s.window.setMinimumSize(QSize(1, 1));
    QVERIFY(s.show(windowSize));
    const qreal zoom = s.window.pointScale();
    // The scroller follows the pointer in the row's pixels.
    const int dx = -300;
    Finger finger(s.row);
    finger.press(QPointF(700, 100) * zoom);
    finger.move(QPointF(dx, 0), 15, 20);
    finger.hold(300); // held still: no flick
    finger.release();
    QTRY_COMPARE(s.row->scroller()->state(), QScroller::Inactive);
    QVERIFY2(qAbs(s.row->contentOffset().x() - (600 - dx / zoom)) <= 2,
             qPrintable(QStringLiteral("offset %1, expected %2").arg(s.row->contentOffset().x()).arg(600 - dx / zoom)));
    QVERIFY(s.tapped.isEmpty()); // a drag is no tap

    QTest::mouseClick(s.window.windowHandle(), Qt::LeftButton, {}, s.centreOf(6));
    QTRY_COMPARE(s.tapped, QStringList{QStringLiteral("tile 6")});
}

// Zoomed, text and vector icons are drawn for the device pixels they cover: the same pixels as
// drawing them directly at that resolution, not a 1x drawing enlarged.
void TestWindow::zoomedTextAndIconsAreRenderedForTheirPixels()
{
    Window window(QSizeF(200, 100));
    window.setMinimumSize(QSize(1, 1));
    window.resize(400, 200); // zoom 2 on top of the screen's ratio
    auto *label = new Label(QRectF(10, 10, 120, 30));
    label->setFont(Fonts::font(QStringLiteral("Lato-Regular"), 17));
    label->setTextColor(Qt::white);
    label->setTextAlignment(Label::Alignment::Left);
    label->setText(QStringLiteral("Soup 17"));
    window.addSubviewInLayer(label, Window::Layer::Content);
    QFile svgFile(qEnvironmentVariable("BRANTELL_SOURCE_DIR") + QStringLiteral("/resources/images/FavHeart.svg"));
    QVERIFY(svgFile.open(QIODevice::ReadOnly));
    const QByteArray svg = svgFile.readAll();
    auto *icon = new ImageView(QRectF(150, 20, 30, 30));
    icon->setImage(Image::fromData(svg));
    window.addSubviewInLayer(icon, Window::Layer::Content);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const qreal pixelsPerPoint = label->pixelsPerPoint();
    QCOMPARE(pixelsPerPoint, 2 * window.devicePixelRatioF());

    const QImage drawn = window.grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // The same scene drawn straight onto pixels at that many pixels per point.
    auto direct = [&](qreal scale) {
        QImage image((QSizeF(200, 100) * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::black);
        QPainter p(&image);
        p.scale(scale, scale);
        p.setFont(label->font());
        p.setPen(Qt::white);
        QStaticText text(label->text());
        text.setTextFormat(Qt::PlainText);
        const qreal top = 10 + (30 - TextLines::layout(label->text(), label->font(), 120, 30, 1).height) / 2;
        p.drawStaticText(QPointF(10, top), text);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        QSvgRenderer(svg).render(&p, QRectF(150, 20, 30, 30));
        return image;
    };
    const QImage expected = direct(pixelsPerPoint);
    const QImage enlarged = direct(pixelsPerPoint / 2).scaled(expected.size(), Qt::IgnoreAspectRatio,
                                                              Qt::SmoothTransformation);
    QCOMPARE(drawn.size(), expected.size());
    auto difference = [&](const QImage &other) {
        qint64 sum = 0;
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x) {
                const QRgb a = drawn.pixel(x, y), b = other.pixel(x, y);
                sum += qAbs(qRed(a) - qRed(b)) + qAbs(qGreen(a) - qGreen(b)) + qAbs(qBlue(a) - qBlue(b));
            }
        return sum;
    };
    const qint64 toDirect = difference(expected);
    const qint64 toEnlarged = difference(enlarged);
    QVERIFY2(toDirect * 10 < toEnlarged,
             qPrintable(QStringLiteral("difference to a direct drawing %1, to an enlarged one %2")
                            .arg(toDirect).arg(toEnlarged)));
}

// F11 toggles full screen; while full screen, the first Escape leaves it and reaches nothing
// else, the next one does what Escape does.
void TestWindow::escapeLeavesFullScreenFirst()
{
    Surface s;
    int escapes = 0;
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), &s.window);
    connect(escape, &QShortcut::activated, [&] { ++escapes; });
    QVERIFY(s.show(QSize(1024, 768)));
    s.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&s.window));
    QTest::keyClick(&s.window, Qt::Key_F11);
    QTRY_VERIFY(s.window.isFullScreen());
    QTest::keyClick(&s.window, Qt::Key_Escape);
    QTRY_VERIFY(!s.window.isFullScreen());
    QCOMPARE(escapes, 0);
    QTest::keyClick(&s.window, Qt::Key_Escape);
    QCOMPARE(escapes, 1);
    s.window.toggleFullScreen();
    QTRY_VERIFY(s.window.isFullScreen());
    QTest::keyClick(&s.window, Qt::Key_F11);
    QTRY_VERIFY(!s.window.isFullScreen());
}

// Size, position and full screen come back per form; a window whose screen is gone is placed by
// the window manager.
void TestWindow::placementComesBackPerForm()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("window.ini");
    {
        Window window(QSizeF(1024, 768));
        window.setMinimumSize(QSize(1, 1));
        WindowPlacement placement(&window, QStringLiteral("tablet"), path);
        window.resize(360, 250);
        window.move(10, 12);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        placement.save();
        window.setFullScreen(true);
        QTRY_VERIFY(window.isFullScreen());
        placement.save();
    }
    {
        Window phone(QSizeF(320, 568));
        WindowPlacement placement(&phone, QStringLiteral("phone"), path);
        const QSize fresh = phone.size();
        placement.restore();
        QCOMPARE(phone.size(), fresh); // nothing kept for this form
        QVERIFY(!phone.testAttribute(Qt::WA_Moved));
    }
    {
        Window window(QSizeF(1024, 768));
        window.setMinimumSize(QSize(1, 1));
        WindowPlacement placement(&window, QStringLiteral("tablet"), path);
        placement.restore();
        QCOMPARE(window.size(), QSize(360, 250));
        QCOMPARE(window.pos(), QPoint(10, 12));
        QVERIFY(window.windowState() & Qt::WindowFullScreen);
    }
    QSettings edit(path, QSettings::IniFormat);
    edit.setValue(QStringLiteral("tablet/screen"), QStringLiteral("a screen unplugged"));
    edit.setValue(QStringLiteral("tablet/fullScreen"), false);
    edit.sync();
    {
        Window window(QSizeF(1024, 768));
        window.setMinimumSize(QSize(1, 1));
        WindowPlacement placement(&window, QStringLiteral("tablet"), path);
        placement.restore();
        QCOMPARE(window.size(), QSize(360, 250));
        QVERIFY(!window.testAttribute(Qt::WA_Moved));
        QVERIFY(!(window.windowState() & Qt::WindowFullScreen));
    }
}

// A landscape screen on the phone form (the player) turns the surface while it is up; the window
// keeps its size and the root screen its layout underneath.
void TestWindow::landscapeScreensTurnAPortraitSurface()
{
    Window window(QSizeF(320, 568));
    auto root = ViewController::create<ViewController>();
    window.setRootViewController(root);
    window.makeKeyAndVisible();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QSize windowSize = window.size();
    const qreal portraitZoom = window.pointScale();
    auto *screen = new View(QRectF(0, 0, 320, 568));
    screen->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    window.addSubviewInLayer(screen, Window::Layer::Content);
    {
        QObject player;
        window.holdLandscape(&player);
        QCOMPARE(window.bounds().size(), QSizeF(568, 320));
        QCOMPARE(screen->frame(), QRectF(0, 0, 568, 320));
        QCOMPARE(root->view()->frame(), QRectF(0, 0, 320, 568));
        QCOMPARE(window.size(), windowSize);
        QCOMPARE(window.pointScale(), windowSize.width() / 568.0);
        QCOMPARE(window.surfaceRect().width(), qreal(windowSize.width()));
        // Holders count: one letting go leaves the other's landscape.
        QObject ad;
        window.holdLandscape(&ad);
        window.releaseLandscape(&ad);
        QCOMPARE(window.bounds().size(), QSizeF(568, 320));
    } // the player is gone: it lets go by itself
    QCOMPARE(window.bounds().size(), QSizeF(320, 568));
    QCOMPARE(screen->frame(), QRectF(0, 0, 320, 568));
    QCOMPARE(window.pointScale(), portraitZoom);

    Window tablet(QSizeF(1024, 768));
    QObject player;
    tablet.holdLandscape(&player);
    QCOMPARE(tablet.bounds().size(), QSizeF(1024, 768)); // already landscape
}

QTEST_MAIN(TestWindow)
#include "tst_window.moc"
