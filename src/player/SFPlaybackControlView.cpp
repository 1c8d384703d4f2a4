/*
 * Builds and runs the playback controls over a video. m_topBar sits at the bottom edge and holds
 * play/pause, skip buttons, progress and volume; a title bar at the top holds the title, subtitles
 * and Done; playlist arrows and a loading indicator sit on the view itself. Button targets, slider
 * targets and keys become commands on m_player. The player's state comes back through the
 * syncTo*() methods, which update the labels, the sliders and the play/pause slot. Scrubbing flags
 * stop those updates from fighting a slider the user is dragging. showControls() fades the bars
 * and overlay items in or out, and an application-wide filter brings them back on any key.
 */
#include "player/SFPlaybackControlView.h"

#include "app/VelStyle.h"
#include "player/SFControlledPlayer.h"
#include "player/SFPlaytime.h"
#include "player/SFToolbar.h"

#include "app/SFCastSessionController.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Log.h"
#include "platform/ui/AccessibleTraits.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Window.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageNamed.h"
#include "platform/ui/KeyboardNavigator.h"
#include "platform/ui/Label.h"
#include "platform/ui/Popover.h"
#include "platform/ui/Slider.h"
#include "platform/ui/ViewActivation.h"

#include <QApplication>
#include <QKeyEvent>

namespace {
constexpr qreal kBarHeight = 44;
constexpr qreal kArrowSize = 60;
// Tags of overlay icons that fade along with the controls. fadingViews() searches every descendant
// for them.
constexpr int kOverlayIconTags[] = {23, 24, 25};
// Example: pressing Up with the volume at 0.5 sets 0.6, and Down sets 0.4.
constexpr float kVolumeStep = 0.1f;
constexpr qreal kTitleWidth = 600;
// Marks the flexible spaces added by setTopBarItemsWithAirplay(), so a later call removes those
// spaces and leaves the bar's own spaces alone.
constexpr auto kInsertedSpaceProperty = "sfTopBarSpace";

bool isPhone()
{
    return Device::currentDevice().userInterfaceIdiom() == Device::Idiom::Phone;
}

} // namespace

SFPlaybackControlView::SFPlaybackControlView(const QRectF &frame, QWidget *parent)
    : View(frame, parent)
{
    setFocusPolicy(Qt::StrongFocus);
    KeyboardNavigator::setShortcutHelp(this, QStringLiteral(
        "Space: play or pause\n← →: 10 seconds back or forward\n↑ ↓: volume\nM: mute\nF: full screen\n"
        "N, P: next or previous video\nI: information\nS: subtitles\nEscape: close the video"));
    buildBars();

    // The arrows sit 10 points in from the side edges and are centered vertically. Example: with a
    // frame 768 high, y is (768 - 60) / 2 = 354.
    m_leftArrowButton = new Button(QRectF(10, (frame.height() - kArrowSize) / 2, kArrowSize, kArrowSize));
    m_leftArrowButton->setImage(ImageNamed::image(QStringLiteral("arrowLeft")));
    m_leftArrowButton->setAccessibleName(QStringLiteral("Previous video"));
    m_rightArrowButton = new Button(
        QRectF(frame.width() - kArrowSize - 10, (frame.height() - kArrowSize) / 2, kArrowSize, kArrowSize));
    m_rightArrowButton->setImage(ImageNamed::image(QStringLiteral("arrowRight")));
    m_rightArrowButton->setAccessibleName(QStringLiteral("Next video"));
    // The margins keep each arrow vertically centered and pinned to its own side as the view
    // resizes.
    m_leftArrowButton->setAutoresizingMask(FlexibleTopMargin | FlexibleBottomMargin | FlexibleRightMargin);
    m_rightArrowButton->setAutoresizingMask(FlexibleTopMargin | FlexibleBottomMargin | FlexibleLeftMargin);
    addSubview(m_leftArrowButton);
    addSubview(m_rightArrowButton);

    m_loadingIndicator = new ActivityIndicator(ActivityIndicator::Style::WhiteLarge);
    m_loadingIndicator->setAutoresizingMask(FlexibleLeftMargin | FlexibleRightMargin | FlexibleTopMargin
                                            | FlexibleBottomMargin);
    addSubview(m_loadingIndicator);
    m_loadingIndicator->setCenter(bounds().center());
    // Installed on the application so that key presses aimed at any widget pass through
    // eventFilter(), not only those sent to this view.
    qApp->installEventFilter(this);
}

