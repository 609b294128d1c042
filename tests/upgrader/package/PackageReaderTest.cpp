#include "package/PackageReader.h"
#include "PackageTestShell.h"
#include "package/MainteNoModel.h"
#include "package/TerminalVersionFiles.h"
#include "package/UploadPlan.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString kAdeWarning = QStringLiteral(" There is more than one ade*.kro file in the application's home "
                                           "directory.\r\nPlease make sure there is and there is only one ade*.kro "
                                           "file in that directory.");

// A working directory laid out as a firmware package: version.txt and the
// folder named after the system version.
class PackageReaderTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        work = root.path() + QStringLiteral("/work");
        ASSERT_TRUE(QDir().mkpath(work));
    }

    void Write(const QString& relativePath, const QByteArray& contents = "data")
    {
        const QString path = QDir(work).filePath(relativePath);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(contents);
    }

    void WriteFullPackage()
    {
        Write(QStringLiteral("version.txt"), "SYS, 03.05\r\n");
        Write(QStringLiteral("03.05/skylan_2_10_4.bin"));
        Write(QStringLiteral("03.05/fib0102.glo"));
        Write(QStringLiteral("03.05/ade0304.kro"));
        Write(QStringLiteral("03.05/RE500_OIU_app-01.02.tar.gz"));
    }

    void Read() { reader.ReadFileVersions(); }
    QString NewVersion(int index) const { return reader.newVersion(index); }
    QStringList Warnings() const
    {
        QStringList texts;
        for (const auto& message : shell.messages) {
            EXPECT_EQ(message.icon, MessageIcon::Warning);
            texts << message.text;
        }
        return texts;
    }

    QTemporaryDir root;
    QString work;
    CPackageTestShell shell;
    ComponentVersions versions;
    CPackageReader reader{shell, versions, root.path() + QStringLiteral("/work")};
};

TEST_F(PackageReaderTest, ReadsEveryComponentOfAPackage)
{
    WriteFullPackage();
    Read();

    EXPECT_EQ(versions.newVersion,
              (ComponentVersions::Set{QStringLiteral("03.05"), QStringLiteral("2.10.4"), QStringLiteral("01.02"),
                                      QStringLiteral("03.04"), QStringLiteral("01.02")}));
    EXPECT_EQ(NewVersion(kComponentCm), QStringLiteral("2.10.4"));
    const PackageFiles& files = reader.files();
    EXPECT_EQ(files.folder, QDir(work).absoluteFilePath(QStringLiteral("03.05")));
    EXPECT_EQ(files.cmFile, QStringLiteral("skylan_2_10_4.bin"));
    EXPECT_EQ(files.cmTag, QStringLiteral("2_10_4"));
    EXPECT_EQ(files.ibFile, QStringLiteral("fib0102.glo"));
    EXPECT_EQ(files.adeFile, QStringLiteral("ade0304.kro"));
    EXPECT_EQ(files.oiuFile, QStringLiteral("RE500_OIU_app-01.02.tar.gz"));
    EXPECT_TRUE(QFile::exists(files.LocalPath(files.ibFile)));
    EXPECT_TRUE(shell.messages.empty());
    EXPECT_TRUE(versions.current == ComponentVersions::AllUnknown());
}

TEST_F(PackageReaderTest, TwoAdeFilesStopTheReadingBeforeTheOiu)
{
    WriteFullPackage();
    Write(QStringLiteral("03.05/ade0305.kro"));
    Read();

    EXPECT_EQ(Warnings(), QStringList{kAdeWarning});
    EXPECT_EQ(NewVersion(kComponentAde), UnknownVersion());
    EXPECT_EQ(NewVersion(kComponentOiu), UnknownVersion());
    EXPECT_TRUE(reader.files().adeFile.isEmpty());
    EXPECT_TRUE(reader.files().oiuFile.isEmpty());
    EXPECT_EQ(NewVersion(kComponentCm), QStringLiteral("2.10.4"));
    EXPECT_EQ(NewVersion(kComponentIb), QStringLiteral("01.02"));
}

