#pragma once

#include "core/UpgraderShell.h"
#include "ftp/FtpFlow.h"

#include <QFile>
#include <QStringList>
#include <vector>

namespace ftptest {

// Records what the FTP layer asks of the window.
class CFtpTestShell final : public IUpgraderShell {
  public:
    struct Message {
        QString text;
        MessageIcon icon;
    };

    void LogMsg(int level, const QString& text) override { logs << QString::number(level) + u'|' + text; }
    void SetBusy(bool on) override { busy = on; }
    void EnableControls(bool on) override { controlsEnabled = on; }
    void SetStatusLed(bool ok) override { led = ok ? 1 : 0; }
    void SetStatus(const QString& text) override { statuses << text; }
    void AddLogBox(const QString& text) override { logBox << text; }
    void ShowMessage(const QString& text, MessageIcon icon, const QString&) override
    {
        messages.push_back({text, icon});
    }
    void SetProgressRange(qint64 maximum) override { progressMaximum = maximum; }
    void SetProgressValue(qint64 value) override { progress.push_back(value); }
    QString TerminalAddressText() const override { return QStringLiteral("127.0.0.1"); }
    void SetTerminalAddressText(const QString&) override {}
    void SetCurrentVersion(int, const QString&) override {}
    void EndProgram() override {}

    bool logged(const QString& levelAndText) const { return logs.contains(levelAndText); }
    bool loggedStartingWith(const QString& prefix) const
    {
        for (const QString& line : logs)
            if (line.startsWith(prefix))
                return true;
        return false;
    }
    QStringList messageTexts() const
    {
        QStringList texts;
        for (const Message& m : messages)
            texts << m.text;
        return texts;
    }

    QStringList logs;
    QStringList statuses;
    QStringList logBox;
    std::vector<Message> messages;
    std::vector<qint64> progress;
    qint64 progressMaximum = -1;
    bool busy = false;
    bool controlsEnabled = true;
    int led = -1; // -1 never set
};

// Records the hand-overs to the upgrade flow.
class CFtpTestFlow final : public IFtpFlow {
  public:
    void VersionFileFetched(const QString& localPath) override
    {
        calls << QStringLiteral("VersionFileFetched");
        QFile file(localPath);
        if (file.open(QIODevice::ReadOnly))
            versionFile = file.readAll();
    }
    void VersionFileMissing() override { calls << QStringLiteral("VersionFileMissing"); }
    QString ReadImageFile(const QString& localPath) override
    {
        calls << QStringLiteral("ReadImageFile");
        QFile file(localPath);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromLatin1(file.readAll()).remove(u'\r').remove(u'\n');
    }
    void PutNewFilesToEet() override { calls << QStringLiteral("PutNewFilesToEet"); }
    void RunVersionRetrieval() override { calls << QStringLiteral("RunVersionRetrieval"); }

    QStringList calls;
    QByteArray versionFile;
};

} // namespace ftptest
