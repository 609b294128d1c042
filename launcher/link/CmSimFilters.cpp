// SIM PIN and lock sequences, and the packet-filter sequences.
#include "CMCtrl.h"

#include "core/EventLog.h"
#include "core/LauncherShell.h"
#include "core/Notices.h"
#include "core/TimerService.h"
#include "data/TerminalData.h"

namespace {
using Sim = CmSimSequence;
using Filter = CmFilterSequence;
} // namespace

// ---- SIM ----

bool CCMCtrl::ReadSimState()
{
    if (!mayStart(m_sim.sequence, WhenDown::Refuse))
        return false;
    m_sim.sequence.Start(Sim::Kind::Read);
    send(AT_IHPIN_QUERY, TAG_SIM);
    return true;
}

bool CCMCtrl::ChangePin(const QString& oldPin, const QString& newPin)
{
    // The operator typed the codes and pressed the button: he learns why
    // nothing happens.
    if (!mayStart(m_sim.sequence, WhenDown::Notice))
        return false;
    m_sim.oldPin = oldPin;
    m_sim.newPin = newPin;
    m_sim.pinChanged = false;
    editStarted(Edit::Sim);
    m_sim.sequence.Start(Sim::Kind::ChangePin);
    send(AT_IHPIN_QUERY, TAG_SIM);
    return true;
}

bool CCMCtrl::SetPinLock(bool wanted, const QString& pin)
{
    if (!mayStart(m_sim.sequence, WhenDown::Notice))
        return false;
    m_sim.lockWanted = wanted ? 1 : 0;
    m_sim.lockPin = pin;
    editStarted(Edit::Sim);
    m_sim.sequence.Start(Sim::Kind::SetLock);
    queryPinLock();
    return true;
}

void CCMCtrl::queryPinLock()
{
    // The lock counts as on until the "+CLCK" line says otherwise.
    m_context.data.sim.pinLockOn = true;
    send(AT_CLCK_QUERY, TAG_SIM, AtCommands::ClckQuery());
}

void CCMCtrl::simShow()
{
    m_sim.sequence.Reset();
    editReread(Edit::Sim);
    m_context.shell.UpdateSimMenu(true);
}

void CCMCtrl::simRecheck()
{
    m_sim.sequence.Reset();
    ReadSimState();
}

void CCMCtrl::sendPinLockOff()
{
    send(AT_CLCK_SET, TAG_SIM, AtCommands::ClckSet(0, m_sim.newPin));
    m_sim.sequence.MoveTo(Sim::ChangeStep::LockOff);
}

void CCMCtrl::OnSimResult(bool ok)
{
    switch (m_sim.sequence.GetType()) {
    case Sim::Kind::Read:
        OnReadSimResult(ok);
        break;
    case Sim::Kind::ChangePin:
        OnChangePinResult(ok);
        break;
    case Sim::Kind::SetLock:
        OnSetLockResult(ok);
        break;
    case Sim::Kind::Idle:
        m_sim.sequence.Reset();
        break;
    }
}

void CCMCtrl::OnReadSimResult(bool ok)
{
    using Step = Sim::ReadStep;
    const SimStatus& sim = m_context.data.sim;
    CSequence<Sim::Kind>& sequence = m_sim.sequence;
    switch (sequence.GetStep<Step>()) {
    case Step::ReadState:
        if (!ok) {
            notice(Notice::CmAtResponse);
            simShow();
        } else if (sim.simReadable && sim.pinUsable) {
            sequence.MoveTo(Step::ReadLock);
            queryPinLock();
        } else {
            if (!sim.simReadable)
                notice(Notice::CmAccessRefused);
            simShow();
        }
        break;
    case Step::ReadLock:
        if (!ok)
            notice(Notice::CmRead);
        simShow();
        break;
    }
}

