#pragma once

// What every benchmark program shares: a program folder that points the
// launcher at loopback, a main window stand-in that ignores what the core
// tells it, and a timer service on real Qt timers that counts its expiries.
// Headless: the programs that build the window add QuietMessageBoxes.h.

#include "core/LauncherShellDefaults.h"
#include "core/TimerService.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <vector>

// A temporary program folder whose "cmip.conf" names 127.0.0.1, so nothing a
// benchmark starts can dial the terminal's factory address. Aborts when the
// file cannot be written.
class CBenchDir {
  public:
    CBenchDir();
    // With a trailing separator, as the launcher expects its folders.
    QString path() const { return m_dir.path() + QLatin1Char('/'); }
    QString filePath(const QString& name) const { return m_dir.filePath(name); }

  private:
    QTemporaryDir m_dir;
};

// The main window's part for the headless core: nothing is drawn, notices
// are kept so a run can tell that something went wrong.
class CQuietShell final : public CLauncherShellDefaults {
  public:
    void OnCmLinkState(bool up) override { cmUp = up; }
    void OnIbLinkState(bool up) override { ibUp = up; }
    void PostMessage(int message, qintptr wParam, qintptr) override
    {
        if (message == UM_NOTICE)
            notices.push_back(static_cast<int>(wParam));
    }

    bool cmUp = false;
    bool ibUp = false;
    std::vector<int> notices;
};

// The program's timer service on real Qt timers, counting every expiry so a
// timed run can tell whether it waited on one of the launcher's timers.
class CCountingTimerService final : public ITimerService {
  public:
    void setSink(Sink sink) override
    {
        m_timers.setSink([this, sink = std::move(sink)](int id) {
            expired.push_back(id);
            if (sink)
                sink(id);
        });
    }
    void SetTimer(int id, int periodMs) override { m_timers.SetTimer(id, periodMs); }
    void KillTimer(int id) override { m_timers.KillTimer(id); }

    // Timer ids in the order they expired.
    std::vector<int> expired;

  private:
    CQtTimerService m_timers;
};

// Reads a "Vm...:" line of /proc/self/status in kB; -1 when it is missing.
long procStatusKb(const char* field);

// CPU time of the calling thread so far, in seconds: the launcher's own
// work when SatSim answers from another thread or process.
double threadCpuSeconds();

// Makes Qt draw nowhere unless the caller chose a platform.
void useOffscreenPlatformByDefault();
