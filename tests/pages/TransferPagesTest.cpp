/*
 * Runs the settings file through its whole life in a running launcher against the simulator:
 * export to a file, import from it, comparison with the terminal, and restoring chosen parts. File
 * dialogs, message boxes and timers are scripted or recorded by the fixture, so a test supplies a
 * file name or an answer before the press and reads the recorded calls afterwards. Results are
 * checked in the file's bytes, in the commands the board received and in the simulator's model. An
 * import or a restore is bracketed on the wire by "41" and "42". The fixtures build on one
 * another, and each can prepare the simulator before the launcher connects.
 */
#include "pages/transfer/TransferPages.h"
#include "app/LauncherApp.h"
#include "app/LauncherDlg.h"
#include "core/Messages.h"
#include "core/Notices.h"
#include "core/TimerIds.h"
#include "data/CmStore.h"
#include "data/IbStore.h"
#include "ibproto/IBCtrl.h"
#include "pages/transfer/SettingsDiffDialog.h"
#include "support/ExportFileBytes.h"
#include "support/LauncherUnderTest.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

using Filter = CSimPacketFilters::Filter;
using Ports = CSimPacketFilters::PortRange;

// The first box of an import or a restore that gets as far as asking. importFile() and
// restoreTicked() expect it at the position they noted before the press and the summary right
// behind it.
const QString kRebootQuestion = QStringLiteral("To apply this change, you must reboot the system.");
// The summary of an import in which no section could be applied.
const QString kFailedConfirmFile = QStringLiteral("Import failed.\nConfirm the input file.\nAfterwards, please retry.");

// The EXPORT and IMPORT pages in the real main window against SatSim,
// logged in as the administrator.
class TransferPagesTest : public ::testing::Test, protected CLauncherUnderTest {
  protected:
    // The simulator is prepared before the launcher starts, because the launcher reads the model
    // while connecting. The wait for a known model matters too: the version line and the OPTION
    // entry depend on it.
    void SetUp() override
    {
        prepareSim();
        startSimAndLauncher();
        ASSERT_TRUE(terminalReady());
        ASSERT_TRUE(waitUntil([&] { return app->cmStore().model != 0; }));
        ASSERT_TRUE(logInAndSettle("CAPTAIN", "1234"));
    }
    // The launcher goes first, while the fixture it was started from still exists.
    void TearDown() override { app.reset(); }

    // Hook for fixtures that need another terminal. It is called from SetUp and not from a
    // constructor, where the call would not reach the derived override.
    virtual void prepareSim() {}

    // Finds a widget by type and Qt object name. A name that does not exist fails the test and is
    // shown in the message; the caller then gets null.
    template <typename T> T* child(QWidget* page, const char* name) const
    {
        auto* found = page->findChild<T*>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // The cast is not checked at run time, so the button id and the page class have to belong
    // together.
    CExportPage* exportPage() const { return static_cast<CExportPage*>(dlg->PageForButton(CLauncherDlg::IDC_EXPORT)); }
    CImportPage* importPage() const { return static_cast<CImportPage*>(dlg->PageForButton(CLauncherDlg::IDC_IMPORT)); }
    QComboBox* selection() const { return child<QComboBox>(exportPage(), "selectionCombo"); }

    // Chooses the selection on the EXPORT page and presses EXPORT.
    void pressExport(int position)
    {
        // A second press while the page is already up leaves the menu alone and just changes the
        // selection, which is what the test with two presses needs.
        if (!exportPage()->isVisible())
            dlg->menuButton(CLauncherDlg::IDC_EXPORT)->click();
        ASSERT_TRUE(exportPage()->isVisible());
        // Positions follow the list: 0 ALL, 1 SETUP, 2 PORT CONTROL, 3 PORT, 4 USER REGISTRATION,
        // 5 AUTO DISCONNECT, 6 NETWORK, 7 OPTION.
        selection()->setCurrentIndex(position);
        child<QPushButton>(exportPage(), "exportButton")->click();
    }
    // Exports the selection into the file and waits until it is written.
    QByteArray exportTo(int position, const QString& path)
    {
        // The count and the file name are set before the press, because with the record already
        // held the dialog opens inside the click itself.
        const std::size_t dialogsBefore = fileDialogs.calls.size();
        fileDialogs.setNextFileName(path);
        pressExport(position);
        // ALL may first have to fetch several records and the filter list, hence a limit given
        // here.
        EXPECT_TRUE(waitUntil([&] { return fileDialogs.calls.size() > dialogsBefore; }, 10000));
        return fileBytes(path);
    }
    // Makes sure the store holds a record before the test presses EXPORT.
    void holdSetup()
    {
        // With the record held, a later press opens the dialog at once, and no answer of the first
        // read is left to disturb the test.
        dlg->ibCtrl().RequestSetup();
        ASSERT_TRUE(waitUntil([&] { return app->ibStore().setup.state == CIbStore::kCommitted; }));
        ASSERT_TRUE(postedBoxesShown()); // the record's own notification has been handled
    }
    // A file that is missing and one that is empty both give an empty array, so a test that cares
    // has to check for content.
    static QByteArray fileBytes(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Writes the text with the line ends an export has. The input must use plain "\n", since
    // "\r\n" would become "\r\r\n". The file is opened without text mode, so the bytes go out as
    // they are, and it is closed when the function returns.
    QString writeImportFile(const QString& name, const QByteArray& text) const
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QByteArray(text).replace("\n", "\r\n"));
        return path;
    }

    // Opening the page by its button empties the path and the progress list, so a path has to be
    // set after this call.
    void openImport()
    {
        dlg->menuButton(CLauncherDlg::IDC_IMPORT)->click();
        ASSERT_TRUE(importPage()->isVisible());
    }
    QLineEdit* pathEdit() const { return child<QLineEdit>(importPage(), "pathEdit"); }
    void pressImport() const { child<QPushButton>(importPage(), "importButton")->click(); }
    // Takes the lines from the page's list without opening the page, as opening it would empty the
    // list.
    QStringList progress() const
    {
        QStringList lines;
        const auto* list = child<QListWidget>(importPage(), "progressList");
        for (int i = 0; i < list->count(); ++i)
            lines << list->item(i)->text();
        return lines;
    }
    // Imports the file with the reboot question answered OK; returns the
    // summary once the terminal has acknowledged the end of the import.
    QString importFile(const QString& path)
    {
        openImport();
        pathEdit()->setText(path);
        // Boxes are counted from here: with two shown before, the question is expected at index 2
        // and the summary at index 3. No answer is scripted, so the question gets the fixture's
        // standard one.
        const qsizetype before = boxes.shown.size();
        pressImport();
        // value() gives an empty string if no box came up, so the comparison fails cleanly where
        // at() would go out of range.
        EXPECT_EQ(boxes.shown.value(before), kRebootQuestion);
        if (!waitUntil([&] { return boxes.shown.size() > before + 1; }, 10000))
            return QStringLiteral("no summary shown");
        return boxes.shown.at(before + 1);
    }
};

