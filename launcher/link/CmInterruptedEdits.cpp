// Edits the link cut in the middle: what the operator is told, and the
// reading that shows the terminal's real state once the link is back.
#include "CMCtrl.h"

#include "core/EventLog.h"
#include "data/TerminalData.h"

void CCMCtrl::reportInterruptedEdits()
{
    const auto& phonebook = m_messaging.phonebookEdit().sequence;
    noteCut(Edit::Phonebook, "SeqPB", int(phonebook.GetType()), phonebook.StepNumber(),
            CmEditCut::Phonebook(phonebook.GetType(), phonebook.StepNumber()));

    const auto& sms = m_messaging.smsEdit().sequence;
    const CmEditCut smsCut = CmEditCut::Sms(sms.GetType(), sms.StepNumber(), m_messaging.smsEdit().failed);
    if (smsCut.maybeSent)
        m_messaging.KeepUnconfirmed();
    noteCut(Edit::Sms, "SeqSMS", int(sms.GetType()), sms.StepNumber(), smsCut);

    // At the change itself a lock that "+CLCK" reported off was switched on
    // by the sequence.
    const auto& sim = m_sim.edit().sequence;
    noteCut(Edit::Sim, "SeqSIM", int(sim.GetType()), sim.StepNumber(),
            CmEditCut::Sim(sim.GetType(), sim.StepNumber(), m_sim.edit().pinChanged, !m_context.data.sim.pinLockOn));

    const auto& filter = m_filters.edit().sequence;
    noteCut(Edit::Filter, "SeqPKTF", int(filter.GetType()), filter.StepNumber(),
            CmEditCut::Filter(filter.GetType(), filter.StepNumber()));
}

void CCMCtrl::noteCut(Edit edit, const char* name, int type, int step, const CmEditCut& cut)
{
    if (cut.notice == 0 && !cut.reread)
        return;
    m_context.log.Write(LOG_NORMAL, QString::asprintf("%s cut:type=%d,no=%d", name, type, step));
    if (cut.notice != 0)
        notice(cut.notice);
    if (cut.reread)
        m_edits.MarkCut(edit);
}

void CCMCtrl::rereadInterruptedEdits()
{
    const auto awaiting = [this](Edit edit) { return m_edits.AwaitingReread(edit); };
    if (awaiting(Edit::Sms)) {
        // As RELOAD does; the phonebook's reading enables the SMS page again.
        ReadSms();
        ReadPhonebook();
    }
    if (awaiting(Edit::Phonebook))
        ReadPhonebook();
    if (awaiting(Edit::Sim))
        ReadSimState();
    if (awaiting(Edit::Filter))
        ReadFilters();
}
