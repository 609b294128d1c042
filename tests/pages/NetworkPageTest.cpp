#include "pages/network/NetworkPage.h"
#include "app/LauncherApp.h"
#include "app/LauncherDlg.h"
#include "app/LoginPage.h"
#include "core/MessageBoxStyles.h"
#include "core/Notices.h"
#include "data/CmStore.h"
#include "data/IbStore.h"
#include "ibproto/IBCtrl.h"
#include "link/CMCtrl.h"
#include "pages/network/AlaPage.h"
#include "pages/network/PdaPage.h"
#include "pages/network/ProfilePage.h"
#include "pages/network/StandardPage.h"
#include "support/LauncherUnderTest.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

const QString kRebootQuestion = QStringLiteral("To apply this change, you must reboot the system.");

// Uses the simulator's own packing, so an expected address can be compared directly with the
// number the board model stores.
quint32 ipv4(int a, int b, int c, int d)
{
    return CSimBoardModel::ipv4(a, b, c, d);
}

// The NETWORK page in the real main window against SatSim, logged in with the
// right to the settings pages.
class NetworkPageTest : public ::testing::Test, protected CLauncherUnderTest {
  protected:
    void SetUp() override
    {
        startSimAndLauncher();
        ASSERT_TRUE(waitUntil([&] { return app->ibLinkUp && app->ibStore().userTableReceived; }));
        sim.board().broadcastStatus(); // no wait for the board's next status
        ASSERT_TRUE(waitUntil([&] {
            return app->cmLinkUp && app->ibStore().status.ready && sim.modem().received().count("AT_IHACA?") == 2 &&
                   cmIdle() && allProfilesValid();
        }));
        dlg->loginPage()->userNameEdit()->setText(QStringLiteral("CAPTAIN"));
        dlg->loginPage()->passwordEdit()->setText(QStringLiteral("1234"));
        dlg->Login();
        ASSERT_TRUE(dlg->IsLoggedIn());
        boardGotSince(boardCount()); // what the login asked for is out of the way
        network = static_cast<CNetworkPage*>(dlg->PageForButton(CLauncherDlg::IDC_NETWORK));
    }
    void TearDown() override { app.reset(); }

    bool cmIdle() { return dlg->cmCtrl().channel().currentId() == 0 && dlg->cmCtrl().channel().queuedCount() == 0; }
    bool allProfilesValid() const
    {
        for (int n = 1; n <= CIbStore::kProfiles; ++n)
            if (!app->ibStore().profiles[size_t(n)].valid)
                return false;
        return true;
    }
    CCmStore& cmStore() { return app->cmStore(); }
    CIbStore& ibStore() { return app->ibStore(); }

