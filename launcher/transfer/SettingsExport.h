#pragma once

#include <QByteArray>
#include <QString>

class CCMCtrl;
class CCmStore;
class CIBCtrl;
class CIbStore;

// Exporting a selection (0 ALL .. 7 OPTION) of the terminal's settings: what
// must be asked for first, when everything is held, and the file itself.

// Every record the selection needs is held completely, for ALL and NETWORK
// the packet-filter list read afresh too: a section is never written from
// what was not read from the terminal.
bool ExportSelectionReady(const CCmStore& cmStore, const CIbStore& ibStore, int selection);

// Whether the selection writes the [NETWORK] section, with its filter list.
bool ExportNeedsFilterList(int selection);

struct ExportRequests {
    bool requested = false; // something was asked for: wait for it
    // The filter list cannot be read now (the CM link down, or a filter
    // write running): the export cannot be written.
    bool filterListRefused = false;
};

// Asks for what the selection needs and the store lacks (the filter list
// always afresh, as any PC may have changed it).
ExportRequests RequestMissingForExport(CCmStore& cmStore, CIbStore& ibStore, CCMCtrl& cm, CIBCtrl& ib, int selection);

enum class ExportWriteResult { Written, OpenError, WriteError };

// Writes the settings file of a ready selection (CR LF line ends). Written
// beside the chosen name and renamed over it only when complete, readable by
// its owner only: it holds user codes and connection passwords.
ExportWriteResult WriteExportFile(const CCmStore& cmStore, const CIbStore& ibStore, int selection, const QString& path);
