#include "SimBoardCommands.h"

#include <QByteArrayList>
#include <array>
#include <optional>

namespace SimBoardCommands {

namespace {

using Model = CSimBoardModel;

bool allDigits(QByteArrayView text)
{
    if (text.isEmpty())
        return false;
    for (const char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// Reads the fields after the command number one at a time. A field that does
// not read, or a read past the last field, marks the command malformed; the
// values read after that are zero and must not be used.
class FieldReader final {
  public:
    explicit FieldReader(QByteArrayList fields) : m_fields(std::move(fields)) {}

    qsizetype count() const { return m_fields.size(); }
    // Every field read, none left over, none bad.
    bool complete() const { return !m_bad && m_next == m_fields.size(); }

    QByteArray text()
    {
        if (m_next >= m_fields.size()) {
            m_bad = true;
            return {};
        }
        return m_fields[m_next++];
    }

    // Everything from here to the end, commas included.
    QByteArray rest()
    {
        if (m_next >= m_fields.size()) {
            m_bad = true;
            return {};
        }
        const QByteArray joined = m_fields.mid(m_next).join(',');
        m_next = m_fields.size();
        return joined;
    }

    int number()
    {
        const QByteArray field = text();
        const bool negative = field.startsWith('-');
        const QByteArray digits = field.mid(negative ? 1 : 0);
        // Nine digits keep every value inside an int.
        if (!allDigits(digits) || digits.size() > 9)
            return fail();
        const int value = digits.toInt();
        return negative ? -value : value;
    }

    bool flag()
    {
        const QByteArray field = text();
        if (field != "0" && field != "1")
            return fail() != 0;
        return field == "1";
    }

    // A number sent as its low 8 bits.
    int octet()
    {
        const int value = number();
        return value >= 0 && value <= 255 ? value : fail();
    }

    quint32 address()
    {
        const QByteArray field = text();
        const QByteArrayList parts = field.split('.');
        if (parts.size() != 4)
            return quint32(fail());
        std::array<int, 4> octets{};
        for (int i = 0; i < 4; ++i) {
            if (!allDigits(parts[i]) || parts[i].size() > 3 || parts[i].toInt() > 255)
                return quint32(fail());
            octets[size_t(i)] = parts[i].toInt();
        }
        return Model::ipv4(octets[0], octets[1], octets[2], octets[3]);
    }

    // An address, or nothing when the field is empty.
    std::optional<quint32> optionalAddress()
    {
        if (m_next < m_fields.size() && m_fields[m_next].isEmpty()) {
            ++m_next;
            return std::nullopt;
        }
        return address();
    }

    // A signed decimal with at most one fraction part: "+0.0", "-97.5", "12".
    double decimal()
    {
        const QByteArray field = text();
        const bool signed_ = field.startsWith('+') || field.startsWith('-');
        const QByteArrayList parts = field.mid(signed_ ? 1 : 0).split('.');
        if (parts.size() > 2 || !allDigits(parts[0]) || parts[0].size() > 6 ||
            (parts.size() == 2 && (!allDigits(parts[1]) || parts[1].size() > 6)))
            return fail();
        return field.toDouble();
    }

    Model::PortOptions portOptions()
    {
        Model::PortOptions p;
        p.type = number();
        p.secretCode = flag();
        p.volumeHigh = flag();
        p.callRequest = flag();
        p.callReception = number();
        return p;
    }

  private:
    int fail()
    {
        m_bad = true;
        return 0;
    }

    QByteArrayList m_fields;
    qsizetype m_next = 0;
    bool m_bad = false;
};

// Reads every field first and applies only a command that reads completely,
// so a malformed text never reaches the model.
template <typename Apply> Outcome readThenApply(FieldReader& fields, Apply apply)
{
    if (!fields.complete())
        return Outcome::Malformed;
    return apply() ? Outcome::Applied : Outcome::OutOfRange;
}

Outcome applyUser(Model& model, FieldReader& f)
{
    if (f.count() == 1) {
        const int slot = f.number();
        return readThenApply(f, [&] {
            if (slot != 0)
                return model.deleteUser(slot);
            model.clearUsers();
            return true;
        });
    }
    const int slot = f.number();
    const QByteArray name = f.text();
    const QByteArray code = f.text();
    const int standard = f.number();
    const int streaming = f.number();
    const bool multi = f.flag();
    return readThenApply(f, [&] { return model.setUser(slot, name, code, standard, streaming, multi); });
}

Outcome applyProfile(Model& model, FieldReader& f)
{
    const int number = f.number();
    if (f.count() == 2) {
        const QByteArray name = f.text();
        return readThenApply(f, [&] { return model.setProfileName(number, name); });
    }
    const int apnType = f.number();
    const QByteArray user = f.text();
    const QByteArray password = f.text();
    std::optional<quint32> staticAddress;
    if (f.count() == 5)
        staticAddress = f.address();
    return readThenApply(f, [&] { return model.setProfileAccess(number, apnType, user, password, staticAddress); });
}

Outcome applyAla(Model& model, FieldReader& f)
{
    const int entry = f.number();
    if (f.count() == 1)
        return readThenApply(f, [&] { return model.disableAla(entry); });
    // The comma after the first address is always there; the second address
    // may be empty, and the two codes come only with a streaming entry.
    if (f.count() != 4 && f.count() != 6)
        return Outcome::Malformed;
    const int profile = f.number();
    const quint32 first = f.address();
    const std::optional<quint32> second = f.optionalAddress();
    std::optional<std::pair<int, int>> codes;
    if (f.count() == 6) {
        const int standard = f.number();
        const int streaming = f.number();
        codes = std::pair{standard, streaming};
    }
    return readThenApply(f, [&] { return model.setAla(entry, profile, first, second, codes); });
}

Outcome applyCommand(Model& model, int number, FieldReader& f)
{
    switch (number) {
    case 11: {
        const int degrees = f.number();
        return readThenApply(f, [&] { return model.setHeading(degrees); });
    }
    case 12: {
        const double longitude = f.decimal();
        return readThenApply(f, [&] { return model.setSatellite(longitude); });
    }
    case 13:
        return readThenApply(f, [&] {
            model.resetTxAlarm();
            return true;
        });
    case 14:
        return readThenApply(f, [&] {
            model.clearCallLog();
            return true;
        });
    case 15: {
        const int validity = f.number();
        const int messageClass = f.number();
        const bool statusReport = f.flag();
        return readThenApply(f, [&] { return model.setSmsSettings(validity, messageClass, statusReport); });
    }
    case 16: {
        const int year = f.number();
        const int month = f.number();
        const int day = f.number();
        const int offset = f.number();
        const bool led = f.flag();
        return readThenApply(f, [&] { return model.applySetup(year, month, day, offset, led); });
    }
    case 17: {
        const int tracking = f.number();
        return readThenApply(f, [&] { return model.setTracking(tracking); });
    }
    case 18: {
        const Model::PortOptions handset = f.portOptions();
        const Model::PortOptions tel1 = f.portOptions();
        const Model::PortOptions tel2 = f.portOptions();
        return readThenApply(f, [&] { return model.setPortControl(handset, tel1, tel2); });
    }
    case 19: {
        std::array<QByteArray, 4> msn;
        for (QByteArray& m : msn)
            m = f.text();
        return readThenApply(f, [&] { return model.setIsdnMsn(msn); });
    }
    case 20: {
        const int backlight = f.number();
        const int dimmer = f.number();
        const int voiceVolume = f.number();
        const int ringVolume = f.number();
        const int ringType = f.number();
        const bool click = f.flag();
        return readThenApply(
            f, [&] { return model.setHandset(backlight, dimmer, voiceVolume, ringVolume, ringType, click); });
    }
    case 21: {
        const int a = f.octet();
        const int b = f.octet();
        const int c = f.octet();
        const int d = f.octet();
        const int prefix = f.octet();
        const bool dhcp = f.flag();
        const int base = f.octet();
        const int count = f.octet();
        return readThenApply(f, [&] { return model.setEthernet(Model::ipv4(a, b, c, d), prefix, dhcp, base, count); });
    }
    case 22:
        return applyUser(model, f);
    case 23: {
        Model::AutoDisconnect settings;
        for (int* minutes : {&settings.handset, &settings.tel1, &settings.tel2, &settings.isdn, &settings.stream})
            *minutes = f.octet();
        settings.standardMode = f.octet();
        settings.standardMinutes = f.octet();
        return readThenApply(f, [&] { return model.setAutoDisconnect(settings); });
    }
    case 24: {
        std::array<Model::OptionTel, 4> tel;
        for (Model::OptionTel& t : tel) {
            t.options = f.portOptions();
            t.autoDisconnect = f.number();
        }
        return readThenApply(f, [&] { return model.setOptionTel(tel); });
    }
    case 25: {
        std::array<std::array<bool, 4>, 4> rows{};
        for (auto& row : rows)
            for (bool& on : row)
                on = f.flag();
        return readThenApply(f, [&] {
            model.setOptionBuzzer(rows);
            return true;
        });
    }
    case 26: {
        Model::Button first;
        first.terminal = f.number();
        first.dial = f.text();
        Model::Button second;
        second.terminal = f.number();
        second.dial = f.text();
        return readThenApply(f, [&] { return model.setOptionButtons(first, second); });
    }
    case 27: {
        const int output = f.number();
        return readThenApply(f, [&] { return model.setGpsOutput(output); });
    }
    case 28: {
        const int output = f.number();
        return readThenApply(f, [&] { return model.setDiagnosticOutput(output); });
    }
    case 29: {
        const int a = f.octet();
        const int b = f.octet();
        const int c = f.octet();
        const int d = f.octet();
        const int prefix = f.number();
        return readThenApply(f, [&] { return model.setOptionIp(Model::ipv4(a, b, c, d), prefix); });
    }
    case 30:
    case 33:
    case 37:
    case 38: {
        const bool on = f.flag();
        return readThenApply(f, [&] {
            if (number == 30)
                model.setHpaOutput(on);
            else if (number == 33)
                model.setStepTrack(on);
            else if (number == 37)
                model.setServoSwitch(on);
            else
                model.setRateSense(on);
            return true;
        });
    }
    case 31: {
        const bool function = f.flag();
        Model::DateTime time;
        for (int* field : {&time.year, &time.month, &time.day, &time.hour, &time.minute, &time.second})
            *field = f.number();
        const int latitude = f.number();
        const int longitude = f.number();
        return readThenApply(f, [&] { return model.setTestDateTimePosition(function, time, latitude, longitude); });
    }
    case 32: {
        const int mode = f.number();
        return readThenApply(f, [&] { return model.setAduMode(mode); });
    }
    case 34: {
        const int degrees = f.number();
        return readThenApply(f, [&] { return model.setTestHeading(degrees); });
    }
    case 35: {
        const int degrees = f.number();
        return readThenApply(f, [&] { return model.setTestAzimuth(degrees); });
    }
    case 36: {
        const int degrees = f.number();
        return readThenApply(f, [&] { return model.setTestElevation(degrees); });
    }
    case 39:
        return readThenApply(f, [&] {
            model.clearAlarmPack();
            return true;
        });
    case 40:
        return readThenApply(f, [&] {
            model.clearAllRom();
            return true;
        });
    case 41: // begin import
    case 42: // end import
        return readThenApply(f, [] { return true; });
    case 43: {
        const int profile = f.number();
        const QByteArray apn = f.rest();
        return readThenApply(f, [&] { return model.setProfileApn(profile, apn); });
    }
    case 44:
        return applyProfile(model, f);
    case 45:
        return applyAla(model, f);
    case 48: {
        const int entry = f.number();
        const QByteArray state = f.text();
        const quint32 base = f.address();
        const int count = f.octet();
        const int service = f.number();
        const int profile = f.number();
        if (state != "ON" && state != "OFF")
            return Outcome::Malformed;
        return readThenApply(f, [&] { return model.setAca(entry, state == "ON", base, count, service, profile); });
    }
    default:
        return Outcome::Unknown;
    }
}

} // namespace

Outcome applySetCommand(CSimBoardModel& model, QByteArrayView text)
{
    QByteArrayList fields = text.toByteArray().split(',');
    const QByteArray head = fields.takeFirst();
    if (!allDigits(head) || head.size() > 2)
        return Outcome::Unknown;
    FieldReader reader(std::move(fields));
    return applyCommand(model, head.toInt(), reader);
}

const char* toString(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Applied:
        return "applied";
    case Outcome::Malformed:
        return "malformed";
    case Outcome::OutOfRange:
        return "out of range";
    case Outcome::Unknown:
        return "unknown";
    }
    return "?";
}

} // namespace SimBoardCommands
