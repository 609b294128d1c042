// The SIM's PIN and lock sequences.
#include "CmSim.h"

#include "core/LauncherShell.h"
#include "core/TimerIds.h"
#include "core/TimerService.h"
#include "data/CmStore.h"
#include "link/AtResponses.h"

namespace {
using Sim = CmSimSequence;
} // namespace

void CCmSim::InstallHandlers()
{
    m_channel.SetHandler(AT_IHPIN_QUERY, [this](const CTokens& t, int) { onPinLine(t); });
    m_channel.SetHandler(AT_CLCK_QUERY, [this](const CTokens& t, int) { onClckLine(t); });
}

void CCmSim::ReportCut()
{
    // At the change itself a lock that "+CLCK" reported off was switched on
    // by the sequence.
    const auto& sim = m_sim.sequence;
    noteCut(CmEdit::Sim, "SeqSIM", int(sim.GetType()), sim.StepNumber(),
            CmEditCut::Sim(sim.GetType(), sim.StepNumber(), m_sim.pinChanged, !m_context.cmStore.sim.pinLockOn));
}

void CCmSim::Reset()
{
    m_sim.sequence.Reset();
    m_context.timers.KillTimer(TimerIds::PinPause);
}

void CCmSim::OnPinPause()
{
    m_context.timers.KillTimer(TimerIds::PinPause);
    if (m_sim.sequence.GetType() == Sim::Kind::ChangePin)
        sendPinLockOff();
}

bool CCmSim::Read()
{
    if (!mayStart(m_sim.sequence, WhenDown::Refuse))
        return false;
    m_sim.sequence.Start(Sim::Kind::Read);
    send(AT_IHPIN_QUERY, TAG_SIM);
    return true;
}

bool CCmSim::ChangePin(const QString& oldPin, const QString& newPin)
{
    // The operator typed the codes and pressed the button: he learns why
    // nothing happens.
    if (!mayStart(m_sim.sequence, WhenDown::Notice))
        return false;
    m_sim.oldPin = oldPin;
    m_sim.newPin = newPin;
    m_sim.pinChanged = false;
    m_edits.Started(CmEdit::Sim);
    m_sim.sequence.Start(Sim::Kind::ChangePin);
    send(AT_IHPIN_QUERY, TAG_SIM);
    return true;
}

bool CCmSim::SetPinLock(bool wanted, const QString& pin)
{
    if (!mayStart(m_sim.sequence, WhenDown::Notice))
        return false;
    m_sim.lockWanted = wanted ? 1 : 0;
    m_sim.lockPin = pin;
    m_edits.Started(CmEdit::Sim);
    m_sim.sequence.Start(Sim::Kind::SetLock);
    queryPinLock();
    return true;
}

void CCmSim::queryPinLock()
{
    // The lock counts as on until the "+CLCK" line says otherwise.
    m_context.cmStore.sim.pinLockOn = true;
    send(AT_CLCK_QUERY, TAG_SIM, AtCommands::ClckQuery());
}

void CCmSim::simShow()
{
    m_sim.sequence.Reset();
    m_edits.Reread(CmEdit::Sim);
    m_context.shell.UpdateSimMenu(true);
}

void CCmSim::simRecheck()
{
    m_sim.sequence.Reset();
    Read();
}

void CCmSim::sendPinLockOff()
{
    send(AT_CLCK_SET, TAG_SIM, AtCommands::ClckSet(0, m_sim.newPin));
    m_sim.sequence.MoveTo(Sim::ChangeStep::LockOff);
}

void CCmSim::OnResult(bool ok)
{
    switch (m_sim.sequence.GetType()) {
    case Sim::Kind::Read:
        onReadResult(ok);
        break;
    case Sim::Kind::ChangePin:
        onChangePinResult(ok);
        break;
    case Sim::Kind::SetLock:
        onSetLockResult(ok);
        break;
    case Sim::Kind::Idle:
        m_sim.sequence.Reset();
        break;
    }
}

void CCmSim::onReadResult(bool ok)
{
    using Step = Sim::ReadStep;
    const SimStatus& sim = m_context.cmStore.sim;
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

void CCmSim::onChangePinResult(bool ok)
{
    using Step = Sim::ChangeStep;
    const SimStatus& sim = m_context.cmStore.sim;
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

void CCmSim::onSetLockResult(bool ok)
{
    using Step = Sim::LockStep;
    const SimStatus& sim = m_context.cmStore.sim;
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

void CCmSim::onPinLine(const CTokens& t)
{
    if (const auto retries = AtResponses::ParseIhpin(t)) {
        SimStatus& sim = m_context.cmStore.sim;
        sim.pinRetries = retries->pin;
        sim.pukRetries = retries->puk;
    } else if (const auto state = AtResponses::ParseCpin(t)) {
        storeSimState(static_cast<int>(*state));
    }
}

void CCmSim::storeSimState(int state)
{
    SimStatus& sim = m_context.cmStore.sim;
    sim.simReadable = state <= 2;
    sim.pinUsable = state <= 1;
    if (state == 2) {
        sim.pinRetries = 0;
        sim.pinLockOn = true;
    } else if (state == 3) {
        sim.pinRetries = 0;
        sim.pukRetries = 0;
        sim.pinLockOn = true;
    }
}

void CCmSim::onClckLine(const CTokens& t)
{
    if (const auto lock = AtResponses::ParseClck(t))
        m_context.cmStore.sim.pinLockOn = lock->on;
}