SFPlaybackControlView::~SFPlaybackControlView()
{
    qCDebug(lcPlayer) << "Dealloc SFPlaybackControlView";
    // The view is going away, so the popover is dismissed at once, without animation.
    if (m_subtitlePopover)
        m_subtitlePopover->dismissAnimated(false);
}

Button *SFPlaybackControlView::barButton(const QString &image, const QString &title, qreal width)
{
    // Every bar button is 36 high, and its width depends on the content. An empty image or title
    // leaves that part unset.
    auto *button = new Button(QRectF(0, 0, width, 36));
    if (!image.isEmpty())
        button->setImage(ImageNamed::image(image));
    if (!title.isEmpty()) {
        button->setTitle(title);
        button->setTitleColor(Qt::white);
    }
    return button;
}

Label *SFPlaybackControlView::timeLabel(int tag)
{
    auto *label = new Label(QRectF(0, 0, 72, 30));
    // The tag is how setTopBarItemsWithAirplay() finds the label again to take it out on its next
    // call.
    label->setTag(tag);
    label->setTextColor(Qt::white);
    label->setFont(VelStyle::regularFont(15));
    label->setTextAlignment(Label::Alignment::Center);
    label->setText(SFPlaytime::stringForPlaytime(0));
    return label;
}

void SFPlaybackControlView::buildBars()
{
    const qreal w = bounds().width();
    const qreal h = bounds().height();

    // Top bar as laid out: play/pause, back, progress, forward, scale, volume. The time labels
    // are inserted by setTopBarItemsWithAirplay().
    m_topBar = new SFToolbar(QRectF(0, h - kBarHeight, w, kBarHeight));
    m_topBar->setAutoresizingMask(FlexibleWidth | FlexibleTopMargin);
    m_playBarButton = barButton(QStringLiteral("play"), {}, 36);
    m_pauseBarButton = barButton(QStringLiteral("pause"), {}, 36);
    m_playBarButton->setAccessibleName(QStringLiteral("Play"));
    m_pauseBarButton->setAccessibleName(QStringLiteral("Pause"));
    m_playBarButton->addTarget(Control::TouchUpInside, [this](Control *s) { playPressed(s); });
    m_pauseBarButton->addTarget(Control::TouchUpInside, [this](Control *s) { pausePressed(s); });
    Button *back = barButton({}, QStringLiteral("-10"), 44);
    back->setAccessibleName(QStringLiteral("Back 10 seconds"));
    back->addTarget(Control::TouchUpInside, [this](Control *s) { backward30Pressed(s); });
    Button *forward = barButton({}, QStringLiteral("+10"), 44);
    forward->setAccessibleName(QStringLiteral("Forward 10 seconds"));
    forward->addTarget(Control::TouchUpInside, [this](Control *s) { forward30Pressed(s); });
    Button *scale = barButton({}, QStringLiteral("[ ]"), 44);
    scale->setAccessibleName(QStringLiteral("Fill the screen"));
    scale->addTarget(Control::TouchUpInside, [this](Control *s) { scalePressed(s); });

    // The progress slider gets the width left after 520 points for the other items. Example: a
    // view 1024 wide gives a slider 504 wide.
    m_progressSlider = new Slider(QRectF(0, 0, w - 520, 30));
    m_progressSlider->setAccessibleName(QStringLiteral("Position"));
    AccessibleTraits::setValueIsTime(m_progressSlider, true);
    m_progressSlider->addTarget(Control::TouchDown, [this](Control *s) { startSrubing(s); });
    m_progressSlider->addTarget(Control::ValueChanged, [this](Control *s) { srubberMoved(s); });
    m_progressSlider->addTarget(Control::TouchUpInside | Control::TouchUpOutside,
                                [this](Control *s) { finishScrubing(s); });
    m_volumeSlider = new Slider(QRectF(0, 0, 110, 30));
    m_volumeSlider->setAccessibleName(QStringLiteral("Volume"));
    // Volume starts at 1. syncToVolume() replaces it once the player reports a level.
    m_volumeSlider->setValue(1);
    m_volumeSlider->addTarget(Control::TouchDown, [this](Control *s) { volStartChange(s); });
    m_volumeSlider->addTarget(Control::ValueChanged, [this](Control *s) { volumeValueChanged(s); });
    m_volumeSlider->addTarget(Control::TouchUpInside | Control::TouchUpOutside,
                              [this](Control *s) { volFinishChange(s); });
    m_topBar->setItems({m_playBarButton, back, m_progressSlider, forward, scale, m_volumeSlider});
    // At first only the play button is in the item list. The syncTo*() methods swap the play or
    // pause button into slot 0 through replaceFirstTopBarItem().
    m_pauseBarButton->setHidden(true);
    addSubview(m_topBar);

    // This bar has the same frame as m_topBar but no items, and it starts hidden.
    m_bottomBar = new SFToolbar(QRectF(0, h - kBarHeight, w, kBarHeight));
    m_bottomBar->setHidden(true);
    addSubview(m_bottomBar);

    m_titleBar = new SFToolbar(QRectF(0, 0, w, kBarHeight));
    m_titleBar->setAutoresizingMask(FlexibleWidth | FlexibleBottomMargin);
    m_titleLabel = new Label(QRectF(0, 0, kTitleWidth, 36));
    m_titleLabel->setTag(kTitleLabelTag);
    m_titleLabel->setTextColor(Qt::white);
    m_titleLabel->setFont(VelStyle::regularFont(20));
    m_subtitleBarButton = barButton(QStringLiteral("subtitles"), {}, 44);
    m_subtitleBarButton->setAccessibleName(QStringLiteral("Subtitles"));
    m_subtitleBarButton->addTarget(Control::TouchUpInside, [this](Control *s) { subtitleClick(s); });
    m_doneBtn = barButton({}, QStringLiteral("Done"), 64);
    m_doneBtn->setTag(kDoneTag);
    m_doneBtn->addTarget(Control::TouchUpInside, [this](Control *s) { donePressed(s); });
    // Escape closes the video also while the focus is elsewhere on the screen.
    KeyboardNavigator::setEscapeControl(m_doneBtn);
    m_titleBar->setItems({m_titleLabel, SFToolbar::flexibleSpace(), m_subtitleBarButton, m_doneBtn});
    addSubview(m_titleBar);
}

