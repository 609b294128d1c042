// SIM PIN and lock sequences, and the packet-filter sequences.
#include "CMCtrl.h"

#include "core/EventLog.h"
#include "core/LauncherShell.h"
#include "core/TimerService.h"
#include "data/TerminalData.h"

namespace {
constexpr int kNoticeCmError = 1001;
constexpr int kNoticeAtResponse = 1002;
constexpr int kNoticeAccessRefused = 1003;
constexpr int kNoticeRead = 1004;
constexpr int kNoticeStatusChange = 1008;

enum SimType { SimRead = 1, SimChangePin = 2, SimSetLock = 3 };
enum FilterType { FilterWrite = 1, FilterDelete = 2, FilterWriteInSeries = 3, FilterDeleteInSeries = 4, FilterRead = 5 };
constexpr int kSeriesLength = 20;
} // namespace

// ---- SIM ----

bool CCMCtrl::ReadSimState()
{
    if (!mayStart(m_simSeq, WhenDown::Refuse))
        return false;
    m_simSeq.Start(SimRead);
    send(AT_IHPIN_QUERY, TAG_SIM);
    return true;
}

bool CCMCtrl::ChangePin(const QString& oldPin, const QString& newPin)
{
    if (!mayStart(m_simSeq, WhenDown::Refuse))
        return false;
    m_pin1 = oldPin;
    m_pin2 = newPin;
    m_simSeq.Start(SimChangePin);
    send(AT_IHPIN_QUERY, TAG_SIM);
    return true;
}

bool CCMCtrl::SetPinLock(bool wanted, const QString& pin)
{
    if (!mayStart(m_simSeq, WhenDown::Refuse))
        return false;
    m_lockWanted = wanted ? 1 : 0;
    m_lockPin = pin;
    m_simSeq.Start(SimSetLock);
    m_context.data.sim.pinLockOn = true;
    send(AT_CLCK_QUERY, TAG_SIM, AtCommands::ClckQuery());
    return true;
}

void CCMCtrl::simShow()
{
    m_simSeq.Reset();
    m_context.shell.UpdateSimMenu(true);
}

void CCMCtrl::simRecheck()
{
    m_simSeq.Reset();
    ReadSimState();
}

void CCMCtrl::sendPinLockOff()
{
    send(AT_CLCK_SET, TAG_SIM, AtCommands::ClckSet(0, m_pin2));
    m_simSeq.Next();
}

void CCMCtrl::OnSimResult(bool ok)
{
    SimStatus& sim = m_context.data.sim;
    const int step = m_simSeq.GetStep();
    switch (m_simSeq.GetType()) {
    case SimRead:
        if (step == 0) {
            if (!ok) {
                notice(kNoticeAtResponse);
                simShow();
            } else if (sim.simReadable && sim.pinUsable) {
                m_simSeq.Next();
                m_context.data.sim.pinLockOn = true;
                send(AT_CLCK_QUERY, TAG_SIM, AtCommands::ClckQuery());
            } else {
                if (!sim.simReadable)
                    notice(kNoticeAccessRefused);
                simShow();
            }
        } else {
            if (!ok)
                notice(kNoticeRead);
            simShow();
        }
        break;
    case SimChangePin:
        switch (step) {
        case 0:
            if (!ok) {
                notice(kNoticeAtResponse);
                simShow();
            } else if (sim.simReadable && sim.pinUsable) {
                m_simSeq.Next();
                m_context.data.sim.pinLockOn = true;
                send(AT_CLCK_QUERY, TAG_SIM, AtCommands::ClckQuery());
            } else if (sim.simReadable) {
                // The SIM asks for its PUK: unblock it and set the new PIN.
                send(AT_CPIN, TAG_SIM, AtCommands::Cpin(m_pin1, m_pin2));
                m_simSeq.Next();
                m_simSeq.Next();
                m_simSeq.Next();
            } else {
                notice(kNoticeAccessRefused);
                simRecheck();
            }
            break;
        case 1:
            if (!ok) {
                notice(kNoticeAtResponse);
                simRecheck();
            } else if (sim.pinLockOn) {
                send(AT_CPWD, TAG_SIM, AtCommands::Cpwd(m_pin1, m_pin2));
                m_simSeq.Next();
                m_simSeq.Next();
            } else {
                // The PIN can only be changed while the lock is on.
                send(AT_CLCK_SET, TAG_SIM, AtCommands::ClckSet(1, m_pin1));
                m_simSeq.Next();
            }
            break;
        case 2:
            if (ok) {
                send(AT_CPWD, TAG_SIM, AtCommands::Cpwd(m_pin1, m_pin2));
                m_simSeq.Next();
            } else {
                notice(kNoticeStatusChange);
                simRecheck();
            }
            break;
        case 3:
            if (!ok) {
                notice(kNoticeStatusChange);
                simRecheck();
            } else if (sim.pinLockOn) {
                simRecheck();
            } else {
                m_context.timers.SetTimer(kTimerPinPause, kPinPauseMs);
            }
            break;
        default:
            if (!ok)
                notice(kNoticeCmError);
            simRecheck();
            break;
        }
        break;
    case SimSetLock:
        if (step == 0) {
            if (!ok) {
                notice(kNoticeAtResponse);
                simRecheck();
            } else if ((sim.pinLockOn ? 1 : 0) != m_lockWanted) {
                send(AT_CLCK_SET, TAG_SIM, AtCommands::ClckSet(m_lockWanted, m_lockPin));
                m_simSeq.Next();
            } else {
                simRecheck();
            }
        } else {
            if (!ok)
                notice(kNoticeStatusChange);
            simRecheck();
        }
        break;
    default:
        m_simSeq.Reset();
        break;
    }
}

