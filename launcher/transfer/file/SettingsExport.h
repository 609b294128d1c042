#pragma once

#include <QByteArray>
#include <QString>

class CTerminalData;
class CCMCtrl;
class CIBCtrl;

// Exporting a selection (0 ALL .. 7 OPTION) of the terminal's settings: what
// must be asked for first, when everything is held, and the file itself.

// Every record the selection needs is held completely. The packet-filter
// list counts only for NETWORK alone: an ALL export is not held up by a
// filter list that cannot be re-read.
bool ExportSelectionReady(const CTerminalData& data, int selection);

// Asks for what the selection needs and the store lacks (the filter list
// always afresh, as any PC may have changed it); true when anything was asked.
bool RequestMissingForExport(CTerminalData& data, CCMCtrl& cm, CIBCtrl& ib, int selection);

enum class ExportWriteResult { Written, OpenError, WriteError };

// Writes the settings file of a ready selection (CR LF line ends). Written
// beside the chosen name and renamed over it only when complete, readable by
// its owner only: it holds user codes and connection passwords.
ExportWriteResult WriteExportFile(const CTerminalData& data, int selection, const QString& path);
