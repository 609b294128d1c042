// SIM phonebook and SMS sequences.
#include "CMCtrl.h"

#include "core/EventLog.h"
#include "core/LauncherShell.h"
#include "core/Notices.h"
#include "data/TerminalData.h"
#include "pages/messaging/codec/SmsCodec.h"

namespace {
using Phonebook = CmPhonebookSequence;
using Sms = CmSmsSequence;

bool isStorageIndex(int index)
{
    return index >= 1 && index <= CTerminalData::kSmsSlots;
}
} // namespace

// ---- Phonebook ----

bool CCMCtrl::ReadPhonebook()
{
    if (!mayStart(m_phonebook.sequence, WhenDown::Notice))
        return false;
    m_context.data.ClearPhonebook();
    m_phonebook.sequence.Start(Phonebook::Kind::Read);
    send(AT_CPBS, TAG_PHONEBOOK);
    return true;
}

bool CCMCtrl::WritePhonebookEntry(int index, const QString& name, const QString& number)
{
    if (!mayStart(m_phonebook.sequence, WhenDown::Notice))
        return false;
    m_phonebook.index = index;
    m_phonebook.name = name;
    m_phonebook.number = number;
    editStarted(Edit::Phonebook);
    m_phonebook.sequence.Start(Phonebook::Kind::Write);
    send(AT_CPBW, TAG_PHONEBOOK, AtCommands::CpbwErase(index));
    return true;
}

bool CCMCtrl::DeletePhonebookEntry(int index)
{
    if (!mayStart(m_phonebook.sequence, WhenDown::Notice))
        return false;
    m_phonebook.index = index;
    editStarted(Edit::Phonebook);
    m_phonebook.sequence.Start(Phonebook::Kind::Delete);
    send(AT_CPBW, TAG_PHONEBOOK, AtCommands::CpbwErase(index));
    return true;
}

void CCMCtrl::OnPhonebookResult(bool ok)
{
    switch (m_phonebook.sequence.GetType()) {
    case Phonebook::Kind::Read:
        OnReadPhonebookResult(ok);
        break;
    case Phonebook::Kind::Write:
        OnWritePhonebookResult(ok);
        break;
    case Phonebook::Kind::Delete:
        m_phonebook.sequence.Reset();
        if (ok)
            ReadPhonebook();
        else
            notice(Notice::CmDelete);
        break;
    case Phonebook::Kind::Idle:
        m_phonebook.sequence.Reset();
        break;
    }
}

void CCMCtrl::OnReadPhonebookResult(bool ok)
{
    using Step = Phonebook::ReadStep;
    CSequence<Phonebook::Kind>& sequence = m_phonebook.sequence;
    if (!ok) {
        sequence.Reset();
        notice(Notice::CmRead);
        return;
    }
    switch (sequence.GetStep<Step>()) {
    case Step::SelectStorage:
        sequence.MoveTo(Step::ReadEntries);
        send(AT_CPBR, TAG_PHONEBOOK, AtCommands::Cpbr(m_context.data.phonebookCapacity));
        break;
    case Step::ReadEntries:
        sequence.Reset();
        m_context.data.phonebookState = CTerminalData::kCommitted;
        editReread(Edit::Phonebook);
        m_context.shell.UpdatePhoneBook(true);
        break;
    }
}

void CCMCtrl::OnWritePhonebookResult(bool ok)
{
    using Step = Phonebook::WriteStep;
    CSequence<Phonebook::Kind>& sequence = m_phonebook.sequence;
    switch (sequence.GetStep<Step>()) {
    case Step::Erase:
        if (ok) {
            sequence.MoveTo(Step::Write);
            send(AT_CPBW, TAG_PHONEBOOK,
                 AtCommands::CpbwWrite(m_phonebook.index, m_phonebook.number, m_phonebook.name));
        } else {
            sequence.Reset();
            notice(Notice::CmDelete);
        }
        break;
    case Step::Write:
        sequence.Reset();
        if (ok)
            ReadPhonebook();
        else
            notice(Notice::CmWrite);
        break;
    }
}

// ---- SMS ----

