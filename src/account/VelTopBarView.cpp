#include "account/VelTopBarView.h"

#include "platform/ui/Button.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/ImageNamed.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

VelTopBarView::VelTopBarView(const QRectF &frame, QWidget *parent) : View(frame, parent)
{
    setBackgroundColor(QColor(34, 36, 44));
    auto *logo = new ImageView(QRectF(20, 12, 140, 36));
    logo->setImage(ImageNamed::image(QStringLiteral("logo")));
    logo->setContentMode(ImageView::ContentMode::ScaleAspectFit);
    addSubview(logo);

    m_home = makeButton(QStringLiteral("HOME"), 520, 100);
    m_search = makeButton(QStringLiteral("SEARCH"), 620, 110);
    m_favorites = makeButton(QStringLiteral("FAVORITES"), 730, 130);
    m_login = makeButton(QStringLiteral("LOGIN"), 860, 100);
    auto *cast = new Button(QRectF(970, 15, 30, 30));
    cast->setImage(ImageNamed::image(QStringLiteral("icon-cast-identified")));
    cast->setAccessibleName(QStringLiteral("Cast"));
    cast->setHidden(true); // shown once receivers are found
    addSubview(cast);
    m_castButton = cast;
}

Button *VelTopBarView::makeButton(const QString &title, qreal x, qreal width)
{
    auto *button = new Button(QRectF(x, 10, width, 40));
    button->setTitle(title);
    button->setTitleColor(QColor(191, 200, 218));
    button->setTitleColor(QColor(201, 179, 21), Control::Highlighted);
    button->titleLabel()->setFont(Fonts::font(QStringLiteral("TitilliumWeb-Regular"), 16));
    addSubview(button);
    return button;
}
