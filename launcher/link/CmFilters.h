#pragma once

#include "link/CmFilterSequence.h"
#include "link/CmService.h"
#include "link/StepScript.h"

#include <array>

// The packet filters: read the terminal's table, write or delete one filter,
// and the import's series of 20, each made permanent and read back.
class CCmFilters final : public CCmService {
  public:
    using CCmService::CCmService;

    void InstallHandlers();
    bool Read();
    bool Write(int number, const PacketFilter& filter, bool deleteFirst);
    bool Delete(int number);
    // Entries 1..20 (absent ones are deleted); its end posts UM_IMPORT_STEP.
    bool StartSeries(const std::array<PacketFilter, 21>& filters);
    // The import waits for the series' end before it reports its result.
    void EndSeries(FilterSeriesResult::State state);
    void OnResult(bool ok);
    // The link went in the middle of the running filter edit.
    void ReportCut();
    void Reset() { m_filter.sequence.Reset(); }

    bool ReadRunning() const { return m_filter.sequence.GetType() == CmFilterSequence::Kind::Read; }
    bool SeriesRunning() const { return m_filter.seriesResult.state == FilterSeriesResult::State::Running; }
    const FilterSeriesResult& seriesResult() const { return m_filter.seriesResult; }
    const CmFilterSequence& edit() const { return m_filter; }

  private:
    void onIhfilterLine(const CTokens& t);
    void onWriteInSeriesResult();
    void onDeleteInSeriesResult();
    void startSeriesEntry(int entry);
    bool startNextSeriesEntry();
    void removeFilter();
    void sendFilter();
    void storeFilters();
    void rereadFilters();
    void showFilters();

    // A write or a delete, step by step, and what ends it.
    static const CStepScript<CCmFilters, 5> kWriteScript;
    static const CStepScript<CCmFilters, 4> kDeleteScript;

    CmFilterSequence m_filter;
};
