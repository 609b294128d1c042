#include "CmStore.h"

void CCmStore::ResetAll()
{
    pcAddress = QStringLiteral("0.0.0.0");
    pcAddressSeenByTerminal.clear();
    csRegistered = false;
    psRegistered = false;
    csReceived = false;
    psReceived = false;
    contexts = {};
    ++contextsGeneration; // the pages' lists follow the emptied table
    ClearPhonebook();
    phonebookState = 0;
    ClearSms();
    smsState = 0;
    serviceCentre.clear();
    sim = {};
    ClearFilters();
    filtersRead = false;
    model = 0;
    signalLevel = -1;
    signalReceived = false;
    spotBeam = -1;
    gpsFix = 0;
}

void CCmStore::ResetCmReports()
{
    csRegistered = false;
    psRegistered = false;
    csReceived = false;
    psReceived = false;
    contexts = {};
    ++contextsGeneration;
    signalLevel = -1;
    signalReceived = false;
    spotBeam = -1;
}

bool CCmStore::AnyContextOccupied() const
{
    for (int cid = 1; cid <= kContextSlots; ++cid)
        if (contexts[cid].cid != 0)
            return true;
    return false;
}

bool CCmStore::IsThisPc(const QString& lanAddress) const
{
    return !lanAddress.isEmpty() && (lanAddress == pcAddress || lanAddress == pcAddressSeenByTerminal);
}

void CCmStore::ClearPhonebook()
{
    phonebookCapacity = 0;
    phonebook = {};
}

void CCmStore::ClearSms()
{
    smsUsed = 0;
    smsTotal = 0;
    sms = {};
}

void CCmStore::ClearFilters()
{
    filters = {};
    filterWildcards = {};
}
