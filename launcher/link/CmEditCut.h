#pragma once

#include "link/CmFilterSequence.h"
#include "link/CmPhonebookSequence.h"
#include "link/CmSimSequence.h"
#include "link/CmSmsSequence.h"

// What an edit the link cut in the middle may have left on the terminal. The
// step is the command whose final result did not come: the module may or may
// not have carried it out. Each function gives the notice that tells the
// operator (0: the terminal holds nothing the operator would not expect, as
// after a read) and whether the terminal has to be read again to show what it
// really holds.
struct CmEditCut {
    int notice = 0;
    bool reread = false;
    // An SMS send: the module may have sent the message while no copy of it
    // is known to be stored.
    bool maybeSent = false;

    static CmEditCut Phonebook(CmPhonebookSequence::Kind kind, int step);
    static CmEditCut Sms(CmSmsSequence::Kind kind, int step, bool failed);
    // pinChanged: the module has accepted the new PIN; lockWasOff: the change
    // switched the lock on for itself.
    static CmEditCut Sim(CmSimSequence::Kind kind, int step, bool pinChanged, bool lockWasOff);
    static CmEditCut Filter(CmFilterSequence::Kind kind, int step);
};