// ---- EXPORT ----

TEST_F(TransferPagesTest, ExportListHoldsEverySectionAndAHeldSetupOpensTheDialogAtOnce)
{
    dlg->menuButton(CLauncherDlg::IDC_EXPORT)->click();
    QStringList entries;
    for (int i = 0; i < selection()->count(); ++i)
        entries << selection()->itemText(i);
    // The order is part of the contract: pressExport() and exportTo() select by position.
    EXPECT_EQ(entries, (QStringList{"ALL", "SETUP", "PORT CONTROL", "PORT", "USER REGISTRATION", "AUTO DISCONNECT",
                                    "NETWORK", "OPTION"}));

    holdSetup();
    const QString path = dir.filePath(QStringLiteral("setup.zld"));
    fileDialogs.setNextFileName(path);
    const qsizetype from = boardCount();
    // Done by hand and not with exportTo(), whose wait would let a dialog that opens late pass
    // unnoticed.
    selection()->setCurrentIndex(1);
    child<QPushButton>(exportPage(), "exportButton")->click();
    // At once: no event was handled between the press and the dialog.
    ASSERT_EQ(fileDialogs.calls.size(), 1u);
    EXPECT_TRUE(fileDialogs.calls[0].save);
    EXPECT_EQ(fileDialogs.calls[0].defaultName, QStringLiteral("setup"));
    EXPECT_EQ(fileDialogs.calls[0].defaultSuffix, QStringLiteral("zld"));
    EXPECT_EQ(fileDialogs.calls[0].filter, QStringLiteral("KRO Launcher data(*.zld)|*.zld||"));
    const QList<QByteArray> sent = boardGotSince(from);
    EXPECT_TRUE(sent.isEmpty()) << "the held record was asked for again: " << sent.join('|').toStdString();
    // The exact bytes, with "\r\n" line ends and the version line naming the section; the import
    // tests feed files of the same form.
    EXPECT_EQ(fileBytes(path), QByteArray("[DATA VER]\r\nSETUP=V11.00\r\n[SETUP]\r\nyear=2023\r\nmon=11\r\nday=8\r\n"
                                          "df=36\r\nled=1\r\ntracking=2\r\n[END]\r\n"));
    ASSERT_TRUE(postedBoxesShown());
    EXPECT_TRUE(boxes.shown.isEmpty()) << boxes.shown.join(u'|').toStdString(); // success shows nothing
}

// With records missing, the press may only start the reads; the dialog has to hold off until the
// last of them, the filter list included, is in.
TEST_F(TransferPagesTest, ExportOfAllWaitsForEveryMissingRecordAndTheFilterList)
{
    Filter web;
    web.priority = 7;
    web.destination = CSimBoardModel::ipv4(10, 0, 0, 1);
    web.protocol = 6;
    web.destinationPorts = Ports{80, 80};
    sim.commModule().packetFilters().setFilter(3, web);
    // The launcher may have read the filters before this point, so the number of reads is compared
    // with this one and not with zero.
    const qsizetype filterReads = sim.modem().received().count("AT_IHFILTER?");

    const QString path = dir.filePath(QStringLiteral("all.zld"));
    fileDialogs.setNextFileName(path);
    const qsizetype from = boardCount();
    pressExport(0);
    // Looked at before any wait, so a dialog opened too early with half the data is caught.
    EXPECT_TRUE(fileDialogs.calls.empty()) << "the dialog opened before the records arrived";
    ASSERT_TRUE(waitUntil([&] { return !fileDialogs.calls.empty(); }, 10000));
    EXPECT_EQ(fileDialogs.calls[0].defaultName, QStringLiteral("all"));
    const CCmStore& cmStore = app->cmStore();
    EXPECT_TRUE(cmStore.filtersRead);
    EXPECT_GT(sim.modem().received().count("AT_IHFILTER?"), filterReads);
    // The reads behind the sections: 1,6 belongs to SETUP and 1,11 to OPTION. The user table's 1,9
    // is not listed, though the user lines must still be in the file, as checked below.
    for (const char* request : {"1,6", "1,7", "1,8", "1,10", "1,11"})
        EXPECT_TRUE(boardGotSince(from).contains(QByteArray(request))) << request;

    const QByteArray bytes = fileBytes(path);
    ASSERT_TRUE(bytes.startsWith("[DATA VER]\r\nALL=V11.00\r\n[SETUP]\r\n")) << bytes.left(80).toStdString();
    const QByteArray text = ExportLines(bytes);
    QList<qsizetype> headers;
    // The line breaks around each name make it match a whole line. indexOf() gives -1 for a
    // missing section, which is checked before the order.
    for (const char* header : {"\n[SETUP]\n", "\n[PORT CONTROL]\n", "\n[PORT]\n", "\n[USER REGISTRATION]\n",
                               "\n[AUTO DISCONNECT]\n", "\n[NETWORK]\n", "\n[OPTION]\n"})
        headers << text.indexOf(header);
    EXPECT_FALSE(headers.contains(-1));
    EXPECT_TRUE(std::is_sorted(headers.begin(), headers.end()));
    EXPECT_TRUE(text.contains("\nUser=1\nname=CAPTAIN\nscode=1234\n"));
    // Qt reports the current user's rights as well as the owner's. The user bits are masked out,
    // and what remains must be the owner's read and write and nothing for group or others.
    EXPECT_EQ(QFile::permissions(path) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner)
        << "the file with the user codes is readable by others";
    EXPECT_TRUE(text.contains("\nFilter03=enable\n")) << "the filter list was not in when the file was written";
    EXPECT_TRUE(text.endsWith("[END]\n"));
}

// A cancelled dialog has to end the export for good. If the selection stayed pending, the next
// record to arrive would open the dialog again.
TEST_F(TransferPagesTest, CancelledDialogWritesNothingAndALaterNotificationDoesNotReopenIt)
{
    holdSetup();
    pressExport(1); // no file name scripted: the operator cancels
    ASSERT_EQ(fileDialogs.calls.size(), 1u);
    EXPECT_EQ(exportPage()->pendingSelection(), CExportPage::kNoExport);

    const qsizetype from = boardCount();
    dlg->ibCtrl().RequestSetup(); // a record that arrives now and its notification
    // Posts the page's own step message by hand, in addition to the notification the record
    // causes, so both ways of reopening the dialog are tried.
    dlg->PostMessage(UM_EXPORT_STEP, 0, 0);
    ASSERT_EQ(boardGotSince(from), QList<QByteArray>{"1,6"});
    ASSERT_TRUE(postedBoxesShown());
    EXPECT_EQ(fileDialogs.calls.size(), 1u);
    EXPECT_TRUE(QDir(dir.path()).entryList({QStringLiteral("*.zld")}).isEmpty());
}

