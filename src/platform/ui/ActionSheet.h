#pragma once

#include "platform/ui/DelegatePtr.h"
#include "platform/ui/View.h"

#include <QStringList>

class ActionSheet;
class Button;

class ActionSheetDelegate {
public:
    virtual ~ActionSheetDelegate() = default;
    virtual void actionSheetClickedButtonAtIndex(ActionSheet *sheet, int buttonIndex) = 0;
};

// A list of choices that slides up inside the window. Indexes follow the order the buttons
// were made: the destructive one, the others, then the cancel one. A tap beside the sheet
// counts as the cancel button (index -1 when it has none).
class ActionSheet : public View {
    Q_OBJECT
public:
    ActionSheet(const QString &title, ActionSheetDelegate *delegate,
                const QString &cancelButtonTitle = QString(),
                const QString &destructiveButtonTitle = QString(),
                const QStringList &otherButtonTitles = {});

    QString title() const { return m_title; }
    int addButtonWithTitle(const QString &title);
    int numberOfButtons() const { return int(m_titles.size()); }
    QString buttonTitleAtIndex(int index) const { return m_titles.value(index); }
    int cancelButtonIndex() const { return m_cancelIndex; }
    void setCancelButtonIndex(int index) { m_cancelIndex = index; }
    int destructiveButtonIndex() const { return m_destructiveIndex; }
    void setDestructiveButtonIndex(int index) { m_destructiveIndex = index; }
    Button *buttonAtIndex(int index) const { return m_buttons.value(index); }

    void showInView(View *view);
    bool isShown() const { return m_shown; }
    // Reports `index` to the delegate and takes the sheet away.
    void dismissWithClickedButtonIndex(int index);

    void layoutSubviews() override;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QString m_title;
    DelegatePtr<ActionSheetDelegate> m_delegate;
    QStringList m_titles;
    int m_cancelIndex = -1;
    int m_destructiveIndex = -1;
    bool m_shown = false;
    bool m_pressedOutside = false;
    View *m_panel = nullptr;
    QList<Button *> m_buttons;
};
