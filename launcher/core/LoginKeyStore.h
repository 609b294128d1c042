#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>

class ITimerService;

// Where the key that seals a saved password is kept. The key belongs to the
// user account: whoever cannot read it cannot open "KROL.ini".
class ILoginKeyStore {
  public:
    virtual ~ILoginKeyStore() = default;
    // False when this place cannot be used on this machine right now.
    virtual bool Available() = 0;
    // False when no key is kept here (or it cannot be read).
    virtual bool Read(QByteArray& key) = 0;
    virtual bool Write(const QByteArray& key) = 0;
    // Asks a call running on another thread to give up soon.
    virtual void Cancel() {}
};

// A key file in the user's configuration folder, readable by the user alone.
class CKeyFileStore final : public ILoginKeyStore {
  public:
    explicit CKeyFileStore(QString directory) : m_directory(std::move(directory)) {}
    bool Available() override { return true; }
    bool Read(QByteArray& key) override;
    bool Write(const QByteArray& key) override;
    QString filePath() const;

  private:
    QString m_directory;
};

// The desktop's Secret Service (GNOME Keyring, KWallet), through libsecret.
// Used only where a session bus runs and the service answers.
class CSecretServiceKeyStore final : public ILoginKeyStore {
  public:
    bool Available() override;
    bool Read(QByteArray& key) override;
    bool Write(const QByteArray& key) override;
    // Forgets the key; a password sealed with it can no longer be opened.
    bool Clear();

    void Cancel() override;
    CSecretServiceKeyStore();
    ~CSecretServiceKeyStore() override;

  private:
    enum class State { Unknown, Up, Down };
    State m_state = State::Unknown;
    void* m_cancellable; // GCancellable, kept out of this header with GLib's
};

// A store whose calls may hang (a keyring waiting on a prompt nobody can
// answer) run on a worker thread while the calling thread's event loop goes on
// (repaints, timers and sockets; user input waits). A call that has not ended
// within the limit counts as failed, and so does every later one: the hung
// store is left alone for good and the next place is used.
class CBoundedKeyStore final : public ILoginKeyStore {
  public:
    static constexpr int kLimitMs = 10000;
    static constexpr int kTimeoutTimer = 1;
    // timers: a service of this store's own (its sink is taken).
    CBoundedKeyStore(std::shared_ptr<ILoginKeyStore> inner, ITimerService& timers, int limitMs = kLimitMs);
    explicit CBoundedKeyStore(std::shared_ptr<ILoginKeyStore> inner);
    ~CBoundedKeyStore() override;
    bool Available() override;
    bool Read(QByteArray& key) override;
    bool Write(const QByteArray& key) override;

  private:
    bool run(std::function<bool(ILoginKeyStore&, QByteArray&)> call, QByteArray& data);
    std::shared_ptr<ILoginKeyStore> m_inner;
    std::unique_ptr<ITimerService> m_ownTimers;
    ITimerService* m_timers;
    int m_limitMs;
    bool m_hung = false;
    bool m_available = false;
    bool m_availableKnown = false;
};
