// The settings-file reader: whatever the file holds, reading ends, reports at
// most one error (and "Model Error" after it), commits exactly when it sent
// something, and every value it sends fits its board command: entry numbers
// in range, texts within their lengths and free of the characters that would
// split or end the command.
//
// Input: the file's bytes, read once for a MERA-L1 and once for a MERA-S1.

#include "FuzzSupport.h"

#include "data/CmStore.h"
#include "data/IbStore.h"
#include "transfer/SettingsFileReader.h"

namespace {

bool FitsCommand(const QString& text, qsizetype maxLength)
{
    if (text.size() > maxLength)
        return false;
    for (QChar c : text) {
        if (c == u',' || c == u'"' || c.unicode() < 0x20 || c.unicode() > 0xFF)
            return false;
    }
    return true;
}

class CCheckingTarget final : public ISettingsImportTarget {
  public:
    int sent = 0;

    void SetSetup(int, int, int, int, bool) override { ++sent; }
    void SetTracking(int) override { ++sent; }
    void SetPortControl(const CPortOptionGroup& h, const CPortOptionGroup& t1, const CPortOptionGroup& t2) override
    {
        for (const CPortOptionGroup* g : {&h, &t1, &t2})
            FUZZ_CHECK(g->type >= 0 && g->type <= 2 && g->callReception >= 0 && g->callReception <= 7);
        ++sent;
    }
    void SetHandset(int, int, int, int, int, bool) override { ++sent; }
    void SetEthernet(int a, int b, int c, int d, int prefix, bool, int base, int count) override
    {
        for (int v : {a, b, c, d, prefix, base, count})
            FUZZ_CHECK(v >= 0 && v <= 255);
        ++sent;
    }
    void SetIsdnMsn(const QString& v, const QString& a, const QString& u, const QString& r) override
    {
        for (const QString* msn : {&v, &a, &u, &r})
            FUZZ_CHECK(FitsCommand(*msn, 16));
        ++sent;
    }
    void ClearUsers() override { ++sent; }
    void SetUser(int number, const QString& name, const QString& code, int, int, bool) override
    {
        FUZZ_CHECK(number >= 1 && number <= CIbStore::kUserSlots);
        FUZZ_CHECK(FitsCommand(name, 10) && FitsCommand(code, 4) && code.size() == 4);
        ++sent;
    }
    void SetAutoDisconnect(const std::array<int, 5>&, int, int) override { ++sent; }
    void SetOptionTel(const std::array<CPortOptionGroup, 4>&, const std::array<int, 4>&) override { ++sent; }
    void SetOptionBuzzer(const std::array<quint8, 4>&) override { ++sent; }
    void SetOptionButton(int, const QString& n1, int, const QString& n2) override
    {
        FUZZ_CHECK(FitsCommand(n1, 23) && FitsCommand(n2, 23));
        ++sent;
    }
    void SetOptionGps(int) override { ++sent; }
    void SetOptionDiagnostic(int) override { ++sent; }
    void SetOptionIp(int, int, int, int, int prefix) override
    {
        FUZZ_CHECK(prefix >= 8 && prefix <= 30);
        ++sent;
    }
    void SetProfile(int profile, const CIbStore::Profile& p) override
    {
        FUZZ_CHECK(profile >= 1 && profile <= CIbStore::kProfiles);
        FUZZ_CHECK(p.apnType >= 0 && p.apnType <= 2);
        FUZZ_CHECK(FitsCommand(p.name, 10) && FitsCommand(p.apn, CIbStore::kApnLength));
        FUZZ_CHECK(FitsCommand(p.userName, 20) && FitsCommand(p.password, 20));
        ++sent;
    }
    void SetAca(int entry, bool, const Ipv4Octets&, int, int service, int) override
    {
        FUZZ_CHECK(entry >= 1 && entry <= CIbStore::kAcaEntries && service == 1);
        ++sent;
    }
    void SetAla(int entry, int profile, const Ipv4Octets&, const std::optional<Ipv4Octets>& second, bool withCodes, int,
                int) override
    {
        FUZZ_CHECK(entry >= 1 && entry <= CIbStore::kAlaEntries);
        FUZZ_CHECK(profile >= 1 && profile <= CIbStore::kProfiles && !second && !withCodes);
        ++sent;
    }
    void DisableAla(int entry) override
    {
        FUZZ_CHECK(entry >= 1 && entry <= CIbStore::kAlaEntries);
        ++sent;
    }
    void WriteFilterSeries(const std::array<PacketFilter, CCmStore::kPacketFilters + 1>& filters) override
    {
        for (int n = 1; n <= CCmStore::kPacketFilters; ++n) {
            const PacketFilter& f = filters[n];
            FUZZ_CHECK(f.priority >= 0 && f.priority <= 255 && f.action >= 0 && f.action <= 255);
            FUZZ_CHECK(f.protocol >= -32768 && f.protocol <= 32767);
            for (int port : {f.port1Low, f.port1High, f.port2Low, f.port2High})
                FUZZ_CHECK(port >= 0 && port <= 65535);
        }
        ++sent;
    }
};

void ReadAs(int model, QByteArrayView bytes)
{
    CCmStore cmStore;
    CIbStore ibStore;
    cmStore.model = model;
    CCheckingTarget target;
    CSettingsFileReader reader(target, cmStore, ibStore);
    reader.Read(bytes);

    const QStringList& results = reader.results();
    static const QStringList kErrors = {QStringLiteral("Deta Version Error"), QStringLiteral("Format error"),
                                        QStringLiteral("Data error")};
    FUZZ_CHECK(results.size() <= 2);
    if (!results.isEmpty() && results.last() == QLatin1String("Model Error"))
        FUZZ_CHECK(results.size() == 1 || results.first() == QLatin1String("Format error"));
    else
        FUZZ_CHECK(results.size() <= 1 && (results.isEmpty() || kErrors.contains(results.first())));
    FUZZ_CHECK(reader.committed() == (target.sent > 0));
    FUZZ_CHECK(!reader.systemRebootNeeded() || reader.committed());
    for (const QString& line : reader.progress())
        FUZZ_CHECK(line.startsWith(u'[') && line.endsWith(u']'));
    if (model != ModelMeraL1)
        FUZZ_CHECK(!reader.progress().contains(QLatin1String("[OPTION]")));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    ReadAs(ModelMeraL1, bytes);
    ReadAs(ModelMeraS1, bytes);
    return 0;
}
