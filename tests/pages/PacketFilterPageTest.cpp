#include "pages/network/PacketFilterPage.h"
#include "app/LauncherApp.h"
#include "app/LauncherDlg.h"
#include "app/LoginPage.h"
#include "core/Notices.h"
#include "data/CmStore.h"
#include "data/IbStore.h"
#include "link/CMCtrl.h"
#include "pages/network/NetworkPage.h"
#include "support/LauncherUnderTest.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

using Filter = CSimPacketFilters::Filter;
using Ports = CSimPacketFilters::PortRange;

quint32 ipv4(int a, int b, int c, int d)
{
    return quint32(a) << 24 | quint32(b) << 16 | quint32(c) << 8 | quint32(d);
}

// The packet filter sub-page in the real main window against SatSim, whose
// module holds three rules: 1 a TCP rule for port 80, 2 an ignored incoming
// UDP rule with a port range and any source, 4 an ICMP rule.
class PacketFilterPageTest : public ::testing::Test, protected CLauncherUnderTest {
  protected:
    void SetUp() override
    {
        CSimPacketFilters& filters = sim.commModule().packetFilters();
        Filter tcp;
        tcp.priority = 10;
        tcp.destination = ipv4(10, 0, 0, 1);
        tcp.source = ipv4(192, 168, 1, 20);
        tcp.protocol = 6;
        tcp.destinationPorts = Ports{80, 80};
        filters.setFilter(1, tcp);
        Filter udp;
        udp.priority = 20;
        udp.direction = 1;
        udp.destination = ipv4(172, 16, 0, 9);
        udp.protocol = 17;
        udp.destinationPorts = Ports{1000, 2000};
        udp.pass = false;
        filters.setFilter(2, udp);
        Filter icmp;
        icmp.priority = 0;
        icmp.protocol = 1;
        filters.setFilter(4, icmp);

        startSimAndLauncher();
        ASSERT_TRUE(waitUntil([&] { return app->ibLinkUp && app->ibStore().userTableReceived; }));
        sim.board().broadcastStatus();
        ASSERT_TRUE(waitUntil([&] { return app->cmLinkUp && app->ibStore().status.ready && cmIdle(); }));
        dlg->loginPage()->userNameEdit()->setText(QStringLiteral("CAPTAIN"));
        dlg->loginPage()->passwordEdit()->setText(QStringLiteral("1234"));
        dlg->Login();
        ASSERT_TRUE(dlg->IsLoggedIn());
        network = static_cast<CNetworkPage*>(dlg->PageForButton(CLauncherDlg::IDC_NETWORK));
        page = network->packetFilterPage();
        ASSERT_NO_FATAL_FAILURE(openFilters());
    }
    void TearDown() override { app.reset(); }

    bool cmIdle() { return dlg->cmCtrl().channel().currentId() == 0 && dlg->cmCtrl().channel().queuedCount() == 0; }

    void openFilters()
    {
        ASSERT_TRUE(waitUntil([&] { return cmIdle(); }));
        dlg->menuButton(CLauncherDlg::IDC_NETWORK)->click();
        const int index = CLauncherDlg::kPacketFilterSubPage;
        network->selector()->setCurrentIndex(index);
        emit network->selector()->activated(index);
        ASSERT_TRUE(waitUntil([&] { return page->isVisible() && cmIdle(); }));
    }

