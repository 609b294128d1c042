#pragma once

#include "data/TerminalData.h"
#include "history/SignalSample.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <vector>

// What satctl prints, as JSON objects with stable keys built from what the
// terminal reported (pure: tested on a filled store), and the same objects
// as readable text.
namespace SatctlReports {

struct StatusExtras {
    QString address;       // where the terminal was reached
    QString systemVersion; // as the main window shows it
    int signalPercent = 0;
};

QJsonObject Status(const CTerminalData& data, const StatusExtras& extras);
QJsonObject SmsList(const CTerminalData& data);
QJsonObject Phonebook(const CTerminalData& data);
QJsonObject CallLog(const CTerminalData& data, int service, int direction);
QJsonObject Alarms(const CTerminalData& data, const QString& systemVersion);

// The signal history: {"samples": [...]}, and one line per sample as text.
QJsonObject History(const std::vector<SignalSample>& samples);
QString HistoryText(const std::vector<SignalSample>& samples);

// "key: value" lines, nested objects and lists indented below their key.
QString Text(const QJsonObject& report);

} // namespace SatctlReports