    template <typename T> T* control(const QWidget* parent, const QString& name) const
    {
        // EXPECT_NE does not end the test, so a null can still reach the caller. The message
        // printed here tells which widget name was not found.
        T* found = parent->findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    QLineEdit* edit(const QWidget* parent, const QString& name) const { return control<QLineEdit>(parent, name); }
    QComboBox* combo(const QWidget* parent, const QString& name) const { return control<QComboBox>(parent, name); }
    void click(const QWidget* parent, const QString& name) const { control<QPushButton>(parent, name)->click(); }
    // As the operator picks an entry.
    static void choose(QComboBox* box, int index)
    {
        // setCurrentIndex() alone does not emit activated(), which Qt reserves for a choice made
        // by the user. Emitting it by hand lets code connected to that signal run, even when the
        // index stays the same.
        box->setCurrentIndex(index);
        emit box->activated(index);
    }
    static void choose(QComboBox* box, const QString& text)
    {
        const int index = box->findText(text);
        // findText() gives -1 for a missing entry. The assertion leaves this helper before that
        // index is used, but the calling test carries on.
        ASSERT_GE(index, 0) << text.toStdString();
        choose(box, index);
    }
    QStringList octets(const QWidget* parent, const QString& prefix) const
    {
        QStringList texts;
        for (int i = 1; i <= 4; ++i)
            texts << edit(parent, prefix + QString::number(i))->text();
        return texts;
    }
    void setOctets(const QWidget* parent, const QString& prefix, const QStringList& texts) const
    {
        // The widgets are numbered 1 to 4 and the list 0 to 3, so the list must hold four texts.
        // They are set unchecked, which lets tests enter empty or malformed octets.
        for (int i = 1; i <= 4; ++i)
            edit(parent, prefix + QString::number(i))->setText(texts[i - 1]);
    }
    bool octetsEnabled(const QWidget* parent, const QString& prefix) const
    {
        // True needs all four fields enabled; false only says that at least one of them is locked.
        bool all = true;
        for (int i = 1; i <= 4; ++i)
            all = all && edit(parent, prefix + QString::number(i))->isEnabled();
        return all;
    }
    QStringList items(const QComboBox* box) const
    {
        QStringList texts;
        for (int i = 0; i < box->count(); ++i)
            texts << box->itemText(i);
        return texts;
    }

    void openNetwork() { dlg->menuButton(CLauncherDlg::IDC_NETWORK)->click(); }
    void select(int subPage) { choose(network->selector(), subPage); }
    // Opens the sub-page and waits until what it asked for has arrived.
    void openSubPage(int subPage, QWidget* page)
    {
        select(subPage);
        ASSERT_TRUE(waitUntil([&] { return page->isVisible(); }));
    }

    // Presses a SET with one answer ready for the reboot question; what went
    // to the board and which boxes came up.
    struct Pressed {
        QList<QByteArray> sent;
        QStringList boxes;
    };
    Pressed press(const QWidget* parent, const QString& button, int answer = IDOK)
    {
        boxes.shown.clear();
        boxes.styles.clear();
        // The answer has to be in place before the click, since the box is answered while the
        // click is being handled. The board count is also taken first, so that commands sent
        // during the click are included.
        boxes.answers = {answer};
        const qsizetype from = boardCount();
        click(parent, button);
        EXPECT_TRUE(postedBoxesShown());
        // Members in a braced list are initialised from left to right, so the boxes are copied
        // after boardGotSince() has run.
        return {boardGotSince(from), boxes.shown};
    }

    CNetworkPage* network = nullptr;
};

TEST_F(NetworkPageTest, MenuOpensTheProfilesWithTheTerminalsValues)
{
    const qsizetype from = boardCount();
    openNetwork();
    ASSERT_TRUE(network->isVisible());
    EXPECT_EQ(network->findChild<QLabel*>(QStringLiteral("pageTitle"))->text(), QStringLiteral("NETWORK"));
    EXPECT_EQ(network->selector()->property("controlId").toInt(), 1143);
    EXPECT_EQ(items(network->selector()),
              (QStringList{QStringLiteral("APN Profile"), QStringLiteral("Packet Filter"),
                           QStringLiteral("Packet detection activate"), QStringLiteral("Always activate")}));
    EXPECT_EQ(network->selector()->currentIndex(), CLauncherDlg::kProfileSubPage);
    CProfilePage* page = network->profilePage();
    EXPECT_TRUE(page->isVisible());
    EXPECT_EQ(page->pos(), QPoint(3, 54));
    EXPECT_TRUE(network->alaPage()->isHidden());
    EXPECT_TRUE(network->pdaPage()->isHidden());
    EXPECT_TRUE(network->packetFilterPage()->isHidden());
    // Every profile is held since the start: nothing is asked for.
    EXPECT_TRUE(boardGotSince(from).isEmpty());

    // Rows 1, 3 and 4 cover the combinations that matter: an assigned APN with a dynamic address
    // locks both fields, a user-defined APN opens its edit, and a static address opens the four
    // octets.
    EXPECT_EQ(edit(page, "nameEdit1")->text(), QStringLiteral("INTERNET"));
    EXPECT_EQ(combo(page, "apnModeCombo1")->currentText(), QStringLiteral("Network assigned"));
    EXPECT_FALSE(edit(page, "apnEdit1")->isEnabled());
    EXPECT_EQ(combo(page, "ipModeCombo1")->currentText(), QStringLiteral("Dynamic"));
    EXPECT_EQ(octets(page, "globalIp1_"), (QStringList{"0", "0", "0", "0"}));
    EXPECT_FALSE(edit(page, "globalIp1_1")->isEnabled());

    EXPECT_EQ(edit(page, "nameEdit3")->text(), QStringLiteral("FLEETOPS"));
    EXPECT_EQ(combo(page, "apnModeCombo3")->currentText(), QStringLiteral("User defined"));
    EXPECT_EQ(edit(page, "apnEdit3")->text(), QStringLiteral("ship-ops.fleetdata.apac.seanet-carrier.com"));
    EXPECT_TRUE(edit(page, "apnEdit3")->isEnabled());
    EXPECT_EQ(edit(page, "userEdit3")->text(), QStringLiteral("fleetops"));
    EXPECT_EQ(edit(page, "passwordEdit3")->text(), QStringLiteral("Ops2024"));
    EXPECT_EQ(edit(page, "passwordEdit3")->echoMode(), QLineEdit::Password);

    EXPECT_EQ(combo(page, "ipModeCombo4")->currentText(), QStringLiteral("Static"));
    EXPECT_EQ(octets(page, "globalIp4_"), (QStringList{"10", "64", "12", "7"}));
    EXPECT_TRUE(octetsEnabled(page, "globalIp4_"));
    EXPECT_EQ(edit(page, "nameEdit5")->property("controlId").toInt(), 1198);
    EXPECT_EQ(edit(page, "globalIp5_4")->property("controlId").toInt(), 1187);

    // The modes decide what can be typed.
    choose(combo(page, "apnModeCombo1"), QStringLiteral("User defined"));
    EXPECT_TRUE(edit(page, "apnEdit1")->isEnabled());
    choose(combo(page, "ipModeCombo1"), QStringLiteral("Static"));
    EXPECT_TRUE(octetsEnabled(page, "globalIp1_"));
    // Rows 3 and 4 started out editable, so these two choices prove the opposite direction:
    // leaving the mode locks the field again.
    choose(combo(page, "apnModeCombo3"), QStringLiteral("SIM default"));
    EXPECT_FALSE(edit(page, "apnEdit3")->isEnabled());
    choose(combo(page, "ipModeCombo4"), QStringLiteral("Dynamic"));
    EXPECT_FALSE(edit(page, "globalIp4_3")->isEnabled());
}

TEST_F(NetworkPageTest, ProfileSetSendsTheRowOrRefusesIt)
{
    openNetwork();
    CProfilePage* page = network->profilePage();
    const struct {
        const char* what;
        int row;
        const char *name, *apnMode, *apn, *user, *password, *ipMode;
        QStringList octets;
        int answer;
        QList<QByteArray> wire; // empty: nothing sent
        bool refused;           // notice 1 after the question
    } cases[] = {
        {"user-defined APN: name, access, then the APN; an empty octet goes as 0",
         2,
         "Bridge-2",
         "User defined",
         "sat.apn",
         "crew",
         "pw",
         "Static",
         {"10", "", "3", "7"},
         IDOK,
         {"44,2,Bridge-2", "44,2,2,crew,pw,10.0.3.7", "43,2,sat.apn"},
         false},
        {"network-assigned APN: no APN goes out although the edit holds one",
         3,
         "FLEETOPS",
         "Network assigned",
         "ship-ops.fleetdata.apac.seanet-carrier.com",
         "fleetops",
         "Ops2024",
         "Dynamic",
         {"1", "2", "3", "4"},
         IDOK,
         {"44,3,FLEETOPS", "44,3,1,fleetops,Ops2024"},
         false},
        {"an empty name is accepted",
         5,
         "",
         "SIM default",
         "",
         "",
         "",
         "Dynamic",
         {"0", "0", "0", "0"},
         IDOK,
         {"44,5,", "44,5,0,,"},
         false},
        {"cancel at the question",
         1,
         "Deck",
         "SIM default",
         "",
         "",
         "",
         "Dynamic",
         {"0", "0", "0", "0"},
         IDCANCEL,
         {},
         false},
        {"an underscore, after OK",
         1,
         "Deck_1",
         "SIM default",
         "",
         "",
         "",
         "Dynamic",
         {"0", "0", "0", "0"},
         IDOK,
         {},
         true},
        {"a leading space", 1, " Deck", "SIM default", "", "", "", "Dynamic", {"0", "0", "0", "0"}, IDOK, {}, true},
        {"a static octet of 256",
         1,
         "Deck",
         "SIM default",
         "",
         "",
         "",
         "Static",
         {"10", "256", "0", "1"},
         IDOK,
         {},
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString n = QString::number(c.row);
        edit(page, "nameEdit" + n)->setText(QLatin1String(c.name));
        choose(combo(page, "apnModeCombo" + n), QLatin1String(c.apnMode));
        edit(page, "apnEdit" + n)->setText(QLatin1String(c.apn));
        edit(page, "userEdit" + n)->setText(QLatin1String(c.user));
        edit(page, "passwordEdit" + n)->setText(QLatin1String(c.password));
        choose(combo(page, "ipModeCombo" + n), QLatin1String(c.ipMode));
        setOctets(page, "globalIp" + n + "_", c.octets);
        ibStore().profiles[size_t(c.row)].valid = true;

        const Pressed pressed = press(page, "setButton" + n, c.answer);
        EXPECT_EQ(pressed.sent, c.wire);
        QStringList expectedBoxes{kRebootQuestion};
        if (c.refused)
            expectedBoxes << Notices::FormatNotice(Notice::IllegalInput);
        EXPECT_EQ(pressed.boxes, expectedBoxes);
        ASSERT_FALSE(boxes.styles.empty());
        EXPECT_EQ(boxes.styles.front(), MB_OKCANCEL | MB_ICONQUESTION);
        // Only what went out has to be read again.
        EXPECT_EQ(ibStore().profiles[size_t(c.row)].valid, c.wire.isEmpty());
    }

    // The board took the values.
    const CSimBoardModel::Profile& second = sim.board().model().profiles[1];
    EXPECT_EQ(second.name, "Bridge-2");
    EXPECT_EQ(second.apnType, 2);
    EXPECT_EQ(second.apn, "sat.apn");
    EXPECT_EQ(second.user, "crew");
    EXPECT_EQ(second.password, "pw");
    EXPECT_TRUE(second.staticAddress);
    EXPECT_EQ(second.address, ipv4(10, 0, 3, 7));
    EXPECT_EQ(sim.board().model().profiles[2].apnType, 1);
    EXPECT_EQ(sim.board().model().profiles[2].apn, "ship-ops.fleetdata.apac.seanet-carrier.com");
}

TEST_F(NetworkPageTest, SetProfileIsReadAgainAndTheConnectionPagesFollow)
{
    auto* standard = static_cast<CStandardPage*>(dlg->PageForButton(CLauncherDlg::IDC_STANDARD));
    dlg->menuButton(CLauncherDlg::IDC_STANDARD)->click();
    ASSERT_EQ(standard->profileList()->itemText(2), QStringLiteral("SIMAPN"));

    openNetwork();
    CProfilePage* page = network->profilePage();
    edit(page, "nameEdit2")->setText(QStringLiteral("Bridge 2"));
    choose(combo(page, "apnModeCombo2"), QStringLiteral("User defined"));
    edit(page, "apnEdit2")->setText(QStringLiteral("bridge.apn"));
    choose(combo(page, "ipModeCombo2"), QStringLiteral("Static"));
    setOctets(page, "globalIp2_", {"172", "16", "", "9"});
    ASSERT_EQ(press(page, "setButton2").sent.size(), 3);
    EXPECT_FALSE(ibStore().profiles[2].valid);

    // Until it is read again the connection pages keep their list.
    dlg->menuButton(CLauncherDlg::IDC_STANDARD)->click();
    EXPECT_EQ(standard->profileList()->itemText(2), QStringLiteral("SIMAPN"));

    // Opening the profiles asks for it; its arrival refreshes the sub-page.
    const qsizetype from = boardCount();
    openNetwork();
    edit(page, "nameEdit2")->setText(QStringLiteral("typed over"));
    ASSERT_TRUE(waitUntil([&] { return ibStore().profiles[2].valid; }));
    EXPECT_EQ(boardGotSince(from), QList<QByteArray>{"1,14,2"});
    EXPECT_EQ(edit(page, "nameEdit2")->text(), QStringLiteral("Bridge 2"));
    EXPECT_EQ(combo(page, "apnModeCombo2")->currentText(), QStringLiteral("User defined"));
    EXPECT_EQ(edit(page, "apnEdit2")->text(), QStringLiteral("bridge.apn"));
    EXPECT_EQ(combo(page, "ipModeCombo2")->currentText(), QStringLiteral("Static"));
    EXPECT_EQ(octets(page, "globalIp2_"), (QStringList{"172", "16", "0", "9"}));

    dlg->menuButton(CLauncherDlg::IDC_STANDARD)->click();
    EXPECT_EQ(standard->profileList()->itemText(2), QStringLiteral("Bridge 2"));
}

TEST_F(NetworkPageTest, AlwaysActivateShowsTheEntriesAndSendsThemBack)
{
    openNetwork();
    CAlaPage* page = network->alaPage();
    const qsizetype from = boardCount();
    select(CLauncherDlg::kAlaSubPage);
    EXPECT_FALSE(page->isVisible()); // not before the entries are in
    EXPECT_FALSE(network->profilePage()->isVisible());
    ASSERT_TRUE(waitUntil([&] { return page->isVisible(); }));
    EXPECT_EQ(boardGotSince(from), (QList<QByteArray>{"1,15,1", "1,15,2", "1,15,3"}));
    EXPECT_EQ(page->pos(), QPoint(3, 54));

    EXPECT_EQ(items(combo(page, "profileCombo1")),
              (QStringList{"Disable", "INTERNET", "SIMAPN", "FLEETOPS", "VPN", "EMAIL"}));
    EXPECT_EQ(combo(page, "profileCombo1")->currentText(), QStringLiteral("INTERNET"));
    EXPECT_EQ(octets(page, "localIp1_"), (QStringList{"192", "168", "128", "20"}));
    EXPECT_TRUE(octetsEnabled(page, "localIp1_"));
    EXPECT_EQ(combo(page, "serviceCombo1")->currentText(), QStringLiteral("Standard"));
    EXPECT_EQ(combo(page, "desiredCombo1")->currentText(), QStringLiteral("8K"));
    EXPECT_EQ(combo(page, "minimumCombo1")->currentText(), QStringLiteral("8K"));
    EXPECT_EQ(combo(page, "profileCombo2")->currentText(), QStringLiteral("FLEETOPS"));
    EXPECT_EQ(combo(page, "serviceCombo2")->currentText(), QStringLiteral("Streaming"));
    EXPECT_EQ(combo(page, "desiredCombo2")->currentText(), QStringLiteral("64K"));
    EXPECT_EQ(combo(page, "minimumCombo2")->currentText(), QStringLiteral("32K"));
    for (const char* name : {"serviceCombo2", "desiredCombo2", "minimumCombo2"})
        EXPECT_FALSE(combo(page, name)->isEnabled()) << name;
    EXPECT_EQ(combo(page, "profileCombo3")->currentText(), QStringLiteral("Disable"));
    EXPECT_FALSE(edit(page, "localIp3_1")->isEnabled());

    // The streaming entry goes back with its rates behind an empty field.
    Pressed pressed = press(page, "setButton2");
    EXPECT_EQ(pressed.sent, QList<QByteArray>{"45,2,3,192.168.128.30,,3,2"});
    EXPECT_EQ(pressed.boxes, QStringList{kRebootQuestion});
    const CSimBoardModel::AlaEntry& second = sim.board().model().ala[1];
    EXPECT_TRUE(second.streaming);
    EXPECT_EQ(second.standardCode, 3);
    EXPECT_EQ(second.streamingCode, 2);

    // A refused address asks nothing.
    setOctets(page, "localIp1_", {"0", "0", "0", "0"});
    pressed = press(page, "setButton1");
    EXPECT_TRUE(pressed.sent.isEmpty());
    EXPECT_EQ(pressed.boxes, QStringList{Notices::FormatNotice(Notice::IllegalInput)});
    setOctets(page, "localIp1_", {"192", "168", "128", "1x"});
    EXPECT_TRUE(press(page, "setButton1").sent.isEmpty());

    setOctets(page, "localIp1_", {"192", "168", "129", "099"});
    choose(combo(page, "profileCombo1"), QStringLiteral("VPN"));
    EXPECT_TRUE(press(page, "setButton1", IDCANCEL).sent.isEmpty());
    EXPECT_EQ(press(page, "setButton1").sent, QList<QByteArray>{"45,1,4,192.168.129.99,"});

    // Choosing "Disable" locks the address; SET then switches the entry off.
    choose(combo(page, "profileCombo2"), QStringLiteral("Disable"));
    EXPECT_FALSE(octetsEnabled(page, "localIp2_"));
    pressed = press(page, "setButton2");
    EXPECT_EQ(pressed.sent, QList<QByteArray>{"45,2"});
    EXPECT_EQ(pressed.boxes, QStringList{kRebootQuestion});

    // Read again, the page shows what the board now holds.
    for (int n = 1; n <= CIbStore::kAlaEntries; ++n)
        ibStore().alaEntries[size_t(n)].state = 0;
    select(CLauncherDlg::kProfileSubPage);
    openSubPage(CLauncherDlg::kAlaSubPage, page);
    EXPECT_EQ(combo(page, "profileCombo1")->currentText(), QStringLiteral("VPN"));
    EXPECT_EQ(octets(page, "localIp1_"), (QStringList{"192", "168", "129", "99"}));
    EXPECT_EQ(combo(page, "serviceCombo1")->currentText(), QStringLiteral("Standard"));
    EXPECT_EQ(combo(page, "profileCombo2")->currentText(), QStringLiteral("Disable"));
    EXPECT_EQ(combo(page, "serviceCombo2")->currentText(), QStringLiteral("Standard"));
    EXPECT_FALSE(octetsEnabled(page, "localIp2_"));
}

TEST_F(NetworkPageTest, PacketDetectionSendsAllSixRows)
{
    openNetwork();
    CPdaPage* page = network->pdaPage();
    const qsizetype from = boardCount();
    select(CLauncherDlg::kPdaSubPage);
    EXPECT_FALSE(page->isVisible());
    ASSERT_TRUE(waitUntil([&] { return page->isVisible(); }));
    EXPECT_EQ(boardGotSince(from), (QList<QByteArray>{"1,16,1", "1,16,2", "1,16,3", "1,16,4", "1,16,5", "1,16,6"}));

    auto check = [&](int row) { return control<QCheckBox>(page, QStringLiteral("rowCheck%1").arg(row)); };
    EXPECT_TRUE(check(1)->isChecked());
    EXPECT_EQ(octets(page, "baseIp1_"), (QStringList{"192", "168", "128", "50"}));
    EXPECT_EQ(edit(page, "countEdit1")->text(), QStringLiteral("10"));
    EXPECT_EQ(combo(page, "serviceCombo1")->currentText(), QStringLiteral("Standard"));
    EXPECT_FALSE(combo(page, "serviceCombo1")->isEnabled());
    EXPECT_EQ(combo(page, "profileCombo1")->currentText(), QStringLiteral("INTERNET"));
    EXPECT_TRUE(combo(page, "profileCombo1")->isEnabled());
    EXPECT_EQ(combo(page, "serviceCombo2")->currentText(), QStringLiteral("64K"));
    EXPECT_EQ(combo(page, "profileCombo2")->currentText(), QStringLiteral("FLEETOPS"));
    EXPECT_FALSE(check(3)->isChecked());
    EXPECT_TRUE(check(3)->isEnabled());
    EXPECT_FALSE(octetsEnabled(page, "baseIp3_"));
    EXPECT_FALSE(edit(page, "countEdit3")->isEnabled());
    EXPECT_FALSE(combo(page, "profileCombo3")->isEnabled());

    check(3)->click();
    EXPECT_TRUE(octetsEnabled(page, "baseIp3_"));
    EXPECT_TRUE(edit(page, "countEdit3")->isEnabled());
    EXPECT_FALSE(combo(page, "serviceCombo3")->isEnabled());
    choose(combo(page, "profileCombo3"), QStringLiteral("SIMAPN"));

    // Refused rows ask nothing and send nothing.
    const struct {
        QStringList base;
        const char* count;
    } refused[] = {
        {{"192", "168", "1", "250"}, "6"},  // past .254
        {{"192", "168", "128", "59"}, "1"}, // inside row 1's range
        {{"192", "168", "0", "0"}, "1"},
        {{"192", "168", "00", "1"}, "1"},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.base.join('.').toStdString() + "/" + r.count);
        setOctets(page, "baseIp3_", r.base);
        edit(page, "countEdit3")->setText(QLatin1String(r.count));
        const Pressed pressed = press(page, "setButton");
        EXPECT_TRUE(pressed.sent.isEmpty());
        EXPECT_EQ(pressed.boxes, QStringList{Notices::FormatNotice(Notice::IllegalInput)});
    }

    setOctets(page, "baseIp3_", {"192", "168", "1", "250"});
    edit(page, "countEdit3")->setText(QStringLiteral("5"));
    EXPECT_TRUE(press(page, "setButton", IDCANCEL).sent.isEmpty());
    const Pressed pressed = press(page, "setButton");
    EXPECT_EQ(pressed.boxes, QStringList{kRebootQuestion});
    EXPECT_EQ(pressed.sent, (QList<QByteArray>{"48,1,ON,192.168.128.50,10,1,1", "48,2,ON,192.168.128.70,5,3,3",
                                               "48,3,ON,192.168.1.250,5,0,2", "48,4,OFF,0.0.0.0,1,0,1",
                                               "48,5,OFF,0.0.0.0,1,0,1", "48,6,OFF,0.0.0.0,1,0,1"}));
    const CSimBoardModel::AcaEntry& third = sim.board().model().aca[2];
    EXPECT_TRUE(third.enabled);
    EXPECT_EQ(third.base, ipv4(192, 168, 1, 250));
    EXPECT_EQ(third.count, 5);
    EXPECT_EQ(third.profile, 2);

    // Read again, the page shows what the board now holds.
    for (int n = 1; n <= CIbStore::kAcaEntries; ++n)
        ibStore().acaEntries[size_t(n)].valid = false;
    check(3)->click();
    select(CLauncherDlg::kProfileSubPage);
    openSubPage(CLauncherDlg::kPdaSubPage, page);
    EXPECT_TRUE(check(3)->isChecked());
    EXPECT_EQ(octets(page, "baseIp3_"), (QStringList{"192", "168", "1", "250"}));
    EXPECT_EQ(edit(page, "countEdit3")->text(), QStringLiteral("5"));
    EXPECT_EQ(combo(page, "profileCombo3")->currentText(), QStringLiteral("SIMAPN"));
    EXPECT_TRUE(edit(page, "countEdit3")->isEnabled());
}

TEST_F(NetworkPageTest, PacketDetectionIsLockedWhileAProfileIsNotValid)
{
    openNetwork();
    CPdaPage* page = network->pdaPage();
    ibStore().profiles[5].valid = false;
    ++ibStore().profilesGeneration;
    openSubPage(CLauncherDlg::kPdaSubPage, page);
    for (QWidget* widget : page->findChildren<QWidget*>()) {
        if (qobject_cast<QLabel*>(widget) || widget->property("controlId").isNull())
            continue;
        EXPECT_FALSE(widget->isEnabled()) << widget->objectName().toStdString();
    }

    // With the profile back the same entries open at once, without asking.
    ibStore().profiles[5].valid = true;
    ++ibStore().profilesGeneration;
    select(CLauncherDlg::kProfileSubPage);
    const qsizetype from = boardCount();
    select(CLauncherDlg::kPdaSubPage);
    EXPECT_TRUE(page->isVisible());
    EXPECT_TRUE(boardGotSince(from).isEmpty());
    EXPECT_TRUE(control<QCheckBox>(page, QStringLiteral("rowCheck6"))->isEnabled());
    EXPECT_TRUE(control<QPushButton>(page, QStringLiteral("setButton"))->isEnabled());
    EXPECT_TRUE(edit(page, "countEdit1")->isEnabled());
}

TEST_F(NetworkPageTest, DataShowsOnlyTheSubPageStillSelected)
{
    openNetwork();
    CAlaPage* ala = network->alaPage();
    auto alaComplete = [&] {
        for (int n = 1; n <= CIbStore::kAlaEntries; ++n)
            if (ibStore().alaEntries[size_t(n)].state != CIbStore::kCommitted)
                return false;
        return true;
    };
    // Another entry chosen before the entries arrive.
    select(CLauncherDlg::kAlaSubPage);
    select(CLauncherDlg::kProfileSubPage);
    ASSERT_TRUE(waitUntil(alaComplete));
    EXPECT_TRUE(ala->isHidden());
    EXPECT_TRUE(network->profilePage()->isVisible());

    // Another menu page chosen before the entries arrive.
    for (int n = 1; n <= CIbStore::kAlaEntries; ++n)
        ibStore().alaEntries[size_t(n)].state = 0;
    select(CLauncherDlg::kAlaSubPage);
    dlg->menuButton(CLauncherDlg::IDC_MES_CONT)->click();
    ASSERT_TRUE(waitUntil(alaComplete));
    EXPECT_TRUE(ala->isHidden());
    EXPECT_FALSE(network->isVisible());

    // The packet filter sub-page comes up once the filter table is read.
    openNetwork();
    ASSERT_TRUE(waitUntil([&] { return cmIdle(); }));
    select(CLauncherDlg::kPacketFilterSubPage);
    EXPECT_TRUE(network->profilePage()->isHidden());
    ASSERT_TRUE(waitUntil([&] { return network->packetFilterPage()->isVisible(); }));
    EXPECT_TRUE(cmStore().filtersRead);
    EXPECT_EQ(network->packetFilterPage()->list()->topLevelItemCount(), CCmStore::kPacketFilters);
}

} // namespace
