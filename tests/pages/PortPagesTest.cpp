#include "app/LauncherApp.h"
#include "app/LauncherDlg.h"
#include "app/LoginPage.h"
#include "core/MessageBoxStyles.h"
#include "core/Notices.h"
#include "data/CmData.h"
#include "data/CmStore.h"
#include "data/IbStore.h"
#include "pages/settings/PortCtrlPage.h"
#include "pages/settings/PortPage.h"
#include "support/LauncherUnderTest.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

const QString kRebootQuestion = QStringLiteral("To apply this change, you must reboot the system.");

// The PORT CONTROL and PORT pages in the real main window against SatSim,
// logged in as the terminal's first user.
//
// The PORT record makes the launcher write the terminal's reported LAN
// address into "cmip.conf". The launcher dials that file only when a retry
// timer fires, and these tests never advance the (virtual) timers, so every
// connection stays on loopback.
class PortPagesTest : public ::testing::Test, protected CLauncherUnderTest {
  public:
    void SetUp() override
    {
        CSimBoardModel::PortControl& ports = sim.board().model().portControl;
        ports.handset = {0, true, true, false, 2};
        ports.tel1 = {2, false, false, false, 4};
        ports.tel2 = {1, true, false, true, 1};
        CSimBoardModel::Port& reported = sim.board().model().port;
        reported.msn = {"5551001", "5551002", "5551003", "5551004"};
        reported.backlight = 1;
        reported.dimmer = 0;
        reported.ringVolume = 3;
        reported.voiceVolume = 1;
        reported.ringTone = 6;
        reported.clickTone = false;
        reported.terminalAddress = CSimBoardModel::ipv4(192, 168, 128, 100);
        reported.prefix = 20;
        reported.dhcp = true;
        reported.dhcpBase = 101;
        reported.dhcpCount = 20;
        prepareSim();

        startSimAndLauncher();
        ASSERT_TRUE(waitUntil([&] { return app->ibLinkUp && app->ibStore().userTableReceived; }));
        sim.board().broadcastStatus(); // no wait for the board's next status
        ASSERT_TRUE(
            waitUntil([&] { return app->cmLinkUp && app->ibStore().status.ready && app->cmStore().model != 0; }));
        dlg->loginPage()->userNameEdit()->setText(QStringLiteral("CAPTAIN"));
        dlg->loginPage()->passwordEdit()->setText(QStringLiteral("1234"));
        dlg->Login();
        ASSERT_TRUE(dlg->IsLoggedIn());
        portCtrl = static_cast<CPortCtrlPage*>(dlg->PageForButton(CLauncherDlg::IDC_PORT_CONTROL));
        port = static_cast<CPortPage*>(dlg->PageForButton(CLauncherDlg::IDC_PORT));
    }
    void TearDown() override { app.reset(); }

    virtual void prepareSim() {}

    bool boardGot(const QByteArray& text)
    {
        return waitUntil([&] { return boardCountOf(text) > 0; });
    }
    bool boardGotAny(const QByteArray& prefix)
    {
        for (const auto& command : sim.board().received())
            if (command.text.startsWith(prefix))
                return true;
        return false;
    }
    // Opens a settings page by its menu button: the page waits for its
    // record, which the launcher asks for, and shows when it arrives.
    void openFresh(int buttonId, const QByteArray& request, CPage* page)
    {
        const qsizetype before = boardCountOf(request);
        dlg->menuButton(buttonId)->click();
        EXPECT_FALSE(page->isVisible());
        ASSERT_TRUE(waitUntil([&] { return boardCountOf(request) == before + 1 && page->isVisible(); }));
    }
    void openPortControl() { openFresh(CLauncherDlg::IDC_PORT_CONTROL, "1,7", portCtrl); }
    void openPort() { openFresh(CLauncherDlg::IDC_PORT, "1,8", port); }
    // The record read again from the terminal, as after a restart of the launcher.
    void rereadPortControl()
    {
        app->ibStore().portControl.state = 0;
        openPortControl();
    }
    void rereadPort()
    {
        app->ibStore().port.state = 0;
        openPort();
    }

