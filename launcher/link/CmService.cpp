#include "CmService.h"

#include "core/LauncherShell.h"

void CCmService::notice(int code)
{
    m_context.shell.PostNotice(code);
}
