#pragma once

#include "link/CmService.h"
#include "link/CmSimSequence.h"

// The SIM: read its PIN state, change the PIN, switch the PIN lock.
class CCmSim final : public CCmService {
  public:
    static constexpr int kPinPauseMs = 500;

    using CCmService::CCmService;

    void InstallHandlers();
    bool Read();
    bool ChangePin(const QString& oldPin, const QString& newPin);
    bool SetPinLock(bool wanted, const QString& pin);
    void OnResult(bool ok);
    // Timer PinPause: the change switches the lock off again.
    void OnPinPause();
    // The link went in the middle of the running SIM edit.
    void ReportCut();
    void Reset();
    const CmSimSequence& edit() const { return m_sim; }

  private:
    void onPinLine(const CTokens& t);
    void onClckLine(const CTokens& t);
    void storeSimState(int state);
    void onReadResult(bool ok);
    void onChangePinResult(bool ok);
    void onSetLockResult(bool ok);
    void queryPinLock();
    void simShow();
    void simRecheck();
    void sendPinLockOff();

    CmSimSequence m_sim;
};