    template <typename T> T* control(CPage* page, const QString& name) const
    {
        T* found = page->findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    QComboBox* combo(CPage* page, const QString& name) const { return control<QComboBox>(page, name); }
    QLineEdit* edit(CPage* page, const QString& name) const { return control<QLineEdit>(page, name); }
    void click(CPage* page, const QString& name) const { control<QPushButton>(page, name)->click(); }
    // As the operator picks an entry.
    static void choose(QComboBox* box, const QString& text)
    {
        const int index = box->findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        box->setCurrentIndex(index);
        emit box->activated(index);
    }
    QString octets(const QString& name) const
    {
        QStringList texts;
        for (int i = 1; i <= 4; ++i)
            texts << edit(port, name + QString::number(i))->text();
        return texts.join(QLatin1Char('.'));
    }
    void typeOctets(const QString& name, const QString& dotted)
    {
        const QStringList parts = dotted.split(QLatin1Char('.'));
        for (int i = 0; i < 4; ++i)
            edit(port, name + QString::number(i + 1))->setText(parts[i]);
    }
    QByteArray addressFile() const
    {
        QFile file(dir.filePath(QStringLiteral("cmip.conf")));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }
    bool noticeShown(int code)
    {
        return waitUntil([&] { return boxes.shown.contains(Notices::FormatNotice(code)); });
    }
    // Nothing went to the board for the Ethernet: a handset SET after it
    // arrives, and no command 21 came before it.
    void expectNoEthernetCommand()
    {
        const qsizetype before = sim.board().received().size();
        click(port, QStringLiteral("handsetSetButton"));
        ASSERT_TRUE(waitUntil([&] { return sim.board().received().size() > before; }));
        EXPECT_TRUE(sim.board().received().last().text.startsWith("20,"));
        EXPECT_FALSE(boardGotAny("21,"));
    }

    CPortCtrlPage* portCtrl = nullptr;
    CPortPage* port = nullptr;
};

TEST_F(PortPagesTest, PortControlShowsTheRecordAndSendsTheSelections)
{
    openPortControl();
    const QStringList receptions = {QStringLiteral("ON"), QStringLiteral("ON after  5s"),
                                    QStringLiteral("ON after 10s"), QStringLiteral("ON after 20s"),
                                    QStringLiteral("OFF")};
    QStringList items;
    for (int i = 0; i < combo(portCtrl, QStringLiteral("tel1CallReceptionCombo"))->count(); ++i)
        items << combo(portCtrl, QStringLiteral("tel1CallReceptionCombo"))->itemText(i);
    EXPECT_EQ(items, receptions);

    const QLineEdit* handsetType = edit(portCtrl, QStringLiteral("handsetTypeEdit"));
    EXPECT_EQ(handsetType->text(), QStringLiteral("VOICE"));
    EXPECT_TRUE(handsetType->isReadOnly());
    EXPECT_EQ(portCtrl->findChild<QComboBox*>(QStringLiteral("handsetTypeCombo")), nullptr);
    const struct {
        const char* list;
        const char* shown;
    } shown[] = {
        {"handsetSecretCodeCombo", "ON"},   {"handsetVolumeCombo", "HIGH"},
        {"handsetCallRequestCombo", "OFF"}, {"handsetCallReceptionCombo", "ON after 10s"},
        {"tel1TypeCombo", "BOTH"},          {"tel1SecretCodeCombo", "OFF"},
        {"tel1VolumeCombo", "NORMAL"},      {"tel1CallRequestCombo", "OFF"},
        {"tel1CallReceptionCombo", "OFF"},  {"tel2TypeCombo", "FAX"},
        {"tel2SecretCodeCombo", "ON"},      {"tel2VolumeCombo", "NORMAL"},
        {"tel2CallRequestCombo", "ON"},     {"tel2CallReceptionCombo", "ON after  5s"},
    };
    for (const auto& s : shown)
        EXPECT_EQ(combo(portCtrl, QLatin1String(s.list))->currentText(), QLatin1String(s.shown)) << s.list;

    // Unchanged, the page sends back what the terminal reported.
    click(portCtrl, QStringLiteral("setButton"));
    ASSERT_TRUE(boardGot("18,0,1,1,0,2,2,0,0,0,4,1,1,0,1,1"));

    choose(combo(portCtrl, QStringLiteral("handsetCallReceptionCombo")), QStringLiteral("ON"));
    choose(combo(portCtrl, QStringLiteral("tel1TypeCombo")), QStringLiteral("VOICE"));
    choose(combo(portCtrl, QStringLiteral("tel1VolumeCombo")), QStringLiteral("HIGH"));
    choose(combo(portCtrl, QStringLiteral("tel2SecretCodeCombo")), QStringLiteral("OFF"));
    choose(combo(portCtrl, QStringLiteral("tel2CallReceptionCombo")), QStringLiteral("ON after 20s"));
    click(portCtrl, QStringLiteral("setButton"));
    ASSERT_TRUE(boardGot("18,0,1,1,0,0,0,0,1,0,4,1,0,0,1,3"));
    EXPECT_TRUE(boxes.shown.isEmpty()); // no question

    const CSimBoardModel::PortControl& model = sim.board().model().portControl;
    EXPECT_EQ(model.handset.callReception, 0);
    EXPECT_EQ(model.tel1.type, 0);
    EXPECT_TRUE(model.tel1.volumeHigh);
    EXPECT_FALSE(model.tel2.secretCode);
    EXPECT_EQ(model.tel2.callReception, 3);

    // What the page shows after a new read comes from the terminal.
    for (const char* list : {"tel1TypeCombo", "tel1VolumeCombo", "tel2SecretCodeCombo", "tel2CallReceptionCombo"})
        combo(portCtrl, QLatin1String(list))->setCurrentIndex(1);
    rereadPortControl();
    EXPECT_EQ(combo(portCtrl, QStringLiteral("handsetCallReceptionCombo"))->currentText(), QStringLiteral("ON"));
    EXPECT_EQ(combo(portCtrl, QStringLiteral("tel1TypeCombo"))->currentText(), QStringLiteral("VOICE"));
    EXPECT_EQ(combo(portCtrl, QStringLiteral("tel1VolumeCombo"))->currentText(), QStringLiteral("HIGH"));
    EXPECT_EQ(combo(portCtrl, QStringLiteral("tel2SecretCodeCombo"))->currentText(), QStringLiteral("OFF"));
    EXPECT_EQ(combo(portCtrl, QStringLiteral("tel2CallReceptionCombo"))->currentText(), QStringLiteral("ON after 20s"));
}

TEST_F(PortPagesTest, PortControlRefusedShowsTheTerminalsValues)
{
    openPortControl();
    sim.board().refuseCommand(18);
    choose(combo(portCtrl, QStringLiteral("tel1TypeCombo")), QStringLiteral("VOICE"));
    click(portCtrl, QStringLiteral("setButton"));
    ASSERT_TRUE(noticeShown(Notice::IbSettingRefused));
    ASSERT_TRUE(waitUntil([&] { return boardCountOf("1,7") == 2; }));
    ASSERT_TRUE(waitUntil([&] { return combo(portCtrl, QStringLiteral("tel1TypeCombo"))->currentText() == "BOTH"; }));
    EXPECT_TRUE(portCtrl->isVisible());
    EXPECT_EQ(sim.board().model().portControl.tel1.type, 2);
}

TEST_F(PortPagesTest, PortShowsTheRecord)
{
    openPort();
    EXPECT_EQ(edit(port, QStringLiteral("voiceMsnEdit"))->text(), QStringLiteral("5551001"));
    EXPECT_EQ(edit(port, QStringLiteral("audioMsnEdit"))->text(), QStringLiteral("5551002"));
    EXPECT_EQ(edit(port, QStringLiteral("udiMsnEdit"))->text(), QStringLiteral("5551003"));
    EXPECT_EQ(edit(port, QStringLiteral("rdiMsnEdit"))->text(), QStringLiteral("5551004"));
    EXPECT_TRUE(edit(port, QStringLiteral("rdiMsnEdit"))->isVisible());
    EXPECT_EQ(edit(port, QStringLiteral("voiceMsnEdit"))->maxLength(), 15);
    EXPECT_EQ(edit(port, QStringLiteral("countEdit"))->maxLength(), 3);

    const struct {
        const char* list;
        const char* shown;
    } shown[] = {{"backLightCombo", "1"},   {"dimmerCombo", "OFF"}, {"ringVolumeCombo", "3"},
                 {"voiceVolumeCombo", "1"}, {"ringTypeCombo", "6"}, {"clickToneCombo", "OFF"},
                 {"dhcpCombo", "ON"}};
    for (const auto& s : shown)
        EXPECT_EQ(combo(port, QLatin1String(s.list))->currentText(), QLatin1String(s.shown)) << s.list;

    EXPECT_EQ(octets(QStringLiteral("ip")), QStringLiteral("192.168.128.100"));
    EXPECT_EQ(octets(QStringLiteral("mask")), QStringLiteral("255.255.240.0")); // /20
    EXPECT_TRUE(edit(port, QStringLiteral("mask1"))->isReadOnly());
    EXPECT_EQ(octets(QStringLiteral("baseIp")), QStringLiteral("192.168.128.101"));
    EXPECT_EQ(edit(port, QStringLiteral("countEdit"))->text(), QStringLiteral("20"));
    EXPECT_TRUE(edit(port, QStringLiteral("baseIp4"))->isEnabled());
    EXPECT_TRUE(edit(port, QStringLiteral("baseIp1"))->isReadOnly());
    // The record's address is the one the launcher will dial next.
    EXPECT_EQ(addressFile(), QByteArray("192.168.128.100"));
}

TEST_F(PortPagesTest, IsdnNumbersAreDigitsOnly)
{
    openPort();
    edit(port, QStringLiteral("voiceMsnEdit"))->setText(QStringLiteral("0123"));
    edit(port, QStringLiteral("audioMsnEdit"))->clear();
    edit(port, QStringLiteral("udiMsnEdit"))->setText(QStringLiteral("5"));
    edit(port, QStringLiteral("rdiMsnEdit"))->setText(QStringLiteral("123456789012345"));
    click(port, QStringLiteral("isdnSetButton"));
    ASSERT_TRUE(boardGot("19,0123,,5,123456789012345"));
    const std::array<QByteArray, 4> expected = {"0123", "", "5", "123456789012345"};
    EXPECT_EQ(sim.board().model().port.msn, expected);

    edit(port, QStringLiteral("audioMsnEdit"))->setText(QStringLiteral("12a"));
    click(port, QStringLiteral("isdnSetButton"));
    ASSERT_TRUE(noticeShown(Notice::IllegalInput));
    EXPECT_EQ(boardCountOf("19,0123,12a,5,123456789012345"), 0);
    edit(port, QStringLiteral("audioMsnEdit"))->setText(QStringLiteral("12 "));
    click(port, QStringLiteral("isdnSetButton"));
    ASSERT_TRUE(postedBoxesShown());
    EXPECT_EQ(boxes.shown.count(Notices::FormatNotice(Notice::IllegalInput)), 2);

    edit(port, QStringLiteral("voiceMsnEdit"))->clear();
    rereadPort();
    EXPECT_EQ(edit(port, QStringLiteral("voiceMsnEdit"))->text(), QStringLiteral("0123"));
    EXPECT_EQ(edit(port, QStringLiteral("audioMsnEdit"))->text(), QString());
    EXPECT_EQ(edit(port, QStringLiteral("rdiMsnEdit"))->text(), QStringLiteral("123456789012345"));
    // The refused entries sent nothing: only the first SET reached the terminal.
    EXPECT_EQ(sim.board().setCommands().size(), 1);
}

TEST_F(PortPagesTest, HandsetSendsVoiceVolumeBeforeRingVolume)
{
    openPort();
    choose(combo(port, QStringLiteral("backLightCombo")), QStringLiteral("OFF"));
    choose(combo(port, QStringLiteral("dimmerCombo")), QStringLiteral("4"));
    choose(combo(port, QStringLiteral("ringVolumeCombo")), QStringLiteral("2"));
    choose(combo(port, QStringLiteral("voiceVolumeCombo")), QStringLiteral("3"));
    choose(combo(port, QStringLiteral("ringTypeCombo")), QStringLiteral("5"));
    choose(combo(port, QStringLiteral("clickToneCombo")), QStringLiteral("ON"));
    click(port, QStringLiteral("handsetSetButton"));
    ASSERT_TRUE(boardGot("20,0,4,3,2,5,1"));
    EXPECT_TRUE(boxes.shown.isEmpty());
    const CSimBoardModel::Port& model = sim.board().model().port;
    EXPECT_EQ(model.backlight, 0);
    EXPECT_EQ(model.dimmer, 4);
    EXPECT_EQ(model.voiceVolume, 3);
    EXPECT_EQ(model.ringVolume, 2);
    EXPECT_EQ(model.ringTone, 5);
    EXPECT_TRUE(model.clickTone);

    choose(combo(port, QStringLiteral("voiceVolumeCombo")), QStringLiteral("1"));
    rereadPort();
    EXPECT_EQ(combo(port, QStringLiteral("backLightCombo"))->currentText(), QStringLiteral("OFF"));
    EXPECT_EQ(combo(port, QStringLiteral("dimmerCombo"))->currentText(), QStringLiteral("4"));
    EXPECT_EQ(combo(port, QStringLiteral("ringVolumeCombo"))->currentText(), QStringLiteral("2"));
    EXPECT_EQ(combo(port, QStringLiteral("voiceVolumeCombo"))->currentText(), QStringLiteral("3"));
    EXPECT_EQ(combo(port, QStringLiteral("ringTypeCombo"))->currentText(), QStringLiteral("5"));
    EXPECT_EQ(combo(port, QStringLiteral("clickToneCombo"))->currentText(), QStringLiteral("ON"));
}

TEST_F(PortPagesTest, DhcpListAndAddressTypingDriveTheRange)
{
    openPort();
    choose(combo(port, QStringLiteral("dhcpCombo")), QStringLiteral("OFF"));
    EXPECT_EQ(octets(QStringLiteral("baseIp")), QStringLiteral("..."));
    EXPECT_EQ(edit(port, QStringLiteral("countEdit"))->text(), QString());
    EXPECT_FALSE(edit(port, QStringLiteral("baseIp4"))->isEnabled());
    EXPECT_FALSE(edit(port, QStringLiteral("countEdit"))->isEnabled());

    choose(combo(port, QStringLiteral("dhcpCombo")), QStringLiteral("ON"));
    EXPECT_EQ(octets(QStringLiteral("baseIp")), QStringLiteral("192.168.128."));
    EXPECT_TRUE(edit(port, QStringLiteral("baseIp4"))->isEnabled());
    EXPECT_TRUE(edit(port, QStringLiteral("countEdit"))->isEnabled());

    // Typing into the first three address octets shows in the range at once;
    // the fourth is the range's own.
    QLineEdit* ip2 = edit(port, QStringLiteral("ip2"));
    ip2->selectAll();
    QTest::keyClicks(ip2, QStringLiteral("17"));
    EXPECT_EQ(edit(port, QStringLiteral("baseIp2"))->text(), QStringLiteral("17"));
    QLineEdit* ip4 = edit(port, QStringLiteral("ip4"));
    ip4->selectAll();
    QTest::keyClicks(ip4, QStringLiteral("5"));
    EXPECT_EQ(edit(port, QStringLiteral("baseIp4"))->text(), QString());
    QTest::keyClicks(ip4, QStringLiteral("678"));
    EXPECT_EQ(ip4->text(), QStringLiteral("567")); // three characters at most
}

TEST_F(PortPagesTest, UnchangedEthernetSendsNothingAndAsksNothing)
{
    openPort();
    const QByteArray file = addressFile();
    click(port, QStringLiteral("ethernetSetButton"));
    expectNoEthernetCommand();
    ASSERT_TRUE(postedBoxesShown());
    EXPECT_TRUE(boxes.shown.isEmpty());
    EXPECT_EQ(addressFile(), file);
}

TEST_F(PortPagesTest, IllegalEthernetShowsNoticeOneAndAsksNothing)
{
    openPort();
    edit(port, QStringLiteral("ip3"))->setText(QStringLiteral("300"));
    click(port, QStringLiteral("ethernetSetButton"));
    ASSERT_TRUE(noticeShown(Notice::IllegalInput));
    EXPECT_FALSE(boxes.shown.contains(kRebootQuestion));
    expectNoEthernetCommand();
}

TEST_F(PortPagesTest, CancelAtTheRebootQuestionLeavesEverythingAlone)
{
    openPort();
    const QByteArray file = addressFile();
    edit(port, QStringLiteral("ip4"))->setText(QStringLiteral("50"));
    boxes.answers = {IDCANCEL};
    click(port, QStringLiteral("ethernetSetButton"));
    ASSERT_EQ(boxes.shown, QStringList{kRebootQuestion});
    EXPECT_EQ(boxes.styles.back(), MB_OKCANCEL | MB_ICONQUESTION);
    expectNoEthernetCommand();
    EXPECT_EQ(addressFile(), file);
    EXPECT_EQ(sim.board().model().port.terminalAddress, CSimBoardModel::ipv4(192, 168, 128, 100));
}

TEST_F(PortPagesTest, OkSendsTheNewAddressAndMovesTheNextConnection)
{
    openPort();
    typeOctets(QStringLiteral("ip"), QStringLiteral("10.1.2.3"));
    typeOctets(QStringLiteral("mask"), QStringLiteral("255.0.0.0"));
    EXPECT_EQ(octets(QStringLiteral("baseIp")), QStringLiteral("10.1.2.101"));
    edit(port, QStringLiteral("baseIp4"))->setText(QStringLiteral("10"));
    edit(port, QStringLiteral("countEdit"))->setText(QStringLiteral("5"));
    boxes.answers = {IDOK};
    click(port, QStringLiteral("ethernetSetButton"));
    EXPECT_EQ(boxes.shown, QStringList{kRebootQuestion});
    // Written right after sending, before the terminal's answer.
    EXPECT_EQ(addressFile(), QByteArray("10.1.2.3"));
    ASSERT_TRUE(boardGot("21,10,1,2,3,8,1,10,5"));

    const CSimBoardModel::Port& model = sim.board().model().port;
    EXPECT_EQ(model.terminalAddress, CSimBoardModel::ipv4(10, 1, 2, 3));
    EXPECT_EQ(model.prefix, 8);
    EXPECT_TRUE(model.dhcp);
    EXPECT_EQ(model.dhcpBase, 10);
    EXPECT_EQ(model.dhcpCount, 5);

    rereadPort();
    EXPECT_EQ(octets(QStringLiteral("ip")), QStringLiteral("10.1.2.3"));
    EXPECT_EQ(octets(QStringLiteral("mask")), QStringLiteral("255.0.0.0"));
    EXPECT_EQ(octets(QStringLiteral("baseIp")), QStringLiteral("10.1.2.10"));
    EXPECT_EQ(edit(port, QStringLiteral("countEdit"))->text(), QStringLiteral("5"));
    // The same settings again: nothing to ask.
    click(port, QStringLiteral("ethernetSetButton"));
    EXPECT_EQ(boxes.shown.size(), 1);
}

TEST_F(PortPagesTest, DhcpOffSendsAnEmptyRange)
{
    openPort();
    choose(combo(port, QStringLiteral("dhcpCombo")), QStringLiteral("OFF"));
    click(port, QStringLiteral("ethernetSetButton"));
    ASSERT_TRUE(boardGot("21,192,168,128,100,20,0,0,0"));
    EXPECT_FALSE(sim.board().model().port.dhcp);
    rereadPort();
    EXPECT_EQ(combo(port, QStringLiteral("dhcpCombo"))->currentText(), QStringLiteral("OFF"));
    EXPECT_FALSE(edit(port, QStringLiteral("countEdit"))->isEnabled());
}

TEST_F(PortPagesTest, RefusedEthernetRestoresTheTerminalsAddress)
{
    openPort();
    sim.board().refuseCommand(21);
    edit(port, QStringLiteral("ip4"))->setText(QStringLiteral("50"));
    click(port, QStringLiteral("ethernetSetButton"));
    EXPECT_EQ(addressFile(), QByteArray("192.168.128.50"));
    ASSERT_TRUE(noticeShown(Notice::IbSettingRefused));
    // The re-read record puts back the terminal's real address, on the page
    // and in the file the next connection uses.
    ASSERT_TRUE(waitUntil([&] { return boardCountOf("1,8") == 2 && app->ibStore().port.state == 2; }));
    ASSERT_TRUE(waitUntil([&] { return edit(port, QStringLiteral("ip4"))->text() == "100"; }));
    EXPECT_EQ(addressFile(), QByteArray("192.168.128.100"));
    EXPECT_TRUE(port->isVisible());
}

// The smaller terminal has no UDI and RDI numbers.
class PortPageSmallTerminalTest : public PortPagesTest {
  protected:
    void prepareSim() override { sim.commModule().setModel("MERA-S1"); }
};

TEST_F(PortPageSmallTerminalTest, UdiAndRdiAreHiddenAndSentEmpty)
{
    ASSERT_EQ(app->cmStore().model, ModelMeraS1);
    openPort();
    for (const char* name : {"udiMsnEdit", "rdiMsnEdit"}) {
        EXPECT_TRUE(edit(port, QLatin1String(name))->isHidden()) << name;
        EXPECT_EQ(edit(port, QLatin1String(name))->text(), QString()) << name; // not filled
    }
    for (const char* name : {"udiMsnLabel", "rdiMsnLabel"})
        EXPECT_TRUE(control<QLabel>(port, QLatin1String(name))->isHidden()) << name;
    EXPECT_TRUE(edit(port, QStringLiteral("audioMsnEdit"))->isVisible());

    // Not read either: what a hidden edit holds is neither checked nor sent.
    edit(port, QStringLiteral("udiMsnEdit"))->setText(QStringLiteral("x1"));
    click(port, QStringLiteral("isdnSetButton"));
    ASSERT_TRUE(boardGot("19,5551001,5551002,,"));
    EXPECT_EQ(sim.board().model().port.msn[2], QByteArray());
    EXPECT_TRUE(boxes.shown.isEmpty());
}

} // namespace
