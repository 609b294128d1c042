/*
 * Records what the core reports and emits changed() only after storing it, so a directly connected
 * slot already reads the new value.
 */
#include "HeadlessShell.h"

void CHeadlessShell::OnCmLinkState(bool up)
{
    // Only a step from up to down counts; a repeated down, or one before the first up, adds
    // nothing.
    if (m_cmUp && !up)
        ++m_linkLosses;
    m_cmUp = up;
    emit changed();
}

void CHeadlessShell::OnIbLinkState(bool up)
{
    if (m_ibUp && !up)
        ++m_linkLosses;
    m_ibUp = up;
    emit changed();
}

void CHeadlessShell::PostMessage(int message, qintptr wParam, qintptr)
{
    if (message == UM_NOTICE)
        m_notices.push_back(static_cast<int>(wParam));
    else if (message == UM_EXPORT_STEP)
        ++m_exportSteps;
    emit changed();
}

void CHeadlessShell::ImportAddReplyLine(int number, QStringView result, QStringView extra)
{
    m_importReplies.push_back({number, result.toString(), extra.toString(), !extra.isNull()});
    emit changed();
}
