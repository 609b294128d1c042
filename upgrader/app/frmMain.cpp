#include "app/frmMain.h"

#include "app/StatusLed.h"
#include "app/UpgraderDialogs.h"
#include "oiu/OiuUnit.h"
#include "package/MainteNoModel.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <algorithm>

#ifndef SAT_UPGRADER_VERSION
#define SAT_UPGRADER_VERSION "0.0.0.0"
#endif
#ifndef SAT_UPGRADER_RELEASE_DATE
#define SAT_UPGRADER_RELEASE_DATE __DATE__
#endif

namespace {
// A progress bar counts in int; long files are shown in proportion.
constexpr qint64 kProgressUnits = 1 << 30;

QLineEdit* VersionBox(QWidget* parent, const QString& name)
{
    auto* box = new QLineEdit(UnknownVersion(), parent);
    box->setObjectName(name);
    box->setReadOnly(true);
    return box;
}
} // namespace

UpgradeFlowSettings FlowSettings(const UpgraderOptions& options, const QString& workingDirectory,
                                 const CUpgraderSettings& settings)
{
    UpgradeFlowSettings flow;
    flow.workingDirectory = workingDirectory;
    if (options.zingPort)
        flow.zing.port = *options.zingPort;
    flow.zing.fallbackAddress = options.fallbackAddress;
    if (options.ftpPort)
        flow.ftpPort = *options.ftpPort;
    flow.ftpAccount = settings.ReadFtpAccount();
    flow.ftpMode = settings.ReadFtpMode();
    flow.manualReset = options.manualReset;
    flow.historyDirectory = options.logDirectory.isEmpty() ? workingDirectory : options.logDirectory;
    return flow;
}

frmMain::frmMain(const UpgraderOptions& options, IUpgraderDialogs& dialogs, IOneShotTimers& timers, QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                              Qt::MSWindowsFixedSizeDialogHint),
      m_options(options), m_dialogs(dialogs),
      m_workingDirectory(options.workingDirectory.isEmpty() ? QDir::currentPath()
                                                            : QDir(options.workingDirectory).absolutePath()),
      m_settings(options.settingsDirectory.isEmpty() ? m_workingDirectory : options.settingsDirectory),
      m_log(options.logDirectory.isEmpty() ? m_workingDirectory : options.logDirectory)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(Caption());
    BuildControls();
    BuildMenus();
    // The smallest size is the designed one; the status line and the
    // progress bar widen with the window.
    resize(420, 250);
    setMinimumSize(420, 250);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    m_log.InitLog();
    m_flow = std::make_unique<CUpgradeFlow>(*this, *this, *this, timers,
                                            FlowSettings(options, m_workingDirectory, m_settings));
    connect(m_flow.get(), &CUpgradeFlow::newVersionsChanged, this, &frmMain::ShowNewVersions);
    m_flow->setPlanScreen(this);
    OiuUnitSettings oiuSettings;
    if (options.oiuPort)
        oiuSettings.telnetPort = *options.oiuPort;
    if (options.oiuFtpPort)
        oiuSettings.ftpPort = *options.oiuFtpPort;
    oiuSettings.localDirectory = m_workingDirectory;
    // The OIU reports through the flow, like every other part.
    m_oiu = std::make_unique<COiuUnit>(timers, m_flow->shell(), m_flow->shell(), m_flow->state(),
                                       m_flow->ftp().driver(), m_flow->ftp(), oiuSettings);
    m_oiu->setAccount(m_settings.ReadOiuAccount());
    m_flow->setOiuUnit(m_oiu.get());

    txtIPAddress->setText(m_settings.ReadAddress());
    txtIPAddressOIU->setText(m_settings.ReadOiuAddress());
    LogMsg(kLogTrace, QStringLiteral("[ status ] : IP address = ") + txtIPAddress->text());
    LogMsg(kLogTrace, QStringLiteral("[ status ] : OIU IP address = ") + txtIPAddressOIU->text());
}

frmMain::~frmMain()
{
    if (m_busy)
        QApplication::restoreOverrideCursor();
    // The flow and the OIU go first: they still talk to this window while
    // they stop.
    m_flow->setOiuUnit(nullptr);
    m_oiu.reset();
    m_flow.reset();
}

