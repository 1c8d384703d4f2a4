#pragma once

#include "platform/ui/Control.h"
#include "platform/ui/Image.h"

#include <QHash>

class Label;

// A custom button: background picture, picture and title, each per state. A state without its
// own value uses the selected value (when selected), then the normal one. Without a
// highlighted or disabled picture the normal one is darkened or dimmed.
class Button : public Control {
    Q_OBJECT
public:
    explicit Button(const QRectF &frame = QRectF(), QWidget *parent = nullptr);

    void setImage(const Image &image, State state = Normal);
    Image imageForState(State state) const;
    void setBackgroundImage(const Image &image, State state = Normal);
    Image backgroundImageForState(State state) const;
    void setTitle(const QString &title, State state = Normal);
    QString titleForState(State state) const;
    void setTitleColor(const QColor &color, State state = Normal);
    QColor titleColorForState(State state) const;
    void setTitleShadowColor(const QColor &color, State state = Normal);

    QString currentTitle() const { return titleForState(state()); }
    Image currentImage() const { return imageForState(state()); }

    // Font, shadow offset, alignment and line count of the title are set here.
    Label *titleLabel() const { return m_titleLabel; }

    void setEnabled(bool enabled) override;
    void setSelected(bool selected) override;
    void setHighlighted(bool highlighted) override;

    QSizeF sizeThatFits(const QSizeF &size) const override;
    void layoutSubviews() override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    template <class T>
    T valueFor(const QHash<int, T> &values, State state) const;
    void refreshTitle();
    QRectF imageRect() const;

    QHash<int, Image> m_images;
    QHash<int, Image> m_backgrounds;
    QHash<int, QString> m_titles;
    QHash<int, QColor> m_titleColors;
    QHash<int, QColor> m_shadowColors;
    Label *m_titleLabel;
};
