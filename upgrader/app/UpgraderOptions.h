#pragma once

#include "cli/CommandLine.h"

#include <QString>
#include <QStringList>
#include <optional>

// The command line. "-m": the operator power-cycles the terminal himself.
// Exactly "/UnitInfo": the unit-information program starts when this one
// ends. Other words without a dash are left alone, as they always were; an
// unknown option is an error. The rest points the program at a terminal of
// our choosing (tests and demos on loopback).
struct UpgraderOptions {
    bool manualReset = false;
    bool startUnitInfo = false;
    bool dryRun = false; // print the upgrade plan and end; nothing is written to the terminal
    std::optional<quint16> zingPort;
    std::optional<quint16> ftpPort;
    std::optional<quint16> oiuPort;
    std::optional<quint16> oiuFtpPort;
    QString fallbackAddress = QStringLiteral("192.168.128.100");
    QString workingDirectory;  // the package folder; empty: the current directory
    QString settingsDirectory; // SatUpgrader.ini; empty: the working directory
    QString logDirectory;      // SatUpgrader_Log.txt; empty: the working directory
    CommandLineAction action = CommandLineAction::Run;
    QString error; // with CommandLineAction::Error: what could not be used
};

CommandLineSpec UpgraderCommandLine();

// arguments: the command line without the program name.
UpgraderOptions ParseUpgraderOptions(const QStringList& arguments);
