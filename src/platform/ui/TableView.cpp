/*
 * Lays rows of sections end to end along one axis and keeps cells only for the rows in the
 * viewport. computeGeometry turns the data source's counts and the delegate's heights into offsets
 * per section. layoutVisible runs on every offset change and layout pass: it gives cells that left
 * the viewport to a reuse pool keyed by identifier, asks the data source for rows that came into
 * sight, then places the pinned section headers. Nothing is laid out until reloadData first runs,
 * either called directly or from layoutSubviews once a data source is set.
 */
#include "platform/ui/TableView.h"

#include "platform/ui/Animation.h"
#include "platform/ui/TapGestureRecognizer.h"

#include <algorithm>

TableView::TableView(const QRectF &frame, QWidget *parent, Orientation orientation)
    : ScrollView(frame, parent), m_orientation(orientation)
{
    setBackgroundColor(Qt::white);
    if (orientation == Orientation::Vertical)
        setShowsHorizontalScrollIndicator(false);
    else
        setShowsVerticalScrollIndicator(false);
    // handleTap gets the tap point in the table's own coordinates and shifts it into content
    // coordinates itself.
    auto *tap = new TapGestureRecognizer([this](TapGestureRecognizer *r) {
        handleTap(r->locationInView(this));
    });
    // A press that stops a moving table only stops it.
    tap->setShouldReceiveTouch([this](TapGestureRecognizer *, View *) {
        return !pressStoppedMotion();
    });
    addGestureRecognizer(tap);
}

TableView::~TableView() = default;

void TableView::setDelegate(TableViewDelegate *delegate)
{
    m_tableDelegate = delegate;
    ScrollView::setDelegate(delegate);
}

// Re-places every visible cell so the new separator shows at once; the colour and inset setters
// reuse this for the same effect.
void TableView::setSeparatorStyle(SeparatorStyle style)
{
    m_separatorStyle = style;
    for (auto it = m_visible.cbegin(); it != m_visible.cend(); ++it)
        placeCell(it.value(), it.key());
}

void TableView::setSeparatorColor(const QColor &color)
{
    m_separatorColor = color;
    setSeparatorStyle(m_separatorStyle);
}

void TableView::setSeparatorInset(qreal leading)
{
    m_separatorInset = leading;
    setSeparatorStyle(m_separatorStyle);
}

void TableView::setTableHeaderView(View *view)
{
    // Setting the same view again keeps it; only a replaced view is deleted.
    if (m_tableHeader && m_tableHeader != view)
        m_tableHeader->deleteLater();
    m_tableHeader = view;
    if (view)
        addSubview(view);
    // Before the first layout there is nothing to redo: layoutSubviews will call reloadData then.
    if (m_laidOut)
        reloadData();
}

void TableView::setTableFooterView(View *view)
{
    if (m_tableFooter && m_tableFooter != view)
        m_tableFooter->deleteLater();
    m_tableFooter = view;
    if (view)
        addSubview(view);
    if (m_laidOut)
        reloadData();
}

qreal TableView::crossExtent() const
{
    return m_orientation == Orientation::Vertical ? frame().width() : frame().height();
}

qreal TableView::viewportStart() const
{
    const QPointF o = presentationContentOffset();
    return m_orientation == Orientation::Vertical ? o.y() : o.x();
}

qreal TableView::viewportLength() const
{
    return m_orientation == Orientation::Vertical ? frame().height() : frame().width();
}

QRectF TableView::axisRect(qreal start, qreal length) const
{
    return m_orientation == Orientation::Vertical ? QRectF(0, start, crossExtent(), length)
                                                  : QRectF(start, 0, length, crossExtent());
}

qreal TableView::contentLength() const
{
    return m_orientation == Orientation::Vertical ? contentSize().height() : contentSize().width();
}

// Example: a 50-long header view and one section with a 20-long header and two 44-long rows give a
// section start of 50, rows starting at 70 and 114, a section end of 158, and a 30-long footer at
// 158, so the content length is 188. Negative counts count as zero, and a nullopt height from the
// delegate falls back to the table's default.
void TableView::computeGeometry()
{
    m_sections.clear();
    auto lengthOf = [this](View *v) {
        return v ? (m_orientation == Orientation::Vertical ? v->frame().height() : v->frame().width())
                 : 0.0;
    };
    qreal pos = lengthOf(m_tableHeader);
    if (TableViewDataSource *ds = m_dataSource.get()) {
        const int sections = qMax(0, ds->numberOfSectionsInTableView(this));
        for (int s = 0; s < sections; ++s) {
            Section sec;
            sec.start = pos;
            sec.headerLength = m_headerHeight;
            if (m_tableDelegate)
                sec.headerLength = m_tableDelegate->heightForHeaderInSection(this, s).value_or(m_headerHeight);
            pos += sec.headerLength;
            const int rows = qMax(0, ds->numberOfRowsInSection(this, s));
            for (int r = 0; r < rows; ++r) {
                qreal len = m_rowHeight;
                if (m_tableDelegate)
                    len = m_tableDelegate->heightForRowAtIndexPath(this, {s, r}).value_or(m_rowHeight);
                sec.rowStarts.append(pos);
                sec.rowLengths.append(len);
                pos += len;
            }
            sec.end = pos;
            m_sections.append(sec);
        }
    }
    Animation::performWithoutAnimation([&] {
        if (m_tableHeader)
            m_tableHeader->setFrame(axisRect(0, lengthOf(m_tableHeader)));
        if (m_tableFooter)
            m_tableFooter->setFrame(axisRect(pos, lengthOf(m_tableFooter)));
    });
    pos += lengthOf(m_tableFooter);
    const qreal cross = crossExtent();
    setContentSize(m_orientation == Orientation::Vertical ? QSizeF(cross, pos) : QSizeF(pos, cross));
}

