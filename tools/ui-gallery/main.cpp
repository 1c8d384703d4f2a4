// Shows every kind of view of the UI layer in one window, so they can be seen and tried by
// hand. Options: --alert, --sheet, --popover open one of those at start.
#include "GalleryTable.h"

#include "platform/ui/ActionSheet.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/CircularPageStrip.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/ImageNamed.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Popover.h"
#include "platform/ui/ProgressOverlay.h"
#include "platform/ui/SideMenuContainer.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"

#include <QApplication>
#include <QTimer>

namespace {
// Creates a white label with the named font and size inside parent and returns it so callers can
// adjust it further.
Label *caption(View *parent, const QRectF &frame, const QString &font, qreal size, const QString &text)
{
    auto *l = new Label(frame, parent);
    l->setFont(Fonts::font(font, size));
    l->setTextColor(Qt::white);
    l->setText(text);
    return l;
}

// Each application font is shown at 20 points, stacked 27 points apart from y=10. With six names,
// the wrapped label below them starts at y=172.
void addFonts(View *root)
{
    const QStringList names{"Lato-Regular", "Lato-Bold", "TitilliumWeb-Light", "TitilliumWeb-Regular",
                            "TitilliumWeb-SemiBold", "TitilliumWeb-Bold"};
    qreal y = 10;
    for (const QString &n : names) {
        caption(root, QRectF(10, y, 330, 26), n, 20, n + QStringLiteral(" — Fresh pasta"));
        y += 27;
    }
    // The height of 10 is replaced below by the height sizeThatFits reports for a 330-point width.
    auto *wrapped = caption(root, QRectF(10, y, 330, 10), QStringLiteral("TitilliumWeb-Regular"), 16,
                            QStringLiteral("A multi-line label wraps its words within its width and ends with an ellipsis when the lines run out of room."));
    // The line limit is set before the height is measured, so the measured height is for at most
    // two lines.
    wrapped->setNumberOfLines(2);
    wrapped->setTextColor(QColor(206, 207, 231));
    wrapped->setFrame(QRectF(10, y, 330, wrapped->sizeThatFits(QSizeF(330, 1000)).height()));
}

// Fills a band from y=225 to about y=344, below the font samples: text and image buttons, a
// disabled button, a slider with a spinner beside it, and a search field.
void addControls(View *root)
{
    auto *play = new Button(QRectF(10, 225, 110, 36), root);
    play->setImage(ImageNamed::image(QStringLiteral("play")));
    play->setTitle(QStringLiteral("Play"));
    play->setBackgroundColor(QColor(201, 179, 21));
    play->setCornerRadius(6);
    play->titleLabel()->setFont(Fonts::font(QStringLiteral("Lato-Bold"), 15));
    auto *disabled = new Button(QRectF(130, 225, 110, 36), root);
    disabled->setTitle(QStringLiteral("Disabled"));
    disabled->setBackgroundColor(QColor(80, 86, 96));
    disabled->setCornerRadius(6);
    disabled->setEnabled(false);
    auto *heart = new Button(QRectF(250, 230, 26, 26), root);
    heart->setBackgroundImage(ImageNamed::image(QStringLiteral("FavHeart")));
    auto *close = new Button(QRectF(284, 230, 26, 26), root);
    close->setBackgroundImage(ImageNamed::image(QStringLiteral("FavClose")));

    auto *slider = new Slider(QRectF(10, 270, 230, 30), root);
    // The maximum is set before the value so that 40 lies inside the slider's range when it is
    // assigned.
    slider->setMaximumValue(100);
    slider->setValue(40);
    auto *spinner = new ActivityIndicator(ActivityIndicator::Style::WhiteLarge, root);
    spinner->setFrame(QRectF(260, 266, 37, 37));
    spinner->startAnimating();

    auto *field = new TextField(QRectF(10, 310, 330, 34), root);
    field->setBorderStyle(TextField::BorderStyle::RoundedRect);
    field->setFont(Fonts::font(QStringLiteral("TitilliumWeb-Regular"), 19));
    field->setPlaceholder(QStringLiteral("Search recipes"));
    field->setPlaceholderColor(QColor(190, 199, 218));
}

// Shows one image in three content modes, each in a 100×60 box labelled underneath. Below that is
// a grid of every name ImageNamed lists.
void addImages(View *root)
{
    const Image globe = ImageNamed::image(QStringLiteral("GlobeIcons"));
    const QList<QPair<ImageView::ContentMode, QString>> modes{
        {ImageView::ContentMode::ScaleToFill, "fill"},
        {ImageView::ContentMode::ScaleAspectFit, "fit"},
        {ImageView::ContentMode::ScaleAspectFill, "aspect fill"}};
    qreal x = 10;
    for (const auto &m : modes) {
        auto *iv = new ImageView(QRectF(x, 355, 100, 60), root);
        iv->setImage(globe);
        iv->setContentMode(m.first);
        iv->setBackgroundColor(QColor(30, 33, 38));
        // Clipping keeps the aspect-fill overflow inside the box and lets the rounded corners cut
        // the image too.
        iv->setClipsToBounds(true);
        iv->setCornerRadius(8);
        caption(root, QRectF(x, 417, 100, 18), QStringLiteral("Lato-Regular"), 12, m.second);
        x += 110;
    }
    // Every shipped picture, small.
    const QStringList names = ImageNamed::availableNames();
    for (int i = 0; i < names.size(); ++i) {
        // Icons sit nine to a row on a 37-point pitch (32 plus a 5-point gap); for example, the
        // tenth name (i=9) starts the second row at (10, 477).
        auto *iv = new ImageView(QRectF(10 + (i % 9) * 37, 440 + (i / 9) * 37, 32, 32), root);
        iv->setImage(ImageNamed::image(names[i]));
        iv->setContentMode(ImageView::ContentMode::ScaleAspectFit);
    }
}

// Writes the index of the page the strip settled on into a status label. It keeps a plain pointer,
// so the label must outlive it; both live in main until exec returns.
class PageLog : public CircularPageStripDelegate {
public:
    explicit PageLog(Label *label) : m_label(label) {}
    void pageStripDidSettle(CircularPageStrip *, int index, View *) override
    {
        m_label->setText(QStringLiteral("Circular strip settled on page %1").arg(index));
    }

private:
    Label *m_label;
};

// Builds one strip page whose tag is its index. A 120×50 button shows the title and has
// interaction turned off, so the button does not react to taps.
View *stripPage(const QString &title, int index)
{
    auto *page = new View();
    page->setTag(index);
    page->setBackgroundColor(QColor(48, 52, 58));
    auto *b = new Button(QRectF(0, 0, 120, 50), page);
    b->setTag(1123);
    b->setTitle(title);
    b->setTitleColor(QColor(191, 200, 218));
    b->titleLabel()->setFont(Fonts::font(QStringLiteral("Lato-Regular"), 16));
    b->setUserInteractionEnabled(false);
    return page;
}
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Fonts are loaded before any view is made, because the views below ask Fonts::font for these
    // names.
    Fonts::loadApplicationFonts();
    Window window(QSizeF(1024, 768));
    window.setWindowTitle(QStringLiteral("UI gallery"));
    auto root = ViewController::create<ViewController>();
    window.setRootViewController(root);
    View *v = root->view();
    v->setBackgroundColor(QColor(34, 36, 44));