void CCMCtrl::OnChangePinResult(bool ok)
{
    using Step = Sim::ChangeStep;
    const SimStatus& sim = m_context.data.sim;
    CSequence<Sim::Kind>& sequence = m_sim.sequence;
    switch (sequence.GetStep<Step>()) {
    case Step::ReadState:
        if (!ok) {
            notice(Notice::CmAtResponse);
            simShow();
        } else if (sim.simReadable && sim.pinUsable) {
            sequence.MoveTo(Step::ReadLock);
            queryPinLock();
        } else if (sim.simReadable) {
            // The SIM asks for its PUK: unblock it and set the new PIN.
            send(AT_CPIN, TAG_SIM, AtCommands::Cpin(m_sim.oldPin, m_sim.newPin));
            sequence.MoveTo(Step::Change);
        } else {
            notice(Notice::CmAccessRefused);
            simRecheck();
        }
        break;
    case Step::ReadLock:
        if (!ok) {
            notice(Notice::CmAtResponse);
            simRecheck();
        } else if (sim.pinLockOn) {
            send(AT_CPWD, TAG_SIM, AtCommands::Cpwd(m_sim.oldPin, m_sim.newPin));
            sequence.MoveTo(Step::Change);
        } else {
            // The PIN can only be changed while the lock is on.
            send(AT_CLCK_SET, TAG_SIM, AtCommands::ClckSet(1, m_sim.oldPin));
            sequence.MoveTo(Step::LockOn);
        }
        break;
    case Step::LockOn:
        if (ok) {
            send(AT_CPWD, TAG_SIM, AtCommands::Cpwd(m_sim.oldPin, m_sim.newPin));
            sequence.MoveTo(Step::Change);
        } else {
            notice(Notice::CmStatusChange);
            simRecheck();
        }
        break;
    case Step::Change:
        m_sim.pinChanged = ok;
        if (!ok) {
            notice(Notice::CmStatusChange);
            simRecheck();
        } else if (sim.pinLockOn) {
            simRecheck(); // the lock was on from the start
        } else {
            // The lock goes off again after the pause (sendPinLockOff).
            m_context.timers.SetTimer(TimerIds::PinPause, kPinPauseMs);
        }
        break;
    case Step::LockOff:
        if (!ok)
            notice(Notice::CmError);
        simRecheck();
        break;
    }
}

void CCMCtrl::OnSetLockResult(bool ok)
{
    using Step = Sim::LockStep;
    const SimStatus& sim = m_context.data.sim;
    CSequence<Sim::Kind>& sequence = m_sim.sequence;
    switch (sequence.GetStep<Step>()) {
    case Step::ReadLock:
        if (!ok) {
            notice(Notice::CmAtResponse);
            simRecheck();
        } else if ((sim.pinLockOn ? 1 : 0) != m_sim.lockWanted) {
            send(AT_CLCK_SET, TAG_SIM, AtCommands::ClckSet(m_sim.lockWanted, m_sim.lockPin));
            sequence.MoveTo(Step::SetLock);
        } else {
            simRecheck();
        }
        break;
    case Step::SetLock:
        if (!ok)
            notice(Notice::CmStatusChange);
        simRecheck();
        break;
    }
}

// ---- Packet filters ----

bool CCMCtrl::ReadFilters()
{
    // Only the operator reads the table (its sub-page, an export), and the
    // sub-page waits for it to show.
    if (!mayStart(m_filter.sequence, WhenDown::Notice))
        return false;
    m_filter.sequence.Start(Filter::Kind::Read);
    rereadFilters();
    return true;
}

bool CCMCtrl::WriteFilter(int number, const PacketFilter& filter, bool deleteFirst)
{
    if (!mayStart(m_filter.sequence, WhenDown::Refuse))
        return false;
    m_filter.number = number;
    m_filter.fields = filter;
    editStarted(Edit::Filter);
    if (deleteFirst) {
        m_filter.sequence.Start(Filter::Kind::Write);
        send(AT_IHFILTER_SET, TAG_PACKET_FILTER, AtCommands::IhfilterRemove(number));
    } else {
        m_filter.sequence.Start(Filter::Kind::Write, Filter::WriteStep::Write);
        sendFilter();
    }
    return true;
}

bool CCMCtrl::DeleteFilter(int number)
{
    if (!mayStart(m_filter.sequence, WhenDown::Refuse))
        return false;
    m_filter.number = number;
    editStarted(Edit::Filter);
    m_filter.sequence.Start(Filter::Kind::Delete);
    send(AT_IHFILTER_SET, TAG_PACKET_FILTER, AtCommands::IhfilterRemove(number));
    return true;
}

bool CCMCtrl::StartFilterSeries(const std::array<PacketFilter, 21>& filters)
{
    if (!mayStart(m_filter.sequence, WhenDown::Refuse))
        return false;
    m_filter.series = filters;
    m_filter.seriesCounter = 1;
    m_filter.seriesResult = FilterSeriesResult{FilterSeriesResult::State::Running, 0, 1};
    startSeriesEntry(1);
    return true;
}

// The import waits for the series' end before it reports its result.
void CCMCtrl::endFilterSeries(FilterSeriesResult::State state)
{
    if (!FilterSeriesRunning())
        return;
    m_filter.seriesResult.state = state;
    m_context.shell.PostMessage(UM_IMPORT_STEP, 0, 0);
}

void CCMCtrl::startSeriesEntry(int entry)
{
    m_filter.number = entry;
    m_filter.fields = m_filter.series[entry];
    m_filter.seriesResult.entry = entry;
    // Either way the entry's old version goes first.
    m_filter.sequence.Start(m_filter.fields.present ? Filter::Kind::WriteInSeries : Filter::Kind::DeleteInSeries);
    send(AT_IHFILTER_SET, TAG_PACKET_FILTER, AtCommands::IhfilterRemove(entry));
}

