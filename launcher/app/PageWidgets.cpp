#include "app/PageWidgets.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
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

namespace {
QLineEdit* lineEdit(QWidget* parent, const QString& name, int id, int maxLength, int x, int y, int width, int height)
{
    auto* e = new QLineEdit(parent);
    setId(e, name, id);
    if (maxLength > 0)
        e->setMaxLength(maxLength);
    e->setGeometry(x, y, width, height);
    return e;
}
} // namespace

QLineEdit* edit(QWidget* parent, const QString& name, int id, int maxLength, int x, int y, int width)
{
    return lineEdit(parent, name, id, maxLength, x, y, width, 22);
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

QComboBox* settingCombo(QWidget* parent, const QString& name, int id, const QStringList& items, int x, int y, int width,
                        Initial initial)
{
    auto* box = new QComboBox(parent);
    setId(box, name, id);
    box->addItems(items);
    box->setCurrentIndex(initial == Initial::First ? 0 : -1);
    box->setGeometry(x, y, width, 24);
    return box;
}

QLineEdit* settingEdit(QWidget* parent, const QString& name, int id, int maxLength, int x, int y, int width)
{
    return lineEdit(parent, name, id, maxLength, x, y, width, 24);
}

QPushButton* setButton(QWidget* parent, const QString& name, int id, int x, int y)
{
    return button(parent, QStringLiteral("SET"), name, id, x, y);
}

} // namespace PageWidgets
