#include "LauncherApp.h"

#include "app/FileDialogService.h"
#include "app/LauncherDlg.h"
#include "app/MessageBoxService.h"
#include "core/LoginKeyStore.h"
#include "core/Messages.h"
#include "core/TimerService.h"
#include "data/CmStore.h"
#include "data/IbStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

CLauncherApp::CLauncherApp(const LauncherOptions& options, ITimerService* timers, IMessageBoxService* boxes,
                           IFileDialogService* dialogs)
    : m_programDir(options.programDir.isEmpty() ? ProgramDirectoryOf(QCoreApplication::applicationDirPath())
                                                : ProgramDirectoryOf(options.programDir)),
      m_workingDir(options.workingDir.isEmpty() ? QDir::currentPath() : options.workingDir),
      m_eventLog(options.logDir.isEmpty() ? m_workingDir : options.logDir), m_cmStore(std::make_unique<CCmStore>()),
      m_ibStore(std::make_unique<CIbStore>())
{
    m_keyDir = options.keyDir.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                                              QStringLiteral("/SatLauncher")
                                        : options.keyDir;
    m_secretService = options.secretService;
    m_keyStores = options.keyStores;
    m_maintenance = MaintenanceAccounts::Load(m_programDir);
    m_maintenance.ApplyTo(*m_ibStore);
    m_linkSettings.programDir = m_programDir;
    m_linkSettings.cmPort = options.cmPort;
    m_linkSettings.ibPort = options.ibPort;
    if (!options.pepDevicePath.isEmpty())
        m_linkSettings.pepDevicePaths.first() = options.pepDevicePath;
    m_linkSettings.pepDevice = options.pepDevice;
    if (!timers) {
        m_ownTimers = std::make_unique<CQtTimerService>();
        timers = m_ownTimers.get();
    }
    if (!boxes) {
        m_ownBoxes = std::make_unique<CQtMessageBoxService>();
        boxes = m_ownBoxes.get();
    }
    if (!dialogs) {
        m_ownDialogs = std::make_unique<CQtFileDialogService>();
        dialogs = m_ownDialogs.get();
    }
    m_timers = timers;
    m_boxes = boxes;
    m_dialogs = dialogs;
    m_eventLog.setNoticePoster([this](int code) { postNoticeToMainWindow(code); });
    m_eventLog.EnableIfMarked(options.logMarkerDirs);
    if (!options.historyPath.isEmpty())
        m_history = std::make_unique<CHistoryRecorder>(m_eventLog, *m_timers,
                                                       HistorySettings::Load(m_programDir, options.historyPath));
}

CPasswordSealer CLauncherApp::passwordSealer() const
{
    if (m_keyStores)
        return CPasswordSealer(m_keyStores());
    return CPasswordSealer(m_keyDir, m_secretService ? CPasswordSealer::KeyPlaces::SecretServiceFirst
                                                     : CPasswordSealer::KeyPlaces::KeyFileOnly);
}

bool CLauncherApp::ConfirmReboot(QWidget* parent)
{
    return m_boxes->Show(parent, QStringLiteral("To apply this change, you must reboot the system."),
                         MB_OKCANCEL | MB_ICONQUESTION) == IDOK;
}

CLauncherApp::~CLauncherApp()
{
    m_timers->setSink({});
    m_mainWindow.reset();
    m_history.reset(); // writes what is still pending
}

QString CLauncherApp::ProgramDirectoryOf(const QString& executableDir)
{
    if (executableDir.isEmpty())
        return QDir::rootPath();
    QString dir = QDir::cleanPath(QDir(executableDir).absolutePath());
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    return dir;
}

CLauncherDlg* CLauncherApp::CreateMainWindow()
{
    m_mainWindow = std::make_unique<CLauncherDlg>(*this);
    m_timers->setSink([this](int id) {
        if (m_mainWindow)
            m_mainWindow->OnTimer(id);
    });
    // A notice raised before the window existed (the log file could not be
    // created at start) is shown once the window can show it.
    for (int code : m_noticesBeforeWindow)
        m_mainWindow->PostNotice(code);
    m_noticesBeforeWindow.clear();
    m_mainWindow->Start();
    return m_mainWindow.get();
}

void CLauncherApp::postNoticeToMainWindow(int code)
{
    if (m_mainWindow)
        m_mainWindow->PostNotice(code);
    else
        m_noticesBeforeWindow.push_back(code);
}

void CLauncherApp::UpdateMesCont(bool show)
{
    if (m_mainWindow)
        m_mainWindow->UpdateMesCont(show);
}

void CLauncherApp::UpdatePhoneBook(bool show)
{
    if (m_mainWindow)
        m_mainWindow->UpdatePhoneBook(show);
}

void CLauncherApp::UpdateCallLog(bool show)
{
    if (m_mainWindow)
        m_mainWindow->UpdateCallLog(show);
}

void CLauncherApp::UpdateSelfTest(bool show)
{
    if (m_mainWindow)
        m_mainWindow->UpdateSelfTest(show);
}

void CLauncherApp::UpdateAlarmPack(bool show)
{
    if (m_mainWindow)
        m_mainWindow->UpdateAlarmPack(show);
}

void CLauncherApp::UpdateStandard(bool show)
{
    if (m_mainWindow)
        m_mainWindow->UpdateStandard(show);
}

void CLauncherApp::UpdateStreaming(bool show)
{
    if (m_mainWindow)
        m_mainWindow->UpdateStreaming(show);
}

void CLauncherApp::UpdateSms(bool show)
{
    if (m_mainWindow)
        m_mainWindow->UpdateSms(show);
}

void CLauncherApp::UpdateSetup(bool show)
{
    if (m_mainWindow)
        m_mainWindow->UpdateSetup(show);
}

void CLauncherApp::UpdatePortControl(bool show)
{
    if (m_mainWindow)
        m_mainWindow->UpdatePortControl(show);
}

void CLauncherApp::UpdatePort(bool show)
{
    if (m_mainWindow)
        m_mainWindow->UpdatePort(show);
}

void CLauncherApp::UpdateUserReg(bool show)
{
    if (m_mainWindow)
        m_mainWindow->UpdateUserReg(show);
}

void CLauncherApp::UpdateAutoDisconnect(bool show)
{
    if (m_mainWindow)
        m_mainWindow->UpdateAutoDisconnect(show);
}

void CLauncherApp::UpdateSimMenu(bool show)
{
    if (m_mainWindow)
        m_mainWindow->UpdateSimMenu(show);
}

void CLauncherApp::UpdateOption(bool show)
{
    if (m_mainWindow)
        m_mainWindow->UpdateOption(show);
}

void CLauncherApp::UpdateTestConfig(bool show)
{
    if (m_mainWindow)
        m_mainWindow->UpdateTestConfig(show);
}

void CLauncherApp::UpdateConnections()
{
    if (m_mainWindow)
        m_mainWindow->UpdateConnections();
}

void CLauncherApp::UpdateLoginStatus()
{
    if (m_mainWindow)
        m_mainWindow->UpdateLoginStatus();
}
