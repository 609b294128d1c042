#include "FaultHarness.h"
#include "core/Notices.h"
#include "data/CmStore.h"
#include "data/IbStore.h"
#include "link/ReplyLimits.h"
#include "pages/transfer/TransferPages.h"

#include <QComboBox>
#include <QDir>
#include <QListWidget>

// Settings export and import while a channel goes away under them, or is
// away when the operator starts them. Nothing is reported as done that did
// not happen, no file holds what was not read, and nothing comes up over the
// login page.
namespace {

const QString kFailedWithReboot = QStringLiteral(
    "Import failed.\nRefer to the result column.\nReboot the system and KRO launcher V2.\nAfterwards, please retry.");
const QString kSucceededWithReboot = QStringLiteral("Import succeeded.\nReboot the system and KRO launcher V2.");

class TransferOutage : public ::testing::Test, protected CFaultHarness {
  protected:
    void SetUp() override
    {
        startAll();
        ASSERT_TRUE(waitReady());
        ASSERT_TRUE(login());
    }
    void TearDown() override { app.reset(); }

  public:
    // What the table rows do before or while an import or export runs.
    void moduleAway()
    {
        sim.control(QStringLiteral("down cm"));
        ASSERT_TRUE(waitUntil([&] { return !app->cmLinkUp; }));
    }
    void readFilterTable() { ASSERT_TRUE(cm().ReadFilters()); }
    void exportUsersThenLogOut()
    {
        pressExport(4);
        dlg->Logout();
    }
    void exportUsersWhileTheBoardGoesAwayAndComesBack()
    {
        sim.control(QStringLiteral("hangup ib at 1,9"));
        pressExport(4);
        ASSERT_TRUE(waitUntil([&] { return !dlg->IsLoggedIn(); }, 10000));
        ASSERT_TRUE(reconnect());
    }

  protected:
    CExportPage* exportPage() { return static_cast<CExportPage*>(dlg->PageForButton(CLauncherDlg::IDC_EXPORT)); }
    CImportPage* importPage() { return static_cast<CImportPage*>(dlg->PageForButton(CLauncherDlg::IDC_IMPORT)); }

    void pressExport(int position)
    {
        dlg->menuButton(CLauncherDlg::IDC_EXPORT)->click();
        exportPage()->findChild<QComboBox*>(QStringLiteral("selectionCombo"))->setCurrentIndex(position);
        exportPage()->findChild<QPushButton*>(QStringLiteral("exportButton"))->click();
    }

