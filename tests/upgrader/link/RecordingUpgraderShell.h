#pragma once

#include "core/UpgraderShell.h"
#include "link/ZingLink.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <vector>

// The main window as the link sees it: every call is written down.
class CRecordingUpgraderShell final : public IUpgraderShell {
  public:
    struct Message {
        QString text;
        MessageIcon icon;
        QString title;
    };

    QStringList logs;
    std::vector<bool> busy;
    std::vector<bool> enabled;
    std::vector<bool> statusLed;
    QStringList statuses;
    QStringList logBox;
    std::vector<Message> messages;
    QMap<int, QString> versions;
    QString addressText;
    int endProgramCalls = 0;

    void LogMsg(int level, const QString& text) override { logs << QStringLiteral("%1 %2").arg(level).arg(text); }
    void SetBusy(bool on) override { busy.push_back(on); }
    void EnableControls(bool on) override { enabled.push_back(on); }
    void SetStatusLed(bool ok) override { statusLed.push_back(ok); }
    void SetStatus(const QString& text) override { statuses << text; }
    void AddLogBox(const QString& text) override { logBox << text; }
    void ShowMessage(const QString& text, MessageIcon icon, const QString& title) override
    {
        messages.push_back({text, icon, title});
    }
    void SetProgressRange(qint64) override {}
    void SetProgressValue(qint64) override {}
    QString TerminalAddressText() const override { return addressText; }
    void SetTerminalAddressText(const QString& address) override { addressText = address; }
    void SetCurrentVersion(int index, const QString& version) override { versions[index] = version; }
    void EndProgram() override { ++endProgramCalls; }

    qsizetype logCount(const QString& line) const { return logs.count(line); }
};

// The upgrade flow as the link sees it.
class CRecordingZingFlow final : public IZingFlow {
  public:
    int versionHandled = 0;
    int checkDiskEnded = 0;
    int resetSent = 0;
    QStringList addressSettings;

    void OnVersionReplyHandled() override { ++versionHandled; }
    void OnCheckDiskEnded() override { ++checkDiskEnded; }
    void OnResetCommandSent() override { ++resetSent; }
    void WriteAddressSetting(const QString& address) override { addressSettings << address; }
};
