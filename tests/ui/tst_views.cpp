/*
 * Checks the view layer one behaviour per slot, each building its own views. The slots cover tag
 * lookup and stacking order, fractional frames mapped to whole-pixel widget geometry, alpha and
 * hit testing, and autoresizing. Animations are checked to finish with exactly one completion
 * call, and text measurement is checked against Qt's own word wrapping. Other slots resolve font
 * and image names. The rest compare what icons, labels and spinners draw after a change with fresh
 * ones made in the final state, so kept drawings must never show a stale look.
 */
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/ImageNamed.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <QFile>
#include <QFontInfo>
#include <QPainter>
#include <QSvgRenderer>
#include <QGraphicsOpacityEffect>
#include <QSignalSpy>
#include <QTest>

class TestViews : public QObject {
    Q_OBJECT
private slots:
    void viewWithTagIsDepthFirst();
    void frameKeepsPoints();
    void alphaUsesAnEffectOnlyBelowOne();
    void interactionOffLetsTouchesThrough();
    void autoresizingFollowsTheParent();
    void animationCompletesOnce_data();
    void animationCompletesOnce();
    void animatedValueIsReadBackAtOnce();
    void multiLineTextMeasurement_data();
    void multiLineTextMeasurement();
    void fontNamesResolve_data();
    void fontNamesResolve();
    void namedPicturesExist_data();
    void namedPicturesExist();
    void vectorArtworkMatchesADirectRendering();
    void labelDrawsItsLatestState();
    void spinnerDrawsItsLatestColour();
    void buttonFallsBackToNormalState();
};

void TestViews::viewWithTagIsDepthFirst()
{
    // root(1) -> a(0) -> a1(5); root -> b(5). Depth first finds a1 before b.
    View root;
    root.setTag(1);
    auto *a = new View(&root);
    auto *a1 = new View(a);
    a1->setTag(5);
    auto *b = new View(&root);
    b->setTag(5);
    QCOMPARE(root.viewWithTag(5), a1);
    QCOMPARE(root.viewWithTag(1), &root); // the view itself first
    QCOMPARE(root.viewWithTag(42), nullptr);
    root.bringSubviewToFront(a);           // order is the stacking order
    QCOMPARE(root.subviews(), QList<View *>({b, a}));
    // The order is now b then a, so the depth-first walk reaches b before a1.
    QCOMPARE(root.viewWithTag(5), b);
    a1->removeFromSuperview();
    QCOMPARE(a1->superview(), nullptr);
    // a1 is no longer under root, so only b carries tag 5.
    QCOMPARE(root.viewWithTag(5), b);
    // Detached, a1 no longer hangs under root, so the test frees it itself.
    delete a1;
}

void TestViews::frameKeepsPoints()
{
    View root(QRectF(0, 0, 1024, 768));
    auto *v = new View(QRectF(204.8, 10, 204.8, 30), &root);
    QCOMPARE(v->frame(), QRectF(204.8, 10, 204.8, 30)); // no rounding in the model
    // Edges are rounded, not sizes: the left edge 204.8 becomes 205 and the right edge 409.6
    // becomes 410, giving a width of 205.
    QCOMPARE(v->geometry(), QRect(205, 10, 205, 30));
    auto *next = new View(QRectF(409.6, 10, 204.8, 30), &root);
    // next's left edge 409.6 rounds to 410, and v's right() is 205 + 205 - 1 = 409, so adjacent
    // fractional frames leave no gap and no overlap.
    QCOMPARE(next->geometry().left(), v->geometry().right() + 1); // edge to edge, no gap
}

void TestViews::alphaUsesAnEffectOnlyBelowOne()
{
    View v;
    // A fully opaque view carries no effect at all.
    QVERIFY(!v.graphicsEffect());
    v.setAlpha(0.5);
    auto *effect = qobject_cast<QGraphicsOpacityEffect *>(v.graphicsEffect());
    QVERIFY(effect);
    QCOMPARE(effect->opacity(), 0.5);
    // Returning to 1 removes the effect instead of leaving it at opacity 1.
    v.setAlpha(1);
    QVERIFY(!v.graphicsEffect());
}

