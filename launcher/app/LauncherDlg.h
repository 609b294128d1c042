#pragma once

#include "core/LauncherShell.h"
#include "core/SavedLogin.h"
#include "core/TimerIds.h"
#include "session/LauncherCore.h"

#include <QKeyCombination>
#include <QWidget>
#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

class CLauncherApp;
class CHistoryDlg;
class CCMCtrl;
class CIBCtrl;
class CPage;
class CLoginPage;
class CSmsPage;
class CExportPage;
class CImportPage;
class CWaitDlg;
class QAbstractButton;
class QButtonGroup;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The main window and page host: the menu column, the status indicators, the
// 22 pages, and the dispatch of timers and posted messages. The window starts
// with the login page alone; every other page is built the first time it is
// needed, and fills itself from the stores when it is shown.
class CLauncherDlg final : public QWidget, public ILauncherShell {
    Q_OBJECT
  public:
    // Control ids of the menu column, LOGOUT and the indicators.
    enum ControlId : int {
        IDC_MES_CONT = 1000,
        IDC_PHONE_BOOK = 1001,
        IDC_CALL_LOG = 1002,
        IDC_SELF_TEST = 1003,
        IDC_ALARM_PACK = 1004,
        IDC_STANDARD = 1005,
        IDC_STREAMING = 1006,
        IDC_SMS = 1007,
        IDC_SETUP = 1008,
        IDC_PORT_CONTROL = 1009,
        IDC_PORT = 1010,
        IDC_USER = 1011,
        IDC_AUTO_DISCONNECT = 1012,
        IDC_SIM_MENU = 1013,
        IDC_OPTION = 1014,
        IDC_EXPORT = 1015,
        IDC_IMPORT = 1016,
        IDC_OIU_LAN = 1017,
        IDC_TEST_CONFIG = 1018,
        IDC_ROM_CLEAR = 1019,
        IDC_LOGOUT = 1020,
        IDC_SYSTEM_VERSION = 1021,
        IDC_NETWORK = 1022,
        IDC_SIGNAL = 1193,
        IDC_CS_ICON = 1260,
        IDC_PS_ICON = 1261,
        IDC_SMS_ICON = 1262,
    };
    static constexpr int kMenuButtonCount = 21;
    // The NETWORK page's sub-pages, by the index of its selector.
    static constexpr int kProfileSubPage = 0;
    static constexpr int kPacketFilterSubPage = 1;
    static constexpr int kPdaSubPage = 2;
    static constexpr int kAlaSubPage = 3;
    static constexpr int kPageCount = 22;
    static constexpr int kLinkPollMs = 4000;

    explicit CLauncherDlg(CLauncherApp& app);
    ~CLauncherDlg() override;

    // The end of the window's initialisation: starts the CM channel.
    void Start();

    // ILauncherShell
    void OnCmLinkState(bool up) override;
    void OnIbLinkState(bool up) override;
    void SetTitle(const QString& address, bool connected) override;
    void PostMessage(int message, qintptr wParam, qintptr lParam) override;

    void SetSignalIcon(int index) override;
    void UpdateCsIcon() override;
    void UpdatePsIcon() override;
    void ShowSmsIcon(bool visible) override;
    void SetSystemVersion(const QString& text) override;
    // The system version as the window shows it.
    QString SystemVersion() const;
    void OnSmallTerminalModel() override;
    bool IsDisconnectPending() const override { return disconnectPending; }
    void PostCloseWait() override;
    void SmsEnableActions(bool enable) override;
    void SmsClearNewMessage() override;
    // Refreshes the page of a menu button while that button is the selected
    // one, and shows it when asked; false when another page is selected. The
    // Update calls below are this for their page.
    bool UpdatePage(int buttonId, bool show);
    void UpdateMesCont(bool show) override;
    void UpdatePhoneBook(bool show) override;
    void UpdateCallLog(bool show) override { UpdatePage(IDC_CALL_LOG, show); }
    void UpdateSelfTest(bool show) override { UpdatePage(IDC_SELF_TEST, show); }
    void UpdateAlarmPack(bool show) override { UpdatePage(IDC_ALARM_PACK, show); }
    void UpdateStandard(bool show) override { UpdatePage(IDC_STANDARD, show); }
    void UpdateStreaming(bool show) override { UpdatePage(IDC_STREAMING, show); }
    void UpdateSms(bool show) override;
    void UpdateSetup(bool show) override { UpdatePage(IDC_SETUP, show); }
    void UpdatePortControl(bool show) override { UpdatePage(IDC_PORT_CONTROL, show); }
    void UpdatePort(bool show) override { UpdatePage(IDC_PORT, show); }
    void UpdateUserReg(bool show) override { UpdatePage(IDC_USER, show); }
    void UpdateAutoDisconnect(bool show) override { UpdatePage(IDC_AUTO_DISCONNECT, show); }
    void UpdateSimMenu(bool show) override { UpdatePage(IDC_SIM_MENU, show); }
    void UpdateOption(bool show) override { UpdatePage(IDC_OPTION, show); }
    void UpdateTestConfig(bool show) override { UpdatePage(IDC_TEST_CONFIG, show); }
    void UpdateProfiles(bool show) override { updateNetworkSubPage(kProfileSubPage, show); }
    void UpdatePacketFilter(bool show) override { updateNetworkSubPage(kPacketFilterSubPage, show); }
    void UpdatePda(bool show) override { updateNetworkSubPage(kPdaSubPage, show); }
    void UpdateAla(bool show) override { updateNetworkSubPage(kAlaSubPage, show); }
    void UpdateConnections() override;
    void UpdateLoginStatus() override;
    void RefreshStandardPage() override;
    void RefreshStreamingPage() override;
    bool IsImportPageCurrent() const override;
    void ImportAddReplyLine(int number, QStringView result, QStringView extra) override;

