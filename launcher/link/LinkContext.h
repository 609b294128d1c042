#pragma once

#include "link/PepDevice.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <functional>
#include <memory>

class CCmStore;
class CEventLog;
class CIbStore;
class ITimerService;
class ILauncherShell;

// Where the terminal is reached. The factory ports are the defaults; the
// program directory holds "cmip.conf". The TCP PEP driver's control device is
// looked for at each path in turn.
struct LinkSettings {
    static constexpr quint16 kDefaultCmPort = 1829;
    static constexpr quint16 kDefaultIbPort = 1840;

    QString programDir; // ends with a separator
    quint16 cmPort = kDefaultCmPort;
    quint16 ibPort = kDefaultIbPort;
    QStringList pepDevicePaths{QStringLiteral("/dev/tcppep"), QStringLiteral("/dev/net/tcppep")};
    std::function<std::unique_ptr<IPepDevice>()> pepDevice{}; // empty: the character device
    // Set: the terminal's address, given by the user; cmip.conf is then
    // neither read nor written.
    QString fixedAddress{};
};

// Everything the link and the interface-board controller share with the
// application: the log, the two data stores, the timers and the window.
struct CoreContext {
    CEventLog& log;
    CCmStore& cmStore;
    CIbStore& ibStore;
    ITimerService& timers;
    ILauncherShell& shell;
    LinkSettings settings;
    // Called after each status record and each signal, beam and position
    // report has been stored (the signal history samples it); may be empty.
    std::function<void()> liveReport{};
    // Called when the module's (cm) or the board's channel goes up or down
    // (the signal history marks the outages); may be empty.
    std::function<void(bool cm, bool up)> linkChanged{};

    void ReportLive() const
    {
        if (liveReport)
            liveReport();
    }
    void ReportLinkState(bool cm, bool up) const
    {
        if (linkChanged)
            linkChanged(cm, up);
    }
};