void TestViews::interactionOffLetsTouchesThrough()
{
    View root(QRectF(0, 0, 200, 200));
    auto *below = new Button(QRectF(0, 0, 200, 200), &root);
    int taps = 0;
    below->addTarget(Control::TouchUpInside, [&](Control *) { ++taps; });
    // cover is added after below, so it lies on top and is hit first.
    auto *cover = new View(QRectF(0, 0, 200, 200), &root);
    root.show();
    QVERIFY(QTest::qWaitForWindowExposed(&root));
    QCOMPARE(root.childAt(50, 50), cover);
    cover->setUserInteractionEnabled(false);
    // With interaction off, hit testing skips cover and finds the button beneath it.
    QCOMPARE(root.childAt(50, 50), below);
    QTest::mouseClick(root.windowHandle(), Qt::LeftButton, {}, QPoint(50, 50)); // hit-tested
    QCOMPARE(taps, 1);
    cover->setUserInteractionEnabled(true);
    // Hiding also lets hits through, independent of the interaction flag, which is back on here.
    cover->setHidden(true);
    QCOMPARE(root.childAt(50, 50), below);
}

void TestViews::autoresizingFollowsTheParent()
{
    View root(QRectF(0, 0, 100, 100));
    auto *fill = new View(QRectF(0, 0, 100, 100), &root);
    fill->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    auto *pinned = new View(QRectF(80, 10, 10, 10), &root);
    pinned->setAutoresizingMask(View::FlexibleLeftMargin);
    // Root grows from 100 x 100 to 300 x 200.
    root.setFrame(QRectF(0, 0, 300, 200));
    QCOMPARE(fill->frame(), QRectF(0, 0, 300, 200));
    // pinned keeps its right margin of 100 - 90 = 10, so x = 300 - 10 - 10 = 280. Its y and size
    // stay fixed because only the left margin is flexible.
    QCOMPARE(pinned->frame(), QRectF(280, 10, 10, 10));
}

void TestViews::animationCompletesOnce_data()
{
    // Only a run to the end, or an animation with nothing to change, reports true. Being cut short
    // by a newer animation, a plain set or the view's deletion reports false.
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("expectFinished");
    QTest::newRow("runs to its end") << "end" << true;
    QTest::newRow("replaced by a newer animation") << "replaced" << false;
    QTest::newRow("replaced by a plain set") << "set" << false;
    QTest::newRow("view destroyed") << "destroyed" << false;
    QTest::newRow("nothing to animate") << "empty" << true;
}

void TestViews::animationCompletesOnce()
{
    QFETCH(QString, how);
    QFETCH(bool, expectFinished);
    auto *v = new View(QRectF(0, 0, 10, 10));
    QList<bool> calls;
    // In the empty row the block changes nothing, yet the completion still runs, with true.
    Animation::animate(0.2, [&] {
        if (how != "empty")
            v->setAlpha(0.2);
    }, [&](bool finished) { calls << finished; });
    QVERIFY(calls.isEmpty()); // never inside animate()
    if (how == "replaced")
        Animation::animate(0.1, [&] { v->setAlpha(0.7); });
    else if (how == "set")
        v->setAlpha(0.9);
    else if (how == "destroyed")
        delete v;
    // Exactly one completion call, whatever ended the animation.
    QTRY_COMPARE(calls.size(), 1);
    QCOMPARE(calls.first(), expectFinished);
    // No second call, even after the first animation's time has run out.
    View sentinel;
    bool sentinelDone = false;
    // The 0.3 s here outlasts the first animation's 0.2 s, so any late second call for the first
    // animation would already be in calls.
    Animation::animate(0.3, [&] { sentinel.setAlpha(0.5); }, [&](bool) { sentinelDone = true; });
    QTRY_VERIFY(sentinelDone);
    QCOMPARE(calls.size(), 1);
    // In the destroyed row v is already deleted.
    if (how != "destroyed")
        delete v;
}

