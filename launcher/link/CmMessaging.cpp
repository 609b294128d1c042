// SIM phonebook and SMS sequences.
#include "CmMessaging.h"

#include "core/EventLog.h"
#include "core/LauncherShell.h"
#include "core/Notices.h"
#include "data/CmStore.h"
#include "data/IbStore.h"
#include "link/AtResponses.h"
#include "sms/SmsCodec.h"

namespace {
using Phonebook = CmPhonebookSequence;
using Sms = CmSmsSequence;

bool isStorageIndex(int index)
{
    return index >= 1 && index <= CCmStore::kSmsSlots;
}
} // namespace

void CCmMessaging::InstallHandlers()
{
    const auto bind = [this](void (CCmMessaging::*handler)(const CTokens&)) {
        return [this, handler](const CTokens& t, int) { (this->*handler)(t); };
    };
    m_channel.SetHandler(AT_CPBR, bind(&CCmMessaging::onCpbrLine));
    m_channel.SetHandler(AT_CPBS, bind(&CCmMessaging::onCpbsLine));
    m_channel.SetHandler(AT_CSCA, bind(&CCmMessaging::onCscaLine));
    m_channel.SetHandler(AT_CMGL, bind(&CCmMessaging::onCmglLine));
}

void CCmMessaging::ReportCut()
{
    const auto& phonebook = m_phonebook.sequence;
    noteCut(CmEdit::Phonebook, "SeqPB", int(phonebook.GetType()), phonebook.StepNumber(),
            CmEditCut::Phonebook(phonebook.GetType(), phonebook.StepNumber()));

    const auto& sms = m_sms.sequence;
    const CmEditCut smsCut = CmEditCut::Sms(sms.GetType(), sms.StepNumber(), m_sms.failed);
    if (smsCut.maybeSent)
        m_unconfirmedSms = CmUnconfirmedSms{true, m_sms.number, m_sms.message};
    noteCut(CmEdit::Sms, "SeqSMS", int(sms.GetType()), sms.StepNumber(), smsCut);
}

void CCmMessaging::Reset()
{
    m_phonebook.sequence.Reset();
    m_sms.sequence.Reset();
}

// ---- Phonebook ----

bool CCmMessaging::ReadPhonebook()
{
    if (!mayStart(m_phonebook.sequence, WhenDown::Notice))
        return false;
    m_context.cmStore.ClearPhonebook();
    m_phonebook.sequence.Start(Phonebook::Kind::Read);
    send(AT_CPBS, TAG_PHONEBOOK);
    return true;
}

bool CCmMessaging::WritePhonebookEntry(int index, const QString& name, const QString& number)
{
    if (!mayStart(m_phonebook.sequence, WhenDown::Notice))
        return false;
    m_phonebook.index = index;
    m_phonebook.name = name;
    m_phonebook.number = number;
    m_edits.Started(CmEdit::Phonebook);
    m_phonebook.sequence.Start(Phonebook::Kind::Write);
    send(AT_CPBW, TAG_PHONEBOOK, AtCommands::CpbwErase(index));
    return true;
}

bool CCmMessaging::DeletePhonebookEntry(int index)
{
    if (!mayStart(m_phonebook.sequence, WhenDown::Notice))
        return false;
    m_phonebook.index = index;
    m_edits.Started(CmEdit::Phonebook);
    m_phonebook.sequence.Start(Phonebook::Kind::Delete);
    send(AT_CPBW, TAG_PHONEBOOK, AtCommands::CpbwErase(index));
    return true;
}

void CCmMessaging::OnPhonebookResult(bool ok)
{
    switch (m_phonebook.sequence.GetType()) {
    case Phonebook::Kind::Read:
        onReadPhonebookResult(ok);
        break;
    case Phonebook::Kind::Write:
        onWritePhonebookResult(ok);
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

void CCmMessaging::onReadPhonebookResult(bool ok)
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
        send(AT_CPBR, TAG_PHONEBOOK, AtCommands::Cpbr(m_context.cmStore.phonebookCapacity));
        break;
    case Step::ReadEntries:
        sequence.Reset();
        m_context.cmStore.phonebookState = CCmStore::kCommitted;
        m_edits.Reread(CmEdit::Phonebook);
        m_context.shell.UpdatePhoneBook(true);
        break;
    }
}

void CCmMessaging::onWritePhonebookResult(bool ok)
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

bool CCmMessaging::ReadSms()
{
    if (!mayStart(m_sms.sequence, WhenDown::Notice))
        return false;
    m_context.shell.SmsEnableActions(false);
    m_context.cmStore.ClearSms();
    startSms(Sms::Kind::Read);
    send(AT_CSCA, TAG_SMS);
    return true;
}

