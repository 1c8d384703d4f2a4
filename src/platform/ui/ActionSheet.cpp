/*
 * A full-window dimmed overlay with a panel of buttons at the bottom. The constructor only records
 * titles, in the order destructive first, then the others, then cancel last, along with the
 * destructive and cancel indexes. showInView builds the panel and buttons once, adds the sheet to
 * the window's popup layer and slides the panel up. A button, or a press that both starts and ends
 * outside the panel, ends in dismissWithClickedButtonIndex, which removes the sheet, schedules its
 * deletion and then tells the delegate the index.
 */
#include "platform/ui/ActionSheet.h"

#include "platform/foundation/Log.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/KeyboardNavigator.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"

#include <QMouseEvent>

namespace {
constexpr qreal kWidth = 304;
constexpr qreal kRow = 44;
constexpr qreal kGap = 8;
constexpr qreal kTitleRow = 36;
} // namespace

ActionSheet::ActionSheet(const QString &title, ActionSheetDelegate *delegate,
                         const QString &cancelButtonTitle, const QString &destructiveButtonTitle,
                         const QStringList &otherButtonTitles)
    : m_title(title), m_delegate(delegate)
{
    if (!destructiveButtonTitle.isEmpty())
        m_destructiveIndex = addButtonWithTitle(destructiveButtonTitle);
    for (const QString &t : otherButtonTitles)
        addButtonWithTitle(t);
    if (!cancelButtonTitle.isEmpty())
        m_cancelIndex = addButtonWithTitle(cancelButtonTitle);
    setBackgroundColor(QColor(0, 0, 0, 80));
}

// Returns the new title's index. Titles added after showInView get no button, since buttons are
// built only there.
int ActionSheet::addButtonWithTitle(const QString &title)
{
    m_titles << title;
    return int(m_titles.size()) - 1;
}

void ActionSheet::showInView(View *view)
{
    Window *window = view ? qobject_cast<Window *>(view->window()) : nullptr;
    if (!window)
        window = Window::keyWindow();
    // Shown at most once. Without a window it logs a warning and stays unshown, so a later call
    // can still show it.
    if (!window || m_shown) {
        if (!window)
            qCWarning(lcUi) << "action sheet without a window:" << m_title;
        return;
    }
    m_shown = true;
    m_panel = new View(this);
    if (!m_title.isEmpty()) {
        auto *label = new Label(m_panel);
        label->setObjectName(QStringLiteral("title"));
        label->setText(m_title);
        label->setFont(Fonts::systemFont(13));
        label->setTextColor(QColor(110, 110, 115));
        label->setTextAlignment(Label::Alignment::Center);
        label->setBackgroundColor(QColor(248, 248, 248));
    }
    for (int i = 0; i < m_titles.size(); ++i) {
        auto *b = new Button(QRectF(), m_panel);
        b->setTitle(m_titles[i]);
        b->setBackgroundColor(QColor(248, 248, 248));
        b->setTitleColor(i == m_destructiveIndex ? QColor(255, 59, 48) : QColor(0, 122, 255));
        b->titleLabel()->setFont(i == m_cancelIndex ? Fonts::boldSystemFont(19) : Fonts::systemFont(19));
        b->setBorderWidth(0.5);
        b->setBorderColor(QColor(0, 0, 0, 30));
        // The cancel button is rounded and bound to Escape through KeyboardNavigator.
        if (i == m_cancelIndex) {
            b->setCornerRadius(10);
            KeyboardNavigator::setEscapeControl(b);
        }
        b->addTarget(Control::TouchUpInside, [this, i](Control *) { dismissWithClickedButtonIndex(i); });
        m_buttons << b;
    }
    setFrame(window->bounds());
    setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    window->addSubviewInLayer(this, Window::Layer::Popup);
    // Lays out first to learn the resting frame, then moves the panel below the bottom edge
    // without animation and animates it back over 0.25 s.
    layoutSubviews();
    const QRectF rest = m_panel->frame();
    Animation::performWithoutAnimation([&] { m_panel->setFrame(rest.translated(0, rest.height() + kGap)); });
    Animation::animate(0.25, [&] { m_panel->setFrame(rest); });
}

void ActionSheet::layoutSubviews()
{
    if (!m_panel)
        return;
    qreal y = 0;
    if (auto *title = m_panel->findChild<Label *>(QStringLiteral("title"), Qt::FindDirectChildrenOnly)) {
        title->setFrame(QRectF(0, 0, kWidth, kTitleRow));
        y += kTitleRow;
    }
    for (int i = 0; i < m_buttons.size(); ++i) {
        // Cancel is skipped here and placed after a gap. For example, a title, two buttons and
        // cancel give y = 36 + 44 + 44 + 8 + 44 = 176, and the panel's top sits 176 + 8 above the
        // bottom edge.
        if (i == m_cancelIndex)
            continue;
        m_buttons[i]->setFrame(QRectF(0, y, kWidth, kRow));
        y += kRow;
    }
    if (m_cancelIndex >= 0 && m_cancelIndex < m_buttons.size()) {
        y += kGap;
        m_buttons[m_cancelIndex]->setFrame(QRectF(0, y, kWidth, kRow));
        y += kRow;
    }
    const QRectF b = bounds();
    m_panel->setFrame(QRectF((b.width() - kWidth) / 2, b.height() - y - kGap, kWidth, y));
}

void ActionSheet::dismissWithClickedButtonIndex(int index)
{
    // Clears m_shown first, so a second tap or any later call returns at once.
    if (!m_shown)
        return;
    m_shown = false;
    removeFromSuperview();
    deleteLater();
    // The delegate is told after deleteLater, so it can still use the sheet during the call;
    // deletion waits for the event loop.
    if (m_delegate)
        m_delegate->actionSheetClickedButtonAtIndex(this, index);
}

void ActionSheet::mousePressEvent(QMouseEvent *event)
{
    // Accepts every press so none reaches the views underneath, and records whether the press
    // began outside the panel.
    event->accept();
    m_pressedOutside = m_panel && !m_panel->frame().contains(pointFromWidget(event->position()));
}

void ActionSheet::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    // Dismisses as cancel only when both press and release fall outside the panel; a drag into or
    // out of the panel does nothing.
    if (m_pressedOutside && m_panel && !m_panel->frame().contains(pointFromWidget(event->position())))
        dismissWithClickedButtonIndex(m_cancelIndex);
    m_pressedOutside = false;
}