void SFPlaybackControlView::layoutSubviews()
{
    // A running indicator keeps its place during a relayout. It is recentred only while idle.
    if (!m_loadingIndicator->isAnimating())
        m_loadingIndicator->setCenter(bounds().center());
}

void SFPlaybackControlView::setVideoTitleName(const QString &title)
{
    m_titleLabel->setText(title);
}

void SFPlaybackControlView::setTitleBarItems()
{
    if (!isPhone())
        return; // the tablet keeps the title bar as laid out
    m_titleLabel->setFont(VelStyle::regularFont(20));
    // Example from the buildBars() layout: removing the title and Done leaves [space, subtitles].
    // Inserting the title at 0 and a new space at 1 gives four items, so Done goes in at min(4, 4)
    // = 4, the end. The qMin keeps the insert in range when the bar holds fewer items.
    QList<View *> items = m_titleBar->items();
    items.removeAll(m_titleLabel);
    items.removeAll(m_doneBtn);
    items.insert(0, m_titleLabel);
    items.insert(1, SFToolbar::flexibleSpace());
    items.insert(qMin<qsizetype>(4, items.size()), m_doneBtn);
    // The title gives up what the buttons need, so subtitles and Done stay on the narrow bar.
    SFToolbar::setShrinks(m_titleLabel, kTitleWidth);
    m_titleBar->setItems(items, false);
}

