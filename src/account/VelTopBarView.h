#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/View.h"

#include <QPointer>

// The bar across the top of the tablet screens: logo, the home, search, favorites and
// login buttons, and the cast button that the cast controller drives.
class VelTopBarView : public View {
    Q_OBJECT
public:
    static constexpr qreal kHeight = 60;

    explicit VelTopBarView(const QRectF &frame, QWidget *parent = nullptr);

    Button *homeButton() const { return m_home; }
    Button *searchButton() const { return m_search; }
    Button *favoritesButton() const { return m_favorites; }
    Button *loginButton() const { return m_login; }
    Button *castButton() const { return m_castButton; }
    void setCastButton(Button *button) { m_castButton = button; }

private:
    Button *makeButton(const QString &title, qreal x, qreal width);

    Button *m_home;
    Button *m_search;
    Button *m_favorites;
    Button *m_login;
    QPointer<Button> m_castButton;
};
