#pragma once

#include "core/LoginKeyStore.h"

#include <QSemaphore>
#include <atomic>

// A keyring that does not answer until the test lets it (at the latest after
// a few seconds), then says yes: a late yes must not count.
class CSilentKeyStore final : public ILoginKeyStore {
  public:
    bool Available() override { return answerLate(); }
    bool Read(QByteArray& key) override
    {
        key = QByteArray(32, 'k');
        return answerLate();
    }
    bool Write(const QByteArray&) override { return answerLate(); }
    void Cancel() override { cancelled = true; }

    // Lets every call answer, and waits until those made so far have.
    void answerNow()
    {
        silent = false;
        answer.release(calls);
        returned.tryAcquire(calls, 10000);
    }

    std::atomic<bool> silent{true};
    std::atomic<int> calls{0};
    std::atomic<bool> cancelled{false};

  private:
    bool answerLate()
    {
        ++calls;
        if (silent)
            answer.tryAcquire(1, 5000);
        returned.release();
        return true;
    }
    QSemaphore answer;
    QSemaphore returned;
};
