#include "package/UploadPlan.h"

#include <gtest/gtest.h>

namespace {

// A package with every file, on a terminal one version behind in each.
class PackageUploadPlanTest : public ::testing::Test {
  protected:
    PackageUploadPlanTest()
    {
        files.folder = QStringLiteral("/pkg/03.05");
        files.cmFile = QStringLiteral("skylan_2_10_4.bin");
        files.cmTag = QStringLiteral("2_10_4");
        files.ibFile = QStringLiteral("fib0102.glo");
        files.adeFile = QStringLiteral("ade0304.kro");
        versions.newVersion = {QStringLiteral("03.05"), QStringLiteral("2.10.4"), QStringLiteral("01.02"),
                               QStringLiteral("03.04"), UnknownVersion()};
        versions.current = {QStringLiteral("03.04"), QStringLiteral("2.10.3"), QStringLiteral("01.01"),
                            QStringLiteral("03.03"), UnknownVersion()};
    }

    PackageFiles files;
    ComponentVersions versions;
    const QStringList flashFileList{QStringLiteral("/bin/skylan_2_10_3.bin"), QStringLiteral("/bin/fib0101.glo"),
                                    QStringLiteral(" "), QStringLiteral("/bin/ade0303.kro"),
                                    QStringLiteral("/bin/fib0100.glo")};
};

struct CmCase {
    const char* current;
    bool hasFile;
    bool imageFileFound;
    bool bootromMode;
    bool upload;
};

class PackageCmUploadTest : public PackageUploadPlanTest, public ::testing::WithParamInterface<CmCase> {};

TEST_P(PackageCmUploadTest, SkipOnlyWhatTheTerminalRuns)
{
    const CmCase& c = GetParam();
    versions.current[kComponentCm] = QString::fromLatin1(c.current);
    if (!c.hasFile) {
        files.cmFile.clear();
        files.cmTag.clear();
        versions.newVersion[kComponentCm] = UnknownVersion();
    }
    const UploadDecision decision = PlanSkylanBinUpload(files, versions, c.imageFileFound, c.bootromMode);

    EXPECT_EQ(decision.upload, c.upload);
    EXPECT_EQ(decision.status, QStringLiteral("Uploading CM file to Terminal..."));
    const QString transition = QStringLiteral(" CM from ") + QString::fromLatin1(c.current) + QStringLiteral(" to ") +
                               versions.newVersion[kComponentCm];
    EXPECT_EQ(decision.logText, (c.upload ? QStringLiteral("[ function call ] : Update")
                                          : QStringLiteral("[ function call ] : Skip updating")) +
                                    transition);
    EXPECT_TRUE(decision.deleteFirst.isEmpty());
    if (c.upload) {
        EXPECT_EQ(decision.localPath, QStringLiteral("/pkg/03.05/skylan_2_10_4.bin"));
        EXPECT_EQ(decision.remoteName, QStringLiteral("/bin/skylan_2_10_4.bin"));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, PackageCmUploadTest,
                         ::testing::Values(CmCase{"2.10.4", true, true, false, false},
                                           // Without image.txt the terminal may run /bin/skylan.bin.
                                           CmCase{"2.10.4", true, false, false, true},
                                           CmCase{"2.10.4", true, true, true, true},
                                           CmCase{"2.10.3", true, true, false, true},
                                           CmCase{"2.10.3", false, false, true, false}));

TEST_F(PackageUploadPlanTest, IbReplacesEveryGloFileOfTheFlash)
{
    const UploadDecision decision = PlanGloUpload(files, versions, false, flashFileList);
    EXPECT_TRUE(decision.upload);
    EXPECT_EQ(decision.status, QStringLiteral("Uploading IB file to terminal..."));
    EXPECT_EQ(decision.logText, QStringLiteral("[ function call ] : Update IB from 01.01 to 01.02"));
    EXPECT_EQ(decision.deleteFirst,
              QStringList({QStringLiteral("/bin/fib0101.glo"), QStringLiteral("/bin/fib0100.glo")}));
    EXPECT_EQ(decision.localPath, QStringLiteral("/pkg/03.05/fib0102.glo"));
    EXPECT_EQ(decision.remoteName, QStringLiteral("/bin/fib0102.glo"));
}

TEST_F(PackageUploadPlanTest, AdeReplacesEveryKroFileOfTheFlash)
{
    const UploadDecision decision = PlanKroUpload(files, versions, false, flashFileList);
    EXPECT_TRUE(decision.upload);
    EXPECT_EQ(decision.status, QStringLiteral("Uploading ADE file to terminal..."));
    EXPECT_EQ(decision.logText, QStringLiteral("[ function call ] : Update ADE from 03.03 to 03.04"));
    EXPECT_EQ(decision.deleteFirst, QStringList({QStringLiteral("/bin/ade0303.kro")}));
    EXPECT_EQ(decision.localPath, QStringLiteral("/pkg/03.05/ade0304.kro"));
    EXPECT_EQ(decision.remoteName, QStringLiteral("/bin/ade0304.kro"));
}

TEST_F(PackageUploadPlanTest, EqualIbAndAdeAreSkippedExceptInBootrom)
{
    versions.current = versions.newVersion;
    const UploadDecision ib = PlanGloUpload(files, versions, false, flashFileList);
    const UploadDecision ade = PlanKroUpload(files, versions, false, flashFileList);
    EXPECT_FALSE(ib.upload);
    EXPECT_FALSE(ade.upload);
    EXPECT_TRUE(ib.deleteFirst.isEmpty());
    EXPECT_EQ(ib.logText, QStringLiteral("[ function call ] : Skip updating IB from 01.02 to 01.02"));
    EXPECT_EQ(ade.logText, QStringLiteral("[ function call ] : Skip updating ADE from 03.04 to 03.04"));

    EXPECT_TRUE(PlanGloUpload(files, versions, true, flashFileList).upload);
    EXPECT_TRUE(PlanKroUpload(files, versions, true, flashFileList).upload);
}

TEST_F(PackageUploadPlanTest, MissingPackageFilesAreNeverUploaded)
{
    files.ibFile.clear();
    files.adeFile.clear();
    versions.newVersion[kComponentIb] = UnknownVersion();
    versions.newVersion[kComponentAde] = UnknownVersion();
    const UploadDecision ib = PlanGloUpload(files, versions, true, flashFileList);
    const UploadDecision ade = PlanKroUpload(files, versions, true, flashFileList);
    EXPECT_FALSE(ib.upload);
    EXPECT_FALSE(ade.upload);
    EXPECT_TRUE(ib.deleteFirst.isEmpty());
    EXPECT_TRUE(ade.deleteFirst.isEmpty());
    EXPECT_EQ(ib.logText, QStringLiteral("[ function call ] : Skip updating IB from 01.01 to Unknown"));
}

TEST_F(PackageUploadPlanTest, BootromTerminalGetsEveryComponent)
{
    versions.current = ComponentVersions::AllUnknown();
    versions.current[kComponentCm] = versions.newVersion[kComponentCm];
    versions.current[kComponentIb] = versions.newVersion[kComponentIb];
    versions.current[kComponentAde] = versions.newVersion[kComponentAde];
    EXPECT_TRUE(PlanSkylanBinUpload(files, versions, true, true).upload);
    EXPECT_TRUE(PlanGloUpload(files, versions, true, flashFileList).upload);
    EXPECT_TRUE(PlanKroUpload(files, versions, true, flashFileList).upload);
}

TEST_F(PackageUploadPlanTest, ImageAndVersionFilesForTheTerminal)
{
    const WrittenFile image = PlanImageFile(files);
    EXPECT_TRUE(image.send);
    EXPECT_EQ(image.status, QStringLiteral("Uploading version file to terminal..."));
    EXPECT_EQ(image.localName, QStringLiteral("image.txt"));
    EXPECT_EQ(image.contents, QByteArray("/bin/skylan_2_10_4.bin"));
    EXPECT_EQ(image.remoteName, QStringLiteral("/image.txt"));
    EXPECT_EQ(FlashDirectory(), QStringLiteral("/tffs0"));

    const WrittenFile version = PlanVersionFile(versions);
    EXPECT_TRUE(version.send);
    EXPECT_EQ(version.status, QStringLiteral("Uploading version file to terminal..."));
    EXPECT_EQ(version.localName, QStringLiteral("version_new.txt"));
    EXPECT_EQ(version.contents, QByteArray("SYS, 03.05\r\nIB, 01.02\r\nADE, 03.04\r\nCM, 2.10.4\r\n"));
    EXPECT_EQ(version.remoteName, QStringLiteral("/version.txt"));
}

TEST_F(PackageUploadPlanTest, NoImageFileWithoutACmImage)
{
    // "/bin/skylan_.bin" would send the terminal to an image that does not exist.
    files.cmFile.clear();
    files.cmTag.clear();
    EXPECT_FALSE(PlanImageFile(files).send);
}

} // namespace
