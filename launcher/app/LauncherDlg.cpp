#include "LauncherDlg.h"

#include "app/AboutDlg.h"
#include "app/BdeIpDlg.h"
#include "app/Bitmaps.h"
#include "app/Growth.h"
#include "app/HistoryDlg.h"
#include "app/LauncherApp.h"
#include "app/LoginPage.h"
#include "app/MessageBoxService.h"
#include "app/PageKeyboard.h"
#include "app/WaitDlg.h"
#include "core/EventLog.h"
#include "core/Messages.h"
#include "core/Notices.h"
#include "core/SavedLogin.h"
#include "core/TimerService.h"
#include "data/CmStore.h"
#include "data/IbStore.h"
#include "ibproto/IBCtrl.h"
#include "link/CMCtrl.h"
#include "pages/messaging/MessagingPages.h"
#include "pages/network/NetworkPages.h"
#include "pages/settings/SettingsPages.h"
#include "pages/status/MesContPage.h"
#include "pages/status/StatusPages.h"
#include "pages/transfer/SettingsDiffDialog.h"
#include "pages/transfer/TransferPages.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QSignalBlocker>
#include <algorithm>
#include <utility>

namespace {
// Lies above the levels 1 to 3 used in the table. An entry with this level still gets a button and
// a page, so the positions of the others are unaffected.
constexpr int kNeverVisible = 99;

struct MenuEntry {
    int id;
    const char* caption;
    int minLevel; // the lowest menu level that shows the button
    char key;     // with Alt, opens the page; 0: none
};

// Menu buttons in their order down the column; entry i opens page i + 1
// (page 0 is the login page).
constexpr MenuEntry kMenu[CLauncherDlg::kMenuButtonCount] = {
    {CLauncherDlg::IDC_MES_CONT, "MES CONT", 1, 'M'},
    {CLauncherDlg::IDC_PHONE_BOOK, "PHONE BOOK", 1, 'B'},
    {CLauncherDlg::IDC_CALL_LOG, "CALL LOG", 1, 'C'},
    {CLauncherDlg::IDC_SELF_TEST, "SELF TEST", 1, 'F'},
    {CLauncherDlg::IDC_ALARM_PACK, "ALARM PACK", 1, 'K'},
    {CLauncherDlg::IDC_STANDARD, "STANDARD", 1, 'D'},
    {CLauncherDlg::IDC_STREAMING, "STREAMING", 1, 'A'},
    {CLauncherDlg::IDC_SMS, "SMS", 1, 'S'},
    {CLauncherDlg::IDC_SETUP, "SETUP", 2, 'T'},
    {CLauncherDlg::IDC_PORT_CONTROL, "PORT CONTROL", 2, 'L'},
    {CLauncherDlg::IDC_PORT, "PORT", 2, 'P'},
    {CLauncherDlg::IDC_USER, "USER", 2, 'U'},
    {CLauncherDlg::IDC_AUTO_DISCONNECT, "AUTO DISCONNECT", 2, 'E'},
    {CLauncherDlg::IDC_SIM_MENU, "SIM MENU", 2, 'N'},
    {CLauncherDlg::IDC_NETWORK, "NETWORK", 2, 'W'},
    {CLauncherDlg::IDC_OPTION, "OPTION", 2, 'O'},
    {CLauncherDlg::IDC_EXPORT, "EXPORT", 2, 'X'},
    {CLauncherDlg::IDC_IMPORT, "IMPORT", 2, 'I'},
    {CLauncherDlg::IDC_OIU_LAN, "OIU LAN", kNeverVisible, 0},
    {CLauncherDlg::IDC_TEST_CONFIG, "TEST CONFIG", 3, 'G'},
    {CLauncherDlg::IDC_ROM_CLEAR, "ROM CLEAR", 3, 'R'},
};

// Searches by id because the ids do not follow the column order: IDC_NETWORK is 1022 but stands at
// index 14. Returns -1 for an id that is not in the menu, such as IDC_LOGOUT.
int menuIndexOf(int buttonId)
{
    for (int i = 0; i < CLauncherDlg::kMenuButtonCount; ++i)
        if (kMenu[i].id == buttonId)
            return i;
    return -1;
}

const QString kTitleConnected = QStringLiteral("KRO Launcher V2 - %1");
const QString kTitleConnecting = QStringLiteral("KRO Launcher V2 - Connecting %1");
// A click on the watched widget triggers the action.
class CClickOpens final : public QObject {
  public:
    CClickOpens(QAction* action, QObject* parent) : QObject(parent), m_action(action) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            m_action->trigger();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    QAction* m_action;
};

constexpr int kWindowWidth = 780;
constexpr int kWindowHeight = 608;
} // namespace

CLauncherDlg::CLauncherDlg(CLauncherApp& app) : QWidget(nullptr), m_app(app)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("KRO Launcher"));
    // The smallest size is the one the pages are laid out for; the page
    // area and its lists grow with the window.
    resize(kWindowWidth, kWindowHeight);
    setMinimumSize(kWindowWidth, kWindowHeight);
    setFont(QFont(QStringLiteral("Arial"), 9));
    setWindowIcon(QIcon(Bitmaps::Load(Bitmaps::kLogo)));

    // The IB connection attempt begins while the window is being built; the
    // CM channel starts at the end of the initialisation (Start).
    m_core = std::make_unique<CLauncherCore>(app.eventLog(), app.cmStore(), app.ibStore(), app.timers(), *this,
                                             app.linkSettings(), app.history());
    m_cmCtrl = &m_core->cm();
    m_ibCtrl = &m_core->ib();

    createControls();
    createAboutItem();
    m_pages[0] = new CLoginPage(this);
    CGrowth::of(this).follow(m_pages[0], CGrowth::Wider | CGrowth::Taller);

    loadSavedLogin();
    connect(loginPage(), &CLoginPage::loginRequested, this, &CLauncherDlg::Login);
    connect(loginPage(), &CLoginPage::enterPressed, this, [this] {
        if (!IsLoggedIn())
            Login();
    });
    connect(loginPage(), &CLoginPage::ipRequested, this, &CLauncherDlg::AskTerminalAddress);
    connect(m_logout, &QPushButton::clicked, this, &CLauncherDlg::Logout);
    loginPage()->show();
    loginPage()->userNameEdit()->setFocus();
    SetMenuLevel(0);
    m_logout->setEnabled(false);
}

