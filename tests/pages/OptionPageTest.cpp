#include "pages/settings/OptionPage.h"
#include "app/LauncherApp.h"
#include "app/LauncherDlg.h"
#include "app/LoginPage.h"
#include "core/MessageBoxStyles.h"
#include "core/Notices.h"
#include "ibproto/IBCtrl.h"
#include "link/CMCtrl.h"
#include "support/LauncherUnderTest.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <set>

namespace {

using Board = CSimBoardModel;

const QString kRebootQuestion = QStringLiteral("To apply this change, you must reboot the system.");

// The OPTION page in the real main window against SatSim, logged in with the
// right to the settings pages.
class OptionPageTest : public ::testing::Test, protected CLauncherUnderTest {
  protected:
    void SetUp() override
    {
        startSimAndLauncher();
        ASSERT_TRUE(terminalReady());
        ASSERT_TRUE(logInAndSettle("CAPTAIN", "1234"));
        page = static_cast<COptionPage*>(dlg->PageForButton(CLauncherDlg::IDC_OPTION));
    }
    void TearDown() override { app.reset(); }

    template <typename T> T* control(const QString& name) const
    {
        auto* found = page->findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    QComboBox* combo(const QString& name) const { return control<QComboBox>(name); }
    QLineEdit* edit(const QString& name) const { return control<QLineEdit>(name); }
    void choose(const QString& comboName, const QString& text) const
    {
        QComboBox* box = combo(comboName);
        const int index = box->findText(text);
        ASSERT_GE(index, 0) << comboName.toStdString() << " " << text.toStdString();
        box->setCurrentIndex(index);
        emit box->activated(index);
    }
    void click(const QString& setName) const { control<QPushButton>(setName)->click(); }

    // Opens OPTION from the menu and waits for the record to show it.
    void open()
    {
        dlg->menuButton(CLauncherDlg::IDC_MES_CONT)->click();
        dlg->menuButton(CLauncherDlg::IDC_OPTION)->click();
        ASSERT_FALSE(page->isVisible()); // not before the record is in
        ASSERT_TRUE(waitUntil([&] { return page->isVisible(); }));
    }

    QStringList octets(const char* name) const
    {
        QStringList texts;
        for (int i = 1; i <= 4; ++i)
            texts << edit(QStringLiteral("%1%2Edit").arg(QLatin1String(name)).arg(i))->text();
        return texts;
    }
    void typeOctets(const char* name, const QStringList& texts, int first = 1) const
    {
        for (int i = 0; i < texts.size(); ++i)
            edit(QStringLiteral("%1%2Edit").arg(QLatin1String(name)).arg(first + i))->setText(texts[i]);
    }

    Board::Option& boardOption() { return sim.board().model().option; }

    COptionPage* page = nullptr;
};

TEST_F(OptionPageTest, ShowsTheRecordReadAfreshAtEveryOpening)
{
    EXPECT_FALSE(page->Refresh());
    Board::Option& o = boardOption();
    o.tel[0] = {{2, true, true, true, 3}, 240};  // BOTH, ON, HIGH, ON, ON after 20s
    o.tel[1] = {{1, false, false, false, 4}, 0}; // FAX, OFF, NORMAL, OFF, OFF
    o.tel[2] = {{0, true, false, false, 1}, 5};
    o.tel[3] = {{0, false, true, true, 2}, 120};
    o.buzzer[0] = {true, false, false, true};
    o.buzzer[1] = {};
    o.buzzer[2] = {false, true, true, false};
    o.buzzer[3] = {true, true, true, true};
    o.gpsOutput = 1;
    o.diagnosticOutput = 2;
    o.ipAddress = Board::ipv4(10, 1, 2, 3);
    o.prefix = 20;
    o.buttons[0] = {3, "0081354321234"};
    o.buttons[1] = {0, ""};

    dlg->menuButton(CLauncherDlg::IDC_OPTION)->click();
    EXPECT_FALSE(page->isVisible());
    ASSERT_TRUE(waitUntil([&] { return page->isVisible(); }));
    EXPECT_EQ(boardCountOf("1,11"), 1);
    EXPECT_FALSE(page->Refresh()); // even with the record in

    const struct {
        const char* name;
        const char* text;
    } shown[] = {
        {"tel3TypeCombo", "BOTH"},
        {"tel3SecretCodeCombo", "ON"},
        {"tel3VolumeCombo", "HIGH"},
        {"tel3CallRequestCombo", "ON"},
        {"tel3CallReceptionCombo", "ON after 20s"},
        {"tel4TypeCombo", "FAX"},
        {"tel4SecretCodeCombo", "OFF"},
        {"tel4VolumeCombo", "NORMAL"},
        {"tel4CallRequestCombo", "OFF"},
        {"tel4CallReceptionCombo", "OFF"},
        {"tel5TypeCombo", "VOICE"},
        {"tel5SecretCodeCombo", "ON"},
        {"tel5CallReceptionCombo", "ON after  5s"},
        {"tel6VolumeCombo", "HIGH"},
        {"tel6CallRequestCombo", "ON"},
        {"tel6CallReceptionCombo", "ON after 10s"},
        {"buzzer1VoiceCombo", "ON"},
        {"buzzer1AudioCombo", "OFF"},
        {"buzzer1UdiCombo", "OFF"},
        {"buzzer1RdiCombo", "ON"},
        {"buzzer2VoiceCombo", "OFF"},
        {"buzzer3AudioCombo", "ON"},
        {"buzzer3UdiCombo", "ON"},
        {"buzzer3RdiCombo", "OFF"},
        {"buzzer4RdiCombo", "ON"},
        {"gpsCombo", "NMEA(38.4k)"},
        {"diagnosticCombo", "LAN"},
        {"button1TermCombo", "TEL3"},
        {"button2TermCombo", "OFF"},
    };
    for (const auto& c : shown)
        EXPECT_EQ(combo(QLatin1String(c.name))->currentText(), QLatin1String(c.text)) << c.name;
    EXPECT_EQ(edit(QStringLiteral("tel3MinutesEdit"))->text(), QStringLiteral("240"));
    EXPECT_EQ(edit(QStringLiteral("tel4MinutesEdit"))->text(), QStringLiteral("0"));
    EXPECT_EQ(edit(QStringLiteral("tel6MinutesEdit"))->text(), QStringLiteral("120"));
    EXPECT_EQ(octets("ip"), (QStringList{"10", "1", "2", "3"}));
    EXPECT_EQ(octets("mask"), (QStringList{"255", "255", "240", "0"}));
    EXPECT_TRUE(edit(QStringLiteral("mask1Edit"))->isReadOnly());
    QLineEdit* dial1 = edit(QStringLiteral("button1DialEdit"));
    QLineEdit* dial2 = edit(QStringLiteral("button2DialEdit"));
    EXPECT_EQ(dial1->text(), QStringLiteral("+81354321234")); // "00" shows as "+"
    EXPECT_TRUE(dial1->isEnabled());
    EXPECT_EQ(dial1->maxLength(), 21);
    EXPECT_TRUE(dial2->text().isEmpty());
    EXPECT_FALSE(dial2->isEnabled());

    // Changed at the terminal: the next opening reads the record again.
    o.gpsOutput = 3;
    o.tel[0].autoDisconnect = 7;
    o.buttons[1] = {6, "12345"};
    open();
    EXPECT_EQ(boardCountOf("1,11"), 2);
    EXPECT_EQ(combo(QStringLiteral("gpsCombo"))->currentText(), QStringLiteral("OFF"));
    EXPECT_EQ(edit(QStringLiteral("tel3MinutesEdit"))->text(), QStringLiteral("7"));
    EXPECT_EQ(combo(QStringLiteral("button2TermCombo"))->currentText(), QStringLiteral("TEL6"));
    EXPECT_EQ(dial2->text(), QStringLiteral("12345"));
    EXPECT_TRUE(dial2->isEnabled());
    EXPECT_EQ(dial2->maxLength(), 22);
}

TEST_F(OptionPageTest, EveryControlCarriesItsControlId)
{
    std::multiset<int> ids;
    for (QWidget* widget : page->findChildren<QWidget*>()) {
        const QVariant id = widget->property("controlId");
        if (!id.isValid())
            continue;
        EXPECT_FALSE(widget->objectName().isEmpty()) << id.toInt();
        ids.insert(id.toInt());
    }
    std::multiset<int> expected;
    for (int id = 1143; id <= 1198; ++id)
        expected.insert(id);
    for (int id = 1268; id <= 1271; ++id)
        expected.insert(id);
    EXPECT_EQ(ids, expected);
    EXPECT_EQ(combo(QStringLiteral("tel5CallReceptionCombo"))->property("controlId").toInt(), 1159);
    EXPECT_EQ(combo(QStringLiteral("buzzer3UdiCombo"))->property("controlId").toInt(), 1178);
    EXPECT_EQ(edit(QStringLiteral("button2DialEdit"))->property("controlId").toInt(), 1188);
    EXPECT_EQ(edit(QStringLiteral("mask1Edit"))->property("controlId").toInt(), 1268);
    for (const char* name : {"ip1Edit", "ip4Edit", "mask2Edit", "mask4Edit"})
        EXPECT_EQ(edit(QLatin1String(name))->maxLength(), 3) << name;
}

TEST_F(OptionPageTest, EachSetSendsItsCommandAndTheTerminalKeepsIt)
{
    using Check = std::function<void(const Board::Option&)>;
    const struct {
        const char* what;
        std::function<void()> enter;
        const char* set;
        const char* wire;
        bool asksReboot;
        Check held;
        std::function<void()> shownAgain;
    } cases[] = {
        {"TEL",
         [&] {
             choose("tel3TypeCombo", "FAX");
             choose("tel3SecretCodeCombo", "ON");
             choose("tel3VolumeCombo", "HIGH");
             choose("tel3CallRequestCombo", "OFF");
             choose("tel3CallReceptionCombo", "ON after 20s");
             edit("tel3MinutesEdit")->setText("240");
             choose("tel4TypeCombo", "BOTH");
             choose("tel4SecretCodeCombo", "OFF");
             choose("tel4VolumeCombo", "NORMAL");
             choose("tel4CallRequestCombo", "ON");
             choose("tel4CallReceptionCombo", "OFF");
             edit("tel4MinutesEdit")->setText("0");
             choose("tel5TypeCombo", "VOICE");
             choose("tel5SecretCodeCombo", "OFF");
             choose("tel5VolumeCombo", "NORMAL");
             choose("tel5CallRequestCombo", "OFF");
             choose("tel5CallReceptionCombo", "ON");
             edit("tel5MinutesEdit")->setText("x"); // not a number: 0
             choose("tel6TypeCombo", "FAX");
             choose("tel6SecretCodeCombo", "ON");
             choose("tel6VolumeCombo", "HIGH");
             choose("tel6CallRequestCombo", "ON");
             choose("tel6CallReceptionCombo", "ON after  5s");
             edit("tel6MinutesEdit")->setText("15");
         },
         "telSetButton", "24,1,1,1,0,3,240,2,0,0,1,4,0,0,0,0,0,0,0,1,1,1,1,1,15", false,
         [](const Board::Option& o) {
             EXPECT_EQ(o.tel[0].options, (Board::PortOptions{1, true, true, false, 3}));
             EXPECT_EQ(o.tel[0].autoDisconnect, 240);
             EXPECT_EQ(o.tel[1].options, (Board::PortOptions{2, false, false, true, 4}));
             EXPECT_EQ(o.tel[2].options, (Board::PortOptions{0, false, false, false, 0}));
             EXPECT_EQ(o.tel[2].autoDisconnect, 0);
             EXPECT_EQ(o.tel[3].options, (Board::PortOptions{1, true, true, true, 1}));
             EXPECT_EQ(o.tel[3].autoDisconnect, 15);
         },
         [&] {
             EXPECT_EQ(combo("tel3TypeCombo")->currentText(), QStringLiteral("FAX"));
             EXPECT_EQ(combo("tel3CallReceptionCombo")->currentText(), QStringLiteral("ON after 20s"));
             EXPECT_EQ(combo("tel4TypeCombo")->currentText(), QStringLiteral("BOTH"));
             EXPECT_EQ(edit("tel3MinutesEdit")->text(), QStringLiteral("240"));
             EXPECT_EQ(edit("tel5MinutesEdit")->text(), QStringLiteral("0"));
         }},
        {"BUZZER",
         [&] {
             const char* const on[4][4] = {{"ON", "OFF", "OFF", "ON"},
                                           {"OFF", "OFF", "OFF", "OFF"},
                                           {"OFF", "ON", "ON", "OFF"},
                                           {"ON", "ON", "ON", "ON"}};
             const char* const kinds[] = {"Voice", "Audio", "Udi", "Rdi"};
             for (int row = 0; row < 4; ++row)
                 for (int kind = 0; kind < 4; ++kind)
                     choose(QStringLiteral("buzzer%1%2Combo").arg(row + 1).arg(QLatin1String(kinds[kind])),
                            QLatin1String(on[row][kind]));
         },
         "buzzerSetButton", "25,1,0,0,1,0,0,0,0,0,1,1,0,1,1,1,1", false,
         [](const Board::Option& o) {
             using Row = std::array<bool, 4>;
             EXPECT_EQ(o.buzzer[0], (Row{true, false, false, true}));
             EXPECT_EQ(o.buzzer[1], (Row{false, false, false, false}));
             EXPECT_EQ(o.buzzer[2], (Row{false, true, true, false}));
             EXPECT_EQ(o.buzzer[3], (Row{true, true, true, true}));
         },
         [&] {
             EXPECT_EQ(combo("buzzer1RdiCombo")->currentText(), QStringLiteral("ON"));
             EXPECT_EQ(combo("buzzer2VoiceCombo")->currentText(), QStringLiteral("OFF"));
             EXPECT_EQ(combo("buzzer3UdiCombo")->currentText(), QStringLiteral("ON"));
         }},
        {"BUTTON",
         [&] {
             choose("button1TermCombo", "TEL2");
             edit("button1DialEdit")->setText("+4412345");
             choose("button2TermCombo", "OFF");
         },
         "buttonSetButton", "26,2,004412345,0,", false,
         [](const Board::Option& o) {
             EXPECT_EQ(o.buttons[0].terminal, 2);
             EXPECT_EQ(o.buttons[0].dial, QByteArray("004412345"));
             EXPECT_EQ(o.buttons[1].terminal, 0);
             EXPECT_TRUE(o.buttons[1].dial.isEmpty());
         },
         [&] {
             EXPECT_EQ(combo("button1TermCombo")->currentText(), QStringLiteral("TEL2"));
             EXPECT_EQ(edit("button1DialEdit")->text(), QStringLiteral("+4412345"));
             EXPECT_FALSE(edit("button2DialEdit")->isEnabled());
         }},
        {"GPS", [&] { choose("gpsCombo", "LAN"); }, "gpsSetButton", "27,2", true,
         [](const Board::Option& o) { EXPECT_EQ(o.gpsOutput, 2); },
         [&] { EXPECT_EQ(combo("gpsCombo")->currentText(), QStringLiteral("LAN")); }},
        {"DIAGNOSTIC", [&] { choose("diagnosticCombo", "NMEA(38.4k)"); }, "diagnosticSetButton", "28,1", true,
         [](const Board::Option& o) { EXPECT_EQ(o.diagnosticOutput, 1); },
         [&] { EXPECT_EQ(combo("diagnosticCombo")->currentText(), QStringLiteral("NMEA(38.4k)")); }},
        {"DIAGNOSTIC OFF", [&] { choose("diagnosticCombo", "OFF"); }, "diagnosticSetButton", "28,3", true,
         [](const Board::Option& o) { EXPECT_EQ(o.diagnosticOutput, 3); },
         [&] { EXPECT_EQ(combo("diagnosticCombo")->currentText(), QStringLiteral("OFF")); }},
        {"IP",
         [&] {
             typeOctets("ip", {"10", "20", "30", "40"});
             typeOctets("mask", {"255", "255", "0"}, 2);
         },
         "ipSetButton", "29,10,20,30,40,24", true,
         [](const Board::Option& o) {
             EXPECT_EQ(o.ipAddress, Board::ipv4(10, 20, 30, 40));
             EXPECT_EQ(o.prefix, 24);
         },
         [&] {
             EXPECT_EQ(octets("ip"), (QStringList{"10", "20", "30", "40"}));
             EXPECT_EQ(octets("mask"), (QStringList{"255", "255", "255", "0"}));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        open();
        c.enter();
        const qsizetype from = boardCount();
        const qsizetype boxesBefore = boxes.shown.size();
        click(QLatin1String(c.set));
        ASSERT_TRUE(postedBoxesShown());
        EXPECT_EQ(boardGotSince(from), QList<QByteArray>{c.wire});
        if (c.asksReboot) {
            ASSERT_EQ(boxes.shown.mid(boxesBefore), QStringList{kRebootQuestion});
            EXPECT_EQ(boxes.styles.back(), MB_OKCANCEL | MB_ICONQUESTION);
        } else {
            EXPECT_EQ(boxes.shown.size(), boxesBefore);
        }
        ASSERT_TRUE(sim.board().setCommands().contains(c.wire));
        c.held(boardOption());
        open(); // read back from the terminal
        c.shownAgain();
    }
}

TEST_F(OptionPageTest, AStoredPlusNumberGoesBackAsItCame)
{
    boardOption().buttons[0] = {4, "0049301234"};
    boardOption().buttons[1] = {1, "00"};
    open();
    EXPECT_EQ(edit("button1DialEdit")->text(), QStringLiteral("+49301234"));
    EXPECT_EQ(edit("button2DialEdit")->text(), QStringLiteral("+"));
    const qsizetype from = boardCount();
    click("buttonSetButton");
    EXPECT_EQ(boardGotSince(from), QList<QByteArray>{"26,4,0049301234,1,00"});
    EXPECT_EQ(boardOption().buttons[0].dial, QByteArray("0049301234"));
}

TEST_F(OptionPageTest, IllegalInputRaisesNoticeOneAndSendsNothing)
{
    const struct {
        const char* what;
        std::function<void()> enter;
        const char* set;
    } cases[] = {
        {"minutes empty", [&] { edit("tel4MinutesEdit")->clear(); }, "telSetButton"},
        {"minutes 241", [&] { edit("tel6MinutesEdit")->setText("241"); }, "telSetButton"},
        {"minutes negative", [&] { edit("tel3MinutesEdit")->setText("-1"); }, "telSetButton"},
        {"dial empty",
         [&] {
             choose("button2TermCombo", "TEL1");
             edit("button2DialEdit")->clear();
         },
         "buttonSetButton"},
        {"dial starts with a letter",
         [&] {
             choose("button1TermCombo", "TEL5");
             edit("button1DialEdit")->setText("P123");
         },
         "buttonSetButton"},
        {"dial with a comma",
         [&] {
             choose("button1TermCombo", "TEL1");
             edit("button1DialEdit")->setText("12,27,0");
         },
         "buttonSetButton"},
        {"dial with a quote",
         [&] {
             choose("button1TermCombo", "TEL1");
             edit("button1DialEdit")->setText("12\"");
         },
         "buttonSetButton"},
        {"ip octet 256", [&] { typeOctets("ip", {"256"}, 2); }, "ipSetButton"},
        {"ip octet negative", [&] { typeOctets("ip", {"-1"}, 4); }, "ipSetButton"},
        {"mask /32",
         [&] {
             typeOctets("mask", {"255", "255", "255"}, 2);
         },
         "ipSetButton"},
        {"mask /31",
         [&] {
             typeOctets("mask", {"255", "255", "254"}, 2);
         },
         "ipSetButton"},
        {"mask with a gap",
         [&] {
             typeOctets("mask", {"0", "255", "0"}, 2);
         },
         "ipSetButton"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        open();
        c.enter();
        const qsizetype from = boardCount();
        const qsizetype boxesBefore = boxes.shown.size();
        click(QLatin1String(c.set));
        ASSERT_TRUE(postedBoxesShown());
        const QList<QByteArray> sent = boardGotSince(from);
        EXPECT_TRUE(sent.isEmpty()) << sent.join(' ').toStdString();
        EXPECT_EQ(boxes.shown.mid(boxesBefore), QStringList{Notices::FormatNotice(Notice::IllegalInput)});
    }
    EXPECT_TRUE(sim.board().setCommands().isEmpty());
}

TEST_F(OptionPageTest, CancelAtTheRebootQuestionSendsNothing)
{
    const struct {
        const char* what;
        std::function<void()> enter;
        const char* set;
    } cases[] = {
        {"GPS", [&] { choose("gpsCombo", "NMEA(4.8k)"); }, "gpsSetButton"},
        {"DIAGNOSTIC", [&] { choose("diagnosticCombo", "OFF"); }, "diagnosticSetButton"},
        {"IP",
         [&] {
             typeOctets("ip", {"172", "16", "0", "9"});
         },
         "ipSetButton"},
    };
    boardOption().gpsOutput = 2;
    boardOption().diagnosticOutput = 1;
    const Board::Option before = boardOption();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        open();
        c.enter();
        const qsizetype from = boardCount();
        const qsizetype boxesBefore = boxes.shown.size();
        boxes.answers = {IDCANCEL};
        click(QLatin1String(c.set));
        ASSERT_TRUE(postedBoxesShown());
        EXPECT_EQ(boxes.shown.mid(boxesBefore), QStringList{kRebootQuestion});
        EXPECT_TRUE(boardGotSince(from).isEmpty());
    }
    EXPECT_TRUE(sim.board().setCommands().isEmpty());
    EXPECT_EQ(boardOption().gpsOutput, before.gpsOutput);
    EXPECT_EQ(boardOption().diagnosticOutput, before.diagnosticOutput);
    EXPECT_EQ(boardOption().ipAddress, before.ipAddress);
}

TEST_F(OptionPageTest, AnUnchangedIpSendsNothingAndAsksNothing)
{
    boardOption().ipAddress = Board::ipv4(192, 168, 1, 5);
    boardOption().prefix = 24;
    open();
    const qsizetype boxesBefore = boxes.shown.size();
    const qsizetype from = boardCount();
    click("ipSetButton");
    // The same numbers written otherwise are the same setting.
    typeOctets("ip", {"192", "168", "001", "05"});
    typeOctets("mask", {"255", "255", "000"}, 2);
    click("ipSetButton");
    ASSERT_TRUE(postedBoxesShown());
    EXPECT_TRUE(boardGotSince(from).isEmpty());
    EXPECT_EQ(boxes.shown.size(), boxesBefore);

    // Only the mask changed: that is a change.
    typeOctets("mask", {"255", "0", "0"}, 2);
    const qsizetype next = boardCount();
    click("ipSetButton");
    ASSERT_TRUE(postedBoxesShown());
    EXPECT_EQ(boardGotSince(next), QList<QByteArray>{"29,192,168,1,5,16"});
    EXPECT_EQ(boxes.shown.mid(boxesBefore), QStringList{kRebootQuestion});
}

TEST_F(OptionPageTest, TermOffClosesTheDialNumberAndAPlusShortensItsLimit)
{
    boardOption().buttons[0] = {2, "81354321234"};
    open();
    QLineEdit* dial = edit("button1DialEdit");
    ASSERT_TRUE(dial->isEnabled());
    ASSERT_EQ(dial->text(), QStringLiteral("81354321234"));

    choose("button1TermCombo", "OFF");
    EXPECT_TRUE(dial->text().isEmpty());
    EXPECT_FALSE(dial->isEnabled());
    choose("button1TermCombo", "TEL6");
    EXPECT_TRUE(dial->isEnabled());
    EXPECT_TRUE(dial->text().isEmpty());

    // Typed: 22 characters, or 21 after a leading "+".
    dial->setFocus();
    QTest::keyClicks(dial, QStringLiteral("1234567890123456789012345"));
    EXPECT_EQ(dial->text(), QStringLiteral("1234567890123456789012"));
    dial->clear();
    QTest::keyClicks(dial, QStringLiteral("+1234567890123456789012345"));
    EXPECT_EQ(dial->text(), QStringLiteral("+12345678901234567890"));
    EXPECT_EQ(dial->maxLength(), 21);
    dial->clear();
    EXPECT_EQ(dial->maxLength(), 22);

    QTest::keyClicks(dial, QStringLiteral("+12345678901234567890"));
    const qsizetype from = boardCount();
    click("buttonSetButton");
    EXPECT_EQ(boardGotSince(from), QList<QByteArray>{"26,6,0012345678901234567890,0,"});
    EXPECT_EQ(boardOption().buttons[0].dial, QByteArray("0012345678901234567890"));
}

} // namespace
