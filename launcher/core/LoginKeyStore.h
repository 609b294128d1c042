#pragma once

#include <QByteArray>
#include <QString>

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

  private:
    enum class State { Unknown, Up, Down };
    State m_state = State::Unknown;
};
