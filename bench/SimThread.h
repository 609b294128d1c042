#pragma once

#include "SatSim.h"

#include <QThread>
#include <functional>
#include <memory>

// SatSim in this process but on a thread of its own, so that a throughput
// figure is the launcher's work alone (the machine's other core answers).
// Everything that touches the simulator goes through run() or post().
class CSimThread final {
  public:
    // Starts the simulator on loopback, free ports, its own timers still.
    CSimThread();
    ~CSimThread();
    CSimThread(const CSimThread&) = delete;
    CSimThread& operator=(const CSimThread&) = delete;

    quint16 cmPort() const { return m_cmPort; }
    quint16 ibPort() const { return m_ibPort; }

    // Runs the function on the simulator's thread and waits for it.
    void run(const std::function<void(CSatSim&)>& function);
    // Queues the function on the simulator's thread and returns at once.
    void post(std::function<void(CSatSim&)> function);

  private:
    QThread m_thread;
    QObject* m_anchor; // lives on m_thread: the target of run() and post()
    std::unique_ptr<CSatSim> m_sim;
    quint16 m_cmPort = 0;
    quint16 m_ibPort = 0;
};
