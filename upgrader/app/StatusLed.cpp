/*
 * Draws a filled circle of fixed size; setting a colour stores it and schedules a repaint, and the
 * paint handler reads it back.
 */
#include "app/StatusLed.h"

#include <QPainter>

CStatusLed::CStatusLed(QWidget* parent) : QWidget(parent)
{
    setFixedSize(24, 24);
}

void CStatusLed::setColor(const QColor& color)
{
    m_color = color;
    update();
}

void CStatusLed::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::darkGray, 1));
    painter.setBrush(m_color);
    painter.drawEllipse(rect().adjusted(1, 1, -1, -1));
}
