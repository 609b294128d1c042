#pragma once

#include <QObject>
#include <functional>
#include <map>

class QTimer;

// Named one-shot timers. Start restarts a running timer; an expired timer
// stays stopped until it is started again. The sink receives every expiry
// and hands it to the part that owns the id.
class IOneShotTimers {
  public:
    using Sink = std::function<void(int id)>;
    virtual ~IOneShotTimers() = default;
    virtual void setSink(Sink sink) = 0;
    virtual void Start(int id, int ms) = 0;
    virtual void Stop(int id) = 0;
    virtual bool IsActive(int id) const = 0;
};

// The program's timers, on the Qt event loop.
class COneShotTimers final : public QObject, public IOneShotTimers {
    Q_OBJECT
  public:
    explicit COneShotTimers(QObject* parent = nullptr);
    ~COneShotTimers() override;

    void setSink(Sink sink) override { m_sink = std::move(sink); }
    void Start(int id, int ms) override;
    void Stop(int id) override;
    bool IsActive(int id) const override;

  private:
    Sink m_sink;
    std::map<int, QTimer*> m_timers;
};
