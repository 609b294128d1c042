#pragma once

#include <QString>
#include <QStringView>
#include <optional>
#include <vector>

// Reads the fields of an interface-board record: hexadecimal text, bytes as
// two digits, words and double words most significant first. The first
// malformed or missing field stops the reader; it and every later field read
// as missing (the read calls return false and leave their output untouched).
class CRecordReader final {
  public:
    explicit CRecordReader(QStringView text) : m_text(text) {}

    bool byte(int& out);
    bool signedByte(int& out);
    bool word(int& out);
    bool signedWord(int& out);
    bool dword(quint32& out);
    // n characters of the terminal's digit alphabet: 0-9, A "P", B " ", C "+",
    // D "-", E "."; anything else (the filler F) ends the text, but all n
    // characters are consumed.
    bool digits(int n, QString& out);
    // n bytes, each one character.
    bool byteChars(int n, QString& out);
    // n characters of the text taken as they are (not hex).
    bool plain(int n, QString& out);
    // The rest of the text as it is.
    QString rest();

    bool ok() const { return !m_failed; }
    qsizetype position() const { return m_pos; }

  private:
    bool nibble(int& out);

    QStringView m_text;
    qsizetype m_pos = 0;
    bool m_failed = false;
};

// A line a record decoder has for the event log: its type, its text and the
// value it names, where it names one.
struct RecordNote {
    int type = 0;
    QString text;
    std::optional<int> value;
};
using RecordNotes = std::vector<RecordNote>;

// What a decoder made of a record: the fields when the record can be stored,
// and the lines for the event log in the order the decoder wrote them.
template <typename Fields> struct Decoded {
    std::optional<Fields> fields;
    RecordNotes notes;
};
