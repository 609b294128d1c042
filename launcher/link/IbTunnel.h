#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

// Framing of the interface-board tunnel: every maintenance command travels in
// "AT_IHIBINFO" with the sending PC's key, and reports name the key of the PC
// they are meant for.
namespace IbTunnel {
constexpr const char* kBroadcastKey = "FFFFFFFF";
// Opening part and command text together; the closing quote and CR LF follow.
constexpr int kMaxOpeningAndText = 512;
constexpr int kMaxLine = kMaxOpeningAndText + 3;

// "%08X" of the dotted IPv4 address, first octet most significant;
// "00000000" for an address that cannot be read.
QString KeyFor(const QString& localAddress);

// Writes "AT_IHIBINFO=\"<key>,<text>\"\r\n" into out (kMaxLine bytes at least),
// each character as its low 8 bits, the text cut so that the opening part and
// the text stay within 512 bytes. Returns the byte count.
int FrameCommand(const QByteArray& key, QStringView text, char* out);

// The text the event log shows for a received line: the line as received,
// except that the secrets of the data records are masked, as the send side
// masks the secrets it sends: the code of a user-table record (class 1, type
// 9), the password of a profile record's first part (type 14) and the user
// code of a call log entry (type 2) other than a data call's address.
QString ReceivedLogText(QStringView line);
} // namespace IbTunnel
