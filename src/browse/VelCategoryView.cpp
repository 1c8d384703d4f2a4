/*
 * Builds the phone root screen's fixed 320×568 layout from top to bottom: a bar of four buttons,
 * the circular page strip with its pointer, a caption banner, and the tile table, each placed by
 * the constants below. The strip and the pointer are added after the table, so they draw above it.
 * setPageNames turns names into tagged pages, each carrying a title button that ignores taps.
 * highlightPage recolours those titles for the centred page, and setCaption sizes the banner and
 * the label to the measured text. showsTilePicturesInView inspects the table's visible cells.
 */
#include "browse/VelCategoryView.h"

#include "app/VelStyle.h"
#include "browse/VelCategoryCell.h"
#include "platform/ui/AccessibleTraits.h"
#include "platform/ui/Button.h"
#include "platform/ui/CircularPageStrip.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/ImageNamed.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "recipe/VelCategoryImageView.h"

#include <algorithm>

namespace {
const QColor kStripBackground(48, 52, 58);
constexpr qreal kBarHeight = 64;
constexpr qreal kStripHeight = 50;
// The banner starts 8 below the strip: 64 + 50 + 8 = 122. The table starts 8 below the banner, at
// 122 + 30 + 8 = 160, which leaves it 568 − 160 = 408 tall.
constexpr qreal kBannerTop = kBarHeight + kStripHeight + 8;
constexpr qreal kBannerHeight = 30;
constexpr qreal kTableTop = kBannerTop + kBannerHeight + 8;
// setCaption caps measured widths. Any width over 269 becomes 279, and the banner then extends
// that by 20.
constexpr qreal kCaptionMaxWidth = 269;
constexpr qreal kCaptionWideWidth = 279;

QFont lato(qreal size)
{
    return Fonts::font(QStringLiteral("Lato-Regular"), size);
}

Button *barButton(const QRectF &frame, const QString &picture, const QString &name)
{
    auto *button = new Button(frame);
    // An empty picture name leaves the button without an image, which is how the cast button is
    // built.
    if (!picture.isEmpty())
        button->setImage(ImageNamed::image(picture));
    button->setAccessibleName(name);
    return button;
}
} // namespace

VelCategoryView::VelCategoryView(QWidget *parent) : View(QRectF(0, 0, kWidth, kHeight), parent)
{
    setBackgroundColor(VelStyle::kRowBackground);
    buildTopBar();

    // The banner and caption start zero wide; setCaption gives them their widths.
    m_banner = new ImageView(QRectF(0, kBannerTop, 0, kBannerHeight));
    m_banner->setImage(ImageNamed::image(QStringLiteral("iphone-bannerbg@2x.png")));
    addSubview(m_banner);
    m_caption = new Label(QRectF(10, kBannerTop, 0, kBannerHeight));
    m_caption->setFont(lato(16));
    m_caption->setTextColor(Qt::white);
    addSubview(m_caption);

    m_table = new TableView(QRectF(0, kTableTop, kWidth, kHeight - kTableTop));
    m_table->setBackgroundColor(VelStyle::kRowBackground);
    m_table->setSeparatorColor(VelStyle::kRowBackground);
    m_table->setSeparatorInset(0);
    m_table->setShowsVerticalScrollIndicator(false);
    m_table->setShowsHorizontalScrollIndicator(false);
    m_table->setAccessibleName(QStringLiteral("Recipes"));
    addSubview(m_table);

    m_pageStrip = new CircularPageStrip(QRectF(0, kBarHeight, kWidth, kStripHeight));
    QColor strip = kStripBackground;
    // The strip itself is slightly translucent, while each page built in setPageNames uses the
    // opaque colour.
    strip.setAlphaF(0.95);
    m_pageStrip->setBackgroundColor(strip);
    // 320 / 3 + 1 ≈ 107.67, so three pages together span slightly more than the view's width.
    m_pageStrip->setPageWidth(kWidth / 3 + 1);
    m_pageStrip->setAccessibleName(QStringLiteral("Channels"));
    addSubview(m_pageStrip);
    // The 16×8 pointer is centred (x 152 to 168), and its bottom edge meets the strip's bottom at
    // y 114.
    m_pointer = new ImageView(QRectF(kWidth / 2 - 8, kBarHeight + kStripHeight - 8, 16, 8));
    m_pointer->setImage(ImageNamed::image(QStringLiteral("pointer")));
    addSubview(m_pointer);
}

