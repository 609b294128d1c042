#pragma once

#include "core/PasswordSealer.h"

#include <QString>

// "KROL.ini": the remembered user name and password. The name is stored
// through a fixed substitution of its 66-character alphabet; the password is
// sealed with a key that belongs to this user account (kept by the desktop's
// Secret Service where one runs, else in a key file readable by the user
// alone), so the file is useless to anyone else and a tampered or foreign file
// loads as nothing.
class CSavedLogin final {
  public:
    static constexpr const char* kFileName = "KROL.ini";
    static constexpr int kMaxLine = 127;

    using KeyPlaces = CPasswordSealer::KeyPlaces;
    // directory: where KROL.ini lives (the working directory); keyDirectory:
    // the user's configuration folder that holds the key file.
    CSavedLogin(QString directory, QString keyDirectory, KeyPlaces places = KeyPlaces::KeyFileOnly);
    CSavedLogin(QString directory, CPasswordSealer sealer);
    ~CSavedLogin();

    struct Credentials {
        QString name;
        QString password;
    };
    // False (and empty fields) when there is no file or it does not decode.
    bool Load(Credentials& out) const;
    // Writes the file; false when it cannot be written, the password cannot
    // be sealed or the name has a character outside the alphabet (the file is
    // then left empty).
    SealedFileSave Save(const Credentials& credentials) const;
    void Remove() const;
    QString filePath() const;

    // The name's substitution, both ways; empty when a character is outside
    // the alphabet.
    static QString Substitute(const QString& name);
    static QString Restore(const QString& stored);

  private:
    QString m_directory;
    CPasswordSealer m_sealer;
};
