#pragma once

#include "platform/ui/View.h"

#include <QStringList>

class Button;
class CircularPageStrip;
class ImageView;
class Label;
class TableView;

// The phone root screen's layout: the top bar (menu, logo, cast and search buttons), the
// circular strip of pages under its pointer, the caption banner naming what is shown, and the
// table of tiles. The screen gives the buttons their actions and the strip and table their
// delegates.
class VelCategoryView : public View {
    Q_OBJECT
public:
    static constexpr qreal kWidth = 320;
    static constexpr qreal kHeight = 568;
    static constexpr int kPageButtonTag = 1123;

    explicit VelCategoryView(QWidget *parent = nullptr);

    Button *menuButton() const { return m_menuButton; }
    Button *logoButton() const { return m_logoButton; }
    Button *castButton() const { return m_castButton; }
    Button *searchButton() const { return m_searchButton; }
    CircularPageStrip *pageStrip() const { return m_pageStrip; }
    ImageView *banner() const { return m_banner; }
    Label *caption() const { return m_caption; }
    TableView *table() const { return m_table; }
    // True once every tile in view of the table shows its picture.
    bool showsTilePicturesInView() const;

    // One page per name, the strip at the first.
    void setPageNames(const QStringList &names);
    // The centred page's title stands out.
    void highlightPage(View *centred);
    static Button *pageButton(View *page);
    // The banner fits the caption's text.
    void setCaption(const QString &text);
    // Above an overlay shown since the strip was built, the strip stays usable.
    void raisePageStrip();

private:
    void buildTopBar();

    Button *m_menuButton = nullptr;
    Button *m_logoButton = nullptr;
    Button *m_castButton = nullptr;
    Button *m_searchButton = nullptr;
    CircularPageStrip *m_pageStrip = nullptr;
    ImageView *m_pointer = nullptr;
    ImageView *m_banner = nullptr;
    Label *m_caption = nullptr;
    TableView *m_table = nullptr;
};
