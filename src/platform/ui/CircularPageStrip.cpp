/*
 * Shows a list of pages on a horizontal strip that wraps round, built on a scroll view whose
 * content is 400 rounds of the pages long. layoutPages puts each page in whichever copy of its
 * slot lies nearest the visible centre, and settle snaps to a slot, jumps quietly to the same page
 * in the middle round, marks it current and tells the delegate. StripScrollView forwards
 * scrolling, the end of a drag, of deceleration or of a scroll animation, and taps, to the strip.
 */
#include "platform/ui/CircularPageStrip.h"

#include "platform/ui/AccessibleTraits.h"
#include "platform/ui/Animation.h"
#include "platform/ui/ScrollView.h"

#include <cmath>

namespace {
// The content is this many rounds of the pages long; the strip returns to the middle round
// whenever it rests, so the ends are never reached.
constexpr qint64 kRounds = 400;
} // namespace

// The scroll view inside the strip: it keeps the pages placed and tells the strip when it rests.
class StripScrollView : public ScrollView, public ScrollViewDelegate {
public:
    explicit StripScrollView(CircularPageStrip *strip) : ScrollView(QRectF(), strip), m_strip(strip)
    {
        setInternalPart(true);
        setShowsHorizontalScrollIndicator(false);
        setShowsVerticalScrollIndicator(false);
        setDelegate(this);
    }

    void scrollViewDidScroll(ScrollView *) override { m_strip->layoutPages(); }
    void scrollViewDidEndDragging(ScrollView *, bool decelerate) override
    {
        // Without deceleration the drag is over, so settle now; otherwise wait for deceleration to
        // end.
        if (!decelerate)
            m_strip->settle();
    }
    void scrollViewDidEndDecelerating(ScrollView *) override { m_strip->settle(); }
    void scrollViewDidEndScrollingAnimation(ScrollView *) override { m_strip->settle(); }

protected:
    void tappedWithoutDragging(const QPointF &pos) override { m_strip->tapped(pos); }

private:
    CircularPageStrip *m_strip;
};

CircularPageStrip::CircularPageStrip(const QRectF &frame, QWidget *parent)
    : View(frame, parent), m_scroll(new StripScrollView(this))
{
    layoutSubviews();
}

CircularPageStrip::~CircularPageStrip() = default;

void CircularPageStrip::setPageWidth(qreal width)
{
    // At least 1, so the divisions by page width never divide by zero.
    m_pageWidth = qMax<qreal>(1, width);
    layoutSubviews();
}

void CircularPageStrip::setPages(const QList<View *> &pages)
{
    for (View *old : std::as_const(m_pages)) {
        // Pages kept in the new list survive; the others are deleted later.
        if (!pages.contains(old))
            old->deleteLater();
    }
    m_pages = pages;
    for (View *page : pages)
        m_scroll->addSubview(page);
    m_current = 0;
    layoutSubviews();
    // Starts on page 0 in the middle round.
    recentre(qint64(kRounds / 2) * pageCount());
    markCurrentPage();
}

void CircularPageStrip::markCurrentPage()
{
    for (int i = 0; i < m_pages.size(); ++i)
        AccessibleTraits::setSelected(m_pages[i], i == m_current);
}

void CircularPageStrip::setScrollEnabled(bool enabled)
{
    m_scroll->setScrollEnabled(enabled);
    m_scroll->setUserInteractionEnabled(enabled);
}

bool CircularPageStrip::isScrollEnabled() const
{
    return m_scroll->isScrollEnabled();
}

qreal CircularPageStrip::slotOffset(qint64 slot) const
{
    // The offset that puts the slot's centre under the view's centre. Example: page width 100 and
    // view width 300 give slot 601 the offset 60000.
    return slot * m_pageWidth + m_pageWidth / 2 - frame().width() / 2;
}

qint64 CircularPageStrip::centredSlot() const
{
    const qreal centre = m_scroll->contentOffset().x() + frame().width() / 2;
    // Example, same numbers: offset 60000 puts the centre at 60150, in slot 601.
    return qint64(std::floor(centre / m_pageWidth));
}

