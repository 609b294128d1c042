#include "package/VersionText.h"

#include <gtest/gtest.h>

namespace {

struct CmNameCase {
    const char* fileName;
    std::optional<QString> tag;
};

class PackageCmNameTest : public ::testing::TestWithParam<CmNameCase> {};

TEST_P(PackageCmNameTest, TagOfTheImageName)
{
    EXPECT_EQ(CmTagFromFileName(QString::fromLatin1(GetParam().fileName)), GetParam().tag);
}

INSTANTIATE_TEST_SUITE_P(
    Names, PackageCmNameTest,
    ::testing::Values(CmNameCase{"skylan_2_10_4.bin", QStringLiteral("2_10_4")},
                      CmNameCase{"SKYLAN_3_0.BIN", QStringLiteral("3_0")}, CmNameCase{"skylan_.bin", std::nullopt},
                      CmNameCase{"skylan.bin", std::nullopt}, CmNameCase{"skylan2_10.bin", std::nullopt},
                      CmNameCase{"skylan_2\\..\\x.bin", std::nullopt}, CmNameCase{"skylan_2\n10.bin", std::nullopt},
                      // A tag of dots would stand for the folder itself or its parent.
                      CmNameCase{"skylan_..bin", std::nullopt}, CmNameCase{"skylan_...bin", std::nullopt}));

TEST(PackageVersionNameTest, ShownVersionsOfThePackageNames)
{
    EXPECT_EQ(CmShownVersion(QStringLiteral("2_10_4")), QStringLiteral("2.10.4"));
    EXPECT_EQ(DottedVersion(QStringLiteral("fib0102.glo")), QStringLiteral("01.02"));
    EXPECT_EQ(DottedVersion(QStringLiteral("ade0304.kro")), QStringLiteral("03.04"));
    // Only the four characters before the extension count.
    EXPECT_EQ(DottedVersion(QStringLiteral("fib_rev12345678.glo")), QStringLiteral("56.78"));
    EXPECT_EQ(OiuVersionFromFileName(QStringLiteral("RE500_OIU_app-01.02.tar.gz")), QStringLiteral("01.02"));
    EXPECT_EQ(OiuVersionFromFileName(QStringLiteral("RE500_OIU_app-beta-10.20.tar.gz")), QStringLiteral("10.20"));
}

struct PathCase {
    const char* name;
    bool safe;
};

class PackagePathComponentTest : public ::testing::TestWithParam<PathCase> {};

TEST_P(PackagePathComponentTest, OnlySingleNamesAreSafe)
{
    EXPECT_EQ(IsSafePathComponent(QString::fromLatin1(GetParam().name)), GetParam().safe) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(Names, PackagePathComponentTest,
                         ::testing::Values(PathCase{"03.05", true}, PathCase{"fib0102.glo", true},
                                           PathCase{"Unknown", true}, PathCase{"a..b", true}, PathCase{"", false},
                                           PathCase{".", false}, PathCase{"..", false}, PathCase{"../03.05", false},
                                           PathCase{"03/05", false}, PathCase{"/etc", false}, PathCase{"..\\up", false},
                                           PathCase{"03.05\r", false}, PathCase{"a\tb", false},
                                           PathCase{"a\x7f", false},
                                           // Joined by QDir, a name starting with ":" is taken for a Qt
                                           // resource path and leaves the folder it was joined to.
                                           PathCase{":03.05", false}, PathCase{"03:05", true}));

struct SysCase {
    const char* text;
    std::optional<QString> sys;
};

class PackageVersionFileTest : public ::testing::TestWithParam<SysCase> {};

TEST_P(PackageVersionFileTest, SysVersionOfThePackage)
{
    EXPECT_EQ(ParsePackageSysVersion(QString::fromLatin1(GetParam().text)), GetParam().sys) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(Texts, PackageVersionFileTest,
                         ::testing::Values(SysCase{"SYS, 03.05\r\nIB, 01.02\r\n", QStringLiteral("03.05")},
                                           SysCase{"IB, 01.02\r\nSYS,   12.03  \r\n", QStringLiteral("12.03")},
                                           SysCase{"SYS, 03.05\n", QStringLiteral("03.05")},
                                           SysCase{"SYS, 03.05, extra\r\n", QStringLiteral("03.05")},
                                           SysCase{"SYS, 03.05\r\nSYS, 04.00\r\n", QStringLiteral("04.00")},
                                           SysCase{"", std::nullopt}, SysCase{"sys, 03.05\r\n", std::nullopt},
                                           SysCase{" SYS, 03.05\r\n", std::nullopt},
                                           // A line without "," ends the reading.
                                           SysCase{"IB, 01.02\r\nbroken\r\nSYS, 03.05\r\n", std::nullopt},
                                           SysCase{"SYS, 03.05\r\n\r\nSYS, 04.00\r\n", QStringLiteral("03.05")}));

struct CurrentCase {
    const char* text;
    bool bootromMode;
    std::optional<QString> sys, cm, ib, ade;
};

class PackageCurrentVersionFileTest : public ::testing::TestWithParam<CurrentCase> {};

TEST_P(PackageCurrentVersionFileTest, TerminalVersions)
{
    const CurrentCase& c = GetParam();
    const CurrentVersionFile file = ParseCurrentVersionFile(QString::fromLatin1(c.text), c.bootromMode);
    EXPECT_EQ(file.sys, c.sys);
    EXPECT_EQ(file.cm, c.cm);
    EXPECT_EQ(file.ib, c.ib);
    EXPECT_EQ(file.ade, c.ade);
}

const char* const kTerminalFile = "SYS, 03.05\r\nCM, 2.10.4\r\nIB, 01.02\r\nADE, 03.04\r\n";

INSTANTIATE_TEST_SUITE_P(Texts, PackageCurrentVersionFileTest,
                         ::testing::Values(
                             // The CM version comes from the command link unless the terminal is in BOOTROM mode.
                             CurrentCase{kTerminalFile, false, QStringLiteral("03.05"), std::nullopt,
                                         QStringLiteral("01.02"), QStringLiteral("03.04")},
                             CurrentCase{kTerminalFile, true, QStringLiteral("03.05"), QStringLiteral("2.10.4"),
                                         QStringLiteral("01.02"), QStringLiteral("03.04")},
                             CurrentCase{"OIU, 01.00\r\nSYS,03.05 \r\n", false, QStringLiteral("03.05"), std::nullopt,
                                         std::nullopt, std::nullopt},
                             CurrentCase{"SYS, 03.05\r\nIB 01.02\r\nADE, 03.04\r\n", false, QStringLiteral("03.05"),
                                         std::nullopt, std::nullopt, std::nullopt},
                             CurrentCase{"", true, std::nullopt, std::nullopt, std::nullopt, std::nullopt}));

struct ImageCase {
    const char* text;
    const char* name;
};

class PackageImageFileTest : public ::testing::TestWithParam<ImageCase> {};

TEST_P(PackageImageFileTest, CurrentImageName)
{
    EXPECT_EQ(ImageNameFromFile(QString::fromLatin1(GetParam().text)), QString::fromLatin1(GetParam().name));
}

INSTANTIATE_TEST_SUITE_P(Texts, PackageImageFileTest,
                         ::testing::Values(ImageCase{"/bin/skylan_2_10_4.bin", "/bin/skylan_2_10_4.bin"},
                                           ImageCase{"/bin/skylan_2_10_4.bin\r\n", "/bin/skylan_2_10_4.bin"},
                                           ImageCase{"/bin/sky\r\nlan.bin\r\n", "/bin/skylan.bin"},
                                           ImageCase{"  /bin/a.bin\n", "/bin/a.bin"},
                                           ImageCase{"/bin/a\nb.bin", "/bin/a b.bin"}, ImageCase{"", ""}));

struct ModelCase {
    const char* sys;
    const char* model;
};

class PackageModelTest : public ::testing::TestWithParam<ModelCase> {};

TEST_P(PackageModelTest, ModelOfTheSystemVersion)
{
    EXPECT_EQ(ModelOfSysVersion(QString::fromLatin1(GetParam().sys)), QString::fromLatin1(GetParam().model));
}

INSTANTIATE_TEST_SUITE_P(Versions, PackageModelTest,
                         ::testing::Values(ModelCase{"03.05", "MERA-S1"}, ModelCase{"12.03", "MERA-L1"},
                                           ModelCase{"81.00", "MERA-L1"}, ModelCase{"23.00", "Unknown"},
                                           ModelCase{"Unknown", "Unknown"}, ModelCase{"", "Unknown"}));

TEST(PackageCompatibilityTest, AnotherModelIsRefusedWithBothNames)
{
    EXPECT_EQ(IncompatibilityMessage(QStringLiteral("03.05"), QStringLiteral("12.03")),
              QStringLiteral("This upgrader must be used for MERA-L1.\r\nPlease download the upgrader for MERA-S1."));
    EXPECT_EQ(IncompatibilityMessage(QStringLiteral("81.00"), QStringLiteral("03.05")),
              QStringLiteral("This upgrader must be used for MERA-S1.\r\nPlease download the upgrader for MERA-L1."));
}

TEST(PackageCompatibilityTest, SameOrUnknownModelFits)
{
    EXPECT_EQ(IncompatibilityMessage(QStringLiteral("03.05"), QStringLiteral("04.00")), std::nullopt);
    EXPECT_EQ(IncompatibilityMessage(QStringLiteral("12.03"), QStringLiteral("81.00")), std::nullopt);
    // A terminal without a version file.
    EXPECT_EQ(IncompatibilityMessage(QStringLiteral("Unknown"), QStringLiteral("12.03")), std::nullopt);
    EXPECT_EQ(IncompatibilityMessage(QStringLiteral("03.05"), QStringLiteral("Unknown")), std::nullopt);
}

TEST(PackageWrittenFilesTest, ImageAndVersionFileContents)
{
    EXPECT_EQ(ImageFileContents(QStringLiteral("2_10_4")), QByteArray("/bin/skylan_2_10_4.bin"));

    ComponentVersions::Set versions = ComponentVersions::AllUnknown();
    versions[kComponentSys] = QStringLiteral("03.05");
    versions[kComponentCm] = QStringLiteral("2.10.4");
    versions[kComponentIb] = QStringLiteral("01.02");
    versions[kComponentAde] = QStringLiteral("03.04");
    versions[kComponentOiu] = QStringLiteral("01.02");
    EXPECT_EQ(VersionFileContents(versions), QByteArray("SYS, 03.05\r\nIB, 01.02\r\nADE, 03.04\r\nCM, 2.10.4\r\n"));
}

} // namespace