void SFPlaybackControlView::setTopBarItemsWithAirplay(bool airplay)
{
    // Take out what an earlier call put in, so that a repeated call never duplicates an item.
    // Removing by identity rather than by position keeps this right for both layouts.
    QList<View *> items = m_topBar->items();
    QList<View *> dropped;
    // The loop walks the bar's own list while it edits the copy, so removing items does not
    // disturb the iteration.
    for (View *item : m_topBar->items()) {
        if (item->tag() == kElapsedTag || item->tag() == kRemainingTag || item->tag() == kRouteTag
            || item->property(kInsertedSpaceProperty).toBool()) {
            items.removeOne(item);
            dropped.append(item);
        }
    }
    // Fresh labels are made on every call. The ones they replace are deleted at the end, once the
    // bar no longer lists them.
    m_currentPlayTime = timeLabel(kElapsedTag);
    m_currentLeftTime = timeLabel(kRemainingTag);
    auto insertAt = [&items](qsizetype index, View *item) {
        // The index is clamped to the list length, so on a short bar the item is appended rather
        // than inserted out of range.
        items.insert(qBound<qsizetype>(0, index, items.size()), item);
    };
    auto space = [] {
        View *flexible = SFToolbar::flexibleSpace();
        flexible->setProperty(kInsertedSpaceProperty, true);
        return flexible;
    };
    if (airplay) {
        // Trace from [play, back, slider, forward, scale, volume]: the final order is play, space,
        // elapsed, back, slider, forward, remaining, space, route, space, scale, volume. Each
        // index counts the items inserted before it.
        insertAt(1, space());
        insertAt(2, m_currentPlayTime);
        insertAt(6, m_currentLeftTime);
        insertAt(7, space());
        // No external playback route exists on this platform; the item only holds its place.
        Button *route = barButton({}, {}, 36);
        route->setTag(kRouteTag);
        insertAt(8, route);
        insertAt(9, space());
    } else {
        // Trace: elapsed at 1 gives [play, elapsed, back, ...], then remaining at 5 lands after
        // forward. Both layouts put elapsed before the back button and remaining after the forward
        // button.
        insertAt(1, m_currentPlayTime);
        insertAt(5, m_currentLeftTime);
    }
    m_topBar->setItems(items, false);
    // Flexible spaces among the dropped items are not deleted here. Dropped labels and the route
    // button are deleted through deleteLater().
    for (View *item : std::as_const(dropped))
        if (!SFToolbar::isFlexibleSpace(item))
            item->deleteLater();
}

void SFPlaybackControlView::setShowsPlaylistArrows(bool shows)
{
    // The same flag decides whether fadingViews() includes the arrows, so hidden arrows are never
    // faded back in.
    m_showsPlaylistArrows = shows;
    m_leftArrowButton->setHidden(!shows);
    m_rightArrowButton->setHidden(!shows);
}

QList<View *> SFPlaybackControlView::fadingViews() const
{
    QList<View *> views;
    if (m_mainOverlay)
        views.append(m_mainOverlay);
    if (m_showsPlaylistArrows)
        views << m_leftArrowButton << m_rightArrowButton;
    for (int tag : kOverlayIconTags) {
        // Icons live both in the overlay and directly on the controls; fade every one of them.
        for (View *child : findChildren<View *>()) {
            // contains() keeps the overlay and the arrows from being listed twice when they also
            // carry one of the tags.
            if (child->tag() == tag && !views.contains(child))
                views.append(child);
        }
    }
    return views;
}

void SFPlaybackControlView::showControls(bool show, bool animated)
{
    Q_UNUSED(animated) // every change animates
    const QColor barColor(0, 0, 0, int(0.95 * 255));
    for (SFToolbar *bar : {m_topBar, m_titleBar}) {
        bar->setHidden(false);
        bar->setBackgroundColor(barColor);
    }
    if (isPhone()) {
        const qreal h = m_topBar->frame().height();
        // On a phone the bars are pinned to the current bounds before the fade. Example: bounds
        // 375 high with a 44-high bar put the bar at y 331.
        m_topBar->setFrame(QRectF(0, bounds().height() - h, bounds().width(), h));
        m_titleBar->setFrame(QRectF(0, 0, bounds().width(), m_titleBar->frame().height()));
    }
    // The completion may run after this view is destroyed, so it checks self before it touches any
    // member.
    QPointer<SFPlaybackControlView> self(this);
    const QList<View *> fading = fadingViews();
    // The hide completion holds the fading views through QPointer, because any of them may be
    // deleted before the fade ends.
    QList<QPointer<View>> guarded;
    for (View *v : fading)
        guarded.append(v);
    if (show) {
        // The views are unhidden before the animation so that the alpha change can be seen.
        for (View *v : fading)
            v->setHidden(false);
        Animation::animate(0.4, [&] {
            // The bars stop at 0.7 opacity, while the arrows and overlay items go fully opaque.
            m_topBar->setAlpha(0.7);
            m_titleBar->setAlpha(0.7);
            for (View *v : fading)
                v->setAlpha(1.0);
        }, [self](bool finished) {
            if (self && finished)
                self->m_showControls = true;
        });
    } else {
        Animation::animate(0.4, [&] {
            m_topBar->setAlpha(0);
            m_titleBar->setAlpha(0);
            for (View *v : fading)
                v->setAlpha(0);
        }, [self, guarded](bool finished) {
            // Shown again before the fade ended (a tap or a key): they stay.
            if (!self || !finished)
                return;
            self->m_showControls = false;
            self->keepFocusOffHiddenControls();
            self->m_topBar->setHidden(true);
            self->m_titleBar->setHidden(true);
            for (const QPointer<View> &v : guarded)
                if (v)
                    v->setHidden(true);
        });
    }
}

