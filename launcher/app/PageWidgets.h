#pragma once

#include <QString>
#include <QStringList>

class QComboBox;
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
// The settings pages' controls, 24 high: a label, and a drop-down list that
// shows no selection until the page's first refresh.
QLabel* settingLabel(QWidget* parent, const QString& text, int x, int y, int width);
QComboBox* settingCombo(QWidget* parent, const QString& name, int id, const QStringList& items, int x, int y,
                        int width);
} // namespace PageWidgets