void TestViews::animatedValueIsReadBackAtOnce()
{
    View v(QRectF(0, 0, 10, 10));
    bool done = false;
    Animation::animate(0.2, [&] { v.setFrame(QRectF(100, 0, 10, 10)); }, [&](bool) { done = true; });
    QCOMPARE(v.frame(), QRectF(100, 0, 10, 10));      // the new value at once
    QCOMPARE(v.presentationFrame(), QRectF(0, 0, 10, 10)); // what is drawn moves later
    QTRY_VERIFY(done);
    // After completion the widget geometry has caught up with the model frame.
    QCOMPARE(v.geometry(), QRect(100, 0, 10, 10));
}

void TestViews::multiLineTextMeasurement_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qreal>("width");
    QTest::addColumn<qreal>("maxHeight");
    const QString longText = QStringLiteral("one two three four five six seven eight nine ten eleven");
    QTest::newRow("short text, one line") << "Pasta" << 200.0 << 1000.0;
    QTest::newRow("wraps to several lines") << longText << 120.0 << 1000.0;
    // A maximum height of 50 cuts the wrapped text down to the whole lines that fit.
    QTest::newRow("height keeps two lines") << longText << 120.0 << 50.0;
    QTest::newRow("line break") << "first\nsecond" << 500.0 << 1000.0;
}

void TestViews::multiLineTextMeasurement()
{
    QFETCH(QString, text);
    QFETCH(qreal, width);
    QFETCH(qreal, maxHeight);
    const QFont font = Fonts::font(QStringLiteral("TitilliumWeb-Bold"), 17);
    const QFontMetricsF fm(font);
    // Qt's own word wrapping says how many lines the text takes; the height cuts whole lines.
    const int wrapped = qRound(fm.boundingRect(QRectF(0, 0, width, 1e6), Qt::TextWordWrap, text)
                                   .height() / fm.lineSpacing());
    // maxHeight divided by the line height is truncated, so only whole lines count, and at least
    // one line is kept even when maxHeight is below one line.
    const int lines = qMin(wrapped, qMax(1, int(maxHeight / fm.height())));
    const QSizeF size = Label::textSize(text, font, QSizeF(width, maxHeight));
    QVERIFY2(size.width() <= width, qPrintable(QString::number(size.width())));
    QVERIFY(size.width() > 0);
    // The measured height, expressed in line heights and rounded, must equal that line count.
    QCOMPARE(qRound(size.height() / fm.height()), lines);
    // The explicit break gives two lines even though 500 points fits both words on one.
    if (text.contains(QLatin1Char('\n')))
        QCOMPARE(lines, 2);
    // A label asked for its size answers the same.
    Label label(QRectF(0, 0, width, 10));
    label.setFont(font);
    // With a line count of 0 the label's answer must equal Label::textSize for the same box.
    label.setNumberOfLines(0);
    label.setText(text);
    QCOMPARE(label.sizeThatFits(QSizeF(width, maxHeight)), size);
    label.setNumberOfLines(1);
    // Limited to one line, the height is one line's height rounded up to a whole point.
    QCOMPARE(label.sizeThatFits(QSizeF(width, maxHeight)).height(), std::ceil(fm.height()));
}

void TestViews::fontNamesResolve_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("weight");
    // Each name is a family with a weight suffix; the suffix picks the weight, e.g. SemiBold gives
    // QFont::DemiBold.
    QTest::newRow("Lato-Regular") << "Lato-Regular" << "Lato" << int(QFont::Normal);
    QTest::newRow("Lato-Bold") << "Lato-Bold" << "Lato" << int(QFont::Bold);
    QTest::newRow("TitilliumWeb-Regular") << "TitilliumWeb-Regular" << "Titillium Web" << int(QFont::Normal);
    QTest::newRow("TitilliumWeb-Light") << "TitilliumWeb-Light" << "Titillium Web" << int(QFont::Light);
    QTest::newRow("TitilliumWeb-SemiBold") << "TitilliumWeb-SemiBold" << "Titillium Web" << int(QFont::DemiBold);
    QTest::newRow("TitilliumWeb-Bold") << "TitilliumWeb-Bold" << "Titillium Web" << int(QFont::Bold);
}

