// "standard.conf" and "streaming.conf": whatever the file holds, every field
// read from it is one of its list indexes or a text of one line, and the
// settings the page writes back for them read back unchanged (from the second
// round on: a rate the lists do not hold is written as "8" once).
//
// Input: the file's bytes.

#include "FuzzSupport.h"

#include "forms/ConnectionSettings.h"

namespace {

// A CR may stay inside a value (the page's checks refuse it later), a line
// end never.
bool OneLine(const QString& text)
{
    return !text.contains(u'\n');
}

void CheckFields(const ConnectionSettings& s, const std::optional<QString>& password)
{
    FUZZ_CHECK(s.apnMode >= ConnectionSettings::ApnSimDefault && s.apnMode <= ConnectionSettings::ApnUser);
    FUZZ_CHECK(s.ipMode == ConnectionSettings::IpDynamic || s.ipMode == ConnectionSettings::IpStatic);
    for (int rate : {s.desiredRate, s.minimumRate})
        FUZZ_CHECK(rate >= ConnectionSettings::kNoSelection && rate < ConnectionSettings::kRates);
    FUZZ_CHECK(OneLine(s.apn) && OneLine(s.user));
    // A line is read in pieces shorter than the buffer, its key included.
    FUZZ_CHECK(s.apn.size() < ConnectionSettingsFile::kLineBuffer &&
               s.user.size() < ConnectionSettingsFile::kLineBuffer);
    for (const QString& octet : s.globalOctets)
        FUZZ_CHECK(OneLine(octet) && !octet.contains(u'.'));
    if (password)
        FUZZ_CHECK(OneLine(*password) && password->size() < ConnectionSettingsFile::kLineBuffer);
}

bool SameFields(const ConnectionSettings& a, const ConnectionSettings& b)
{
    return a.apnMode == b.apnMode && a.apn == b.apn && a.user == b.user && a.ipMode == b.ipMode &&
           a.globalOctets == b.globalOctets && a.desiredRate == b.desiredRate && a.minimumRate == b.minimumRate;
}

// The settings written as `kind` and parsed over fresh defaults.
ConnectionSettings RoundTrip(const ConnectionSettings& s, const QString& password, ConnectionSettingsFile::Kind kind,
                             std::optional<QString>& passwordField)
{
    ConnectionSettings back;
    passwordField.reset();
    ConnectionSettingsFile::Parse(ConnectionSettingsFile::Format(s, password, kind), back, passwordField);
    return back;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray content(reinterpret_cast<const char*>(data), qsizetype(size));
    ConnectionSettings read;
    std::optional<QString> password;
    ConnectionSettingsFile::Parse(content, read, password);
    CheckFields(read, password);
    if (content.isEmpty())
        FUZZ_CHECK(SameFields(read, ConnectionSettings{}) && !password);

    for (auto kind : {ConnectionSettingsFile::Kind::Standard, ConnectionSettingsFile::Kind::Streaming}) {
        const QString pass = password.value_or(QString());
        std::optional<QString> passBack;
        const ConnectionSettings once = RoundTrip(read, pass, kind, passBack);
        CheckFields(once, passBack);
        FUZZ_CHECK(passBack.has_value());
        std::optional<QString> passAgain;
        const ConnectionSettings twice = RoundTrip(once, *passBack, kind, passAgain);
        FUZZ_CHECK(SameFields(once, twice) && passAgain == passBack);
        if (kind == ConnectionSettingsFile::Kind::Streaming) {
            FUZZ_CHECK(once.desiredRate == (read.desiredRate < 0 ? 0 : read.desiredRate));
            FUZZ_CHECK(once.minimumRate == (read.minimumRate < 0 ? 0 : read.minimumRate));
        }
    }
    return 0;
}