    QString writeFile(const QByteArray& text)
    {
        const QString path = dir.filePath(QStringLiteral("import.zld"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QByteArray(text).replace("\n", "\r\n"));
        return path;
    }
    // Opens IMPORT and imports the file; the reboot question is answered OK.
    void startImport(const QByteArray& text)
    {
        const QString path = writeFile(text);
        dlg->menuButton(CLauncherDlg::IDC_IMPORT)->click();
        importPage()->findChild<QLineEdit*>(QStringLiteral("pathEdit"))->setText(path);
        importPage()->findChild<QPushButton*>(QStringLiteral("importButton"))->click();
    }
    QStringList progress()
    {
        QStringList lines;
        const auto* list = importPage()->findChild<QListWidget*>(QStringLiteral("progressList"));
        for (int i = 0; i < list->count(); ++i)
            lines << list->item(i)->text();
        return lines;
    }
    QStringList summariesShown() const
    {
        QStringList found;
        for (const QString& text : boxes.shown)
            if (text.startsWith(QStringLiteral("Import ")))
                found << text;
        return found;
    }
    // A NETWORK section with the given filters enabled and every other
    // filter deleted.
    static QByteArray networkSection(std::initializer_list<int> filters)
    {
        QByteArray text = "[NETWORK]\n";
        for (const int n : filters)
            text += QString::asprintf("Filter%02d=enable\nFilter%02d Pri=%d\nFilter%02d PNo=6\n", n, n, 100 + n, n)
                        .toLatin1();
        return text + "[END]\n";
    }
    static QByteArray allFilters()
    {
        QByteArray text = "[NETWORK]\n";
        for (int n = 1; n <= CCmStore::kPacketFilters; ++n)
            text += QString::asprintf("Filter%02d=enable\nFilter%02d Pri=%d\nFilter%02d PNo=17\n", n, n, 100 + n, n)
                        .toLatin1();
        return text + "[END]\n";
    }
};

// ---- Import ----

const QByteArray kSetupSection = "[SETUP]\nyear=2031\nmon=2\nday=3\ndf=-8\nled=0\ntracking=0\n[END]\n";
const QByteArray kAutoDisconnectSection =
    "[AUTO DISCONNECT]\nHandset=10\nTEL1=20\nTEL2=30\nISDN=40\nStreaming=50\nStandardType=3\nStandard=60\n[END]\n";
const QByteArray kUserSection =
    "[USER REGISTRATION]\nUser=1\nname=CAPTAIN\nscode=1234\nstdprf=1\nstrprf=1\nmulti=1\n[END]\n";

// The board hangs up when the auto-disconnect setting arrives: the operator
// is logged out, and no summary comes over the login page, whatever the
// board does with the rest once it is back. After the next login the IMPORT
// page shows what was answered and what was not, and says the import failed.
TEST_F(TransferOutage, ImportCutByTheBoardEndsFailedAndIsShownAfterTheNextLogin)
{
    sim.control(QStringLiteral("hangup ib at 23"));
    const qsizetype ibFrom = ibMark();
    startImport("[DATA VER]\nALL=V11.00\n" + kSetupSection + kAutoDisconnectSection + kUserSection);
    ASSERT_TRUE(waitUntil([&] { return !dlg->IsLoggedIn(); }, 10000));
    ASSERT_TRUE(reconnect());
    ASSERT_TRUE(waitIbStarted(ibFrom));
    ASSERT_TRUE(allAnswered());
    EXPECT_TRUE(loggedOutView());
    EXPECT_EQ(summariesShown(), QStringList()) << boxes.shown.join(u'|').toStdString();

    ASSERT_TRUE(sendStatus());
    ASSERT_TRUE(login());
    const qsizetype before = boxes.shown.size();
    dlg->menuButton(CLauncherDlg::IDC_IMPORT)->click();
    EXPECT_EQ(boxes.shown.mid(before), QStringList{kFailedWithReboot});
    const QStringList lines = progress();
    const qsizetype result = lines.indexOf(QStringLiteral("Result:"));
    ASSERT_GE(result, 0) << lines.join(u'|').toStdString();
    EXPECT_EQ(
        lines.mid(result + 1),
        (QStringList{"SETUP          OK", "SETUP-TRACKING OK", "AUTO DISC      no answer [IB disconnected]",
                     "USER REG       no answer [IB disconnected]", "USER REG       no answer [IB disconnected]"}));
    EXPECT_TRUE(logText().contains("Import failed. Refer to the result column."));

    // Seen once: the next visit starts empty.
    dlg->menuButton(CLauncherDlg::IDC_MES_CONT)->click();
    dlg->menuButton(CLauncherDlg::IDC_IMPORT)->click();
    EXPECT_TRUE(progress().isEmpty());
    EXPECT_EQ(boxes.shown.size(), before + 1);
}

// The board takes "42" and never answers it: the import does not stay open
// for good (every later setting would count as part of it and wait for its
// end to be read back). After the limit it ends failed, and what it changed
// is read back.
TEST_F(TransferOutage, ImportWhoseEndTheBoardNeverAnswersEndsFailed)
{
    sim.control(QStringLiteral("board silent 42"));
    const qsizetype ibFrom = ibMark();
    startImport("[DATA VER]\nALL=V11.00\n" + kSetupSection + kAutoDisconnectSection);
    ASSERT_TRUE(waitUntil([&] { return ibSince(ibFrom).contains("42") && ibIdle(); }));
    timers.advance(ReplyLimits::kImportReplyMs - 1000);
    ASSERT_TRUE(postedBoxesShown());
    EXPECT_EQ(summariesShown(), QStringList());
    EXPECT_EQ(ib().importState(), CIBCtrl::ImportState::Open);

    const qsizetype rereadFrom = ibMark();
    timers.advance(1000);
    ASSERT_TRUE(waitUntil([&] { return ibIdle() && ibSince(rereadFrom).contains("1,10"); }));
    ASSERT_TRUE(postedBoxesShown());
    EXPECT_EQ(summariesShown(), QStringList{kFailedWithReboot});
    EXPECT_EQ(ib().importState(), CIBCtrl::ImportState::Silent);
    EXPECT_TRUE(ibSince(rereadFrom).contains("1,6")); // what the import changed, read back
    EXPECT_TRUE(logText().contains("[HIGH] Import not answered"));
    EXPECT_TRUE(app->ibLinkUp); // the board answers everything else
}

// The filter series cannot start: the module is away, or another filter
// operation runs. The import reports the filters as not written.
struct SeriesRefusal {
    const char* name;
    void (TransferOutage::*before)();
    QString line;
    friend void PrintTo(const SeriesRefusal& c, std::ostream* os) { *os << c.name; }
};

class ImportSeriesRefused : public TransferOutage, public ::testing::WithParamInterface<SeriesRefusal> {};

TEST_P(ImportSeriesRefused, FiltersAreReportedAsNotWritten)
{
    (this->*GetParam().before)();
    const qsizetype filtersBefore = sim.modem().received().count("AT_IHINIT=\"STORE\",1");
    startImport("[DATA VER]\nNETWORK=V11.00\n" + networkSection({2, 7}));
    ASSERT_TRUE(waitUntil([&] { return !summariesShown().isEmpty(); }, 10000));
    EXPECT_EQ(summariesShown(), QStringList{kFailedWithReboot});
    EXPECT_TRUE(progress().contains(GetParam().line)) << progress().join(u'|').toStdString();
    EXPECT_EQ(sim.modem().received().count("AT_IHINIT=\"STORE\",1"), filtersBefore);
    EXPECT_FALSE(sim.commModule().packetFilters().filters()[6]);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, ImportSeriesRefused,
    ::testing::Values(SeriesRefusal{"ModuleAway", &TransferOutage::moduleAway,
                                    QStringLiteral("PACKET FILTER  not sent [CM not connected]")},
                      SeriesRefusal{"FilterTableBeingRead", &TransferOutage::readFilterTable,
                                    QStringLiteral("PACKET FILTER  not sent [packet filter busy]")}),
    [](const ::testing::TestParamInfo<SeriesRefusal>& info) { return std::string(info.param.name); });

// The summary tells the operator to close the launcher: it comes only once
// the filter table has been stored, and says what became of the filters.
TEST_F(TransferOutage, SummaryComesOnlyOnceTheFilterTableIsStored)
{
    const qsizetype cmFrom = cmMark();
    bool storedBeforeSummary = false;
    startImport("[DATA VER]\nNETWORK=V11.00\n" + allFilters());
    boxes.whileOpen = [&] { storedBeforeSummary = cmSince(cmFrom).contains("AT_IHINIT=\"STORE\",1") && cmIdle(); };
    ASSERT_TRUE(waitUntil([&] { return !summariesShown().isEmpty(); }, 20000));
    EXPECT_TRUE(storedBeforeSummary) << "the summary came before the table was stored";
    EXPECT_EQ(summariesShown(), QStringList{kSucceededWithReboot});
    EXPECT_TRUE(progress().contains(QStringLiteral("PACKET FILTER  OK")));
    for (int n = 1; n <= CCmStore::kPacketFilters; ++n)
        EXPECT_TRUE(sim.commModule().packetFilters().filters()[size_t(n - 1)]) << n;
}

TEST_F(TransferOutage, FilterSeriesCutByTheModuleEndsFailed)
{
    sim.control(QStringLiteral("hangup cm at AT_IHFILTER=5"));
    startImport("[DATA VER]\nNETWORK=V11.00\n" + networkSection({2, 7}));
    ASSERT_TRUE(waitUntil([&] { return !summariesShown().isEmpty(); }, 20000));
    EXPECT_EQ(summariesShown(), QStringList{kFailedWithReboot});
    EXPECT_TRUE(progress().contains(QStringLiteral("PACKET FILTER  no answer [CM disconnected at Filter05]")))
        << progress().join(u'|').toStdString();
    EXPECT_TRUE(dlg->IsLoggedIn());
}

// The tunnel fails a command, so the board never sees it: the import does
// not count it as applied.
TEST_F(TransferOutage, ImportOfACommandTheTunnelFailedEndsFailed)
{
    sim.board().setTunnelResult("23,", "ERROR");
    startImport("[DATA VER]\nAUTO_DISC=V11.00\n" + kAutoDisconnectSection);
    ASSERT_TRUE(waitUntil([&] { return !summariesShown().isEmpty(); }, 10000));
    EXPECT_EQ(summariesShown(), QStringList{QStringLiteral(
                                    "Import failed.\nRefer to the result column.\nReboot KRO launcher V2.\nAfterwards, "
                                    "please retry.")});
    EXPECT_TRUE(progress().contains(QStringLiteral("AUTO DISC      no answer"))) << progress().join(u'|').toStdString();
}

// ---- Export ----

// With the module away the filter list cannot be read: the export says so
// and writes nothing, rather than a [NETWORK] section that deletes every
// filter when it is imported.
TEST_F(TransferOutage, ExportNeedingTheFilterListFailsWhileTheModuleIsAway)
{
    sim.commModule().packetFilters().setFilter(3, CSimPacketFilters::Filter{});
    sim.control(QStringLiteral("down cm"));
    ASSERT_TRUE(waitUntil([&] { return !app->cmLinkUp; }));
    ASSERT_TRUE(postedBoxesShown());
    const QString notice = Notices::FormatNotice(Notice::ExportFilterListNotRead);
    EXPECT_EQ(notice, QStringLiteral("[9009] Export error [packet filter list not read]"));
    for (const int position : {0, 6}) {
        SCOPED_TRACE(position);
        const qsizetype before = boxes.shown.size();
        fileDialogs.setNextFileName(dir.filePath(QStringLiteral("export.zld")));
        pressExport(position);
        ASSERT_TRUE(postedBoxesShown());
        EXPECT_EQ(boxes.shown.mid(before), QStringList{notice});
        EXPECT_TRUE(fileDialogs.calls.empty());
        EXPECT_EQ(exportPage()->pendingSelection(), CExportPage::kNoExport);
        fileDialogs.answers.clear();
    }
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("export.zld"))));
}

