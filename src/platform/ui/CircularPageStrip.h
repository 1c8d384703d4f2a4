#pragma once

#include "platform/ui/DelegatePtr.h"
#include "platform/ui/View.h"

class CircularPageStrip;
class StripScrollView;

class CircularPageStripDelegate {
public:
    virtual ~CircularPageStripDelegate() = default;
    // The strip came to rest with `page` (index `index`) in its centre.
    virtual void pageStripDidSettle(CircularPageStrip *, int index, View *page) = 0;
};

// A strip of equally wide pages that scrolls round endlessly in both directions: after the last
// page comes the first again. It always comes to rest with one page centred — after a drag or
// a wheel burst, after a tap on a page, or when asked for a page — and reports that page.
class CircularPageStrip : public View {
    Q_OBJECT
public:
    explicit CircularPageStrip(const QRectF &frame = QRectF(), QWidget *parent = nullptr);
    ~CircularPageStrip() override;

    void setDelegate(CircularPageStripDelegate *delegate) { m_delegate = delegate; }
    qreal pageWidth() const { return m_pageWidth; }
    void setPageWidth(qreal width);
    // The strip takes the pages over (earlier ones are deleted) and centres the first.
    void setPages(const QList<View *> &pages);
    QList<View *> pages() const { return m_pages; }
    int pageCount() const { return int(m_pages.size()); }
    int currentIndex() const { return m_current; }

    void scrollToPage(int index, bool animated);
    void setScrollEnabled(bool enabled);
    bool isScrollEnabled() const;

    void layoutSubviews() override;

private:
    friend class StripScrollView;
    qreal slotOffset(qint64 slot) const; // offset that centres a slot
    qint64 centredSlot() const;
    int pageOfSlot(qint64 slot) const;
    void layoutPages();
    void settle();
    void tapped(const QPointF &pointInStrip);
    void recentre(qint64 slot);
    void markCurrentPage(); // for assistive technology

    StripScrollView *m_scroll;
    DelegatePtr<CircularPageStripDelegate> m_delegate;
    QList<View *> m_pages;
    qreal m_pageWidth = 100;
    int m_current = 0;
};
