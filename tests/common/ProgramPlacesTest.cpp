#include "places/ProgramPlaces.h"
#include "startup/DisplayCheck.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
PlacesInput Input(const QString& executableDir, bool writable)
{
    PlacesInput input;
    input.programName = QStringLiteral("SatLauncher");
    input.executableDir = executableDir;
    input.executableDirWritable = writable;
    input.installedBinDir = QStringLiteral("/usr/bin");
    input.currentDir = QStringLiteral("/home/op/work");
    input.home = QStringLiteral("/home/op");
    return input;
}

TEST(ProgramPlacesTest, PortableKeepsTheFilesWhereTheyAlwaysWere)
{
    const ProgramPlaces places = ResolveProgramPlaces(Input(QStringLiteral("/home/op/sat/build/launcher/"), true));
    EXPECT_FALSE(places.installed);
    EXPECT_EQ(places.settingsDir, QStringLiteral("/home/op/sat/build/launcher"));
    EXPECT_EQ(places.userFilesDir, QStringLiteral("/home/op/work"));
    EXPECT_EQ(places.logDir, QStringLiteral("/home/op/work"));
    EXPECT_EQ(places.logMarkerDirs, QStringList{QStringLiteral("/home/op/work")});
}

struct InstalledCase {
    const char* name;
    QString executableDir;
    bool writable;
    QString xdgConfigHome;
    QString xdgStateHome;
    QString settingsDir;
    QString logDir;
};

TEST(ProgramPlacesTest, InstalledUsesTheUsersFolders)
{
    const std::vector<InstalledCase> cases = {
        {"system folder, even when writable (root)",
         "/usr/bin",
         true,
         {},
         {},
         "/home/op/.config/SatLauncher",
         "/home/op/.local/state/SatLauncher"},
        {"a folder the user may not write to",
         "/opt/sat/bin",
         false,
         {},
         {},
         "/home/op/.config/SatLauncher",
         "/home/op/.local/state/SatLauncher"},
        {"XDG folders set", "/usr/bin/", true, "/data/cfg/", "/data/state", "/data/cfg/SatLauncher",
         "/data/state/SatLauncher"},
        {"relative XDG folders are ignored", "/usr/bin", true, "cfg", "state", "/home/op/.config/SatLauncher",
         "/home/op/.local/state/SatLauncher"},
    };
    for (const InstalledCase& c : cases) {
        SCOPED_TRACE(c.name);
        PlacesInput input = Input(c.executableDir, c.writable);
        input.xdgConfigHome = c.xdgConfigHome;
        input.xdgStateHome = c.xdgStateHome;
        const ProgramPlaces places = ResolveProgramPlaces(input);
        EXPECT_TRUE(places.installed);
        EXPECT_EQ(places.settingsDir, c.settingsDir);
        EXPECT_EQ(places.userFilesDir, c.settingsDir);
        EXPECT_EQ(places.logDir, c.logDir);
        EXPECT_EQ(places.logMarkerDirs, (QStringList{c.logDir, c.settingsDir, QStringLiteral("/home/op/work")}));
    }
}

TEST(ProgramPlacesTest, CreatesTheUsersFoldersPrivate)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    PlacesInput input = Input(QStringLiteral("/usr/bin"), false);
    input.home = home.path();
    const ProgramPlaces places = ResolveProgramPlaces(input);
    ASSERT_TRUE(CreateProgramPlaces(places));
    for (const QString& dir : {places.settingsDir, places.logDir}) {
        const QFileInfo info(dir);
        EXPECT_TRUE(info.isDir()) << dir.toStdString();
        EXPECT_EQ(info.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions())
            << dir.toStdString();
    }
    // Folders already there (made with "mkdir -p", or by an older version)
    // are tightened as well.
    constexpr auto everyoneReads = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                   QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                   QFileDevice::ExeOther;
    for (const QString& dir : {places.settingsDir, places.logDir})
        ASSERT_TRUE(QFile::setPermissions(dir, everyoneReads));
    ASSERT_TRUE(CreateProgramPlaces(places));
    for (const QString& dir : {places.settingsDir, places.logDir})
        EXPECT_EQ(QFileInfo(dir).permissions() &
                      ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser),
                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner)
            << dir.toStdString();
    // A folder that cannot be made is reported, not ignored.
    input.home = QStringLiteral("/proc/no-such-home");
    QString error;
    EXPECT_FALSE(CreateProgramPlaces(ResolveProgramPlaces(input), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("/proc/no-such-home"))) << error.toStdString();
}

TEST(DisplayCheckTest, OneSentenceOnlyWhenNothingIsSet)
{
    const QString program = QStringLiteral("SatLauncher");
    EXPECT_TRUE(MissingDisplaySentence(program, {}, QStringLiteral(":0"), {}).isEmpty());
    EXPECT_TRUE(MissingDisplaySentence(program, {}, {}, QStringLiteral("wayland-0")).isEmpty());
    EXPECT_TRUE(MissingDisplaySentence(program, QStringLiteral("offscreen"), {}, {}).isEmpty());
    const QString sentence = MissingDisplaySentence(program, {}, {}, {});
    EXPECT_TRUE(sentence.startsWith(QStringLiteral("SatLauncher needs a graphical display")));
    EXPECT_TRUE(sentence.contains(QStringLiteral("xvfb-run -a SatLauncher")));
    EXPECT_FALSE(sentence.contains(QLatin1Char('\n')));
    EXPECT_TRUE(UnreachableDisplaySentence(program, QStringLiteral(":77"), {}).contains(QStringLiteral("DISPLAY=:77")));
}
} // namespace
