/*
 * Builds the top bar's fixed layout: logo, four text buttons and a hidden cast button. The buttons
 * share one style through makeButton and sit side by side from x 520 to 1000.
 */
#include "account/VelTopBarView.h"

#include "app/VelStyle.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageNamed.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

VelTopBarView::VelTopBarView(const QRectF &frame, QWidget *parent) : View(frame, parent)
{
    setBackgroundColor(VelStyle::kBarColor);
    auto *logo = new ImageView(QRectF(20, 12, 140, 36));
    logo->setImage(ImageNamed::image(QStringLiteral("logo")));
    logo->setContentMode(ImageView::ContentMode::ScaleAspectFit);
    addSubview(logo);

    // Each button starts where the previous one ends: 520+100=620, 620+110=730, 730+130=860.
    m_home = makeButton(QStringLiteral("HOME"), 520, 100);
    m_search = makeButton(QStringLiteral("SEARCH"), 620, 110);
    m_favorites = makeButton(QStringLiteral("FAVORITES"), 730, 130);
    m_login = makeButton(QStringLiteral("LOGIN"), 860, 100);
    auto *cast = new Button(QRectF(970, 15, 30, 30));
    cast->setImage(ImageNamed::image(QStringLiteral("icon-cast-identified")));
    cast->setAccessibleName(QStringLiteral("Cast"));
    cast->setHidden(true); // shown once receivers are found
    addSubview(cast);
    // Kept in a QPointer, so the getter returns null once the button is destroyed.
    m_castButton = cast;
}

Button *VelTopBarView::makeButton(const QString &title, qreal x, qreal width)
{
    // y 10 and height 40 centre the button in the 60-point bar.
    auto *button = new Button(QRectF(x, 10, width, 40));
    button->setTitle(title);
    button->setTitleColor(VelStyle::kPaleText);
    // The title turns gold while the button is pressed.
    button->setTitleColor(VelStyle::kGold, Control::Highlighted);
    button->titleLabel()->setFont(VelStyle::regularFont(16));
    addSubview(button);
    return button;
}
