/*
 * Runs one parameterised test over a table of operator actions, each tried while the module (CM),
 * the interface board (IB) or both are away. A row carries lambdas that drive the real dialog
 * through the fixture's helpers: they click, type, answer boxes and wait until both channels are
 * quiet. The test runs the row's action during the outage, checks the notice and that nothing
 * stays queued, brings the link back and counts what the simulated terminal received since marks
 * taken before the action. It then runs the same action again and expects its commands to go out.
 * The order matters: boxes and marks are reset between the phases so that one phase's output is
 * not counted in the next.
 */
#include "FaultHarness.h"
#include "app/MessageBoxService.h"
#include "app/Page.h"
#include "core/Notices.h"
#include "pages/messaging/SmsPage.h"
#include "pages/messaging/SmsSubPages.h"
#include "pages/network/AlaPage.h"
#include "pages/network/NetworkPage.h"
#include "pages/network/PacketFilterPage.h"
#include "pages/network/PdaPage.h"
#include "pages/transfer/ExportPage.h"
#include "pages/transfer/ImportPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QPlainTextEdit>
#include <QTest>
#include <QTreeWidget>
#include <deque>
#include <functional>
#include <vector>

// The operator goes on working while the terminal is away: he logs in, opens
// a page, presses SET, sends, saves. Whatever he does, the launcher tells him
// the terminal is not connected, or ends the operation through its failure
// path, and keeps nothing of it for later: when the terminal is back, none of
// it reaches the terminal unasked, and the same action then works.
namespace {

// Which link the row takes down. Ib and All also cost the operator his login, so the test then
// logs in again as the fallback account; Cm leaves him logged in.
enum class Down { Cm, Ib, All };

// Declared ahead because Action takes the fixture by reference, while the fixture's own base class
// needs OutageCase, which holds Actions.
class OutageActions;
using Action = std::function<void(OutageActions&)>;

// Filled by position in outageCases(), so the order of the fields is part of the table: a row that
// names its notice has to give an empty onceAfterUp before it.
struct OutageCase {
    // Becomes the test's name suffix, so it must be unique among the rows and made of letters and
    // digits, as GoogleTest requires.
    std::string name;
    Down down;
    // With both channels up and the level-2 user logged in, before the
    // outage: what the action needs open. Empty for board rows, which log in
    // as the fallback account during the outage (losing the board logs out).
    Action prepare;
    // Runs twice, during the outage and after it. It therefore has to fill in whatever it needs
    // itself each time and cope with a page that did not open the first time.
    Action action;
    // What the action sends: a prefix of the line on CM ("AT+CMGS"), the
    // command or its number on the board ("40", "1,6", "16").
    QList<QByteArray> commands;
    // Reads the board gets once after it is back whatever the operator did:
    // the fallback login's own reads, issued afresh on the new connection.
    QList<QByteArray> onceAfterUp = {};
    // The notice that must be among the boxes shown during the outage. With 0 the test checks the
    // opposite, that NotConnected does not appear.
    int notice = Notice::NotConnected;
    // GoogleTest finds this by argument lookup and prints the row's name; without it a failing row
    // would be printed as raw bytes.
    friend void PrintTo(const OutageCase& c, std::ostream* os) { *os << c.name; }
};

const QString kFallbackUser = QStringLiteral("KROL");
const QString kFallbackCode = QStringLiteral("WUDE");

// The prefix alone decides which channel's record is searched, so "AT_IHFILTER" counts as CM and
// "1,6" as board.
bool isCm(const QByteArray& command)
{
    return command.startsWith("AT");
}

// CM lines match by prefix. Board lines must match whole or up to a comma: "1,6" matches "1,6" and
// "1,6,0" but not "1,60", and "16" does not match "1,6".
bool matches(const QByteArray& sent, const QByteArray& command)
{
    if (isCm(command))
        return sent.startsWith(command);
    return sent == command || sent.startsWith(command + ',');
}

// The helpers are public because the rows' lambdas call them from outside the class; the harness
// stays a protected base, so a row reaches it through these helpers.
class OutageActions : public ::testing::TestWithParam<OutageCase>, protected CFaultHarness {
  public:
    // ---- What the actions use ----

