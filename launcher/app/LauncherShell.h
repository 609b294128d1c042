#pragma once

#include "app/Messages.h"

#include <QString>

// What the headless core may ask of the main window. The widget layer
// implements it; tests implement it with a recording fake.
class ILauncherShell {
public:
    virtual ~ILauncherShell() = default;
    virtual void OnCmLinkState(bool up) = 0;
    virtual void OnIbLinkState(bool up) = 0;
    // Caption "KRO Launcher V2 - %s" or "... - Connecting %s".
    virtual void SetTitle(const QString& address, bool connected) = 0;
    // Posts a window message (UM_NOTICE, UM_POPUP, ...) to the main window.
    virtual void PostMessage(int message, qintptr wParam, qintptr lParam) = 0;

    void PostNotice(int code) { PostMessage(UM_NOTICE, code, 0); }
};