void frmMain::BuildControls()
{
    auto* central = new QWidget(this);
    setCentralWidget(central);

    lblIPAddress = new QLabel(QStringLiteral("IP Address:"), central);
    lblIPAddress->setObjectName(QStringLiteral("lblIPAddress"));
    lblIPAddress->setGeometry(12, 12, 150, 22);
    txtIPAddress = new QLineEdit(central);
    txtIPAddress->setObjectName(QStringLiteral("txtIPAddress"));
    txtIPAddress->setGeometry(170, 12, 150, 22);
    // The OIU's address takes the same place while the OIU is contacted.
    lblIPAddressOIU = new QLabel(QStringLiteral("OIU IP Address:"), central);
    lblIPAddressOIU->setObjectName(QStringLiteral("lblIPAddressOIU"));
    lblIPAddressOIU->setGeometry(lblIPAddress->geometry());
    lblIPAddressOIU->hide();
    txtIPAddressOIU = new QLineEdit(central);
    txtIPAddressOIU->setObjectName(QStringLiteral("txtIPAddressOIU"));
    txtIPAddressOIU->setGeometry(txtIPAddress->geometry());
    txtIPAddressOIU->hide();

    statusLED = new CStatusLed(central);
    statusLED->setObjectName(QStringLiteral("statusLED"));
    statusLED->move(370, 11);

    auto* lblNewVersion = new QLabel(QStringLiteral("New system version:"), central);
    lblNewVersion->setObjectName(QStringLiteral("lblNewVersion"));
    lblNewVersion->setGeometry(12, 46, 150, 22);
    auto* lblCurrentVersion = new QLabel(QStringLiteral("Current system version:"), central);
    lblCurrentVersion->setObjectName(QStringLiteral("lblCurrentVersion"));
    lblCurrentVersion->setGeometry(12, 76, 150, 22);
    for (int index = 0; index < 5; ++index) {
        txtNewSoftwareVersion[index] = VersionBox(central, QStringLiteral("txtNewSoftwareVersion%1").arg(index));
        txtCurrentSoftwareVersion[index] =
            VersionBox(central, QStringLiteral("txtCurrentSoftwareVersion%1").arg(index));
        txtNewSoftwareVersion[index]->setGeometry(170, 46, 150, 22);
        txtCurrentSoftwareVersion[index]->setGeometry(170, 76, 150, 22);
        // Only the system version is shown; the rest is for the logic and the
        // maintenance-number window.
        txtNewSoftwareVersion[index]->setVisible(index == 0);
        txtCurrentSoftwareVersion[index]->setVisible(index == 0);
    }

    cmdUpgrade = new QPushButton(QStringLiteral("&Upgrade"), central);
    cmdUpgrade->setObjectName(QStringLiteral("cmdUpgrade"));
    cmdUpgrade->setToolTip(QStringLiteral("Upgrade software"));
    cmdUpgrade->setGeometry(170, 110, 100, 28);
    connect(cmdUpgrade, &QPushButton::clicked, this, &frmMain::cmdUpgrade_Click);

    sbUpgrade = new QLineEdit(central);
    sbUpgrade->setObjectName(QStringLiteral("sbUpgrade"));
    sbUpgrade->setReadOnly(true);
    sbUpgrade->setGeometry(12, 150, 396, 22);
    ProgressBar = new QProgressBar(central);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setGeometry(12, 180, 396, 20);
    ProgressBar->setRange(0, 100);
    ProgressBar->setValue(0);
    ProgressBar->setTextVisible(false);
    logBox = new QListWidget(central);
    logBox->setObjectName(QStringLiteral("logBox"));
    logBox->hide();
}

void frmMain::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    // The status line and the progress bar span the window, 12 px from
    // either side; the rest keeps its place.
    const int width = std::max(centralWidget()->width() - 24, 396);
    sbUpgrade->resize(width, sbUpgrade->height());
    ProgressBar->resize(width, ProgressBar->height());
}

