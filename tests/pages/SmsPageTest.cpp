#include "pages/messaging/SmsPage.h"
#include "SimSmsPdu.h"
#include "app/LauncherApp.h"
#include "app/LauncherDlg.h"
#include "app/LoginPage.h"
#include "data/CmStore.h"
#include "data/IbStore.h"
#include "ibproto/IBCtrl.h"
#include "link/CMCtrl.h"
#include "pages/messaging/SmsSubPages.h"
#include "support/LauncherUnderTest.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// Default timestamp for deliver(). It is fixed and in UTC, so the listed times can be compared as
// plain text and two messages can be given exactly the same time.
const QDateTime kNoon(QDate(2026, 12, 1), QTime(12, 0, 0), Qt::UTC);

// The SMS page in the real main window against SatSim, logged in.
class SmsPageTest : public ::testing::Test, protected CLauncherUnderTest {
  public:
    void SetUp() override
    {
        startSimAndLauncher();
        sim.commModule().setReportInterval(0);
        QFile(dir.filePath(QStringLiteral("LOGENABLE"))).open(QIODevice::WriteOnly);
        app->eventLog().EnableIfMarked();
        ASSERT_TRUE(waitUntil([&] { return app->ibLinkUp && app->ibStore().userTableReceived; }));
        sim.board().broadcastStatus();
        ASSERT_TRUE(waitUntil([&] {
            return app->cmLinkUp && app->ibStore().status.ready && sim.modem().received().count("AT_IHACA?") == 2 &&
                   cmIdle();
        }));
        dlg->loginPage()->userNameEdit()->setText(QStringLiteral("CAPTAIN"));
        dlg->loginPage()->passwordEdit()->setText(QStringLiteral("1234"));
        dlg->Login();
        ASSERT_TRUE(dlg->IsLoggedIn());
        page = dlg->smsPage();
    }
    void TearDown() override { app.reset(); }

