#pragma once

#include "app/UpgradeFlow.h"
#include "app/UpgraderLog.h"
#include "app/UpgraderOptions.h"
#include "app/UpgraderSettings.h"
#include "core/OiuShell.h"
#include "core/UpgraderShell.h"

#include <QMainWindow>
#include <array>
#include <memory>

class COiuUnit;
class CStatusLed;
class IOneShotTimers;
class IUpgraderDialogs;
class QAction;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;

// What the flow is given from the command line and the settings file.
UpgradeFlowSettings FlowSettings(const UpgraderOptions& options, const QString& workingDirectory,
                                 const CUpgraderSettings& settings);

// SatUpgrader's main window: addresses, versions, the lamp, the status line
// and the progress bar, with the Upgrade button and the menus. It is the
// shell the flow and its parts report to.
class frmMain final : public QMainWindow,
                      public IUpgraderShell,
                      public IOiuShell,
                      public IAddressSetting,
                      public IPlanScreen {
    Q_OBJECT
  public:
    frmMain(const UpgraderOptions& options, IUpgraderDialogs& dialogs, IOneShotTimers& timers,
            QWidget* parent = nullptr);
    ~frmMain() override;

    static QString Caption() { return QStringLiteral("Skylan Darudiza"); }
    static QString AboutText();

    // The start dialog, then (unless the operator leaves it for later) the
    // package and the terminal's versions. False when the program is to end.
    bool Startup();

    CUpgradeFlow& flow() { return *m_flow; }
    COiuUnit& oiu() { return *m_oiu; }
    CUpgraderSettings& settings() { return m_settings; }
    CUpgraderLog& log() { return m_log; }
    QString workingDirectory() const { return m_workingDirectory; }
    bool programEnded() const { return m_programEnded; }
    bool busy() const { return m_busy; }
    QColor ledColor() const;

    // IUpgraderShell
    void LogMsg(int level, const QString& text) override;
    void SetBusy(bool on) override;
    void EnableControls(bool on) override;
    void SetStatusLed(bool ok) override;
    void SetStatus(const QString& text) override;
    void AddLogBox(const QString& text) override;
    void ShowMessage(const QString& text, MessageIcon icon, const QString& title = {}) override;
    void SetProgressRange(qint64 maximum) override;
    void SetProgressValue(qint64 value) override;
    QString TerminalAddressText() const override;
    void SetTerminalAddressText(const QString& address) override;
    void SetCurrentVersion(int index, const QString& version) override;
    void EndProgram() override;

    // IOiuShell
    void ShowOiuAddress(bool show) override;
    QString OiuAddressText() const override;
    void WriteOiuAddressSetting(const QString& address) override;
    bool AskYesNo(const QString& text) override;

    // IAddressSetting
    void WriteTerminalAddress(const QString& address) override;

    // IPlanScreen
    bool ConfirmUpgradePlan(const QStringList& planLines) override;

  signals:
    void programEnding();

  protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void BuildControls();
    void BuildMenus();
    void ShowNewVersions();
    void cmdUpgrade_Click();
    void cmdDispMaintenanceNo_Click();
    void cmdShowHistory_Click();
    void mnuHelpAbout_Click();
    void StartUnitInfo();
    static int ProgressUnits(qint64 bytes, qint64 maximum);

    UpgraderOptions m_options;
    IUpgraderDialogs& m_dialogs;
    QString m_workingDirectory;
    CUpgraderSettings m_settings;
    CUpgraderLog m_log;
    std::unique_ptr<CUpgradeFlow> m_flow;
    std::unique_ptr<COiuUnit> m_oiu;

    QLabel* lblIPAddress = nullptr;
    QLineEdit* txtIPAddress = nullptr;
    QLabel* lblIPAddressOIU = nullptr;
    QLineEdit* txtIPAddressOIU = nullptr;
    CStatusLed* statusLED = nullptr;
    std::array<QLineEdit*, 5> txtNewSoftwareVersion{};
    std::array<QLineEdit*, 5> txtCurrentSoftwareVersion{};
    QPushButton* cmdUpgrade = nullptr;
    QLineEdit* sbUpgrade = nullptr;
    QProgressBar* ProgressBar = nullptr;
    QListWidget* logBox = nullptr;
    QAction* mnuFileExit = nullptr;
    QAction* cmdGetSoftwareVersion = nullptr;
    QAction* cmdDispMaintenanceNo = nullptr;
    QAction* cmdDeleteModemSetting = nullptr;
    QAction* cmdDeleteUpdateLog = nullptr;
    QAction* cmdShowHistory = nullptr;
    QAction* mnuHelpAbout = nullptr;

    bool m_busy = false;
    bool m_programEnded = false;
    bool m_closed = false;
    qint64 m_progressMaximum = 0;
};