void frmMain::BuildMenus()
{
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    mnuFileExit = file->addAction(QStringLiteral("&Exit"));
    mnuFileExit->setObjectName(QStringLiteral("mnuFileExit"));
    connect(mnuFileExit, &QAction::triggered, this, &QWidget::close);

    QMenu* tools = menuBar()->addMenu(QStringLiteral("&Tools"));
    cmdGetSoftwareVersion = tools->addAction(QStringLiteral("&Get System Version"));
    cmdGetSoftwareVersion->setObjectName(QStringLiteral("cmdGetSoftwareVersion"));
    connect(cmdGetSoftwareVersion, &QAction::triggered, this, [this] {
        if (!m_flow->IsOperationRunning())
            m_flow->GetCurrentSoftwareVersion();
    });
    cmdDispMaintenanceNo = tools->addAction(QStringLiteral("&Display Maintenance No."));
    cmdDispMaintenanceNo->setObjectName(QStringLiteral("cmdDispMaintenanceNo"));
    connect(cmdDispMaintenanceNo, &QAction::triggered, this, &frmMain::cmdDispMaintenanceNo_Click);
    cmdDeleteModemSetting = tools->addAction(QStringLiteral("&Delete Modem Setting"));
    cmdDeleteModemSetting->setObjectName(QStringLiteral("cmdDeleteModemSetting"));
    cmdDeleteModemSetting->setEnabled(false);
    connect(cmdDeleteModemSetting, &QAction::triggered, this, [this] { m_flow->DeleteModemSetting(); });
    cmdDeleteUpdateLog = tools->addAction(QStringLiteral("&Delete Update Log"));
    cmdDeleteUpdateLog->setObjectName(QStringLiteral("cmdDeleteUpdateLog"));
    cmdDeleteUpdateLog->setEnabled(false);
    connect(cmdDeleteUpdateLog, &QAction::triggered, this, [this] { m_flow->DeleteUpdateLog(); });
    tools->addSeparator();
    // Reading the history touches nothing: it stays usable while an operation runs.
    cmdShowHistory = tools->addAction(QStringLiteral("Upgrade &History..."));
    cmdShowHistory->setObjectName(QStringLiteral("cmdShowHistory"));
    connect(cmdShowHistory, &QAction::triggered, this, &frmMain::cmdShowHistory_Click);

    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    mnuHelpAbout = help->addAction(QStringLiteral("&About Darudiza..."));
    mnuHelpAbout->setObjectName(QStringLiteral("mnuHelpAbout"));
    connect(mnuHelpAbout, &QAction::triggered, this, &frmMain::mnuHelpAbout_Click);
}

bool frmMain::Startup()
{
    if (m_dialogs.RunStartDialog(this)) {
        EndProgram();
        return false;
    }
    m_flow->StartUp();
    return true;
}

QColor frmMain::ledColor() const
{
    return statusLED->color();
}

void frmMain::ShowNewVersions()
{
    const ComponentVersions& versions = m_flow->versions();
    for (int index = 0; index < kComponentCount; ++index)
        txtNewSoftwareVersion[index]->setText(versions.newVersion[index]);
    const PackageFiles& files = m_flow->packageReader().files();
    m_oiu->setPackage({files.oiuFile, files.oiuFile.isEmpty() ? QString() : files.LocalPath(files.oiuFile),
                       versions.newVersion[kComponentOiu]});
}

void frmMain::cmdUpgrade_Click()
{
    m_flow->StartUploading();
}

void frmMain::cmdDispMaintenanceNo_Click()
{
    LogMsg(kLogTrace, QStringLiteral("[ function call ] : Calling cmdDispMaintenanceNo_Click()"));
    m_dialogs.ShowMainteNo(this, BuildMainteNoModel(m_flow->versions()));
}

void frmMain::cmdShowHistory_Click()
{
    const CUpgradeHistory& history = m_flow->history();
    QStringList lines;
    for (const UpgradeRecord& record : history.Read())
        lines << HistoryListText(record);
    m_dialogs.ShowHistory(this, lines, history.filePath());
}

QString frmMain::AboutText()
{
    return Caption() + QStringLiteral("\r\n") + QStringLiteral("for SKYLAN Terminals") + QStringLiteral("\r\n") +
           QStringLiteral("SatTools upgrader team") + QStringLiteral("\r\n") + QStringLiteral("\r\n") +
           QStringLiteral("Version ") + QStringLiteral(SAT_UPGRADER_VERSION) + QStringLiteral("\r\n") +
           QStringLiteral("Release date: ") + QStringLiteral(SAT_UPGRADER_RELEASE_DATE);
}

void frmMain::mnuHelpAbout_Click()
{
    ShowMessage(AboutText(), MessageIcon::Information);
}

// ---- IUpgraderShell

void frmMain::LogMsg(int level, const QString& text)
{
    m_log.LogMsg(level, text);
}

void frmMain::SetBusy(bool on)
{
    if (on == m_busy)
        return;
    m_busy = on;
    if (on)
        QApplication::setOverrideCursor(Qt::BusyCursor);
    else
        QApplication::restoreOverrideCursor();
}