bool CCMCtrl::ReadSms()
{
    if (!mayStart(m_sms.sequence, WhenDown::Notice))
        return false;
    m_context.shell.SmsEnableActions(false);
    m_context.data.ClearSms();
    startSms(Sms::Kind::Read);
    send(AT_CSCA, TAG_SMS);
    return true;
}

bool CCMCtrl::buildSmsPdu(const SmsMessage& text, const QString& number)
{
    SmsCodec::SubmitPdu pdu;
    const auto& settings = m_context.data.smsSettings;
    if (!SmsCodec::MakeSubmitPdu(number, text.codes, text.ucs2Text, settings.statusReport, settings.classIndex,
                                 settings.validityIndex, !text.ucs2, pdu))
        return false;
    m_sms.pdu = pdu.hex;
    m_sms.pduLength = pdu.tpduLength;
    m_sms.number = number;
    m_sms.message = text;
    return true;
}

bool CCMCtrl::SaveSms(int replacesIndex, int status, const SmsMessage& text, const QString& number)
{
    if (!mayStart(m_sms.sequence, WhenDown::Notice) || !buildSmsPdu(text, number))
        return false;
    editStarted(Edit::Sms);
    startSms(Sms::Kind::Save);
    if (!isStorageIndex(replacesIndex)) {
        m_sms.sequence.MoveTo(Sms::SaveStep::Store);
        sendWithPlaceholder(AT_CMGW, AtCommands::Cmgw(m_sms.pduLength, status, m_sms.pdu));
    } else {
        send(AT_CMGD, TAG_SMS, AtCommands::Cmgd(replacesIndex, 0));
    }
    return true;
}

bool CCMCtrl::SendSms(int replacesIndex, const SmsMessage& text, const QString& number)
{
    if (!mayStart(m_sms.sequence, WhenDown::Notice) || !buildSmsPdu(text, number))
        return false;
    editStarted(Edit::Sms);
    startSms(Sms::Kind::Send);
    m_context.shell.SmsEnableActions(false);
    if (!isStorageIndex(replacesIndex)) {
        m_sms.sequence.MoveTo(Sms::SendStep::Send);
        sendWithPlaceholder(AT_CMGS, AtCommands::Cmgs(m_sms.pduLength, m_sms.pdu));
    } else {
        send(AT_CMGD, TAG_SMS, AtCommands::Cmgd(replacesIndex, 0));
    }
    return true;
}

bool CCMCtrl::DeleteSms(int index, int deleteAll)
{
    if (!mayStart(m_sms.sequence, WhenDown::Notice)) {
        m_context.log.Write(LOG_NORMAL, m_cmConnected ? QStringLiteral("CCMCtrl::DeleteSMS:SEQ BUSY")
                                                      : QStringLiteral("CCMCtrl::DeleteSMS:NOT CMCOMM"));
        return false;
    }
    if (deleteAll != 0) {
        send(AT_CMGD, TAG_SMS, AtCommands::Cmgd(0, deleteAll));
        m_context.log.Write(LOG_NORMAL, QStringLiteral("CCMCtrl::DeleteSMS:SendCMGD all"));
    } else {
        if (!isStorageIndex(index))
            return false;
        send(AT_CMGD, TAG_SMS, AtCommands::Cmgd(index, 0));
        m_context.log.Write(LOG_NORMAL, QStringLiteral("CCMCtrl::DeleteSMS:SendCMGD"));
    }
    editStarted(Edit::Sms);
    startSms(Sms::Kind::Delete);
    return true;
}

bool CCMCtrl::SetSca(const QString& number)
{
    // Not over a running SMS sequence: its results would be read as this one's.
    // Refused, the centre is not written, and the operator is told so.
    if (!mayStart(m_sms.sequence, WhenDown::Notice)) {
        if (m_cmConnected) {
            m_context.log.Write(LOG_NORMAL, QStringLiteral("CCMCtrl::SetSca:SEQ BUSY"));
            notice(Notice::CmWrite);
        }
        return false;
    }
    QString sent = number;
    bool international = number.startsWith(QLatin1Char('+'));
    if (number.startsWith(QLatin1String("00"))) {
        sent = QLatin1Char('+') + number.mid(2);
        international = true;
    }
    startSms(Sms::Kind::SetSca);
    send(AT_CSCA, TAG_SMS, AtCommands::CscaSet(sent, international ? 145 : 129));
    return true;
}

