/*
 * Judges what an edit may have left on the terminal when the link dropped, from the kind of
 * sequence and the step whose result was still due. Each function maps that pair to a notice, a
 * request to read the terminal again or both, and for an SMS send also says whether the message
 * may be out. The functions keep no state, so callers such as CCmFilters::ReportCut must pass the
 * kind and step before the sequence is reset. Kinds not treated as a cut edit leave the switch and
 * give the empty result: notice 0, no reread.
 */
#include "CmEditCut.h"

#include "core/Notices.h"

namespace {
CmEditCut told(int notice)
{
    return CmEditCut{notice, true, false};
}
// For a cut after the change itself was answered: there is nothing new to tell, but SMS and filter
// rereads clear the store first, so it may be only partly filled.
CmEditCut rereadOnly()
{
    return CmEditCut{0, true, false};
}
} // namespace

CmEditCut CmEditCut::Phonebook(CmPhonebookSequence::Kind kind, int /*step*/)
{
    // Either step of a write may have left the entry erased: the erase goes first.
    switch (kind) {
    case CmPhonebookSequence::Kind::Write:
        return told(Notice::PhonebookWriteCut);
    case CmPhonebookSequence::Kind::Delete:
        return told(Notice::PhonebookDeleteCut);
    // A finished write or delete starts a separate Read sequence to show its outcome, so a cut in
    // that reading lands here and gives no notice.
    case CmPhonebookSequence::Kind::Read:
    case CmPhonebookSequence::Kind::Idle:
        break;
    }
    return {};
}

CmEditCut CmEditCut::Sms(CmSmsSequence::Kind kind, int step, bool failed)
{
    switch (kind) {
    case CmSmsSequence::Kind::Save:
        switch (CmSmsSequence::SaveStep(step)) {
        case CmSmsSequence::SaveStep::DeleteReplaced:
            return told(Notice::SmsReplacedMaybeDeleted);
        case CmSmsSequence::SaveStep::Store:
            return told(Notice::SmsStoreCut);
        case CmSmsSequence::SaveStep::Placeholder:
        case CmSmsSequence::SaveStep::Reread:
            return rereadOnly();
        }
        break;
    case CmSmsSequence::Kind::Send:
        switch (CmSmsSequence::SendStep(step)) {
        case CmSmsSequence::SendStep::DeleteReplaced:
            return told(Notice::SmsReplacedMaybeDeleted);
        // Cut at Send, the message may or may not be out; cut one step later it was accepted but
        // has no stored copy. Both set maybeSent, which makes CCmMessaging::ReportCut keep the
        // number and text.
        case CmSmsSequence::SendStep::Send:
        case CmSmsSequence::SendStep::PlaceholderAfterSent:
            return CmEditCut{Notice::SmsMaybeSent, true, true};
        case CmSmsSequence::SendStep::PlaceholderAfterFailure:
            return told(Notice::CmSend); // refused: the unsent copy never got stored
        case CmSmsSequence::SendStep::StoreCopy:
            // failed: the send was refused (told already) and only the unsent copy is in doubt.
            return failed ? told(Notice::SmsStoreCut) : CmEditCut{Notice::SmsMaybeSent, true, true};
        case CmSmsSequence::SendStep::Placeholder:
        case CmSmsSequence::SendStep::Reread:
            return rereadOnly();
        }
        break;
    case CmSmsSequence::Kind::Delete:
        // Past the Delete step the deletion has been confirmed, and only the list is out of date.
        return CmSmsSequence::DeleteStep(step) == CmSmsSequence::DeleteStep::Delete ? told(Notice::SmsDeleteCut)
                                                                                    : rereadOnly();
    case CmSmsSequence::Kind::Read:
    case CmSmsSequence::Kind::SetSca:
    case CmSmsSequence::Kind::Idle:
        break;
    }
    return {};
}

CmEditCut CmEditCut::Sim(CmSimSequence::Kind kind, int step, bool pinChanged, bool lockWasOff)
{
    using Change = CmSimSequence::ChangeStep;
    switch (kind) {
    case CmSimSequence::Kind::ChangePin:
        // Tested before the step, because an accepted new PIN settles the question the Change
        // step's notices leave open.
        if (pinChanged) // waiting to switch the lock off again
            return told(Notice::PinChangedLockMaybeOn);
        switch (Change(step)) {
        case Change::ReadState:
        case Change::ReadLock:
            return told(Notice::PinChangeCutBeforeChange);
        case Change::LockOn:
            return told(Notice::PinChangeCutLockMaybeOn);
        case Change::Change:
            // Two doubts can meet here: whether the old or the new PIN holds, and, with
            // lockWasOff, a lock that the change itself switched on.
            return told(lockWasOff ? Notice::PinChangeCutPinUnknownLockOn : Notice::PinChangeCutPinUnknown);
        case Change::LockOff:
            return told(Notice::PinChangedLockMaybeOn);
        }
        break;
    case CmSimSequence::Kind::SetLock:
        return CmSimSequence::LockStep(step) == CmSimSequence::LockStep::SetLock ? told(Notice::PinLockCut)
                                                                                 : rereadOnly();
    case CmSimSequence::Kind::Read:
    case CmSimSequence::Kind::Idle:
        break;
    }
    return {};
}

CmEditCut CmEditCut::Filter(CmFilterSequence::Kind kind, int step)
{
    switch (kind) {
    case CmFilterSequence::Kind::Write:
        switch (CmFilterSequence::WriteStep(step)) {
        case CmFilterSequence::WriteStep::RemoveOld:
        case CmFilterSequence::WriteStep::Write:
            return told(Notice::FilterWriteCut);
        // The table has already been changed at this point; what is in doubt is whether the change
        // was made permanent.
        case CmFilterSequence::WriteStep::Store:
            return told(Notice::FilterStoreCut);
        case CmFilterSequence::WriteStep::ReadBack:
            return rereadOnly();
        }
        break;
    case CmFilterSequence::Kind::Delete:
        switch (CmFilterSequence::DeleteStep(step)) {
        case CmFilterSequence::DeleteStep::Remove:
            return told(Notice::FilterDeleteCut);
        case CmFilterSequence::DeleteStep::Store:
            return told(Notice::FilterStoreCut);
        case CmFilterSequence::DeleteStep::ReadBack:
            return rereadOnly();
        }
        break;
    case CmFilterSequence::Kind::WriteInSeries: // the import's series reports for itself
    case CmFilterSequence::Kind::DeleteInSeries:
    case CmFilterSequence::Kind::Read:
    case CmFilterSequence::Kind::Idle:
        break;
    }
    return {};
}