void frmMain::EnableControls(bool on)
{
    for (QAction* action : {cmdGetSoftwareVersion, cmdDispMaintenanceNo, mnuFileExit})
        action->setEnabled(on);
    cmdUpgrade->setEnabled(on);
    txtIPAddress->setEnabled(on);
    txtIPAddressOIU->setEnabled(on);
    // The terminal's stored settings and logs may only go while its boot
    // loader runs.
    const bool deletes = on && m_flow && m_flow->state().bootromMode;
    cmdDeleteModemSetting->setEnabled(deletes);
    cmdDeleteUpdateLog->setEnabled(deletes);
}

void frmMain::SetStatusLed(bool ok)
{
    if (!ok)
        statusLED->setColor(CStatusLed::Failed());
    else if (m_flow && m_flow->state().bootromMode)
        statusLED->setColor(CStatusLed::Bootrom());
    else
        statusLED->setColor(CStatusLed::Ok());
}

void frmMain::SetStatus(const QString& text)
{
    sbUpgrade->setText(text);
}

void frmMain::AddLogBox(const QString& text)
{
    logBox->addItem(text);
}

void frmMain::ShowMessage(const QString& text, MessageIcon icon, const QString& title)
{
    m_dialogs.ShowMessage(this, text, icon, title.isEmpty() ? Caption() : title);
}

int frmMain::ProgressUnits(qint64 bytes, qint64 maximum)
{
    if (maximum <= kProgressUnits)
        return static_cast<int>(bytes);
    return static_cast<int>(bytes * kProgressUnits / maximum);
}

void frmMain::SetProgressRange(qint64 maximum)
{
    m_progressMaximum = qMax<qint64>(0, maximum);
    ProgressBar->setRange(0, ProgressUnits(m_progressMaximum, m_progressMaximum));
}

void frmMain::SetProgressValue(qint64 value)
{
    ProgressBar->setValue(ProgressUnits(qBound<qint64>(0, value, m_progressMaximum), m_progressMaximum));
}

QString frmMain::TerminalAddressText() const
{
    return txtIPAddress->text();
}

void frmMain::SetTerminalAddressText(const QString& address)
{
    txtIPAddress->setText(address);
}

void frmMain::SetCurrentVersion(int index, const QString& version)
{
    if (index >= 0 && index < kComponentCount)
        txtCurrentSoftwareVersion[index]->setText(version);
}

void frmMain::EndProgram()
{
    if (m_programEnded)
        return;
    m_programEnded = true;
    emit programEnding();
    // Ends after the handler that asked for it has returned.
    QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

// ---- IOiuShell

void frmMain::ShowOiuAddress(bool show)
{
    lblIPAddress->setVisible(!show);
    txtIPAddress->setVisible(!show);
    lblIPAddressOIU->setVisible(show);
    txtIPAddressOIU->setVisible(show);
}

QString frmMain::OiuAddressText() const
{
    return txtIPAddressOIU->text().trimmed();
}

void frmMain::WriteOiuAddressSetting(const QString& address)
{
    m_settings.WriteOiuAddress(address);
}

bool frmMain::AskYesNo(const QString& text)
{
    return m_dialogs.AskYesNo(this, text, Caption());
}

void frmMain::WriteTerminalAddress(const QString& address)
{
    m_settings.WriteAddress(address);
}

bool frmMain::ConfirmUpgradePlan(const QStringList& planLines)
{
    return m_dialogs.ConfirmUpgradePlan(this, planLines);
}

// ---- closing

void frmMain::closeEvent(QCloseEvent* event)
{
    if (!m_closed) {
        m_closed = true;
        m_programEnded = true;
        LogMsg(kLogTrace, QStringLiteral("[ function call ] : Calling Form_QueryUnload()"));
        m_flow->Shutdown();
        if (m_options.startUnitInfo)
            StartUnitInfo();
    }
    event->accept();
}

void frmMain::StartUnitInfo()
{
    const QString directory = QDir::cleanPath(QDir(m_workingDirectory).absoluteFilePath(QStringLiteral("../UnitInfo")));
    const QString program = QDir(directory).filePath(QStringLiteral("UnitInfoUpgrader"));
    if (!QFileInfo(program).isExecutable()) {
        LogMsg(kLogError, QStringLiteral("[ ERROR ] : UnitInfoUpgrader not found: ") + program);
        return;
    }
    if (QProcess::startDetached(program, {}, directory))
        LogMsg(kLogTrace, QStringLiteral("[ status ] : Started ") + program);
    else
        LogMsg(kLogError, QStringLiteral("[ ERROR ] : UnitInfoUpgrader could not be started: ") + program);
}
