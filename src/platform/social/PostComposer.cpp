/*
 * loadView() builds the compose sheet: a dimming full-size view holds a fixed box with a title,
 * Cancel and Post buttons, a text editor, a picture slot with a spinner, and an address line.
 * State set before the view loads is kept in members and applied when the view is built; this
 * covers the initial text, image, loading flag and address. The setters also push that state to
 * views that already exist. post() and cancel() both go through finish(), which hands the
 * completion handler the result and the current text.
 */
#include "platform/social/PostComposer.h"

#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"
#include "platform/ui/WidgetHost.h"

#include <QPlainTextEdit>
#include <QShortcut>

namespace {
constexpr qreal kBoxWidth = 480;
constexpr qreal kBoxHeight = 280;
constexpr qreal kPicture = 110;
const QColor kBoxColor(247, 247, 247);
const QColor kBarTint(29, 155, 240);

Button *barButton(const QRectF &frame, const QString &title, View *parent)
{
    auto *button = new Button(frame, parent);
    button->setTitle(title);
    button->setTitleColor(kBarTint);
    // A disabled Post button shows a grey title, so an empty post reads as unavailable.
    button->setTitleColor(QColor(160, 160, 160), Control::Disabled);
    button->titleLabel()->setFont(Fonts::boldSystemFont(16));
    return button;
}
} // namespace

PostComposer::PostComposer(const QString &title) : m_title(title)
{
    setModalTransitionStyle(TransitionStyle::CrossDissolve);
}

void PostComposer::loadView()
{
    auto *dimmer = new View(QRectF(0, 0, 1024, 768));
    dimmer->setBackgroundColor(QColor(0, 0, 0, 140));
    dimmer->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    setView(dimmer);

    auto *box = new View(QRectF(0, 0, kBoxWidth, kBoxHeight), dimmer);
    box->setBackgroundColor(kBoxColor);
    box->setCornerRadius(12);
    box->setClipsToBounds(true);
    // Flexible margins on all four sides keep the box at its fixed size and centred while the
    // dimmer resizes.
    box->setAutoresizingMask(View::FlexibleLeftMargin | View::FlexibleRightMargin
                             | View::FlexibleTopMargin | View::FlexibleBottomMargin);
    box->setCenter(dimmer->bounds().center());

    // The title spans the box less 100 points on each side, leaving room for the two 90-point
    // buttons at x 8 and x 382.
    auto *title = new Label(QRectF(100, 0, kBoxWidth - 200, 48), box);
    title->setText(m_title);
    title->setFont(Fonts::boldSystemFont(17));
    title->setTextAlignment(Label::Alignment::Center);
    m_cancel = barButton(QRectF(8, 4, 90, 40), QStringLiteral("Cancel"), box);
    m_cancel->addTarget(Control::TouchUpInside, [this](Control *) { cancel(); });
    m_post = barButton(QRectF(kBoxWidth - 98, 4, 90, 40), QStringLiteral("Post"), box);
    m_post->addTarget(Control::TouchUpInside, [this](Control *) { post(); });
    auto *rule = new View(QRectF(0, 48, kBoxWidth, 1), box);
    rule->setBackgroundColor(QColor(210, 210, 210));

    m_textEdit = new QPlainTextEdit;
    m_textEdit->setFrameShape(QFrame::NoFrame);
    // The editor is the box width less the picture and three 12-point gaps: 480 − 110 − 36 = 334
    // points.
    auto *editor = new WidgetHost(m_textEdit, QRectF(12, 60, kBoxWidth - kPicture - 36, 170), box);
    editor->setFont(Fonts::systemFont(16));
    m_textEdit->setPlainText(m_initialText);
    m_textEdit->moveCursor(QTextCursor::End);
    // Post is enabled only while the text holds something besides whitespace.
    connect(m_textEdit, &QPlainTextEdit::textChanged, this,
            [this] { m_post->setEnabled(!text().trimmed().isEmpty()); });
    // setPlainText ran before the connection above existed, so the initial enabled state is set
    // here by hand.
    m_post->setEnabled(!m_initialText.trimmed().isEmpty());

    m_imageView = new ImageView(QRectF(kBoxWidth - kPicture - 12, 62, kPicture, kPicture), box);
    m_imageView->setContentMode(ImageView::ContentMode::ScaleAspectFill);
    m_imageView->setClipsToBounds(true);
    m_imageView->setCornerRadius(6);
    m_spinner = new ActivityIndicator(ActivityIndicator::Style::Gray, m_imageView);
    m_spinner->setCenter(m_imageView->bounds().center());

    m_urlLabel = new Label(QRectF(12, 240, kBoxWidth - 24, 24), box);
    m_urlLabel->setFont(Fonts::systemFont(13));
    m_urlLabel->setTextColor(QColor(90, 90, 90));
    // The address and picture set before the view loaded are applied now.
    m_urlLabel->setText(m_url.toDisplayString());
    showPicture();

    // Escape works while focus is anywhere inside the box, and cancels like the Cancel button.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), box, nullptr, nullptr,
                                 Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, &PostComposer::cancel);
    m_textEdit->setFocus();
}

void PostComposer::setInitialText(const QString &text)
{
    m_initialText = text;
    // Until the view is loaded, or once the editor is gone, m_textEdit is null, and text() falls
    // back to m_initialText.
    if (m_textEdit)
        m_textEdit->setPlainText(text);
}

QString PostComposer::text() const
{
    return m_textEdit ? m_textEdit->toPlainText() : m_initialText;
}

void PostComposer::setImageLoading()
{
    m_imageLoading = true;
    showPicture();
}

void PostComposer::addImage(const QImage &image)
{
    m_imageLoading = false;
    m_image = image;
    showPicture();
}

void PostComposer::noImage()
{
    addImage(QImage());
}

void PostComposer::addURL(const QUrl &url)
{
    m_url = url;
    if (m_urlLabel)
        m_urlLabel->setText(url.toDisplayString());
}

void PostComposer::showPicture()
{
    if (!m_imageView)
        return;
    // The slot is hidden only when there is neither an image nor a pending load; while loading,
    // the spinner shows over an empty slot.
    m_imageView->setHidden(m_image.isNull() && !m_imageLoading);
    m_imageView->setImage(m_image.isNull() ? Image() : Image(m_image));
    if (m_imageLoading)
        m_spinner->startAnimating();
    else
        m_spinner->stopAnimating();
}

void PostComposer::post()
{
    // A whitespace-only post does nothing, matching the disabled button; this matters when post()
    // is called directly.
    if (!text().trimmed().isEmpty())
        finish(Result::Done);
}

void PostComposer::cancel()
{
    finish(Result::Cancelled);
}

void PostComposer::finish(Result result)
{
    if (!m_completion)
        return;
    // The handler is taken out before it runs, so any later finish, even one from inside the
    // handler, finds none and does nothing.
    const CompletionHandler completion = std::exchange(m_completion, nullptr);
    completion(result, text());
}