    CPage* page(int buttonId) { return dlg->PageForButton(buttonId); }
    // Looks the control up by object name and type. A miss records a failure without stopping the
    // test and returns null, so callers check the result before using it.
    template <typename T = QWidget> T* control(QWidget* parent, const QString& name)
    {
        T* found = parent->findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    // Presses a menu button and lets what it asks for come in.
    void open(int buttonId)
    {
        // On the radio button's mark: a click beside a short label is no click.
        QRadioButton* button = dlg->menuButton(buttonId);
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
        settle();
    }
    // Presses a button the operator sees, answering the boxes it brings up
    // with these; a button on a page that is not shown cannot be pressed.
    void press(QWidget* parent, const char* name, std::deque<int> answers = {})
    {
        auto* button = control<QPushButton>(parent, QLatin1String(name));
        // Leaves silently on purpose: during an outage the page may not have opened. The test
        // still notices, since the notice is then missing, or in the second run the command is.
        if (!button || !button->isVisible())
            return;
        // Set before the click, because QTest delivers the click before it returns and a box
        // opened by the handler needs its answer then. Assigning also discards answers left from
        // an earlier press.
        boxes.answers = std::move(answers);
        QTest::mouseClick(button, Qt::LeftButton);
        settle();
    }
    void pressOn(int buttonId, const char* name, std::deque<int> answers = {})
    {
        press(page(buttonId), name, std::move(answers));
    }
    // Setting the index from code emits currentIndexChanged but not activated, so a control that
    // listens for activated needs that signal emitted separately, as the network rows do.
    void choose(QWidget* parent, const char* name, int index)
    {
        if (auto* box = control<QComboBox>(parent, QLatin1String(name)))
            box->setCurrentIndex(index);
    }
    // Replaces the whole text, so a second run of the same action starts from the same input. No
    // textEdited signal comes from setText.
    void type(QWidget* parent, const char* name, const QString& text)
    {
        if (auto* edit = control<QLineEdit>(parent, QLatin1String(name)))
            edit->setText(text);
    }

    // Both channels have nothing outstanding or waiting, and no sequence runs.
    bool quiet()
    {
        // An empty channel is not enough: a sequence can still be running with no command
        // outstanding, such as a disconnect waiting for its timer, so the CM's sequence, phone
        // book and SMS states are asked as well.
        return cm().channel().currentId() == 0 && cm().channel().queuedCount() == 0 && cm().SequenceKind() == 0 &&
               !cm().PhonebookBusy() && !cm().SmsBusy() && !ib().channel().busy() && ib().channel().queuedCount() == 0;
    }
    // Returns false on timeout without recording a failure. Most helpers ignore the result, and
    // the checks in the test body then show what did not finish.
    bool settle(int timeoutMs = 5000)
    {
        return waitUntil([&] { return quiet(); }, timeoutMs);
    }
    // A disconnect removes the definition a while after the deactivation.
    void finishDisconnect()
    {
        // If things do not go quiet within a second, the disconnect is taken to be waiting for its
        // timer, which is moved on by that wait instead of sitting it out. A disconnect that was
        // refused is quiet at once and leaves the timers alone.
        if (!settle(1000))
            timers.advance(CCMCtrl::kDisconnectWaitMs);
        settle();
    }

    CSmsPage* sms() { return dlg->smsPage(); }
    void compose(const QString& text)
    {
        // The sub-page has to be shown before the caller presses its send or save button, since
        // press() ignores a button that is not visible.
        sms()->SelectSubPage(CSmsPage::NewMessage);
        type(sms()->newPage(), "toEdit", QStringLiteral("+4412345678"));
        if (auto* edit = control<QPlainTextEdit>(sms()->newPage(), QStringLiteral("textEdit")))
            edit->setPlainText(text);
    }
    // An empty list leaves the selection as it was; no failure is recorded here, so a missing
    // entry shows up later as a command that was not sent.
    void selectFirst(QTreeWidget* list)
    {
        if (list && list->topLevelItem(0))
            list->setCurrentItem(list->topLevelItem(0));
    }
    void browseTo(const QString& path)
    {
        // The name has to be waiting before the press, because the file dialog asks for it while
        // the click is being handled.
        fileDialogs.setNextFileName(path);
        press(dlg->importPage(), "browseButton");
    }
    CImportPage* importPage() { return dlg->importPage(); }
    // Positions in the export page's selectionCombo, so these two values have to follow any change
    // in the order of its entries.
    static constexpr int kSetupSelection = 1;
    static constexpr int kNetworkSelection = 6;
    // The same path on each call within a test, so the file an import row writes while preparing
    // is the one its action browses to.
    QString exportPath() { return dir.filePath(QStringLiteral("setup.zld")); }
    // The SETUP selection exported, as the operator does it.
    void exportSetup(const QString& path) { exportSelection(path, kSetupSelection); }
    // Goes through the menu each time, so during an outage it meets the same refusals as the
    // operator would. The file name is set before the press for the dialog that may follow.
    void exportSelection(const QString& path, int selection)
    {
        open(CLauncherDlg::IDC_EXPORT);
        choose(dlg->exportPage(), "selectionCombo", selection);
        fileDialogs.setNextFileName(path);
        press(dlg->exportPage(), "exportButton");
        settle();
    }

  protected:
    // Takes the application down while the simulator, timers and box recorder it works with still
    // exist; the fixture's members are destroyed after this.
    void TearDown() override { app.reset(); }

    // Builds the simulator's control line: Cm with up false gives "down cm", All with up true
    // gives "up all".
    static QString downCommand(Down down, bool up)
    {
        const char* target = down == Down::Cm ? "cm" : down == Down::Ib ? "ib" : "all";
        return QStringLiteral("%1 %2").arg(QLatin1String(up ? "up" : "down"), QLatin1String(target));
    }
    // All satisfies both of these tests, so code for one link must not assume that the other is
    // up.
    static bool cmGoes(Down down) { return down != Down::Ib; }
    static bool ibGoes(Down down) { return down != Down::Cm; }

    // How often the terminal received the command since the marks.
    int received(const QByteArray& command, qsizetype cmFrom, qsizetype ibFrom)
    {
        int n = 0;
        // Searches the record of the command's own channel and ignores the other mark. A match
        // adds one, so a command sent twice counts 2 and fails a row that allows 1.
        for (const QByteArray& sent : isCm(command) ? cmSince(cmFrom) : ibSince(ibFrom))
            n += matches(sent, command);
        return n;
    }
    // Both channels' lines since the marks, for the failure messages, so that a stray command can
    // be seen among its neighbours.
    std::string traffic(qsizetype cmFrom, qsizetype ibFrom)
    {
        return "CM: " + cmSince(cmFrom).join(' ').toStdString() + " | IB: " + ibSince(ibFrom).join(' ').toStdString();
    }
};

TEST_P(OutageActions, RefusedWithTheNoticeAndNeverSentLater)
{
    const OutageCase& c = GetParam();
    startAll();
    ASSERT_TRUE(waitReady());
    // Losing the board logs the operator out: without a page to open first
    // he logs in as the fallback account during the outage.
    if (c.prepare || !ibGoes(c.down)) {
        // SmsOpen has no prepare but leaves the board up, so it logs in here; RomClearAll has
        // neither reason and waits for the fallback login; ImportSetup logs in to prepare and
        // loses that login with the board.
        ASSERT_TRUE(login());
    }
    if (c.prepare) {
        c.prepare(*this);
        // The helpers record failures without stopping, so a preparation that went wrong is caught
        // here instead of being mistaken for an effect of the outage.
        ASSERT_FALSE(HasFailure());
        settle();
    }
    // Replies to the preparation must be in before the link goes, or its own unfinished commands
    // would count as left over by the action.
    ASSERT_TRUE(allAnswered());

    // The terminal goes away.
    ASSERT_FALSE(sim.control(downCommand(c.down, false)).startsWith(QLatin1String("usage")));
    // Waits for the launcher itself to notice the loss, not just for the simulator to drop the
    // link. For Down::Cm the board's half is true from the start, so only the CM is waited for.
    ASSERT_TRUE(waitUntil([&] { return (!cmGoes(c.down) || !app->cmLinkUp) && (!ibGoes(c.down) || !app->ibLinkUp); }));
    ASSERT_TRUE(postedBoxesShown());
    if (ibGoes(c.down)) {
        ASSERT_FALSE(dlg->IsLoggedIn());
        ASSERT_TRUE(login(kFallbackUser, kFallbackCode));
    } else {
        ASSERT_TRUE(dlg->IsLoggedIn());
    }
    // Drops boxes raised by the loss itself and by the login, so that the notice looked for below
    // can only have come up after this point.
    boxes.shown.clear();

    // The operator acts.
    const qsizetype cmFrom = cmMark();
    // The marks stay in force until after the reconnection, so a command that slips out during the
    // outage on the link still up counts just like one sent late.
    const qsizetype ibFrom = ibMark();
    c.action(*this);
    ASSERT_TRUE(postedBoxesShown());
    const QString notice = Notices::FormatNotice(c.notice);
    // Looks for the notice among the boxes instead of comparing the whole list, because
    // confirmations the action raises are recorded there too.
    if (c.notice != 0)
        EXPECT_TRUE(boxes.shown.contains(notice)) << boxes.shown.join(u'|').toStdString();
    else
        EXPECT_FALSE(boxes.shown.contains(Notices::FormatNotice(Notice::NotConnected)));
    // Nothing is left outstanding or waiting for a connection that is gone.
    EXPECT_EQ(cm().channel().currentId(), 0);
    // The same states that quiet() combines, checked one by one so that a failure names the one
    // left behind.
    EXPECT_EQ(cm().channel().queuedCount(), 0);
    EXPECT_FALSE(ib().channel().busy());
    EXPECT_EQ(ib().channel().queuedCount(), 0);
    EXPECT_EQ(cm().SequenceKind(), 0);
    EXPECT_FALSE(cm().PhonebookBusy());
    EXPECT_FALSE(cm().SmsBusy());
    // Not part of quiet(), so checked on its own: a selection still pending here would be an
    // export outliving the outage.
    EXPECT_EQ(dlg->exportPage()->pendingSelection(), CExportPage::kNoExport);

    // The terminal is back: none of it arrives, and nothing of it comes up
    // on the screen unasked.
    const size_t dialogs = fileDialogs.calls.size();
    ASSERT_TRUE(sim.control(downCommand(c.down, true)).endsWith(QLatin1String(" up")));
    ASSERT_TRUE(reconnect());
    if (cmGoes(c.down)) {
        ASSERT_TRUE(waitCmStarted(cmFrom));
    }
    if (ibGoes(c.down)) {
        ASSERT_TRUE(waitIbStarted(ibFrom));
        ASSERT_TRUE(sendStatus());
    }
    // The counts below expect mostly zero, so they mean something only after the traffic that
    // follows the reconnection has been answered.
    ASSERT_TRUE(allAnswered());
    ASSERT_TRUE(dlg->IsLoggedIn());
    // An export carried over the outage would ask for a file name once its data came in; an
    // unchanged number of dialogs shows that none did.
    EXPECT_EQ(fileDialogs.calls.size(), dialogs);
    for (const QByteArray& command : c.commands) {
        // The count must be met exactly, not just kept under. For AlarmPackRead "1,4" has to
        // arrive once, from the login's own read: 0 means that read is missing, 2 that the refused
        // one was kept.
        const int allowed = c.onceAfterUp.contains(command) ? 1 : 0;
        EXPECT_EQ(received(command, cmFrom, ibFrom), allowed)
            << command.constData() << " after the outage; " << traffic(cmFrom, ibFrom);
    }

    // The same action now works.
    boxes.shown.clear();
    // New marks, so the reads that followed the reconnection cannot pass for the action's own
    // commands.
    const qsizetype cmAgain = cmMark();
    const qsizetype ibAgain = ibMark();
    c.action(*this);
    ASSERT_TRUE(allAnswered());
    // At least one, not exactly one, because an action may send the same command more than once,
    // for instance when a page reads again after a change.
    for (const QByteArray& command : c.commands)
        EXPECT_GE(received(command, cmAgain, ibAgain), 1)
            << command.constData() << " not sent once the link is back; " << traffic(cmAgain, ibAgain);
    EXPECT_FALSE(boxes.shown.contains(Notices::FormatNotice(Notice::NotConnected)))
        << boxes.shown.join(u'|').toStdString();
}

// ---- The rows ----

// A settings page opened from the menu, then one of its SET buttons.
Action openAndSet(int buttonId, const char* setButton, std::deque<int> answers = {})
{
    // Captures by value because the lambda outlives this call. The button name is kept as a
    // pointer, so it has to be a string literal; the answers are copied at each run, so the second
    // run gets the full set again.
    return [=](OutageActions& t) {
        t.open(buttonId);
        t.pressOn(buttonId, setButton, answers);
    };
}

// The rows are built before any fixture exists, so the lambdas may touch the dialog only through
// the reference they are given when they run.
std::vector<OutageCase> outageCases()
{
    using D = CLauncherDlg;
    const std::deque<int> ok = {IDOK};
    std::vector<OutageCase> cases;
    // The connection pages and the filter sub-page saying so while the
    // module is away.

    // ---- The interface board is away: the fallback account logs in ----
    cases.push_back({"RomClearAll",
                     Down::Ib,
                     {},
                     [](OutageActions& t) {
                         t.open(D::IDC_ROM_CLEAR);
                         t.choose(t.page(D::IDC_ROM_CLEAR), "clearTargetCombo", 1); // ALL
                         t.pressOn(D::IDC_ROM_CLEAR, "clearButton", {IDOK});
                     },
                     {"40"}});
    cases.push_back({"RomClearAlarmPack",
                     Down::Ib,
                     {},
                     [](OutageActions& t) {
                         t.open(D::IDC_ROM_CLEAR);
                         // The target chosen decides the command: index 0 goes out as "39", index
                         // 1 as "40".
                         t.choose(t.page(D::IDC_ROM_CLEAR), "clearTargetCombo", 0); // ALARM PACK
                         t.pressOn(D::IDC_ROM_CLEAR, "clearButton", {IDOK});
                     },
                     {"39"}});
    // The one row with both links away. It goes through the fallback login as the board rows do,
    // and both links have to start again before the count.
    cases.push_back({"RomClearAllBothAway",
                     Down::All,
                     {},
                     [](OutageActions& t) {
                         t.open(D::IDC_ROM_CLEAR);
                         t.choose(t.page(D::IDC_ROM_CLEAR), "clearTargetCombo", 1);
                         t.pressOn(D::IDC_ROM_CLEAR, "clearButton", {IDOK});
                     },
                     {"40"}});
    // Two commands because the action has two steps: opening the page reads "1,6" and the button
    // sends "16". Neither may arrive late, and both must go out in the second run.
    cases.push_back({"SetupDate", Down::Ib, {}, openAndSet(D::IDC_SETUP, "setDateButton"), {"1,6", "16"}});
    cases.push_back({"SetupTracking", Down::Ib, {}, openAndSet(D::IDC_SETUP, "setTrackingButton", ok), {"1,6", "17"}});
    cases.push_back({"PortControl", Down::Ib, {}, openAndSet(D::IDC_PORT_CONTROL, "setButton"), {"1,7", "18"}});
    cases.push_back({"PortIsdn", Down::Ib, {}, openAndSet(D::IDC_PORT, "isdnSetButton"), {"1,8", "19"}});
    cases.push_back({"PortHandset", Down::Ib, {}, openAndSet(D::IDC_PORT, "handsetSetButton"), {"1,8", "20"}});
    cases.push_back({"OptionGps", Down::Ib, {}, openAndSet(D::IDC_OPTION, "gpsSetButton", ok), {"1,11", "27"}});
    cases.push_back({"AutoDisconnect", Down::Ib, {}, openAndSet(D::IDC_AUTO_DISCONNECT, "setButton"), {"1,10", "23"}});
    cases.push_back({"UserRegistration",
                     Down::Ib,
                     {},
                     [](OutageActions& t) {
                         t.open(D::IDC_USER);
                         QWidget* users = t.page(D::IDC_USER);
                         // With the page refused there is no list to work on. The notice must then
                         // already have come from the menu button.
                         if (!users->isVisible())
                             return;
                         auto* list = t.control<QTreeWidget>(users, QStringLiteral("userList"));
                         if (list && list->topLevelItem(0))
                             list->setCurrentItem(list->topLevelItem(0)); // the registered user, unchanged
                         t.press(users, "setButton");
                     },
                     {"22"}});
    cases.push_back({"TestConfigHpa", Down::Ib, {}, openAndSet(D::IDC_TEST_CONFIG, "setHpaButton"), {"1,12", "30"}});
    cases.push_back({"MesContHeading",
                     Down::Ib,
                     {},
                     [](OutageActions& t) {
                         t.open(D::IDC_MES_CONT);
                         t.type(t.page(D::IDC_MES_CONT), "headingInput", QStringLiteral("123"));
                         t.pressOn(D::IDC_MES_CONT, "setHeadingButton");
                     },
                     {"11"}});
    cases.push_back({"MesContSatellite",
                     Down::Ib,
                     {},
                     [](OutageActions& t) {
                         t.open(D::IDC_MES_CONT);
                         t.pressOn(D::IDC_MES_CONT, "setSatelliteButton");
                     },
                     {"12"}});
    cases.push_back({"CallLogRead", Down::Ib, {}, [](OutageActions& t) { t.open(D::IDC_CALL_LOG); }, {"1,2"}});
    // The alarm pack and the versions are also what the fallback login reads
    // once the board is back: they come once, not twice.
    cases.push_back(
        {"AlarmPackRead", Down::Ib, {}, [](OutageActions& t) { t.open(D::IDC_ALARM_PACK); }, {"1,4"}, {"1,4"}});
    cases.push_back({"SelfTestRead", Down::Ib, {}, [](OutageActions& t) { t.open(D::IDC_SELF_TEST); }, {"1,3"}});
    cases.push_back({"NetworkProfileSet",
                     Down::Ib,
                     {},
                     [](OutageActions& t) {
                         t.open(D::IDC_NETWORK);
                         QWidget* network = t.page(D::IDC_NETWORK);
                         t.type(network, "nameEdit1", QStringLiteral("OPS"));
                         t.choose(network, "apnModeCombo1", 0);
                         t.choose(network, "ipModeCombo1", 0);
                         t.press(network, "setButton1", {IDOK});
                     },
                     {"44"}});

    // ---- The communication module is away: the level-2 user stays logged in ----
    const Action openSms = [](OutageActions& t) { t.open(D::IDC_SMS); };
    // The page is opened before the outage so that the button is visible and the refusal comes
    // from sending, not from opening the page.
    cases.push_back({"SmsSend",
                     Down::Cm,
                     openSms,
                     [](OutageActions& t) {
                         t.compose(QStringLiteral("outage"));
                         t.press(t.sms()->newPage(), "sendButton");
                     },
                     {"AT+CMGS"}});
    cases.push_back({"SmsSave",
                     Down::Cm,
                     openSms,
                     [](OutageActions& t) {
                         t.compose(QStringLiteral("outage"));
                         t.press(t.sms()->newPage(), "saveButton");
                     },
                     {"AT+CMGW"}});
    // The preparation saves a draft so that there is an entry to delete. The refused attempt must
    // leave it in place, because the second run deletes the first entry of the same list.
    cases.push_back({"SmsDelete",
                     Down::Cm,
                     [](OutageActions& t) {
                         t.open(D::IDC_SMS);
                         t.compose(QStringLiteral("draft"));
                         t.press(t.sms()->newPage(), "saveButton");
                         t.sms()->SelectSubPage(CSmsPage::Draft);
                     },
                     [](OutageActions& t) {
                         t.selectFirst(t.sms()->draftPage()->list());
                         t.press(t.sms()->draftPage(), "deleteButton", {IDOK});
                     },
                     {"AT+CMGD"}});
    // Matched as a prefix of one joined command line, so the parts must stand in the order they
    // are sent; what follows +CMGL is left open.
    cases.push_back({"SmsRead",
                     Down::Cm,
                     openSms,
                     [](OutageActions& t) { t.press(t.sms(), "reloadButton"); },
                     {"AT+CPMS=\"SM\";+CMGF=0;+CMGL"}});
    cases.push_back({"SmsOpen", Down::Cm, {}, openSms, {"AT+CPMS=\"SM\";+CMGF=0;+CMGL", "AT+CPBS=\"SM\";+CPBR"}});
    // One button, two channels. The board is up throughout this row, so "15" is counted during the
    // outage too: it must not go out when the centre itself cannot be set.
    cases.push_back({"SmsServiceCentre",
                     Down::Cm,
                     openSms,
                     [](OutageActions& t) {
                         t.sms()->SelectSubPage(CSmsPage::Setting);
                         t.type(t.sms()->settingPage(), "scaEdit", QStringLiteral("+447700900000"));
                         t.press(t.sms()->settingPage(), "setNetworkButton");
                     },
                     {"AT+CSCA=", "15"}});
    // The board's half cannot be refused once the centre has gone out: with
    // the board away neither goes.
    cases.push_back({"SmsServiceCentreBoardAway",
                     Down::Ib,
                     {},
                     [](OutageActions& t) {
                         t.open(D::IDC_SMS);
                         t.sms()->SelectSubPage(CSmsPage::Setting);
                         t.type(t.sms()->settingPage(), "scaEdit", QStringLiteral("+447700900000"));
                         t.press(t.sms()->settingPage(), "setNetworkButton");
                     },
                     {"AT+CSCA=", "15"}});
    const Action openPhoneBook = [](OutageActions& t) { t.open(D::IDC_PHONE_BOOK); };
    // The 7 closing the expected command is the entry number typed below; the delete row likewise
    // expects the 1 it types.
    cases.push_back({"PhoneBookSet",
                     Down::Cm,
                     openPhoneBook,
                     [](OutageActions& t) {
                         QWidget* book = t.page(D::IDC_PHONE_BOOK);
                         t.type(book, "numberEdit", QStringLiteral("7"));
                         t.type(book, "addressEdit", QStringLiteral("BRIDGE"));
                         t.type(book, "phoneNumberEdit", QStringLiteral("+4412345678"));
                         t.press(book, "setButton");
                     },
                     {"AT+CPBS=\"SM\";+CPBW=7"}});
    cases.push_back({"PhoneBookDelete",
                     Down::Cm,
                     openPhoneBook,
                     [](OutageActions& t) {
                         QWidget* book = t.page(D::IDC_PHONE_BOOK);
                         t.type(book, "numberEdit", QStringLiteral("1"));
                         t.press(book, "delButton");
                     },
                     {"AT+CPBS=\"SM\";+CPBW=1"}});
    // The same old PIN serves both runs because the refused change never reached the SIM.
    cases.push_back({"SimMenuChangePin",
                     Down::Cm,
                     [](OutageActions& t) { t.open(D::IDC_SIM_MENU); },
                     [](OutageActions& t) {
                         QWidget* simMenu = t.page(D::IDC_SIM_MENU);
                         t.type(simMenu, "oldPinEdit", QStringLiteral("1234"));
                         t.type(simMenu, "newPinEdit", QStringLiteral("4321"));
                         t.type(simMenu, "newPinAgainEdit", QStringLiteral("4321"));
                         t.press(simMenu, "changePinButton", {IDOK});
                     },
                     {"AT+CPWD"}});
    const auto connection = [](int buttonId) {
        return [=](OutageActions& t) {
            t.press(t.page(buttonId), "connectButton", {IDOK});
            t.settle();
        };
    };
    // The sign after the name matters: "AT+CGDCONT=" matches a definition being written but not
    // the query "AT+CGDCONT?", which a page may send for its own display.
    cases.push_back({"StandardConnect",
                     Down::Cm,
                     [](OutageActions& t) { t.open(D::IDC_STANDARD); },
                     connection(D::IDC_STANDARD),
                     {"AT+CGDCONT=", "AT+CGACT=1"},
                     {},
                     Notice::NotConnected});
    cases.push_back({"StreamingConnect",
                     Down::Cm,
                     [](OutageActions& t) { t.open(D::IDC_STREAMING); },
                     connection(D::IDC_STREAMING),
                     {"AT+CGDCONT=", "AT+CGACT=1"},
                     {},
                     Notice::NotConnected});
    // The same button connects and disconnects, so the preparation's press makes the connection
    // and the action's press ends it. After the outage the button must again mean disconnect, or
    // "AT+CGACT=0" would not go out.
    cases.push_back({"StandardDisconnect",
                     Down::Cm,
                     [](OutageActions& t) {
                         t.open(D::IDC_STANDARD);
                         t.press(t.page(D::IDC_STANDARD), "connectButton", {IDOK});
                         t.settle();
                     },
                     [](OutageActions& t) {
                         t.press(t.page(D::IDC_STANDARD), "connectButton", {IDOK});
                         t.finishDisconnect();
                     },
                     {"AT+CGACT=0"},
                     {},
                     Notice::NotConnected});
    cases.push_back({"StandardUpdate",
                     Down::Cm,
                     [](OutageActions& t) { t.open(D::IDC_STANDARD); },
                     [](OutageActions& t) { t.press(t.page(D::IDC_STANDARD), "updateButton"); },
                     {"AT+CGDCONT?"},
                     {},
                     Notice::NotConnected});
    const Action openFilters = [](OutageActions& t) {
        t.open(D::IDC_NETWORK);
        auto* network = static_cast<CNetworkPage*>(t.page(D::IDC_NETWORK));
        network->selector()->setCurrentIndex(D::kPacketFilterSubPage);
        // Emitted by hand because setCurrentIndex does not send activated, which Qt keeps for a
        // choice made by the user.
        emit network->selector()->activated(D::kPacketFilterSubPage);
        t.settle();
    };
    cases.push_back({"PacketFilterSet",
                     Down::Cm,
                     openFilters,
                     [](OutageActions& t) {
                         CPacketFilterPage* filters =
                             static_cast<CNetworkPage*>(t.page(D::IDC_NETWORK))->packetFilterPage();
                         t.selectFirst(filters->list());
                         t.type(filters, "priorityEdit", QStringLiteral("11"));
                         t.choose(filters, "actionCombo", 0);
                         t.choose(filters, "directionCombo", 0);
                         // Ticks the boxes whose names end in AllCheck. One already ticked is
                         // skipped, since a click would clear it, which matters when the action
                         // runs a second time on the same page.
                         for (QCheckBox* all : filters->findChildren<QCheckBox*>())
                             if (all->objectName().endsWith(QLatin1String("AllCheck")) && !all->isChecked())
                                 QTest::mouseClick(all, Qt::LeftButton);
                         t.press(filters, "setButton");
                     },
                     {"AT_IHFILTER=1"},
                     {},
                     Notice::NotConnected});
    cases.push_back({"PacketFilterDelete",
                     Down::Cm,
                     openFilters,
                     [](OutageActions& t) {
                         CPacketFilterPage* filters =
                             static_cast<CNetworkPage*>(t.page(D::IDC_NETWORK))->packetFilterPage();
                         t.selectFirst(filters->list());
                         t.press(filters, "deleteButton");
                     },
                     {"AT_IHFILTER=1"},
                     {},
                     Notice::NotConnected});
    // Here opening the sub-page is the whole action, so the query "AT_IHFILTER?" is expected,
    // where the two rows above look for the write "AT_IHFILTER=1".
    cases.push_back({"PacketFilterOpen", Down::Cm, {}, openFilters, {"AT_IHFILTER?"}});

    // ---- Network sub-pages of the board ----
    const auto openNetworkSubPage = [](OutageActions& t, int subPage) {
        t.open(D::IDC_NETWORK);
        auto* network = static_cast<CNetworkPage*>(t.page(D::IDC_NETWORK));
        network->selector()->setCurrentIndex(subPage);
        emit network->selector()->activated(subPage);
        // open() settled before the sub-page was chosen; this second wait is for what the change
        // of sub-page asks for.
        t.settle();
        return network;
    };
    cases.push_back({"NetworkPda",
                     Down::Ib,
                     {},
                     [=](OutageActions& t) {
                         CNetworkPage* network = openNetworkSubPage(t, D::kPdaSubPage);
                         t.press(network->pdaPage(), "setButton", {IDOK});
                     },
                     {"1,16", "48"}});
    cases.push_back({"NetworkAla",
                     Down::Ib,
                     {},
                     [=](OutageActions& t) {
                         CNetworkPage* network = openNetworkSubPage(t, D::kAlaSubPage);
                         t.choose(network->alaPage(), "profileCombo1", 0);
                         t.press(network->alaPage(), "setButton1", {IDOK});
                     },
                     {"1,15", "45"}});

    // ---- Export and import ----
    cases.push_back({"ExportSetup", Down::Ib, {}, [](OutageActions& t) { t.exportSetup(t.exportPath()); }, {"1,6"}});
    // The export has to be made while the board is still up, since its contents are read from
    // there. The action then imports that file in both runs.
    cases.push_back({"ImportSetup",
                     Down::Ib,
                     [](OutageActions& t) {
                         t.exportSetup(t.exportPath());
                         // A file that never appears records a failure here, and the test stops at
                         // its HasFailure check before the link is taken down.
                         EXPECT_TRUE(waitUntil([&] { return QFile::exists(t.exportPath()); }));
                     },
                     [](OutageActions& t) {
                         t.open(D::IDC_IMPORT);
                         t.browseTo(t.exportPath());
                         // Two answers, used in order by the boxes the import brings up; press()
                         // sets them afresh for the second run.
                         t.press(t.importPage(), "importButton", {IDOK, IDOK});
                     },
                     {"41", "42"}});
    // The filter series goes on the module's channel, which is up: with the
    // board away it must not write the filters of an import that cannot begin.
    cases.push_back({"ImportNetwork",
                     Down::Ib,
                     [](OutageActions& t) {
                         t.exportSelection(t.exportPath(), OutageActions::kNetworkSelection);
                         EXPECT_TRUE(waitUntil([&] { return QFile::exists(t.exportPath()); }));
                     },
                     [](OutageActions& t) {
                         t.open(D::IDC_IMPORT);
                         t.browseTo(t.exportPath());
                         // The bare "AT_IHFILTER" below matches queries as well as writes, so with
                         // the module's link up during the outage not even a filter query may go
                         // out.
                         t.press(t.importPage(), "importButton", {IDOK, IDOK});
                     },
                     {"41", "AT_IHFILTER", "42"}});
    return cases;
}

// The row's name ends the test's full name, as in
// Faults/OutageActions.RefusedWithTheNoticeAndNeverSentLater/SmsSend, so a single row can be
// picked with a test filter.
INSTANTIATE_TEST_SUITE_P(Faults, OutageActions, ::testing::ValuesIn(outageCases()),
                         [](const ::testing::TestParamInfo<OutageCase>& info) { return info.param.name; });

} // namespace
