#include "TerminalData.h"

void CTerminalData::ResetAll()
{
    pcAddress = QStringLiteral("0.0.0.0");
    cregState = 0;
    cgregState = 0;
    contexts = {};
    statusReady = false;
    csCallActive = false;
}

bool CTerminalData::AnyContextOccupied() const
{
    for (int cid = 1; cid <= kContextSlots; ++cid)
        if (contexts[cid].occupied)
            return true;
    return false;
}
