#include "app/UpgraderDialogs.h"

#include "app/frmMainteNo.h"
#include "app/frmUpgrade.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QMessageBox::Icon BoxIcon(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Information:
        return QMessageBox::Information;
    case MessageIcon::Warning:
        return QMessageBox::Warning;
    case MessageIcon::Critical:
        return QMessageBox::Critical;
    case MessageIcon::Question:
        return QMessageBox::Question;
    }
    // A value not handled above gives a box without an icon.
    return QMessageBox::NoIcon;
}
} // namespace

std::unique_ptr<QMessageBox> CQtUpgraderDialogs::BuildBox(QWidget* parent, QMessageBox::Icon icon, const QString& text,
                                                          const QString& title, QMessageBox::StandardButtons buttons)
{
    // A dialog of the main window, placed here: there may be no window
    // manager to centre or frame it.
    QWidget* owner = parent ? parent->window() : nullptr;
    auto box = std::make_unique<QMessageBox>(icon, title, text, buttons, owner);
    box->setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint);
    box->setWindowTitle(title);
    box->setStyleSheet(QStringLiteral("QMessageBox { border: 1px solid palette(shadow); }"));
    box->adjustSize();
    if (owner)
        box->move(owner->frameGeometry().center() - box->rect().center());
    return box;
}

void CQtUpgraderDialogs::ShowMessage(QWidget* parent, const QString& text, MessageIcon icon, const QString& title)
{
    BuildBox(parent, BoxIcon(icon), text, title, QMessageBox::Ok)->exec();
}

bool CQtUpgraderDialogs::AskYesNo(QWidget* parent, const QString& text, const QString& title)
{
    return BuildBox(parent, QMessageBox::Question, text, title, QMessageBox::Yes | QMessageBox::No)->exec() ==
           QMessageBox::Yes;
}

bool CQtUpgraderDialogs::RunStartDialog(QWidget* parent)
{
    frmUpgrade dialog(parent);
    dialog.exec();
    // The answer is the dialog's own flag; the result of exec() is not used.
    return dialog.blnExitApplication;
}

bool CQtUpgraderDialogs::ConfirmUpgradePlan(QWidget* parent, const QStringList& planLines)
{
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("frmUpgradePlan"));
    dialog.setWindowTitle(QStringLiteral("Skylan Darudiza - Upgrade plan"));
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(QStringLiteral("Nothing has been written to the terminal yet. This is what the "
                                                "upgrade will do:"),
                                 &dialog));
    auto* text = new QPlainTextEdit(planLines.join(u'\n'), &dialog);
    text->setObjectName(QStringLiteral("txtPlan"));
    text->setReadOnly(true);
    text->setLineWrapMode(QPlainTextEdit::NoWrap);
    text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    layout->addWidget(text);
    auto* buttons = new QDialogButtonBox(&dialog);
    buttons->addButton(QStringLiteral("&Upgrade"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QDialogButtonBox::Cancel);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    dialog.resize(620, 420);
    return dialog.exec() == QDialog::Accepted;
}

void CQtUpgraderDialogs::ShowHistory(QWidget* parent, const QStringList& lines, const QString& filePath)
{
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("frmUpgradeHistory"));
    dialog.setWindowTitle(QStringLiteral("Skylan Darudiza - Upgrade history"));
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(filePath, &dialog));
    auto* list = new QListWidget(&dialog);
    list->setObjectName(QStringLiteral("lstHistory"));
    list->addItems(lines.isEmpty() ? QStringList{QStringLiteral("No upgrade recorded yet.")} : lines);
    layout->addWidget(list);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    layout->addWidget(buttons);
    dialog.resize(760, 300);
    dialog.exec();
}

void CQtUpgraderDialogs::ShowMainteNo(QWidget* parent, const MainteNoModel& model)
{
    frmMainteNo window(model, parent);
    window.exec();
}
