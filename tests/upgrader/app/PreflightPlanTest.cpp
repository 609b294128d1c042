/*
 * Nothing here needs a window or a server: the inputs are built in memory, and only the history
 * test touches a file. TerminalAndPackage gives the base input, which each case alters before
 * BuildUpgradePlan turns it into uploads, deletions, kept files and flash room. The same plan is
 * then printed by UpgradePlanLines and compared with the reported versions by VerifyAgainstPlan.
 * Listing sizes feed the room estimate, and the history tests cover writing finished upgrades and
 * reading them back.
 */
#include "app/PreflightPlan.h"
#include "app/UpgradeHistory.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

// The upgrade plan, the read-back check and the history records, as pure
// functions over the versions, the package and the terminal's listings.
namespace {

// A name is all the text after the time, so "READ ME" keeps its blank. Directories, the total line
// and lines whose size is not a number give no entry.
TEST(FlashListingTest, SizesAndFreeSpaceAsTheServersList)
{
    struct Case {
        const char* name;
        QString text;
        QMap<QString, qint64> sizes;
        // Empty when the listing has no "bytes free" line, which is not the same as 0 bytes free.
        std::optional<qint64> free;
    };
    const Case cases[] = {
        {"unix lines",
         QStringLiteral("-rw-r--r--   1 owner group      300000 Jan 03 10:00 skylan.bin\r\n"
                        "-rw-r--r--   1 owner group          9 Jan 03 10:00 READ ME\r\n"),
         {{QStringLiteral("skylan.bin"), 300000}, {QStringLiteral("READ ME"), 9}},
         std::nullopt},
        {"dos lines and the free space",
         QStringLiteral("01-03-27  10:00AM               250 skylan_2_10_4.bin\r\n"
                        "01-03-27  10:00AM       <DIR>          logs\r\n"
                        "          1048576 bytes free\r\n"),
         {{QStringLiteral("skylan_2_10_4.bin"), 250}},
         1048576},
        {"directories, totals and garbage are left out",
         QStringLiteral("total 12\ndrwxr-xr-x 2 o g 4096 Jan 03 10:00 sub\n-rw-r--r-- 1 o g x Jan 03 10:00 bad\n"
                        "gibberish\n"),
         {},
         std::nullopt},
        {"empty", QString(), {}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FlashListing listing = ParseFlashListing(c.text);
        EXPECT_EQ(listing.sizes, c.sizes);
        EXPECT_EQ(listing.freeBytes, c.free);
    }
}

// The terminal of the window tests: SYS 12.01 (CM 2.10.4, IB 01.02, ADE
// 03.04) and a package 12.03 (CM 2.10.5, IB 01.03, ADE 03.05).
PreflightInput TerminalAndPackage()
{
    PreflightInput input;
    input.terminalAddress = QStringLiteral("127.0.0.1");
    // The order is SYS, CM, IB, ADE, OIU, unlike version.txt, which has CM last. The OIU stays
    // unknown here, so plans cover only the terminal unless a test sets it.
    input.versions.current = {QStringLiteral("12.01"), QStringLiteral("2.10.4"), QStringLiteral("01.02"),
                              QStringLiteral("03.04"), UnknownVersion()};
    input.versions.newVersion = {QStringLiteral("12.03"), QStringLiteral("2.10.5"), QStringLiteral("01.03"),
                                 QStringLiteral("03.05"), UnknownVersion()};
    input.files.folder = QStringLiteral("/pkg/12.03");
    input.files.cmFile = QStringLiteral("skylan_2_10_5.bin");
    input.files.cmTag = QStringLiteral("2_10_5");
    input.files.ibFile = QStringLiteral("fib0103.glo");
    input.files.adeFile = QStringLiteral("ade0305.kro");
    input.packageSizes = {{input.files.cmFile, 250}, {input.files.ibFile, 130}, {input.files.adeFile, 99}};
    input.imageFileFound = true;
    input.imageName = QStringLiteral("/bin/skylan_2_10_4.bin");
    // One name for each decision: the image that image.txt points to, a leftover CM image, the old
    // IB and ADE files, and a file that is no component at all.
    input.nameListing =
        QStringLiteral("skylan_2_10_4.bin\r\nskylan_old.bin\r\nfib0102.glo\r\nade0304.kro\r\nREADME\r\n");
    return input;
}

// Keeps the order of the transfers, so comparing the result also checks the upload order.
QStringList Paths(const QList<PlannedTransfer>& transfers)
{
    QStringList paths;
    for (const PlannedTransfer& transfer : transfers)
        paths << transfer.remotePath;
    return paths;
}

// The cases share some rules. image.txt and version.txt are uploaded every time, in that order and
// after the components. The CM image in use is kept and other listed CM images are deleted. An old
// IB or ADE file is deleted only where a new one is uploaded, and README is never touched.
TEST(UpgradePlanTest, TheSameDecisionsAsTheUploadSteps)
{
    struct Case {
        const char* name;
        // Works on a fresh copy of the base input, so no case depends on another.
        std::function<void(PreflightInput&)> change;
        QStringList uploads;
        QStringList deletions;
        QStringList kept;
        // -1 means that the size is not checked.
        qint64 uploadBytes;
    };
    const QString versionFile = QStringLiteral("/tffs0/version.txt");
    const QString imageFile = QStringLiteral("/tffs0/image.txt");
    // "SYS, 12.03\r\nIB, 01.03\r\nADE, 03.05\r\nCM, 2.10.5\r\n" and "/bin/skylan_2_10_5.bin"
    const qint64 written = 47 + 22;
    const Case cases[] = {
        {"every component newer",
         [](PreflightInput&) {},
         {QStringLiteral("/tffs0/bin/skylan_2_10_5.bin"), QStringLiteral("/tffs0/bin/fib0103.glo"),
          QStringLiteral("/tffs0/bin/ade0305.kro"), imageFile, versionFile},
         {QStringLiteral("/tffs0/bin/skylan_old.bin"), QStringLiteral("/tffs0/bin/fib0102.glo"),
          QStringLiteral("/tffs0/bin/ade0304.kro")},
         {QStringLiteral("/tffs0/bin/skylan_2_10_4.bin"), QStringLiteral("/tffs0/bin/README")},
         250 + 130 + 99 + written},
        {"same versions: only the version and image files",
         [](PreflightInput& in) { in.versions.newVersion = in.versions.current; },
         {imageFile, versionFile},
         {QStringLiteral("/tffs0/bin/skylan_old.bin")},
         {QStringLiteral("/tffs0/bin/skylan_2_10_4.bin"), QStringLiteral("/tffs0/bin/fib0102.glo"),
          QStringLiteral("/tffs0/bin/ade0304.kro"), QStringLiteral("/tffs0/bin/README")},
         -1},
        {"BOOTROM: every file, whatever the versions",
         [](PreflightInput& in) {
             // With equal versions, only bootromMode can be the cause of the component uploads.
             in.versions.newVersion = in.versions.current;
             in.bootromMode = true;
         },
         {QStringLiteral("/tffs0/bin/skylan_2_10_5.bin"), QStringLiteral("/tffs0/bin/fib0103.glo"),
          QStringLiteral("/tffs0/bin/ade0305.kro"), imageFile, versionFile},
         {QStringLiteral("/tffs0/bin/skylan_old.bin"), QStringLiteral("/tffs0/bin/fib0102.glo"),
          QStringLiteral("/tffs0/bin/ade0304.kro")},
         {QStringLiteral("/tffs0/bin/skylan_2_10_4.bin"), QStringLiteral("/tffs0/bin/README")},
         -1},
        {"no image.txt: the factory image is the one kept",
         [](PreflightInput& in) {
             // With no image.txt to name the running image, skylan.bin is the one to keep, and
             // skylan_2_10_4.bin, kept in the other cases, is now deleted.
             in.imageFileFound = false;
             in.imageName.clear();
             in.nameListing = QStringLiteral("skylan.bin\r\nskylan_2_10_4.bin\r\n");
         },
         {QStringLiteral("/tffs0/bin/skylan_2_10_5.bin"), QStringLiteral("/tffs0/bin/fib0103.glo"),
          QStringLiteral("/tffs0/bin/ade0305.kro"), imageFile, versionFile},
         {QStringLiteral("/tffs0/bin/skylan_2_10_4.bin")},
         {QStringLiteral("/tffs0/bin/skylan.bin")},
         -1},
        {"a package without IB and ADE files",
         [](PreflightInput& in) {
             // The package's versions are still newer, but with no file to send, the terminal's IB
             // and ADE files must stay.
             in.files.ibFile.clear();
             in.files.adeFile.clear();
         },
         {QStringLiteral("/tffs0/bin/skylan_2_10_5.bin"), imageFile, versionFile},
         {QStringLiteral("/tffs0/bin/skylan_old.bin")},
         {QStringLiteral("/tffs0/bin/skylan_2_10_4.bin"), QStringLiteral("/tffs0/bin/fib0102.glo"),
          QStringLiteral("/tffs0/bin/ade0304.kro"), QStringLiteral("/tffs0/bin/README")},
         -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PreflightInput input = TerminalAndPackage();
        c.change(input);
        const UpgradePlan plan = BuildUpgradePlan(input);
        EXPECT_EQ(Paths(plan.uploads), c.uploads);
        EXPECT_EQ(plan.deletions, c.deletions);
        EXPECT_EQ(plan.kept, c.kept);
        if (c.uploadBytes >= 0) {
            EXPECT_EQ(plan.uploadBytes, c.uploadBytes);
        }
        // No long listing is set in these cases, so the free space is not known.
        EXPECT_EQ(plan.room, FlashRoom::Unknown);
    }
}

// Room is judged by free space plus the bytes the deletions give back, against the 548 bytes to
// upload. With 0 free and 1200 given back it is enough; with 100 free and 10 given back, 110 is
// not.
TEST(UpgradePlanTest, RoomComesFromTheListingsFreeSpaceAndWhatTheDeletionsGiveBack)
{
    struct Case {
        const char* name;
        std::optional<QString> longListing;
        FlashRoom room;
        qint64 freed;
    };
    // Only files due for deletion count: 1000 + 200 = 1200. README's 5000 bytes are left out
    // because it is kept, and ade0304.kro adds nothing because this listing gives no size for it.
    const QString files = QStringLiteral("-rw-r--r-- 1 o g 1000 Jan 03 10:00 skylan_old.bin\r\n"
                                         "-rw-r--r-- 1 o g 200 Jan 03 10:00 fib0102.glo\r\n"
                                         "-rw-r--r-- 1 o g 5000 Jan 03 10:00 README\r\n");
    const Case cases[] = {
        {"no long listing", std::nullopt, FlashRoom::Unknown, 0},
        {"a listing without free space", files, FlashRoom::Unknown, 1200},
        // 548 bytes to upload, 1200 given back by the deletions.
        {"enough once the old files are gone", files + QStringLiteral("0 bytes free\r\n"), FlashRoom::Enough, 1200},
        {"not enough", QStringLiteral("-rw-r--r-- 1 o g 10 Jan 03 10:00 skylan_old.bin\r\n100 bytes free\r\n"),
         FlashRoom::NotEnough, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PreflightInput input = TerminalAndPackage();
        input.longListing = c.longListing;
        const UpgradePlan plan = BuildUpgradePlan(input);
        EXPECT_EQ(plan.room, c.room);
        EXPECT_EQ(plan.freedBytes, c.freed);
    }
}

TEST(UpgradePlanTest, LinesNameEveryComponentFileAndTheRoom)
{
    PreflightInput input = TerminalAndPackage();
    // The OIU file's 180 bytes do not go to the terminal's flash, so the size line below stays at
    // 548: 250 + 130 + 99 for the components and 69 for the two text files.
    input.files.oiuFile = QStringLiteral("RE500_OIU_app-01.03.tar.gz");
    input.packageSizes.insert(input.files.oiuFile, 180);
    input.versions.current[kComponentOiu] = QStringLiteral("01.02");
    input.versions.newVersion[kComponentOiu] = QStringLiteral("01.03");
    input.oiuUpdatePending = true;
    const QStringList lines = UpgradePlanLines(BuildUpgradePlan(input));
    // The check is for whole lines, so each text must match to the last character; their order is
    // not checked.
    for (const char* line : {
             "Upgrade plan for the terminal at 127.0.0.1",
             "SYS  12.01 -> 12.03: version.txt written",
             "CM   2.10.4 -> 2.10.5: upload skylan_2_10_5.bin (250 bytes)",
             "IB   01.02 -> 01.03: upload fib0103.glo (130 bytes)",
             "ADE  03.04 -> 03.05: upload ade0305.kro (99 bytes)",
             "OIU  01.02 -> 01.03: upload RE500_OIU_app-01.03.tar.gz (180 bytes)",
             "Upload /tffs0/bin/skylan_2_10_5.bin (250 bytes)",
             "Upload /tffs0/version.txt (47 bytes)",
             "Delete /tffs0/bin/skylan_old.bin",
             "Keep /tffs0/bin/skylan_2_10_4.bin",
             "Keep /tffs0/bin/README",
             "Size: 548 bytes to upload to the terminal",
             "Room on the flash: unknown (the terminal's listing does not give its free space)",
         })
        EXPECT_TRUE(lines.contains(QString::fromLatin1(line))) << line << "\n" << lines.join(u'\n').toStdString();

    // An OIU that was not asked (the dry run, or an operator who said there is none) is not uploaded.
    input.oiuUpdatePending = false;
    // The package still has 01.03, and the line must show that version even though nothing is
    // uploaded.
    input.versions.current[kComponentOiu] = UnknownVersion();
    EXPECT_TRUE(UpgradePlanLines(BuildUpgradePlan(input))
                    .contains(QStringLiteral("OIU  Unknown -> 01.03: not uploaded (the OIU was not asked for its "
                                             "version)")));
}

// Every difference is named with the reported and the expected version, in the order SYS, CM, IB,
// ADE, joined by semicolons. The OIU is unknown in this plan and does not appear in the texts.
TEST(VerifyAgainstPlanTest, VerifiedOnlyWhenEveryComponentReportsItsNewVersion)
{
    const UpgradePlan plan = BuildUpgradePlan(TerminalAndPackage());
    const ComponentVersions::Set upgraded = {QStringLiteral("12.03"), QStringLiteral("2.10.5"), QStringLiteral("01.03"),
                                             QStringLiteral("03.05"), UnknownVersion()};
    struct Case {
        const char* name;
        bool answered;
        std::function<void(ComponentVersions::Set&)> change;
        bool verified;
        QString text;
    };
    const Case cases[] = {
        {"all new", true, [](ComponentVersions::Set&) {}, true,
         QStringLiteral("Versions verified: SYS 12.03, CM 2.10.5, IB 01.03, ADE 03.05.")},
        {"the old CM image still runs", true, [](ComponentVersions::Set& s) { s[kComponentCm] = "2.10.4"; }, false,
         QStringLiteral("Versions not verified: CM reports 2.10.4, expected 2.10.5.")},
        {"back in its boot loader, without its version file", true,
         [](ComponentVersions::Set& s) {
             // A boot loader still answers, so this is reported as four wrong versions and not as
             // a lack of reply.
             s = ComponentVersions::AllUnknown();
             s[kComponentCm] = QStringLiteral("BOOTROM MODE");
         },
         false,
         QStringLiteral("Versions not verified: SYS reports Unknown, expected 12.03; CM reports BOOTROM MODE, "
                        "expected 2.10.5; IB reports Unknown, expected 01.03; ADE reports Unknown, expected 03.05.")},
        {"no answer", false, [](ComponentVersions::Set&) {}, false,
         QStringLiteral("Versions not verified: the terminal did not answer.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VersionReadBack readBack;
        readBack.answered = c.answered;
        readBack.failure = QStringLiteral("the terminal did not answer.");
        // Set even for the case without an answer, where the versions all look right: the result
        // must follow the answered flag. In the same way the failure text is present in every case
        // and must be ignored once the terminal has answered.
        readBack.reported = upgraded;
        c.change(readBack.reported);
        const VerificationResult result = VerifyAgainstPlan(plan, readBack);
        EXPECT_EQ(result.verified, c.verified);
        EXPECT_EQ(result.text, c.text);
    }

    // A CM image that is not uploaded keeps running: the old version is the expected one.
    PreflightInput sameCm = TerminalAndPackage();
    sameCm.versions.newVersion[kComponentCm] = sameCm.versions.current[kComponentCm];
    VersionReadBack readBack;
    readBack.answered = true;
    readBack.reported = upgraded;
    // Only the CM is put back to 2.10.4, which this plan expects because its package has the same
    // CM version.
    readBack.reported[kComponentCm] = QStringLiteral("2.10.4");
    EXPECT_TRUE(VerifyAgainstPlan(BuildUpgradePlan(sameCm), readBack).verified);
}

// A record must fit on one line, because the history is read line by line and a bad line may cost
// only itself. The serial is left unset on purpose of the check below: it reads back as "unknown".
TEST(UpgradeHistoryTest, RecordsRoundTripOneLineEachAndStrangeLinesAreSkipped)
{
    UpgradeRecord record;
    record.time = QDateTime(QDate(2027, 1, 3), QTime(10, 0, 5), Qt::UTC);
    record.address = QStringLiteral("127.0.0.1");
    record.oldVersions[kComponentSys] = QStringLiteral("12.01");
    record.newVersions[kComponentSys] = QStringLiteral("12.03");
    record.oldVersions[kComponentCm] = QStringLiteral("2.10.4");
    record.newVersions[kComponentCm] = QStringLiteral("2.10.5");
    record.result = QStringLiteral("verified");
    // The quotes and the line break must be escaped when written and come back unchanged, or the
    // record would spill over two lines.
    record.detail = QStringLiteral("Versions verified: \"all\"\r\nof them");
    record.durationSec = 42;

    const QByteArray line = HistoryLine(record);
    EXPECT_FALSE(line.contains('\n'));
    const auto back = ParseHistoryLine(line);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->time, record.time);
    EXPECT_EQ(back->serial, QStringLiteral("unknown"));
    EXPECT_EQ(back->address, record.address);
    EXPECT_EQ(back->oldVersions, record.oldVersions);
    EXPECT_EQ(back->newVersions, record.newVersions);
    EXPECT_EQ(back->result, record.result);
    EXPECT_EQ(back->detail, record.detail);
    EXPECT_EQ(back->durationSec, 42);
    // Only SYS and CM were given versions, and the list text leaves the other components out.
    EXPECT_EQ(HistoryListText(*back),
              QStringLiteral("2027-01-03 10:00:05 UTC  127.0.0.1 (serial unknown)  verified  42 s  SYS 12.01 -> "
                             "12.03, CM 2.10.4 -> 2.10.5"));

    // The second is valid JSON but not an object. The third has a result without a time and the
    // fourth a time without a result, so neither field is enough alone.
    for (const QByteArray& bad : {QByteArray("not json"), QByteArray("[1,2]"), QByteArray("{\"result\":\"x\"}"),
                                  QByteArray("{\"time\":\"2027-01-03T10:00:05Z\"}"), QByteArray()})
        EXPECT_FALSE(ParseHistoryLine(bad).has_value()) << bad.constData();

    QTemporaryDir dir;
    CUpgradeHistory history(dir.path());
    // Before the first record there is no file, and reading gives an empty list.
    EXPECT_TRUE(history.Read().isEmpty());
    ASSERT_TRUE(history.Append(record));
    {
        // The block closes the file before the next Append, and the stray text ends with a line
        // break, so the following record starts on a line of its own.
        QFile file(history.filePath());
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write("half a line\n");
    }
    record.result = QStringLiteral("failed");
    ASSERT_TRUE(history.Append(record));
    const QList<UpgradeRecord> records = history.Read();
    // Both good records survive the stray line between them and come back in the order they were
    // added.
    ASSERT_EQ(records.size(), 2);
    EXPECT_EQ(records[0].result, QStringLiteral("verified"));
    EXPECT_EQ(records[1].result, QStringLiteral("failed"));
}

} // namespace
