/*
 * Drives the endless channel strip. populateCategoryView lays out the name copies and selects the
 * first channel, while taps and drags move the strip. Each motion ends in
 * adjustScrollContentOffset, which centres the label under the pointer and then selects it. A move
 * that lands in the copies at either end is followed by a jump, made while the strip is faded, to
 * the same name in the main run. m_isAnimationInProgress turns the second end-of-motion report of
 * a gesture into a no-op, and m_isRouteLoad keeps a selection the controller started from being
 * reported back to it.
 */
#include "browse/VelBrowseView.h"

#include "app/VelNotificationNames.h"
#include "app/VelStyle.h"
#include "browse/VelBrowseSelectionTarget.h"
#include "platform/foundation/DelayedCall.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/AccessibleTraits.h"
#include "platform/ui/Animation.h"
#include "platform/ui/ImageNamed.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TapGestureRecognizer.h"

#include <QPointer>

namespace {
// Pause before a snap starts, before the snapped label is selected, and before the flags are
// reset.
constexpr int kSnapDelayMs = 200;
// Wait after a wrap jump, once the strip is visible again, before snapping.
constexpr int kSnapAfterFadeMs = 600;
constexpr double kSlideSeconds = 0.6;
constexpr double kFadeSeconds = 0.05;

QFont regularFont()
{
    return VelStyle::regularFont(18);
}
} // namespace

VelBrowseView::VelBrowseView(const QRectF &frame, QWidget *parent) : View(frame, parent)
{
    m_categoryListView = new ScrollView(QRectF(0, 0, frame.width(), kStripHeight));
    m_categoryListView->setShowsHorizontalScrollIndicator(false);
    m_categoryListView->setShowsVerticalScrollIndicator(false);
    AccessibleTraits::setRole(m_categoryListView, QAccessible::PageTabList);
    m_categoryListView->setAccessibleName(QStringLiteral("Channels"));
    addSubview(m_categoryListView);

    m_browseTableView = new TableView(QRectF(0, kStripHeight, frame.width(), frame.height() - kStripHeight));
    m_browseTableView->setTableFooterView(new View(QRectF()));
    m_browseTableView->setAccessibleName(QStringLiteral("Recipes"));
    addSubview(m_browseTableView);

    // Removed in the destructor, so the callback cannot run on a destroyed view.
    NotificationCenter::defaultCenter().addObserver(this, VelNotification::ResetPrevTab,
                                                    [this](const Notification &) { resetPreviousSelectedTab(); });
}

VelBrowseView::~VelBrowseView()
{
    NotificationCenter::defaultCenter().removeObserver(this);
}

void VelBrowseView::populateCategoryNamesInView(const QStringList &names, VelBrowseSelectionTarget *target)
{
    // Set so that the first-channel selection made by populateCategoryView is not reported to
    // target.
    m_browseController = target;
    m_browseTableView->setClipsToBounds(true);
    m_isRouteLoad = true;
    populateCategoryView(names);
    m_categoryListView->setDelegate(this);
}

void VelBrowseView::populateCategoryView(const QStringList &names)
{
    m_selectedChannelIndex = 2;
    m_totalWidth = 0;
    // Repopulating discards the old labels and the pointer, which is found by its tag, so they do
    // not pile up.
    qDeleteAll(m_labels);
    m_labels.clear();
    if (View *pointer = viewWithTag(kPointerTag); pointer && pointer != this) {
        pointer->removeFromSuperview();
        pointer->deleteLater();
    }
    const int m = int(names.size());
    m_nameCount = m;
    // With m names the strip shows m + 4 labels. For m = 5 the order is 3 4 0 1 2 3 4 0 1, so the
    // main run starts at position 2 and name i sits at position i + 2. Fewer than two names get no
    // copies.
    QList<int> order; // the name index shown at each position
    if (m >= 2)
        order << m - 2 << m - 1;
    for (int i = 0; i < m; ++i)
        order << i;
    if (m >= 2)
        order << 0 << 1;
    for (int position = 0; position < order.size(); ++position) {
        Label *label = makeLabel(names.at(order.at(position)), order.at(position), position);
        // A screen reader reads each channel once: the copies at both ends only serve the wrap.
        AccessibleTraits::setLeftOut(label, m >= 2 && (position < 2 || position >= m + 2));
        m_labels.append(label);
        m_totalWidth += kLabelWidth;
    }
    m_categoryListView->setContentSize(QSizeF(m_totalWidth, kStripHeight));
    m_categoryListView->setContentOffset(QPointF(0, 0));

    // 500.5 plus half of 23 is 512, the centre of a 1024-wide strip, which is where the snap puts
    // the selected label.
    auto *pointer = new ImageView(QRectF(500.5, 45, 23, 6));
    pointer->setImage(ImageNamed::image(QStringLiteral("pointer.png")));
    pointer->setTag(kPointerTag);
    addSubview(pointer);

    // Position 2 holds name 0, the first channel.
    if (m_labels.size() > 2)
        selectCategory(m_labels.at(2));
    adjustScrollContentOffset();
}

