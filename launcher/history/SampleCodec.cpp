/*
 * Converts a sample to the compact bytes of a history row and back. Pack first decides which
 * values fit their stored form, then writes a mask of those followed by the values alone. The row
 * holds no lengths or tags, so Unpack must take the fields in exactly the order Pack puts them,
 * with the same widths. The time stays outside the bytes and is handed to Unpack separately.
 */
#include "history/SampleCodec.h"

#include <cmath>
#include <limits>
#include <type_traits>

namespace SampleCodec {

namespace {

// Bits 0 to 13, all that the Bit enum defines. A new bit must be added here too, or Unpack refuses
// the rows that carry it.
constexpr quint16 kAllBits = 0x3fff;

// The type of value sets how many bytes are written, low byte first on every machine. A qint16 of
// -550 is 0xFDDA and goes out as DA FD.
template <typename T> void Put(QByteArray& out, T value)
{
    using U = std::make_unsigned_t<T>;
    const U bits = static_cast<U>(value);
    for (size_t i = 0; i < sizeof(T); ++i)
        out.append(char((bits >> (8 * i)) & 0xff));
}

template <typename T> bool Take(QByteArrayView bytes, qsizetype& at, T& value)
{
    // Checked before anything is read, so a failed call leaves both the position and value
    // unchanged.
    if (at + qsizetype(sizeof(T)) > bytes.size())
        return false;
    using U = std::make_unsigned_t<T>;
    U bits = 0;
    // Without the quint8 step a byte above 0x7F could be sign-extended and spoil the higher bits.
    for (size_t i = 0; i < sizeof(T); ++i)
        bits = U(bits | (U(quint8(bytes[at + qsizetype(i)])) << (8 * i)));
    at += qsizetype(sizeof(T));
    value = static_cast<T>(bits);
    return true;
}

// value at 1/scale, when it fits T.
template <typename T> std::optional<T> Scaled(const std::optional<double>& value, double scale)
{
    if (!value || !std::isfinite(*value))
        return std::nullopt;
    // Rounded before the range check, so the conversion below cannot overflow. A heading of 359.96
    // becomes 3600 and reads back as 360.0.
    const double scaled = std::round(*value * scale);
    if (scaled < double(std::numeric_limits<T>::min()) || scaled > double(std::numeric_limits<T>::max()))
        return std::nullopt;
    return T(scaled);
}

template <typename T> std::optional<T> Whole(const std::optional<int>& value)
{
    // A number outside the range becomes unknown instead of losing its high bits: 300 as quint8
    // would otherwise read 44.
    if (!value || *value < int(std::numeric_limits<T>::min()) || *value > int(std::numeric_limits<T>::max()))
        return std::nullopt;
    return T(*value);
}

} // namespace

QByteArray Pack(const SignalSample& s)
{
    const std::optional<quint8> signal = Whole<quint8>(s.signal);
    const std::optional<quint8> rec = Whole<quint8>(s.rec);
    const std::optional<quint16> eirp = Scaled<quint16>(s.eirp, 10);
    const std::optional<quint16> beam = Whole<quint16>(s.spotBeam);
    const std::optional<qint16> satellite = Scaled<qint16>(s.satellite, 10);
    const std::optional<qint32> latitude = Scaled<qint32>(s.latitude, 1e5);
    const std::optional<qint32> longitude = Scaled<qint32>(s.longitude, 1e5);
    // Both coordinates share one bit, so half a position, or one without a fix, is dropped whole.
    const bool position = s.positionFix && latitude && longitude;
    const std::optional<quint16> heading = Scaled<quint16>(s.heading, 10);
    const std::optional<quint16> bearing = Scaled<quint16>(s.bearing, 10);

    quint16 mask = 0;
    mask |= signal ? Signal : 0;
    mask |= rec ? Rec : 0;
    mask |= eirp ? Eirp : 0;
    mask |= beam ? Beam : 0;
    mask |= satellite ? Satellite : 0;
    mask |= position ? Position : 0;
    mask |= heading ? Heading : 0;
    mask |= bearing ? Bearing : 0;
    // Two bits keep three states: unknown, known but not registered, and registered.
    mask |= s.csRegistered ? CsKnown : 0;
    mask |= s.csRegistered.value_or(false) ? CsRegistered : 0;
    mask |= s.psRegistered ? PsKnown : 0;
    mask |= s.psRegistered.value_or(false) ? PsRegistered : 0;
    mask |= s.source == SampleSource::Satctl ? FromSatctl : 0;
    mask |= s.isEvent() ? Event : 0;

    QByteArray out;
    // Enough for a row with every field: 2 bytes of mask and 21 of values.
    out.reserve(24);
    Put(out, mask);
    if (signal)
        Put(out, *signal);
    if (rec)
        Put(out, *rec);
    if (eirp)
        Put(out, *eirp);
    if (beam)
        Put(out, *beam);
    if (satellite)
        Put(out, *satellite);
    if (position) {
        Put(out, *latitude);
        Put(out, *longitude);
    }
    if (heading)
        Put(out, *heading);
    if (bearing)
        Put(out, *bearing);
    if (s.isEvent())
        Put(out, quint8(s.event));
    return out;
}

std::optional<SignalSample> Unpack(qint64 timeMs, QByteArrayView bytes)
{
    qsizetype at = 0;
    quint16 mask = 0;
    // An unknown bit could stand for a field of unknown length, so the row cannot be read past it.
    if (!Take(bytes, at, mask) || (mask & ~kAllBits) != 0)
        return std::nullopt;
    SignalSample s;
    s.timeMs = timeMs;
    quint8 u8 = 0;
    quint16 u16 = 0;
    qint16 i16 = 0;
    qint32 latitude = 0;
    qint32 longitude = 0;
    // After one failed Take the rest are skipped; values set meanwhile do not matter, since the
    // sample is dropped at the end.
    bool ok = true;
    if (mask & Signal) {
        ok = ok && Take(bytes, at, u8);
        s.signal = u8;
    }
    if (mask & Rec) {
        ok = ok && Take(bytes, at, u8);
        s.rec = u8;
    }
    if (mask & Eirp) {
        ok = ok && Take(bytes, at, u16);
        s.eirp = u16 / 10.0;
    }
    if (mask & Beam) {
        ok = ok && Take(bytes, at, u16);
        s.spotBeam = u16;
    }
    if (mask & Satellite) {
        ok = ok && Take(bytes, at, i16);
        s.satellite = i16 / 10.0;
    }
    if (mask & Position) {
        ok = ok && Take(bytes, at, latitude) && Take(bytes, at, longitude);
        s.positionFix = true;
        s.latitude = latitude / 1e5;
        s.longitude = longitude / 1e5;
    }
    if (mask & Heading) {
        ok = ok && Take(bytes, at, u16);
        s.heading = u16 / 10.0;
    }
    if (mask & Bearing) {
        ok = ok && Take(bytes, at, u16);
        s.bearing = u16 / 10.0;
    }
    if (mask & CsKnown)
        s.csRegistered = (mask & CsRegistered) != 0;
    if (mask & PsKnown)
        s.psRegistered = (mask & PsRegistered) != 0;
    s.source = (mask & FromSatctl) ? SampleSource::Satctl : SampleSource::Launcher;
    if (mask & Event) {
        ok = ok && Take(bytes, at, u8);
        // Checked before the cast to the enum. None is refused as well, because Pack sets the bit
        // for real events only.
        if (u8 < quint8(LinkEvent::CmDown) || u8 > quint8(LinkEvent::IbUp))
            return std::nullopt;
        s.event = LinkEvent(u8);
    }
    // The fields must use up the bytes exactly: a mask of Signal and Rec needs 4 bytes, and 3 or 5
    // are refused.
    if (!ok || at != bytes.size())
        return std::nullopt;
    return s;
}

} // namespace SampleCodec
