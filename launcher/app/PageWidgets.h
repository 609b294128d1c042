#pragma once

#include <QString>
#include <QStringList>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// Building blocks the pages share.
namespace PageWidgets {
// The object name tests find a control by, and its dialog control id.
void setId(QWidget* widget, const QString& name, int id);
QLabel* label(QWidget* parent, const QString& text, int x, int y, int width);
// A 22-high edit beside such a label; maxLength 0 keeps the edit's own limit.
QLineEdit* edit(QWidget* parent, const QString& name, int id, int maxLength, int x, int y, int width);
// An 80 x 26 push button.
QPushButton* button(QWidget* parent, const QString& text, const QString& name, int id, int x, int y);
// The settings pages' controls, 24 high: a label, and a drop-down list that
// shows no selection until the page's first refresh.
QLabel* settingLabel(QWidget* parent, const QString& text, int x, int y, int width);
enum class Initial { None, First };
QComboBox* settingCombo(QWidget* parent, const QString& name, int id, const QStringList& items, int x, int y, int width,
                        Initial initial = Initial::None);
// A 24-high edit; maxLength 0 keeps the edit's own limit.
QLineEdit* settingEdit(QWidget* parent, const QString& name, int id, int maxLength, int x, int y, int width);
// A settings page's 80 x 26 "SET" button.
QPushButton* setButton(QWidget* parent, const QString& name, int id, int x, int y);
} // namespace PageWidgets
