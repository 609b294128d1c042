#pragma once

#include "core/UpgraderShell.h"

#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <memory>

class QWidget;
struct MainteNoModel;

// The modal boxes and dialogs of the main window, behind one service so that
// tests can answer them.
class IUpgraderDialogs {
  public:
    virtual ~IUpgraderDialogs() = default;
    virtual void ShowMessage(QWidget* parent, const QString& text, MessageIcon icon, const QString& title) = 0;
    // Yes and No with a question icon; true for Yes.
    virtual bool AskYesNo(QWidget* parent, const QString& text, const QString& title) = 0;
    // The start dialog frmUpgrade; true when the program is to end
    // (blnExitApplication).
    virtual bool RunStartDialog(QWidget* parent) = 0;
    // The maintenance-number window frmMainteNo.
    virtual void ShowMainteNo(QWidget* parent, const MainteNoModel& model) = 0;
    // The pre-flight screen: the upgrade plan, one line each, with "Upgrade"
    // and "Cancel"; true when the operator goes ahead.
    virtual bool ConfirmUpgradePlan(QWidget* parent, const QStringList& planLines) = 0;
    // The upgrade history, one line per upgrade, oldest first.
    virtual void ShowHistory(QWidget* parent, const QStringList& lines, const QString& filePath) = 0;
};

// The real boxes: QMessageBox and the two dialogs.
class CQtUpgraderDialogs final : public IUpgraderDialogs {
  public:
    void ShowMessage(QWidget* parent, const QString& text, MessageIcon icon, const QString& title) override;
    bool AskYesNo(QWidget* parent, const QString& text, const QString& title) override;
    // The box those two run: a titled, framed dialog of the parent's window,
    // centred on it.
    static std::unique_ptr<QMessageBox> BuildBox(QWidget* parent, QMessageBox::Icon icon, const QString& text,
                                                 const QString& title, QMessageBox::StandardButtons buttons);
    bool RunStartDialog(QWidget* parent) override;
    void ShowMainteNo(QWidget* parent, const MainteNoModel& model) override;
    bool ConfirmUpgradePlan(QWidget* parent, const QStringList& planLines) override;
    void ShowHistory(QWidget* parent, const QStringList& lines, const QString& filePath) override;
};
