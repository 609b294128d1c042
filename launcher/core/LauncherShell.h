#pragma once

#include "core/Messages.h"

#include <QString>
#include <QStringView>

// What the headless core may ask of the main window and the application's
// page-update services, by role. The widget layer implements all of them
// through ILauncherShell; a fake implements only the roles a test watches
// (see CLauncherShellDefaults).

// The two links' state and the window caption.
class ILinkStateShell {
  public:
    virtual ~ILinkStateShell() = default;

    virtual void OnCmLinkState(bool up) = 0;
    virtual void OnIbLinkState(bool up) = 0;
    // Caption "KRO Launcher V2 - %s" or "... - Connecting %s".
    virtual void SetTitle(const QString& address, bool connected) = 0;
};

// Notices, popups and every other window message.
class INoticeShell {
  public:
    virtual ~INoticeShell() = default;

    // Posts a window message (UM_NOTICE, UM_POPUP, ...) to the main window.
    virtual void PostMessage(int message, qintptr wParam, qintptr lParam) = 0;
    void PostNotice(int code) { PostMessage(UM_NOTICE, code, 0); }
};

// Status indicators of the main window.
class IIndicatorShell {
  public:
    virtual ~IIndicatorShell() = default;

    virtual void SetSignalIcon(int index) = 0;
    virtual void UpdateCsIcon() = 0;
    virtual void UpdatePsIcon() = 0;
    virtual void ShowSmsIcon(bool visible) = 0;
    virtual void SetSystemVersion(const QString& text) = 0;
    // The smaller terminal (MERA-S1) has no OPTION page, no OPTION export
    // entry and no LAN gyro interface.
    virtual void OnSmallTerminalModel() = 0;
};

// Closing this PC's connection before a logout or exit: the wait box is
// up while disconnectPending is set, and closes on UM_CLOSE_WAIT.
class IDisconnectWaitShell {
  public:
    virtual ~IDisconnectWaitShell() = default;

    virtual bool IsDisconnectPending() const = 0;
    virtual void PostCloseWait() = 0;
};

// Page-update services: each refreshes its page only while the page's
// menu button is the selected one, and shows it when asked.
class IPageUpdateShell {
  public:
    virtual ~IPageUpdateShell() = default;

    virtual void UpdateMesCont(bool show) = 0;
    virtual void UpdatePhoneBook(bool show) = 0;
    virtual void UpdateCallLog(bool show) = 0;
    virtual void UpdateSelfTest(bool show) = 0;
    virtual void UpdateAlarmPack(bool show) = 0;
    virtual void UpdateStandard(bool show) = 0;
    virtual void UpdateStreaming(bool show) = 0;
    virtual void UpdateSms(bool show) = 0;
    virtual void UpdateSetup(bool show) = 0;
    virtual void UpdatePortControl(bool show) = 0;
    virtual void UpdatePort(bool show) = 0;
    virtual void UpdateUserReg(bool show) = 0;
    virtual void UpdateAutoDisconnect(bool show) = 0;
    virtual void UpdateSimMenu(bool show) = 0;
    virtual void UpdateOption(bool show) = 0;
    virtual void UpdateTestConfig(bool show) = 0;
    virtual void UpdateProfiles(bool show) = 0;
    virtual void UpdatePacketFilter(bool show) = 0;
    virtual void UpdatePda(bool show) = 0;
    virtual void UpdateAla(bool show) = 0;
    virtual void UpdateConnections() = 0;
    virtual void UpdateLoginStatus() = 0;

    // The connection pages' own Refresh, whatever page is selected.
    virtual void RefreshStandardPage() = 0;
    virtual void RefreshStreamingPage() = 0;
};

// What the SMS page and the import page take from the core directly.
class IPageHookShell {
  public:
    virtual ~IPageHookShell() = default;

    // The SMS page: its actions are disabled while a sequence runs; the New
    // Message sub-page is cleared when a store or send has finished.
    virtual void SmsEnableActions(bool enable) = 0;
    virtual void SmsClearNewMessage() = 0;

    // The import page, while it is the current page, lists every command reply.
    virtual bool IsImportPageCurrent() const = 0;
    virtual void ImportAddReplyLine(int number, QStringView result, QStringView extra) = 0;
};

// Everything the core asks of the window: the one interface it is handed.
class ILauncherShell : public ILinkStateShell,
                       public INoticeShell,
                       public IIndicatorShell,
                       public IDisconnectWaitShell,
                       public IPageUpdateShell,
                       public IPageHookShell {
  public:
    ~ILauncherShell() override = default;
};