    void HideAllPages();
    void SetMenuLevel(int level);
    // The LOGIN button: checks the form, logs in, remembers or forgets the
    // credentials; a refusal shows notice 998 or 999.
    void Login();
    bool CheckLogin(const QString& name, const QString& code);
    void Logout();
    // The "IP" button: asks for a new terminal address.
    void AskTerminalAddress();
    bool IsLoggedIn() const;
    void OnTimer(int id);
    // Opens the about box (the window's "&About KROL..." item, also F1).
    void ShowAbout();
    // The signal history window, beside the pages (null when no history is kept).
    CHistoryDlg* ShowHistory();
    // The wait box, built at its first use.
    CWaitDlg* waitDlg();

    bool IsButtonSelected(int buttonId) const;
    void SelectButton(int buttonId);
    // A menu button's page, built when it does not exist yet; null for a
    // button without a page.
    CPage* PageForButton(int buttonId);
    // The page when it has been built; null otherwise.
    CPage* BuiltPage(int buttonId) const;
    CLoginPage* loginPage() const;
    CSmsPage* smsPage();
    CExportPage* exportPage();
    CImportPage* importPage();
    QRadioButton* menuButton(int buttonId) const;
    QPushButton* logoutButton() const { return m_logout; }
    CCMCtrl& cmCtrl() { return *m_cmCtrl; }
    CIBCtrl& ibCtrl() { return *m_ibCtrl; }

    // Rights of the logged-in user.
    int standardRight = 0;
    int streamingRight = 0;
    bool multiRight = false;
    bool disconnectPending = false;

  protected:
    void customEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    struct PendingBox {
        int message;
        qintptr wParam;
        qintptr lParam;
    };

    void createControls();
    void createAboutItem();
    CPage* buildPage(int buttonId);
    // What a page built late takes over from the time before it existed.
    void catchUp(int buttonId, CPage* page);
    template <class Page> Page* built(int buttonId) const { return static_cast<Page*>(BuiltPage(buttonId)); }
    void enableSmsActions(bool enable);
    // A menu button's page: a settings page's record request, or its own
    // opening.
    struct PageOpening {
        int buttonId;
        void (CIBCtrl::*request)();
        void (CLauncherDlg::*open)(int buttonId);
    };
    static const PageOpening kOpenings[];

    void onMenuButton(int buttonId);
    // The page of a button that became the checked one; a switch that may not
    // happen (nobody logged in, a button the level hides or disables) puts the
    // check back where it was, so that menu and page agree.
    void switchToPage(int buttonId);
    bool mayOpen(const QAbstractButton* button) const;
    void restoreMenuCheck();
    void addMenuShortcut(QAbstractButton* button, int buttonId, QKeyCombination keys);
    void openByShortcut(int buttonId);
    void updateNetworkSubPage(int subPage, bool show);
    void showPageFor(int buttonId);
    // Shows the page when it holds its record; false otherwise.
    bool showIfHeld(int buttonId);
    void openMesCont(int buttonId);
    void openPhoneBook(int buttonId);
    void openSms(int buttonId);
    // The pages that read what they show themselves when opened.
    template <class Page> void openReadingPage(int buttonId);
    void openProfilePage(int buttonId);
    void openUserReg(int buttonId);
    void openOption(int buttonId);
    void openSimMenu(int buttonId);
    void openExport(int buttonId);
    void openImport(int buttonId);
    void openNetwork(int buttonId);
    void showPostedBox(const PendingBox& box);
    void ShowNotice(int code);
    void ShowPopup(int id, int style);
    void logOutOnIbLoss();
    void requestLoginReads(bool statusShown);
    // What the CM channel reported is unknown once it is gone.
    void forgetCmReports();
    // The pages and indicators that show what a channel brings.
    void redrawLinkViews();
    // The standard and streaming pages' profile lists back to "Manual".
    void resetProfileLists();
    void showLoginPage();
    // Asks whether this PC's open connection goes first and closes it while
    // the wait box is up; false when the operator cancels.
    bool closeOwnConnectionFirst();
    void loadSavedLogin();
    void setBitmap(QLabel* label, int bitmapId);

    CLauncherApp& m_app;
    std::unique_ptr<CLauncherCore> m_core;
    // The core's controllers, as the pages are given them.
    CCMCtrl* m_cmCtrl = nullptr;
    CIBCtrl* m_ibCtrl = nullptr;

    QButtonGroup* m_menu = nullptr;
    // The button whose page is the current one; 0 for none.
    int m_currentButton = 0;
    // A menu button has been checked since the last press on one.
    bool m_toggledSincePress = true;
    QPushButton* m_logout = nullptr;
    QLineEdit* m_systemVersion = nullptr;
    QLabel* m_signal = nullptr;
    QLabel* m_csIcon = nullptr;
    QLabel* m_psIcon = nullptr;
    QLabel* m_smsIcon = nullptr;
    // By page index; null until built. Page 0, the login page, is built with
    // the window.
    std::array<CPage*, kPageCount> m_pages{};
    CWaitDlg* m_waitDlg = nullptr;
    // The terminal reported the small model: the setup and export pages lose
    // their entries for what it lacks.
    bool m_smallTerminal = false;
    // The last enabling of the SMS page's actions, while the page may not exist.
    std::optional<bool> m_smsActionsEnabled;

    // This PC had a connection open when the CM channel went.
    bool m_ownContextAtCmLoss = false;
    bool m_boxOpen = false;
    // The box open (while m_boxOpen), then those waiting, in posting order.
    std::deque<PendingBox> m_pendingBoxes;
};