void VelCategoryView::buildTopBar()
{
    auto *bar = new View(QRectF(0, 0, kWidth, kBarHeight));
    bar->setBackgroundColor(VelStyle::kBarColor);
    addSubview(bar);
    // The menu button sits where phone apps keep it: at the bar's left end.
    m_menuButton = barButton(QRectF(6, 18, 44, 44), QStringLiteral("menu"), QStringLiteral("Menu"));
    m_logoButton = barButton(QRectF(100, 20, 120, 40), QStringLiteral("logo"), QStringLiteral("Home"));
    m_castButton = barButton(QRectF(228, 22, 36, 36), QString(), QStringLiteral("Cast"));
    m_searchButton = barButton(QRectF(270, 18, 44, 44), QStringLiteral("search"), QStringLiteral("Search"));
    for (Button *button : {m_menuButton, m_logoButton, m_castButton, m_searchButton})
        bar->addSubview(button);
}

void VelCategoryView::raisePageStrip()
{
    m_pageStrip->raise();
    m_pointer->raise();
}

void VelCategoryView::setPageNames(const QStringList &names)
{
    QList<View *> pages;
    const qreal width = m_pageStrip->pageWidth();
    for (int i = 0; i < names.size(); ++i) {
        auto *page = new View(QRectF(0, 0, width, kStripHeight));
        page->setBackgroundColor(kStripBackground);
        // The tag is the name's index, so page i stands for names[i]. The controller reads this
        // tag back as the selected category.
        page->setTag(i);
        auto *button = new Button(page->bounds());
        button->setTag(kPageButtonTag);
        button->setTitle(names.at(i));
        button->titleLabel()->setNumberOfLines(1);
        button->titleLabel()->setFont(lato(15));
        // Before any settle, the first title uses the bar colour. highlightPage later gives the
        // centred page gold and a larger font.
        button->setTitleColor(i == 0 ? VelStyle::kBarColor : VelStyle::kPaleText);
        // A tap goes to the strip, which centres the page; the page is the tab a screen reader
        // reads, by this caption.
        button->setUserInteractionEnabled(false);
        AccessibleTraits::setLeftOut(button, true);
        page->addSubview(button);
        pages << page;
    }
    m_pageStrip->setPages(pages);
    // After every rebuild the strip starts on the first page, without animation.
    m_pageStrip->scrollToPage(0, false);
}

void VelCategoryView::highlightPage(View *centred)
{
    for (View *each : m_pageStrip->pages()) {
        if (Button *button = pageButton(each)) {
            const bool isCentred = each == centred;
            button->setTitleColor(isCentred ? VelStyle::kGold : VelStyle::kPaleText);
            button->titleLabel()->setFont(lato(isCentred ? 18 : 16));
        }
    }
}

Button *VelCategoryView::pageButton(View *page)
{
    // A null page gives null, and so does a page without a Button tagged kPageButtonTag.
    return page ? qobject_cast<Button *>(page->viewWithTag(kPageButtonTag)) : nullptr;
}

void VelCategoryView::setCaption(const QString &text)
{
    // The text is measured on one line within 289 wide. For example, a measured width of 280
    // exceeds 269 and is set to 279.
    qreal width = Label::textSize(text, lato(16), QSizeF(289, kBannerHeight), 1).width();
    if (width > kCaptionMaxWidth)
        width = kCaptionWideWidth;
    QRectF banner = m_banner->frame();
    // The banner is 20 wider than the label, which sits at x 10, leaving 10 on each side. A
    // 200-wide caption gets a 220-wide banner.
    banner.setWidth(width + 20);
    m_banner->setFrame(banner);
    QRectF label = m_caption->frame();
    label.setWidth(width);
    m_caption->setFrame(label);
    m_caption->setText(text);
}

bool VelCategoryView::showsTilePicturesInView() const
{
    const QList<TableViewCell *> tiles = m_table ? m_table->visibleCells() : QList<TableViewCell *>();
    // The result is false when no cells are visible. It is also false if any visible cell is not a
    // VelCategoryCell, or has a hidden or empty picture.
    return !tiles.isEmpty() && std::all_of(tiles.cbegin(), tiles.cend(), [](TableViewCell *cell) {
        const auto *row = qobject_cast<VelCategoryCell *>(cell);
        const ImageView *picture = row && row->tile() ? row->tile()->categoryImageView() : nullptr;
        return picture && !picture->isHidden() && !picture->image().isNull();
    });
}
