#pragma once

#include <QAccessibleWidget>

class View;

// A view as assistive technology sees it: a role from its kind (button, tab, list, row, alert,
// busy indicator, text) unless its traits say otherwise, a name (the view's accessible name,
// else its title or text, else the text of the labels in it), its states and a press action
// for whatever takes a tap. Children marked as left out are not among its children, nor are
// a button's own title and image.
class AccessibleView : public QAccessibleWidget {
public:
    explicit AccessibleView(View *view);

    QAccessible::Role role() const override;
    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;
    QStringList actionNames() const override;
    void doAction(const QString &actionName) override;
    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;

protected:
    View *view() const;

private:
    QString name() const;
    QString description() const;
    QList<QAccessibleInterface *> readChildren() const;
    // The title of the section whose row holds `view`, when its list has section headers.
    static QString sectionTitle(const View *view);
    // The texts of the visible labels inside, in order, joined with commas.
    static QString textsInside(const View *view);
};
