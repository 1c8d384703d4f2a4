#pragma once

#include "platform/ui/DelegatePtr.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"

#include <QList>
#include <QStringList>
#include <functional>

class ImageView;
class Label;
class TableView;
class VelBrowseSelectionTarget;

// The channel tab strip above the browse table: one tab per channel plus "Favorites" and
// "Search", endless in both directions. Copies of the last two names sit before the first and
// copies of the first two after the last; scrolling or tapping into a copy jumps, while faded
// out, to the same names at the other end. It always settles with one tab centred under the
// pointer. It also owns the browse table below it.
class VelBrowseView : public View, public ScrollViewDelegate {
    Q_OBJECT
public:
    static constexpr qreal kLabelWidth = 204.8;
    static constexpr qreal kStripHeight = 50;
    static constexpr int kPointerTag = 4000;

    explicit VelBrowseView(const QRectF &frame, QWidget *parent = nullptr);
    ~VelBrowseView() override;

    ScrollView *categoryListView() const { return m_categoryListView; }
    TableView *browseTableView() const { return m_browseTableView; }

    void populateCategoryNamesInView(const QStringList &names, VelBrowseSelectionTarget *target);
    void setDefaultValue();
    void selectFavoriteCategory();
    void selectSearchCategory();
    void resetPreviousSelectedTab();

    void selectCategory(Label *label);
    void adjustScrollContentOffset();
    void scrollViewLabelTapGesture(Label *label);
    void resetTheAnimationFlag();

    // The tab labels by position, left to right.
    QList<Label *> labels() const { return m_labels; }
    Label *labelAtPosition(int position) const { return m_labels.value(position); }
    int selectedChannelIndex() const { return m_selectedChannelIndex; }
    int previousSelectedIndex() const { return m_previousSelectedIndex; }
    int scrollStatus() const { return m_scrollStatus; }
    bool isAnimationInProgress() const { return m_isAnimationInProgress; }
    qreal totalWidth() const { return m_totalWidth; }

    // ScrollViewDelegate of the strip.
    void scrollViewWillBeginDragging(ScrollView *) override;
    void scrollViewDidScroll(ScrollView *) override;
    void scrollViewWillBeginDecelerating(ScrollView *) override;
    void scrollViewDidEndDragging(ScrollView *, bool willDecelerate) override;
    void scrollViewDidEndDecelerating(ScrollView *) override;

private:
    void populateCategoryView(const QStringList &names);
    Label *makeLabel(const QString &name, int tag, int position);
    qreal positionX(int position) const { return position * kLabelWidth; }
    void jumpTo(qreal x);
    void fadeAndJump(const std::function<void()> &jump);
    void wrapAfterTap(qreal offset);
    void wrapForDefault(qreal offset);
    void tapLabelAtPosition(int position);
    void endOfMotion();

    ScrollView *m_categoryListView;
    TableView *m_browseTableView;
    DelegatePtr<VelBrowseSelectionTarget> m_browseController;
    QList<Label *> m_labels;
    int m_nameCount = 0; // m: channels + 2
    int m_selectedChannelIndex = 2;
    int m_previousSelectedIndex = 0;
    bool m_isRouteLoad = false;
    bool m_isAnimationInProgress = false;
    bool m_isSingleTouch = false;
    bool m_didScrollMove = false;
    int m_scrollStatus = 0;
    qreal m_currentXPos = 0;
    qreal m_totalWidth = 0;
};
