#pragma once

#include "data/CmData.h"
#include "link/Sequence.h"

#include <QString>

// The SMS sequence: read the list, store a draft, send, delete, set the
// service centre; with the PDU it stores or sends, the failure it remembers
// across its steps, and the list header waiting for its PDU line.
struct CmSmsSequence {
    enum class Kind { Idle = 0, Read = 1, Save = 2, Send = 3, Delete = 4, SetSca = 5 };
    enum class ReadStep { ReadCentre = 0, ReadList = 1 };
    // "AT+CMGW" and "AT+CMGS" are answered twice: the placeholder steps take
    // the second final result, where an error moves the sequence on and an OK
    // leaves it waiting.
    enum class SaveStep { DeleteReplaced = 0, Store = 1, Placeholder = 2, Reread = 3 };
    enum class SendStep {
        DeleteReplaced = 0,
        Send = 1,
        PlaceholderAfterSent = 2,
        PlaceholderAfterFailure = 3,
        StoreCopy = 4,
        Placeholder = 5,
        Reread = 6,
    };
    enum class DeleteStep { Delete = 0, Reread = 1 };
    enum class SetScaStep { SetCentre = 0, ReadCentre = 1 };

    CSequence<Kind> sequence;
    QString pdu;
    int pduLength = 0;
    bool failed = false;
    // What a send sends, as the operator composed it.
    QString number;
    SmsMessage message;
    // The "+CMGL" header waiting for its PDU line: index 0 = none.
    int pendingIndex = 0;
    int pendingStatus = -1;
};
