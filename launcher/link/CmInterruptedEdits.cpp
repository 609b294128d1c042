// Edits the link cut in the middle: what the operator is told, and the
// reading that shows the terminal's real state once the link is back.
#include "CMCtrl.h"

void CCMCtrl::reportInterruptedEdits()
{
    m_messaging.ReportCut();
    m_sim.ReportCut();
    m_filters.ReportCut();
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