void TestViews::fontNamesResolve()
{
    QFETCH(QString, name);
    QFETCH(QString, family);
    QFETCH(int, weight);
    const QFont font = Fonts::font(name, 18);
    // The size is set in pixels, not points.
    QCOMPARE(font.pixelSize(), 18);
    const QFontInfo info(font);
    QCOMPARE(info.family(), family); // the real face, not a substitute
    // QFontInfo reports the font actually matched, so a missing face shows up as a wrong family or
    // weight.
    QCOMPARE(info.weight(), weight);
}

void TestViews::namedPicturesExist_data()
{
    QTest::addColumn<QString>("name");
    // Names come with and without file extensions and @2x suffixes; each must resolve to a
    // non-empty image.
    for (const char *n : {"GlobeIcons", "pointer", "FavHeart", "FavClose", "iphone-more@2x",
                          "accessoryActive", "accessoryInActive", "clearAll", "clearSingle",
                          "infoActive", "infoInActive", "ingredientsActive", "ingredientsInActive",
                          "playlistActive", "playlistInActive",
                          "icon-cast-identified.png", "icon-cast-connected.png",
                          "icon-52-like@2x", "icon-52-liked@2x", "big_favorites",
                          "FacebookShare.png", "TwitterShare.png", "verticalLine.png",
                          "share-icons-bg@2x", "iphone-bannerbg@2x.png", "iphone-checkmark@2x",
                          "iphone-chevron-active@2x", "accessoryActive@2x"})
        QTest::newRow(n) << QString::fromLatin1(n);
}

void TestViews::namedPicturesExist()
{
    QFETCH(QString, name);
    const Image img = ImageNamed::image(name);
    QVERIFY(!img.isNull());
    QVERIFY(img.size().width() > 0 && img.size().height() > 0);
}