// The module answers "AT+CMGS" and "AT+CMGW" twice; the placeholder takes the
// second final result.
void CCMCtrl::sendWithPlaceholder(AtId id, const QString& text)
{
    send(id, TAG_SMS, text);
    send(AT_BLANK_SHOT, TAG_SMS);
}

void CCMCtrl::startSms(Sms::Kind kind)
{
    // A failure left by an earlier sequence must not decide this one.
    m_sms.failed = false;
    m_sms.sequence.Start(kind);
}

// Reads the list again after a change; the caller has moved to its re-read step.
void CCMCtrl::smsReread()
{
    m_context.data.ClearSms();
    send(AT_CMGL, TAG_SMS);
    m_context.shell.ShowSmsIcon(false); // reading the list hides the new-message icon
    ReadPhonebook();
}

void CCMCtrl::commitSms()
{
    m_context.data.smsState = CTerminalData::kCommitted;
    m_context.log.Write(LOG_NORMAL, QStringLiteral("SetCommit:SMS"));
    editReread(Edit::Sms);
}

void CCMCtrl::smsFinish()
{
    // A message that may have gone out before is now sent and stored for sure.
    const SmsMessage& unconfirmed = m_unconfirmedSms.message;
    if (m_sms.sequence.GetType() == Sms::Kind::Send && m_unconfirmedSms.present &&
        m_unconfirmedSms.number == m_sms.number && unconfirmed.ucs2 == m_sms.message.ucs2 &&
        unconfirmed.codes == m_sms.message.codes && unconfirmed.ucs2Text == m_sms.message.ucs2Text)
        DiscardUnconfirmedSms();
    m_sms.sequence.Reset();
    commitSms();
    m_context.shell.SmsClearNewMessage();
}

void CCMCtrl::OnSmsResult(bool ok)
{
    const CSequence<Sms::Kind>& sequence = m_sms.sequence;
    m_context.log.Write(LOG_NORMAL,
                        QString::asprintf("SeqSMS:type=%d,no=%d,ok=%d", static_cast<int>(sequence.GetType()),
                                          sequence.StepNumber(), ok ? 1 : 0));
    switch (sequence.GetType()) {
    case Sms::Kind::Read:
        OnReadSmsResult(ok);
        break;
    case Sms::Kind::Save:
        OnSaveSmsResult(ok);
        break;
    case Sms::Kind::Send:
        OnSendSmsResult(ok);
        break;
    case Sms::Kind::Delete:
        OnDeleteSmsResult(ok);
        break;
    case Sms::Kind::SetSca:
        OnSetScaResult(ok);
        break;
    case Sms::Kind::Idle:
        m_sms.sequence.Reset();
        notice(Notice::Error);
        break;
    }
}

void CCMCtrl::OnReadSmsResult(bool ok)
{
    using Step = Sms::ReadStep;
    CSequence<Sms::Kind>& sequence = m_sms.sequence;
    switch (sequence.GetStep<Step>()) {
    case Step::ReadCentre:
        m_sms.failed = !ok;
        sequence.MoveTo(Step::ReadList);
        send(AT_CMGL, TAG_SMS);
        m_context.shell.ShowSmsIcon(false);
        break;
    case Step::ReadList:
        sequence.Reset();
        if (ok && !m_sms.failed)
            commitSms();
        else
            notice(Notice::CmRead);
        break;
    }
}