// A hidden control hands the focus on to whatever Qt finds next, possibly on the screen
// underneath; the video keys stay here instead.
void SFPlaybackControlView::keepFocusOffHiddenControls()
{
    if (QWidget *focus = QApplication::focusWidget(); focus && focus != this && isAncestorOf(focus))
        setFocus(Qt::OtherFocusReason);
}

void SFPlaybackControlView::hideAllControls()
{
    m_showControls = false;
    // This hides everything at once, without animation. Focus is moved first for the same reason
    // as at the end of a fade-out.
    keepFocusOffHiddenControls();
    m_topBar->setHidden(true);
    for (View *v : fadingViews())
        v->setHidden(true);
}

void SFPlaybackControlView::showIndicator(bool show)
{
    // The indicator is raised on every call, so views added after it never cover it.
    bringSubviewToFront(m_loadingIndicator);
    if (show) {
        m_loadingIndicator->setHidden(false);
        m_loadingIndicator->startAnimating();
    } else {
        m_loadingIndicator->setHidden(true);
        m_loadingIndicator->stopAnimating();
    }
}

void SFPlaybackControlView::replaceFirstTopBarItem(View *item)
{
    // Slot 0 holds the play or pause button. Swapping only that slot keeps the rest of the bar,
    // including the inserted time labels, in place. The Space key reads the same slot to choose
    // between play and pause.
    QList<View *> items = m_topBar->items();
    if (items.isEmpty())
        items.append(item);
    else
        items[0] = item;
    m_topBar->setItems(items, false);
}

void SFPlaybackControlView::showPlayButton()
{
    replaceFirstTopBarItem(m_playBarButton);
}

void SFPlaybackControlView::showPauseButton()
{
    replaceFirstTopBarItem(m_pauseBarButton);
}

void SFPlaybackControlView::syncToDuration(double duration)
{
    m_presentDuration = duration;
    qCDebug(lcPlayer, "_presentDuration = %f", duration);
    m_progressSlider->setMinimumValue(0);
    m_progressSlider->setMaximumValue(float(duration));
    if (m_currentPlayTime)
        m_currentPlayTime->setText(SFPlaytime::stringForPlaytime(0));
    if (m_currentLeftTime)
        m_currentLeftTime->setText(SFPlaytime::stringForPlaytime(duration));
}

void SFPlaybackControlView::syncToCurrentPlaytime(double seconds)
{
    // Play time updates would pull the thumb away from the user's finger, so they are dropped
    // until finishScrubing().
    if (m_isScrubing)
        return;
    // On a phone with no known duration yet, the cast session's stream duration is taken when
    // there is a session.
    if (isPhone() && m_presentDuration == 0) {
        if (SFCastSessionController *cast = m_services ? m_services->castSessionController() : nullptr)
            m_presentDuration = cast->streamDuration();
    }
    if (m_currentPlayTime)
        m_currentPlayTime->setText(SFPlaytime::stringForPlaytime(seconds));
    if (m_currentLeftTime)
        m_currentLeftTime->setText(
            QStringLiteral("-%1").arg(SFPlaytime::stringForPlaytime(m_presentDuration - seconds)));
    // The maximum is set again on every tick because the duration may have been filled in just
    // above.
    m_progressSlider->setMaximumValue(float(m_presentDuration));
    m_progressSlider->setValue(float(seconds));
}

