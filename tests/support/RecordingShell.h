#pragma once

#include "core/LauncherShell.h"

#include <QString>
#include <QStringList>
#include <vector>

// Stands in for the main window: records what the core tells it.
class CRecordingShell final : public ILauncherShell {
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

    void UpdateMesCont(bool show) override { update("UpdateMesCont", show); }
    void UpdatePhoneBook(bool show) override { update("UpdatePhoneBook", show); }
    void UpdateCallLog(bool show) override { update("UpdateCallLog", show); }
    void UpdateSelfTest(bool show) override { update("UpdateSelfTest", show); }
    void UpdateAlarmPack(bool show) override { update("UpdateAlarmPack", show); }
    void UpdateStandard(bool show) override { update("UpdateStandard", show); }
    void UpdateStreaming(bool show) override { update("UpdateStreaming", show); }
    void UpdateSms(bool show) override { update("UpdateSms", show); }
    void UpdateSetup(bool show) override { update("UpdateSetup", show); }
    void UpdatePortControl(bool show) override { update("UpdatePortControl", show); }
    void UpdatePort(bool show) override { update("UpdatePort", show); }
    void UpdateUserReg(bool show) override { update("UpdateUserReg", show); }
    void UpdateAutoDisconnect(bool show) override { update("UpdateAutoDisconnect", show); }
    void UpdateSimMenu(bool show) override { update("UpdateSimMenu", show); }
    void UpdateOption(bool show) override { update("UpdateOption", show); }
    void UpdateTestConfig(bool show) override { update("UpdateTestConfig", show); }
    void UpdateProfiles(bool show) override { update("UpdateProfiles", show); }
    void UpdatePacketFilter(bool show) override { update("UpdatePacketFilter", show); }
    void UpdatePda(bool show) override { update("UpdatePda", show); }
    void UpdateAla(bool show) override { update("UpdateAla", show); }
    void UpdateConnections() override { calls << QStringLiteral("UpdateConnections"); }
    void UpdateLoginStatus() override { calls << QStringLiteral("UpdateLoginStatus"); }
    void RefreshStandardPage() override { calls << QStringLiteral("RefreshStandardPage"); }
    void RefreshStreamingPage() override { calls << QStringLiteral("RefreshStreamingPage"); }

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
    void update(const char* service, bool show)
    {
        calls << QString::fromLatin1(service) + (show ? QStringLiteral(" true") : QStringLiteral(" false"));
    }
};
