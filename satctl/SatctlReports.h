#pragma once

#include "history/SignalSample.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class CCmStore;
class CIbStore;

// What satctl prints, as JSON objects with stable keys built from what the
// terminal reported (pure: tested on a filled store), and the same objects
// as readable text.
namespace SatctlReports {

struct StatusExtras {
    QString address;                  // where the terminal was reached
    QString systemVersion;            // as the main window shows it
    std::optional<int> signalPercent; // none: no signal report arrived
};

QJsonObject Status(const CCmStore& cmStore, const CIbStore& ibStore, const StatusExtras& extras);
QJsonObject SmsList(const CCmStore& cmStore);
QJsonObject Phonebook(const CCmStore& cmStore);
QJsonObject CallLog(const CIbStore& ibStore, int service, int direction);
QJsonObject Alarms(const CCmStore& cmStore, const CIbStore& ibStore, const QString& systemVersion);

// The signal history: {"samples": [...]}, and one line per sample as text.
QJsonObject History(const std::vector<SignalSample>& samples);
QString HistoryText(const std::vector<SignalSample>& samples);

// "key: value" lines, nested objects and lists indented below their key.
QString Text(const QJsonObject& report);

// For scripts (-t): one record per line. The report's own values are
// "key=value" lines (nested keys joined with "."); each element of a list
// is one line, the list's name then its fields, separated by tabs. Values
// are JSON's numbers, true/false, empty for null, and text with backslash,
// tab, line feed and CR escaped as \\, \t, \n and \r, so a multi-line SMS
// stays on its line.
QString Terse(const QJsonObject& report);
// One record as one line of tab-separated key=value fields.
QString TerseLine(const QJsonObject& record);
QString TerseEscape(const QString& text);

} // namespace SatctlReports