    bool cmIdle() { return dlg->cmCtrl().channel().currentId() == 0 && dlg->cmCtrl().channel().queuedCount() == 0; }
    // The list and the phonebook are read and the actions are back.
    ::testing::AssertionResult settled()
    {
        if (waitUntil([&] {
                return cmIdle() && app->cmStore().smsState == CCmStore::kCommitted &&
                       app->cmStore().phonebookState == CCmStore::kCommitted && page->inboxPage()->list()->isEnabled();
            }))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the SMS list was not read back";
    }
    void openSms()
    {
        dlg->menuButton(CLauncherDlg::IDC_SMS)->click();
        ASSERT_TRUE(settled());
        ASSERT_TRUE(page->isVisible());
    }
    int deliver(const QString& from, const QString& text, const QDateTime& at = kNoon)
    {
        SimSmsPdu::Deliver message;
        message.originator = from;
        message.text = text;
        message.timestamp = at;
        return sim.commModule().deliverSms(message);
    }
    template <typename T> T* in(QWidget* sub, const char* name) const
    {
        T* found = sub->findChild<T*>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QPushButton* button(QWidget* sub, const char* name) const { return in<QPushButton>(sub, name); }
    QStringList column(CSmsListPage* list, int column) const
    {
        QStringList cells;
        for (int i = 0; i < list->list()->topLevelItemCount(); ++i)
            cells << list->list()->topLevelItem(i)->text(column);
        return cells;
    }
    void select(CSmsListPage* list, int row) { list->list()->setCurrentItem(list->list()->topLevelItem(row)); }
    // What SatSim's own decoder reads from the stored messages of a status.
    QStringList storedTexts(int status)
    {
        QStringList texts;
        for (const auto& message : sim.commModule().sms().messages()) {
            if (message.status != status)
                continue;
            const auto submit = SimSmsPdu::decodeSubmitHex(message.pdu);
            texts << (submit ? submit->destination + QLatin1Char('|') + submit->text : QStringLiteral("undecodable"));
        }
        return texts;
    }
    void compose(const QString& to, const QString& text)
    {
        in<QLineEdit>(page->newPage(), "toEdit")->setText(to);
        in<QPlainTextEdit>(page->newPage(), "textEdit")->setPlainText(text);
    }

    // Borrowed from the dialog, so it must not be used once TearDown() has reset the app.
    CSmsPage* page = nullptr;
};

TEST_F(SmsPageTest, MessageArrivesIsListedNewestFirstAndTheReplyLandsInSent)
{
    // The oldest message is delivered first and the two newer ones share one timestamp, so neither
    // arrival order nor its plain reverse gives the expected list.
    ASSERT_GT(deliver(QStringLiteral("+447700900001"), QStringLiteral("first"), kNoon.addSecs(-60)), 0);
    ASSERT_GT(deliver(QStringLiteral("+447700900002"), QStringLiteral("same time A")), 0);
    ASSERT_GT(deliver(QStringLiteral("+447700900003"), QStringLiteral("same time B")), 0);
    ASSERT_TRUE(waitUntil([&] { return dlg->findChild<QWidget*>(QStringLiteral("smsIcon"))->isVisible(); }));
    openSms();
    EXPECT_EQ(page->currentSubPage(), CSmsPage::Inbox);
    CSmsListPage* inbox = page->inboxPage();
    // Newest first, and equal times keep their order of arrival: A before B, then the message from
    // a minute earlier.
    EXPECT_EQ(column(inbox, 2), (QStringList{"same time A", "same time B", "first"}));
    // Noon less 60 seconds is 11:59:00, shown time first and then the date.
    EXPECT_EQ(column(inbox, 0)[2], QStringLiteral("11:59:00 01/Dec/2026"));

    select(inbox, 0);
    EXPECT_EQ(in<QLineEdit>(inbox, "numberEdit")->text(), QStringLiteral("+447700900002"));
    button(inbox, "firstButton")->click(); // REPLY
    EXPECT_EQ(page->currentSubPage(), CSmsPage::NewMessage);
    EXPECT_EQ(in<QLineEdit>(page->newPage(), "toEdit")->text(), QStringLiteral("+447700900002"));
    in<QPlainTextEdit>(page->newPage(), "textEdit")->setPlainText(QStringLiteral("Got it"));
    // Taken before the click, so the check below proves that exactly one message went out.
    const qsizetype sentBefore = sim.commModule().sms().sent().size();
    button(page->newPage(), "sendButton")->click();
    ASSERT_TRUE(settled());
    ASSERT_EQ(sim.commModule().sms().sent().size(), sentBefore + 1);
    const auto& submit = sim.commModule().sms().sent().last().submit;
    EXPECT_EQ(submit.destination, QStringLiteral("+447700900002"));
    EXPECT_EQ(submit.text, QStringLiteral("Got it"));
    EXPECT_TRUE(in<QPlainTextEdit>(page->newPage(), "textEdit")->toPlainText().isEmpty()); // cleared
    EXPECT_EQ(column(page->sentPage(), 1), QStringList{"Got it"});
    // The sent message is also stored on the simulator with the status for sent ones, which is
    // where the sent list gets it from after the re-read.
    EXPECT_EQ(storedTexts(SmsMessage::StoredSent), QStringList{"+447700900002|Got it"});
}

TEST_F(SmsPageTest, ControlAndReorderingCharactersCannotDisguiseAMessage)
{
    // A right-to-left override would show "pay 1000 EUR" as "pay RUE 0001".
    ASSERT_GT(deliver(QStringLiteral("+447700900001"), QStringLiteral("pay \u202e0001 RUE\u202c\nthanks\a")), 0);
    openSms();
    CSmsListPage* inbox = page->inboxPage();
    const QString r(QChar(0xFFFD));
    EXPECT_EQ(column(inbox, 2), QStringList{"pay " + r + "0001 RUE" + r + "\r\nthanks" + r});
    select(inbox, 0);
    EXPECT_EQ(in<QPlainTextEdit>(inbox, "textEdit")->toPlainText(), "pay " + r + "0001 RUE" + r + "\nthanks" + r);
}

TEST_F(SmsPageTest, RecipientFromThePhonebookAndTheListButtonsFillTheNewPage)
{
    ASSERT_TRUE(sim.commModule().simCard().addPhonebookEntry(1, "+4411111", "Agent"));
    ASSERT_TRUE(sim.commModule().simCard().addPhonebookEntry(2, "+4422222", ""));
    deliver(QStringLiteral("+4433333"), QStringLiteral("forward me"));
    openSms();
    QWidget* composePage = page->newPage();
    auto* book = in<QComboBox>(composePage, "phonebookCombo");
    auto* to = in<QLineEdit>(composePage, "toEdit");
    ASSERT_EQ(book->count(), 2);
    EXPECT_EQ(book->itemText(0), QStringLiteral("Agent"));
    EXPECT_EQ(book->itemText(1), QStringLiteral("+4422222")); // no name: the number
    book->setCurrentIndex(0);
    // setCurrentIndex() does not emit activated(), which Qt keeps for a choice made by the user,
    // so the test emits it itself.
    emit book->activated(0);
    EXPECT_EQ(to->text(), QStringLiteral("+4411111"));
    to->setText(QStringLiteral("+44111112"));
    // Editing the number by hand drops the phonebook choice, since the text no longer belongs to
    // that entry.
    EXPECT_EQ(book->currentIndex(), -1);
    // An entry is chosen again so that the clear button has both a number and a selection to
    // remove.
    book->setCurrentIndex(1);
    emit book->activated(1);
    button(composePage, "clearButton")->click();
    EXPECT_TRUE(to->text().isEmpty());
    EXPECT_EQ(book->currentIndex(), -1);

    select(page->inboxPage(), 0);
    button(page->inboxPage(), "forwardButton")->click();
    EXPECT_EQ(page->currentSubPage(), CSmsPage::NewMessage);
    // Forwarding takes over the text only; the recipient has to be entered anew.
    EXPECT_TRUE(to->text().isEmpty());
    EXPECT_EQ(in<QPlainTextEdit>(composePage, "textEdit")->toPlainText(), QStringLiteral("forward me"));
    // isVisibleTo() asks whether the box would show if the page did, so the answer does not depend
    // on which sub page is on screen.
    EXPECT_FALSE(in<QCheckBox>(composePage, "overwriteCheck")->isVisibleTo(composePage));

    to->setText(QStringLiteral("+4411111"));
    button(composePage, "sendButton")->click();
    ASSERT_TRUE(settled());
    select(page->sentPage(), 0);
    button(page->sentPage(), "firstButton")->click(); // RESEND
    EXPECT_EQ(to->text(), QStringLiteral("+4411111"));
    EXPECT_EQ(in<QPlainTextEdit>(composePage, "textEdit")->toPlainText(), QStringLiteral("forward me"));
    auto* overwrite = in<QCheckBox>(composePage, "overwriteCheck");
    EXPECT_TRUE(overwrite->isVisibleTo(composePage));
    EXPECT_FALSE(overwrite->isChecked()); // a resend keeps the sent copy
}

TEST_F(SmsPageTest, DraftIsSavedEditedAndSentInItsPlace)
{
    openSms();
    page->SelectSubPage(CSmsPage::NewMessage);
    compose(QStringLiteral("+4412345"), QStringLiteral("draft one"));
    button(page->newPage(), "saveButton")->click();
    ASSERT_TRUE(settled());
    EXPECT_EQ(storedTexts(SmsMessage::StoredUnsent), QStringList{"+4412345|draft one"});
    ASSERT_EQ(column(page->draftPage(), 1), QStringList{"draft one"});

    select(page->draftPage(), 0);
    button(page->draftPage(), "firstButton")->click(); // EDIT
    auto* overwrite = in<QCheckBox>(page->newPage(), "overwriteCheck");
    EXPECT_TRUE(overwrite->isVisibleTo(page->newPage()));
    EXPECT_TRUE(overwrite->isChecked());
    // Only the text is changed. The number +4412345 seen in the sent message below therefore comes
    // from the draft.
    in<QPlainTextEdit>(page->newPage(), "textEdit")->setPlainText(QStringLiteral("draft two"));
    button(page->newPage(), "sendButton")->click();
    ASSERT_TRUE(settled());
    // With the overwrite box checked, sending uses up the draft: nothing is left with the unsent
    // status and the new text is stored as sent.
    EXPECT_TRUE(storedTexts(SmsMessage::StoredUnsent).isEmpty()); // the draft is gone
    EXPECT_EQ(storedTexts(SmsMessage::StoredSent), QStringList{"+4412345|draft two"});
    EXPECT_EQ(page->draftPage()->list()->topLevelItemCount(), 0);
}

TEST_F(SmsPageTest, FailedSendKeepsTheTextAsADraft)
{
    openSms();
    page->SelectSubPage(CSmsPage::NewMessage);
    // Has to be set up before the click, so that the send command itself is answered with the
    // error.
    sim.commModule().failCommand("+CMGS", "+CMS ERROR: 500");
    compose(QStringLiteral("123"), QStringLiteral("not lost"));
    button(page->newPage(), "sendButton")->click();
    ASSERT_TRUE(settled());
    ASSERT_TRUE(postedBoxesShown());
    EXPECT_TRUE(boxes.shown.contains(Notices::FormatNotice(Notice::CmSend)));
    // The failed message is stored as unsent with its number and text, and it shows up in the
    // draft list after the re-read.
    EXPECT_EQ(storedTexts(SmsMessage::StoredUnsent), QStringList{"123|not lost"});
    EXPECT_EQ(column(page->draftPage(), 1), QStringList{"not lost"});
}

TEST_F(SmsPageTest, FullStorageLeavesNothingToComposeInto)
{
    // Two places and two messages: the storage is full before the page is opened for the first
    // time.
    sim.commModule().sms().setCapacity(2);
    deliver(QStringLiteral("1"), QStringLiteral("a"));
    deliver(QStringLiteral("2"), QStringLiteral("b"));
    openSms();
    QWidget* composePage = page->newPage();
    // With no room left the two buttons serve as a sign, reading DATA and FULL, and the input
    // fields are disabled.
    EXPECT_EQ(button(composePage, "saveButton")->text(), QStringLiteral("DATA"));
    EXPECT_EQ(button(composePage, "sendButton")->text(), QStringLiteral("FULL"));
    EXPECT_FALSE(button(composePage, "sendButton")->isEnabled());
    EXPECT_FALSE(in<QLineEdit>(composePage, "toEdit")->isEnabled());
    EXPECT_FALSE(in<QComboBox>(composePage, "phonebookCombo")->isEnabled());
    select(page->inboxPage(), 0);
    // Reply and forward both lead to the new message page, which is blocked, so they are off too.
    // Delete stays on because it is what makes room.
    EXPECT_FALSE(button(page->inboxPage(), "firstButton")->isEnabled());   // REPLY
    EXPECT_FALSE(button(page->inboxPage(), "forwardButton")->isEnabled()); // FORWARD
    EXPECT_TRUE(button(page->inboxPage(), "deleteButton")->isEnabled());
    EXPECT_EQ(in<QLineEdit>(page->settingPage(), "usedEdit")->text(), QStringLiteral("2"));
    EXPECT_EQ(in<QLineEdit>(page->settingPage(), "totalEdit")->text(), QStringLiteral("2"));

    // Deleting one makes room again.
    button(page->inboxPage(), "deleteButton")->click();
    ASSERT_TRUE(settled());
    EXPECT_EQ(page->inboxPage()->list()->topLevelItemCount(), 1);
    // One of two places is free after the re-read, which brings back the normal caption and the
    // button.
    EXPECT_EQ(button(composePage, "sendButton")->text(), QStringLiteral("SEND"));
    EXPECT_TRUE(button(composePage, "sendButton")->isEnabled());
}

TEST_F(SmsPageTest, SignatureSettingsShapeTheCounterAndTheSentText)
{
    openSms();
    QWidget* settings = page->settingPage();
    in<QComboBox>(settings, "codeCombo")->setCurrentIndex(0);      // GSM7
    in<QComboBox>(settings, "signatureCombo")->setCurrentIndex(0); // ON
    in<QPlainTextEdit>(settings, "signatureEdit")->setPlainText(QStringLiteral("-MV Nordic"));
    // "-MV Nordic" has 10 characters, counting the dash and the space.
    EXPECT_EQ(in<QLineEdit>(settings, "signatureLengthEdit")->text(), QStringLiteral("10"));
    button(settings, "setLocalButton")->click();
    QFile file(dir.filePath(QStringLiteral("signature.conf")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // After the comma comes the signature in hex, two digits a character: 10 characters make 20
    // digits, beginning with 2D for the dash.
    EXPECT_EQ(file.readAll(), QByteArray("1,2D4D56204E6F72646963"));

    QWidget* composePage = page->newPage();
    // A GSM 7-bit message holds 160 characters; the 10 of the signature leave 150.
    EXPECT_EQ(in<QLineEdit>(composePage, "maxEdit")->text(), QStringLiteral("150"));
    auto* text = in<QPlainTextEdit>(composePage, "textEdit");
    // One character over the limit, the smallest text that must be cut.
    text->setPlainText(QString(151, QLatin1Char('x')));
    EXPECT_EQ(text->toPlainText().size(), 150); // cut back
    EXPECT_EQ(in<QLineEdit>(composePage, "countEdit")->text(), QStringLiteral("150"));
    in<QLineEdit>(composePage, "toEdit")->setText(QStringLiteral("99"));
    button(composePage, "sendButton")->click();
    ASSERT_TRUE(settled());
    // The signature is added on sending, after the counted text: 150 + 10 = 160 characters, a full
    // single message.
    EXPECT_EQ(sim.commModule().sms().sent().last().submit.text, QString(150, QLatin1Char('x')) + "-MV Nordic");

    // Unicode: line breaks go out as LF only.
    in<QComboBox>(settings, "codeCombo")->setCurrentIndex(1);
    in<QComboBox>(settings, "signatureCombo")->setCurrentIndex(1); // OFF
    button(settings, "setLocalButton")->click();
    // A Unicode message holds 70 characters, and with the signature off all of them are free for
    // the text.
    EXPECT_EQ(in<QLineEdit>(composePage, "maxEdit")->text(), QStringLiteral("70"));
    compose(QStringLiteral("99"), QStringLiteral("Grüße\nzwei"));
    button(composePage, "sendButton")->click();
    ASSERT_TRUE(settled());
    const auto& submit = sim.commModule().sms().sent().last().submit;
    EXPECT_EQ(submit.alphabet, SimSmsPdu::Alphabet::Ucs2);
    EXPECT_EQ(submit.text, QStringLiteral("Grüße\nzwei"));
}

TEST_F(SmsPageTest, NumbersThatAreNotNumbersGetNoticeOneAndNothingIsSent)
{
    openSms();
    // Compared again at the very end, so it covers every case below, the service centre number
    // included.
    const qsizetype before = sim.modem().received().size();
    const struct {
        const char* to;
        const char* button;
    } cases[] = {{"12a", "sendButton"}, {"", "sendButton"}, {"+1+2", "saveButton"}};
    // A letter, an empty field and a second plus sign are each refused, and saving is checked as
    // strictly as sending.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.to);
        // Emptied for each case, since the check below compares the whole list and an earlier
        // notice would break it.
        boxes.shown.clear();
        compose(QLatin1String(c.to), QStringLiteral("x"));
        button(page->newPage(), c.button)->click();
        ASSERT_TRUE(postedBoxesShown());
        EXPECT_EQ(boxes.shown, QStringList{Notices::FormatNotice(Notice::IllegalInput)});
    }
    boxes.shown.clear();
    in<QLineEdit>(page->settingPage(), "scaEdit")->setText(QStringLiteral("+87-0"));
    button(page->settingPage(), "setNetworkButton")->click();
    ASSERT_TRUE(postedBoxesShown());
    EXPECT_EQ(boxes.shown, QStringList{Notices::FormatNotice(Notice::IllegalInput)});
    EXPECT_EQ(sim.modem().received().size(), before);
}

TEST_F(SmsPageTest, SettingTheCentreWhileAnotherSmsSequenceRunsIsRefusedWhole)
{
    openSms();
    const auto boardSettings = [&] {
        qsizetype n = 0;
        for (const auto& c : sim.board().received())
            n += c.text.startsWith("15,");
        return n;
    };
    const auto centreWrites = [&] {
        qsizetype n = 0;
        for (const QByteArray& line : sim.modem().received())
            n += line.startsWith("AT+CSCA=\"");
        return n;
    };
    in<QLineEdit>(page->settingPage(), "scaEdit")->setText(QStringLiteral("+870772001788"));

    // A list read has started and has had no answer yet when SET is pressed.
    boxes.shown.clear();
    ASSERT_TRUE(dlg->cmCtrl().ReadSms());
    button(page->settingPage(), "setNetworkButton")->click();
    ASSERT_TRUE(postedBoxesShown());
    EXPECT_EQ(boxes.shown, QStringList{Notices::FormatNotice(Notice::CmWrite)});
    ASSERT_TRUE(settled());
    EXPECT_EQ(boardSettings(), 0) << "the board's half went out alone";
    EXPECT_EQ(centreWrites(), 0);

    // Idle, the same SET sends both halves.
    boxes.shown.clear();
    button(page->settingPage(), "setNetworkButton")->click();
    ASSERT_TRUE(waitUntil([&] { return boardSettings() == 1 && centreWrites() == 1 && cmIdle(); }));
    EXPECT_TRUE(boxes.shown.isEmpty());
}

TEST_F(SmsPageTest, DeleteAllAsksFirstAndKeepsUnreadMessages)
{
    // Opening the page lists this message, which marks it as read and so makes it one that delete
    // all removes.
    deliver(QStringLiteral("4"), QStringLiteral("read by the listing"));
    openSms();
    page->SelectSubPage(CSmsPage::NewMessage);
    compose(QStringLiteral("6"), QStringLiteral("a draft"));
    button(page->newPage(), "saveButton")->click();
    ASSERT_TRUE(settled());
    // Arrived after the last listing, unannounced: still unread.
    SimSmsPdu::Deliver unread;
    unread.originator = QStringLiteral("5");
    unread.text = QStringLiteral("unread");
    unread.timestamp = kNoon;
    const std::optional<QString> pdu = SimSmsPdu::encodeDeliver(unread);
    ASSERT_TRUE(pdu);
    // Stored directly instead of through deliver(), so the launcher is not told and does not read
    // it.
    ASSERT_GT(sim.commModule().sms().store(CSimSmsService::ReceivedUnread, *pdu), 0);
    ASSERT_EQ(sim.commModule().sms().messages().size(), 3);

    boxes.answers = {IDCANCEL};
    button(page->settingPage(), "deleteAllButton")->click();
    EXPECT_EQ(boxes.shown.last(), QStringLiteral("Sure ?"));
    // Gives a wrongly sent delete command time to arrive before the count is checked again.
    settleEvents();
    EXPECT_EQ(sim.commModule().sms().messages().size(), 3);

    button(page->settingPage(), "deleteAllButton")->click();
    ASSERT_TRUE(settled());
    // In the standard AT command, the second value 3 deletes read, sent and unsent messages and
    // leaves the unread ones alone.
    EXPECT_TRUE(sim.modem().received().contains("AT+CMGD=0,3"));
    // The one kept is the message nobody had read (the re-read has read it now).
    ASSERT_EQ(sim.commModule().sms().messages().size(), 1);
    const auto kept = SimSmsPdu::decodeDeliverHex(sim.commModule().sms().messages().first().pdu);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->text, QStringLiteral("unread"));
}
} // namespace
