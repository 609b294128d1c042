#pragma once

#include "data/IbStore.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>

// The call log as the CALL LOG page lists, sorts and exports it: pure, so
// every cell format and ordering is tested without a window.
namespace CallLogTexts {

enum Service : int { Voice = 0, Fax, Standard, Streaming, Sms, Udi, Rdi };
enum Direction : int { Recv = 0, Send, Both };
enum Column : int { No = 0, StartTime, CalledNo, Sat, TimeSize, Name, Com, Term, Qos, Code, kColumns };

using Entry = CIbStore::CallLogEntry;
using List = CIbStore::CallLogList;
using Users = std::array<CIbStore::UserSlot, CIbStore::kUserSlots + 1>;

// Drop-down entries and list columns, each in code order.
QStringList ServiceNames();
QStringList DirectionNames();
QStringList ColumnTitles();
std::array<int, kColumns> ColumnWidths();

// "JAN".."DEC", "---" outside 1..12.
QString MonthName(int month);
QString StartTimeText(const Entry& entry);
// The text before the first "F" (telephone numbers come padded with "F").
QString CutAtF(const QString& text);
// Data calls keep their access point name whole.
QString CalledNumberText(int service, const QString& text);
QString SatelliteText(int tenths);
QString TimeOrSizeText(int service, quint32 value);
// `users` is null while the user table is not complete.
QString NameText(int service, quint32 value, const Users* users);
QString ComText(int entryDirection);
QString TermText(int terminalCode);
QString QosText(int service, int qosCode);
QString CodeText(quint16 cause);

// The ten cells of the entry shown as row `number` (1 for the first).
QStringList RowTexts(int number, int service, const Entry& entry, const Users* users);

// How many entries from the first are shown: up to the first empty one.
int ShownCount(const List& list);

// The export file of list (service, direction), as its bytes.
QByteArray ExportText(int service, int direction, const List& list, const Users* users);

// Orders two cells of a column: negative, zero or positive.
int Compare(int column, const QString& a, const QString& b);

} // namespace CallLogTexts
