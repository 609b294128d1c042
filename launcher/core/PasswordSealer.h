#pragma once

#include <QString>
#include <memory>
#include <vector>

class ILoginKeyStore;

// How writing a file that holds a sealed password ended; true when written.
struct SealedFileSave {
    enum Outcome { Saved, PasswordNotStored, FileNotWritten };
    Outcome outcome;
    explicit operator bool() const { return outcome == Saved; }
};

// Seals a password with a key that belongs to this user account (kept by the
// desktop's Secret Service where one runs, else in a key file readable by the
// user alone) and opens it again. The sealed form is one line of base64, so a
// file holding it is useless to anyone else.
class CPasswordSealer final {
  public:
    enum class KeyPlaces { KeyFileOnly, SecretServiceFirst };
    // keyDirectory: the user's configuration folder that holds the key file.
    explicit CPasswordSealer(QString keyDirectory, KeyPlaces places = KeyPlaces::KeyFileOnly);
    // The places given, in the order they are tried.
    explicit CPasswordSealer(std::vector<std::unique_ptr<ILoginKeyStore>> keyStores);
    ~CPasswordSealer();
    CPasswordSealer(CPasswordSealer&&) noexcept;

    // Empty when no key can be kept anywhere.
    QString Seal(const QString& password) const;
    // False when the text is not a password sealed with this user's key.
    bool Open(const QString& sealed, QString& password) const;

  private:
    // In the order they are tried; a password is sealed with the first place
    // that keeps a key.
    std::vector<std::unique_ptr<ILoginKeyStore>> m_keyStores;
};
