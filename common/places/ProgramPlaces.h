#pragma once

#include <QString>
#include <QStringList>

// Where a program keeps its files. Run from a folder it may write to (the
// build tree, a folder the user unpacked) it keeps them where it always has:
// its settings beside the executable (or in the folder it was pointed at),
// the rest in the current directory. Installed (its folder is the system's
// program folder, or one it may not write to) the same files live in the
// user's configuration folder and the logs in the user's state folder.
struct PlacesInput {
    QString programName;   // "SatLauncher": the name of the per-user folders
    QString executableDir; // the folder of the running executable
    bool executableDirWritable = true;
    QString installedBinDir; // where the package puts the programs ("/usr/bin")
    QString currentDir;
    QString home;          // $HOME
    QString xdgConfigHome; // $XDG_CONFIG_HOME as set, may be empty
    QString xdgStateHome;  // $XDG_STATE_HOME as set, may be empty
};

struct ProgramPlaces {
    bool installed = false;
    QString settingsDir;       // configuration files (cmip.conf, *.ini, *.conf)
    QString userFilesDir;      // files the user's runs keep (the saved login); portable: the current directory
    QString logDir;            // event logs
    QStringList logMarkerDirs; // where the LOGENABLE marker is looked for
};

// Pure: the places for the given facts. Paths come back cleaned, without a
// trailing separator.
ProgramPlaces ResolveProgramPlaces(const PlacesInput& input);

// The facts of this process: executable folder, environment, current directory.
PlacesInput PlacesInputOfThisProcess(const QString& programName);

// Creates the per-user folders of an installed program, or tightens them when
// they are there already: readable by the user alone, they hold the saved
// login, its key and the event logs. False when one cannot be made.
bool CreateProgramPlaces(const ProgramPlaces& places, QString* error = nullptr);
