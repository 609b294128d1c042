#include "CmService.h"

#include "core/EventLog.h"
#include "core/LauncherShell.h"

void CCmService::notice(int code)
{
    m_context.shell.PostNotice(code);
}

void CCmService::noteCut(CmEdit edit, const char* name, int type, int step, const CmEditCut& cut)
{
    if (cut.notice == 0 && !cut.reread)
        return;
    m_context.log.Write(LOG_NORMAL, QString::asprintf("%s cut:type=%d,no=%d", name, type, step));
    if (cut.notice != 0)
        notice(cut.notice);
    if (cut.reread)
        m_edits.MarkCut(edit);
}