// ---- Packet filters ----

bool CCMCtrl::ReadFilters()
{
    if (!mayStart(m_filterSeq, WhenDown::Refuse))
        return false;
    m_filterSeq.Start(FilterRead);
    m_context.data.ClearFilters();
    send(AT_IHFILTER_QUERY, TAG_PACKET_FILTER);
    return true;
}

bool CCMCtrl::WriteFilter(int number, const PacketFilter& filter, bool deleteFirst)
{
    if (!mayStart(m_filterSeq, WhenDown::Refuse))
        return false;
    m_filterNumber = number;
    m_filterFields = filter;
    m_filterSeq.Start(FilterWrite);
    if (deleteFirst) {
        send(AT_IHFILTER_SET, TAG_PACKET_FILTER, AtCommands::IhfilterRemove(number));
    } else {
        m_filterSeq.Next();
        send(AT_IHFILTER_SET, TAG_PACKET_FILTER,
             AtCommands::IhfilterSet(number, filter, m_context.data.filterWildcards));
    }
    return true;
}

bool CCMCtrl::DeleteFilter(int number)
{
    if (!mayStart(m_filterSeq, WhenDown::Refuse))
        return false;
    m_filterSeq.Start(FilterDelete);
    send(AT_IHFILTER_SET, TAG_PACKET_FILTER, AtCommands::IhfilterRemove(number));
    return true;
}

bool CCMCtrl::StartFilterSeries(const std::array<PacketFilter, 21>& filters)
{
    if (!mayStart(m_filterSeq, WhenDown::Refuse))
        return false;
    m_filterSeries = filters;
    m_filterSeriesCounter = 1;
    startSeriesEntry(1);
    return true;
}

void CCMCtrl::startSeriesEntry(int entry)
{
    m_filterNumber = entry;
    m_filterFields = m_filterSeries[entry];
    // Either way the entry's old version goes first.
    m_filterSeq.Start(m_filterFields.present ? FilterWriteInSeries : FilterDeleteInSeries);
    send(AT_IHFILTER_SET, TAG_PACKET_FILTER, AtCommands::IhfilterRemove(entry));
}

// After a write or delete: make the table permanent, read it back, show it.
void CCMCtrl::storeAndReread(int stage)
{
    if (stage == 0) {
        send(AT_IHINIT_STORE, TAG_PACKET_FILTER);
    } else if (stage == 1) {
        m_context.data.ClearFilters();
        send(AT_IHFILTER_QUERY, TAG_PACKET_FILTER);
    } else {
        m_context.shell.UpdatePacketFilter(true);
        m_filterSeq.Reset();
    }
}

void CCMCtrl::OnFilterResult(bool ok)
{
    if (!ok)
        notice(kNoticeAtResponse);
    const int type = m_filterSeq.GetType();
    const int step = m_filterSeq.GetStep();
    auto continueSeries = [this] {
        if (m_filterSeriesCounter < kSeriesLength) {
            m_filterSeq.Reset();
            startSeriesEntry(++m_filterSeriesCounter);
        } else {
            m_filterSeq.Next();
            send(AT_IHINIT_STORE, TAG_PACKET_FILTER);
        }
    };
    switch (type) {
    case FilterRead:
        m_context.shell.UpdatePacketFilter(true);
        m_filterSeq.Reset();
        m_context.data.filtersRead = true;
        m_context.shell.PostMessage(UM_EXPORT_STEP, 0, 0);
        break;
    case FilterWrite:
        m_filterSeq.Next();
        if (step == 0)
            send(AT_IHFILTER_SET, TAG_PACKET_FILTER,
                 AtCommands::IhfilterSet(m_filterNumber, m_filterFields, m_context.data.filterWildcards));
        else
            storeAndReread(step - 1);
        break;
    case FilterDelete:
        m_filterSeq.Next();
        storeAndReread(step);
        break;
    case FilterWriteInSeries:
        if (step == 0) {
            m_filterSeq.Next();
            send(AT_IHFILTER_SET, TAG_PACKET_FILTER,
                 AtCommands::IhfilterSet(m_filterNumber, m_filterFields, m_context.data.filterWildcards));
        } else if (step == 1) {
            continueSeries();
        } else {
            m_filterSeq.Reset();
        }
        break;
    case FilterDeleteInSeries:
        if (step == 0)
            continueSeries();
        else
            m_filterSeq.Reset();
        break;
    default:
        m_context.log.Write(LOG_NORMAL, QStringLiteral("Pktf seq error,"));
        m_filterSeq.Reset();
        break;
    }
}
