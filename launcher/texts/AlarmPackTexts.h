#pragma once

#include "data/IbStore.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>

// The versions and alarm-pack snapshots as the ALARM PACK page lists and
// exports them: pure, so they are tested without a window.
namespace AlarmPackTexts {

constexpr int kParameters = CIbStore::kAlarmPackParameters;
constexpr int kLogged = CIbStore::kAlarmPackLogged;
// IMEI to HS, SYS, then the four OIU versions the smaller terminal lacks.
constexpr int kVersionRows = 13;
constexpr int kSmallTerminalVersionRows = 9;
// The main window shows at most this much of the system version.
constexpr int kSystemVersionChars = 9;

using Entry = CIbStore::AlarmPackEntry;
using LoggedEntries = std::array<Entry, kLogged>;

struct Row {
    QString label;
    QString value;

    bool operator==(const Row&) const = default;
};

// The version rows in their order: all thirteen for the file; the list shows
// the first nine on MERA-S1. SYS is the system version the main window shows.
QList<Row> VersionRows(const Versions& versions, const QString& systemVersion);
QList<Row> ListedVersionRows(const Versions& versions, const QString& systemVersion, int model);

// The label of parameter 0..56; MERA-S1 measures the ADE temperature where
// the larger terminal has its attenuator.
QString ParameterLabel(int index, int model);
// The buzzers, buttons and external GPS that MERA-S1 does not have.
bool IsAbsentOn(int index, int model);

// The 57 rows of one snapshot; what the model lacks shows no value.
QList<Row> ParameterRows(const Entry& entry, int model);

// The logged snapshots that count: valid ones from the first on, up to the
// first empty one.
int LoggedCount(const LoggedEntries& logged);

// The snapshot drop-down: the current one, then each logged one that counts,
// named with its DATE text.
QStringList SnapshotChoices(const Entry& current, const LoggedEntries& logged);

// The export file: versions (or "Version Read error."), then one line per
// parameter with the current and every logged value (or "Log Read Error.").
QByteArray ExportText(const Versions& versions, const QString& systemVersion, const Entry& current,
                      const LoggedEntries& logged, int model);

} // namespace AlarmPackTexts
