// The packet-filter sequences.
#include "CmFilters.h"

#include "core/EventLog.h"
#include "core/LauncherShell.h"
#include "data/CmStore.h"
#include "link/AtResponses.h"

namespace {
using Filter = CmFilterSequence;
} // namespace

// The entries stand in the order of WriteStep, because Write picks its starting point by step.
// showFilters comes after the last step: it sends no command, but shows the table and resets the
// sequence so that another edit can start.
const CStepScript<CCmFilters, 5> CCmFilters::kWriteScript{{
    &CCmFilters::removeFilter,  // WriteStep::RemoveOld
    &CCmFilters::sendFilter,    // WriteStep::Write
    &CCmFilters::storeFilters,  // WriteStep::Store
    &CCmFilters::rereadFilters, // WriteStep::ReadBack
    &CCmFilters::showFilters,
}};
const CStepScript<CCmFilters, 4> CCmFilters::kDeleteScript{{
    &CCmFilters::removeFilter,  // DeleteStep::Remove
    &CCmFilters::storeFilters,  // DeleteStep::Store
    &CCmFilters::rereadFilters, // DeleteStep::ReadBack
    &CCmFilters::showFilters,
}};

// Takes the kind and step from the sequence, so it has to run before Reset. A running series gives
// an empty cut here; its outcome goes to the import through EndSeries.
void CCmFilters::ReportCut()
{
    const auto& filter = m_filter.sequence;
    noteCut(CmEdit::Filter, "SeqPKTF", int(filter.GetType()), filter.StepNumber(),
            CmEditCut::Filter(filter.GetType(), filter.StepNumber()));
}

void CCmFilters::InstallHandlers()
{
    m_channel.SetHandler(AT_IHFILTER_QUERY, [this](const CTokens& t, int) { onIhfilterLine(t); });
}

bool CCmFilters::Read()
{
    // Only the operator reads the table (its sub-page, an export), and the
    // sub-page waits for it to show.
    if (!mayStart(m_filter.sequence, WhenDown::Notice))
        return false;
    // A read has one command and needs no script: OnResult ends it at the first final result.
    m_filter.sequence.Start(Filter::Kind::Read);
    rereadFilters();
    return true;
}

bool CCmFilters::Write(int number, const PacketFilter& filter, bool deleteFirst)
{
    if (!mayStart(m_filter.sequence, WhenDown::Refuse))
        return false;
    // Kept here because sendFilter may run only when the removal's result arrives, long after the
    // caller's arguments are gone.
    m_filter.number = number;
    m_filter.fields = filter;
    // A new edit drops the mark of an earlier cut one.
    m_edits.Started(CmEdit::Filter);
    kWriteScript.Start(m_filter.sequence, Filter::Kind::Write,
                       deleteFirst ? Filter::WriteStep::RemoveOld : Filter::WriteStep::Write, *this);
    return true;
}

bool CCmFilters::Delete(int number)
{
    if (!mayStart(m_filter.sequence, WhenDown::Refuse))
        return false;
    m_filter.number = number;
    m_edits.Started(CmEdit::Filter);
    kDeleteScript.Start(m_filter.sequence, Filter::Kind::Delete, Filter::DeleteStep::Remove, *this);
    return true;
}

bool CCmFilters::StartSeries(const std::array<PacketFilter, 21>& filters)
{
    if (!mayStart(m_filter.sequence, WhenDown::Refuse))
        return false;
    // Entries count from 1, so element 0 of the 21 is not used.
    m_filter.series = filters;
    m_filter.seriesCounter = 1;
    m_filter.seriesResult = FilterSeriesResult{FilterSeriesResult::State::Running, 0, 1};
    startSeriesEntry(1);
    return true;
}

// The import waits for the series' end before it reports its result.
void CCmFilters::EndSeries(FilterSeriesResult::State state)
{
    // Only the first end counts: once the state is Stored or Cut, a further call does nothing, so
    // UM_IMPORT_STEP is posted once for each series.
    if (!SeriesRunning())
        return;
    m_filter.seriesResult.state = state;
    m_context.shell.PostMessage(UM_IMPORT_STEP, 0, 0);
}

void CCmFilters::startSeriesEntry(int entry)
{
    m_filter.number = entry;
    m_filter.fields = m_filter.series[entry];
    m_filter.seriesResult.entry = entry;
    // Either way the entry's old version goes first.
    m_filter.sequence.Start(m_filter.fields.present ? Filter::Kind::WriteInSeries : Filter::Kind::DeleteInSeries);
    send(AT_IHFILTER_SET, TAG_PACKET_FILTER, AtCommands::IhfilterRemove(entry));
}

// Moves the series on to its next entry; false when the last one is done.
bool CCmFilters::startNextSeriesEntry()
{
    // seriesCounter is the entry just finished: at 19 the series goes on to entry 20, at 20 it
    // returns false and the caller stores the table.
    if (m_filter.seriesCounter >= Filter::kSeriesLength)
        return false;
    // Each entry runs as a sequence of its own, since the next one may be of the other kind.
    m_filter.sequence.Reset();
    startSeriesEntry(++m_filter.seriesCounter);
    return true;
}

