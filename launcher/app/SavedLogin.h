#pragma once

#include <QByteArray>
#include <QString>

// "KROL.ini": the remembered user name and password. The name is stored
// through a fixed substitution of its 66-character alphabet; the password is
// sealed with a key that belongs to this user account (a key file readable by
// the user alone), so the file is useless to anyone else and a tampered or
// foreign file loads as nothing.
class CSavedLogin final {
public:
    static constexpr const char* kFileName = "KROL.ini";
    static constexpr int kMaxLine = 127;

    // directory: where KROL.ini lives (the working directory); keyDirectory:
    // the user's configuration folder that holds the key file.
    CSavedLogin(QString directory, QString keyDirectory);

    struct Credentials {
        QString name;
        QString password;
    };
    // False (and empty fields) when there is no file or it does not decode.
    bool Load(Credentials& out) const;
    // Writes the file; false when it cannot be written or the name has a
    // character outside the alphabet (the file is then left empty).
    bool Save(const Credentials& credentials) const;
    void Remove() const;
    QString filePath() const;

    // The name's substitution, both ways; empty when a character is outside
    // the alphabet.
    static QString Substitute(const QString& name);
    static QString Restore(const QString& stored);

private:
    bool key(QByteArray& out, bool create) const;
    QString seal(const QString& password) const;
    bool open(const QString& sealed, QString& password) const;

    QString m_directory;
    QString m_keyDirectory;
};
