#pragma once

#include "data/CmData.h"

#include <QString>
#include <array>

// Everything the communication module reports over the CM channel. Each item
// starts at its initial value and ResetAll() returns every item there.
class CCmStore final {
  public:
    static constexpr int kContextSlots = 11;
    static constexpr int kPhonebookSlots = 256;
    static constexpr int kSmsSlots = 254;
    static constexpr int kPacketFilters = kPacketFilterCount;
    static constexpr int kCommitted = 2;

    CCmStore() { ResetAll(); }
    void ResetAll();
    // The CM channel is gone: registration, contexts, signal and spot beam
    // are unknown until the module reports them again. The context lists of
    // the pages follow the emptied table.
    void ResetCmReports();

    // This PC's own address on the interface-board connection, and the
    // address the terminal sees this PC at ("_IHIPADDR").
    QString pcAddress;
    QString pcAddressSeenByTerminal;

    bool csRegistered = false;
    bool psRegistered = false;
    // The module has reported each since the channel came up (before, false
    // above means not known yet, not unregistered).
    bool csReceived = false;
    bool psReceived = false;

    // Data context table by context id 1 to 11 (index 0 unused).
    std::array<ContextEntry, kContextSlots + 1> contexts{};
    // Moves on whenever the context table is re-read or emptied; a page that
    // lists the contexts remembers the value it last drew.
    int contextsGeneration = 0;

    // Phonebook: capacity is reported as -1 until the phonebook is committed.
    int phonebookCapacity = 0;
    std::array<PhonebookEntry, kPhonebookSlots + 1> phonebook{}; // by index 1..256
    int phonebookState = 0;

    // SMS storage: counts are reported as (-1, -1) until committed.
    int smsUsed = 0;
    int smsTotal = 0;
    std::array<SmsMessage, kSmsSlots + 1> sms{}; // by storage index 1..254
    int smsState = 0;
    QString serviceCentre; // at most 20 characters

    SimStatus sim;

    std::array<PacketFilter, kPacketFilters + 1> filters{}; // by number 1..20
    FilterWildcards filterWildcards;
    bool filtersRead = false;

    int model = 0; // TerminalModel once recognised

    int signalLevel = -1; // -1 until the module reports one
    bool signalReceived = false;
    int spotBeam = -1;
    int gpsFix = 0; // 0 none, 1 2D, 2 3D; the position itself is CIbStore::status

    int PhonebookCapacityForReaders() const { return phonebookState == kCommitted ? phonebookCapacity : -1; }
    int SmsUsedForReaders() const { return smsState == kCommitted ? smsUsed : -1; }
    int SmsTotalForReaders() const { return smsState == kCommitted ? smsTotal : -1; }
    bool AnyContextOccupied() const;
    // A context's LAN address is this PC's, as this PC or the terminal sees it.
    bool IsThisPc(const QString& lanAddress) const;
    void ClearPhonebook();
    void ClearSms();
    void ClearFilters();
};