    template <typename T> T* control(const QString& name) const
    {
        T* found = page->findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    QLineEdit* edit(const QString& name) const { return control<QLineEdit>(name); }
    QComboBox* combo(const QString& name) const { return control<QComboBox>(name); }
    static void choose(QComboBox* box, const QString& text)
    {
        const int index = box->findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        box->setCurrentIndex(index);
        emit box->activated(index);
    }
    QStringList row(int number) const
    {
        QStringList cells;
        const QTreeWidgetItem* item = page->list()->topLevelItem(number - 1);
        for (int column = 0; column < CPacketFilterPage::kColumns; ++column)
            cells << item->text(column);
        return cells;
    }
    void selectRow(int number) { page->list()->setCurrentItem(page->list()->topLevelItem(number - 1)); }
    QStringList octets(const QString& side) const
    {
        QStringList texts;
        for (int i = 1; i <= 4; ++i)
            texts << edit(side + QString::number(i))->text();
        return texts;
    }
    void setOctets(const QString& side, const QStringList& texts) const
    {
        for (int i = 1; i <= 4; ++i)
            edit(side + QString::number(i))->setText(texts[i - 1]);
    }

    qsizetype cmCount() { return sim.modem().received().size(); }
    // The filter commands the module received from `from` on, once the
    // sequence the page started is over.
    QList<QByteArray> filterCommandsSince(qsizetype from)
    {
        EXPECT_TRUE(waitUntil([&] { return cmIdle(); }));
        QList<QByteArray> commands;
        for (const QByteArray& line : sim.modem().received().mid(from))
            if (line.startsWith("AT_IHFILTER") || line.startsWith("AT_IHINIT"))
                commands << line;
        return commands;
    }
    // Presses SET or DELETE and waits for the sub-page to be listed again.
    QList<QByteArray> pressAndWaitForList(const QString& button)
    {
        boxes.shown.clear();
        const qsizetype from = cmCount();
        const int readsBefore = int(sim.modem().received().count("AT_IHFILTER?"));
        control<QPushButton>(button)->click();
        EXPECT_TRUE(waitUntil([&] { return sim.modem().received().count("AT_IHFILTER?") > readsBefore; }));
        const QList<QByteArray> sent = filterCommandsSince(from);
        EXPECT_TRUE(postedBoxesShown());
        EXPECT_TRUE(boxes.shown.isEmpty()) << boxes.shown.join(u'|').toStdString();
        return sent;
    }
    const CSimPacketFilters::Table& simFilters() { return sim.commModule().packetFilters().filters(); }

    CNetworkPage* network = nullptr;
    CPacketFilterPage* page = nullptr;
};

TEST_F(PacketFilterPageTest, ListsTheModulesTableAndFillsTheSelectedRule)
{
    QTreeWidget* list = page->list();
    EXPECT_EQ(list->property("controlId").toInt(), 1281);
    EXPECT_EQ(page->pos(), QPoint(3, 54));
    ASSERT_EQ(list->topLevelItemCount(), 20);
    EXPECT_EQ(list->headerItem()->text(5), QStringLiteral("Destination"));
    EXPECT_EQ(row(1), (QStringList{"1", "10", "Pass", "OUT", "TCP", "10.0.0.1", "80", "192.168.1.20", "*"}));
    EXPECT_EQ(row(2), (QStringList{"2", "20", "Ignore", "IN", "UDP", "172.16.0.9", "1000-2000", "*", "*"}));
    EXPECT_EQ(row(3), (QStringList{"3", "", "", "", "", "", "", "", ""}));
    EXPECT_EQ(row(4), (QStringList{"4", "0", "Pass", "OUT", "ICMP", "*", "", "*", ""}));
    EXPECT_EQ(row(20).first(), QStringLiteral("20"));

    // The first row is selected on opening.
    EXPECT_EQ(edit("numberEdit")->text(), QStringLiteral("1"));
    EXPECT_EQ(edit("priorityEdit")->text(), QStringLiteral("10"));
    EXPECT_EQ(combo("protocolCombo")->currentText(), QStringLiteral("TCP"));
    EXPECT_EQ(edit("destinationPortLowEdit")->text(), QStringLiteral("80"));
    EXPECT_EQ(edit("destinationPortHighEdit")->text(), QString()); // high equal to low is not repeated
    EXPECT_TRUE(edit("destinationPortLowEdit")->isEnabled());
    EXPECT_FALSE(edit("protocolNumberEdit")->isEnabled());

    selectRow(2);
    EXPECT_EQ(edit("numberEdit")->text(), QStringLiteral("2"));
    EXPECT_EQ(combo("actionCombo")->currentText(), QStringLiteral("Ignore"));
    EXPECT_EQ(combo("directionCombo")->currentText(), QStringLiteral("Incoming"));
    EXPECT_EQ(octets("destination"), (QStringList{"172", "16", "0", "9"}));
    EXPECT_TRUE(control<QCheckBox>("sourceAllCheck")->isChecked());
    EXPECT_EQ(octets("source"), (QStringList{"", "", "", ""}));
    EXPECT_FALSE(edit("source1")->isEnabled());
    EXPECT_EQ(edit("destinationPortLowEdit")->text(), QStringLiteral("1000"));
    EXPECT_EQ(edit("destinationPortHighEdit")->text(), QStringLiteral("2000"));
    EXPECT_EQ(edit("sourcePortLowEdit")->text(), QString());

    selectRow(3);
    EXPECT_EQ(edit("priorityEdit")->text(), QString());
    EXPECT_EQ(combo("protocolCombo")->currentText(), QStringLiteral("ALL"));
    EXPECT_FALSE(control<QCheckBox>("destinationAllCheck")->isChecked());
    EXPECT_TRUE(edit("destination1")->isEnabled());
    EXPECT_FALSE(edit("destinationPortLowEdit")->isEnabled());
    EXPECT_TRUE(control<QPushButton>("setButton")->isEnabled());

    // The protocol decides what else can be typed.
    choose(combo("protocolCombo"), QStringLiteral("Specific"));
    EXPECT_TRUE(edit("protocolNumberEdit")->isEnabled());
    EXPECT_FALSE(edit("sourcePortHighEdit")->isEnabled());
    choose(combo("protocolCombo"), QStringLiteral("UDP"));
    EXPECT_FALSE(edit("protocolNumberEdit")->isEnabled());
    EXPECT_TRUE(edit("sourcePortHighEdit")->isEnabled());

    // A full octet moves the focus on; "ALL" empties and locks the address.
    edit("destination1")->setFocus();
    edit("destination1")->setText(QStringLiteral("192"));
    EXPECT_TRUE(edit("destination2")->hasFocus());
    control<QCheckBox>("destinationAllCheck")->click();
    EXPECT_EQ(octets("destination"), (QStringList{"", "", "", ""}));
    EXPECT_FALSE(edit("destination4")->isEnabled());
    control<QCheckBox>("destinationAllCheck")->click();
    EXPECT_TRUE(edit("destination4")->isEnabled());
}

TEST_F(PacketFilterPageTest, UnreadableRuleIsListedAsDashes)
{
    sim.modem().setReply("AT_IHFILTER?", {"_IHFILTER: 5,300,0,,,,,,1", "_IHFILTER: 0,1,0,,,,,,1", "OK"}, 1);
    dlg->menuButton(CLauncherDlg::IDC_MES_CONT)->click();
    ASSERT_NO_FATAL_FAILURE(openFilters());
    EXPECT_EQ(row(5), (QStringList{"5", "-", "-", "-", "-", "-", "-", "-", "-"}));
    EXPECT_EQ(row(1), (QStringList{"1", "", "", "", "", "", "", "", ""}));
    selectRow(5);
    EXPECT_EQ(edit("priorityEdit")->text(), QStringLiteral("-"));
    EXPECT_EQ(combo("protocolCombo")->currentIndex(), -1);
    EXPECT_EQ(octets("source"), (QStringList{"-", "-", "-", "-"}));
    EXPECT_TRUE(edit("priorityEdit")->isEnabled());
    EXPECT_FALSE(edit("sourcePortLowEdit")->isEnabled());
}

TEST_F(PacketFilterPageTest, SetWritesANewRuleWithItsPortRange)
{
    selectRow(3);
    edit("priorityEdit")->setText(QStringLiteral("30"));
    choose(combo("protocolCombo"), QStringLiteral("TCP"));
    setOctets("destination", {"10", "1", "2", "3"});
    edit("destinationPortLowEdit")->setText(QStringLiteral("2000"));
    edit("destinationPortHighEdit")->setText(QStringLiteral("1000"));
    control<QCheckBox>("sourceAllCheck")->click();

    boxes.shown.clear();
    const qsizetype from = cmCount();
    const qsizetype readsBefore = sim.modem().received().count("AT_IHFILTER?");
    control<QPushButton>("setButton")->click();
    // Until the table is read again only the slot numbers are listed.
    EXPECT_EQ(row(1), (QStringList{"1", "", "", "", "", "", "", "", ""}));
    ASSERT_TRUE(waitUntil([&] { return sim.modem().received().count("AT_IHFILTER?") > readsBefore; }));
    EXPECT_EQ(filterCommandsSince(from),
              (QList<QByteArray>{"AT_IHFILTER=3", "AT_IHFILTER=3,30,0,\"10.1.2.3\",,6,\"1000-2000\",,1",
                                 "AT_IHINIT=\"STORE\",1", "AT_IHFILTER?"}));
    EXPECT_TRUE(postedBoxesShown());
    EXPECT_TRUE(boxes.shown.isEmpty());

    Filter expected;
    expected.priority = 30;
    expected.destination = ipv4(10, 1, 2, 3);
    expected.protocol = 6;
    expected.destinationPorts = Ports{1000, 2000};
    ASSERT_TRUE(simFilters()[2].has_value());
    EXPECT_EQ(*simFilters()[2], expected);
    EXPECT_EQ(sim.commModule().packetFilters().storedFilters()[2], simFilters()[2]);

    EXPECT_EQ(row(3), (QStringList{"3", "30", "Pass", "OUT", "TCP", "10.1.2.3", "1000-2000", "*", "*"}));
    EXPECT_EQ(row(1).at(1), QStringLiteral("10"));
    EXPECT_EQ(edit("numberEdit")->text(), QStringLiteral("3")); // back on the edited row
}

TEST_F(PacketFilterPageTest, SetRewritesAnExistingRuleAndDeleteRemovesOne)
{
    selectRow(1);
    edit("priorityEdit")->setText(QStringLiteral("11"));
    choose(combo("actionCombo"), QStringLiteral("Ignore"));
    // A specific 6 is TCP, here with no ports given on either side.
    choose(combo("protocolCombo"), QStringLiteral("Specific"));
    edit("protocolNumberEdit")->setText(QStringLiteral("6"));
    EXPECT_EQ(pressAndWaitForList(QStringLiteral("setButton")),
              (QList<QByteArray>{"AT_IHFILTER=1", "AT_IHFILTER=1,11,0,\"10.0.0.1\",\"192.168.1.20\",6,,,0",
                                 "AT_IHINIT=\"STORE\",1", "AT_IHFILTER?"}));
    ASSERT_TRUE(simFilters()[0].has_value());
    EXPECT_EQ(simFilters()[0]->priority, 11);
    EXPECT_FALSE(simFilters()[0]->pass);
    EXPECT_EQ(simFilters()[0]->protocol, 6);
    EXPECT_FALSE(simFilters()[0]->destinationPorts.has_value());
    EXPECT_EQ(row(1), (QStringList{"1", "11", "Ignore", "OUT", "TCP", "10.0.0.1", "*", "192.168.1.20", "*"}));

    selectRow(2);
    EXPECT_EQ(pressAndWaitForList(QStringLiteral("deleteButton")),
              (QList<QByteArray>{"AT_IHFILTER=2", "AT_IHINIT=\"STORE\",1", "AT_IHFILTER?"}));
    EXPECT_FALSE(simFilters()[1].has_value());
    EXPECT_FALSE(sim.commModule().packetFilters().storedFilters()[1].has_value());
    EXPECT_EQ(row(2), (QStringList{"2", "", "", "", "", "", "", "", ""}));
    EXPECT_EQ(row(4).at(4), QStringLiteral("ICMP"));
    EXPECT_EQ(edit("numberEdit")->text(), QStringLiteral("2"));
}

TEST_F(PacketFilterPageTest, WriteOrDeleteTheLinkCannotStartLeavesTheTableAsRead)
{
    const QStringList first = row(1);
    const FilterWildcards anyBefore = app->cmStore().filterWildcards;
    ASSERT_TRUE(dlg->cmCtrl().DeleteFilter(20)); // a filter step is running: the link refuses the next
    selectRow(1);
    edit("priorityEdit")->setText(QStringLiteral("12"));
    control<QPushButton>(QStringLiteral("setButton"))->click();
    EXPECT_EQ(row(1), first);
    EXPECT_EQ(app->cmStore().filterWildcards.address1, anyBefore.address1);
    EXPECT_EQ(app->cmStore().filterWildcards.ports1, anyBefore.ports1);
    EXPECT_TRUE(app->cmStore().filters[1].present);
    control<QPushButton>(QStringLiteral("deleteButton"))->click();
    EXPECT_EQ(row(1), first);
    EXPECT_TRUE(app->cmStore().filters[1].present);
    EXPECT_TRUE(waitUntil([&] { return cmIdle(); }));
}

TEST_F(PacketFilterPageTest, RefusedInputShowsItsNoticeAndSendsNothing)
{
    const QString samePriority = Notices::FormatNotice(Notice::SamePriority);
    const QString illegal = Notices::FormatNotice(Notice::IllegalInput);
    EXPECT_EQ(samePriority, QStringLiteral("[0101] The same priority was specified."));
    const struct {
        const char* what;
        int row;
        const char* priority;
        const char* octet;
        QString notice;
    } cases[] = {
        {"rule 2's priority", 3, "20", "1", samePriority},
        {"rule 2's priority and a bad octet", 3, "20", "256", samePriority},
        {"rule 4's priority 0", 1, "0", "1", samePriority},
        {"priority 00", 3, "00", "1", illegal},
        {"priority 256", 3, "256", "1", illegal},
        {"octet 256", 3, "30", "256", illegal},
    };
    for (const auto& c : cases) {
        selectRow(c.row);
        edit("priorityEdit")->setText(QLatin1String(c.priority));
        if (control<QCheckBox>("destinationAllCheck")->isChecked())
            control<QCheckBox>("destinationAllCheck")->click();
        setOctets("destination", {"10", "0", "0", QLatin1String(c.octet)});
        boxes.shown.clear();
        const qsizetype from = cmCount();
        control<QPushButton>("setButton")->click();
        EXPECT_TRUE(postedBoxesShown());
        EXPECT_EQ(boxes.shown, QStringList{c.notice}) << c.what;
        // A read started now is the only thing the module gets.
        ASSERT_TRUE(dlg->cmCtrl().ReadFilters()) << c.what;
        EXPECT_EQ(filterCommandsSince(from), QList<QByteArray>{"AT_IHFILTER?"}) << c.what;
        EXPECT_EQ(edit("numberEdit")->text(), QString::number(c.row)) << c.what;
    }
    EXPECT_EQ(simFilters()[0]->priority, 10);
    EXPECT_FALSE(simFilters()[2].has_value());
}

TEST_F(PacketFilterPageTest, ListReturnsToTheEditedRowAndScrollPosition)
{
    QScrollBar* scroll = page->list()->verticalScrollBar();
    ASSERT_GE(scroll->maximum(), 3) << "the list must be taller than its view";
    selectRow(18);
    scroll->setValue(3);
    EXPECT_EQ(pressAndWaitForList(QStringLiteral("deleteButton")),
              (QList<QByteArray>{"AT_IHFILTER=18", "AT_IHINIT=\"STORE\",1", "AT_IHFILTER?"}));
    EXPECT_EQ(page->list()->currentItem(), page->list()->topLevelItem(17));
    EXPECT_EQ(edit("numberEdit")->text(), QStringLiteral("18"));
    EXPECT_EQ(scroll->value(), 3);

    // Choosing "Packet Filter" again starts from the top.
    ASSERT_NO_FATAL_FAILURE(openFilters());
    EXPECT_EQ(edit("numberEdit")->text(), QStringLiteral("1"));
    EXPECT_EQ(scroll->value(), 0);
}

} // namespace