TEST_F(PackageReaderTest, TwoCmImagesLeaveNoCmImage)
{
    WriteFullPackage();
    Write(QStringLiteral("03.05/skylan_2_10_5.bin"));
    Read();

    EXPECT_EQ(Warnings(), QStringList{QStringLiteral(
                              "There is more than one skylan*.bin file in the application's home directory.\r\nPlease "
                              "make sure there is and there is only one binary file in that directory.")});
    EXPECT_EQ(NewVersion(kComponentCm), UnknownVersion());
    EXPECT_TRUE(reader.files().cmTag.isEmpty());
    EXPECT_EQ(NewVersion(kComponentOiu), QStringLiteral("01.02"));
}

TEST_F(PackageReaderTest, TwoIbFilesWarnButTheFirstIsUsed)
{
    WriteFullPackage();
    Write(QStringLiteral("03.05/fib0101.glo"));
    Read();

    EXPECT_EQ(Warnings(), QStringList{QStringLiteral(
                              " There is more than one fib*.glo file in the application's home directory.\r\nPlease "
                              "make sure there is and there is only one fib*.glo file in that directory.")});
    EXPECT_EQ(reader.files().ibFile, QStringLiteral("fib0101.glo"));
    EXPECT_EQ(NewVersion(kComponentIb), QStringLiteral("01.01"));
}

TEST_F(PackageReaderTest, TwoOiuPackagesLeaveNoOiuPackage)
{
    WriteFullPackage();
    Write(QStringLiteral("03.05/RE500_OIU_app-01.03.tar.gz"));
    Read();

    EXPECT_EQ(Warnings(), QStringList{QStringLiteral(
                              " There is more than one RE500_OIU_app-*.tar.gz file in the application's home "
                              "directory.\r\nPlease make sure there is and there is only one RE500_OIU_app-*.tar.gz "
                              "file in that directory.")});
    EXPECT_EQ(NewVersion(kComponentOiu), UnknownVersion());
    EXPECT_TRUE(reader.files().oiuFile.isEmpty());
    EXPECT_EQ(NewVersion(kComponentAde), QStringLiteral("03.04"));
}

TEST_F(PackageReaderTest, OiuPackageWithoutTheHyphenIsTaken)
{
    Write(QStringLiteral("version.txt"), "SYS, 12.03\r\n");
    Write(QStringLiteral("12.03/RE500_OIU_app.tar.gz"));
    Read();

    EXPECT_EQ(reader.files().oiuFile, QStringLiteral("RE500_OIU_app.tar.gz"));
    EXPECT_NE(NewVersion(kComponentOiu), UnknownVersion());
    EXPECT_TRUE(shell.messages.empty());
}

TEST_F(PackageReaderTest, WithoutVersionFileThePackageFolderIsCalledUnknown)
{
    Write(QStringLiteral("Unknown/fib0102.glo"));
    Read();

    EXPECT_EQ(NewVersion(kComponentSys), UnknownVersion());
    EXPECT_EQ(reader.files().ibFile, QStringLiteral("fib0102.glo"));
    EXPECT_EQ(NewVersion(kComponentCm), UnknownVersion());
}

