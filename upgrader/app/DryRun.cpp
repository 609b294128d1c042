/*
 * Reads versions and flash contents from the terminal without a window and prints the resulting
 * upgrade plan. One console object takes the place of the three interfaces the flow talks to, and
 * the event loop runs until the version retrieval is over. Only then is the plan read, because it
 * is built from the address, versions and boot mode the retrieval left in the flow. The upload
 * sequence is not started here.
 */
#include "app/DryRun.h"

#include "app/UpgradeFlow.h"
#include "app/UpgraderLog.h"
#include "app/UpgraderSettings.h"
#include "app/frmMain.h"
#include "core/BlockingRoutine.h"
#include "core/OneShotTimers.h"

#include <QDir>

namespace {
// The window's part, on the console: boxes go to err, the log to its file;
// nothing is kept of the addresses that answered.
class CDryRunShell final : public IUpgraderShell, public IOiuShell, public IAddressSetting {
  public:
    // Log and stream are held by reference and must outlive this object; the address is its own
    // copy.
    CDryRunShell(CUpgraderLog& log, QString address, QTextStream& err)
        : m_log(log), m_address(std::move(address)), m_err(err)
    {
    }

    // Set when the flow gives up, for instance over a package for the other model; it ends the
    // wait and makes the run fail.
    bool ended = false;
    // Kept because the last status before a failure is printed as its reason.
    QString lastStatus;

    void LogMsg(int level, const QString& text) override { m_log.LogMsg(level, text); }
    void SetBusy(bool) override {}
    void EnableControls(bool) override {}
    void SetStatusLed(bool) override {}
    void SetStatus(const QString& text) override { lastStatus = text; }
    void AddLogBox(const QString&) override {}
    void ShowMessage(const QString& text, MessageIcon, const QString&) override
    {
        // A copy, because replace() changes the string in place and the box texts carry CR LF.
        QString line = text;
        m_err << line.replace(QStringLiteral("\r\n"), QStringLiteral("\n")) << "\n";
        m_err.flush();
    }
    void SetProgressRange(qint64) override {}
    void SetProgressValue(qint64) override {}
    QString TerminalAddressText() const override { return m_address; }
    void SetTerminalAddressText(const QString& address) override { m_address = address; }
    void SetCurrentVersion(int, const QString&) override {}
    void EndProgram() override { ended = true; }
    void ShowOiuAddress(bool) override {}
    QString OiuAddressText() const override { return {}; }
    void WriteOiuAddressSetting(const QString&) override {}
    // Nobody is there to answer, so each question gets a no and nothing that needs consent goes
    // ahead.
    bool AskYesNo(const QString&) override { return false; }
    void WriteTerminalAddress(const QString&) override {}

  private:
    CUpgraderLog& m_log;
    QString m_address;
    QTextStream& m_err;
};
} // namespace

int RunDryRun(const UpgraderOptions& options, QTextStream& out, QTextStream& err)
{
    const QString workingDirectory =
        options.workingDirectory.isEmpty() ? QDir::currentPath() : QDir(options.workingDirectory).absolutePath();
    // Settings and log directories fall back to the working directory independently of each other.
    CUpgraderSettings settings(options.settingsDirectory.isEmpty() ? workingDirectory : options.settingsDirectory);
    CUpgraderLog log(options.logDirectory.isEmpty() ? workingDirectory : options.logDirectory);
    log.InitLog();
    log.LogMsg(kLogTrace, QStringLiteral("[ status ] : Dry run: nothing is written to the terminal"));
    CDryRunShell shell(log, settings.ReadAddress(), err);
    COneShotTimers timers;
    // Declared after the shell and the timers so that it is destroyed before them: its destructor
    // still clears the timers' sink.
    CUpgradeFlow flow(shell, shell, shell, timers, FlowSettings(options, workingDirectory, settings));

    flow.StartUp();
    // The retrieval advances on events; this keeps them running until the flow is idle or has
    // ended the program.
    BlockingRoutine::RunUntil([&] { return !flow.IsOperationRunning() || shell.ended; });
    if (shell.ended || !flow.state().lastResultOk) {
        err << "SatUpgrader --dry-run: the terminal could not be read (" << shell.lastStatus << ")\n";
        err.flush();
        return 1;
    }
    QString failure;
    const std::optional<UpgradePlan> plan = flow.ReadUpgradePlan(&failure);
    if (!plan) {
        err << "SatUpgrader --dry-run: the terminal's flash could not be read: " << failure << "\n";
        err.flush();
        return 1;
    }
    for (const QString& line : UpgradePlanLines(*plan)) {
        out << line << "\n";
        log.LogMsg(kLogTrace, QStringLiteral("[ plan ] : ") + line);
    }
    out << "Dry run: nothing was written to the terminal.\n";
    out.flush();
    flow.Shutdown();
    return 0;
}
