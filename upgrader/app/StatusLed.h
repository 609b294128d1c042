/*
 * Declares a lamp widget that shows whatever colour its owner sets, with named presets for common
 * states.
 */
#pragma once

#include <QColor>
#include <QWidget>

// The round status lamp.
class CStatusLed final : public QWidget {
    Q_OBJECT
  public:
    static QColor Idle() { return QColor(211, 211, 211); }
    static QColor Failed() { return QColor(255, 0, 0); }
    static QColor Ok() { return QColor(0, 255, 0); }
    static QColor Bootrom() { return QColor(255, 183, 76); }

    explicit CStatusLed(QWidget* parent = nullptr);

    void setColor(const QColor& color);
    QColor color() const { return m_color; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    // Gives the lamp a defined colour if it is painted before setColor is called.
    QColor m_color = Idle();
};