// There is no separate login flag. Any path that logs in or out must switch the LOGOUT button, or
// this answer and the link state handlers go wrong.
bool CLauncherDlg::IsLoggedIn() const
{
    return m_logout->isEnabled();
}

void CLauncherDlg::loadSavedLogin()
{
    CSavedLogin::Credentials saved;
    if (CSavedLogin(m_app.workingDir(), m_app.passwordSealer()).Load(saved)) {
        loginPage()->userNameEdit()->setText(saved.name);
        loginPage()->passwordEdit()->setText(saved.password);
        loginPage()->saveCheck()->setChecked(true);
    }
}

void CLauncherDlg::Login()
{
    CLoginPage* page = loginPage();
    const QString name = page->userNameEdit()->text().left(CLoginPage::kMaxFieldChars);
    const QString code = page->passwordEdit()->text().left(CLoginPage::kMaxFieldChars);
    page->userNameEdit()->setFocus();
    const bool ok = name.size() <= 10 && code.size() == 4 && CheckLogin(name, code);
    if (!ok) {
        page->passwordEdit()->setFocus();
        PostNotice(m_app.ibLinkUp && m_app.ibStore().status.ready ? Notice::AuthenticationError
                                                                  : Notice::WaitConnecting);
        return;
    }
    const CSavedLogin saved(m_app.workingDir(), m_app.passwordSealer());
    if (page->saveCheck()->isChecked()) {
        if (saved.Save({name, code}).outcome == SealedFileSave::PasswordNotStored) {
            m_app.eventLog().Write(LOG_HIGH, QStringLiteral("KROL.ini: could not store the password."));
            PostNotice(Notice::PasswordNotStored);
        }
    } else
        saved.Remove();
}

bool CLauncherDlg::CheckLogin(const QString& name, const QString& code)
{
    const LoginCheckResult result =
        CheckAccounts(m_app.ibStore(), m_app.ibLinkUp, name, code, m_app.maintenanceAccounts().fallback);
    if (result.rightsSet) {
        standardRight = result.standardRight;
        streamingRight = result.streamingRight;
        multiRight = result.multiRight;
    }
    if (result.level == 0)
        return false;
    SetMenuLevel(result.level);
    HideAllPages();
    m_cmCtrl->RefreshContexts();
    CPage* mesCont = PageForButton(IDC_MES_CONT);
    const bool statusShown = mesCont->Refresh();
    mesCont->show();
    SelectButton(IDC_MES_CONT);
    m_logout->setEnabled(true);
    requestLoginReads(statusShown);
    m_app.eventLog().Write(LOG_NORMAL, QStringLiteral("Login level"), result.level);
    return true;
}

// What a login reads from the board. With the board away (the fallback
// account) they wait for its next connection, issued afresh there.
void CLauncherDlg::requestLoginReads(bool statusShown)
{
    if (!m_app.ibLinkUp)
        return;
    if (!statusShown)
        m_ibCtrl->RequestMesData();
    m_ibCtrl->RequestVersions();
    m_ibCtrl->RequestAlarmPack(0);
}

void CLauncherDlg::Logout()
{
    if (!closeOwnConnectionFirst())
        return;
    // The records an export waits for would open its dialog over the login page.
    if (CExportPage* page = built<CExportPage>(IDC_EXPORT))
        page->CancelExport();
    HideAllPages();
    SetMenuLevel(0);
    resetProfileLists();
    showLoginPage();
    m_logout->setEnabled(false);
}

void CLauncherDlg::resetProfileLists()
{
    // A page not built yet starts with that list.
    if (auto* standard = built<CStandardPage>(IDC_STANDARD))
        standard->ResetProfileList();
    if (auto* streaming = built<CStreamingPage>(IDC_STREAMING))
        streaming->ResetProfileList();
}

bool CLauncherDlg::closeOwnConnectionFirst()
{
    if (!m_cmCtrl->HasOwnContext() && !(m_ownContextAtCmLoss && !m_app.cmLinkUp))
        return true;
    const int answer = m_app.messageBoxes().Show(
        this, QStringLiteral("Standard/Streaming connection is remaining.\n\n\nDo you want to disconnect?"),
        MB_YESNOCANCEL | MB_ICONQUESTION);
    if (answer == IDCANCEL)
        return false;
    // With the CM channel down (or another connection step running) no
    // disconnect starts, and there is nothing to wait for; the operator is
    // told when the channel is the reason.
    if (answer == IDYES && !m_app.cmLinkUp)
        PostNotice(Notice::NotConnected);
    else if (answer == IDYES && m_cmCtrl->DisconnectOwn()) {
        disconnectPending = true;
        waitDlg()->Run();
    }
    return true;
}

void CLauncherDlg::showLoginPage()
{
    loginPage()->show();
    loginPage()->userNameEdit()->setFocus();
}

// The empty address makes SetTitle fetch the current one from the CM controller, so the dialog
// does not have to hand its result over. A cancelled dialog leaves the title alone.
void CLauncherDlg::AskTerminalAddress()
{
    CBdeIpDlg box(m_app.programDir(), m_app.messageBoxes(), this);
    if (box.exec() == QDialog::Accepted)
        SetTitle(QString(), false);
}

