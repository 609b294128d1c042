#pragma once

#include "core/UpgraderShell.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <vector>

namespace {

// The main window as the package code sees it: messages, logs and the
// current version boxes are written down.
class CPackageTestShell final : public IUpgraderShell {
  public:
    struct Message {
        QString text;
        MessageIcon icon;
        QString title;
    };

    QStringList logs; // "<level> <text>"
    std::vector<Message> messages;
    QMap<int, QString> currentVersions;

    void LogMsg(int level, const QString& text) override { logs << QStringLiteral("%1 %2").arg(level).arg(text); }
    void SetBusy(bool) override {}
    void EnableControls(bool) override {}
    void SetStatusLed(bool) override {}
    void SetStatus(const QString&) override {}
    void AddLogBox(const QString&) override {}
    void ShowMessage(const QString& text, MessageIcon icon, const QString& title) override
    {
        messages.push_back({text, icon, title});
    }
    void SetProgressRange(qint64) override {}
    void SetProgressValue(qint64) override {}
    QString TerminalAddressText() const override { return {}; }
    void SetTerminalAddressText(const QString&) override {}
    void SetCurrentVersion(int index, const QString& version) override { currentVersions[index] = version; }
    void EndProgram() override {}
};

} // namespace
