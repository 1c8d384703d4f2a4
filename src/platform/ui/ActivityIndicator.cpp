/*
 * Draws a twelve-spoke busy wheel whose bright spoke steps round on a timer while it animates. The
 * style sets the colour and the square size, and stopAnimating halts the timer and hides the view
 * when hidesWhenStopped holds. Painting goes through spokes(), which keeps each drawn picture in
 * one cache shared by all indicators, so drawSpokes runs only for a look not seen before.
 */
#include "platform/ui/ActivityIndicator.h"

#include <QHash>
#include <QPainter>
#include <QPixmap>
#include <QTimer>

namespace {
constexpr int kSpokes = 12;
// Integer division gives 83 ms a tick, so a full turn takes about 996 ms.
constexpr int kTickMs = 1000 / kSpokes; // one turn a second
} // namespace

ActivityIndicator::ActivityIndicator(Style style, QWidget *parent)
    : View(QRectF(), parent), m_style(style), m_timer(new QTimer(this))
{
    setUserInteractionEnabled(false);
    setStyle(style);
    setHidden(true);
    connect(m_timer, &QTimer::timeout, this, [this] {
        m_step = (m_step + 1) % kSpokes;
        update();
    });
}

void ActivityIndicator::setStyle(Style style)
{
    m_style = style;
    m_color = style == Style::Gray ? QColor(128, 128, 128) : QColor(Qt::white);
    const qreal side = style == Style::WhiteLarge ? 37 : 20;
    // Keeps the top-left corner and resizes in place: 37 x 37 for WhiteLarge, 20 x 20 otherwise;
    // it also replaces any colour given through setColor.
    setFrame(QRectF(frame().topLeft(), QSizeF(side, side)));
    update();
}

void ActivityIndicator::setColor(const QColor &color)
{
    m_color = color;
    update();
}

void ActivityIndicator::setHidesWhenStopped(bool hides)
{
    m_hidesWhenStopped = hides;
    if (!m_animating)
        setHidden(hides);
}

void ActivityIndicator::startAnimating()
{
    m_animating = true;
    setHidden(false);
    m_timer->start(kTickMs);
}

void ActivityIndicator::stopAnimating()
{
    m_animating = false;
    m_timer->stop();
    if (m_hidesWhenStopped)
        setHidden(true);
    update();
}

void ActivityIndicator::paintEvent(QPaintEvent *event)
{
    View::paintEvent(event);
    QPainter p(this);
    usePoints(p);
    p.drawPixmap(QPointF(0, 0), spokes(pixelsPerPoint()));
}

// Each look (colour, size, step) is drawn once and kept: a screen of tiles waiting for their
// pictures spins many indicators at once, and antialiased strokes are costly to redraw.
QPixmap ActivityIndicator::spokes(qreal devicePixelRatio) const
{
    static QHash<QString, QPixmap> drawn;
    const QSizeF size = bounds().size();
    // A stopped indicator uses -1 for the step, so all its stopped frames share one picture;
    // drawSpokes gives every spoke the same alpha then.
    const QString key = QString::asprintf("%08x %g %g %g %d", m_color.rgba(), size.width(), size.height(),
                                          devicePixelRatio, m_animating ? m_step : -1);
    if (const auto it = drawn.constFind(key); it != drawn.constEnd())
        return *it;
    QPixmap pixmap((size * devicePixelRatio).toSize());
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    drawSpokes(p);
    p.end();
    if (drawn.size() > 256) // colours and sizes come from a handful of screens
        drawn.clear();
    drawn.insert(key, pixmap);
    return pixmap;
}

void ActivityIndicator::drawSpokes(QPainter &p) const
{
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF b = bounds();
    const qreal radius = qMin(b.width(), b.height()) / 2;
    p.translate(b.center());
    // Spokes run from half to nine tenths of the radius; the pen is a fifth of the radius but at
    // least 2, so 3.7 for the large style and 2 for the others.
    QPen pen(m_color, qMax<qreal>(2, radius / 5), Qt::SolidLine, Qt::RoundCap);
    for (int i = 0; i < kSpokes; ++i) {
        // The spoke of the current step is brightest; the ones behind it fade out.
        const int age = (m_step - i + kSpokes) % kSpokes;
        QColor c = m_color;
        // Example: the spoke of age 0 keeps full alpha and age 11 gets 1 - 0.75 * 11 / 12 = 0.3125
        // of it; when stopped, every spoke gets half.
        c.setAlphaF(m_color.alphaF() * (m_animating ? 1.0 - 0.75 * age / kSpokes : 0.5));
        pen.setColor(c);
        p.setPen(pen);
        p.save();
        p.rotate(360.0 * i / kSpokes);
        p.drawLine(QPointF(0, -radius * 0.5), QPointF(0, -radius * 0.9));
        p.restore();
    }
}
