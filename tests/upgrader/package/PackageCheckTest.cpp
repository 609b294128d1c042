/*
 * Pins down when an upgrade package is turned away and the exact text the user then sees.
 * IsPlainVersionText is tried alone on single texts. PackageRefusal is given a PackageFiles record
 * plus a system version, and an empty optional from it means the package is accepted. The version
 * and the file names are separate grounds for refusal, so most rows of the second table spoil just
 * one of them.
 */
#include "package/PackageCheck.h"

#include <gtest/gtest.h>

namespace {

TEST(PackageCheck, VersionTextsThatNameAFolder)
{
    // Dots are fine inside a version, as in "a..b", but not as the whole text. The length limit
    // sits between 64 and 65 characters. "Unknown" is refused although its letters are harmless,
    // because it stands for a version that could not be read.
    struct Case {
        QString text;
        bool plain;
    };
    const Case cases[] = {
        {"12.03", true},
        {"03.05", true},
        {"8.01-beta_2", true},
        {"a..b", true},
        {QString(64, u'1'), true},
        {QString(65, u'1'), false},
        {"", false},
        {"Unknown", false},
        {".", false},
        {"..", false},
        {"../12.03", false},
        {"12.03/old", false},
        {"12\\03", false},
        {"12:03", false},
        {"12*", false},
        {"12?", false},
        {"\"12\"", false},
        {"<12>", false},
        {"12|03", false},
        {"12 03", false},
        {"12.03\r", false},
        {"12\t03", false},
        {QString::fromLatin1("12\x7f"), false},
        {QString::fromLatin1("12.0\xe9"), false},
        {QStringLiteral("12.03\u200b"), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsPlainVersionText(c.text), c.plain) << c.text.toStdString();
}

// The accepted baseline. A test copies it and spoils one field, so a refusal can only come from
// that field.
PackageFiles GoodFiles()
{
    PackageFiles files;
    files.folder = QStringLiteral("/work/12.03");
    files.cmFile = QStringLiteral("skylan_2_10_5.bin");
    files.cmTag = QStringLiteral("2_10_5");
    files.ibFile = QStringLiteral("fib0103.glo");
    files.adeFile = QStringLiteral("ade0305.kro");
    files.oiuFile = QStringLiteral("RE500_OIU_app-01.03.tar.gz");
    return files;
}

TEST(PackageCheck, RefusalSaysWhatIsWrong)
{
    struct Case {
        const char* name;
        PackageFiles files;
        QString sys;
        std::optional<QString> what; // none: the package is accepted
    };
    PackageFiles lineBreakInIb;
    lineBreakInIb.folder = QStringLiteral("/work/12.03");
    // The rejected name is listed with its label while ibFile stays empty. The label ends up in
    // the message: "IB file" gives "the IB file name ...".
    lineBreakInIb.unusable.append({QStringLiteral("IB file"), QStringLiteral("fib\n0103.glo")});
    PackageFiles twoUnusable = lineBreakInIb;
    // Prepending puts the CM entry ahead of the copied IB entry, so the expected text shows that
    // list order decides which name is reported.
    twoUnusable.unusable.prepend({QStringLiteral("CM file"), QStringLiteral("skylan_2\\x.bin")});
    // Here unusable is empty and the bad name sits in adeFile, so the fields already filled in
    // have to be checked as well.
    PackageFiles unsafeTaken = GoodFiles();
    unsafeTaken.adeFile = QStringLiteral("../ade0305.kro");
    PackageFiles nothing;
    nothing.folder = QStringLiteral("/work/12.03");

    // Unprintable characters are shown as "?" and long versions are cut: 100 control characters
    // become 80 question marks followed by "...".
    const Case cases[] = {
        {"a full package", GoodFiles(), "12.03", std::nullopt},
        {"a package with no files at all", nothing, "12.03", std::nullopt},
        {"no system version", GoodFiles(), "Unknown", QStringLiteral("version.txt gives no system version.")},
        {"a folder outside", PackageFiles{}, "../12.03",
         QStringLiteral("the system version \"../12.03\" in version.txt is not a plain folder name.")},
        {"control bytes shown as ?", PackageFiles{}, QString::fromLatin1("12\x01\x1b"),
         QStringLiteral("the system version \"12??\" in version.txt is not a plain folder name.")},
        {"a long garbage version is cut", PackageFiles{}, QString(100, u'\x01'),
         QStringLiteral("the system version \"") + QString(80, u'?') +
             QStringLiteral("...\" in version.txt is not a plain folder name.")},
        {"an IB name with a line break", lineBreakInIb, "12.03",
         QStringLiteral("the IB file name \"fib?0103.glo\" is not a plain file name.")},
        {"the first unusable name is named", twoUnusable, "12.03",
         QStringLiteral("the CM file name \"skylan_2\\x.bin\" is not a plain file name.")},
        {"a taken name that is no plain name", unsafeTaken, "12.03",
         QStringLiteral("the ADE file name \"../ade0305.kro\" is not a plain file name.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto refusal = PackageRefusal(c.files, c.sys);
        if (!c.what) {
            EXPECT_FALSE(refusal) << refusal->toStdString();
            continue;
        }
        // Stops the test before the dereference below, which would be undefined on an empty
        // optional.
        ASSERT_TRUE(refusal);
        EXPECT_EQ(*refusal, QStringLiteral("The package cannot be uploaded: ") + *c.what +
                                QStringLiteral("\r\n\r\nNothing was written to the terminal."));
    }
}

} // namespace
