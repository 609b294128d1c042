#include "core/LoginKeyStore.h"
#include "core/TimerService.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <mutex>
#include <thread>

namespace {
// What the worker and the waiting thread share; the worker may outlive the
// wait (and the store) when the call hangs.
struct PendingCall {
    std::mutex mutex;
    QEventLoop* waiter = nullptr;
    bool done = false;
    bool result = false;
    QByteArray data;
};
} // namespace

CBoundedKeyStore::CBoundedKeyStore(std::shared_ptr<ILoginKeyStore> inner, ITimerService& timers, int limitMs)
    : m_inner(std::move(inner)), m_timers(&timers), m_limitMs(limitMs)
{
}

CBoundedKeyStore::CBoundedKeyStore(std::shared_ptr<ILoginKeyStore> inner)
    : m_inner(std::move(inner)), m_ownTimers(std::make_unique<CQtTimerService>()), m_timers(m_ownTimers.get()),
      m_limitMs(kLimitMs)
{
}

CBoundedKeyStore::~CBoundedKeyStore()
{
    m_timers->KillTimer(kTimeoutTimer);
    m_timers->setSink({});
}

bool CBoundedKeyStore::Available()
{
    if (!m_availableKnown) {
        QByteArray ignored;
        m_available = run([](ILoginKeyStore& store, QByteArray&) { return store.Available(); }, ignored);
        m_availableKnown = !m_hung;
    }
    return m_available && !m_hung;
}

bool CBoundedKeyStore::Read(QByteArray& key)
{
    QByteArray read;
    if (!run([](ILoginKeyStore& store, QByteArray& data) { return store.Read(data); }, read))
        return false;
    key = read;
    return true;
}

bool CBoundedKeyStore::Write(const QByteArray& key)
{
    QByteArray data = key;
    return run([](ILoginKeyStore& store, QByteArray& written) { return store.Write(written); }, data);
}

bool CBoundedKeyStore::run(std::function<bool(ILoginKeyStore&, QByteArray&)> call, QByteArray& data)
{
    if (m_hung)
        return false;
    if (!QCoreApplication::instance())
        return call(*m_inner, data);

    auto pending = std::make_shared<PendingCall>();
    pending->data = data;
    QEventLoop loop;
    pending->waiter = &loop;
    std::thread([pending, inner = m_inner, call = std::move(call)] {
        QByteArray work = pending->data;
        const bool result = call(*inner, work);
        std::lock_guard lock(pending->mutex);
        pending->done = true;
        pending->result = result;
        pending->data = work;
        if (pending->waiter)
            QMetaObject::invokeMethod(pending->waiter, &QEventLoop::quit, Qt::QueuedConnection);
    }).detach();

    m_timers->setSink([&loop](int id) {
        if (id == kTimeoutTimer)
            loop.quit();
    });
    m_timers->SetTimer(kTimeoutTimer, m_limitMs);
    {
        std::unique_lock lock(pending->mutex);
        if (!pending->done) {
            lock.unlock();
            // Input waits: a second click cannot start another call meanwhile.
            loop.exec(QEventLoop::ExcludeUserInputEvents);
        }
    }
    m_timers->KillTimer(kTimeoutTimer);
    m_timers->setSink({});

    std::lock_guard lock(pending->mutex);
    pending->waiter = nullptr;
    if (!pending->done) {
        // Timed out, or the program is ending: no answer counts as none.
        m_hung = true;
        m_inner->Cancel();
        return false;
    }
    data = pending->data;
    return pending->result;
}