// The second press replaces the selection that is still waiting. The record of the first one
// arrives all the same and must not open a dialog of its own.
TEST_F(TransferPagesTest, SecondPressWhileWaitingOpensOneDialogForTheSecondSelection)
{
    const CIbStore& ibStore = app->ibStore();
    // If either record were held already, its press would open the dialog at once and there would
    // be no waiting to test.
    ASSERT_NE(ibStore.port.state, CIbStore::kCommitted);
    ASSERT_NE(ibStore.autoDisconnect.state, CIbStore::kCommitted);
    const QString path = dir.filePath(QStringLiteral("autodisc.zld"));
    fileDialogs.setNextFileName(path);
    pressExport(3); // PORT
    pressExport(5); // AUTO DISCONNECT
    ASSERT_TRUE(waitUntil([&] {
        return ibStore.port.state == CIbStore::kCommitted && ibStore.autoDisconnect.state == CIbStore::kCommitted;
    }));
    ASSERT_TRUE(boardGotSince(boardCount()).isEmpty());
    ASSERT_TRUE(postedBoxesShown()); // every notification has been handled
    // Counted after both records and their notifications are through, so a second dialog would
    // have had its chance to appear.
    ASSERT_EQ(fileDialogs.calls.size(), 1u);
    EXPECT_EQ(fileDialogs.calls[0].defaultName, QStringLiteral("autodisc"));
    EXPECT_EQ(ExportLines(fileBytes(path)), QByteArray("[DATA VER]\nAUTO_DISC=V11.00\n[AUTO DISCONNECT]\nHandset=30\n"
                                                       "TEL1=30\nTEL2=30\nISDN=0\nStreaming=60\nStandardType=2\n"
                                                       "Standard=15\n[END]\n"));
}

TEST_F(TransferPagesTest, FileThatCannotBeCreatedGivesNoticeAndLeavesNoFile)
{
    holdSetup();
    // The folder "missing" does not exist, so the file cannot be created there.
    const QString path = dir.filePath(QStringLiteral("missing/setup.zld"));
    fileDialogs.setNextFileName(path);
    pressExport(1);
    ASSERT_TRUE(postedBoxesShown());
    EXPECT_EQ(boxes.shown, QStringList{Notices::FormatNotice(Notice::ExportFileOpenError)});
    EXPECT_FALSE(QFile::exists(path));
    // Looks in the parent folder as well, where a partly written or temporary file with that name
    // would show.
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("setup*")}, QDir::Files), QStringList());
}

// A single-section export has its own version line and one [END]. The second half takes the OPTION
// entry away while it is selected.
TEST_F(TransferPagesTest, OptionExportsItsSectionAloneAndLosesItsEntryOnASmallTerminal)
{
    const QByteArray text = ExportLines(exportTo(7, dir.filePath(QStringLiteral("option.zld"))));
    EXPECT_TRUE(text.startsWith("[DATA VER]\nOPTION=V11.00\n[OPTION]\nTEL3=")) << text.left(60).toStdString();
    EXPECT_EQ(text.count("[END]"), 1);
    EXPECT_TRUE(text.endsWith("[END]\n"));

    // OPTION selected when the model turns out small: NETWORK takes its place.
    selection()->setCurrentIndex(7);
    exportPage()->RemoveOptionEntry();
    EXPECT_EQ(selection()->count(), 7);
    EXPECT_EQ(selection()->currentText(), QStringLiteral("NETWORK"));
    // A second call must find nothing to remove and leave the seven entries alone; otherwise
    // NETWORK would go next.
    exportPage()->RemoveOptionEntry();
    EXPECT_EQ(selection()->count(), 7);
}

class TransferPagesSmallTerminalTest : public TransferPagesTest {
  protected:
    void prepareSim() override
    {
        // The communication module and the board each report a model name, so both are changed;
        // with one of them the terminal would contradict itself.
        sim.commModule().setModel("MERA-S1");
        sim.board().model().modelName = "MERA-S1";
    }
};

// On this model an ALL export carries version V01.00 instead of V11.00 and stops at NETWORK.
TEST_F(TransferPagesSmallTerminalTest, ListEndsAtNetworkAndAllHasNoOptionSection)
{
    pressExport(0);
    EXPECT_EQ(selection()->count(), 7);
    EXPECT_EQ(selection()->itemText(6), QStringLiteral("NETWORK"));
    const QByteArray text = ExportLines(exportTo(0, dir.filePath(QStringLiteral("all.zld"))));
    EXPECT_TRUE(text.startsWith("[DATA VER]\nALL=V01.00\n[SETUP]\n"));
    EXPECT_TRUE(text.contains("\n[NETWORK]\n"));
    EXPECT_FALSE(text.contains("[OPTION]"));
    // The option record is not asked for at all, which goes further than leaving its section out
    // of the file.
    EXPECT_EQ(boardCountOf("1,11"), 0);
}

// ---- IMPORT ----

TEST_F(TransferPagesTest, ImportSendsNothingWithoutAPathAConfirmationOrAReadableFile)
{
    // Three presses that each stop at a different point. The boxes add up: the notice at 0, the
    // cancelled question at 1, then question and open error at 2 and 3, which is why the later
    // checks start at mid(1) and mid(2).
    openImport();
    const qsizetype from = boardCount();

    pressImport(); // empty path
    ASSERT_TRUE(postedBoxesShown());
    EXPECT_EQ(boxes.shown, QStringList{Notices::FormatNotice(Notice::IllegalInput)});

    const QString path = writeImportFile(QStringLiteral("ad.zld"), "[DATA VER]\nALL=V11.00\n");
    pathEdit()->setText(path);
    boxes.answers.push_back(IDCANCEL);
    pressImport();
    ASSERT_TRUE(postedBoxesShown());
    EXPECT_EQ(boxes.shown.mid(1), QStringList{kRebootQuestion});

    // The question comes before the file is opened, so a missing file is reported after the
    // operator has agreed.
    pathEdit()->setText(dir.filePath(QStringLiteral("nowhere.zld")));
    pressImport();
    ASSERT_TRUE(postedBoxesShown());
    EXPECT_EQ(boxes.shown.mid(2), (QStringList{kRebootQuestion, Notices::FormatNotice(Notice::ImportFileOpenError)}));

    // The mark dates from before the first press, so this covers the three attempts together.
    EXPECT_TRUE(boardGotSince(from).isEmpty());
    EXPECT_TRUE(progress().isEmpty());

    // The IMPORT button empties the path and the list each time.
    dlg->menuButton(CLauncherDlg::IDC_SETUP)->click();
    openImport();
    EXPECT_TRUE(pathEdit()->text().isEmpty());
    EXPECT_EQ(pathEdit()->maxLength(), CImportPage::kPathChars);
}