// Moves the series on to its next entry; false when the last one is done.
bool CCMCtrl::startNextSeriesEntry()
{
    if (m_filter.seriesCounter >= Filter::kSeriesLength)
        return false;
    m_filter.sequence.Reset();
    startSeriesEntry(++m_filter.seriesCounter);
    return true;
}

void CCMCtrl::sendFilter()
{
    send(AT_IHFILTER_SET, TAG_PACKET_FILTER,
         AtCommands::IhfilterSet(m_filter.number, m_filter.fields, m_context.data.filterWildcards));
}

// Makes the terminal's table permanent.
void CCMCtrl::storeFilters()
{
    send(AT_IHINIT_STORE, TAG_PACKET_FILTER);
}

void CCMCtrl::rereadFilters()
{
    m_context.data.ClearFilters();
    send(AT_IHFILTER_QUERY, TAG_PACKET_FILTER);
}

void CCMCtrl::showFilters()
{
    editReread(Edit::Filter);
    m_context.shell.UpdatePacketFilter(true);
    m_filter.sequence.Reset();
}

void CCMCtrl::OnFilterResult(bool ok)
{
    // A refused command shows a notice; the sequence goes on as if it had passed.
    const Filter::Kind kind = m_filter.sequence.GetType();
    if (!ok) {
        notice(Notice::CmAtResponse);
        if (kind == Filter::Kind::WriteInSeries || kind == Filter::Kind::DeleteInSeries)
            ++m_filter.seriesResult.refused;
    }
    switch (kind) {
    case Filter::Kind::Read:
        showFilters();
        m_context.data.filtersRead = true;
        m_context.shell.PostMessage(UM_EXPORT_STEP, 0, 0);
        break;
    case Filter::Kind::Write:
        OnWriteFilterResult();
        break;
    case Filter::Kind::Delete:
        OnDeleteFilterResult();
        break;
    case Filter::Kind::WriteInSeries:
        OnWriteInSeriesResult();
        break;
    case Filter::Kind::DeleteInSeries:
        OnDeleteInSeriesResult();
        break;
    case Filter::Kind::Idle:
        m_context.log.Write(LOG_NORMAL, QStringLiteral("Pktf seq error,"));
        m_filter.sequence.Reset();
        break;
    }
}

void CCMCtrl::OnWriteFilterResult()
{
    using Step = Filter::WriteStep;
    CSequence<Filter::Kind>& sequence = m_filter.sequence;
    switch (sequence.GetStep<Step>()) {
    case Step::RemoveOld:
        sequence.MoveTo(Step::Write);
        sendFilter();
        break;
    case Step::Write:
        sequence.MoveTo(Step::Store);
        storeFilters();
        break;
    case Step::Store:
        sequence.MoveTo(Step::ReadBack);
        rereadFilters();
        break;
    case Step::ReadBack:
        showFilters();
        break;
    }
}

void CCMCtrl::OnDeleteFilterResult()
{
    using Step = Filter::DeleteStep;
    CSequence<Filter::Kind>& sequence = m_filter.sequence;
    switch (sequence.GetStep<Step>()) {
    case Step::Remove:
        sequence.MoveTo(Step::Store);
        storeFilters();
        break;
    case Step::Store:
        sequence.MoveTo(Step::ReadBack);
        rereadFilters();
        break;
    case Step::ReadBack:
        showFilters();
        break;
    }
}

void CCMCtrl::OnWriteInSeriesResult()
{
    using Step = Filter::SeriesWriteStep;
    CSequence<Filter::Kind>& sequence = m_filter.sequence;
    switch (sequence.GetStep<Step>()) {
    case Step::RemoveOld:
        sequence.MoveTo(Step::Write);
        sendFilter();
        break;
    case Step::Write:
        if (!startNextSeriesEntry()) {
            sequence.MoveTo(Step::Store);
            storeFilters();
        }
        break;
    case Step::Store:
        sequence.Reset();
        endFilterSeries(FilterSeriesResult::State::Stored);
        break;
    }
}

void CCMCtrl::OnDeleteInSeriesResult()
{
    using Step = Filter::SeriesDeleteStep;
    CSequence<Filter::Kind>& sequence = m_filter.sequence;
    switch (sequence.GetStep<Step>()) {
    case Step::Remove:
        if (!startNextSeriesEntry()) {
            sequence.MoveTo(Step::Store);
            storeFilters();
        }
        break;
    case Step::Store:
        sequence.Reset();
        endFilterSeries(FilterSeriesResult::State::Stored);
        break;
    }
}
