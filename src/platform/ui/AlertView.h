#pragma once

#include "platform/foundation/AlertPresenter.h"
#include "platform/ui/DelegatePtr.h"
#include "platform/ui/View.h"

#include <QStringList>

class Button;
class Label;

// A message box inside the window, over everything: title, message and buttons. It never
// blocks the run loop: the delegate learns the tapped button's index (the cancel button is
// index 0 when there is one, the other buttons follow in order) after the alert is gone.
class AlertView : public View {
    Q_OBJECT
public:
    AlertView(const QString &title, const QString &message, AlertViewDelegate *delegate,
              const QString &cancelButtonTitle, const QStringList &otherButtonTitles = {});

    QString title() const { return m_title; }
    QString message() const { return m_message; }
    int addButtonWithTitle(const QString &title);
    int numberOfButtons() const { return int(m_titles.size()); }
    QString buttonTitleAtIndex(int index) const { return m_titles.value(index); }
    int cancelButtonIndex() const { return m_hasCancel ? 0 : -1; }
    Button *buttonAtIndex(int index) const { return m_buttons.value(index); }

    void show();
    bool isShown() const { return m_shown; }
    // Takes the alert away as if that button had been tapped: the delegate is told.
    void dismissWithClickedButtonIndex(int index);

    static QList<AlertView *> shownAlerts(); // oldest first

    void layoutSubviews() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void buildBox();

    QString m_title;
    QString m_message;
    DelegatePtr<AlertViewDelegate> m_delegate;
    QStringList m_titles;
    bool m_hasCancel = false;
    bool m_shown = false;
    View *m_box = nullptr;
    Label *m_titleLabel = nullptr;
    Label *m_messageLabel = nullptr;
    QList<Button *> m_buttons;
};
