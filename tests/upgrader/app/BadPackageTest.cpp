/*
 * Each case lays out a package with one defect, in version.txt or in the IB file's name, presses
 * Upgrade and expects a single warning box and an unchanged flash. The flash is read as a map from
 * path to contents before the window starts, and again after the timers have run past the reset
 * delay, so a late write shows as well. The cases are test parameters, and each runs as a test of
 * its own.
 */
#include "UpgraderAppFixture.h"
#include "core/TimerIds.h"

#include <QDirIterator>
#include <QPushButton>
#include <map>

// A package the upgrader cannot stand behind is refused when Upgrade is
// pressed, before anything reaches the terminal.
namespace {

struct BadPackage {
    // Also becomes the last part of the test's name, so it must be unique and hold only letters,
    // digits and underscores.
    const char* name;
    QByteArray versionFile;
    const char* folder;     // the package folder the files go in
    const char* ibFileName; // the IB file in it
    const char* boxPart;    // what the refusal says is wrong
};

// googletest finds this overload by its parameter type and prints the case's name with it; without
// it a failing case would be shown as a dump of raw bytes.
void PrintTo(const BadPackage& c, std::ostream* os)
{
    *os << c.name;
}

class BadPackageTest : public UpgraderAppFixture, public ::testing::WithParamInterface<BadPackage> {
  protected:
    // Every file on the terminal's flash with its contents.
    std::map<QString, QByteArray> flash() const
    {
        std::map<QString, QByteArray> files;
        QDirIterator it(ftp->path(QStringLiteral("tffs0")), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile file(path);
            // A file that cannot be opened still gets an entry, so the comparison also notices
            // files that appear, vanish or stop being readable.
            files[path] = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
        }
        return files;
    }
};

TEST_P(BadPackageTest, IsRefusedAndTheTerminalIsLeftAsItWas)
{
    const BadPackage& c = GetParam();
    // Clears the folder first, so that no file already in 12.03 can stand in for one of this
    // case's files.
    QDir(work.filePath(QStringLiteral("12.03"))).removeRecursively();
    writeLocal(QStringLiteral("version.txt"), c.versionFile);
    const QString folder = QString::fromLatin1(c.folder);
    writeLocal(folder + QStringLiteral("/skylan_2_10_5.bin"), cmImage);
    writeLocal(folder + u'/' + QString::fromLatin1(c.ibFileName), ibImage);
    writeLocal(folder + QStringLiteral("/ade0305.kro"), adeImage);
    // Taken before the window starts, so a write made while the versions are being fetched would
    // count as a change too.
    const auto flashBefore = flash();
    startAndRetrieve();

    control<QPushButton>(QStringLiteral("cmdUpgrade"))->click();
    // Waiting for the reset delay as well ends the wait early if the package is accepted; the box
    // count below then fails.
    ASSERT_TRUE(waitUntil([&] { return !dialogs.boxes.empty() || timers.IsActive(TMR_FIVE_SEC_DELAY); }, 30000));
    ASSERT_TRUE(waitIdle());
    // Were the refusal missing, the reset would come now.
    timers.advance(kFiveSecDelayMs + 10000);
    settleEvents();

    ASSERT_EQ(dialogs.boxes.size(), 1u) << dialogs.texts().join(QStringLiteral(" | ")).toStdString();
    const QString box = dialogs.boxes[0].text;
    EXPECT_TRUE(box.startsWith(QStringLiteral("The package cannot be uploaded: "))) << box.toStdString();
    EXPECT_TRUE(box.contains(QString::fromLatin1(c.boxPart))) << box.toStdString();
    EXPECT_TRUE(box.endsWith(QStringLiteral("Nothing was written to the terminal."))) << box.toStdString();
    EXPECT_EQ(dialogs.boxes[0].icon, MessageIcon::Warning);
    EXPECT_TRUE(dialogs.questions.isEmpty());
    EXPECT_EQ(ftp->get(QStringLiteral("tffs0/version.txt")),
              QByteArray("SYS, 12.01\r\nIB, 01.02\r\nADE, 03.04\r\nCM, 2.10.4\r\n"));
    EXPECT_TRUE(flash() == flashBefore);
    // Only the version requests: no check disk, no reset.
    EXPECT_EQ(sim.zing().received(), QList<quint32>{4});
    EXPECT_FALSE(window->programEnded());
    EXPECT_FALSE(window->busy());
    EXPECT_TRUE(control<QPushButton>(QStringLiteral("cmdUpgrade"))->isEnabled());
    EXPECT_TRUE(logTexts()
                    .filter(QStringLiteral("[ ERROR ] : Error occurred in StartUploading() : The package "
                                           "cannot be uploaded"))
                    .size() == 1);
}

INSTANTIATE_TEST_SUITE_P(
    Packages, BadPackageTest,
    ::testing::Values(BadPackage{"VersionFileOfGarbage", QByteArray("\x00\x01\xff\xfe\x9c garbage\r\n", 15), "12.03",
                                 "fib0103.glo", "version.txt gives no system version"},
                      BadPackage{"VersionFileWithoutSys", "CM, 2.10.5\r\nIB, 01.03\r\n", "Unknown", "fib0103.glo",
                                 "version.txt gives no system version"},
                      BadPackage{"SysOfControlBytes", "SYS, 12\x01\x02\x7f\r\n", "12.03", "fib0103.glo",
                                 "the system version \"12???\" in version.txt is not a plain folder name"},
                      BadPackage{"SysLeavingTheWorkingDirectory", "SYS, ../12.03\r\n", "12.03", "fib0103.glo",
                                 "the system version \"../12.03\" in version.txt is not a plain folder name"},
                      BadPackage{"SysNamingASubfolder", "SYS, 12.03/old\r\n", "12.03/old", "fib0103.glo",
                                 "the system version \"12.03/old\" in version.txt is not a plain folder name"},
                      BadPackage{"IbNameWithALineBreak", "SYS, 12.03\r\n", "12.03", "fib\n0103.glo",
                                 "the IB file name \"fib?0103.glo\" is not a plain file name"},
                      BadPackage{"IbNameWithABackslash", "SYS, 12.03\r\n", "12.03", "fib\\0103.glo",
                                 "the IB file name \"fib\\0103.glo\" is not a plain file name"}),
    [](const ::testing::TestParamInfo<BadPackage>& info) { return std::string(info.param.name); });

} // namespace
