#include "places/ProgramPlaces.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <unistd.h>

namespace {
QString Clean(const QString& path)
{
    return path.isEmpty() ? path : QDir::cleanPath(path);
}

// The XDG base-directory rule: a relative value is invalid and ignored.
QString BaseDir(const QString& variable, const QString& home, const QString& fallback)
{
    if (!variable.isEmpty() && QDir::isAbsolutePath(variable))
        return Clean(variable);
    return Clean(home + QLatin1Char('/') + fallback);
}
} // namespace

ProgramPlaces ResolveProgramPlaces(const PlacesInput& input)
{
    ProgramPlaces places;
    const QString executableDir = Clean(input.executableDir);
    places.installed = !input.executableDirWritable ||
                       (!input.installedBinDir.isEmpty() && executableDir == Clean(input.installedBinDir));
    if (!places.installed) {
        places.settingsDir = executableDir;
        places.userFilesDir = Clean(input.currentDir);
        places.logDir = places.userFilesDir;
        places.logMarkerDirs = {places.logDir};
        return places;
    }
    const QString config = BaseDir(input.xdgConfigHome, input.home, QStringLiteral(".config"));
    const QString state = BaseDir(input.xdgStateHome, input.home, QStringLiteral(".local/state"));
    places.settingsDir = config + QLatin1Char('/') + input.programName;
    places.userFilesDir = places.settingsDir;
    places.logDir = state + QLatin1Char('/') + input.programName;
    places.logMarkerDirs = {places.logDir, places.settingsDir};
    const QString current = Clean(input.currentDir);
    if (!current.isEmpty() && !places.logMarkerDirs.contains(current))
        places.logMarkerDirs << current;
    return places;
}

PlacesInput PlacesInputOfThisProcess(const QString& programName)
{
    const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    PlacesInput input;
    input.programName = programName;
    input.executableDir = QCoreApplication::applicationDirPath();
    input.executableDirWritable = ::access(QFile::encodeName(input.executableDir).constData(), W_OK) == 0;
#ifdef SAT_INSTALL_BINDIR
    input.installedBinDir = QStringLiteral(SAT_INSTALL_BINDIR);
#endif
    input.currentDir = QDir::currentPath();
    input.home = environment.value(QStringLiteral("HOME"), QDir::homePath());
    input.xdgConfigHome = environment.value(QStringLiteral("XDG_CONFIG_HOME"));
    input.xdgStateHome = environment.value(QStringLiteral("XDG_STATE_HOME"));
    return input;
}

bool CreateProgramPlaces(const ProgramPlaces& places, QString* error)
{
    if (!places.installed)
        return true;
    // Folders made earlier (by hand, or by an older version) are tightened too.
    for (const QString& dir : {places.settingsDir, places.logDir}) {
        if (!QFileInfo(dir).isDir() && !QDir().mkpath(dir)) {
            if (error)
                *error = QStringLiteral("cannot create %1").arg(dir);
            return false;
        }
        QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    return true;
}
