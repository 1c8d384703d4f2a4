/*
 * Keeps a hosted Qt widget covering the view's bounds, refitting it and rescaling its font on
 * every layout.
 */
#include "platform/ui/WidgetHost.h"

WidgetHost::WidgetHost(QWidget *widget, const QRectF &frame, QWidget *parent)
    : View(frame, parent), m_widget(widget), m_font(widget->font())
{
    widget->setParent(this);
    widget->show();
    layoutSubviews();
}

void WidgetHost::setFont(const QFont &font)
{
    m_font = font;
    layoutSubviews();
}

void WidgetHost::layoutSubviews()
{
    if (!m_widget)
        return;
    m_widget->setGeometry(widgetRect(bounds()));
    // Scaled from the stored font, never from the widget's current one.
    m_widget->setFont(scaledFont(m_font));
}