TEST_F(PackageReaderTest, VersionTextLeadingOutsideTheWorkingDirectoryIsRefused)
{
    for (const QByteArray& sys : {QByteArray("../outside"), QByteArray(".."), QByteArray("03/05")}) {
        SCOPED_TRACE(sys.constData());
        Write(QStringLiteral("version.txt"), "SYS, " + sys + "\r\n");
        // A package where the version text points: it must not be read.
        ASSERT_TRUE(QDir().mkpath(QDir(work).filePath(QString::fromLatin1(sys))));
        Write(QString::fromLatin1(sys) + QStringLiteral("/fib0102.glo"));
        Write(QString::fromLatin1(sys) + QStringLiteral("/skylan_2_10_4.bin"));
        shell.logs.clear();
        Read();

        EXPECT_EQ(NewVersion(kComponentSys), QString::fromLatin1(sys));
        EXPECT_TRUE(reader.files().folder.isEmpty());
        EXPECT_TRUE(reader.files().ibFile.isEmpty());
        EXPECT_EQ(NewVersion(kComponentIb), UnknownVersion());
        EXPECT_EQ(NewVersion(kComponentCm), UnknownVersion());
        EXPECT_EQ(shell.logs.filter(QStringLiteral("4 [ ERROR ] : ")).size(), 1);
    }
}

TEST_F(PackageReaderTest, CmImageWithoutAVersionTagIsNotUsed)
{
    Write(QStringLiteral("version.txt"), "SYS, 03.05\r\n");
    Write(QStringLiteral("03.05/skylan.bin"));
    Read();

    EXPECT_TRUE(reader.files().cmFile.isEmpty());
    EXPECT_EQ(NewVersion(kComponentCm), UnknownVersion());
    EXPECT_FALSE(PlanImageFile(reader.files()).send);
}

TEST_F(PackageReaderTest, ReadingAgainForgetsFilesThatAreGone)
{
    WriteFullPackage();
    Read();
    ASSERT_TRUE(QFile::remove(QDir(work).filePath(QStringLiteral("03.05/ade0304.kro"))));
    Write(QStringLiteral("version.txt"), "SYS, 03.06\r\n");
    Write(QStringLiteral("03.06/fib0200.glo"));
    Read();

    EXPECT_EQ(NewVersion(kComponentSys), QStringLiteral("03.06"));
    EXPECT_EQ(reader.files().ibFile, QStringLiteral("fib0200.glo"));
    EXPECT_EQ(NewVersion(kComponentIb), QStringLiteral("02.00"));
    EXPECT_EQ(NewVersion(kComponentCm), UnknownVersion());
    EXPECT_EQ(NewVersion(kComponentAde), UnknownVersion());
    EXPECT_EQ(NewVersion(kComponentOiu), UnknownVersion());
    EXPECT_TRUE(reader.files().cmFile.isEmpty());
}

TEST_F(PackageReaderTest, CurrentVersionsAreTakenAndShown)
{
    Write(QStringLiteral("version_current.txt"), "SYS, 03.05\r\nCM, 2.10.4\r\nIB, 01.02\r\nADE, 03.04\r\n");
    const QString path = QDir(work).filePath(QStringLiteral("version_current.txt"));

    ReadCurrentVersionFile(path, false, versions, shell);
    EXPECT_EQ(shell.currentVersions, (QMap<int, QString>{{kComponentSys, QStringLiteral("03.05")},
                                                         {kComponentIb, QStringLiteral("01.02")},
                                                         {kComponentAde, QStringLiteral("03.04")}}));
    EXPECT_EQ(versions.current[kComponentCm], UnknownVersion());
    EXPECT_EQ(versions.current[kComponentAde], QStringLiteral("03.04"));

    ReadCurrentVersionFile(path, true, versions, shell);
    EXPECT_EQ(shell.currentVersions.value(kComponentCm), QStringLiteral("2.10.4"));
    EXPECT_EQ(versions.current[kComponentCm], QStringLiteral("2.10.4"));
}

TEST_F(PackageReaderTest, MissingTerminalFilesChangeNothing)
{
    ReadCurrentVersionFile(QDir(work).filePath(QStringLiteral("version_current.txt")), true, versions, shell);
    EXPECT_TRUE(shell.currentVersions.isEmpty());
    EXPECT_TRUE(versions.current == ComponentVersions::AllUnknown());
    EXPECT_EQ(ReadImageFile(QDir(work).filePath(QStringLiteral("image.txt"))), QString());

    Write(QStringLiteral("image.txt"), "/bin/skylan_2_10_4.bin\r\n");
    EXPECT_EQ(ReadImageFile(QDir(work).filePath(QStringLiteral("image.txt"))),
              QStringLiteral("/bin/skylan_2_10_4.bin"));
}