void SFPlaybackControlView::syncToLoadState(int loadState)
{
    // Load state 4 shows the indicator, and 1 or 2 hides it. Any other value leaves the indicator
    // as it is.
    if (loadState == 4)
        showIndicator(true);
    else if (loadState == 1 || loadState == 2)
        showIndicator(false);
}

void SFPlaybackControlView::syncToPlaybackState(int playbackState)
{
    // These states decide what fills slot 0, and so what the Space key does next.
    switch (playbackState) {
    case 1:
        showPauseButton();
        break;
    case 0:
    case 2:
        qCDebug(lcPlayer) << "stopped";
        showPlayButton();
        break;
    case 3:
        showPlayButton();
        break;
    default:
        break; // seeking and unknown states keep the item
    }
}

void SFPlaybackControlView::syncToDisplayReady(bool ready)
{
    Q_UNUSED(ready)
    showIndicator(false);
}

void SFPlaybackControlView::syncToVolume(float level)
{
    // While the user drags the volume slider, reported levels are ignored so the thumb stays under
    // the finger.
    if (!m_isVolScrubing)
        m_volumeSlider->setValue(level);
}

void SFPlaybackControlView::dismissSubtitleMenu()
{
    // With no popover, this only clears the pointer. An open popover is dismissed with animation
    // and deleted through deleteLater(), not at once.
    if (m_subtitlePopover) {
        m_subtitlePopover->dismissAnimated(true);
        m_subtitlePopover->deleteLater();
    }
    m_subtitlePopover = nullptr;
}

void SFPlaybackControlView::donePressed(QObject *sender)
{
    if (m_player)
        m_player->stoppedBySender(sender ? sender : this);
}

void SFPlaybackControlView::scalePressed(QObject *)
{
    if (m_player)
        m_player->scaledBySender(this);
}

void SFPlaybackControlView::backward30Pressed(QObject *)
{
    // Example: with the slider at 3 and a skip of more than 3 seconds, the target becomes 0. The
    // !(target > 0) form also turns a NaN target into 0.
    double target = double(m_progressSlider->value()) - kSkipSeconds;
    if (!(target > 0))
        target = 0;
    if (m_player)
        m_player->seekTo(target, this);
}

void SFPlaybackControlView::forward30Pressed(QObject *)
{
    if (!(m_presentDuration > 0))
        return; // the end is not known yet: no safe place to skip to
    // Near the end the target is clamped: with a duration of 120 and the slider within one skip of
    // it, the seek goes to 120.
    const double target = qMin(m_presentDuration, double(m_progressSlider->value()) + kSkipSeconds);
    if (m_player)
        m_player->seekTo(target, this);
}

void SFPlaybackControlView::playPressed(QObject *)
{
    if (m_player)
        m_player->playedBySender(this);
}

void SFPlaybackControlView::pausePressed(QObject *)
{
    if (m_player)
        m_player->pausedBySender(this);
}

void SFPlaybackControlView::startSrubing(QObject *)
{
    m_isScrubing = true;
}

void SFPlaybackControlView::srubberMoved(QObject *)
{
    if (m_currentPlayTime)
        m_currentPlayTime->setText(SFPlaytime::stringForPlaytime(m_progressSlider->value()));
}

void SFPlaybackControlView::finishScrubing(QObject *)
{
    qCDebug(lcPlayer) << "Value changed";
    qCDebug(lcPlayer, "currentPos = %f", double(m_progressSlider->value()));
    if (!m_player)
        return;
    m_player->seekTo(m_progressSlider->value(), this);
    // Clearing the flag lets syncToCurrentPlaytime() move the slider again.
    m_isScrubing = false;
}

void SFPlaybackControlView::volStartChange(QObject *)
{
    m_isVolScrubing = true;
}

void SFPlaybackControlView::volumeValueChanged(QObject *)
{
    // If the player does not take volume, the slider moves but nothing is sent.
    if (m_player && m_player->answersSetVolume())
        m_player->setVolume(m_volumeSlider->value(), this);
}

void SFPlaybackControlView::volFinishChange(QObject *)
{
    m_isVolScrubing = false;
}

