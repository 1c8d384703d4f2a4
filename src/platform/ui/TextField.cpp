/*
 * Hosts a frameless QLineEdit inside a View and keeps its font, colours and geometry in step with
 * the view's zoom and border style. Text changes are re-emitted as the view's own signal, and the
 * Return key goes to the delegate. Whether the field is editing is tracked in m_editing from two
 * paths: the explicit becomeFirstResponder/resignFirstResponder calls and the focus events that
 * the event filter sees on the line edit. Each path checks m_editing first, so the delegate's
 * begin and end callbacks fire once per change whichever path gets there first.
 */
#include "platform/ui/TextField.h"

#include "platform/ui/Fonts.h"

#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>

TextField::TextField(const QRectF &frame, QWidget *parent)
    : View(frame, parent), m_edit(new QLineEdit(this))
{
    // The line edit draws no frame or macOS focus ring; any border comes from the view itself
    // through setBorderStyle.
    m_edit->setFrame(false);
    m_edit->setAttribute(Qt::WA_MacShowFocusRect, false);
    // Goes through setFont so that the 17-point font is kept unscaled in m_font and the edit gets
    // a copy sized for the current zoom.
    setFont(Fonts::systemFont(17));
    // Without the filter, FocusIn and FocusOut never reach eventFilter and editing would only
    // begin or end through the explicit calls.
    m_edit->installEventFilter(this);
    connect(m_edit, &QLineEdit::textChanged, this, &TextField::textChanged);
    connect(m_edit, &QLineEdit::returnPressed, this, [this] {
        if (m_delegate)
            m_delegate->textFieldShouldReturn(this);
    });
    // Applies the default text and placeholder colours, then places the edit inside the bounds at
    // the current zoom.
    updatePalette();
    layoutSubviews();
}

QString TextField::text() const { return m_edit->text(); }
void TextField::setText(const QString &text) { m_edit->setText(text); }
QString TextField::placeholder() const { return m_edit->placeholderText(); }
void TextField::setPlaceholder(const QString &placeholder)
{
    m_edit->setPlaceholderText(placeholder);
    m_edit->setAccessibleName(placeholder); // what the field asks for, for screen readers
}
QFont TextField::font() const { return m_font; }

void TextField::setFont(const QFont &font)
{
    m_font = font;
    // m_font stays in points so that layoutSubviews can resize the edit's font again after a zoom
    // change, for example 17 points at scale 2 becomes 34.
    m_edit->setFont(scaledFont(font));
}

bool TextField::isSecureTextEntry() const { return m_edit->echoMode() == QLineEdit::Password; }
bool TextField::isEnabled() const { return m_edit->isEnabled(); }
void TextField::setEnabled(bool enabled) { m_edit->setEnabled(enabled); }

void TextField::setSecureTextEntry(bool secure)
{
    m_edit->setEchoMode(secure ? QLineEdit::Password : QLineEdit::Normal);
}

void TextField::setPlaceholderColor(const QColor &color)
{
    m_placeholderColor = color;
    updatePalette();
}

void TextField::setTextColor(const QColor &color)
{
    m_textColor = color;
    updatePalette();
}

void TextField::setBorderStyle(BorderStyle style)
{
    m_border = style;
    // Only RoundedRect sets a look: white background, 6-point corners and a half-point translucent
    // border. Switching back to None changes only the inset and leaves those settings as they are.
    if (style == BorderStyle::RoundedRect) {
        setBackgroundColor(Qt::white);
        setCornerRadius(6);
        setBorderWidth(0.5);
        setBorderColor(QColor(0, 0, 0, 60));
    }
    layoutSubviews();
}

void TextField::updatePalette()
{
    QPalette pal = m_edit->palette();
    // A transparent base lets the view's own background, including its rounded corners, show
    // through the edit.
    pal.setColor(QPalette::Base, Qt::transparent);
    pal.setColor(QPalette::Text, m_textColor);
    pal.setColor(QPalette::PlaceholderText, m_placeholderColor);
    m_edit->setPalette(pal);
}

void TextField::layoutSubviews()
{
    // For RoundedRect the text is kept 7 points off each side. For example, bounds 200 points wide
    // give an edit 186 points wide before the conversion to pixels.
    const qreal inset = m_border == BorderStyle::RoundedRect ? 7 : 0;
    // A plain Qt widget: placed and lettered in the window's pixels.
    m_edit->setGeometry(widgetRect(bounds().adjusted(inset, 0, -inset, 0)));
    // The font is reapplied on each layout because a resize may come from a zoom change.
    m_edit->setFont(scaledFont(m_font));
}

bool TextField::becomeFirstResponder()
{
    // The delegate can refuse, and then the field is not focused and false is returned.
    if (m_delegate && !m_delegate->textFieldShouldBeginEditing(this))
        return false;
    // If the window is active, this raises FocusIn, which sets m_editing and calls the delegate
    // before the check below.
    m_edit->setFocus(Qt::OtherFocusReason);
    if (!m_editing) { // the focus event only comes while the window is active
        m_editing = true;
        if (m_delegate)
            m_delegate->textFieldDidBeginEditing(this);
    }
    return true;
}

bool TextField::resignFirstResponder()
{
    // clearFocus raises a FocusOut with a reason that the filter treats as ending, so the check
    // below may find editing already over.
    if (m_edit->hasFocus())
        m_edit->clearFocus();
    if (m_editing) { // focus may already be gone (window not active)
        m_editing = false;
        if (m_delegate)
            m_delegate->textFieldDidEndEditing(this);
    }
    return true;
}

bool TextField::isFirstResponder() const
{
    return m_editing;
}

bool TextField::eventFilter(QObject *watched, QEvent *event)
{
    // Every path returns false, so the line edit still handles each event itself.
    if (watched != m_edit)
        return false;
    if (event->type() == QEvent::FocusIn && !m_editing) {
        m_editing = true;
        if (m_delegate)
            m_delegate->textFieldDidBeginEditing(this);
    } else if (event->type() == QEvent::FocusOut && m_editing) {
        // The cast is valid because FocusOut events are always QFocusEvent objects.
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        // A popup or a window switch does not end editing.
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) {
            m_editing = false;
            if (m_delegate)
                m_delegate->textFieldDidEndEditing(this);
        }
    }
    return false;
}