void CCmFilters::removeFilter()
{
    send(AT_IHFILTER_SET, TAG_PACKET_FILTER, AtCommands::IhfilterRemove(m_filter.number));
}

void CCmFilters::sendFilter()
{
    send(AT_IHFILTER_SET, TAG_PACKET_FILTER,
         AtCommands::IhfilterSet(m_filter.number, m_filter.fields, m_context.cmStore.filterWildcards));
}

// Makes the terminal's table permanent.
void CCmFilters::storeFilters()
{
    send(AT_IHINIT_STORE, TAG_PACKET_FILTER);
}

void CCmFilters::rereadFilters()
{
    // onIhfilterLine fills only the entries the terminal reports, so without clearing first a
    // removed filter would still show.
    m_context.cmStore.ClearFilters();
    send(AT_IHFILTER_QUERY, TAG_PACKET_FILTER);
}

void CCmFilters::showFilters()
{
    // The mark changes before the page is updated, so that a Take during the update already finds
    // the table read again and ends the mark.
    m_edits.Reread(CmEdit::Filter);
    m_context.shell.UpdatePacketFilter(true);
    m_filter.sequence.Reset();
}

void CCmFilters::OnResult(bool ok)
{
    // A refused command shows a notice; the sequence goes on as if it had passed.
    const Filter::Kind kind = m_filter.sequence.GetType();
    if (!ok) {
        notice(Notice::CmAtResponse);
        // Counts commands, not entries: an entry whose removal and write are both refused adds 2.
        if (kind == Filter::Kind::WriteInSeries || kind == Filter::Kind::DeleteInSeries)
            ++m_filter.seriesResult.refused;
    }
    switch (kind) {
    case Filter::Kind::Read:
        // Resets the sequence before the export's message is posted, so ReadRunning is false by
        // the time the export goes on.
        showFilters();
        m_context.cmStore.filtersRead = true;
        m_context.shell.PostMessage(UM_EXPORT_STEP, 0, 0);
        break;
    case Filter::Kind::Write:
        kWriteScript.Advance(m_filter.sequence, *this);
        break;
    case Filter::Kind::Delete:
        kDeleteScript.Advance(m_filter.sequence, *this);
        break;
    case Filter::Kind::WriteInSeries:
        onWriteInSeriesResult();
        break;
    case Filter::Kind::DeleteInSeries:
        onDeleteInSeriesResult();
        break;
    case Filter::Kind::Idle:
        m_context.log.Write(LOG_NORMAL, QStringLiteral("Pktf seq error,"));
        m_filter.sequence.Reset();
        break;
    }
}

void CCmFilters::onWriteInSeriesResult()
{
    using Step = Filter::SeriesWriteStep;
    CSequence<Filter::Kind>& sequence = m_filter.sequence;
    switch (sequence.GetStep<Step>()) {
    case Step::RemoveOld:
        sequence.MoveTo(Step::Write);
        sendFilter();
        break;
    case Step::Write:
        // The table is stored once, after entry 20. That entry may be a write or a delete, which
        // is why both series handlers have a Store step.
        if (!startNextSeriesEntry()) {
            sequence.MoveTo(Step::Store);
            storeFilters();
        }
        break;
    case Step::Store:
        // The sequence is idle before the import hears of the end, so its next step may start
        // another filter command.
        sequence.Reset();
        EndSeries(FilterSeriesResult::State::Stored);
        break;
    }
}

void CCmFilters::onDeleteInSeriesResult()
{
    using Step = Filter::SeriesDeleteStep;
    CSequence<Filter::Kind>& sequence = m_filter.sequence;
    switch (sequence.GetStep<Step>()) {
    case Step::Remove:
        // An absent entry needs no more than its removal, so its result leads straight to the next
        // entry.
        if (!startNextSeriesEntry()) {
            sequence.MoveTo(Step::Store);
            storeFilters();
        }
        break;
    case Step::Store:
        sequence.Reset();
        EndSeries(FilterSeriesResult::State::Stored);
        break;
    }
}

void CCmFilters::onIhfilterLine(const CTokens& t)
{
    const auto line = AtResponses::ParseIhfilter(t);
    if (!line)
        return;
    // Guards the shift and the array index below: number 0 would shift by -1.
    if (line->number < 1 || line->number > CCmStore::kPacketFilters) {
        m_context.log.Write(LOG_HIGH, QStringLiteral("Illegal _IHFILTER"));
        return;
    }
    FilterWildcards& w = m_context.cmStore.filterWildcards;
    // Filter 1 has bit 0 and filter 5 has bit 4, value 16. Bits are only set here, so a line
    // without the wildcard leaves an earlier bit standing.
    const quint32 bit = 1u << (line->number - 1);
    if (line->address1Any)
        w.address1 |= bit;
    if (line->address2Any)
        w.address2 |= bit;
    if (line->ports1Any)
        w.ports1 |= bit;
    if (line->ports2Any)
        w.ports2 |= bit;
    m_context.cmStore.filters[line->number] = line->filter;
}