int TableView::numberOfRowsInSection(int section) const
{
    // Answers from the computed geometry rather than the data source, and gives 0 for a section
    // out of range.
    return (section >= 0 && section < m_sections.size()) ? int(m_sections[section].rowStarts.size())
                                                         : 0;
}

QRectF TableView::rectForRowAtIndexPath(const IndexPath &ip) const
{
    // An invalid index path gives a null rect; layoutVisible and scrollToRowAtIndexPath test for
    // it.
    if (ip.row < 0 || ip.row >= numberOfRowsInSection(ip.section))
        return QRectF();
    const Section &sec = m_sections[ip.section];
    return axisRect(sec.rowStarts[ip.row], sec.rowLengths[ip.row]);
}

QRectF TableView::rectForSection(int section) const
{
    if (section < 0 || section >= m_sections.size())
        return QRectF();
    const Section &sec = m_sections[section];
    // The section's rect includes its header.
    return axisRect(sec.start, sec.end - sec.start);
}

void TableView::reloadData()
{
    // Set first so that the layoutVisible at the end is not skipped.
    m_laidOut = true;
    // Every cell and header is given back before the geometry changes, and the selection is
    // dropped, since index paths may now mean other rows.
    for (TableViewCell *cell : std::as_const(m_visible))
        enqueue(cell);
    m_visible.clear();
    for (View *header : std::as_const(m_headers))
        discardHeader(header);
    m_headers.clear();
    m_selected.reset();
    computeGeometry();
    layoutVisible();
}

void TableView::reloadSections(const QList<int> &sections)
{
    if (!m_laidOut) {
        reloadData();
        return;
    }
    m_inLayout = true; // no cells for the new geometry before the old ones are given back
    computeGeometry();
    m_inLayout = false;
    const QList<IndexPath> shown = m_visible.keys();
    for (const IndexPath &ip : shown) {
        // Cells in reloaded sections, and cells of rows past a section's new row count, are given
        // back; the selection goes with its row.
        if (sections.contains(ip.section) || ip.row >= numberOfRowsInSection(ip.section)) {
            enqueue(m_visible.take(ip));
            if (m_selected == ip)
                m_selected.reset();
        }
    }
    for (int s : sections) {
        // take gives null for a section with no header, which discardHeader ignores.
        discardHeader(m_headers.take(s));
    }
    // The cells that stay may have moved, because earlier sections can have changed length.
    for (auto it = m_visible.cbegin(); it != m_visible.cend(); ++it)
        placeCell(it.value(), it.key());
    layoutVisible();
}

TableViewCell *TableView::dequeueReusableCellWithIdentifier(const QString &identifier)
{
    auto it = m_reusePool.find(identifier);
    // Null when the pool for this identifier is empty; the data source must then make a new cell.
    if (it == m_reusePool.end() || it->isEmpty())
        return nullptr;
    TableViewCell *cell = it->takeLast();
    // Selection is cleared here; placeCell later sets the cell's real state for its new row.
    cell->setSelected(false);
    cell->prepareForReuse();
    return cell;
}

void TableView::enqueue(TableViewCell *cell)
{
    if (!cell)
        return;
    cell->setHidden(true);
    if (cell->reuseIdentifier().isEmpty())
        cell->deleteLater(); // nothing can ask for it again
    else
        m_reusePool[cell->reuseIdentifier()].append(cell);
}

TableViewCell *TableView::cellForRowAtIndexPath(const IndexPath &ip) const
{
    return m_visible.value(ip, nullptr);
}

std::optional<IndexPath> TableView::indexPathForCell(const TableViewCell *cell) const
{
    // A linear scan over the visible cells; a cell that is not visible gives nullopt.
    for (auto it = m_visible.cbegin(); it != m_visible.cend(); ++it) {
        if (it.value() == cell)
            return it.key();
    }
    return std::nullopt;
}

