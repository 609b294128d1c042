#include "app/frmMainteNo.h"

#include "package/MainteNoModel.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
// Boxes are named after the row: txtNewCM, txtCurCM, ...
QString RowName(const QString& label)
{
    QString name = label;
    name.remove(QLatin1Char(':'));
    return name;
}

QLineEdit* ReadOnlyBox(const QString& text, const QString& name, QWidget* parent)
{
    auto* box = new QLineEdit(text, parent);
    box->setReadOnly(true);
    box->setObjectName(name);
    return box;
}
} // namespace

frmMainteNo::frmMainteNo(const MainteNoModel& model, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmMainteNo"));
    setWindowTitle(model.caption);
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(model.newHeader, this), 0, 1);
    grid->addWidget(new QLabel(model.currentHeader, this), 0, 2);
    int row = 1;
    for (const MainteNoRow& entry : model.rows) {
        const QString name = RowName(entry.label);
        grid->addWidget(new QLabel(entry.label, this), row, 0);
        grid->addWidget(ReadOnlyBox(entry.newVersion, QStringLiteral("txtNew") + name, this), row, 1);
        grid->addWidget(ReadOnlyBox(entry.currentVersion, QStringLiteral("txtCur") + name, this), row, 2);
        ++row;
    }
    auto* ok = new QPushButton(model.okText, this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    grid->addWidget(ok, row, 2, Qt::AlignRight);
    setFixedSize(sizeHint());
}
