#pragma once

#include "platform/ui/DelegatePtr.h"
#include "platform/ui/ScrollView.h"
#include "search/VelFiltersViewDelegate.h"

class Label;

// The results header's strip: "[ Filtered By: ", one chip per chosen filter, " ]".
class VelFiltersView : public ScrollView {
    Q_OBJECT
public:
    explicit VelFiltersView(const QRectF &frame, QWidget *parent = nullptr);

    // A chip for the filter; false for a missing title, true when a chip has that title already.
    bool updateSelectionViewWithTitle(const QString &title, int termID);
    bool checkTitleAvailabilityWithText(const QString &title) const;
    void updateEndBracketFrame();

    qreal xValue() const { return m_xValue; }
    VelFiltersViewDelegate *delegate1() const { return m_delegate1.get(); }
    void setDelegate1(VelFiltersViewDelegate *delegate) { m_delegate1 = delegate; }
    Label *endBracketLabel() const { return m_endBracketLabel; }

private:
    Label *makeBracketLabel(const QRectF &frame, const QString &text);

    qreal m_xValue = 115;
    Label *m_endBracketLabel;
    DelegatePtr<VelFiltersViewDelegate> m_delegate1;
};