bool CCmMessaging::buildSmsPdu(const SmsMessage& text, const QString& number)
{
    SmsCodec::SubmitPdu pdu;
    const auto& settings = m_context.ibStore.smsSettings;
    if (!SmsCodec::MakeSubmitPdu(number, text.codes, text.ucs2Text, settings.statusReport, settings.classIndex,
                                 settings.validityIndex, !text.ucs2, pdu))
        return false;
    m_sms.pdu = pdu.hex;
    m_sms.pduLength = pdu.tpduLength;
    m_sms.number = number;
    m_sms.message = text;
    return true;
}

bool CCmMessaging::SaveSms(int replacesIndex, int status, const SmsMessage& text, const QString& number)
{
    if (!mayStart(m_sms.sequence, WhenDown::Notice) || !buildSmsPdu(text, number))
        return false;
    m_edits.Started(CmEdit::Sms);
    startSms(Sms::Kind::Save);
    if (!isStorageIndex(replacesIndex)) {
        m_sms.sequence.MoveTo(Sms::SaveStep::Store);
        sendWithPlaceholder(AT_CMGW, AtCommands::Cmgw(m_sms.pduLength, status, m_sms.pdu));
    } else {
        send(AT_CMGD, TAG_SMS, AtCommands::Cmgd(replacesIndex, 0));
    }
    return true;
}

