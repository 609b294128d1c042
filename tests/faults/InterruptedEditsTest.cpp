#include "FaultHarness.h"

#include "core/Notices.h"
#include "data/CmStore.h"
#include "pages/messaging/PhoneBookPage.h"
#include "pages/messaging/SmsPage.h"
#include "pages/messaging/SmsSubPages.h"
#include "pages/network/NetworkPage.h"
#include "pages/network/PacketFilterPage.h"
#include "pages/settings/SimMenuPage.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <QTreeWidget>

// The terminal hangs up in the middle of an edit that takes several commands.
// The operator is told what the terminal may have been left with; once the
// link is back the launcher reads that part of the terminal again, so the
// page shows what it really holds, and the page still holds what was typed,
// so that trying again is one click. Nothing the operator did not ask for is
// sent on the new connection.
namespace {

class InterruptedEdits : public ::testing::Test, protected CFaultHarness {
  protected:
    void SetUp() override
    {
        startAll();
        ASSERT_TRUE(waitReady());
        ASSERT_TRUE(login());
        ASSERT_TRUE(waitUntil([&] { return cmIdle(); }));
    }
    void TearDown() override { app.reset(); }

    template <typename T> T* child(QWidget* page, const char* name)
    {
        T* found = page->findChild<T*>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    void open(int menuButton, QWidget* page)
    {
        dlg->menuButton(menuButton)->click();
        ASSERT_TRUE(waitUntil([&] { return page->isVisible() && cmIdle(); }));
    }

    // The link goes during the edit: the operator sees what may be left, then
    // the loss.
    void expectCut(int stateNotice)
    {
        ASSERT_TRUE(waitUntil([&] { return !sim.cm().hangUpArmed() && !app->cmLinkUp; }));
        ASSERT_TRUE(postedBoxesShown());
        EXPECT_EQ(boxes.shown, (QStringList{Notices::FormatNotice(stateNotice), kDisconnected4}));
    }
    // The launcher comes back by itself; what it sent on the new connection
    // besides the initial sequence.
    QList<QByteArray> reconnectAndTakeOthers()
    {
        const qsizetype from = cmMark();
        EXPECT_TRUE(reconnect());
        EXPECT_TRUE(waitCmStarted(from));
        const QList<QByteArray> others = besidesInitial(cmSince(from));
        EXPECT_TRUE(cmAnswers());
        return others;
    }
    static bool anyStartsWith(const QList<QByteArray>& commands, const char* prefix)
    {
        return std::any_of(commands.begin(), commands.end(),
                           [&](const QByteArray& command) { return command.startsWith(prefix); });
    }
};

TEST_F(InterruptedEdits, PhonebookSetCutAfterTheEraseShowsTheErasedEntryAndKeepsWhatWasTyped)
{
    CSimSimCard& card = sim.commModule().simCard();
    ASSERT_TRUE(card.addPhonebookEntry(2, "+4412345", "Bob"));
    auto* page = static_cast<CPhoneBookPage*>(dlg->PageForButton(CLauncherDlg::IDC_PHONE_BOOK));
    ASSERT_NO_FATAL_FAILURE(open(CLauncherDlg::IDC_PHONE_BOOK, page));
    auto* list = child<QTreeWidget>(page, "phonebookList");
    list->setCurrentItem(list->topLevelItem(1));
    child<QLineEdit>(page, "addressEdit")->setText(QStringLiteral("Robert"));

    sim.modem().hangUpAfterFinalResult("AT+CPBS=\"SM\";+CPBW"); // the erase is done, the write never comes
    child<QPushButton>(page, "setButton")->click();
    ASSERT_NO_FATAL_FAILURE(expectCut(Notice::PhonebookWriteCut));
    EXPECT_FALSE(card.phonebook().contains(2));

    const QList<QByteArray> others = reconnectAndTakeOthers();
    EXPECT_TRUE(others.contains("AT+CPBS=\"SM\";+CPBS?"));
    EXPECT_FALSE(anyStartsWith(others, "AT+CPBS=\"SM\";+CPBW"));
    // The list is the terminal's; the edits are as typed.
    ASSERT_TRUE(waitUntil([&] { return cmStore().phonebookState == CCmStore::kCommitted && page->isVisible(); }));
    EXPECT_EQ(list->topLevelItem(1)->text(1), QString());
    EXPECT_EQ(list->topLevelItem(1)->text(2), QString());
    EXPECT_EQ(child<QLineEdit>(page, "numberEdit")->text(), QStringLiteral("2"));
    EXPECT_EQ(child<QLineEdit>(page, "addressEdit")->text(), QStringLiteral("Robert"));
    EXPECT_EQ(child<QLineEdit>(page, "phoneNumberEdit")->text(), QStringLiteral("+4412345"));
    ASSERT_TRUE(child<QPushButton>(page, "setButton")->isEnabled());

    child<QPushButton>(page, "setButton")->click();
    ASSERT_TRUE(waitUntil([&] { return card.phonebook().contains(2) && cmIdle(); }));
    EXPECT_EQ(card.phonebook()[2].text, QByteArray("Robert"));
    EXPECT_TRUE(waitUntil([&] { return list->topLevelItem(1)->text(1) == QStringLiteral("Robert"); }));
    ASSERT_TRUE(allAnswered());
    EXPECT_EQ(boxes.shown.size(), 2);
}

TEST_F(InterruptedEdits, FilterSetCutAfterTheDeleteShowsTheMissingRuleAndKeepsWhatWasTyped)
{
    CSimPacketFilters& filters = sim.commModule().packetFilters();
    CSimPacketFilters::Filter rule;
    rule.priority = 30;
    rule.protocol = 6;
    rule.destinationPorts = CSimPacketFilters::PortRange{80, 80};
    filters.setFilter(3, rule);
    auto* network = static_cast<CNetworkPage*>(dlg->PageForButton(CLauncherDlg::IDC_NETWORK));
    CPacketFilterPage* page = network->packetFilterPage();
    dlg->menuButton(CLauncherDlg::IDC_NETWORK)->click();
    network->selector()->setCurrentIndex(CLauncherDlg::kPacketFilterSubPage);
    emit network->selector()->activated(CLauncherDlg::kPacketFilterSubPage);
    ASSERT_TRUE(waitUntil([&] { return page->isVisible() && cmIdle(); }));
    page->list()->setCurrentItem(page->list()->topLevelItem(2));
    child<QLineEdit>(page, "priorityEdit")->setText(QStringLiteral("35"));
    child<QLineEdit>(page, "destinationPortLowEdit")->setText(QStringLiteral("8080"));

    sim.modem().hangUpAfterFinalResult("AT_IHFILTER=3"); // the old rule goes, the new one never comes
    child<QPushButton>(page, "setButton")->click();
    ASSERT_NO_FATAL_FAILURE(expectCut(Notice::FilterWriteCut));
    EXPECT_FALSE(filters.filters()[2].has_value());

    const QList<QByteArray> others = reconnectAndTakeOthers();
    EXPECT_EQ(others, QList<QByteArray>{"AT_IHFILTER?"});
    ASSERT_TRUE(waitUntil([&] { return cmStore().filtersRead && page->isVisible(); }));
    EXPECT_EQ(page->list()->topLevelItem(2)->text(1), QString()); // rule 3 is gone
    EXPECT_EQ(child<QLineEdit>(page, "numberEdit")->text(), QStringLiteral("3"));
    EXPECT_EQ(child<QLineEdit>(page, "priorityEdit")->text(), QStringLiteral("35"));
    EXPECT_EQ(child<QComboBox>(page, "protocolCombo")->currentText(), QStringLiteral("TCP"));
    EXPECT_EQ(child<QLineEdit>(page, "destinationPortLowEdit")->text(), QStringLiteral("8080"));
    EXPECT_TRUE(child<QLineEdit>(page, "destinationPortLowEdit")->isEnabled());
    ASSERT_TRUE(child<QPushButton>(page, "setButton")->isEnabled());

    child<QPushButton>(page, "setButton")->click();
    ASSERT_TRUE(waitUntil([&] { return filters.filters()[2].has_value() && cmIdle(); }));
    EXPECT_EQ(filters.filters()[2]->priority, 35);
    EXPECT_EQ(filters.filters()[2]->destinationPorts, (CSimPacketFilters::PortRange{8080, 8080}));
    EXPECT_EQ(filters.storedFilters()[2], filters.filters()[2]);
    EXPECT_TRUE(waitUntil([&] { return page->list()->topLevelItem(2)->text(1) == QStringLiteral("35"); }));
    ASSERT_TRUE(allAnswered());
    EXPECT_EQ(boxes.shown.size(), 2);
}

// With the lock off, a PIN change switches it on, changes the PIN and
// switches it off again. Cut at the change, the lock is left on: the page
// shows that, and the launcher does not switch it off by itself on the new
// connection.
TEST_F(InterruptedEdits, PinChangeCutWithTheLockSwitchedOnShowsTheLockAndKeepsTheCodes)
{
    CSimSimCard& card = sim.commModule().simCard();
    card.setCodes("1234", "12345678");
    card.setLockOn(false);
    auto* page = static_cast<CSimMenuPage*>(dlg->PageForButton(CLauncherDlg::IDC_SIM_MENU));
    ASSERT_NO_FATAL_FAILURE(open(CLauncherDlg::IDC_SIM_MENU, page));
    auto* pinStatus = child<QComboBox>(page, "pinStatusCombo");
    ASSERT_EQ(pinStatus->currentText(), QStringLiteral("DISABLE"));
    child<QLineEdit>(page, "oldPinEdit")->setText(QStringLiteral("1234"));
    child<QLineEdit>(page, "newPinEdit")->setText(QStringLiteral("5678"));
    child<QLineEdit>(page, "newPinAgainEdit")->setText(QStringLiteral("5678"));

    sim.modem().hangUpAt("AT+CPWD");
    child<QPushButton>(page, "changePinButton")->click();
    ASSERT_NO_FATAL_FAILURE(expectCut(Notice::PinChangeCutPinUnknownLockOn));
    EXPECT_TRUE(card.lockOn());
    EXPECT_EQ(card.pin(), QByteArray("1234"));

    const QList<QByteArray> others = reconnectAndTakeOthers();
    EXPECT_EQ(others, (QList<QByteArray>{"AT_IHPIN?;+CPIN?", "AT+CLCK=\"SC\",2"}));
    ASSERT_TRUE(waitUntil([&] { return page->isVisible() && cmIdle(); }));
    EXPECT_EQ(pinStatus->currentText(), QStringLiteral("ENABLE"));
    EXPECT_TRUE(card.lockOn());
    EXPECT_EQ(child<QLineEdit>(page, "oldPinEdit")->text(), QStringLiteral("1234"));
    EXPECT_EQ(child<QLineEdit>(page, "newPinEdit")->text(), QStringLiteral("5678"));
    EXPECT_EQ(child<QLineEdit>(page, "newPinAgainEdit")->text(), QStringLiteral("5678"));
    ASSERT_TRUE(child<QPushButton>(page, "changePinButton")->isEnabled());

    // Again, one click: the lock is on now, so the change goes straight to it.
    child<QPushButton>(page, "changePinButton")->click();
    ASSERT_TRUE(waitUntil([&] { return card.pin() == "5678" && cmIdle(); }));
    ASSERT_TRUE(allAnswered());
    EXPECT_EQ(boxes.shown.size(), 2);
}

// The module took the message (it answered "+CMGS" and OK), then the link
// went before the copy was stored: the operator learns it may have been sent,
// the Draft list keeps it marked so, and the launcher does not send it again.
TEST_F(InterruptedEdits, SmsSendCutAfterTheModuleTookItIsKeptInDraftAsMaybeSent)
{
    auto* page = static_cast<CSmsPage*>(dlg->PageForButton(CLauncherDlg::IDC_SMS));
    ASSERT_NO_FATAL_FAILURE(open(CLauncherDlg::IDC_SMS, page));
    page->SelectSubPage(CSmsPage::NewMessage);
    CSmsNewPage* newPage = page->newPage();
    newPage->toEdit()->setText(QStringLiteral("+4412345678"));
    newPage->textEdit()->setPlainText(QStringLiteral("hello"));

    const qsizetype sentBefore = sim.commModule().sms().sent().size();
    sim.modem().hangUpAfterFinalResult("AT+CMGS");
    child<QPushButton>(newPage, "sendButton")->click();
    ASSERT_NO_FATAL_FAILURE(expectCut(Notice::SmsMaybeSent));
    EXPECT_EQ(sim.commModule().sms().sent().size(), sentBefore + 1);

    const QList<QByteArray> others = reconnectAndTakeOthers();
    EXPECT_TRUE(others.contains("AT+CPMS=\"SM\";+CMGF=0;+CMGL=4"));
    EXPECT_FALSE(anyStartsWith(others, "AT+CMGS"));
    EXPECT_FALSE(anyStartsWith(others, "AT+CMGW"));
    EXPECT_EQ(sim.commModule().sms().sent().size(), sentBefore + 1);

    ASSERT_TRUE(waitUntil([&] { return cmStore().smsState == CCmStore::kCommitted && cmIdle(); }));
    QTreeWidget* drafts = page->draftPage()->list();
    ASSERT_EQ(drafts->topLevelItemCount(), 1);
    EXPECT_EQ(drafts->topLevelItem(0)->text(0), QStringLiteral("+4412345678"));
    EXPECT_EQ(drafts->topLevelItem(0)->text(1), QStringLiteral("(may have been sent) hello"));
    // What was typed is still there, SEND ready for the operator's choice.
    EXPECT_EQ(newPage->toEdit()->text(), QStringLiteral("+4412345678"));
    EXPECT_EQ(newPage->textEdit()->toPlainText(), QStringLiteral("hello"));
    EXPECT_TRUE(child<QPushButton>(newPage, "sendButton")->isEnabled());

    // EDIT brings it back without a stored message to replace; DELETE drops
    // the mark and sends nothing.
    page->SelectSubPage(CSmsPage::Draft);
    drafts->setCurrentItem(drafts->topLevelItem(0));
    EXPECT_EQ(child<QPlainTextEdit>(page->draftPage(), "textEdit")->toPlainText(), QStringLiteral("hello"));
    child<QPushButton>(page->draftPage(), "firstButton")->click();
    EXPECT_EQ(newPage->textEdit()->toPlainText(), QStringLiteral("hello"));
    EXPECT_TRUE(child<QCheckBox>(newPage, "overwriteCheck")->isHidden());
    page->SelectSubPage(CSmsPage::Draft);
    drafts->setCurrentItem(drafts->topLevelItem(0));
    const qsizetype mark = cmMark();
    child<QPushButton>(page->draftPage(), "deleteButton")->click();
    EXPECT_EQ(drafts->topLevelItemCount(), 0);
    ASSERT_TRUE(allAnswered());
    EXPECT_EQ(cmSince(mark), QList<QByteArray>{"AT"});
    EXPECT_EQ(sim.commModule().sms().sent().size(), sentBefore + 1);
    EXPECT_EQ(boxes.shown.size(), 2);
}

} // namespace

namespace {

// The other cuts, started as the pages start them: each tells its own state
// and reads its part of the terminal again, and nothing else.
struct CutCase {
    const char* name;
    std::function<bool(CCMCtrl&)> start;
    QByteArray command; // the command the module hangs up at
    bool afterItsResult;
    int notice;
    QList<QByteArray> reread; // kSmsList: the SMS list, as RELOAD reads it
    friend void PrintTo(const CutCase& c, std::ostream* os) { *os << c.name; }
};

SmsMessage text(const char* codes)
{
    SmsMessage message;
    message.codes = codes;
    return message;
}

const QList<QByteArray> kPhonebookRead = {"AT+CPBS=\"SM\";+CPBS?", "AT+CPBS=\"SM\";+CPBR=1,250"};
const QList<QByteArray> kSimRead = {"AT_IHPIN?;+CPIN?", "AT+CLCK=\"SC\",2"};
const QList<QByteArray> kFilterRead = {"AT_IHFILTER?"};
const QList<QByteArray> kSmsList = {"SMS list"};

class EditCutAt : public ::testing::TestWithParam<CutCase>, protected CFaultHarness {
  protected:
    void TearDown() override { app.reset(); }
};

TEST_P(EditCutAt, TellsWhatMayBeLeftAndReadsThatPartAgain)
{
    const CutCase& c = GetParam();
    startAll();
    ASSERT_TRUE(waitReady());
    if (c.afterItsResult)
        sim.modem().hangUpAfterFinalResult(c.command);
    else
        sim.modem().hangUpAt(c.command);
    ASSERT_TRUE(c.start(cm()));
    // A PIN change pauses before it switches the lock off again.
    waitUntil([&] { return !app->cmLinkUp || timers.isRunning(TimerIds::PinPause); });
    if (timers.isRunning(TimerIds::PinPause))
        timers.advance(CCMCtrl::kPinPauseMs);
    ASSERT_TRUE(waitUntil([&] { return !sim.cm().hangUpArmed() && !app->cmLinkUp; }));
    ASSERT_TRUE(postedBoxesShown());
    EXPECT_EQ(boxes.shown, (QStringList{Notices::FormatNotice(c.notice), kDisconnected4}));

    const qsizetype from = cmMark();
    ASSERT_TRUE(reconnect());
    ASSERT_TRUE(waitCmStarted(from));
    EXPECT_EQ(besidesInitial(cmSince(from)), c.reread == kSmsList ? smsReread() : c.reread);
}

PacketFilter tcpRule()
{
    PacketFilter rule;
    rule.present = true;
    rule.priority = 40;
    rule.protocol = 6;
    return rule;
}

INSTANTIATE_TEST_SUITE_P(
    Faults, EditCutAt,
    ::testing::Values(CutCase{"PhonebookDelete", [](CCMCtrl& cm) { return cm.DeletePhonebookEntry(3); },
                              "AT+CPBS=\"SM\";+CPBW", false, Notice::PhonebookDeleteCut, kPhonebookRead},
                      CutCase{"SmsStore",
                              [](CCMCtrl& cm) { return cm.SaveSms(0, SmsMessage::StoredUnsent, text("draft"), "+44"); },
                              "AT+CMGW", false, Notice::SmsStoreCut, kSmsList},
                      CutCase{"SmsDelete", [](CCMCtrl& cm) { return cm.DeleteSms(0, 3); }, "AT+CMGD", false,
                              Notice::SmsDeleteCut, kSmsList},
                      CutCase{"PinChangeLockOn", [](CCMCtrl& cm) { return cm.ChangePin("1234", "5678"); },
                              "AT+CLCK=\"SC\",1", false, Notice::PinChangeCutLockMaybeOn, kSimRead},
                      CutCase{"PinChangeLockOff", [](CCMCtrl& cm) { return cm.ChangePin("1234", "5678"); },
                              "AT+CLCK=\"SC\",0", false, Notice::PinChangedLockMaybeOn, kSimRead},
                      CutCase{"PinLock", [](CCMCtrl& cm) { return cm.SetPinLock(true, "1234"); }, "AT+CLCK=\"SC\",1",
                              false, Notice::PinLockCut, kSimRead},
                      CutCase{"FilterStore", [](CCMCtrl& cm) { return cm.WriteFilter(5, tcpRule(), true); },
                              "AT_IHINIT", false, Notice::FilterStoreCut, kFilterRead},
                      CutCase{"FilterDelete", [](CCMCtrl& cm) { return cm.DeleteFilter(5); }, "AT_IHFILTER=5", false,
                              Notice::FilterDeleteCut, kFilterRead}),
    [](const ::testing::TestParamInfo<CutCase>& info) { return std::string(info.param.name); });

} // namespace
