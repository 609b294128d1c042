#pragma once

#include "data/CmData.h"
#include "link/CmPhonebookSequence.h"
#include "link/CmService.h"
#include "link/CmSmsSequence.h"

// A message the module may have sent while no copy of it is stored: the
// Draft list shows it as such until the operator removes it or sends it.
struct CmUnconfirmedSms {
    bool present = false;
    QString number;
    SmsMessage message;
};

// The SIM phonebook and the SMS: read, write and delete entries; read the
// list, store a draft, send, delete, set the service centre. A change to the
// list reads the phonebook again with it.
class CCmMessaging final : public CCmService {
  public:
    using CCmService::CCmService;

    void InstallHandlers();
    bool ReadPhonebook();
    bool WritePhonebookEntry(int index, const QString& name, const QString& number);
    bool DeletePhonebookEntry(int index);
    bool ReadSms();
    bool SaveSms(int replacesIndex, int status, const SmsMessage& text, const QString& number);
    bool SendSms(int replacesIndex, const SmsMessage& text, const QString& number);
    bool DeleteSms(int index, int deleteAll);
    bool SetSca(const QString& number);
    void OnPhonebookResult(bool ok);
    void OnSmsResult(bool ok);
    // The link went in the middle of the running phonebook and SMS edits.
    void ReportCut();
    void Reset();

    bool PhonebookBusy() const { return !m_phonebook.sequence.IsIdle(); }
    bool SmsBusy() const { return !m_sms.sequence.IsIdle(); }
    const CmPhonebookSequence& phonebookEdit() const { return m_phonebook; }
    const CmSmsSequence& smsEdit() const { return m_sms; }
    const CmUnconfirmedSms& unconfirmedSms() const { return m_unconfirmedSms; }
    void DiscardUnconfirmedSms() { m_unconfirmedSms = {}; }

  private:
    void onCpbrLine(const CTokens& t);
    void onCpbsLine(const CTokens& t);
    void onCscaLine(const CTokens& t);
    void onCmglLine(const CTokens& t);
    void onReadPhonebookResult(bool ok);
    void onWritePhonebookResult(bool ok);
    void onReadSmsResult(bool ok);
    void onSaveSmsResult(bool ok);
    void onSendSmsResult(bool ok);
    void onDeleteSmsResult(bool ok);
    void onSetScaResult(bool ok);
    void startSms(CmSmsSequence::Kind kind);
    void smsReread();
    void sendWithPlaceholder(AtId id, const QString& text);
    bool smsReplacedDeleted(bool ok);
    void smsStored(bool ok);
    void onSmsRereadResult(bool ok);
    void smsFinish();
    void commitSms();
    bool buildSmsPdu(const SmsMessage& text, const QString& number);

    CmPhonebookSequence m_phonebook;
    CmSmsSequence m_sms;
    CmUnconfirmedSms m_unconfirmedSms;
};