CLauncherDlg::~CLauncherDlg()
{
    m_app.timers().KillTimer(TimerIds::LinkPoll);
}

// Kept apart from the constructor so that the CM channel starts on a complete window. The icons
// and the pending flag get their starting state first, and what the channel reports afterwards
// replaces it.
void CLauncherDlg::Start()
{
    m_app.timers().SetTimer(TimerIds::LinkPoll, kLinkPollMs);
    UpdateCsIcon();
    UpdatePsIcon();
    ShowSmsIcon(false);
    disconnectPending = false;
    m_cmCtrl->Start();
}

void CLauncherDlg::createControls()
{
    auto* logo = new QLabel(this);
    logo->setGeometry(8, 6, 164, 40);
    setBitmap(logo, Bitmaps::kLogo);

    m_signal = new QLabel(this);
    m_signal->setObjectName(QStringLiteral("signalMeter"));
    m_signal->setGeometry(8, 52, 80, 24);
    setBitmap(m_signal, Bitmaps::kSignalLevels[0]);
    m_csIcon = new QLabel(this);
    m_csIcon->setObjectName(QStringLiteral("csIcon"));
    m_csIcon->setGeometry(92, 52, 24, 24);
    m_psIcon = new QLabel(this);
    m_psIcon->setObjectName(QStringLiteral("psIcon"));
    m_psIcon->setGeometry(120, 52, 24, 24);
    m_smsIcon = new QLabel(this);
    m_smsIcon->setObjectName(QStringLiteral("smsIcon"));
    m_smsIcon->setGeometry(148, 52, 24, 24);
    setBitmap(m_smsIcon, Bitmaps::kNewSms);

    auto* frame = new QGroupBox(QStringLiteral("MENU"), this);
    frame->setGeometry(8, 80, 164, 430);
    m_menu = new QButtonGroup(this);
    int row = 0;
    for (const MenuEntry& entry : kMenu) {
        auto* button = new QRadioButton(QString::fromLatin1(entry.caption), frame);
        button->setObjectName(QStringLiteral("menu%1").arg(entry.id));
        button->setProperty("controlId", entry.id);
        button->setGeometry(10, 20 + row * 20, 148, 20);
        if (entry.minLevel != kNeverVisible)
            ++row;
        m_menu->addButton(button, entry.id);
        if (entry.key)
            addMenuShortcut(button, entry.id, QKeyCombination(Qt::AltModifier, Qt::Key(entry.key)));
    }
    // A page opens whenever its button becomes the checked one, whatever
    // checked it (a click, the arrow keys, Space, a screen reader's toggle).
    // A click on the button already checked opens its page afresh.
    connect(m_menu, &QButtonGroup::idPressed, this, [this] { m_toggledSincePress = false; });
    connect(m_menu, &QButtonGroup::idToggled, this, [this](int buttonId, bool checked) {
        if (!checked)
            return;
        m_toggledSincePress = true;
        switchToPage(buttonId);
    });
    connect(m_menu, &QButtonGroup::idClicked, this, [this](int buttonId) {
        if (!std::exchange(m_toggledSincePress, true))
            switchToPage(buttonId);
    });

    m_logout = new QPushButton(QStringLiteral("LOGOUT"), this);
    m_logout->setObjectName(QStringLiteral("logoutButton"));
    m_logout->setProperty("controlId", static_cast<int>(IDC_LOGOUT));
    m_logout->setGeometry(8, 516, 164, 28);

    auto* versionLabel = new QLabel(QStringLiteral("SYSTEM VERSION"), this);
    versionLabel->setGeometry(8, 550, 164, 20);
    m_systemVersion = new QLineEdit(this);
    m_systemVersion->setObjectName(QStringLiteral("systemVersionEdit"));
    m_systemVersion->setProperty("controlId", static_cast<int>(IDC_SYSTEM_VERSION));
    m_systemVersion->setReadOnly(true);
    m_systemVersion->setGeometry(8, 572, 164, 24);
    versionLabel->setBuddy(m_systemVersion);

    auto* banner = new QLabel(this);
    banner->setGeometry(kWindowWidth - 184, kWindowHeight - 36, 176, 28);
    setBitmap(banner, Bitmaps::kBanner);
    CGrowth::of(this).follow(banner, CGrowth::MoveRight | CGrowth::MoveDown);
}

void CLauncherDlg::createAboutItem()
{
    // There is no system menu to extend here: the item lives in the window's
    // context menu and on F1.
    auto* about = new QAction(QStringLiteral("&About KROL..."), this);
    about->setObjectName(QStringLiteral("aboutAction"));
    about->setShortcut(QKeySequence(Qt::Key_F1));
    connect(about, &QAction::triggered, this, &CLauncherDlg::ShowAbout);
    addAction(about);
    auto* history = new QAction(QStringLiteral("Signal &history..."), this);
    history->setObjectName(QStringLiteral("historyAction"));
    history->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));
    connect(history, &QAction::triggered, this, &CLauncherDlg::ShowHistory);
    addAction(history);
    // The menu column has no free row: the signal meter beside it opens the
    // history too.
    m_signal->setToolTip(QStringLiteral("Signal history (Ctrl+H)"));
    m_signal->setCursor(Qt::PointingHandCursor);
    m_signal->installEventFilter(new CClickOpens(history, m_signal));
    setContextMenuPolicy(Qt::ActionsContextMenu);
}