std::optional<IndexPath> TableView::indexPathForRowAtPoint(const QPointF &p) const
{
    const qreal v = m_orientation == Orientation::Vertical ? p.y() : p.x();
    for (int s = 0; s < m_sections.size(); ++s) {
        const Section &sec = m_sections[s];
        // Points in a section header, or in the table header or footer, fall outside every row
        // range.
        if (v < sec.start + sec.headerLength || v >= sec.end)
            continue;
        // upper_bound finds the first row that starts after v, so the row before it holds v: with
        // rows starting at 70 and 114, v = 100 gives row 0.
        auto it = std::upper_bound(sec.rowStarts.cbegin(), sec.rowStarts.cend(), v);
        const int row = int(it - sec.rowStarts.cbegin()) - 1;
        if (row >= 0)
            return IndexPath{s, row};
    }
    return std::nullopt;
}

QList<TableViewCell *> TableView::visibleCells() const
{
    QList<IndexPath> order = m_visible.keys();
    // Sorted because the hash's order is unspecified.
    std::sort(order.begin(), order.end());
    QList<TableViewCell *> out;
    for (const IndexPath &ip : order)
        out.append(m_visible.value(ip));
    return out;
}

QList<IndexPath> TableView::indexPathsForVisibleRows() const
{
    QList<IndexPath> order = m_visible.keys();
    std::sort(order.begin(), order.end());
    return order;
}

View *TableView::headerViewForSection(int section) const
{
    return m_headers.value(section, nullptr);
}

void TableView::placeCell(TableViewCell *cell, const IndexPath &ip)
{
    Animation::performWithoutAnimation([&] {
        // A cell new to the table is added as a subview here; a dequeued cell is already one, so
        // it is only moved and unhidden.
        if (cell->superview() != this)
            addSubview(cell);
        cell->setFrame(rectForRowAtIndexPath(ip));
        cell->setSeparator(m_separatorStyle == SeparatorStyle::SingleLine, m_separatorColor,
                           m_separatorInset, m_orientation == Orientation::Vertical);
        cell->setSelected(m_selected == ip);
        cell->setHidden(false);
    });
}

void TableView::layoutVisible()
{
    // Guards against re-entry from callbacks and during reloadSections, and does nothing before
    // the first reloadData.
    if (m_inLayout || !m_laidOut)
        return;
    m_inLayout = true;
    const qreal from = viewportStart();
    const qreal to = from + viewportLength();
    // Rows that left the viewport give their cells back.
    const QList<IndexPath> shown = m_visible.keys();
    for (const IndexPath &ip : shown) {
        const QRectF r = rectForRowAtIndexPath(ip);
        const qreal start = m_orientation == Orientation::Vertical ? r.top() : r.left();
        const qreal end = m_orientation == Orientation::Vertical ? r.bottom() : r.right();
        // A null rect means the row no longer exists.
        if (r.isNull() || end <= from || start >= to)
            enqueue(m_visible.take(ip));
    }
    TableViewDataSource *ds = m_dataSource.get();
    for (int s = 0; ds && s < m_sections.size(); ++s) {
        const Section &sec = m_sections[s];
        if (sec.end <= from || sec.start >= to)
            continue;
        // Starts at the last row that begins at or before the viewport's start, since that row can
        // still reach into view; the result is clamped to row 0.
        auto first = std::upper_bound(sec.rowStarts.cbegin(), sec.rowStarts.cend(), from);
        int row = qMax(0, int(first - sec.rowStarts.cbegin()) - 1);
        for (; row < sec.rowStarts.size() && sec.rowStarts[row] < to; ++row) {
            const IndexPath ip{s, row};
            if (sec.rowStarts[row] + sec.rowLengths[row] <= from || m_visible.contains(ip))
                continue;
            TableViewCell *cell = ds->cellForRowAtIndexPath(this, ip);
            // A row left without a cell is asked for again on the next layout pass.
            if (!cell)
                continue;
            m_visible.insert(ip, cell);
            placeCell(cell, ip);
            if (m_tableDelegate)
                m_tableDelegate->willDisplayCell(this, cell, ip);
        }
    }
    // Headers are placed after the cells, and each is raised, so they sit above the rows.
    placeHeaders(from, to);
    m_inLayout = false;
}

// A header may be going away from inside its own button's action, so it is deleted later; it
// is hidden at once, so that no click reaches it meanwhile.
void TableView::discardHeader(View *header)
{
    if (!header)
        return;
    header->setHidden(true);
    header->deleteLater();
}

