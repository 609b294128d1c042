// SIM phonebook and SMS sequences.
#include "CMCtrl.h"

#include "core/EventLog.h"
#include "core/LauncherShell.h"
#include "data/TerminalData.h"
#include "pages/messaging/codec/SmsCodec.h"

namespace {
constexpr int kNoticeCmError = 1001;
constexpr int kNoticeRead = 1004;
constexpr int kNoticeWrite = 1005;
constexpr int kNoticeDelete = 1006;
constexpr int kNoticeSend = 1007;
constexpr int kNoticeError = 9999;

// SMS sequence types.
enum SmsType { SmsRead = 1, SmsSave = 2, SmsSend = 3, SmsDelete = 4, SmsSetSca = 5 };
// Phonebook sequence types.
enum PhonebookType { PhonebookRead = 1, PhonebookWrite = 2, PhonebookDelete = 3 };

bool isStorageIndex(int index)
{
    return index >= 1 && index <= CTerminalData::kSmsSlots;
}
} // namespace

// ---- Phonebook ----

bool CCMCtrl::ReadPhonebook()
{
    if (!mayStart(m_phonebookSeq, WhenDown::Notice))
        return false;
    m_context.data.ClearPhonebook();
    m_phonebookSeq.Start(PhonebookRead);
    send(AT_CPBS, TAG_PHONEBOOK);
    return true;
}

bool CCMCtrl::WritePhonebookEntry(int index, const QString& name, const QString& number)
{
    if (!mayStart(m_phonebookSeq, WhenDown::Notice))
        return false;
    m_phonebookIndex = index;
    m_phonebookName = name;
    m_phonebookNumber = number;
    m_phonebookSeq.Start(PhonebookWrite);
    send(AT_CPBW, TAG_PHONEBOOK, AtCommands::CpbwErase(index));
    return true;
}

bool CCMCtrl::DeletePhonebookEntry(int index)
{
    if (!mayStart(m_phonebookSeq, WhenDown::Notice))
        return false;
    m_phonebookSeq.Start(PhonebookDelete);
    send(AT_CPBW, TAG_PHONEBOOK, AtCommands::CpbwErase(index));
    return true;
}

void CCMCtrl::OnPhonebookResult(bool ok)
{
    const int step = m_phonebookSeq.GetStep();
    switch (m_phonebookSeq.GetType()) {
    case PhonebookRead:
        if (!ok) {
            m_phonebookSeq.Reset();
            notice(kNoticeRead);
        } else if (step == 0) {
            m_phonebookSeq.Next();
            send(AT_CPBR, TAG_PHONEBOOK, AtCommands::Cpbr(m_context.data.phonebookCapacity));
        } else {
            m_phonebookSeq.Reset();
            m_context.data.phonebookState = CTerminalData::kCommitted;
            m_context.shell.UpdatePhoneBook(true);
        }
        break;
    case PhonebookWrite:
        if (step == 0) {
            if (ok) {
                m_phonebookSeq.Next();
                send(AT_CPBW, TAG_PHONEBOOK, AtCommands::CpbwWrite(m_phonebookIndex, m_phonebookNumber, m_phonebookName));
            } else {
                m_phonebookSeq.Reset();
                notice(kNoticeDelete);
            }
        } else {
            m_phonebookSeq.Reset();
            if (ok)
                ReadPhonebook();
            else
                notice(kNoticeWrite);
        }
        break;
    case PhonebookDelete:
        m_phonebookSeq.Reset();
        if (ok)
            ReadPhonebook();
        else
            notice(kNoticeDelete);
        break;
    default:
        m_phonebookSeq.Reset();
        break;
    }
}

// ---- SMS ----

bool CCMCtrl::ReadSms()
{
    if (!mayStart(m_smsSeq, WhenDown::Notice))
        return false;
    m_context.shell.SmsEnableActions(false);
    m_context.data.ClearSms();
    startSms(SmsRead);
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
    m_smsPdu = pdu.hex;
    m_smsPduLength = pdu.tpduLength;
    return true;
}

bool CCMCtrl::SaveSms(int replacesIndex, int status, const SmsMessage& text, const QString& number)
{
    if (!mayStart(m_smsSeq, WhenDown::Notice) || !buildSmsPdu(text, number))
        return false;
    startSms(SmsSave);
    m_smsStoreStatus = status;
    if (!isStorageIndex(replacesIndex)) {
        m_smsSeq.Next();
        sendWithPlaceholder(AT_CMGW, AtCommands::Cmgw(m_smsPduLength, status, m_smsPdu));
    } else {
        send(AT_CMGD, TAG_SMS, AtCommands::Cmgd(replacesIndex, 0));
    }
    return true;
}

bool CCMCtrl::SendSms(int replacesIndex, const SmsMessage& text, const QString& number)
{
    if (!mayStart(m_smsSeq, WhenDown::Notice) || !buildSmsPdu(text, number))
        return false;
    startSms(SmsSend);
    m_context.shell.SmsEnableActions(false);
    if (!isStorageIndex(replacesIndex)) {
        m_smsSeq.Next();
        sendWithPlaceholder(AT_CMGS, AtCommands::Cmgs(m_smsPduLength, m_smsPdu));
    } else {
        send(AT_CMGD, TAG_SMS, AtCommands::Cmgd(replacesIndex, 0));
    }
    return true;
}