// The module hangs up while the filter list is being read for a NETWORK
// export: the export fails with the notice, and the module's return opens no
// dialog.
TEST_F(TransferOutage, ExportWaitingForTheFilterListFailsWhenTheModuleHangsUp)
{
    sim.control(QStringLiteral("hangup cm at AT_IHFILTER?"));
    fileDialogs.setNextFileName(dir.filePath(QStringLiteral("network.zld")));
    pressExport(6);
    ASSERT_TRUE(waitUntil([&] { return !app->cmLinkUp; }, 10000));
    ASSERT_TRUE(reconnect());
    ASSERT_TRUE(allAnswered());
    EXPECT_TRUE(boxes.shown.contains(Notices::FormatNotice(Notice::ExportFilterListNotRead)))
        << boxes.shown.join(u'|').toStdString();
    EXPECT_TRUE(fileDialogs.calls.empty());
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("network.zld"))));
}

// An export waits for the user table; before it arrives the operator logs
// out, or the board goes away (which logs the operator out) and comes back.
// The table's arrival opens no dialog over the login page.
struct ExportEnd {
    const char* name;
    void (TransferOutage::*end)();
    friend void PrintTo(const ExportEnd& c, std::ostream* os) { *os << c.name; }
};

class ExportEndedByTheLogin : public TransferOutage, public ::testing::WithParamInterface<ExportEnd> {};