void TableView::placeHeaders(qreal from, qreal to)
{
    // First drops the headers of sections that went out of sight or no longer exist.
    for (auto it = m_headers.begin(); it != m_headers.end();) {
        const int s = it.key();
        const bool inSight = s < m_sections.size() && m_sections[s].end > from
                             && m_sections[s].start < to;
        if (!inSight) {
            discardHeader(it.value());
            it = m_headers.erase(it);
        } else {
            ++it;
        }
    }
    for (int s = 0; s < m_sections.size(); ++s) {
        const Section &sec = m_sections[s];
        if (sec.headerLength <= 0 || sec.end <= from || sec.start >= to)
            continue;
        if (!m_headers.contains(s)) {
            View *header = m_tableDelegate ? m_tableDelegate->viewForHeaderInSection(this, s) : nullptr;
            if (header)
                addSubview(header);
            // Storing null as well keeps the delegate from being asked on every scroll step while
            // the section stays in sight.
            m_headers.insert(s, header); // asked once while in sight, even when none
        }
        View *header = m_headers.value(s);
        if (!header)
            continue;
        // Pinned at the leading edge while the rest of its section is in sight.
        const qreal start = qBound(sec.start, from, qMax(sec.start, sec.end - sec.headerLength));
        Animation::performWithoutAnimation(
            [&] { header->setFrame(axisRect(start, sec.headerLength)); });
        header->raise();
    }
}

void TableView::presentedOffsetChanged()
{
    // Every scroll step, animated ones included, updates which rows have cells.
    ScrollView::presentedOffsetChanged();
    layoutVisible();
}

void TableView::layoutSubviews()
{
    ScrollView::layoutSubviews();
    // The first layout pass with a data source loads the table.
    if (!m_laidOut) {
        if (m_dataSource)
            reloadData();
        return;
    }
    // A new cross extent changes every frame; lengths along the axis stay.
    const qreal cross = crossExtent();
    const QSizeF size = contentSize();
    // Only a change in the cross extent recomputes the geometry; a scroll alone keeps the offsets.
    if ((m_orientation == Orientation::Vertical ? size.width() : size.height()) != cross) {
        computeGeometry();
        for (auto it = m_visible.cbegin(); it != m_visible.cend(); ++it)
            placeCell(it.value(), it.key());
    }
    layoutVisible();
}

void TableView::scrollToRowAtIndexPath(const IndexPath &ip, ScrollPosition position, bool animated)
{
    const QRectF r = rectForRowAtIndexPath(ip);
    if (r.isNull())
        return;
    const bool vertical = m_orientation == Orientation::Vertical;
    const qreal start = vertical ? r.top() : r.left();
    const qreal len = vertical ? r.height() : r.width();
    const qreal view = viewportLength();
    qreal target = start;
    switch (position) {
    case ScrollPosition::Top: target = start; break;
    // Example: a row starting at 500 and 44 long, in a viewport 400 long, gives 500 + 22 - 200 =
    // 322 for Middle.
    case ScrollPosition::Middle: target = start + len / 2 - view / 2; break;
    case ScrollPosition::Bottom: target = start + len - view; break;
    case ScrollPosition::None:
        // None scrolls only as far as needed to show the row, and skips the clamp below.
        scrollRectToVisible(r, animated);
        return;
    }
    const QPointF max = maxContentOffset();
    // Clamped to the scrollable range, so rows near either end stop short of the requested
    // position.
    target = qBound<qreal>(0, target, vertical ? max.y() : max.x());
    setContentOffset(vertical ? QPointF(contentOffset().x(), target)
                              : QPointF(target, contentOffset().y()),
                     animated);
}

void TableView::scrollToTop(bool animated)
{
    // Resets both axes, whatever the orientation.
    setContentOffset(QPointF(0, 0), animated);
}

void TableView::selectRowAtIndexPath(const IndexPath &ip)
{
    // Selecting the row that is already selected deselects it and then selects it again.
    if (m_selected)
        deselectRowAtIndexPath(*m_selected);
    m_selected = ip;
    // A row out of sight keeps the selection in m_selected; placeCell applies it when the row gets
    // a cell.
    if (TableViewCell *cell = cellForRowAtIndexPath(ip))
        cell->setSelected(true);
}

void TableView::deselectRowAtIndexPath(const IndexPath &ip, bool animated)
{
    if (m_selected == ip)
        m_selected.reset();
    if (TableViewCell *cell = cellForRowAtIndexPath(ip))
        cell->setSelected(false, animated);
}

void TableView::handleTap(const QPointF &point)
{
    const auto ip = indexPathForRowAtPoint(point + presentationContentOffset());
    if (ip)
        activateRowAtIndexPath(*ip);
}

void TableView::activateRowAtIndexPath(const IndexPath &indexPath)
{
    // Selection comes first, so the delegate sees the row in indexPathForSelectedRow.
    selectRowAtIndexPath(indexPath);
    if (m_tableDelegate)
        m_tableDelegate->didSelectRowAtIndexPath(this, indexPath);
}
