/*
 * Shows boxes and windows modally: each call builds one on the stack, runs exec() and returns once
 * it is closed, while events are still processed.
 */
#include "app/UpgraderDialogs.h"

#include "app/frmMainteNo.h"
#include "app/frmUpgrade.h"

#include <QMessageBox>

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

void CQtUpgraderDialogs::ShowMessage(QWidget* parent, const QString& text, MessageIcon icon, const QString& title)
{
    QMessageBox box(BoxIcon(icon), title, text, QMessageBox::Ok, parent);
    box.exec();
}

bool CQtUpgraderDialogs::AskYesNo(QWidget* parent, const QString& text, const QString& title)
{
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No, parent);
    // Any other way of closing the box, Escape included, counts as no.
    return box.exec() == QMessageBox::Yes;
}

bool CQtUpgraderDialogs::RunStartDialog(QWidget* parent)
{
    frmUpgrade dialog(parent);
    dialog.exec();
    // The answer is the dialog's own flag; the result of exec() is not used.
    return dialog.blnExitApplication;
}

void CQtUpgraderDialogs::ShowMainteNo(QWidget* parent, const MainteNoModel& model)
{
    frmMainteNo window(model, parent);
    window.exec();
}