    addFonts(v);
    addControls(v);
    addImages(v);

    // The source lives on main's stack and is handed to both tables as a pointer; it stays valid
    // because main returns only after exec does.
    GalleryTable tableSource;
    auto *table = new TableView(QRectF(360, 10, 320, 330), v);
    table->setDataSource(&tableSource);
    table->setDelegate(&tableSource);
    table->setSeparatorColor(QColor(47, 51, 56));
    table->setBackgroundColor(QColor(57, 64, 70));

    // This second table shares the data source but is given no delegate, so GalleryTable's header
    // methods are not offered to it.
    auto *row = new TableView(QRectF(360, 350, 320, 90), v, TableView::Orientation::Horizontal);
    row->setRowHeight(110);
    row->setDataSource(&tableSource);
    row->setSeparatorColor(QColor(201, 179, 21));
    row->setBackgroundColor(QColor(57, 64, 70));

    auto *status = caption(v, QRectF(360, 510, 320, 20), QStringLiteral("Lato-Regular"), 13, QString());
    PageLog pageLog(status);
    auto *strip = new CircularPageStrip(QRectF(360, 455, 320, 50), v);
    // Each page is a little over a third of the 320-point strip, so about three pages are visible
    // at once.
    strip->setPageWidth(320 / 3.0 + 1);
    QList<View *> pages;
    const QStringList names{"BREAKFAST", "LUNCH", "DINNER", "DESSERT", "Favorites", "Search"};
    for (int i = 0; i < names.size(); ++i)
        pages << stripPage(names[i], i);
    strip->setPages(pages);
    // The delegate is set before the scroll, so any settle report from that scroll reaches the
    // status label.
    strip->setDelegate(&pageLog);
    strip->scrollToPage(2, false);