int CircularPageStrip::pageOfSlot(qint64 slot) const
{
    const qint64 n = pageCount();
    // Wraps negative slots too: with 3 pages, slot -1 gives page 2.
    return n ? int(((slot % n) + n) % n) : 0;
}

void CircularPageStrip::layoutSubviews()
{
    Animation::performWithoutAnimation([&] {
        m_scroll->setFrame(bounds());
        m_scroll->setContentSize(QSizeF(m_pageWidth * qMax(1, pageCount()) * kRounds, frame().height()));
        // The snap points are the offsets slotOffset gives, so scrolling comes to rest on a slot.
        m_scroll->setHorizontalSnap(m_pageWidth / 2 - frame().width() / 2, m_pageWidth);
    });
    layoutPages();
}

void CircularPageStrip::layoutPages()
{
    const qint64 n = pageCount();
    if (!n)
        return;
    // Each page sits in the copy of its slot nearest to the middle of the view.
    const qreal centre = m_scroll->presentationContentOffset().x() + frame().width() / 2;
    const qreal round = n * m_pageWidth;
    Animation::performWithoutAnimation([&] {
        for (qint64 i = 0; i < n; ++i) {
            const qreal home = i * m_pageWidth + m_pageWidth / 2;
            // Example: 3 pages 100 wide with the centre at 60150: k is 200 for each page, so pages
            // 0, 1 and 2 sit at 60000, 60100 and 60200.
            const qreal k = std::round((centre - home) / round);
            const qreal x = k * round + i * m_pageWidth;
            m_pages[i]->setFrame(QRectF(x, 0, m_pageWidth, frame().height()));
        }
    });
}

void CircularPageStrip::recentre(qint64 slot)
{
    const qint64 n = pageCount();
    if (!n)
        return;
    // The same page in the middle round keeps the offset far from both ends of the content.
    const qint64 middle = qint64(kRounds / 2) * n + pageOfSlot(slot);
    Animation::performWithoutAnimation(
        [&] { m_scroll->setContentOffset(QPointF(slotOffset(middle), 0)); });
}

void CircularPageStrip::settle()
{
    if (!pageCount())
        return;
    const qint64 slot = centredSlot();
    const qreal target = slotOffset(slot);
    // A rest more than half a point off the slot first animates onto it.
    if (std::abs(m_scroll->contentOffset().x() - target) > 0.5) {
        m_scroll->setContentOffset(QPointF(target, 0), true); // settles again at the end
        return;
    }
    // The jump keeps the same page under the centre, so nothing visible moves.
    recentre(slot);
    m_current = pageOfSlot(slot);
    markCurrentPage();
    if (m_delegate)
        m_delegate->pageStripDidSettle(this, m_current, m_pages[m_current]);
}

void CircularPageStrip::tapped(const QPointF &pointInStrip)
{
    if (!pageCount())
        return;
    const qreal x = m_scroll->contentOffset().x() + pointInStrip.x();
    const qint64 slot = qint64(std::floor(x / m_pageWidth));
    m_scroll->setContentOffset(QPointF(slotOffset(slot), 0), true);
}

void CircularPageStrip::scrollToPage(int index, bool animated)
{
    const qint64 n = pageCount();
    if (!n || index < 0 || index >= n)
        return;
    // The nearest copy of that page, whichever way round is shorter.
    const qint64 here = centredSlot();
    // Example: 3 pages, centre on page 1, target page 0: delta is 2, more than 1, so it becomes
    // -1, one slot back.
    qint64 delta = ((index - pageOfSlot(here)) % n + n) % n;
    if (delta > n / 2)
        delta -= n;
    const qreal target = slotOffset(here + delta);
    if (animated && std::abs(target - m_scroll->contentOffset().x()) > 0.5) {
        m_scroll->setContentOffset(QPointF(target, 0), true);
        return;
    }
    // A jump without animation, or to where the strip already is, settles at once, so the delegate
    // still hears.
    m_scroll->setContentOffset(QPointF(target, 0));
    settle();
}