TEST_P(ExportEndedByTheLogin, TheRecordsArrivalOpensNoDialog)
{
    fileDialogs.setNextFileName(dir.filePath(QStringLiteral("user.zld")));
    ibStore().userRegState = 1; // the table is being read again
    const qsizetype ibFrom = ibMark();
    (this->*GetParam().end)();
    ASSERT_TRUE(waitUntil([&] { return ibStore().userRegState == CIbStore::kCommitted; }, 10000));
    EXPECT_TRUE(ibSince(ibFrom).contains("1,9"));
    ASSERT_TRUE(allAnswered());
    EXPECT_TRUE(loggedOutView());
    EXPECT_TRUE(fileDialogs.calls.empty());
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("user.zld"))));
    EXPECT_EQ(exportPage()->pendingSelection(), CExportPage::kNoExport);
}

INSTANTIATE_TEST_SUITE_P(Faults, ExportEndedByTheLogin,
                         ::testing::Values(ExportEnd{"Logout", &TransferOutage::exportUsersThenLogOut},
                                           ExportEnd{"BoardAwayAndBack",
                                                     &TransferOutage::exportUsersWhileTheBoardGoesAwayAndComesBack}),
                         [](const ::testing::TestParamInfo<ExportEnd>& info) { return std::string(info.param.name); });

} // namespace