    // A phone-sized side menu container, with its menu open.
    auto content = ViewController::create<ViewController>();
    content->view()->setBackgroundColor(QColor(57, 64, 70));
    caption(content->view(), QRectF(120, 200, 180, 30), QStringLiteral("Lato-Bold"), 18, QStringLiteral("Content"));
    auto menu = ViewController::create<ViewController>();
    menu->view()->setBackgroundColor(QColor(27, 29, 32));
    caption(menu->view(), QRectF(15, 20, 180, 30), QStringLiteral("Lato-Regular"), 17, QStringLiteral("Welcome Guest"));
    caption(menu->view(), QRectF(15, 60, 180, 30), QStringLiteral("Lato-Regular"), 17, QStringLiteral("My Favorites"));
    // The container is not the root controller, so it is added as a child of root, and its view is
    // framed and placed in v here by hand.
    auto container = ViewController::create<SideMenuContainer>(content, menu, 200);
    root->addChildViewController(container);
    container->view()->setFrame(QRectF(700, 10, 300, 420));
    v->addSubview(container->view());
    // The menu starts open so the menu side is visible without any interaction.
    container->setMenuState(SideMenuContainer::MenuState::LeftMenuOpen, false);

    // A busy panel under a progress overlay.
    auto *busy = new View(QRectF(700, 450, 300, 150), v);
    busy->setBackgroundColor(QColor(80, 86, 96));
    caption(busy, QRectF(10, 10, 280, 24), QStringLiteral("TitilliumWeb-SemiBold"), 18, QStringLiteral("Loading panel"));
    // showOverlayAddedTo returns the overlay, so its label text is set straight on the result.
    ProgressOverlay::showOverlayAddedTo(busy, false)->setLabelText(QStringLiteral("Loading"));

    window.makeKeyAndVisible();
    const QStringList args = app.arguments();
    // The dialogs open 100 ms after the window is made visible, from the event loop. The lambda
    // captures args and v by reference; both live in main until exec returns.
    QTimer::singleShot(100, [&] {
        if (args.contains(QStringLiteral("--alert"))) {
            auto *alert = new AlertView(QStringLiteral("Brantell"), QStringLiteral("Do you wish to logout?"),
                                        nullptr, QStringLiteral("NO"), {QStringLiteral("YES")});
            alert->show();
        }
        if (args.contains(QStringLiteral("--sheet"))) {
            auto *sheet = new ActionSheet(QStringLiteral("Connect to Device"), nullptr);
            sheet->addButtonWithTitle(QStringLiteral("Kitchen TV"));
            // addButtonWithTitle returns the new button's index, which is passed straight to the
            // setter that marks the button as destructive or cancel.
            sheet->setDestructiveButtonIndex(sheet->addButtonWithTitle(QStringLiteral("Disconnect")));
            sheet->setCancelButtonIndex(sheet->addButtonWithTitle(QStringLiteral("Cancel")));
            sheet->showInView(v);
        }
        if (args.contains(QStringLiteral("--popover"))) {
            // This content is local to the lambda and shadows main's side-menu content, which is
            // also captured by reference.
            auto content = ViewController::create<ViewController>();
            content->view()->setBackgroundColor(Qt::white);
            auto *l = new Label(QRectF(15, 15, 170, 24), content->view());
            l->setText(QStringLiteral("Subtitles: none"));
            auto *pop = new Popover(content, &app);
            pop->setPopoverContentSize(QSizeF(200, 120));
            // The popover points at the Play button's frame in v, the same rectangle that
            // addControls gives it.
            pop->presentFromRect(QRectF(10, 225, 110, 36), v, false);
        }
    });
    return app.exec();
}
