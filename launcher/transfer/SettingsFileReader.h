#pragma once

#include "transfer/SettingsImportTarget.h"

#include <QByteArrayView>
#include <QStringList>
#include <QStringView>
#include <memory>

class CCmStore;
class CIbStore;
struct PendingSettings;

// Reads a settings file and sends each section's settings to the target when
// the section's "[END]" is read. Reading stops at the first line it cannot
// place; sections already sent stay sent.
class CSettingsFileReader {
  public:
    // The filter rules' any flags are written into cmStore.filterWildcards as the
    // lines are read; cmStore.model decides the data-version digit and [OPTION].
    CSettingsFileReader(ISettingsImportTarget& target, CCmStore& cmStore, CIbStore& ibStore);
    ~CSettingsFileReader();
    CSettingsFileReader(const CSettingsFileReader&) = delete;
    CSettingsFileReader& operator=(const CSettingsFileReader&) = delete;

    // The reading loop over a whole file: lines cut at CR and LF, handed on
    // in pieces of at most 127 characters; sections sent at their [END].
    void Read(QByteArrayView fileBytes);

    const QStringList& progress() const { return m_progress; } // "[DATA VER]", "[SETUP]", ...
    // "Deta Version Error", "Format error", "Data error", "Model Error"
    const QStringList& results() const { return m_results; }
    bool committed() const { return m_committed; }
    bool systemRebootNeeded() const { return m_systemRebootNeeded; }

  private:
    // One piece of the file; false stops the reading.
    bool readLine(QStringView line);
    bool readBetweenSections(QStringView line);
    void stop(const QString& result, int state);

    ISettingsImportTarget& m_target;
    CCmStore& m_cmStore;
    CIbStore& m_ibStore;
    std::unique_ptr<PendingSettings> m_pending;
    QStringList m_progress;
    QStringList m_results;
    bool m_committed = false;
    bool m_systemRebootNeeded = false;
    int m_state = 0; // 0 between sections, 1..7 inside that section, 8 after "[DATA VER]", -1 format error
    bool m_expectDataVersion = true;
};
