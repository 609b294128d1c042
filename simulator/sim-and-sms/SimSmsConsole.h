#pragma once

#include "SimSmsService.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

// The operator's side of the SMS storage on SatSim's console: reading a
// "modem sms" line into a message and showing what the storage holds.
namespace SimSmsConsole {

// A message the operator lets arrive.
struct Delivery {
    QString number;
    QString text;
    QDateTime timestamp;
    bool ucs2 = false; // forced even when the text fits the 7-bit alphabet
};

// The words after "modem sms": [ucs2] [at YYYY-MM-DDTHH:MM:SS[Z|+HH:MM|-HH:MM]] NUMBER TEXT...
// The text's words are joined with single spaces and "\n" becomes a line feed. A time
// without a zone is UTC; without a time the message arrives at `now`. Empty optional,
// with the reason, when the words do not have this form.
std::optional<Delivery> parseDelivery(const QStringList& words, const QDateTime& now, QString* reason = nullptr);

// "SMS storage USED/TOTAL", with " (full)" when no slot is free.
QString storageLine(const CSimSmsService& sms);

// The storage line, then one line per stored message, decoded with the simulator's
// own decoders: index, status as the module's text mode names it ("REC UNREAD",
// "REC READ", "STO UNSENT", "STO SENT"), number, the time stamp of a received
// message, coding ("GSM7", "UCS2", "8BIT") and the text in double quotes with
// backslash, CR and LF written as \\, \r and \n (8-bit data as hex).
QString listing(const CSimSmsService& sms);

} // namespace SimSmsConsole
