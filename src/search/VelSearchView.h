#pragma once

#include "platform/ui/DelegatePtr.h"
#include "platform/ui/View.h"

#include <QPointer>

class Button;
class Label;
class ScrollView;
class TableView;
class VelSearchViewParent;

// The search screens' shared part: the category table, on the tablet also the value table, and
// the chip strip that shows the chosen filters. The first chip brings a "Clear all Filters:"
// chip before it. On the phone the strip lies over the category table until the first chip
// moves the table down to make room.
class VelSearchView : public View {
    Q_OBJECT
public:
    enum class Form { Tablet, Phone };

    static constexpr int kCategoryTableTag = 800;
    static constexpr int kValueTableTag = 900;
    static constexpr int kClearAllTag = -1;
    static constexpr qreal kStripHeight = 47;
    static constexpr qreal kPhoneTableShift = 48;
    static constexpr auto kClearAllTitle = "Clear all Filters:";

    VelSearchView(const QRectF &frame, Form form, QWidget *parent = nullptr);
    static Form deviceForm();

    // A chip for the filter. False for a missing title or a new chip; true when a chip with
    // that title is there already (nothing is added).
    bool updateSelectionViewWithTitle(const QString &title, int termID);
    bool checkTitleAvailabilityWithText(const QString &title) const;
    // The chip was tapped: the parent hears of it, the chip goes and the others close up.
    void readjustSelectionView(Button *chip);
    // Every chip goes; the parent clears its filters.
    void clearSelectionView();

    Form form() const { return m_form; }
    Label *filterTitleLabel() const { return m_filterTitleLabel; }
    qreal xValue() const { return m_xValue; }
    bool isFilterSelected() const { return m_isFilterSelected; }
    TableView *categoryNamesTableView() const { return m_categoryNamesTableView; }
    TableView *categoryValuesTableView() const { return m_categoryValuesTableView; } // null on the phone
    ScrollView *selectionView() const { return m_selectionView; }
    QList<Button *> chips() const; // left to right, the clear-all chip first
    VelSearchViewParent *parentController() const { return m_parentController.get(); }
    void setParentController(VelSearchViewParent *parent) { m_parentController = parent; }

private:
    Button *addChip(const QString &title, int termID);
    void moveCategoryTable(bool downForStrip);
    qreal stripWidth() const;

    Form m_form;
    Label *m_filterTitleLabel = nullptr;
    qreal m_xValue = 0;
    bool m_isFilterSelected = false;
    QPointer<TableView> m_categoryNamesTableView;
    QPointer<TableView> m_categoryValuesTableView;
    QPointer<ScrollView> m_selectionView;
    QRectF m_categoryTableHome;
    DelegatePtr<VelSearchViewParent> m_parentController;
};
