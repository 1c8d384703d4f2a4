#pragma once

#include "platform/ui/View.h"

#include <QFont>
#include <QPointer>

// A view that holds one plain Qt widget (a text editor, say) over its bounds. The widget knows
// nothing of points: the host places it and sizes its lettering for the window's zoom.
class WidgetHost : public View {
    Q_OBJECT
public:
    // Takes `widget` as its child.
    WidgetHost(QWidget *widget, const QRectF &frame, QWidget *parent = nullptr);

    QWidget *widget() const { return m_widget; }
    QFont font() const { return m_font; }
    void setFont(const QFont &font); // in points

protected:
    void layoutSubviews() override;

private:
    QPointer<QWidget> m_widget;
    QFont m_font;
};
