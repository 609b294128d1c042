#pragma once

#include <QString>

class QLabel;
class QPushButton;
class QWidget;

// Building blocks the pages share.
namespace PageWidgets {
// The object name tests find a control by, and its dialog control id.
void setId(QWidget* widget, const QString& name, int id);
QLabel* label(QWidget* parent, const QString& text, int x, int y, int width);
// An 80 x 26 push button.
QPushButton* button(QWidget* parent, const QString& text, const QString& name, int id, int x, int y);
} // namespace PageWidgets
