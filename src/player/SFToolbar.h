#pragma once

#include "platform/ui/View.h"

#include <QList>
#include <QPointer>

// A bar of items laid out left to right: fixed items keep their width, a shrinking item takes
// what the fixed ones leave up to its widest, flexible spaces share the rest. Items are views;
// the bar shows exactly the ones in its list.
class SFToolbar : public View {
    Q_OBJECT
public:
    explicit SFToolbar(const QRectF &frame = QRectF(), QWidget *parent = nullptr);

    // A new flexible space item.
    static View *flexibleSpace();
    static bool isFlexibleSpace(const View *item);
    // Makes `item` narrower than `widest` where the bar has no more room (a long title).
    static void setShrinks(View *item, qreal widest);

    QList<View *> items() const;
    // Items dropped from the list stay owned by the bar, hidden, unless they were flexible
    // spaces (those go).
    void setItems(const QList<View *> &items, bool animated = false);

    void layoutSubviews() override;

private:
    QList<QPointer<View>> m_items;
};
