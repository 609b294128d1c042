#pragma once

#include <QByteArray>
#include <QString>

class CEventLog;

// What the operator composes with, kept on this PC in "signature.conf": the
// character code and the signature appended to sent messages.
struct SmsLocalSettings {
    static constexpr const char* kFileName = "signature.conf";
    static constexpr int kMaxLineChars = 283;
    static constexpr int kMaxSignatureChars = 140; // read from the edit when saving
    static constexpr int kMaxUcs2Signature = 70;

    bool signatureOn = false;
    bool gsm7 = true;
    QString text;     // as shown
    int length = 0;   // 7-bit codes, or UCS2 characters
    QByteArray codes; // the signature as 7-bit codes (7-bit mode)

    // The file's single line: the mode digit, "," and the signature in hex.
    // Anything else (no comma after the digit, a digit other than 0 to 3,
    // broken hex) gives the defaults: signature off, 7-bit, empty.
    static SmsLocalSettings Parse(const QByteArray& line);
    // The line written for these choices, without a line end.
    static QByteArray Format(bool gsm7, bool signatureOn, const QString& signature);
    // The defaults when the file is missing or unreadable.
    static SmsLocalSettings Load(const QString& path);
    // Written to a temporary file and renamed; false when it cannot be.
    static bool Save(const QString& path, bool gsm7, bool signatureOn, const QString& signature);
};

// Composing a message: the counter, the number check and the text as it is
// sent or stored.
namespace SmsCompose {
constexpr int kMaxReadChars = 320;

// The most characters the operator may type: 160 in 7-bit mode, 70 in UCS2,
// less the signature when it is on.
int MaxCount(const SmsLocalSettings& settings);

struct Counted {
    int count = 0;    // characters other than CR
    int crCount = 0;  // CRs in what is kept
    bool cut = false; // the text was longer than the maximum
    QString text;     // cut after the maximum'th counted character
};
Counted Count(const QString& text, int maxCount);

// Digits, with an optional leading "+"; empty passes.
bool IsNumber(const QString& text);

struct Composed {
    bool ucs2 = false;
    QByteArray codes;
    QString ucs2Text;
    int length = 0;
    bool cut = false; // the text did not fit and was cut
};

// A text with a character outside the GSM 7-bit alphabet (CR aside), which
// only UCS2 carries.
bool NeedsUcs2(const QString& text);
// The text (at most 320 characters read) with the signature appended when
// asked, as 7-bit codes cut to 160 or as UCS2 without CRs cut to 70; the cuts
// are logged.
Composed Compose(const QString& text, const SmsLocalSettings& settings, bool appendSignature, CEventLog* log);
} // namespace SmsCompose
