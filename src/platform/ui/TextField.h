#pragma once

#include "platform/ui/DelegatePtr.h"
#include "platform/ui/View.h"

class QLineEdit;
class TextField;

class TextFieldDelegate {
public:
    virtual ~TextFieldDelegate() = default;
    virtual bool textFieldShouldBeginEditing(TextField *) { return true; }
    virtual void textFieldDidBeginEditing(TextField *) {}
    // Return key: the answer does not resign the field by itself (resignFirstResponder does).
    virtual bool textFieldShouldReturn(TextField *) { return true; }
    virtual void textFieldDidEndEditing(TextField *) {}
};

// A one-line text entry with a placeholder. Editing begins when it takes the keyboard focus
// and ends when it loses it.
class TextField : public View {
    Q_OBJECT
public:
    enum class BorderStyle { None, RoundedRect };

    explicit TextField(const QRectF &frame = QRectF(), QWidget *parent = nullptr);

    void setDelegate(TextFieldDelegate *delegate) { m_delegate = delegate; }
    TextFieldDelegate *delegate() const { return m_delegate.get(); }

    QString text() const;
    void setText(const QString &text);
    QString placeholder() const;
    void setPlaceholder(const QString &placeholder);
    void setPlaceholderColor(const QColor &color);
    QColor placeholderColor() const { return m_placeholderColor; }
    QFont font() const;
    void setFont(const QFont &font);
    void setTextColor(const QColor &color);
    void setSecureTextEntry(bool secure);
    bool isSecureTextEntry() const;
    void setBorderStyle(BorderStyle style);
    void setEnabled(bool enabled);
    bool isEnabled() const;

    bool becomeFirstResponder();
    bool resignFirstResponder();
    bool isFirstResponder() const;
    bool isEditing() const { return m_editing; }

    QLineEdit *lineEdit() const { return m_edit; } // for key input in tests

signals:
    void textChanged(const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void layoutSubviews() override;

private:
    void updatePalette();

    QLineEdit *m_edit;
    QFont m_font; // in points
    DelegatePtr<TextFieldDelegate> m_delegate;
    QColor m_textColor = Qt::black;
    QColor m_placeholderColor = QColor(0, 0, 0, 90);
    BorderStyle m_border = BorderStyle::None;
    bool m_editing = false;
};