// The chosen name goes into the path and nothing else happens; the import itself still needs its
// own button.
TEST_F(TransferPagesTest, BrowsePutsTheChosenFileIntoThePath)
{
    openImport();
    const QString path = dir.filePath(QStringLiteral("picked.zld"));
    fileDialogs.setNextFileName(path);
    child<QPushButton>(importPage(), "browseButton")->click();
    ASSERT_EQ(fileDialogs.calls.size(), 1u);
    EXPECT_FALSE(fileDialogs.calls[0].save);
    EXPECT_EQ(fileDialogs.calls[0].defaultSuffix, QStringLiteral("zld"));
    EXPECT_EQ(fileDialogs.calls[0].filter, QStringLiteral("KRO Launcher data(*.zld)|*.zld||"));
    EXPECT_EQ(pathEdit()->text(), path);
    child<QPushButton>(importPage(), "browseButton")->click(); // cancelled: the path stays
    EXPECT_EQ(pathEdit()->text(), path);
}

// One file and what importing it must lead to. The name becomes part of the test's name, so it has
// to be unique and made of letters and digits.
struct ImportCase {
    const char* name;
    QByteArray file;
    int refused = 0; // a command the board refuses
    // The complete list: the sections found in the file, Start and Complete, then the answers
    // after "Result:". An answer line has its name padded to 15 characters, so "AUTO DISC" is
    // followed by six blanks and "SETUP-TRACKING" by one.
    QStringList progress;
    QString summary;
};

// GoogleTest finds this by the argument's type, so it has to stay in the same namespace as
// ImportCase. Without it, a failing case would be printed in a generic form instead of by its
// name.
void PrintTo(const ImportCase& c, std::ostream* os)
{
    *os << c.name;
}

// Adds GetParam() to the ordinary fixture, so each case runs in a launcher and simulator of its
// own and a refusal set in one does not reach the next.
class TransferImportCasesTest : public TransferPagesTest, public ::testing::WithParamInterface<ImportCase> {};

// Runs one file through the import and checks the list, the summary and the frame of commands
// around the sections.
TEST_P(TransferImportCasesTest, ListsEveryAnswerAndSummarises)
{
    const ImportCase& c = GetParam();
    if (c.refused)
        sim.board().refuseCommand(c.refused, "NG", "BUSY");
    // A copy from before the import, needed to show that a refused SETUP left the delivery year
    // alone.
    const CSimBoardModel::Setup setupBefore = sim.board().model().setup;
    const QString path = writeImportFile(QStringLiteral("import.zld"), c.file);
    const qsizetype from = boardCount();
    EXPECT_EQ(importFile(path), c.summary);
    EXPECT_EQ(progress(), c.progress);
    const QList<QByteArray> sent = boardGotSince(from);
    ASSERT_FALSE(sent.isEmpty());
    EXPECT_EQ(sent.first(), QByteArray("41"));
    // "42" need not be the last command: after a change of users, for example, the launcher reads
    // the user table behind it. It is sent even when no section was applied.
    EXPECT_TRUE(sent.contains("42"));
    ASSERT_TRUE(postedBoxesShown());
    // With the IMPORT page up, a refusal belongs in its list and must not also come as a notice.
    EXPECT_FALSE(boxes.shown.contains(Notices::FormatNotice(Notice::IbSettingRefused)));
    if (c.file.contains("[AUTO DISCONNECT]")) {
        const CSimBoardModel::AutoDisconnect& ad = sim.board().model().autoDisconnect;
        // The numbers of kAutoDisconnectSection. The terminal starts with a handset time of 30, so
        // finding 10 shows that the section arrived.
        EXPECT_EQ(ad.handset, 10);
        EXPECT_EQ(ad.standardMode, 3);
        EXPECT_EQ(ad.standardMinutes, 60);
    }
    if (c.refused == 16) {
        EXPECT_EQ(sim.board().model().setup.deliveryYear, setupBefore.deliveryYear);
    }
}

// Ends with [END], so it has to be the last section wherever a case puts it together with others.
const QByteArray kAutoDisconnectSection = "[AUTO DISCONNECT]\nHandset=10\nTEL1=20\nTEL2=30\nISDN=40\nStreaming=50\n"
                                          "StandardType=3\nStandard=60\n[END]\n";

// The four cases are a file without sections, a clean one, a refusal and a damaged end. SETUP goes
// out as two commands, 16 and 17, so refusing 16 still leaves "SETUP-TRACKING OK" and the next
// section applied. In the last case the extra empty line after [END] gives the two error lines,
// while the section sent before it counts and the summary reports success.
INSTANTIATE_TEST_SUITE_P(
    Files, TransferImportCasesTest,
    ::testing::Values(
        ImportCase{"OnlyTheDataVersion",
                   "[DATA VER]\nALL=V11.00\n",
                   0,
                   {"[DATA VER]", "Start", "Complete"},
                   kFailedConfirmFile},
        ImportCase{"AutoDisconnectAlone",
                   "[DATA VER]\nAUTO_DISC=V11.00\n" + kAutoDisconnectSection,
                   0,
                   {"[DATA VER]", "[AUTO DISCONNECT]", "Start", "Complete", "Result:", "AUTO DISC      OK"},
                   QStringLiteral("Import succeeded.\nReboot KRO launcher V2.")},
        ImportCase{"RefusedSetupWithTheRestApplied",
                   "[DATA VER]\nALL=V11.00\n[SETUP]\nyear=2031\nmon=2\nday=3\ndf=-8\nled=0\ntracking=0\n[END]\n" +
                       kAutoDisconnectSection,
                   16,
                   {"[DATA VER]", "[SETUP]", "[AUTO DISCONNECT]", "Start", "Complete",
                    "Result:", "SETUP          NG [BUSY]", "SETUP-TRACKING OK", "AUTO DISC      OK"},
                   QStringLiteral("Import failed.\nRefer to the result column.\nReboot the system and KRO launcher "
                                  "V2.\nAfterwards, please retry.")},
        ImportCase{"ErrorAfterASentSection",
                   "[DATA VER]\nALL=V11.00\n" + kAutoDisconnectSection + "\n",
                   0,
                   {"[DATA VER]", "[AUTO DISCONNECT]", "Start", "Complete", "Result:", "Format error", "Model Error",
                    "AUTO DISC      OK"},
                   QStringLiteral("Import succeeded.\nReboot KRO launcher V2.")}),
    [](const ::testing::TestParamInfo<ImportCase>& info) { return std::string(info.param.name); });