bool CCMCtrl::DeleteSms(int index, int deleteAll)
{
    if (!mayStart(m_smsSeq, WhenDown::Notice)) {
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
    startSms(SmsDelete);
    return true;
}

bool CCMCtrl::SetSca(const QString& number)
{
    // Not over a running SMS sequence: its results would be read as this one's.
    if (!mayStart(m_smsSeq, WhenDown::Notice))
        return false;
    QString sent = number;
    bool international = number.startsWith(QLatin1Char('+'));
    if (number.startsWith(QLatin1String("00"))) {
        sent = QLatin1Char('+') + number.mid(2);
        international = true;
    }
    startSms(SmsSetSca);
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

void CCMCtrl::startSms(int type)
{
    // A failure left by an earlier sequence must not decide this one.
    m_smsFailed = false;
    m_smsSeq.Start(type);
}

void CCMCtrl::smsReread()
{
    m_smsSeq.Next();
    m_context.data.ClearSms();
    send(AT_CMGL, TAG_SMS);
    m_context.shell.ShowSmsIcon(false); // reading the list hides the new-message icon
    ReadPhonebook();
}

void CCMCtrl::commitSms()
{
    m_context.data.smsState = CTerminalData::kCommitted;
    m_context.log.Write(LOG_NORMAL, QStringLiteral("SetCommit:SMS"));
}

void CCMCtrl::smsFinish()
{
    m_smsSeq.Reset();
    commitSms();
    m_context.shell.SmsClearNewMessage();
}

void CCMCtrl::OnSmsResult(bool ok)
{
    const int type = m_smsSeq.GetType();
    const int step = m_smsSeq.GetStep();
    m_context.log.Write(LOG_NORMAL, QString::asprintf("SeqSMS:type=%d,no=%d,ok=%d", type, step, ok ? 1 : 0));
    switch (type) {
    case SmsRead:
        if (step == 0) {
            m_smsFailed = !ok;
            m_smsSeq.Next();
            send(AT_CMGL, TAG_SMS);
            m_context.shell.ShowSmsIcon(false);
        } else if (ok && !m_smsFailed) {
            m_smsSeq.Reset();
            commitSms();
        } else {
            m_smsSeq.Reset();
            notice(kNoticeRead);
        }
        break;
    case SmsSave:
        OnSaveSmsResult(step, ok);
        break;
    case SmsSend:
        OnSendSmsResult(step, ok);
        break;
    case SmsDelete:
        if (step == 0) {
            m_smsFailed = false;
            if (ok) {
                smsReread();
            } else {
                m_smsSeq.Reset();
                notice(kNoticeDelete);
            }
        } else if (step == 1) {
            if (ok) {
                smsFinish();
            } else {
                m_smsSeq.Reset();
                notice(kNoticeRead);
            }
        } else {
            m_smsSeq.Reset();
            notice(kNoticeCmError);
        }
        break;
    case SmsSetSca:
        if (step == 0) {
            if (ok) {
                m_smsSeq.Next();
                send(AT_CSCA, TAG_SMS);
            } else {
                m_smsSeq.Reset();
                notice(kNoticeWrite);
            }
        } else {
            m_smsSeq.Reset();
            if (ok) {
                commitSms();
                m_context.shell.UpdateSms(false);
            } else {
                notice(kNoticeRead);
            }
        }
        m_context.shell.SmsEnableActions(true);
        break;
    default:
        m_smsSeq.Reset();
        notice(kNoticeError);
        break;
    }
}

// After "AT+CMGW" the placeholder takes the module's second final result: an
// error there moves the sequence on, an OK leaves it waiting.
void CCMCtrl::OnSaveSmsResult(int step, bool ok)
{
    switch (step) {
    case 0: // the delete of the message being replaced
        m_smsFailed = false;
        if (ok) {
            m_smsSeq.Next();
            sendWithPlaceholder(AT_CMGW, AtCommands::Cmgw(m_smsPduLength, 2, m_smsPdu));
        } else {
            m_smsSeq.Reset();
            notice(kNoticeDelete);
        }
        break;
    case 1: // the store
        m_smsSeq.Next();
        if (!ok) {
            notice(kNoticeWrite);
            m_smsFailed = true;
        }
        break;
    case 2: // the placeholder
        if (m_smsFailed)
            m_smsSeq.Reset();
        else if (!ok)
            smsReread();
        break;
    default:
        if (ok) {
            smsFinish();
        } else {
            m_smsSeq.Reset();
            notice(kNoticeRead);
        }
        break;
    }
}

void CCMCtrl::OnSendSmsResult(int step, bool ok)
{
    switch (step) {
    case 0: // the delete of the message being replaced
        m_smsFailed = false;
        if (ok) {
            m_smsSeq.Next();
            sendWithPlaceholder(AT_CMGS, AtCommands::Cmgs(m_smsPduLength, m_smsPdu));
        } else {
            m_smsSeq.Reset();
            notice(kNoticeDelete);
        }
        break;
    case 1: // the send
        if (ok) {
            m_smsSeq.Next();
        } else {
            m_smsFailed = true;
            m_smsSeq.Next();
            m_smsSeq.Next();
        }
        break;
    case 2: // placeholder after a good send: keep it as sent
        if (!ok) {
            m_smsSeq.Next();
            m_smsSeq.Next();
            sendWithPlaceholder(AT_CMGW, AtCommands::Cmgw(m_smsPduLength, 3, m_smsPdu));
        }
        break;
    case 3: // placeholder after a failed send: keep it as unsent
        if (!ok) {
            m_smsSeq.Next();
            sendWithPlaceholder(AT_CMGW, AtCommands::Cmgw(m_smsPduLength, 2, m_smsPdu));
            notice(kNoticeSend);
        }
        break;
    case 4: // the store
        if (ok) {
            m_smsSeq.Next();
        } else {
            m_smsFailed = true;
            m_smsSeq.Next();
            notice(kNoticeWrite);
        }
        break;
    case 5: // the placeholder
        if (!ok)
            smsReread();
        break;
    default:
        if (ok) {
            smsFinish();
        } else {
            m_smsSeq.Reset();
            notice(kNoticeRead);
        }
        break;
    }
}