// Drawn icons are kept as pixels per size: each size, scale and position, in any order, must
// look exactly like the artwork rendered there directly.
void TestViews::vectorArtworkMatchesADirectRendering()
{
    // The artwork is read from the source tree named by BRANTELL_SOURCE_DIR; if that is unset or
    // wrong, the open fails.
    QFile file(qEnvironmentVariable("BRANTELL_SOURCE_DIR") + QStringLiteral("/resources/images/FavHeart.svg"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray svg = file.readAll();
    const Image icon = Image::fromData(svg);
    QSvgRenderer direct(svg);
    struct Case {
        QRectF target;
        qreal scale;
    };
    // The cases cover a base size, twice the size, twice the scale, a fractional position, the
    // first case again after the others, and a non-square target. A drawing kept for one size,
    // scale or position therefore must not be reused for another.
    const Case cases[] = {{{4, 4, 22, 22}, 1}, {{4, 4, 44, 44}, 1}, {{4, 4, 22, 22}, 2},
                          {{4.5, 4.25, 22, 22}, 1}, {{4, 4, 22, 22}, 1}, {{0, 0, 30, 12}, 1}};
    for (const Case &c : cases) {
        auto canvas = [&] {
            // A 60 x 60 point canvas at the case's pixel ratio, e.g. 120 x 120 pixels at scale 2,
            // cleared to transparent.
            QImage image(QSize(60, 60) * c.scale, QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(c.scale);
            image.fill(Qt::transparent);
            return image;
        };
        QImage viaImage = canvas(), expected = canvas();
        {
            QPainter p(&viaImage);
            icon.draw(p, c.target);
        }
        {
            QPainter p(&expected);
            // The direct rendering uses antialiasing and smooth transforms, and the icon's output
            // must equal it pixel for pixel.
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            p.setRenderHint(QPainter::Antialiasing);
            direct.render(&p, c.target);
        }
        QVERIFY2(viaImage == expected, qPrintable(QStringLiteral("target %1,%2 %3x%4 at scale %5")
                                                      .arg(c.target.x()).arg(c.target.y())
                                                      .arg(c.target.width()).arg(c.target.height())
                                                      .arg(c.scale)));
    }
}

// Labels keep their laid-out lines between paints: after any change a label must look exactly
// like a new one made in that state.
void TestViews::labelDrawsItsLatestState()
{
    const QString longText = QStringLiteral("one two three four five six seven eight nine ten");
    auto make = [&] {
        // Two lines in 120 x 60, so the long text wraps and is cut.
        auto label = std::make_unique<Label>(QRectF(0, 0, 120, 60));
        label->setNumberOfLines(2);
        label->setText(longText);
        return label;
    };
    struct Change {
        const char *name;
        std::function<void(Label &)> apply;
    };
    const Change changes[] = {
        {"text", [](Label &l) { l.setText(QStringLiteral("Pasta")); }},
        {"font", [](Label &l) { l.setFont(Fonts::font(QStringLiteral("TitilliumWeb-Bold"), 12)); }},
        {"width", [](Label &l) { l.setFrame(QRectF(0, 0, 80.5, 60)); }},
        {"height", [](Label &l) { l.setFrame(QRectF(0, 0, 120, 25)); }},
        {"lines", [](Label &l) { l.setNumberOfLines(1); }},
        {"alignment", [](Label &l) { l.setTextAlignment(Label::Alignment::Right); }},
    };
    for (const Change &change : changes) {
        const auto shown = make();
        shown->grab(); // lays the first text out
        // The change lands on a label that has already painted, while fresh gets it before any
        // paint; equal images show that nothing stale is drawn.
        change.apply(*shown);
        const auto fresh = make();
        change.apply(*fresh);
        QVERIFY2(shown->grab().toImage() == fresh->grab().toImage(), change.name);
        // The change must be visible, or the equality above would prove nothing.
        QVERIFY2(shown->grab().toImage() != make()->grab().toImage(), change.name);
    }
}

// Spinners keep their drawn spokes per look.
void TestViews::spinnerDrawsItsLatestColour()
{
    auto make = [](const QColor &color) {
        auto spinner = std::make_unique<ActivityIndicator>(ActivityIndicator::Style::WhiteLarge);
        spinner->setColor(color);
        spinner->startAnimating();
        return spinner;
    };
    // A running large white spinner is the baseline look.
    const auto spinner = make(Qt::white);
    const QImage white = spinner->grab().toImage();
    spinner->setColor(Qt::red);
    // Recolouring a running spinner must draw the same as a spinner made red.
    QCOMPARE(spinner->grab().toImage(), make(Qt::red)->grab().toImage());
    QVERIFY(spinner->grab().toImage() != white);
    spinner->stopAnimating(); // still shown: the stopped look
    spinner->setHidesWhenStopped(false);
    // Stopped but not hidden, it must draw differently from a running red spinner.
    QVERIFY(spinner->grab().toImage() != make(Qt::red)->grab().toImage());
}

void TestViews::buttonFallsBackToNormalState()
{
    Button b(QRectF(0, 0, 60, 30));
    // Play is the normal state's title; Pause is set only for Selected.
    b.setTitle(QStringLiteral("Play"));
    b.setTitle(QStringLiteral("Pause"), Control::Selected);
    QCOMPARE(b.currentTitle(), QStringLiteral("Play"));
    b.setSelected(true);
    QCOMPARE(b.currentTitle(), QStringLiteral("Pause"));
    b.setHighlighted(true); // selected + highlighted has no own title: the selected one
    QCOMPARE(b.currentTitle(), QStringLiteral("Pause"));
    b.setSelected(false);
    // Only highlighted is left, which has no title of its own, so the normal title is shown.
    QCOMPARE(b.currentTitle(), QStringLiteral("Play"));
}

QTEST_MAIN(TestViews)
#include "tst_views.moc"