// The operator moves to another page right after the press. The import has to run on and end with
// its summary although the answers no longer go into the list.
TEST_F(TransferPagesTest, AnswersWhileAnotherPageIsShownAreNotListedButTheSummaryComes)
{
    // The file holds a single section, and its command is the one refused here.
    sim.board().refuseCommand(23);
    const QString path =
        writeImportFile(QStringLiteral("ad.zld"), "[DATA VER]\nAUTO_DISC=V11.00\n" + kAutoDisconnectSection);
    openImport();
    pathEdit()->setText(path);
    pressImport();
    dlg->menuButton(CLauncherDlg::IDC_MES_CONT)->click(); // before any answer
    // Three boxes: the reboot question, the refusal and the summary.
    ASSERT_TRUE(waitUntil([&] { return boxes.shown.size() == 3; }));
    // The refusal is a notice of its own and does not count for the summary.
    EXPECT_EQ(boxes.shown.mid(1), (QStringList{Notices::FormatNotice(Notice::IbSettingRefused),
                                               QStringLiteral("Import succeeded.\nReboot KRO launcher V2.")}));
    // The section names were listed while the press was read and sent, before the page changed.
    // Start, Complete and the result are missing because they came later.
    EXPECT_EQ(progress(), (QStringList{"[DATA VER]", "[AUTO DISCONNECT]"}));
}

// The user table the login checks is read again once the import has ended:
// a user the file added can log in, one it left out cannot.
TEST_F(TransferPagesTest, ImportedUserTableCountsForTheNextLogin)
{
    const QString path =
        writeImportFile(QStringLiteral("users.zld"),
                        "[DATA VER]\nUSER_REG=V11.00\n[USER REGISTRATION]\nUser=1\nname=CAPTAIN\nscode=1234\n"
                        "stdprf=1\nstrprf=1\nmulti=1\nUser=7\nname=BOSUN\nscode=7777\nstdprf=0\nstrprf=0\n"
                        "multi=0\n[END]\n");
    const qsizetype from = boardCount();
    EXPECT_EQ(importFile(path), QStringLiteral("Import succeeded.\nReboot KRO launcher V2."));
    const QList<QByteArray> sent = boardGotSince(from);
    ASSERT_TRUE(sent.contains("42"));
    // The read has to come after "42". One sent earlier could still return the table from before
    // the import.
    EXPECT_TRUE(sent.mid(sent.indexOf("42")).contains("1,9")) << sent.join('|').toStdString();
    // The login below is checked against this table, so it must not start before the new one is
    // committed.
    ASSERT_TRUE(waitUntil([&] { return app->ibStore().userRegState == CIbStore::kCommitted; }));

    dlg->Logout();
    logIn("BOSUN", "7777");
    EXPECT_TRUE(dlg->IsLoggedIn());
    dlg->Logout();
    logIn("CHIEF", "2468");
    EXPECT_FALSE(dlg->IsLoggedIn());
}

// A setting the terminal accepted is what the page shows when it is opened
// again and what the export writes.
TEST_F(TransferPagesTest, AcceptedSettingIsShownAndExportedAsTheTerminalHoldsIt)
{
    // Follows one value through page, terminal, store and file, to show that the launcher does not
    // go on using the record it read before the SET.
    CPage* page = dlg->PageForButton(CLauncherDlg::IDC_AUTO_DISCONNECT);
    dlg->menuButton(CLauncherDlg::IDC_AUTO_DISCONNECT)->click();
    ASSERT_TRUE(waitUntil([&] { return page->isVisible(); }));
    auto* handset = child<QLineEdit>(page, "handsetEdit");
    // Makes sure that 19 is a real change and not what the terminal held already.
    ASSERT_EQ(handset->text(), QStringLiteral("30"));
    handset->setText(QStringLiteral("19"));
    child<QPushButton>(page, "setButton")->click();
    ASSERT_TRUE(waitUntil([&] { return sim.board().model().autoDisconnect.handset == 19; }));
    boardGotSince(boardCount()); // the answer and whatever it asked for are in

    // Another page is opened in between, so the second opening has to fill the widgets again
    // instead of leaving the typed text in place.
    dlg->menuButton(CLauncherDlg::IDC_SETUP)->click();
    dlg->menuButton(CLauncherDlg::IDC_AUTO_DISCONNECT)->click();
    ASSERT_TRUE(waitUntil([&] { return page->isVisible(); }));
    EXPECT_EQ(handset->text(), QStringLiteral("19"));
    const QByteArray text = ExportLines(exportTo(5, dir.filePath(QStringLiteral("autodisc.zld"))));
    EXPECT_TRUE(text.contains("\nHandset=19\n")) << text.toStdString();
}

// ---- Round trip ----

// Every PDA entry on service Standard and every ALA entry standard: what an
// import always sends.
class TransferRoundTripTest : public TransferPagesTest {
  protected:
    // An import sends these entries in one fixed form, so anything else in them would come back
    // changed, and a second export could not equal the first.
    void prepareSim() override
    {
        CSimBoardModel& model = sim.board().model();
        for (auto& entry : model.aca)
            entry.service = 1;
        for (auto& entry : model.ala) {
            entry.streaming = false;
            entry.standardCode = 0;
            entry.streamingCode = 0;
        }
        CSimPacketFilters& filters = sim.commModule().packetFilters();
        Filter web;
        web.priority = 10;
        web.destination = CSimBoardModel::ipv4(10, 0, 0, 1);
        web.source = CSimBoardModel::ipv4(192, 168, 128, 20);
        web.protocol = 6;
        web.destinationPorts = Ports{80, 80};
        filters.setFilter(1, web);
        // The counterpart of the first filter: it blocks, has no addresses, and carries a range of
        // source ports instead of a single destination port, so different fields of the section
        // are filled.
        Filter blocked;
        blocked.priority = 20;
        blocked.direction = 1;
        blocked.protocol = 17;
        blocked.sourcePorts = Ports{1000, 2000};
        blocked.pass = false;
        // Slots count from 1 here; this one appears in the file as Filter04, which the round trip
        // checks before it goes on.
        filters.setFilter(4, blocked);
    }
};