void SFPlaybackControlView::subtitleClick(View *sender)
{
    qCDebug(lcPlayer) << "subtitleMenu" << m_subtitleMenu.get();
    // The menu controller is created once and reused. Only the popover is made anew on each click.
    if (!m_subtitleMenu) {
        m_subtitleMenu = ViewController::create<ViewController>();
        m_subtitleMenu->view()->setFrame(QRectF(0, 0, 200, 200));
    }
    // Any open popover is dismissed first, so at most one exists at a time.
    dismissSubtitleMenu();
    m_subtitlePopover = new Popover(m_subtitleMenu, this);
    m_subtitlePopover->setPopoverContentSize(QSizeF(300, 300));
    // A null sender anchors the popover to the subtitle bar button.
    View *anchor = sender ? sender : m_subtitleBarButton;
    m_subtitlePopover->presentFromRect(anchor->bounds(), anchor, true);
}

void SFPlaybackControlView::setVolumeFromKeyboard(float level)
{
    m_volumeSlider->setValue(level);
    // Key changes reach the player through the same path as dragging the slider, including the
    // answersSetVolume() check.
    volumeValueChanged(this);
}

void SFPlaybackControlView::pressButtonNamed(const QString &name)
{
    // The search covers the whole window's focus stops, not only this view. The first match by
    // accessible name is activated, and an unknown name does nothing.
    for (QWidget *control : KeyboardNavigator::focusStops(window())) {
        if (control->accessibleName() == name) {
            ViewActivation::activate(qobject_cast<View *>(control));
            return;
        }
    }
}

bool SFPlaybackControlView::eventFilter(QObject *watched, QEvent *event)
{
    // Any key brings hidden controls back, as a tap does: the keyboard has nothing to reach
    // without them.
    if (event->type() == QEvent::KeyPress && isVisible() && (m_topBar->isHidden() || m_topBar->alpha() <= 0)) {
        auto *target = qobject_cast<QWidget *>(watched);
        // Only keys aimed at a widget in this view's window count. Keys in other top-level windows
        // leave the controls alone.
        if (target && target->window() == QWidget::window())
            showControls(true, true);
    }
    // Returning false lets the key still reach its target; bringing the controls back does not
    // consume it.
    return false;
}

void SFPlaybackControlView::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Space:
        // Slot 0 holding the pause button means playback is running, so Space pauses.
        if (m_topBar->items().value(0) == m_pauseBarButton)
            pausePressed(this);
        else
            playPressed(this);
        break;
    case Qt::Key_Left:
        backward30Pressed(this);
        break;
    case Qt::Key_Right:
        forward30Pressed(this);
        break;
    case Qt::Key_Escape:
        // The subtitle menu on top goes first; the focus stays here while it is open.
        if (m_subtitlePopover && m_subtitlePopover->isPopoverVisible())
            dismissSubtitleMenu();
        else
            donePressed(this);
        break;
    case Qt::Key_Up:
    case Qt::Key_Down:
        // Example: Down with the volume at 0.3 sets 0.2 and sends it to the player.
        setVolumeFromKeyboard(m_volumeSlider->value() + (event->key() == Qt::Key_Up ? kVolumeStep : -kVolumeStep));
        break;
    case Qt::Key_M:
        // Example: at 0.6, M remembers 0.6 and mutes; a second M finds 0 and restores 0.6.
        if (m_volumeSlider->value() > 0)
            m_volumeBeforeMute = m_volumeSlider->value();
        setVolumeFromKeyboard(m_volumeSlider->value() > 0 ? 0 : m_volumeBeforeMute);
        break;
    case Qt::Key_F:
        if (auto *top = qobject_cast<Window *>(window()))
            top->toggleFullScreen();
        break;
    case Qt::Key_N:
    case Qt::Key_P:
        // Hidden arrows ignore N and P, so the keys cannot step through a playlist whose arrows
        // are not shown.
        if (Button *arrow = event->key() == Qt::Key_N ? m_rightArrowButton : m_leftArrowButton; !arrow->isHidden())
            ViewActivation::activate(arrow);
        break;
    case Qt::Key_I:
        pressButtonNamed(QStringLiteral("Information"));
        break;
    case Qt::Key_S:
        if (!m_subtitleBarButton->isHidden())
            ViewActivation::activate(m_subtitleBarButton);
        break;
    default:
        // Any other key goes to the base class and returns before the accept below, so this view
        // does not mark it as handled.
        View::keyPressEvent(event);
        return;
    }
    event->accept();
}