Label *VelBrowseView::makeLabel(const QString &name, int tag, int position)
{
    const QString text = name.toUpper();
    const qreal height = Label::textSize(text, VelStyle::lightFont(18),
                                         QSizeF(1000, 50)).height();
    auto *label = new Label(QRectF(positionX(position), 10, kLabelWidth, height));
    label->setText(text);
    label->setTextAlignment(Label::Alignment::Center);
    label->setTextColor(Qt::white);
    label->setFont(regularFont());
    // The tag is the name index, not the position, so a copy and its main label share a tag.
    label->setTag(tag);
    AccessibleTraits::setRole(label, QAccessible::PageTab);
    label->setUserInteractionEnabled(true);
    label->addGestureRecognizer(new TapGestureRecognizer([this, label](TapGestureRecognizer *) {
        scrollViewLabelTapGesture(label);
    }));
    m_categoryListView->addSubview(label);
    return label;
}

void VelBrowseView::selectCategory(Label *label)
{
    m_previousSelectedIndex = m_selectedChannelIndex;
    for (Label *each : std::as_const(m_labels)) {
        AccessibleTraits::setSelected(each, each == label);
        each->setTextColor(Qt::white);
        each->setFont(regularFont());
    }
    label->setTextColor(VelStyle::kBarColor);
    label->setFont(VelStyle::boldFont(18));
    m_selectedChannelIndex = label->tag();
    // tag + 2 is the main-run position of the chosen name, so tapping a copy still marks the main
    // label gold. When the chosen label is the main one, gold replaces the bar colour.
    if (Label *main = m_labels.value(label->tag() + 2))
        main->setTextColor(VelStyle::kGold);
    // A selection that comes from a route skips the controller once, and the flag then clears for
    // the next selection.
    if (!m_isRouteLoad && m_browseController) {
        m_browseController->setLoadControllerToDefault();
        m_browseController->channelSelectionMade(label);
    }
    m_isRouteLoad = false;
}

void VelBrowseView::adjustScrollContentOffset()
{
    // The snap takes over from a glide still under way; otherwise the glide would carry the
    // strip past the label chosen here, and its end would snap and select once more.
    m_categoryListView->stopMotion();
    const QPointF offset = m_categoryListView->contentOffset();
    // c is the content x under the pointer, and the half-open test matches at most one label. With
    // offset 0 and width 1024, c = 512 lies in position 2 (409.6 to 614.4), whose centre is 512,
    // so the target offset stays 0.
    const qreal c = offset.x() + m_categoryListView->frame().width() / 2;
    for (Label *label : std::as_const(m_labels)) {
        const QRectF f = label->frame();
        if (c < f.left() || c >= f.right())
            continue;
        // Guarded because repopulation may delete the label before the delayed selection runs.
        QPointer<Label> guarded(label);
        DelayedCall::perform(this, kSnapDelayMs, [this, guarded] {
            if (guarded)
                selectCategory(guarded);
        });
        const QPointF target(offset.x() + (f.center().x() - c), offset.y());
        QPointer<VelBrowseView> self(this);
        Animation::animate(kSlideSeconds, [this, target] { m_categoryListView->setContentOffset(target); },
                           [self](bool) {
            if (self)
                self->m_categoryListView->setUserInteractionEnabled(true);
        });
    }
    // Runs whether or not a label matched, so the flags and interaction are restored either way.
    DelayedCall::perform(this, kSnapDelayMs, [this] { resetTheAnimationFlag(); });
}

void VelBrowseView::resetTheAnimationFlag()
{
    m_isSingleTouch = false;
    m_isAnimationInProgress = false;
    m_categoryListView->setUserInteractionEnabled(true);
}

// A rect one 1024-wide screen across at x moves the offset to x as a cut rather than a glide.
void VelBrowseView::jumpTo(qreal x)
{
    Animation::performWithoutAnimation([this, x] {
        m_categoryListView->scrollRectToVisible(QRectF(x, 0, 1024, kStripHeight), false);
    });
}

void VelBrowseView::fadeAndJump(const std::function<void()> &jump)
{
    // The jump runs inside the 0.05 s fade to 0.1 alpha, so the cut to the other end happens while
    // the strip is nearly invisible. The completion restores the alpha and snaps 600 ms later.
    Animation::animate(kFadeSeconds, [this, jump] {
        m_categoryListView->setAlpha(0.1);
        jump();
    }, [self = QPointer<VelBrowseView>(this)](bool) {
        if (!self)
            return;
        self->m_categoryListView->setAlpha(1);
        DelayedCall::perform(self, kSnapAfterFadeMs, [view = self.data()] { view->adjustScrollContentOffset(); });
    });
}