// satctl (the scripts' tool) writes the same file as the page, byte for byte.
TEST_F(TransferRoundTripTest, SatctlExportEqualsThePagesExport)
{
    // Position and section name have to mean the same part: 0 is ALL and 6 is NETWORK in the
    // page's list.
    for (const auto& [position, section] : {std::pair{0, "all"}, std::pair{6, "network"}}) {
        SCOPED_TRACE(section);
        const QByteArray byPage = exportTo(position, dir.filePath(QStringLiteral("page.zld")));
        ASSERT_FALSE(byPage.isEmpty());
        const QString byScript = dir.filePath(QStringLiteral("satctl.zld"));
        QProcess satctl;
        satctl.setWorkingDirectory(dir.path());
        satctl.start(QStringLiteral(SATCTL_EXECUTABLE),
                     {QStringLiteral("settings"), QStringLiteral("export"), byScript, QStringLiteral("--section"),
                      QLatin1String(section), QStringLiteral("--address"), QStringLiteral("127.0.0.1"),
                      QStringLiteral("--cm-port"), QString::number(sim.cm().port()), QStringLiteral("--ib-port"),
                      QString::number(sim.ib().port()), QStringLiteral("--program-dir"), dir.path(),
                      QStringLiteral("--user"), QStringLiteral("CAPTAIN")});
        ASSERT_TRUE(satctl.waitForStarted());
        // The tool takes the user's code from its standard input, so it is not among the
        // arguments; closing the channel tells it that nothing more follows.
        satctl.write("1234\n");
        satctl.closeWriteChannel();
        // waitUntil() keeps handling events while the tool runs. The simulator it talks to lives
        // in this process, so a blocking wait could keep the answers from going out.
        ASSERT_TRUE(waitUntil([&] { return satctl.state() == QProcess::NotRunning; }, 60000));
        ASSERT_EQ(satctl.exitCode(), 0) << satctl.readAllStandardError().toStdString();
        EXPECT_EQ(fileBytes(byScript), byPage);
    }
}

// Exports, changes something in each section on the terminal, imports the first file and exports
// again. Equal bytes mean that the file carries what the export writes and that the import undoes
// additions as well as changes.
TEST_F(TransferRoundTripTest, ExportImportExportGivesTheSameFile)
{
    const QByteArray first = exportTo(0, dir.filePath(QStringLiteral("first.zld")));
    ASSERT_TRUE(first.startsWith("[DATA VER]\r\nALL=V11.00\r\n"));
    ASSERT_TRUE(first.contains("Filter04=enable"));
    // Lets the module's channel finish before the model is changed underneath it.
    ASSERT_TRUE(waitUntil([&] { return cmIdle(); }));

    // The terminal's settings change in several sections.
    CSimBoardModel& model = sim.board().model();
    model.setup.deliveryYear = 2030;
    model.setup.timeOffset = -20;
    model.portControl.tel1.callReception = 3;
    model.port.ringTone = 6;
    model.port.msn[3] = "99999";
    model.users[1].name = "OTHER";
    // A user the first file does not have. The import has to remove it, which is checked below
    // through used.
    model.users[9] = {true, "EXTRA", "9090", 1, 0, false};
    model.autoDisconnect.handset = 200;
    model.option.gpsOutput = 3;
    model.option.buttons[1] = {2, "12345"};
    model.profiles[0].name = "CHANGED";
    model.aca[0].count = 3;
    model.ala[0].profile = 2;
    Filter extra;
    extra.priority = 30;
    extra.protocol = 1;
    // Also unknown to the file. setFilter() counts from 1 and filters() from 0, so slot 9 is
    // looked up further down as index 8.
    sim.commModule().packetFilters().setFilter(9, extra);

    EXPECT_EQ(importFile(dir.filePath(QStringLiteral("first.zld"))),
              QStringLiteral("Import succeeded.\nReboot the system and KRO launcher V2."));
    const QStringList lines = progress();
    EXPECT_EQ(lines.mid(0, 8), (QStringList{"[DATA VER]", "[SETUP]", "[PORT CONTROL]", "[PORT]", "[USER REGISTRATION]",
                                            "[AUTO DISCONNECT]", "[NETWORK]", "[OPTION]"}));
    const qsizetype result = lines.indexOf(QStringLiteral("Result:"));
    // indexOf() gives -1 if the line is missing; the loop below would then start at the top of the
    // list and check the wrong lines.
    ASSERT_GT(result, 0);
    for (const QString& line : lines.mid(result + 1))
        EXPECT_TRUE(line.endsWith(QStringLiteral(" OK"))) << line.toStdString();
    // The filter series runs on the module's channel behind the board's answers.
    ASSERT_TRUE(waitUntil([&] { return cmIdle() && !sim.commModule().packetFilters().filters()[8]; }, 10000));
    EXPECT_EQ(model.setup.deliveryYear, 2023);
    EXPECT_FALSE(model.users[9].used);

    // As after the restart the summary asks for: everything read afresh.
    app->ibStore().ResetSettingsRecords();
    // With records still held, the second export could write the launcher's copies and would say
    // nothing about the terminal.
    app->ibStore().ResetIbRecords();
    const QByteArray second = exportTo(0, dir.filePath(QStringLiteral("second.zld")));
    EXPECT_EQ(second, first);
}

// ---- DIFF and restoring chosen sections ----

