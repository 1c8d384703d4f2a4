#pragma once

#include "platform/ui/View.h"

class QPainter;
class QPixmap;
class QTimer;

// A spinning busy indicator: white large (37 x 37), white or grey (20 x 20). Hidden while
// stopped unless told otherwise. It only ticks while it animates.
class ActivityIndicator : public View {
    Q_OBJECT
public:
    enum class Style { WhiteLarge, White, Gray };

    explicit ActivityIndicator(Style style = Style::White, QWidget *parent = nullptr);

    Style style() const { return m_style; }
    void setStyle(Style style);
    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    bool hidesWhenStopped() const { return m_hidesWhenStopped; }
    void setHidesWhenStopped(bool hides);

    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return m_animating; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap spokes(qreal devicePixelRatio) const;
    void drawSpokes(QPainter &painter) const;

    Style m_style;
    QColor m_color;
    bool m_hidesWhenStopped = true;
    bool m_animating = false;
    int m_step = 0;
    QTimer *m_timer;
};
