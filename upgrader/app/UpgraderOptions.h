#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// The command line. "-m": the operator power-cycles the terminal himself.
// Exactly "/UnitInfo": the unit-information program starts when this one
// ends. The rest points the program at a terminal of our choosing (tests and
// demos on loopback).
struct UpgraderOptions {
    bool manualReset = false;
    bool startUnitInfo = false;
    std::optional<quint16> zingPort;
    std::optional<quint16> ftpPort;
    std::optional<quint16> oiuPort;
    std::optional<quint16> oiuFtpPort;
    QString fallbackAddress = QStringLiteral("192.168.128.100");
    QString workingDirectory; // empty: the current directory
    QStringList errors;       // options that could not be used
};

// arguments: the command line without the program name.
UpgraderOptions ParseUpgraderOptions(const QStringList& arguments);
