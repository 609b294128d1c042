#pragma once

#include "core/Notices.h"
#include "link/AtCommands.h"
#include "link/CmChannel.h"
#include "link/CmEditCut.h"
#include "link/CmEditMarks.h"
#include "link/LinkContext.h"
#include "link/Sequence.h"

// What each service of the CM controller shares: the channel its commands go
// out on, whether that channel is connected, and the marks of cut edits.
class CCmService {
  public:
    CCmService(CoreContext& context, CCmChannel& channel, const bool& connected, CCmEditMarks& edits)
        : m_context(context), m_channel(channel), m_connected(connected), m_edits(edits)
    {
    }

  protected:
    enum class WhenDown { Refuse, Notice };
    // Whether an operation of this sequence may start now: never while the CM
    // channel is down (its commands would wait behind a socket that is not
    // connected), never while the same sequence runs. With WhenDown::Notice a
    // refusal for the channel shows notice 3. Every operation asks it.
    template <typename Kind> bool mayStart(const CSequence<Kind>& sequence, WhenDown whenDown)
    {
        if (!m_connected) {
            if (whenDown == WhenDown::Notice)
                notice(Notice::NotConnected);
            return false;
        }
        return sequence.IsIdle();
    }
    void send(AtId id, SeqTag tag, const QString& text) { m_channel.SendAt(id, tag, text); }
    void send(AtId id, SeqTag tag, const AtText& text) { m_channel.SendAt(id, tag, text.text, text.logText); }
    void send(AtId id, SeqTag tag) { m_channel.SendAt(id, tag, AtCommands::Plain(id)); }
    void notice(int code);
    // The link went in the middle of an edit of that kind: logs where the
    // sequence stood, tells the operator what it may have left and marks the
    // terminal to be read again.
    void noteCut(CmEdit edit, const char* name, int type, int step, const CmEditCut& cut);

    CoreContext& m_context;
    CCmChannel& m_channel;
    const bool& m_connected;
    CCmEditMarks& m_edits;
};
