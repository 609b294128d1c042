#pragma once

#include <QString>
#include <QtGlobal>

class CEventLog;
class CTerminalData;
class ITimerService;
class ILauncherShell;

// Where the terminal is reached. The factory ports are the defaults; the
// program directory holds "cmip.conf".
struct LinkSettings {
    static constexpr quint16 kDefaultCmPort = 1829;
    static constexpr quint16 kDefaultIbPort = 1840;

    QString programDir; // ends with a separator
    quint16 cmPort = kDefaultCmPort;
    quint16 ibPort = kDefaultIbPort;
};

// Everything the link and the interface-board controller share with the
// application: the log, the data store, the timers and the window.
struct CoreContext {
    CEventLog& log;
    CTerminalData& data;
    ITimerService& timers;
    ILauncherShell& shell;
    LinkSettings settings;
};
