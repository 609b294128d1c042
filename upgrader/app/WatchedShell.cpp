#include "app/WatchedShell.h"

void CWatchedShell::SetBusy(bool on)
{
    m_window.SetBusy(on);
    m_watcher.BusyChanged(on);
}

void CWatchedShell::SetStatusLed(bool ok)
{
    m_window.SetStatusLed(ok);
    m_watcher.LampChanged(ok);
}

void CWatchedShell::ShowMessage(const QString& text, MessageIcon icon, const QString& title)
{
    const QString shown = m_watcher.MessageOpening(text);
    m_window.ShowMessage(shown, icon, title);
    m_watcher.BoxClosed();
}

void CWatchedShell::SetCurrentVersion(int index, const QString& version)
{
    m_watcher.VersionShown(index, version);
    m_window.SetCurrentVersion(index, version);
}

void CWatchedShell::EndProgram()
{
    m_watcher.ProgramEnding();
    m_window.EndProgram();
}

void CWatchedShell::ShowOiuAddress(bool show)
{
    m_windowOiu.ShowOiuAddress(show);
    m_watcher.OiuAddressShown(show);
}

bool CWatchedShell::AskYesNo(const QString& text)
{
    m_watcher.QuestionOpening();
    const bool yes = m_windowOiu.AskYesNo(text);
    m_watcher.BoxClosed();
    return yes;
}
