/*
 * Shows a message box as a full-window dimming view in the window's alert layer. The constructor
 * only records titles; show() builds the box on first use, lists the alert as shown, lays it out
 * and fades the box in. Button taps, Escape and Return all go through
 * dismissWithClickedButtonIndex, which removes the view and schedules its deletion before telling
 * the delegate the alert's tag and the index.
 */
#include "platform/ui/AlertView.h"

#include "platform/foundation/Log.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QPointer>

namespace {
constexpr qreal kBoxWidth = 270;
constexpr qreal kButtonHeight = 44;
constexpr qreal kPadding = 16;

// QPointer entries turn null when an alert is deleted, so shownAlerts skips any that are gone.
QList<QPointer<AlertView>> &shownList()
{
    static QList<QPointer<AlertView>> list;
    return list;
}
} // namespace

AlertView::AlertView(const QString &title, const QString &message, AlertViewDelegate *delegate,
                     const QString &cancelButtonTitle, const QStringList &otherButtonTitles)
    : m_title(title), m_message(message), m_delegate(delegate)
{
    if (!cancelButtonTitle.isEmpty()) {
        m_hasCancel = true;
        // Putting the cancel title first is what makes it index 0; other titles follow from 1, or
        // from 0 when there is no cancel title.
        m_titles << cancelButtonTitle;
    }
    m_titles << otherButtonTitles;
    setBackgroundColor(QColor(0, 0, 0, 100));
    // Strong focus lets show() give the alert keyboard focus, so Escape and Return reach
    // keyPressEvent.
    setFocusPolicy(Qt::StrongFocus);
}

int AlertView::addButtonWithTitle(const QString &title)
{
    m_titles << title;
    return int(m_titles.size()) - 1;
}

void AlertView::buildBox()
{
    m_box = new View(this);
    m_box->setBackgroundColor(QColor(246, 246, 246));
    m_box->setCornerRadius(12);
    m_titleLabel = new Label(m_box);
    m_titleLabel->setFont(Fonts::boldSystemFont(17));
    m_titleLabel->setTextAlignment(Label::Alignment::Center);
    m_titleLabel->setNumberOfLines(0);
    m_titleLabel->setText(m_title);
    m_messageLabel = new Label(m_box);
    m_messageLabel->setFont(Fonts::systemFont(14));
    m_messageLabel->setTextAlignment(Label::Alignment::Center);
    m_messageLabel->setNumberOfLines(0);
    m_messageLabel->setText(m_message);
    for (int i = 0; i < m_titles.size(); ++i) {
        auto *button = new Button(QRectF(), m_box);
        button->setTitle(m_titles[i]);
        button->setTitleColor(QColor(0, 122, 255));
        button->setTitleColor(QColor(0, 80, 180), Control::Highlighted);
        button->titleLabel()->setFont(i == cancelButtonIndex() ? Fonts::boldSystemFont(17)
                                                               : Fonts::systemFont(17));
        button->setBorderColor(QColor(0, 0, 0, 40));
        button->setBorderWidth(0.5);
        // Each button captures its own index, so a tap reports its position in m_titles.
        button->addTarget(Control::TouchUpInside,
                          [this, i](Control *) { dismissWithClickedButtonIndex(i); });
        m_buttons << button;
    }
}

void AlertView::show()
{
    Window *window = Window::keyWindow();
    if (!window) {
        qCWarning(lcUi) << "alert without a window:" << m_title << m_message;
        // Nothing is shown and m_shown stays false; AlertViewPresenter checks isShown() to delete
        // such an alert.
        return;
    }
    if (m_shown)
        return;
    if (!m_box)
        buildBox();
    m_shown = true;
    shownList().append(this);
    setFrame(window->bounds());
    setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    window->addSubviewInLayer(this, Window::Layer::Alert);
    layoutSubviews();
    setFocus(Qt::OtherFocusReason);
    if (QAccessible::isActive()) {
        QAccessibleEvent announced(this, QAccessible::Alert);
        QAccessible::updateAccessibility(&announced);
    }
    // Setting alpha 0 outside any animation makes the fade start from invisible even when show()
    // is itself called inside an animate() block.
    Animation::performWithoutAnimation([&] { m_box->setAlpha(0); });
    Animation::animate(0.2, [&] { m_box->setAlpha(1); });
}

void AlertView::layoutSubviews()
{
    if (!m_box)
        return;
    const qreal textWidth = kBoxWidth - 2 * kPadding;
    const QSizeF titleSize = Label::textSize(m_title, m_titleLabel->font(), QSizeF(textWidth, 1e6));
    // The title may grow to any height, the message only to 400 points.
    const QSizeF messageSize =
        Label::textSize(m_message, m_messageLabel->font(), QSizeF(textWidth, 400));
    qreal y = kPadding + 4;
    m_titleLabel->setFrame(QRectF(kPadding, y, textWidth, titleSize.height()));
    y += titleSize.height() + (m_message.isEmpty() ? 0 : 6);
    m_messageLabel->setFrame(QRectF(kPadding, y, textWidth, messageSize.height()));
    // Example: y starts at 20; with a 20-high title and a 34-high message, the title sits at 20,
    // the message at 46 and the buttons from 96, so two side-by-side buttons give a box 140 tall,
    // centred in the window.
    y += messageSize.height() + kPadding;
    // Two buttons side by side (cancel on the left); otherwise one under the other.
    if (m_buttons.size() == 2) {
        m_buttons[0]->setFrame(QRectF(0, y, kBoxWidth / 2, kButtonHeight));
        m_buttons[1]->setFrame(QRectF(kBoxWidth / 2, y, kBoxWidth / 2, kButtonHeight));
        y += kButtonHeight;
    } else {
        for (Button *b : std::as_const(m_buttons)) {
            b->setFrame(QRectF(0, y, kBoxWidth, kButtonHeight));
            y += kButtonHeight;
        }
    }
    const QRectF b = bounds();
    m_box->setFrame(QRectF((b.width() - kBoxWidth) / 2, (b.height() - y) / 2, kBoxWidth, y));
}

void AlertView::dismissWithClickedButtonIndex(int index)
{
    if (!m_shown)
        return;
    // Clearing m_shown first makes any later dismiss, by key or tap, do nothing, so the delegate
    // hears once.
    m_shown = false;
    shownList().removeAll(QPointer<AlertView>(this));
    removeFromSuperview();
    // Deletion is deferred, so the object still exists for the delegate call below, which passes
    // the tag rather than the view.
    deleteLater();
    if (m_delegate)
        m_delegate->alertViewClickedButtonAtIndex(tag(), index);
}

QList<AlertView *> AlertView::shownAlerts()
{
    QList<AlertView *> out;
    for (const QPointer<AlertView> &a : shownList()) {
        if (a)
            out << a;
    }
    return out;
}

void AlertView::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && m_hasCancel) {
        // Escape acts only when a cancel button exists; Return or Enter picks the last button.
        dismissWithClickedButtonIndex(0);
    } else if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
               && !m_titles.isEmpty()) {
        dismissWithClickedButtonIndex(int(m_titles.size()) - 1);
    } else {
        View::keyPressEvent(event);
    }
}

void AlertView::mousePressEvent(QMouseEvent *event)
{
    event->accept(); // nothing below an alert takes touches
}