TEST_F(PackageReaderTest, CheckCompatibilityShowsTheModelsAsCritical)
{
    versions.current[kComponentSys] = QStringLiteral("03.05");
    versions.newVersion[kComponentSys] = QStringLiteral("12.03");
    EXPECT_FALSE(CheckCompatibility(versions, shell));
    ASSERT_EQ(shell.messages.size(), 1u);
    EXPECT_EQ(shell.messages[0].text,
              QStringLiteral("This upgrader must be used for MERA-L1.\r\nPlease download the upgrader for MERA-S1."));
    EXPECT_EQ(shell.messages[0].icon, MessageIcon::Critical);
    EXPECT_TRUE(shell.messages[0].title.isEmpty());

    versions.current[kComponentSys] = UnknownVersion();
    EXPECT_TRUE(CheckCompatibility(versions, shell));
    EXPECT_EQ(shell.messages.size(), 1u);
}

TEST_F(PackageReaderTest, WrittenFilesReplaceOlderOnes)
{
    Write(QStringLiteral("image.txt"), "an older and much longer image file\r\n");
    WrittenFile image;
    image.localName = QStringLiteral("image.txt");
    image.contents = "/bin/skylan_2_10_4.bin";
    ASSERT_TRUE(WriteLocalFile(image, work));

    QFile file(QDir(work).filePath(QStringLiteral("image.txt")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("/bin/skylan_2_10_4.bin"));
}

TEST(PackageMainteNoTest, OiuRowOnlyWithAnOiuPackage)
{
    ComponentVersions versions;
    versions.newVersion = {QStringLiteral("12.03"), QStringLiteral("2.10.4"), QStringLiteral("01.02"),
                           QStringLiteral("03.04"), UnknownVersion()};
    versions.current[kComponentIb] = QStringLiteral("01.01");
    versions.current[kComponentOiu] = QStringLiteral("01.01");

    MainteNoModel model = BuildMainteNoModel(versions);
    EXPECT_EQ(model.caption, QStringLiteral("Skylan Maintenance No."));
    EXPECT_EQ(model.newHeader, QStringLiteral("New maintenance No.:"));
    EXPECT_EQ(model.currentHeader, QStringLiteral("Current maintenance No.:"));
    ASSERT_EQ(model.rows.size(), 3u);
    EXPECT_EQ(model.rows[0].label, QStringLiteral("CM:"));
    EXPECT_EQ(model.rows[0].newVersion, QStringLiteral("2.10.4"));
    EXPECT_EQ(model.rows[0].currentVersion, UnknownVersion());
    EXPECT_EQ(model.rows[1].label, QStringLiteral("IB:"));
    EXPECT_EQ(model.rows[1].currentVersion, QStringLiteral("01.01"));
    EXPECT_EQ(model.rows[2].label, QStringLiteral("ADE:"));
    EXPECT_EQ(model.rows[2].newVersion, QStringLiteral("03.04"));
    EXPECT_EQ(model.extraHeightTwips, 0);

    versions.newVersion[kComponentOiu] = QStringLiteral("01.02");
    model = BuildMainteNoModel(versions);
    ASSERT_EQ(model.rows.size(), 4u);
    EXPECT_EQ(model.rows[3].label, QStringLiteral("OIU:"));
    EXPECT_EQ(model.rows[3].newVersion, QStringLiteral("01.02"));
    EXPECT_EQ(model.rows[3].currentVersion, QStringLiteral("01.01"));
    EXPECT_EQ(model.extraHeightTwips, 440);
}

} // namespace
