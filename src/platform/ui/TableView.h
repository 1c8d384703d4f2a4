#pragma once

#include "platform/ui/DelegatePtr.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableViewCell.h"

#include <QHash>
#include <optional>

class TableView;

class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    virtual int numberOfSectionsInTableView(TableView *) { return 1; }
    virtual int numberOfRowsInSection(TableView *, int section) = 0;
    // Return a dequeued cell or a new one; the table takes a new cell over.
    virtual TableViewCell *cellForRowAtIndexPath(TableView *, const IndexPath &) = 0;
};

// The table's delegate also hears the scroll callbacks. Heights "not answered" (nullopt) fall
// back to the table's rowHeight and sectionHeaderHeight.
class TableViewDelegate : public ScrollViewDelegate {
public:
    virtual std::optional<qreal> heightForRowAtIndexPath(TableView *, const IndexPath &)
    {
        return std::nullopt;
    }
    virtual std::optional<qreal> heightForHeaderInSection(TableView *, int) { return std::nullopt; }
    // A new view for the header of a section, or null; the table takes it over.
    virtual View *viewForHeaderInSection(TableView *, int) { return nullptr; }
    virtual void willDisplayCell(TableView *, TableViewCell *, const IndexPath &) {}
    virtual void didSelectRowAtIndexPath(TableView *, const IndexPath &) {}
};

// Rows in sections, laid out one after another — down the table, or left to right in the
// horizontal orientation ("heights" are then widths). Only the rows in sight have cells;
// section headers stay pinned at the leading edge while their section is in sight.
class TableView : public ScrollView {
    Q_OBJECT
public:
    enum class Orientation { Vertical, Horizontal };
    enum class SeparatorStyle { None, SingleLine };
    enum class ScrollPosition { None, Top, Middle, Bottom };

    explicit TableView(const QRectF &frame = QRectF(), QWidget *parent = nullptr,
                       Orientation orientation = Orientation::Vertical);
    ~TableView() override;

    void setDataSource(TableViewDataSource *dataSource) { m_dataSource = dataSource; }
    TableViewDataSource *dataSource() const { return m_dataSource.get(); }
    void setDelegate(TableViewDelegate *delegate);
    TableViewDelegate *delegate() const { return m_tableDelegate.get(); }

    Orientation orientation() const { return m_orientation; }
    qreal rowHeight() const { return m_rowHeight; }
    void setRowHeight(qreal height) { m_rowHeight = height; }
    qreal sectionHeaderHeight() const { return m_headerHeight; }
    void setSectionHeaderHeight(qreal height) { m_headerHeight = height; }
    void setSeparatorStyle(SeparatorStyle style);
    SeparatorStyle separatorStyle() const { return m_separatorStyle; }
    void setSeparatorColor(const QColor &color);
    QColor separatorColor() const { return m_separatorColor; }
    void setSeparatorInset(qreal leading);
    // Views before the first and after the last section; the table takes them over.
    void setTableHeaderView(View *view);
    View *tableHeaderView() const { return m_tableHeader; }
    void setTableFooterView(View *view);
    View *tableFooterView() const { return m_tableFooter; }

    void reloadData();
    // Asks again for the rows and headers of these sections only; other cells stay.
    void reloadSections(const QList<int> &sections);

    TableViewCell *dequeueReusableCellWithIdentifier(const QString &identifier);
    TableViewCell *cellForRowAtIndexPath(const IndexPath &indexPath) const;
    std::optional<IndexPath> indexPathForCell(const TableViewCell *cell) const;
    std::optional<IndexPath> indexPathForRowAtPoint(const QPointF &contentPoint) const;
    QList<TableViewCell *> visibleCells() const;
    QList<IndexPath> indexPathsForVisibleRows() const;
    View *headerViewForSection(int section) const;

    int numberOfSections() const { return int(m_sections.size()); }
    int numberOfRowsInSection(int section) const;
    QRectF rectForRowAtIndexPath(const IndexPath &indexPath) const;
    QRectF rectForSection(int section) const;
    qreal contentLength() const; // along the orientation

    void scrollToRowAtIndexPath(const IndexPath &indexPath, ScrollPosition position, bool animated);
    void scrollToTop(bool animated);
    void selectRowAtIndexPath(const IndexPath &indexPath);
    void deselectRowAtIndexPath(const IndexPath &indexPath, bool animated = false);
    std::optional<IndexPath> indexPathForSelectedRow() const { return m_selected; }
    // Selects the row and tells the delegate, as a tap on it does.
    void activateRowAtIndexPath(const IndexPath &indexPath);

protected:
    void presentedOffsetChanged() override;
    void layoutSubviews() override;

private:
    struct Section {
        qreal start = 0;
        qreal headerLength = 0;
        QList<qreal> rowStarts;  // each row's start along the axis
        QList<qreal> rowLengths;
        qreal end = 0;
    };
    void computeGeometry();
    void layoutVisible();
    void placeCell(TableViewCell *cell, const IndexPath &ip);
    void placeHeaders(qreal from, qreal to);
    static void discardHeader(View *header);
    void enqueue(TableViewCell *cell);
    QRectF axisRect(qreal start, qreal length) const;
    qreal crossExtent() const;
    qreal viewportStart() const;
    qreal viewportLength() const;
    void handleTap(const QPointF &tableViewPoint);

    DelegatePtr<TableViewDataSource> m_dataSource;
    DelegatePtr<TableViewDelegate> m_tableDelegate;
    Orientation m_orientation;
    qreal m_rowHeight = 44;
    qreal m_headerHeight = 0;
    SeparatorStyle m_separatorStyle = SeparatorStyle::SingleLine;
    QColor m_separatorColor = QColor(200, 199, 204);
    qreal m_separatorInset = 15;
    View *m_tableHeader = nullptr;
    View *m_tableFooter = nullptr;
    QList<Section> m_sections;
    QHash<IndexPath, TableViewCell *> m_visible;
    QHash<QString, QList<TableViewCell *>> m_reusePool;
    QHash<int, View *> m_headers;
    std::optional<IndexPath> m_selected;
    bool m_laidOut = false;
    bool m_inLayout = false;
};
