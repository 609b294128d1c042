#pragma once

#include "core/LauncherShellDefaults.h"

#include <QString>
#include <QStringList>
#include <vector>

// Stands in for the main window: records what the core tells it.
class CRecordingShell final : public CLauncherShellDefaults {
  public:
    struct Posted {
        int message;
        qintptr wParam;
        qintptr lParam;
    };

    void OnCmLinkState(bool up) override { cmStates.push_back(up); }
    void OnIbLinkState(bool up) override { ibStates.push_back(up); }
    void SetTitle(const QString& address, bool connected) override
    {
        titles << (connected ? QStringLiteral("KRO Launcher V2 - %1")
                             : QStringLiteral("KRO Launcher V2 - Connecting %1"))
                      .arg(address);
    }
    void PostMessage(int message, qintptr wParam, qintptr lParam) override
    {
        posted.push_back({message, wParam, lParam});
    }

    void SetSignalIcon(int index) override { calls << QStringLiteral("SetSignalIcon %1").arg(index); }
    void UpdateCsIcon() override { calls << QStringLiteral("UpdateCsIcon"); }
    void UpdatePsIcon() override { calls << QStringLiteral("UpdatePsIcon"); }
    void ShowSmsIcon(bool visible) override { calls << QStringLiteral("ShowSmsIcon %1").arg(visible); }
    void SetSystemVersion(const QString& text) override { calls << QStringLiteral("SetSystemVersion ") + text; }
    void OnSmallTerminalModel() override { calls << QStringLiteral("OnSmallTerminalModel"); }
    bool IsDisconnectPending() const override { return disconnectPending; }
    void PostCloseWait() override { calls << QStringLiteral("PostCloseWait"); }
    void SmsEnableActions(bool enable) override { calls << QStringLiteral("SmsEnableActions %1").arg(enable); }
    void SmsClearNewMessage() override { calls << QStringLiteral("SmsClearNewMessage"); }

    bool IsImportPageCurrent() const override { return importPageCurrent; }
    void ImportAddReplyLine(int number, QStringView result, QStringView extra) override
    {
        importLines << QStringLiteral("%1 %2 %3").arg(number).arg(result).arg(extra.isNull() ? u"-" : extra);
    }

    // The notice codes posted so far, in order.
    std::vector<int> notices() const
    {
        std::vector<int> codes;
        for (const Posted& p : posted)
            if (p.message == UM_NOTICE)
                codes.push_back(static_cast<int>(p.wParam));
        return codes;
    }

    std::vector<bool> cmStates;
    std::vector<bool> ibStates;
    QStringList titles;
    std::vector<Posted> posted;
    // Indicator and page-update calls, e.g. "UpdateCallLog true".
    QStringList calls;
    bool importPageCurrent = false;
    bool disconnectPending = false;
    QStringList importLines;

  private:
    void OnPageUpdate(const char* service, std::optional<bool> show) override
    {
        QString call = QString::fromLatin1(service);
        if (show)
            call += *show ? QStringLiteral(" true") : QStringLiteral(" false");
        calls << call;
    }
    void OnPageRefresh(const char* page) override { calls << QString::fromLatin1(page); }
};
