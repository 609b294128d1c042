#pragma once

#include "history/SignalSample.h"

#include <QByteArray>
#include <QByteArrayView>
#include <optional>

// A sample as the history file keeps it: a few bytes per row, since a
// voyage records one a second for weeks. Little-endian:
//   u16 mask: which fields follow (bits below), and the flags
//   u8  signal (percent)        [Signal]
//   u8  REC level               [Rec]
//   u16 EIRP, 0.1 dBW           [Eirp]
//   u16 spot beam               [Beam]
//   i16 satellite, 0.1 degree   [Satellite]
//   i32 latitude, i32 longitude, 1e-5 degree [Position]
//   u16 heading, 0.1 degree     [Heading]
//   u16 bearing, 0.1 degree     [Bearing]
//   u8  event                   [Event]
// The time is the row's key.
namespace SampleCodec {

enum Bit : quint16 {
    Signal = 1 << 0,
    Rec = 1 << 1,
    Eirp = 1 << 2,
    Beam = 1 << 3,
    Satellite = 1 << 4,
    Position = 1 << 5,
    Heading = 1 << 6,
    Bearing = 1 << 7,
    CsKnown = 1 << 8,
    CsRegistered = 1 << 9,
    PsKnown = 1 << 10,
    PsRegistered = 1 << 11,
    FromSatctl = 1 << 12,
    Event = 1 << 13,
};

// Values are kept at the resolution above; out of its range they are
// stored as unknown.
QByteArray Pack(const SignalSample& sample);
// None for bytes that are not a sample of this form (too short, too long,
// an unknown bit or event).
std::optional<SignalSample> Unpack(qint64 timeMs, QByteArrayView bytes);

} // namespace SampleCodec
