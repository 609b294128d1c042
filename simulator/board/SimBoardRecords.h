#pragma once

#include "SimBoardModel.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

// The data records the interface board sends, encoded from its model.
//
// Each record function returns the report parameters of the "_IHIBINFO" lines
// that carry the record, one element per line, without the key:
// "1,<type>,<data>", or for the call log "1,2,<service>,<direction>[,<data>]".
// The channel puts the addressed PC's key (or "FFFFFFFF") in front.
//
// The data text is a run of upper-case hex digits with no separators, opened
// by a header of two words (part number, total parts). Fields are written as:
//   byte          two hex digits
//   word          four hex digits, most significant byte first; signed values
//                 in two's complement
//   double word   eight hex digits, most significant word first
//   digit string  a fixed number of characters, one per character of the text:
//                 "0"-"9" as themselves, "P" as "A", space "B", "+" "C", "-" "D",
//                 "." "E", filled up with "F". A character outside that set
//                 ends the text there (the rest is filler).
//   characters    a fixed number of bytes, each one character's code, filled
//                 up with zero bytes (the status text with spaces)
//   plain text    the characters themselves, not hex (call log texts, gyro
//                 version)
//
// Values wider than their field keep their low bits; texts longer than their
// field are cut.
namespace SimBoardRecords {

enum RecordType {
    MesData = 1,
    CallLog = 2,
    SelfTest = 3,
    AlarmPack = 4,
    SmsSettings = 5,
    Setup = 6,
    PortControl = 7,
    Port = 8,
    UserReg = 9,
    AutoDisconnect = 10,
    Option = 11,
    TestConfig = 12,
    Versions = 13,
    Profile = 14,
    Ala = 15,
    Aca = 16,
};

// ---- field encoding ----------------------------------------------------------------
QByteArray byteField(int value);
QByteArray wordField(int value);
QByteArray doubleWordField(quint32 value);
QByteArray header(int part, int total);
QByteArray digitString(QByteArrayView text, int length);
QByteArray characters(QByteArrayView text, int length, char fill = '\0');

// APN characters carried by each continuation part of a PROFILE record.
constexpr int kApnCharsPerPart = 20;
// A call log part number and total that announce one new call, to be put
// first in the PC's complete lists.
constexpr int kNewCallPart = 101;

// ---- records ---------------------------------------------------------------------------
// Two parts: date, readiness, satellites, status text, EIRP, TX alarm, heading,
// bearing and the counter-saturated masks; then the circuit-switched call,
// satellites 5 to 8 and, when the position is fixed, the position.
QList<QByteArray> mesData(const CSimBoardModel& model);
// One part per entry of the list, newest first (part 1 of n); an empty list is
// one line without data. Nothing for a service or direction out of range.
QList<QByteArray> callLog(const CSimBoardModel& model, int service, int direction);
// The single part (101 of 101) that reports a newly logged call.
QByteArray newCallLogEntry(const CSimBoardModel::CallLogEntry& entry);
QList<QByteArray> selfTest(const CSimBoardModel& model);
// Mode 0: the current entry (parts 1 and 2) and then the logged entries, two
// parts each, newest first; mode 1: the current entry only (all entries when
// there is none). Nothing at all is sent as part 0 of 0.
QList<QByteArray> alarmPack(const CSimBoardModel& model, int mode);
QList<QByteArray> smsSettings(const CSimBoardModel& model);
QList<QByteArray> setup(const CSimBoardModel& model);
QList<QByteArray> portControl(const CSimBoardModel& model);
QList<QByteArray> port(const CSimBoardModel& model);
// All 50 slots, one part each; an empty slot carries the code bytes FF.
QList<QByteArray> userTable(const CSimBoardModel& model);
QList<QByteArray> autoDisconnect(const CSimBoardModel& model);
QList<QByteArray> option(const CSimBoardModel& model);
QList<QByteArray> testConfig(const CSimBoardModel& model);
// MERA-L1: two parts (the OIU versions in part 2); MERA-S1: part 1 of 1.
QList<QByteArray> versions(const CSimBoardModel& model);
// Part 1 holds everything but a user-defined APN; a user-defined APN follows
// in parts of kApnCharsPerPart characters (at least one part, also when it is
// empty). Nothing for a number outside 1..5.
QList<QByteArray> profile(const CSimBoardModel& model, int number);
QList<QByteArray> ala(const CSimBoardModel& model, int entry);
QList<QByteArray> aca(const CSimBoardModel& model, int entry);

// The record lines that answer a request command ("1,6", "1,2,0,1",
// "1,14,3"); nothing when the command is not a request or an argument is out
// of range.
QList<QByteArray> answerRequest(const CSimBoardModel& model, QByteArrayView command);

// ---- events ---------------------------------------------------------------------------
QByteArray rebootEvent();         // "13": the terminal is about to reboot
QByteArray callLogClearedEvent(); // "14": the call log was erased

} // namespace SimBoardRecords
