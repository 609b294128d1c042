#pragma once

#include "core/EventLog.h"
#include "core/LoginCheck.h"
#include "core/PasswordSealer.h"
#include "history/HistoryRecorder.h"
#include "link/LinkContext.h"

#include <QString>
#include <memory>
#include <vector>

class CCmStore;
class CIbStore;
class CLauncherDlg;
class ITimerService;
class IMessageBoxService;
class QWidget;
class IFileDialogService;

// How this run of the launcher is placed: where "cmip.conf" lives, where the
// event log and its marker are, and the terminal's ports.
struct LauncherOptions {
    QString programDir;        // empty: the executable's directory
    QString workingDir;        // empty: the process's current directory (the saved login)
    QString logDir;            // empty: workingDir (the event log files)
    QStringList logMarkerDirs; // where "LOGENABLE" is looked for; empty: logDir
    QString historyPath;       // the signal history's SQLite file; empty: no history is kept
    QString keyDir;            // empty: the user's configuration folder (the saved-login key)
    bool secretService = true; // keep that key in the desktop's Secret Service where one runs
    quint16 cmPort = LinkSettings::kDefaultCmPort;
    quint16 ibPort = LinkSettings::kDefaultIbPort;
    QString pepDevicePath; // empty: the default first path of the TCP PEP driver's device
    // Makes the driver's device object; empty: the character device (tests pass a fake).
    std::function<std::unique_ptr<IPepDevice>()> pepDevice;
    // Makes the places that keep the saved-login key, in the order tried;
    // empty: the Secret Service (with secretService) and the key file.
    std::function<std::vector<std::unique_ptr<ILoginKeyStore>>()> keyStores;
};

// The application object: lives for the process, holds the event log, the
// terminal data and the link flags, and offers the page-update services.
class CLauncherApp final {
  public:
    // timers, boxes and file dialogs default to the Qt services; tests pass fakes.
    explicit CLauncherApp(const LauncherOptions& options, ITimerService* timers = nullptr,
                          IMessageBoxService* boxes = nullptr, IFileDialogService* dialogs = nullptr);
    ~CLauncherApp();
    CLauncherApp(const CLauncherApp&) = delete;
    CLauncherApp& operator=(const CLauncherApp&) = delete;

    // Builds the main window (which starts both channels) and keeps it.
    CLauncherDlg* CreateMainWindow();
    CLauncherDlg* mainWindow() const { return m_mainWindow.get(); }

    CEventLog& eventLog() { return m_eventLog; }
    CCmStore& cmStore() { return *m_cmStore; }
    CIbStore& ibStore() { return *m_ibStore; }
    const QString& programDir() const { return m_programDir; }
    ITimerService& timers() { return *m_timers; }
    IMessageBoxService& messageBoxes() { return *m_boxes; }
    IFileDialogService& fileDialogs() { return *m_dialogs; }
    LinkSettings linkSettings() const { return m_linkSettings; }
    const QString& workingDir() const { return m_workingDir; }
    const QString& keyDir() const { return m_keyDir; }
    bool secretService() const { return m_secretService; }
    // Seals the passwords the launcher keeps in its files, with this user's key.
    CPasswordSealer passwordSealer() const;
    const MaintenanceAccounts& maintenanceAccounts() const { return m_maintenance; }
    // The signal history; null when none is kept.
    CHistoryRecorder* history() { return m_history.get(); }

    bool cmLinkUp = false;
    bool ibLinkUp = false;

    // Page-update services: refresh a page only while its menu button is the
    // selected one, and show it when asked. The main window does the work; the
    // core reaches it there directly.
    // "To apply this change, you must reboot the system." with OK and Cancel;
    // true when the operator chose OK.
    bool ConfirmReboot(QWidget* parent);

    void UpdateMesCont(bool show);
    void UpdatePhoneBook(bool show);
    void UpdateCallLog(bool show);
    void UpdateSelfTest(bool show);
    void UpdateAlarmPack(bool show);
    void UpdateStandard(bool show);
    void UpdateStreaming(bool show);
    void UpdateSms(bool show);
    void UpdateSetup(bool show);
    void UpdatePortControl(bool show);
    void UpdatePort(bool show);
    void UpdateUserReg(bool show);
    void UpdateAutoDisconnect(bool show);
    void UpdateSimMenu(bool show);
    void UpdateOption(bool show);
    void UpdateTestConfig(bool show);
    void UpdateConnections();
    void UpdateLoginStatus();

    // The executable's directory with a trailing separator; the root folder
    // when the path cannot be read.
    static QString ProgramDirectoryOf(const QString& executableDir);

  private:
    void postNoticeToMainWindow(int code);

    QString m_programDir;
    QString m_workingDir;
    QString m_keyDir;
    bool m_secretService = true;
    std::function<std::vector<std::unique_ptr<ILoginKeyStore>>()> m_keyStores;
    MaintenanceAccounts m_maintenance;
    LinkSettings m_linkSettings;
    CEventLog m_eventLog;
    std::unique_ptr<CCmStore> m_cmStore;
    std::unique_ptr<CIbStore> m_ibStore;
    std::unique_ptr<ITimerService> m_ownTimers;
    std::unique_ptr<IMessageBoxService> m_ownBoxes;
    std::unique_ptr<IFileDialogService> m_ownDialogs;
    ITimerService* m_timers;
    IMessageBoxService* m_boxes;
    IFileDialogService* m_dialogs;
    std::vector<int> m_noticesBeforeWindow;
    std::unique_ptr<CHistoryRecorder> m_history;
    std::unique_ptr<CLauncherDlg> m_mainWindow;
};
