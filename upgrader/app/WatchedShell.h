#pragma once

#include "core/OiuShell.h"
#include "core/UpgraderShell.h"

// What the upgrade flow follows of the calls the parts below it (command link,
// FTP, package, OIU) make on the window.
class IShellWatcher {
  public:
    virtual ~IShellWatcher() = default;
    // The pointer, once the window shows it: the hourglass (true) or normal.
    virtual void BusyChanged(bool on) = 0;
    // The lamp, once the window shows it: the last result.
    virtual void LampChanged(bool ok) = 0;
    // A version box, before the window shows it: the current version.
    virtual void VersionShown(int index, const QString& version) = 0;
    // A box is about to open (a question, or a message with the text it
    // shows), and has been closed.
    virtual QString MessageOpening(const QString& text) = 0;
    virtual void QuestionOpening() = 0;
    virtual void BoxClosed() = 0;
    // The OIU's address box, once the window shows or hides it.
    virtual void OiuAddressShown(bool show) = 0;
    // The program is about to end.
    virtual void ProgramEnding() = 0;
};

// The window as the parts below the flow see it: every call goes on to the
// window, and those the flow follows are reported to its watcher.
class CWatchedShell final : public IUpgraderShell, public IOiuShell {
  public:
    CWatchedShell(IUpgraderShell& window, IOiuShell& windowOiu, IShellWatcher& watcher)
        : m_window(window), m_windowOiu(windowOiu), m_watcher(watcher)
    {
    }

    void LogMsg(int level, const QString& text) override { m_window.LogMsg(level, text); }
    void SetBusy(bool on) override;
    void EnableControls(bool on) override { m_window.EnableControls(on); }
    void SetStatusLed(bool ok) override;
    void SetStatus(const QString& text) override { m_window.SetStatus(text); }
    void AddLogBox(const QString& text) override { m_window.AddLogBox(text); }
    void ShowMessage(const QString& text, MessageIcon icon, const QString& title = {}) override;
    void SetProgressRange(qint64 maximum) override { m_window.SetProgressRange(maximum); }
    void SetProgressValue(qint64 value) override { m_window.SetProgressValue(value); }
    QString TerminalAddressText() const override { return m_window.TerminalAddressText(); }
    void SetTerminalAddressText(const QString& address) override { m_window.SetTerminalAddressText(address); }
    void SetCurrentVersion(int index, const QString& version) override;
    void EndProgram() override;

    void ShowOiuAddress(bool show) override;
    QString OiuAddressText() const override { return m_windowOiu.OiuAddressText(); }
    void WriteOiuAddressSetting(const QString& address) override { m_windowOiu.WriteOiuAddressSetting(address); }
    bool AskYesNo(const QString& text) override;

  private:
    IUpgraderShell& m_window;
    IOiuShell& m_windowOiu;
    IShellWatcher& m_watcher;
};