bool CCmMessaging::SendSms(int replacesIndex, const SmsMessage& text, const QString& number)
{
    if (!mayStart(m_sms.sequence, WhenDown::Notice) || !buildSmsPdu(text, number))
        return false;
    m_edits.Started(CmEdit::Sms);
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

bool CCmMessaging::DeleteSms(int index, int deleteAll)
{
    if (!mayStart(m_sms.sequence, WhenDown::Notice)) {
        m_context.log.Write(LOG_NORMAL, m_connected ? QStringLiteral("CCMCtrl::DeleteSMS:SEQ BUSY")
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
    m_edits.Started(CmEdit::Sms);
    startSms(Sms::Kind::Delete);
    return true;
}

bool CCmMessaging::SetSca(const QString& number)
{
    // Not over a running SMS sequence: its results would be read as this one's.
    // Refused, the centre is not written, and the operator is told so.
    if (!mayStart(m_sms.sequence, WhenDown::Notice)) {
        if (m_connected) {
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
void CCmMessaging::sendWithPlaceholder(AtId id, const QString& text)
{
    send(id, TAG_SMS, text);
    send(AT_BLANK_SHOT, TAG_SMS);
}

void CCmMessaging::startSms(Sms::Kind kind)
{
    // A failure left by an earlier sequence must not decide this one.
    m_sms.failed = false;
    m_sms.sequence.Start(kind);
}

// Reads the list again after a change; the caller has moved to its re-read step.
void CCmMessaging::smsReread()
{
    m_context.cmStore.ClearSms();
    send(AT_CMGL, TAG_SMS);
    m_context.shell.ShowSmsIcon(false); // reading the list hides the new-message icon
    ReadPhonebook();
}

void CCmMessaging::commitSms()
{
    m_context.cmStore.smsState = CCmStore::kCommitted;
    m_context.log.Write(LOG_NORMAL, QStringLiteral("SetCommit:SMS"));
    m_edits.Reread(CmEdit::Sms);
}

// The result of the "AT+CMGD" a save, a send or a delete starts with; false
// when it ends the sequence.
bool CCmMessaging::smsReplacedDeleted(bool ok)
{
    m_sms.failed = false;
    if (ok)
        return true;
    m_sms.sequence.Reset();
    notice(Notice::CmDelete);
    return false;
}

// The result of the "AT+CMGW" of a save or of a send's copy.
void CCmMessaging::smsStored(bool ok)
{
    if (!ok) {
        notice(Notice::CmWrite);
        m_sms.failed = true;
    }
}

// The result of the list read after a change.
void CCmMessaging::onSmsRereadResult(bool ok)
{
    if (ok) {
        smsFinish();
    } else {
        m_sms.sequence.Reset();
        notice(Notice::CmRead);
    }
}

void CCmMessaging::smsFinish()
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

void CCmMessaging::OnSmsResult(bool ok)
{
    const CSequence<Sms::Kind>& sequence = m_sms.sequence;
    m_context.log.Write(LOG_NORMAL,
                        QString::asprintf("SeqSMS:type=%d,no=%d,ok=%d", static_cast<int>(sequence.GetType()),
                                          sequence.StepNumber(), ok ? 1 : 0));
    switch (sequence.GetType()) {
    case Sms::Kind::Read:
        onReadSmsResult(ok);
        break;
    case Sms::Kind::Save:
        onSaveSmsResult(ok);
        break;
    case Sms::Kind::Send:
        onSendSmsResult(ok);
        break;
    case Sms::Kind::Delete:
        onDeleteSmsResult(ok);
        break;
    case Sms::Kind::SetSca:
        onSetScaResult(ok);
        break;
    case Sms::Kind::Idle:
        m_sms.sequence.Reset();
        notice(Notice::Error);
        break;
    }
}

void CCmMessaging::onReadSmsResult(bool ok)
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

void CCmMessaging::onSaveSmsResult(bool ok)
{
    using Step = Sms::SaveStep;
    CSequence<Sms::Kind>& sequence = m_sms.sequence;
    switch (sequence.GetStep<Step>()) {
    case Step::DeleteReplaced:
        if (smsReplacedDeleted(ok)) {
            sequence.MoveTo(Step::Store);
            sendWithPlaceholder(AT_CMGW, AtCommands::Cmgw(m_sms.pduLength, SmsMessage::StoredUnsent, m_sms.pdu));
        }
        break;
    case Step::Store:
        sequence.MoveTo(Step::Placeholder);
        smsStored(ok);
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
        onSmsRereadResult(ok);
        break;
    }
}

// A send keeps a copy: as sent after a good send, as unsent after a failed one.
void CCmMessaging::onSendSmsResult(bool ok)
{
    using Step = Sms::SendStep;
    CSequence<Sms::Kind>& sequence = m_sms.sequence;
    switch (sequence.GetStep<Step>()) {
    case Step::DeleteReplaced:
        if (smsReplacedDeleted(ok)) {
            sequence.MoveTo(Step::Send);
            sendWithPlaceholder(AT_CMGS, AtCommands::Cmgs(m_sms.pduLength, m_sms.pdu));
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
        smsStored(ok);
        break;
    case Step::Placeholder:
        if (!ok) {
            sequence.MoveTo(Step::Reread);
            smsReread();
        }
        break;
    case Step::Reread:
        onSmsRereadResult(ok);
        break;
    }
}

void CCmMessaging::onDeleteSmsResult(bool ok)
{
    using Step = Sms::DeleteStep;
    CSequence<Sms::Kind>& sequence = m_sms.sequence;
    switch (sequence.GetStep<Step>()) {
    case Step::Delete:
        if (smsReplacedDeleted(ok)) {
            sequence.MoveTo(Step::Reread);
            smsReread();
        }
        break;
    case Step::Reread:
        onSmsRereadResult(ok);
        break;
    default: // beyond its last step
        sequence.Reset();
        notice(Notice::CmError);
        break;
    }
}

void CCmMessaging::onSetScaResult(bool ok)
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

// ---- Response lines ----

void CCmMessaging::onCpbrLine(const CTokens& t)
{
    const auto line = AtResponses::ParseCpbr(t);
    if (!line)
        return;
    PhonebookEntry& entry = m_context.cmStore.phonebook[line->index];
    entry.name = line->name;
    entry.number = line->number;
}

void CCmMessaging::onCpbsLine(const CTokens& t)
{
    if (const auto line = AtResponses::ParseCpbs(t))
        m_context.cmStore.phonebookCapacity = line->capacity;
}

void CCmMessaging::onCscaLine(const CTokens& t)
{
    const auto line = AtResponses::ParseCsca(t);
    if (!line)
        return;
    m_context.cmStore.serviceCentre = line->number;
    m_context.shell.UpdateSms(false);
}

void CCmMessaging::onCmglLine(const CTokens& t)
{
    CCmStore& cmStore = m_context.cmStore;
    if (const auto counts = AtResponses::ParseCpms(t)) {
        cmStore.smsUsed = counts->used;
        cmStore.smsTotal = counts->total;
        m_sms.pendingIndex = 0;
        return;
    }
    if (const auto header = AtResponses::ParseCmglHeader(t)) {
        m_sms.pendingIndex = header->index;
        m_sms.pendingStatus = header->status;
        return;
    }
    if (m_sms.pendingIndex == 0)
        return;
    const int index = m_sms.pendingIndex;
    const int status = m_sms.pendingStatus;
    // The header is used up whether or not its PDU decodes.
    m_sms.pendingIndex = 0;

    const std::optional<QByteArray> bytes = AtResponses::ParseSmsPdu(t);
    if (!bytes)
        return;
    // The codec writes its own reasons for a PDU it cannot decode to the log.
    SmsMessage message;
    if (status == SmsMessage::ReceivedUnread || status == SmsMessage::ReceivedRead) {
        SmsCodec::InboxMessage inbox;
        if (!SmsCodec::AnalizeInbox(*bytes, inbox, &m_context.log))
            return;
        message.address = inbox.number;
        message.time = inbox.time;
        message.ucs2 = inbox.text.ucs2;
        message.codes = inbox.text.codes;
        message.ucs2Text = inbox.text.ucs2Text;
        message.length = inbox.text.length();
    } else {
        SmsCodec::SentMessage sent;
        if (!SmsCodec::AnalizeSent(*bytes, sent, &m_context.log))
            return;
        message.address = sent.number;
        message.ucs2 = sent.text.ucs2;
        message.codes = sent.text.codes;
        message.ucs2Text = sent.text.ucs2Text;
        message.length = sent.text.length();
    }
    message.present = true;
    message.status = status;
    cmStore.sms[index] = message;
}
