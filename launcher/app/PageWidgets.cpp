#include "app/PageWidgets.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

namespace PageWidgets {

void setId(QWidget* widget, const QString& name, int id)
{
    widget->setObjectName(name);
    widget->setProperty("controlId", id);
}

QLabel* label(QWidget* parent, const QString& text, int x, int y, int width)
{
    auto* l = new QLabel(text, parent);
    l->setGeometry(x, y, width, 22);
    return l;
}

QPushButton* button(QWidget* parent, const QString& text, const QString& name, int id, int x, int y)
{
    auto* b = new QPushButton(text, parent);
    setId(b, name, id);
    b->setGeometry(x, y, 80, 26);
    return b;
}

QLabel* settingLabel(QWidget* parent, const QString& text, int x, int y, int width)
{
    auto* l = new QLabel(text, parent);
    l->setGeometry(x, y, width, 24);
    return l;
}

QComboBox* settingCombo(QWidget* parent, const QString& name, int id, const QStringList& items, int x, int y, int width)
{
    auto* box = new QComboBox(parent);
    setId(box, name, id);
    box->addItems(items);
    box->setCurrentIndex(-1); // no selection until the first refresh
    box->setGeometry(x, y, width, 24);
    return box;
}

} // namespace PageWidgets
