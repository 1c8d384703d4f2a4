#pragma once

#include "platform/ui/ViewController.h"

#include <QImage>
#include <QPointer>
#include <QUrl>
#include <functional>

class ActivityIndicator;
class Button;
class ImageView;
class Label;
class QPlainTextEdit;

// A compose sheet for a network that takes posts only through its own web page: the user edits
// the text, sees the picture and the address that go with it, and either posts ("Post" hands the
// text on) or cancels (Cancel or Escape). The completion runs exactly once; the sheet does not
// dismiss itself. The text is plain: nothing in it is read as markup.
class PostComposer : public ViewController {
    Q_OBJECT
public:
    enum class Result { Cancelled, Done };
    using CompletionHandler = std::function<void(Result result, const QString &text)>;

    explicit PostComposer(const QString &title);

    void setInitialText(const QString &text);
    QString text() const;
    // Shows a spinner where the picture goes until addImage or noImage.
    void setImageLoading();
    void addImage(const QImage &image);
    void noImage();
    QImage image() const { return m_image; }
    bool isImageLoading() const { return m_imageLoading; }
    void addURL(const QUrl &url);
    QUrl url() const { return m_url; }
    void setCompletionHandler(CompletionHandler handler) { m_completion = std::move(handler); }

    Button *postButton() const { return m_post; }
    Button *cancelButton() const { return m_cancel; }
    ImageView *imageView() const { return m_imageView; }
    Label *urlLabel() const { return m_urlLabel; }

    void post();
    void cancel();

protected:
    void loadView() override;

private:
    void finish(Result result);
    void showPicture();

    QString m_title;
    QString m_initialText;
    QImage m_image;
    bool m_imageLoading = false;
    QUrl m_url;
    CompletionHandler m_completion;
    QPointer<QPlainTextEdit> m_textEdit;
    Button *m_post = nullptr;
    Button *m_cancel = nullptr;
    ImageView *m_imageView = nullptr;
    ActivityIndicator *m_spinner = nullptr;
    Label *m_urlLabel = nullptr;
};