void VelBrowseView::wrapAfterTap(qreal o)
{
    const int m = m_nameCount;
    // For m = 5 (total 1843.2): tapping the last copy (name 1) gives o = 1148.4, past 1023.2, and
    // jumpTo(200) centres position 3, which is also name 1. Tapping position 0 gives o = -490, and
    // jumpTo(573.8) puts the centre at 1085.8, inside position 5, the main Favorites.
    if (o >= m_totalWidth - 820)
        jumpTo(200);
    else if (o >= m_totalWidth - 1025)
        jumpTo(40);
    else if (o <= -400)
        jumpTo(positionX(m + 1) - 655);
    else if (o <= -205)
        jumpTo(positionX(m + 2) - 655);
}

void VelBrowseView::wrapForDefault(qreal o)
{
    // The same wrap without the outer cases, used by the slide-free path from setDefaultValue.
    if (o >= m_totalWidth - 1025)
        jumpTo(40);
    else if (o <= -205)
        jumpTo(positionX(m_nameCount + 2) - 655);
}

void VelBrowseView::scrollViewLabelTapGesture(Label *label)
{
    m_categoryListView->setUserInteractionEnabled(true);
    // A tap while a snap is pending only clears the flag and is otherwise ignored.
    if (m_isAnimationInProgress) {
        m_isAnimationInProgress = false;
        return;
    }
    m_isSingleTouch = true;
    m_isAnimationInProgress = true;
    // An offset of label.x - 490 puts the label's left edge 490 in from the strip edge. The centre
    // line at 512 then falls 22 points inside the label, so the later snap picks this label.
    const QPointF target(label->frame().x() - 490, 0);
    Animation::animate(kSlideSeconds, [this, target] { m_categoryListView->setContentOffset(target); },
                       [self = QPointer<VelBrowseView>(this)](bool) {
        if (!self)
            return;
        const qreal o = self->m_categoryListView->contentOffset().x();
        // o is read after the slide, so wrapAfterTap judges where the tap actually landed.
        self->fadeAndJump([view = self.data(), o] { view->wrapAfterTap(o); });
    });
}

void VelBrowseView::setDefaultValue()
{
    const qreal o = m_categoryListView->contentOffset().x();
    fadeAndJump([this, o] { wrapForDefault(o); });
}

void VelBrowseView::tapLabelAtPosition(int position)
{
    if (Label *label = m_labels.value(position)) {
        // The controller started this selection, so it is not told about it again.
        m_isRouteLoad = true;
        scrollViewLabelTapGesture(label);
    }
}

void VelBrowseView::selectFavoriteCategory()
{
    tapLabelAtPosition(0);
}

void VelBrowseView::selectSearchCategory()
{
    tapLabelAtPosition(1);
}

void VelBrowseView::resetPreviousSelectedTab()
{
    if (m_selectedChannelIndex == 2 || !m_browseController)
        return;
    m_browseController->setLoadControllerToDefault();
    m_browseController->updateDetailsOnView();
}

void VelBrowseView::scrollViewWillBeginDragging(ScrollView *)
{
    // The content x at the strip's right edge when the drag starts.
    m_currentXPos = m_categoryListView->contentOffset().x() + 1024;
    m_didScrollMove = false;
    m_scrollStatus = 0;
}

void VelBrowseView::scrollViewDidScroll(ScrollView *)
{
    // Once deceleration begins, the status is frozen for the jump.
    if (m_didScrollMove)
        return;
    const qreal e = m_categoryListView->contentOffset().x() + 1024;
    // e is the right edge. Below 700 means pulled more than 324 past the start, below 1024 means
    // any pull past it, and beyond totalWidth + 300 means far past the end. A status stays for the
    // rest of the drag unless another branch replaces it.
    if (e < 700)
        m_scrollStatus = -2;
    else if (e < 1024)
        m_scrollStatus = -1;
    else if (e > m_totalWidth + 300)
        m_scrollStatus = 2;
    else if (m_totalWidth < m_currentXPos)
        m_scrollStatus = 1;
}

void VelBrowseView::scrollViewWillBeginDecelerating(ScrollView *)
{
    m_didScrollMove = true;
    const int m = m_nameCount;
    // The jump is made as the glide begins, so the glide carries on from the matching main-run
    // spot. Case -2 uses the same target as a tap on position 0.
    switch (m_scrollStatus) {
    case 1: jumpTo(0); break;
    case 2: jumpTo(200); break;
    case -1: jumpTo(positionX(m + 2)); break;
    case -2: jumpTo(positionX(m + 1) - 655); break;
    default: break;
    }
}

void VelBrowseView::scrollViewDidEndDragging(ScrollView *, bool)
{
    endOfMotion();
}

void VelBrowseView::scrollViewDidEndDecelerating(ScrollView *)
{
    endOfMotion();
}

void VelBrowseView::endOfMotion()
{
    // Interaction stays off until the snap animation or the flag reset turns it back on.
    m_categoryListView->setUserInteractionEnabled(false);
    // A drag that ends in a glide reports twice. If the second report comes before the reset, it
    // only clears the flag, so a second snap is not scheduled.
    if (m_isAnimationInProgress) {
        m_isAnimationInProgress = false;
        return;
    }
    m_isAnimationInProgress = true;
    DelayedCall::perform(this, kSnapDelayMs, [this] { adjustScrollContentOffset(); });
}
