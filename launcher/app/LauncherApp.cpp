#include "LauncherApp.h"

#include "app/LauncherDlg.h"
#include "app/LoginPage.h"
#include "app/MessageBoxService.h"
#include "core/Messages.h"
#include "core/TimerService.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

CLauncherApp::CLauncherApp(const LauncherOptions& options, ITimerService* timers, IMessageBoxService* boxes)
    : m_programDir(options.programDir.isEmpty()
                       ? ProgramDirectoryOf(QCoreApplication::applicationDirPath())
                       : ProgramDirectoryOf(options.programDir)),
      m_eventLog(options.workingDir.isEmpty() ? QDir::currentPath() : options.workingDir)
{
    m_workingDir = options.workingDir.isEmpty() ? QDir::currentPath() : options.workingDir;
    m_keyDir = options.keyDir.isEmpty()
                   ? QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/SatLauncher")
                   : options.keyDir;
    m_secretService = options.secretService;
    m_maintenance = MaintenanceAccounts::Load(m_programDir);
    m_maintenance.ApplyTo(m_terminalData);
    m_linkSettings.programDir = m_programDir;
    m_linkSettings.cmPort = options.cmPort;
    m_linkSettings.ibPort = options.ibPort;
    if (!timers) {
        m_ownTimers = std::make_unique<CQtTimerService>();
        timers = m_ownTimers.get();
    }
    if (!boxes) {
        m_ownBoxes = std::make_unique<CQtMessageBoxService>();
        boxes = m_ownBoxes.get();
    }
    m_timers = timers;
    m_boxes = boxes;
    m_eventLog.setNoticePoster([this](int code) { postNoticeToMainWindow(code); });
    m_eventLog.EnableIfMarked();
}

CLauncherApp::~CLauncherApp()
{
    m_timers->setSink({});
    m_mainWindow.reset();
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

bool CLauncherApp::updatePage(int buttonId, bool show)
{
    if (!m_mainWindow || !m_mainWindow->IsButtonSelected(buttonId))
        return false;
    CPage* page = m_mainWindow->PageForButton(buttonId);
    page->Refresh();
    if (show)
        page->show();
    return true;
}

void CLauncherApp::UpdateMesCont(bool show)
{
    updatePage(CLauncherDlg::IDC_MES_CONT, show);
    if (m_mainWindow)
        m_mainWindow->UpdateCsIcon();
}

void CLauncherApp::UpdatePhoneBook(bool show)
{
    updatePage(CLauncherDlg::IDC_PHONE_BOOK, show);
}

void CLauncherApp::UpdateCallLog(bool show)
{
    updatePage(CLauncherDlg::IDC_CALL_LOG, show);
}

void CLauncherApp::UpdateSelfTest(bool show)
{
    updatePage(CLauncherDlg::IDC_SELF_TEST, show);
}

void CLauncherApp::UpdateAlarmPack(bool show)
{
    updatePage(CLauncherDlg::IDC_ALARM_PACK, show);
}

void CLauncherApp::UpdateStandard(bool show)
{
    updatePage(CLauncherDlg::IDC_STANDARD, show);
}

void CLauncherApp::UpdateStreaming(bool show)
{
    updatePage(CLauncherDlg::IDC_STREAMING, show);
}

void CLauncherApp::UpdateSms(bool show)
{
    m_eventLog.Write(LOG_NORMAL, QStringLiteral("UpdateSMS:start"));
    updatePage(CLauncherDlg::IDC_SMS, show);
}

void CLauncherApp::UpdateSetup(bool show)
{
    updatePage(CLauncherDlg::IDC_SETUP, show);
}

void CLauncherApp::UpdatePortControl(bool show)
{
    updatePage(CLauncherDlg::IDC_PORT_CONTROL, show);
}

void CLauncherApp::UpdatePort(bool show)
{
    updatePage(CLauncherDlg::IDC_PORT, show);
}

void CLauncherApp::UpdateUserReg(bool show)
{
    updatePage(CLauncherDlg::IDC_USER, show);
}

void CLauncherApp::UpdateAutoDisconnect(bool show)
{
    updatePage(CLauncherDlg::IDC_AUTO_DISCONNECT, show);
}

void CLauncherApp::UpdateSimMenu(bool show)
{
    updatePage(CLauncherDlg::IDC_SIM_MENU, show);
}

void CLauncherApp::UpdateOption(bool show)
{
    updatePage(CLauncherDlg::IDC_OPTION, show);
}

void CLauncherApp::UpdateTestConfig(bool show)
{
    updatePage(CLauncherDlg::IDC_TEST_CONFIG, show);
}

void CLauncherApp::UpdateNetworkSubPage(int subPage, bool show)
{
    // Until the network page has its sub-pages it shows the profile list.
    if (subPage == kProfileSubPage)
        updatePage(CLauncherDlg::IDC_NETWORK, show);
}

void CLauncherApp::UpdateConnections()
{
    UpdateMesCont(false);
    UpdateStandard(false);
    UpdateStreaming(false);
    if (m_mainWindow)
        m_mainWindow->UpdatePsIcon();
}

void CLauncherApp::UpdateLoginStatus()
{
    if (m_mainWindow)
        m_mainWindow->loginPage()->UpdateLoginStatus(cmLinkUp, ibLinkUp, m_terminalData.userTableReceived,
                                                     m_terminalData.status.ready);
}