class TransferDiffTest : public TransferRoundTripTest {
  protected:
    CSettingsDiffDialog* diff() const { return importPage()->diffDialog(); }
    QString diffStatus() const { return child<QLabel>(diff(), "diffStatusLabel")->text(); }
    // DIFF against the terminal; the rows below their sections once read.
    QStringList diffAgainstTerminal(const QString& path)
    {
        openImport();
        pathEdit()->setText(path);
        child<QPushButton>(importPage(), "diffButton")->click();
        EXPECT_TRUE(diff()->isVisible());
        // The word is in "no differences" as well as in the text for found ones, so the wait ends
        // in both cases. The press itself sets a "Reading" text, so the status of an earlier run
        // cannot end it.
        EXPECT_TRUE(waitUntil([&] { return diffStatus().contains(QStringLiteral("difference")); }, 10000))
            << diffStatus().toStdString();
        QStringList rows;
        auto* tree = child<QTreeWidget>(diff(), "diffTree");
        // Top-level items are the sections. Just their direct children are collected, so a changed
        // user counts as one row and the settings below it are left out.
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            for (int k = 0; k < tree->topLevelItem(i)->childCount(); ++k) {
                const QTreeWidgetItem* row = tree->topLevelItem(i)->child(k);
                // The columns are section, setting, value in the file and value on the terminal,
                // as in "SETUP|DELIVERY DATE year|2023|2030".
                rows << QStringList{row->text(0), row->text(1), row->text(2), row->text(3)}.join(u'|');
            }
        return rows;
    }
    void tick(const QString& section)
    {
        auto* tree = child<QTreeWidget>(diff(), "diffTree");
        // Without the recursive flag findItems() looks at the top level alone. That matters
        // because the rows below repeat the section's name in the same column.
        const QList<QTreeWidgetItem*> found = tree->findItems(section, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << section.toStdString();
        found[0]->setCheckState(0, Qt::Checked);
    }
    // RESTORE CHOSEN with the reboot question answered OK: the summary, and
    // what the board received from "41" to "42".
    QString restoreTicked(QList<QByteArray>& got)
    {
        // Both marks are set before the press. If no summary comes, got stays as the caller passed
        // it.
        const qsizetype from = boardCount();
        const qsizetype before = boxes.shown.size();
        child<QPushButton>(diff(), "restoreButton")->click();
        EXPECT_EQ(boxes.shown.value(before), kRebootQuestion);
        if (!waitUntil([&] { return boxes.shown.size() > before + 1; }, 10000))
            return QStringLiteral("no summary shown");
        got = boardGotSince(from);
        return boxes.shown.at(before + 1);
    }
    // Picks the commands with the given numbers and keeps their order. A number has to stand alone
    // or be followed by a comma, so "1" does not also match "16,...".
    static QList<QByteArray> numbered(const QList<QByteArray>& got, std::initializer_list<const char*> numbers)
    {
        QList<QByteArray> out;
        for (const QByteArray& text : got)
            for (const char* n : numbers)
                if (text == n || text.startsWith(QByteArray(n) + ','))
                    out << text;
        return out;
    }
};

TEST_F(TransferDiffTest, ThreeChangesAreThreeRowsAndGoBackSectionBySection)
{
    const QString backup = dir.filePath(QStringLiteral("backup.zld"));
    ASSERT_FALSE(exportTo(0, backup).isEmpty());
    ASSERT_TRUE(waitUntil([&] { return cmIdle(); }));
    // The counter-check: straight after the export nothing may differ, so the rows found later
    // come from the changes made below.
    EXPECT_EQ(diffAgainstTerminal(backup), QStringList());
    EXPECT_EQ(diffStatus(), QStringLiteral("no differences"));

    // The crew changes three settings on three pages.
    CSimBoardModel& model = sim.board().model();
    model.setup.deliveryYear = 2030;
    model.port.ringTone = 6;
    model.autoDisconnect.handset = 200;
    const QStringList three = diffAgainstTerminal(backup);
    ASSERT_EQ(three.size(), 3) << three.join(u'\n').toStdString();
    EXPECT_EQ(three[0], QStringLiteral("SETUP|DELIVERY DATE year|2023|2030"));
    EXPECT_TRUE(three[1].startsWith(QStringLiteral("PORT|HANDSET RING TYPE|"))) << three[1].toStdString();
    EXPECT_TRUE(three[2].startsWith(QStringLiteral("AUTO DISCONNECT|Handset min|"))) << three[2].toStdString();

    tick(QStringLiteral("SETUP"));
    QList<QByteArray> setupRestore;
    EXPECT_EQ(restoreTicked(setupRestore), QStringLiteral("Import succeeded.\nReboot the system and KRO launcher V2."));
    EXPECT_EQ(model.setup.deliveryYear, 2023);
    // PORT was not ticked and keeps the crew's value, so two of the three rows are still there in
    // the next comparison.
    EXPECT_EQ(model.port.ringTone, 6);
    EXPECT_EQ(diffAgainstTerminal(backup).size(), 2);

    tick(QStringLiteral("PORT"));
    tick(QStringLiteral("AUTO DISCONNECT"));
    QList<QByteArray> rest;
    restoreTicked(rest);
    EXPECT_EQ(diffAgainstTerminal(backup), QStringList());
    EXPECT_EQ(diffStatus(), QStringLiteral("no differences"));

    // The one-section restore sent exactly what the whole import sends for
    // that section, between "41" and "42".
    const qsizetype from = boardCount();
    ASSERT_EQ(importFile(backup), QStringLiteral("Import succeeded.\nReboot the system and KRO launcher V2."));
    const QList<QByteArray> full = boardGotSince(from);
    // Commands 16 and 17 are the two that make up SETUP. The size check keeps the comparison from
    // passing on two empty lists.
    const QList<QByteArray> setupOfFull = numbered(full, {"16", "17"});
    ASSERT_EQ(setupOfFull.size(), 2);
    // numbered() drops other traffic, such as reads, so the comparison is about the setting
    // commands and their frame.
    EXPECT_EQ(numbered(setupRestore, {"41", "16", "17", "42"}),
              QList<QByteArray>{"41"} + setupOfFull + QList<QByteArray>{"42"});
    // Nothing of the other sections went out with it.
    EXPECT_EQ(numbered(setupRestore, {"18", "19", "20", "21", "22", "23", "24", "43", "45", "48"}),
              QList<QByteArray>());
}

// One user is changed and one added, then just the changed one is restored. A whole-section
// restore would have to bring the table back to the file and so lose the new user.
TEST_F(TransferDiffTest, ASingleUserIsRestoredWithoutClearingTheOthers)
{
    const QString backup = dir.filePath(QStringLiteral("backup.zld"));
    ASSERT_FALSE(exportTo(0, backup).isEmpty());
    ASSERT_TRUE(waitUntil([&] { return cmIdle(); }));
    CSimBoardModel& model = sim.board().model();
    // Copied before the name is overwritten, so there is something to compare with after the
    // restore.
    const std::string before = model.users[1].name.toStdString();
    model.users[1].name = "OTHER";
    model.users[9] = {true, "EXTRA", "9090", 1, 0, false};
    const QStringList rows = diffAgainstTerminal(backup);
    ASSERT_EQ(rows.size(), 2) << rows.join(u'\n').toStdString();
    // The rows may tell that a user differs but must not show the code that belongs to it.
    for (const QString& row : rows)
        EXPECT_FALSE(row.contains(QStringLiteral("9090"))) << row.toStdString();

    auto* tree = child<QTreeWidget>(diff(), "diffTree");
    QTreeWidgetItem* users = tree->findItems(QStringLiteral("USER REGISTRATION"), Qt::MatchExactly).value(0);
    ASSERT_NE(users, nullptr);
    ASSERT_EQ(users->childCount(), 2);
    users->child(0)->setCheckState(0, Qt::Checked); // user 1 only
    QList<QByteArray> got;
    EXPECT_EQ(restoreTicked(got), QStringLiteral("Import succeeded.\nReboot KRO launcher V2."));
    EXPECT_EQ(model.users[1].name.toStdString(), before);
    EXPECT_TRUE(model.users[9].used); // the captain's new user (slot 10) stays
    // One command 22 for one ticked user; the others are not written again.
    EXPECT_EQ(numbered(got, {"22"}).size(), 1);

    // Ticking the new user, whom the file does not hold, is refused before anything goes out.
    diffAgainstTerminal(backup);
    // Looked up again after the new comparison. The first user matches the file by now, so
    // child(0) is the added one.
    users = tree->findItems(QStringLiteral("USER REGISTRATION"), Qt::MatchExactly).value(0);
    ASSERT_NE(users, nullptr);
    users->child(0)->setCheckState(0, Qt::Checked);
    const qsizetype from = boardCount();
    const qsizetype shown = boxes.shown.size();
    child<QPushButton>(diff(), "restoreButton")->click();
    ASSERT_TRUE(waitUntil([&] { return boxes.shown.size() > shown; }));
    EXPECT_EQ(boxes.shown.last(), Notices::FormatNotice(Notice::RestoreNotInFile));
    EXPECT_EQ(boardGotSince(from), QList<QByteArray>());
}

// A ticked section ticks its users; its rows of settings get no tick box.
TEST_F(TransferDiffTest, TickingASectionTicksItsUsersAndPutsNoBoxOnItsRows)
{
    const QString backup = dir.filePath(QStringLiteral("backup.zld"));
    ASSERT_FALSE(exportTo(0, backup).isEmpty());
    ASSERT_TRUE(waitUntil([&] { return cmIdle(); }));
    CSimBoardModel& model = sim.board().model();
    model.setup.deliveryYear = 2030;
    model.users[1].name = "OTHER";
    ASSERT_EQ(diffAgainstTerminal(backup).size(), 2);

    auto* tree = child<QTreeWidget>(diff(), "diffTree");
    QTreeWidgetItem* setup = tree->findItems(QStringLiteral("SETUP"), Qt::MatchExactly).value(0);
    QTreeWidgetItem* users = tree->findItems(QStringLiteral("USER REGISTRATION"), Qt::MatchExactly).value(0);
    ASSERT_NE(setup, nullptr);
    ASSERT_NE(users, nullptr);
    setup->setCheckState(0, Qt::Checked);
    users->setCheckState(0, Qt::Checked);
    // An item without a tick box has no value for this role. checkState() could not tell the two
    // apart, as it gives Unchecked for a missing box as well.
    const auto hasBox = [](const QTreeWidgetItem* item) { return item->data(0, Qt::CheckStateRole).isValid(); };
    ASSERT_EQ(setup->childCount(), 1);
    EXPECT_FALSE(hasBox(setup->child(0))) << setup->child(0)->text(1).toStdString();
    ASSERT_EQ(users->childCount(), 1);
    QTreeWidgetItem* user = users->child(0);
    // Nobody ticked the user itself; the state comes from the section above it.
    EXPECT_EQ(user->checkState(0), Qt::Checked);
    // Without this the loop below could pass by having nothing to look at.
    ASSERT_GT(user->childCount(), 0);
    for (int i = 0; i < user->childCount(); ++i)
        EXPECT_FALSE(hasBox(user->child(i))) << user->child(i)->text(1).toStdString();
}

// The dialog is the main window's, titled and centred on it.
TEST_F(TransferDiffTest, TheDialogIsTheMainWindowsCentredOnIt)
{
    const QString backup = dir.filePath(QStringLiteral("backup.zld"));
    ASSERT_FALSE(exportTo(0, backup).isEmpty());
    ASSERT_TRUE(waitUntil([&] { return cmIdle(); }));
    // Moves the window off its starting place, so a dialog put at a fixed position would not be
    // found at its centre by chance.
    dlg->move(40, 30);
    diffAgainstTerminal(backup);
    EXPECT_EQ(diff()->parentWidget(), dlg);
    EXPECT_TRUE(diff()->isWindow());
    EXPECT_EQ(diff()->windowTitle(), QStringLiteral("DIFF"));
    // Centres are whole pixels, and odd and even sizes halve differently, so one pixel in each
    // direction is allowed.
    EXPECT_LE((diff()->frameGeometry().center() - dlg->frameGeometry().center()).manhattanLength(), 2);
}

// Each refusal and failure of the dialog is a numbered notice, with its
// detail on the dialog and in the event log; nothing goes to the board.
TEST_F(TransferDiffTest, RefusalsAndFailuresAreNumberedNotices)
{
    const QString backup = dir.filePath(QStringLiteral("backup.zld"));
    ASSERT_FALSE(exportTo(0, backup).isEmpty());
    ASSERT_TRUE(waitUntil([&] { return cmIdle(); }));
    // Waits for a box beyond the given count and compares the latest one with the numbered notice.
    // The count has to be taken before the press, or the wait could miss the box.
    const auto noticeShown = [&](qsizetype before, int notice) {
        return waitUntil([&] { return boxes.shown.size() > before; }) &&
               boxes.shown.last() == Notices::FormatNotice(notice);
    };

    openImport();
    const QString missing = dir.filePath(QStringLiteral("missing.zld"));
    pathEdit()->setText(missing);
    qsizetype before = boxes.shown.size();
    child<QPushButton>(importPage(), "diffButton")->click();
    EXPECT_TRUE(noticeShown(before, Notice::SettingsFileUnreadable)) << boxes.shown.value(before).toStdString();
    // The box holds the notice alone, while the dialog adds the path, so the operator can see
    // which file was meant.
    EXPECT_EQ(diffStatus(), Notices::FormatNotice(Notice::SettingsFileUnreadable) + QStringLiteral(": ") + missing);

    // One difference gives the dialog a row that could be ticked, so the refusal below is about
    // the missing choice and not about an empty list.
    sim.board().model().setup.deliveryYear = 2030;
    ASSERT_EQ(diffAgainstTerminal(backup).size(), 1);
    qsizetype from = boardCount();
    before = boxes.shown.size();
    child<QPushButton>(diff(), "restoreButton")->click(); // nothing ticked
    EXPECT_TRUE(noticeShown(before, Notice::RestoreNothingChosen)) << boxes.shown.value(before).toStdString();
    EXPECT_EQ(boardGotSince(from), QList<QByteArray>());

    // The board takes the reading of SETUP and never answers it.
    sim.control(QStringLiteral("board silent 6"));
    before = boxes.shown.size();
    child<QPushButton>(importPage(), "diffButton")->click();
    // Read straight after the press, before an event is handled: the old result must be gone by
    // then.
    EXPECT_EQ(diffStatus(), QStringLiteral("Reading the terminal's settings..."));
    // The fixture moves the timers on by hand, so the reply limit runs out without the test
    // waiting for it.
    timers.advance(60000);
    EXPECT_TRUE(noticeShown(before, Notice::DiffNoAnswer)) << boxes.shown.mid(before).join(u'|').toStdString();
    EXPECT_EQ(diffStatus(), Notices::FormatNotice(Notice::DiffNoAnswer));
    // The limit has to be stopped once it has fired, or it could report the same missing answer
    // again.
    EXPECT_FALSE(timers.isRunning(TimerIds::DiffReplyLimit));
}

} // namespace
