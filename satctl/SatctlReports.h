#pragma once

#include "history/SignalSample.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <vector>

class CCmStore;
class CIbStore;

// What satctl prints, as JSON objects with stable keys built from what the
// terminal reported (pure: tested on a filled store), and the same objects
// as readable text.
namespace SatctlReports {

struct StatusExtras {
    QString address;       // where the terminal was reached
    QString systemVersion; // as the main window shows it
    int signalPercent = 0;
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

} // namespace SatctlReports