void CCMCtrl::OnSaveSmsResult(bool ok)
{
    using Step = Sms::SaveStep;
    CSequence<Sms::Kind>& sequence = m_sms.sequence;
    switch (sequence.GetStep<Step>()) {
    case Step::DeleteReplaced:
        m_sms.failed = false;
        if (ok) {
            sequence.MoveTo(Step::Store);
            sendWithPlaceholder(AT_CMGW, AtCommands::Cmgw(m_sms.pduLength, SmsMessage::StoredUnsent, m_sms.pdu));
        } else {
            sequence.Reset();
            notice(Notice::CmDelete);
        }
        break;
    case Step::Store:
        sequence.MoveTo(Step::Placeholder);
        if (!ok) {
            notice(Notice::CmWrite);
            m_sms.failed = true;
        }
        break;
    case Step::Placeholder:
        if (m_sms.failed) {
            sequence.Reset();
        } else if (!ok) {
            sequence.MoveTo(Step::Reread);
            smsReread();
        }
        break;
    case Step::Reread:
        if (ok) {
            smsFinish();
        } else {
            sequence.Reset();
            notice(Notice::CmRead);
        }
        break;
    }
}

// A send keeps a copy: as sent after a good send, as unsent after a failed one.
void CCMCtrl::OnSendSmsResult(bool ok)
{
    using Step = Sms::SendStep;
    CSequence<Sms::Kind>& sequence = m_sms.sequence;
    switch (sequence.GetStep<Step>()) {
    case Step::DeleteReplaced:
        m_sms.failed = false;
        if (ok) {
            sequence.MoveTo(Step::Send);
            sendWithPlaceholder(AT_CMGS, AtCommands::Cmgs(m_sms.pduLength, m_sms.pdu));
        } else {
            sequence.Reset();
            notice(Notice::CmDelete);
        }
        break;
    case Step::Send:
        if (ok) {
            sequence.MoveTo(Step::PlaceholderAfterSent);
        } else {
            m_sms.failed = true;
            sequence.MoveTo(Step::PlaceholderAfterFailure);
        }
        break;
    case Step::PlaceholderAfterSent:
        if (!ok) {
            sequence.MoveTo(Step::StoreCopy);
            sendWithPlaceholder(AT_CMGW, AtCommands::Cmgw(m_sms.pduLength, SmsMessage::StoredSent, m_sms.pdu));
        }
        break;
    case Step::PlaceholderAfterFailure:
        if (!ok) {
            sequence.MoveTo(Step::StoreCopy);
            sendWithPlaceholder(AT_CMGW, AtCommands::Cmgw(m_sms.pduLength, SmsMessage::StoredUnsent, m_sms.pdu));
            notice(Notice::CmSend);
        }
        break;
    case Step::StoreCopy:
        sequence.MoveTo(Step::Placeholder);
        if (!ok) {
            m_sms.failed = true;
            notice(Notice::CmWrite);
        }
        break;
    case Step::Placeholder:
        if (!ok) {
            sequence.MoveTo(Step::Reread);
            smsReread();
        }
        break;
    case Step::Reread:
        if (ok) {
            smsFinish();
        } else {
            sequence.Reset();
            notice(Notice::CmRead);
        }
        break;
    }
}

void CCMCtrl::OnDeleteSmsResult(bool ok)
{
    using Step = Sms::DeleteStep;
    CSequence<Sms::Kind>& sequence = m_sms.sequence;
    switch (sequence.GetStep<Step>()) {
    case Step::Delete:
        m_sms.failed = false;
        if (ok) {
            sequence.MoveTo(Step::Reread);
            smsReread();
        } else {
            sequence.Reset();
            notice(Notice::CmDelete);
        }
        break;
    case Step::Reread:
        if (ok) {
            smsFinish();
        } else {
            sequence.Reset();
            notice(Notice::CmRead);
        }
        break;
    default: // beyond its last step
        sequence.Reset();
        notice(Notice::CmError);
        break;
    }
}

void CCMCtrl::OnSetScaResult(bool ok)
{
    using Step = Sms::SetScaStep;
    CSequence<Sms::Kind>& sequence = m_sms.sequence;
    switch (sequence.GetStep<Step>()) {
    case Step::SetCentre:
        if (ok) {
            sequence.MoveTo(Step::ReadCentre);
            send(AT_CSCA, TAG_SMS);
        } else {
            sequence.Reset();
            notice(Notice::CmWrite);
        }
        break;
    case Step::ReadCentre:
        sequence.Reset();
        if (ok) {
            commitSms();
            m_context.shell.UpdateSms(false);
        } else {
            notice(Notice::CmRead);
        }
        break;
    }
    m_context.shell.SmsEnableActions(true);
}
