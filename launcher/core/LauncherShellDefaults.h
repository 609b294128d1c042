#pragma once

#include "core/LauncherShell.h"

#include <optional>

// A window without a face: links and window messages are left to the
// implementer, every other role does nothing unless overridden. The page
// updates all arrive at OnPageUpdate/OnPageRefresh, so a fake that watches
// them writes one function instead of twenty-four.
class CLauncherShellDefaults : public ILauncherShell {
  public:
    void SetTitle(const QString&, bool) override {}

    void SetSignalIcon(int) override {}
    void UpdateCsIcon() override {}
    void UpdatePsIcon() override {}
    void ShowSmsIcon(bool) override {}
    void SetSystemVersion(const QString&) override {}
    void OnSmallTerminalModel() override {}

    bool IsDisconnectPending() const override { return false; }
    void PostCloseWait() override {}

    void SmsEnableActions(bool) override {}
    void SmsClearNewMessage() override {}
    bool IsImportPageCurrent() const override { return false; }
    void ImportAddReplyLine(int, QStringView, QStringView) override {}

    void UpdateMesCont(bool show) final { OnPageUpdate("UpdateMesCont", show); }
    void UpdatePhoneBook(bool show) final { OnPageUpdate("UpdatePhoneBook", show); }
    void UpdateCallLog(bool show) final { OnPageUpdate("UpdateCallLog", show); }
    void UpdateSelfTest(bool show) final { OnPageUpdate("UpdateSelfTest", show); }
    void UpdateAlarmPack(bool show) final { OnPageUpdate("UpdateAlarmPack", show); }
    void UpdateStandard(bool show) final { OnPageUpdate("UpdateStandard", show); }
    void UpdateStreaming(bool show) final { OnPageUpdate("UpdateStreaming", show); }
    void UpdateSms(bool show) final { OnPageUpdate("UpdateSms", show); }
    void UpdateSetup(bool show) final { OnPageUpdate("UpdateSetup", show); }
    void UpdatePortControl(bool show) final { OnPageUpdate("UpdatePortControl", show); }
    void UpdatePort(bool show) final { OnPageUpdate("UpdatePort", show); }
    void UpdateUserReg(bool show) final { OnPageUpdate("UpdateUserReg", show); }
    void UpdateAutoDisconnect(bool show) final { OnPageUpdate("UpdateAutoDisconnect", show); }
    void UpdateSimMenu(bool show) final { OnPageUpdate("UpdateSimMenu", show); }
    void UpdateOption(bool show) final { OnPageUpdate("UpdateOption", show); }
    void UpdateTestConfig(bool show) final { OnPageUpdate("UpdateTestConfig", show); }
    void UpdateProfiles(bool show) final { OnPageUpdate("UpdateProfiles", show); }
    void UpdatePacketFilter(bool show) final { OnPageUpdate("UpdatePacketFilter", show); }
    void UpdatePda(bool show) final { OnPageUpdate("UpdatePda", show); }
    void UpdateAla(bool show) final { OnPageUpdate("UpdateAla", show); }
    void UpdateConnections() final { OnPageUpdate("UpdateConnections", std::nullopt); }
    void UpdateLoginStatus() final { OnPageUpdate("UpdateLoginStatus", std::nullopt); }
    void RefreshStandardPage() final { OnPageRefresh("RefreshStandardPage"); }
    void RefreshStreamingPage() final { OnPageRefresh("RefreshStreamingPage"); }

  protected:
    // service is the update's own name; show is empty for the two updates
    // that take no such flag.
    virtual void OnPageUpdate(const char* service, std::optional<bool> show)
    {
        (void)service;
        (void)show;
    }
    virtual void OnPageRefresh(const char* page) { (void)page; }
};
