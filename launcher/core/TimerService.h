#pragma once

#include <QObject>
#include <functional>
#include <map>
#include <memory>

class QTimer;

// Timers by id on the main window. A timer fires every period until it is
// killed; setting an id that runs restarts it with the new period. The sink
// receives every expiry and dispatches it by id.
class ITimerService {
  public:
    using Sink = std::function<void(int id)>;
    virtual ~ITimerService() = default;
    virtual void setSink(Sink sink) = 0;
    virtual void SetTimer(int id, int periodMs) = 0;
    virtual void KillTimer(int id) = 0;
};

// The program's timer service, on the Qt event loop.
class CQtTimerService final : public QObject, public ITimerService {
    Q_OBJECT
  public:
    explicit CQtTimerService(QObject* parent = nullptr);
    ~CQtTimerService() override;
    void setSink(Sink sink) override { m_sink = std::move(sink); }
    void SetTimer(int id, int periodMs) override;
    void KillTimer(int id) override;

  private:
    Sink m_sink;
    std::map<int, QTimer*> m_timers;
};