// The dialog is not modal and deletes itself when closed, so the returned pointer must not be kept
// beyond that. The caller gets null, after a message, when no recorder exists.
CHistoryDlg* CLauncherDlg::ShowHistory()
{
    CHistoryRecorder* recorder = m_app.history();
    if (!recorder) {
        m_app.messageBoxes().Show(this, QStringLiteral("No signal history is kept by this program."),
                                  MB_OK | MB_ICONINFORMATION);
        return nullptr;
    }
    // The window asks for the newest samples too: what waits in memory is
    // written first.
    auto store = std::make_shared<CHistoryStore>(recorder->settings().path);
    // The query lambda holds a share of the store, which keeps the store alive as long as the
    // dialog can ask for samples. The recorder is held as a plain pointer and has to outlive the
    // dialog.
    auto* dialog = new CHistoryDlg(
        [recorder, store](qint64 fromMs, qint64 toMs) {
            recorder->Flush();
            return store->Query(fromMs, toMs);
        },
        [recorder] { return recorder->now(); }, m_app.fileDialogs(), m_app.messageBoxes(), this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
    return dialog;
}

void CLauncherDlg::ShowAbout()
{
    CAboutDlg about(this);
    about.exec();
}

CPage* CLauncherDlg::buildPage(int buttonId)
{
    switch (buttonId) {
    case IDC_MES_CONT:
        return new CMesContPage(m_app, *m_cmCtrl, *m_ibCtrl, this);
    case IDC_PHONE_BOOK:
        return new CPhoneBookPage(m_app, *m_cmCtrl, this);
    case IDC_CALL_LOG:
        return new CCallLogPage(m_app, *m_ibCtrl, this);
    case IDC_SELF_TEST:
        return new CSelfTestPage(m_app, *m_ibCtrl, this);
    case IDC_ALARM_PACK:
        return new CAlarmPackPage(m_app, *m_ibCtrl, this);
    case IDC_STANDARD:
        return new CStandardPage(m_app, *m_cmCtrl, *this, this);
    case IDC_STREAMING:
        return new CStreamingPage(m_app, *m_cmCtrl, *this, this);
    case IDC_SMS:
        return new CSmsPage(m_app, *m_cmCtrl, *m_ibCtrl, this);
    case IDC_SETUP:
        return new CSetupPage(m_app, *m_ibCtrl, this);
    case IDC_PORT_CONTROL:
        return new CPortCtrlPage(m_app, *m_ibCtrl, this);
    case IDC_PORT:
        return new CPortPage(m_app, *m_ibCtrl, this);
    case IDC_USER:
        return new CUserRegPage(m_app, *m_ibCtrl, this);
    case IDC_AUTO_DISCONNECT:
        return new CAutoDiscPage(m_app, *m_ibCtrl, this);
    case IDC_SIM_MENU:
        return new CSimMenuPage(m_app, *m_cmCtrl, this);
    case IDC_NETWORK:
        return new CNetworkPage(m_app, *m_cmCtrl, *m_ibCtrl, this);
    case IDC_OPTION:
        return new COptionPage(m_app, *m_ibCtrl, this);
    case IDC_EXPORT:
        return new CExportPage(m_app, *m_cmCtrl, *m_ibCtrl, this);
    case IDC_IMPORT:
        return new CImportPage(m_app, *m_cmCtrl, *m_ibCtrl, this);
    case IDC_OIU_LAN:
        return new COiuLanPage(this);
    case IDC_TEST_CONFIG:
        return new CTestConfigPage(m_app, *m_ibCtrl, this);
    case IDC_ROM_CLEAR:
        return new CRomClearPage(m_app, *m_ibCtrl, this);
    default:
        return nullptr;
    }
}

void CLauncherDlg::catchUp(int buttonId, CPage* page)
{
    // The window may have grown already: the page takes its size now.
    CGrowth::of(this).follow(page, CGrowth::Wider | CGrowth::Taller);
    switch (buttonId) {
    case IDC_STANDARD:
        if (auto* streaming = built<CStreamingPage>(IDC_STREAMING))
            streaming->ShareContextListWith(*static_cast<CStandardPage*>(page));
        break;
    case IDC_STREAMING:
        if (auto* standard = built<CStandardPage>(IDC_STANDARD))
            standard->ShareContextListWith(*static_cast<CStreamingPage*>(page));
        break;
    case IDC_SMS:
        if (m_smsActionsEnabled)
            static_cast<CSmsPage*>(page)->EnableActions(*m_smsActionsEnabled);
        break;
    case IDC_SETUP:
        if (m_smallTerminal)
            static_cast<CSetupPage*>(page)->ApplySmallTerminal();
        break;
    case IDC_EXPORT:
        if (m_smallTerminal)
            static_cast<CExportPage*>(page)->RemoveOptionEntry();
        break;
    default:
        break;
    }
}

void CLauncherDlg::setBitmap(QLabel* label, int bitmapId)
{
    label->setPixmap(Bitmaps::Load(bitmapId));
    label->setProperty("bitmapId", bitmapId);
    // An indicator's picture also says its state to a screen reader.
    if (const QString spoken = Bitmaps::SpokenText(bitmapId); !spoken.isEmpty())
        label->setAccessibleName(spoken);
}

CLoginPage* CLauncherDlg::loginPage() const
{
    return static_cast<CLoginPage*>(m_pages[0]);
}

CPage* CLauncherDlg::BuiltPage(int buttonId) const
{
    const int index = menuIndexOf(buttonId);
    return index < 0 ? nullptr : m_pages[index + 1];
}

CPage* CLauncherDlg::PageForButton(int buttonId)
{
    const int menuIndex = menuIndexOf(buttonId);
    if (menuIndex < 0)
        return nullptr;
    const int index = menuIndex + 1;
    if (!m_pages[index]) {
        m_pages[index] = buildPage(buttonId);
        catchUp(buttonId, m_pages[index]);
    }
    return m_pages[index];
}

CWaitDlg* CLauncherDlg::waitDlg()
{
    if (!m_waitDlg)
        m_waitDlg = new CWaitDlg(m_app.timers(), this);
    return m_waitDlg;
}

// The cast holds because createControls adds nothing but radio buttons to the group. An unknown id
// gives null.
QRadioButton* CLauncherDlg::menuButton(int buttonId) const
{
    return static_cast<QRadioButton*>(m_menu->button(buttonId));
}

bool CLauncherDlg::IsButtonSelected(int buttonId) const
{
    const QAbstractButton* button = m_menu->button(buttonId);
    return button && button->isChecked();
}

void CLauncherDlg::SelectButton(int buttonId)
{
    QAbstractButton* button = m_menu->button(buttonId);
    if (!button)
        return;
    // The caller shows the page itself.
    const QSignalBlocker quiet(m_menu);
    button->setChecked(true);
    m_currentButton = buttonId;
}

void CLauncherDlg::addMenuShortcut(QAbstractButton* button, int buttonId, QKeyCombination keys)
{
    const QKeySequence sequence(keys);
    button->setToolTip(QStringLiteral("%1 (%2)").arg(button->text(), sequence.toString(QKeySequence::NativeText)));
    auto* shortcut = new QShortcut(sequence, this);
    shortcut->setObjectName(QStringLiteral("menuShortcut%1").arg(buttonId));
    connect(shortcut, &QShortcut::activated, this, [this, buttonId] { openByShortcut(buttonId); });
}

bool CLauncherDlg::mayOpen(const QAbstractButton* button) const
{
    return IsLoggedIn() && !button->isHidden() && button->isEnabled();
}

void CLauncherDlg::switchToPage(int buttonId)
{
    if (!mayOpen(m_menu->button(buttonId))) {
        restoreMenuCheck();
        return;
    }
    m_currentButton = buttonId;
    onMenuButton(buttonId);
}

void CLauncherDlg::restoreMenuCheck()
{
    const QSignalBlocker quiet(m_menu);
    if (QAbstractButton* current = m_menu->button(m_currentButton)) {
        current->setChecked(true);
        return;
    }
    // An exclusive group cannot be left with nothing checked.
    m_menu->setExclusive(false);
    for (QAbstractButton* button : m_menu->buttons())
        button->setChecked(false);
    m_menu->setExclusive(true);
}

void CLauncherDlg::openByShortcut(int buttonId)
{
    QAbstractButton* button = m_menu->button(buttonId);
    if (!mayOpen(button))
        return;
    button->setFocus(Qt::ShortcutFocusReason);
    button->click();
    // Where the page is already up, the keyboard goes on in it.
    CPage* page = PageForButton(buttonId);
    if (!page->isVisible())
        return;
    for (QWidget* stop : PageKeyboard::ReadingOrder(page)) {
        if (stop->isVisible() && stop->isEnabled()) {
            stop->setFocus(Qt::ShortcutFocusReason);
            return;
        }
    }
}

void CLauncherDlg::HideAllPages()
{
    for (CPage* page : m_pages)
        if (page)
            page->hide();
}

void CLauncherDlg::SetMenuLevel(int level)
{
    // An exclusive group cannot be left with nothing checked.
    m_menu->setExclusive(false);
    for (const MenuEntry& entry : kMenu) {
        QAbstractButton* button = m_menu->button(entry.id);
        button->setChecked(false);
        button->setVisible(level >= entry.minLevel);
    }
    m_menu->setExclusive(true);
    m_currentButton = 0;
}

// What each menu button does to its page. A settings page names the record
// it shows: the page opens when the record is held, else the record is
// requested and its arrival shows the page while the button is still
// selected. The pages that open otherwise have their own small function; a
// button not listed shows its page as it is.
const CLauncherDlg::PageOpening CLauncherDlg::kOpenings[] = {
    {IDC_MES_CONT, nullptr, &CLauncherDlg::openMesCont},
    {IDC_PHONE_BOOK, nullptr, &CLauncherDlg::openPhoneBook},
    {IDC_SMS, nullptr, &CLauncherDlg::openSms},
    {IDC_CALL_LOG, nullptr, &CLauncherDlg::openReadingPage<CCallLogPage>},
    {IDC_SELF_TEST, nullptr, &CLauncherDlg::openReadingPage<CSelfTestPage>},
    {IDC_ALARM_PACK, nullptr, &CLauncherDlg::openReadingPage<CAlarmPackPage>},
    {IDC_STANDARD, nullptr, &CLauncherDlg::openProfilePage},
    {IDC_STREAMING, nullptr, &CLauncherDlg::openProfilePage},
    {IDC_SETUP, &CIBCtrl::RequestSetup, nullptr},
    {IDC_PORT_CONTROL, &CIBCtrl::RequestPortControl, nullptr},
    {IDC_PORT, &CIBCtrl::RequestPort, nullptr},
    {IDC_AUTO_DISCONNECT, &CIBCtrl::RequestAutoDisconnect, nullptr},
    {IDC_USER, nullptr, &CLauncherDlg::openUserReg},
    {IDC_OPTION, nullptr, &CLauncherDlg::openOption},
    {IDC_TEST_CONFIG, &CIBCtrl::RequestTestConfig, nullptr},
    {IDC_SIM_MENU, nullptr, &CLauncherDlg::openSimMenu},
    {IDC_EXPORT, nullptr, &CLauncherDlg::openExport},
    {IDC_IMPORT, nullptr, &CLauncherDlg::openImport},
    {IDC_NETWORK, nullptr, &CLauncherDlg::openNetwork},
};

void CLauncherDlg::onMenuButton(int buttonId)
{
    HideAllPages();
    for (const PageOpening& opening : kOpenings) {
        if (opening.buttonId != buttonId)
            continue;
        if (opening.open)
            (this->*opening.open)(buttonId);
        else if (!showIfHeld(buttonId))
            (m_ibCtrl->*opening.request)();
        return;
    }
    showPageFor(buttonId);
}

bool CLauncherDlg::showIfHeld(int buttonId)
{
    CPage* page = PageForButton(buttonId);
    if (!page->Refresh())
        return false;
    page->show();
    return true;
}

void CLauncherDlg::openMesCont(int buttonId)
{
    m_cmCtrl->RefreshContexts();
    if (!PageForButton(buttonId)->Refresh())
        m_ibCtrl->RequestMesData();
    PageForButton(buttonId)->show();
}

void CLauncherDlg::openPhoneBook(int buttonId)
{
    auto* phoneBook = static_cast<CPhoneBookPage*>(PageForButton(buttonId));
    phoneBook->ResetPosition();
    if (phoneBook->Refresh())
        phoneBook->show();
    // The read shows the page when it is done.
    m_cmCtrl->ReadPhonebook();
}

void CLauncherDlg::openSms(int)
{
    auto* sms = smsPage();
    sms->SelectSubPage(CSmsPage::Inbox);
    if (!sms->Refresh())
        m_ibCtrl->RequestSmsSetting();
    m_cmCtrl->ReadSms();
    m_cmCtrl->ReadPhonebook();
    sms->show();
}

template <class Page> void CLauncherDlg::openReadingPage(int buttonId)
{
    static_cast<Page*>(PageForButton(buttonId))->Open();
}

void CLauncherDlg::openProfilePage(int buttonId)
{
    // Built first: a profile already held refreshes the page at once.
    PageForButton(buttonId);
    const bool standard = buttonId == IDC_STANDARD;
    m_ibCtrl->RequestProfile(standard ? standardRight : streamingRight,
                             standard ? CIBCtrl::PurposeStandard : CIBCtrl::PurposeStreaming);
    m_cmCtrl->RefreshContexts();
    PageForButton(buttonId)->Refresh();
    PageForButton(buttonId)->show();
}

void CLauncherDlg::openUserReg(int buttonId)
{
    static_cast<CUserRegPage*>(PageForButton(buttonId))->ResetPosition();
    if (showIfHeld(buttonId))
        return;
    m_ibCtrl->RequestMissingProfiles();
    m_ibCtrl->RequestUserReg();
}

void CLauncherDlg::openOption(int buttonId)
{
    // Always read afresh: the option unit can be changed at the terminal.
    PageForButton(buttonId)->Refresh();
    m_ibCtrl->RequestOption();
}

void CLauncherDlg::openSimMenu(int buttonId)
{
    // The query's end refreshes the page again while it is selected.
    m_cmCtrl->ReadSimState();
    PageForButton(buttonId)->Refresh();
    PageForButton(buttonId)->show();
}

void CLauncherDlg::openExport(int)
{
    exportPage()->show();
}

void CLauncherDlg::openImport(int)
{
    importPage()->Clear();
    importPage()->show();
    importPage()->ShowHeldResult();
}

void CLauncherDlg::openNetwork(int buttonId)
{
    auto* network = static_cast<CNetworkPage*>(PageForButton(buttonId));
    network->show();
    network->Open();
}

// For pages without a request of their own: if Refresh fails, nothing is shown and nothing is
// asked for.
void CLauncherDlg::showPageFor(int buttonId)
{
    CPage* page = PageForButton(buttonId);
    if (page && page->Refresh())
        page->show();
}

bool CLauncherDlg::UpdatePage(int buttonId, bool show)
{
    if (!IsButtonSelected(buttonId))
        return false;
    // A page not built yet fills itself when it is.
    CPage* page = show ? PageForButton(buttonId) : BuiltPage(buttonId);
    if (!page)
        return true;
    page->Refresh();
    if (show)
        page->show();
    return true;
}

void CLauncherDlg::updateNetworkSubPage(int subPage, bool show)
{
    // The network page checks that its selector shows that sub-page.
    if (!IsButtonSelected(IDC_NETWORK))
        return;
    auto* network = static_cast<CNetworkPage*>(show ? PageForButton(IDC_NETWORK) : BuiltPage(IDC_NETWORK));
    if (network)
        network->UpdateSubPage(subPage, show);
}

// Seven pictures exist, 0 to 6. An index outside that range, such as 7 or -1, falls back to
// picture 0.
void CLauncherDlg::SetSignalIcon(int index)
{
    if (index < 0 || index > 6)
        index = 0;
    setBitmap(m_signal, Bitmaps::kSignalLevels[index]);
}

void CLauncherDlg::UpdateCsIcon()
{
    const CCmStore& cmStore = m_app.cmStore();
    const CIbStore& ibStore = m_app.ibStore();
    int bitmap = Bitmaps::kCsNotRegistered;
    if (cmStore.csRegistered)
        bitmap = ibStore.status.csCall.present ? Bitmaps::kCsService : Bitmaps::kCsNoService;
    setBitmap(m_csIcon, bitmap);
}

void CLauncherDlg::UpdatePsIcon()
{
    const CCmStore& cmStore = m_app.cmStore();
    int bitmap = Bitmaps::kPsNotRegistered;
    if (cmStore.psRegistered)
        bitmap = cmStore.AnyContextOccupied() ? Bitmaps::kPsContext : Bitmaps::kPsNoContext;
    setBitmap(m_psIcon, bitmap);
}

void CLauncherDlg::ShowSmsIcon(bool visible)
{
    m_smsIcon->setVisible(visible);
}

QString CLauncherDlg::SystemVersion() const
{
    return m_systemVersion->text();
}

void CLauncherDlg::SetSystemVersion(const QString& text)
{
    m_systemVersion->setText(text);
}

void CLauncherDlg::OnSmallTerminalModel()
{
    // The export list loses its OPTION entry with its page.
    menuButton(IDC_OPTION)->setEnabled(false);
    m_smallTerminal = true;
    if (auto* exporting = built<CExportPage>(IDC_EXPORT))
        exporting->RemoveOptionEntry();
    if (auto* setup = built<CSetupPage>(IDC_SETUP))
        setup->ApplySmallTerminal();
}

void CLauncherDlg::PostCloseWait()
{
    // Without the box no wait is running: there is nothing to close.
    if (m_waitDlg)
        m_waitDlg->PostMessageToSelf(UM_CLOSE_WAIT);
}

void CLauncherDlg::SmsEnableActions(bool enable)
{
    enableSmsActions(enable);
}

void CLauncherDlg::enableSmsActions(bool enable)
{
    m_smsActionsEnabled = enable;
    if (auto* sms = built<CSmsPage>(IDC_SMS))
        sms->EnableActions(enable);
}

void CLauncherDlg::SmsClearNewMessage()
{
    // A page built later starts with an empty form.
    if (auto* sms = built<CSmsPage>(IDC_SMS))
        sms->ClearNewMessage();
}

CSmsPage* CLauncherDlg::smsPage()
{
    return static_cast<CSmsPage*>(PageForButton(IDC_SMS));
}

void CLauncherDlg::UpdateMesCont(bool show)
{
    UpdatePage(IDC_MES_CONT, show);
    UpdateCsIcon();
}

void CLauncherDlg::UpdatePhoneBook(bool show)
{
    UpdatePage(IDC_PHONE_BOOK, show);
    // The SMS page's actions come back once the list and the book are read.
    if (IsButtonSelected(IDC_SMS)) {
        enableSmsActions(true);
        if (auto* sms = built<CSmsPage>(IDC_SMS))
            sms->Refresh();
    }
}

void CLauncherDlg::UpdateSms(bool show)
{
    m_app.eventLog().Write(LOG_NORMAL, QStringLiteral("UpdateSMS:start"));
    UpdatePage(IDC_SMS, show);
}

// At most one of the three pages is selected, so at most one is refreshed, and none is brought up.
// The CS icon is redrawn on the way through UpdateMesCont.
void CLauncherDlg::UpdateConnections()
{
    UpdateMesCont(false);
    UpdateStandard(false);
    UpdateStreaming(false);
    UpdatePsIcon();
}

void CLauncherDlg::UpdateLoginStatus()
{
    loginPage()->UpdateLoginStatus(m_app.cmLinkUp, m_app.ibLinkUp, m_app.ibStore().userTableReceived,
                                   m_app.ibStore().status.ready);
}

void CLauncherDlg::RefreshStandardPage()
{
    if (CPage* page = BuiltPage(IDC_STANDARD))
        page->Refresh();
}

void CLauncherDlg::RefreshStreamingPage()
{
    if (CPage* page = BuiltPage(IDC_STREAMING))
        page->Refresh();
}

// Goes by the menu selection and not by whether the page is visible at the moment.
bool CLauncherDlg::IsImportPageCurrent() const
{
    return IsButtonSelected(IDC_IMPORT);
}

void CLauncherDlg::ImportAddReplyLine(int number, QStringView result, QStringView extra)
{
    // Only the import page starts an import.
    if (auto* page = built<CImportPage>(IDC_IMPORT))
        page->AddReplyLine(number, result, extra);
}

CExportPage* CLauncherDlg::exportPage()
{
    return static_cast<CExportPage*>(PageForButton(IDC_EXPORT));
}

CImportPage* CLauncherDlg::importPage()
{
    return static_cast<CImportPage*>(PageForButton(IDC_IMPORT));
}

// An empty address stands for the current one, which is then read from the CM controller.
void CLauncherDlg::SetTitle(const QString& address, bool connected)
{
    QString shown = address;
    if (shown.isEmpty())
        m_cmCtrl->GetTerminalAddress(shown);
    setWindowTitle((connected ? kTitleConnected : kTitleConnecting).arg(shown));
}

void CLauncherDlg::OnTimer(int id)
{
    if (m_core->OnTimer(id, m_app.ibLinkUp))
        return;
    if (id == TimerIds::WaitLimit) {
        if (m_waitDlg)
            m_waitDlg->OnTimer(id);
    } else if (id == TimerIds::DiffReplyLimit) {
        if (auto* page = built<CImportPage>(IDC_IMPORT))
            page->diffDialog()->OnReplyLimit();
    }
}

void CLauncherDlg::OnCmLinkState(bool up)
{
    m_app.eventLog().Write(LOG_NORMAL,
                           up ? QStringLiteral("CM is connected.") : QStringLiteral("CM is not connected."));
    const bool changed = up != m_app.cmLinkUp;
    const bool lostWithBothUp = !up && m_app.cmLinkUp && m_app.ibLinkUp;
    if (changed && !up)
        forgetCmReports();
    m_app.cmLinkUp = up;
    if (CExportPage* page = built<CExportPage>(IDC_EXPORT); page && !up)
        page->OnCmLinkLost();
    if (!m_logout->isEnabled())
        UpdateLoginStatus();
    if (changed)
        redrawLinkViews();
    // This PC's connection was forgotten with the link: the terminal may have
    // kept it, and CONNECT pressed on a page that shows none would open a
    // second one. Read the list again before the operator acts on it.
    if (changed && up && m_logout->isEnabled() && m_ownContextAtCmLoss)
        m_cmCtrl->RefreshContexts();
    if (lostWithBothUp)
        PostNotice(Notice::CmDisconnected);
}

void CLauncherDlg::forgetCmReports()
{
    // Whether this PC had a connection open is all that is known of it now:
    // the question at logout and exit still asks about it.
    m_ownContextAtCmLoss = m_cmCtrl->HasOwnContext();
    if (CHistoryRecorder* history = m_app.history())
        history->TakeWaitingSample();
    m_app.cmStore().ResetCmReports();
    m_cmCtrl->ForgetSignal();
}

void CLauncherDlg::redrawLinkViews()
{
    UpdateConnections();
    UpdateCsIcon();
}

void CLauncherDlg::OnIbLinkState(bool up)
{
    m_app.eventLog().Write(LOG_NORMAL,
                           up ? QStringLiteral("IB is connected.") : QStringLiteral("IB is not connected."));
    const bool changed = up != m_app.ibLinkUp;
    const bool lost = !up && m_app.ibLinkUp;
    const bool cameUp = up && !m_app.ibLinkUp; // the user table's arrival reports it again
    // A connection the board never answered was no working link: its loss
    // ends no login and is no news to the operator (a board that takes
    // connections and stays silent would otherwise log the fallback account
    // out at every attempt).
    const bool workingLinkLost = lost && m_ibCtrl->LinkHadAnswered();
    const bool lostWithBothUp = workingLinkLost && m_app.cmLinkUp;
    m_app.ibLinkUp = up;
    // What the board reported belongs to the connection that is gone, logged
    // in or not: a later login (the fallback account needs no board) must not
    // show it.
    if (lost) {
        if (CHistoryRecorder* history = m_app.history())
            history->TakeWaitingSample();
        m_app.cmStore().ResetAll();
        m_app.ibStore().ResetAll();
        // The reset takes what the module reported too; its channel may be up.
        m_cmCtrl->RequeryAfterReset();
        m_cmCtrl->ForgetSignal();
        if (CExportPage* page = built<CExportPage>(IDC_EXPORT))
            page->CancelExport();
    }
    // Only the loss of a working channel ends a login: a failed reconnect
    // while the board is away must not throw out the fallback account.
    if (m_logout->isEnabled() && workingLinkLost)
        logOutOnIbLoss();
    else
        UpdateLoginStatus();
    if (cameUp && m_logout->isEnabled())
        requestLoginReads(m_app.ibStore().status.ready);
    if (changed)
        redrawLinkViews();
    // After the logout: the import's result is then held for the next visit.
    if (CImportPage* page = built<CImportPage>(IDC_IMPORT); page && !up)
        page->OnIbLinkLost();
    if (lostWithBothUp)
        PostNotice(Notice::IbDisconnected);
}

// Unlike Logout this cannot be cancelled and does not ask about an open connection. It updates the
// login status itself, because OnIbLinkState skips that step on this path.
void CLauncherDlg::logOutOnIbLoss()
{
    HideAllPages();
    SetMenuLevel(0);
    resetProfileLists();
    showLoginPage();
    UpdateLoginStatus();
    m_logout->setEnabled(false);
}

// Returns at once; the message is handled later in customEvent. Qt takes ownership of the event,
// which is why it is created with new and not deleted here.
void CLauncherDlg::PostMessage(int message, qintptr wParam, qintptr lParam)
{
    QCoreApplication::postEvent(this, new CPostedMessage(message, wParam, lParam));
}

void CLauncherDlg::customEvent(QEvent* event)
{
    if (event->type() != CPostedMessage::eventType()) {
        QWidget::customEvent(event);
        return;
    }
    const auto* posted = static_cast<const CPostedMessage*>(event);
    const PendingBox box{posted->message(), posted->wParam(), posted->lParam()};
    // The steps are posted by their pages.
    if (box.message == UM_EXPORT_STEP) {
        if (auto* page = built<CExportPage>(IDC_EXPORT))
            page->ContinueExport();
        if (auto* page = built<CImportPage>(IDC_IMPORT))
            page->ContinueDiff();
        return;
    }
    if (box.message == UM_IMPORT_STEP) {
        if (auto* page = built<CImportPage>(IDC_IMPORT))
            page->ShowImportResult();
        return;
    }
    if (box.message != UM_NOTICE && box.message != UM_POPUP)
        return;
    // Boxes are shown one after another in posting order: a message that
    // arrives while a box is open waits until that box is closed. The open
    // box stays at the front of the queue, so that a box the operator is
    // still to see (a burst of the same refusal) is not queued again.
    const auto same = [&box](const PendingBox& other) {
        return other.message == box.message && other.wParam == box.wParam && other.lParam == box.lParam;
    };
    if (std::any_of(m_pendingBoxes.begin(), m_pendingBoxes.end(), same))
        return;
    m_pendingBoxes.push_back(box);
    if (m_boxOpen)
        return;
    m_boxOpen = true;
    while (!m_pendingBoxes.empty()) {
        const PendingBox next = m_pendingBoxes.front();
        showPostedBox(next);
        m_pendingBoxes.pop_front();
    }
    m_boxOpen = false;
}

// customEvent lets only two kinds through, so anything that is not a notice is a popup. A notice
// carries its code in wParam; a popup carries its id there and the box style in lParam.
void CLauncherDlg::showPostedBox(const PendingBox& box)
{
    if (box.message == UM_NOTICE)
        ShowNotice(static_cast<int>(box.wParam));
    else
        ShowPopup(static_cast<int>(box.wParam), static_cast<int>(box.lParam));
}

void CLauncherDlg::ShowNotice(int code)
{
    m_app.messageBoxes().Show(this, Notices::FormatNotice(code), MB_OK);
}

// An id without a text is written to the log and no box opens.
void CLauncherDlg::ShowPopup(int id, int style)
{
    QString text;
    if (!Notices::PopupText(id, text)) {
        m_app.eventLog().Write(LOG_HIGH, QStringLiteral("Illegal popup index"));
        return;
    }
    m_app.messageBoxes().Show(this, text, style);
}

// Enter and Escape are accepted without any action when they reach the window. Child widgets get a
// key first, so this covers only the presses they pass on.
void CLauncherDlg::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        event->accept();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

// Cancel in the disconnect question keeps the window open. With No the window closes and the
// connection is left as it is.
void CLauncherDlg::closeEvent(QCloseEvent* event)
{
    if (closeOwnConnectionFirst())
        event->accept();
    else
        event->ignore();
}
