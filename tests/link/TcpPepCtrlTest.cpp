#include "link/TcpPepCtrl.h"
#include "core/EventLog.h"
#include "data/CmStore.h"
#include "data/IbStore.h"
#include "link/CMCtrl.h"
#include "link/PepDevice.h"
#include "support/RecordingShell.h"
#include "support/TestDirs.h"
#include "support/VirtualTimerService.h"

#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Texts are kept as standard strings so that failures print them readably.
using Texts = std::vector<std::string>;

const QString kFirstPath = QStringLiteral("/dev/tcppep");
const QString kSecondPath = QStringLiteral("/dev/net/tcppep");
const std::string kFirst = kFirstPath.toStdString();
const std::string kSecond = kSecondPath.toStdString();

std::string query(quint32 code)
{
    return "query " + std::to_string(code);
}
std::string set(quint32 code, qint32 value)
{
    return "set " + std::to_string(code) + " value " + std::to_string(value);
}
const std::string kQuery5 = query(PepControl::kGeneration5.query);
const std::string kQuery6 = query(PepControl::kGeneration6.query);

// The driver as the fake devices see it: which device paths exist, which
// generation's requests it answers, its spoofing switch, and what it was asked.
struct FakeDriver {
    QStringList existingPaths;
    int generation = 6; // 5 or 6; anything else answers no request
    qint32 spoofing = 0;
    bool failQueries = false;

    Texts openAttempts;
    Texts requests;
    int closes = 0;
};

class CFakePepDevice final : public IPepDevice {
  public:
    explicit CFakePepDevice(FakeDriver& driver) : m_driver(driver) {}

    bool Open(const QString& path) override
    {
        m_driver.openAttempts.push_back(path.toStdString());
        m_open = m_driver.existingPaths.contains(path);
        return m_open;
    }
    bool Control(quint32 code, const qint32* in, qint32* out) override
    {
        EXPECT_TRUE(m_open) << "request on a closed device";
        const PepControl::Codes* codes = m_driver.generation == 5   ? &PepControl::kGeneration5
                                         : m_driver.generation == 6 ? &PepControl::kGeneration6
                                                                    : nullptr;
        if (code == PepControl::kGeneration5.query || code == PepControl::kGeneration6.query) {
            m_driver.requests.push_back(query(code));
            if (!codes || code != codes->query || m_driver.failQueries)
                return false;
            *out = m_driver.spoofing;
            return true;
        }
        m_driver.requests.push_back(in ? set(code, *in) : "set " + std::to_string(code) + " without input");
        if (!codes || code != codes->set || !in)
            return false;
        m_driver.spoofing = *in;
        return true;
    }
    void Close() override
    {
        if (m_open)
            ++m_driver.closes;
        m_open = false;
    }
    bool IsOpen() const override { return m_open; }

  private:
    FakeDriver& m_driver;
    bool m_open = false;
};

class TcpPepCtrlTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        log.Enable(1);
    }

    CTcpPepCtrl::DeviceFactory fakeDevices()
    {
        return [this] { return std::make_unique<CFakePepDevice>(driver); };
    }
    std::unique_ptr<CTcpPepCtrl> makeCtrl(QStringList paths = {kFirstPath, kSecondPath})
    {
        return std::make_unique<CTcpPepCtrl>(log, fakeDevices(), paths);
    }

    // Entries after START, without their time stamps.
    Texts logEntries() const
    {
        QFile file(log.currentFileName());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        Texts entries;
        const int stampLength = int(qstrlen("2021-03-03 14:05:09:123: "));
        for (const QByteArray& line : file.readAll().split('\n')) {
            const std::string entry = line.mid(stampLength).chopped(line.endsWith('\r') ? 1 : 0).toStdString();
            if (!entry.empty() && entry != "[NORMAL] START")
                entries.push_back(entry);
        }
        return entries;
    }
    // What the action logged and asked of the driver.
    std::pair<Texts, Texts> effectsOf(const std::function<void()>& action)
    {
        const size_t loggedBefore = logEntries().size();
        const size_t askedBefore = driver.requests.size();
        action();
        const Texts logged = logEntries();
        return {Texts(logged.begin() + loggedBefore, logged.end()),
                Texts(driver.requests.begin() + askedBefore, driver.requests.end())};
    }

    QTemporaryDir dir;
    CEventLog log{dir.path(), [] { return QDateTime(QDate(2021, 3, 3), QTime(14, 5, 9, 123)); }};
    FakeDriver driver;
};

TEST_F(TcpPepCtrlTest, OpenFindsTheDeviceAndTheDriverGeneration)
{
    struct Case {
        const char* name;
        QStringList existingPaths;
        int generation;
        qint32 spoofing;
        Texts openAttempts;
        bool open;
        qint32 status;
        Texts requests;
        Texts logged;
        int closes;
    };
    // clang-format off
    const Case cases[] = {
        // name, existing paths, driver generation, spoofing,
        // open attempts, open, status, requests, logged, closes
        {"first path, generation 6, spoofing on", {kFirstPath, kSecondPath}, 6, 1,
         {kFirst}, true, 1, {kQuery6, kQuery6},
         {"[NORMAL] [PEP]Create:6", "[NORMAL] [PEP]Spoofing_Status:1"}, 0},
        {"only the second path, generation 5, spoofing off", {kSecondPath}, 5, 0,
         {kFirst, kSecond}, true, 0, {kQuery6, kQuery5, kQuery5},
         {"[NORMAL] [PEP]Create:5", "[NORMAL] [PEP]Spoofing_Status:0"}, 0},
        {"generation 5, spoofing on", {kFirstPath}, 5, 1,
         {kFirst}, true, 1, {kQuery6, kQuery5, kQuery5},
         {"[NORMAL] [PEP]Create:5", "[NORMAL] [PEP]Spoofing_Status:1"}, 0},
        {"no device", {}, 6, 1,
         {kFirst, kSecond}, false, 0, {},
         {"[NORMAL] [PEP]Create:0"}, 0},
        {"a driver answering neither generation is closed at once", {kFirstPath}, 7, 1,
         {kFirst}, false, 0, {kQuery6, kQuery5},
         {"[NORMAL] [PEP]Create:0"}, 1},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        driver = FakeDriver{};
        driver.existingPaths = c.existingPaths;
        driver.generation = c.generation;
        driver.spoofing = c.spoofing;
        auto ctrl = makeCtrl();
        EXPECT_FALSE(ctrl->IsOpen());
        EXPECT_EQ(ctrl->status(), 0);

        bool failed = false;
        const auto [logged, requests] = effectsOf([&] { failed = ctrl->Open(); });
        EXPECT_EQ(failed, !c.open);
        EXPECT_EQ(ctrl->IsOpen(), c.open);
        EXPECT_EQ(ctrl->generation(), c.open ? c.generation : 0);
        EXPECT_EQ(ctrl->status(), c.status);
        EXPECT_EQ(driver.openAttempts, c.openAttempts);
        EXPECT_EQ(requests, c.requests);
        EXPECT_EQ(logged, c.logged);
        EXPECT_EQ(driver.closes, c.closes);
    }
}

TEST_F(TcpPepCtrlTest, EnableSpoofingSetsAndRereadsWithTheGenerationsCodes)
{
    const std::pair<int, PepControl::Codes> generations[] = {{5, PepControl::kGeneration5},
                                                             {6, PepControl::kGeneration6}};
    for (const auto& [generation, codes] : generations) {
        SCOPED_TRACE(generation);
        driver = FakeDriver{};
        driver.existingPaths = {kFirstPath};
        driver.generation = generation;
        driver.spoofing = 1;
        auto ctrl = makeCtrl();
        ctrl->Open();
        ASSERT_EQ(ctrl->status(), 1);

        qint32 result = -1;
        auto [logged, requests] = effectsOf([&] { result = ctrl->EnableSpoofing(0); });
        EXPECT_EQ(requests, (Texts{set(codes.set, 0), query(codes.query)}));
        EXPECT_EQ(logged, (Texts{"[NORMAL] [PEP]PEP_Handle_Spoofing:0", "[NORMAL] [PEP]Spoofing_Status:0"}));
        EXPECT_EQ(result, 0);
        EXPECT_EQ(ctrl->status(), 0);
        EXPECT_EQ(driver.spoofing, 0);

        std::tie(logged, requests) = effectsOf([&] { result = ctrl->EnableSpoofing(1); });
        EXPECT_EQ(requests, (Texts{set(codes.set, 1), query(codes.query)}));
        EXPECT_EQ(logged, (Texts{"[NORMAL] [PEP]PEP_Handle_Spoofing:1", "[NORMAL] [PEP]Spoofing_Status:1"}));
        EXPECT_EQ(result, 1);
        EXPECT_EQ(ctrl->status(), 1);
    }
}

// The output buffer of a failed request is not trusted: the status is off.
TEST_F(TcpPepCtrlTest, FailedQueryReadsAsOff)
{
    driver.existingPaths = {kFirstPath};
    driver.spoofing = 1;
    auto ctrl = makeCtrl();
    ctrl->Open();
    ASSERT_EQ(ctrl->status(), 1);
    driver.failQueries = true;

    qint32 result = -1;
    auto [logged, requests] = effectsOf([&] { result = ctrl->QuerySpoofing(); });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(logged, Texts{"[NORMAL] [PEP]Spoofing_Status:0"});

    std::tie(logged, requests) = effectsOf([&] { result = ctrl->EnableSpoofing(1); });
    EXPECT_EQ(requests, (Texts{set(PepControl::kGeneration6.set, 1), kQuery6}));
    EXPECT_EQ(result, 0);
    EXPECT_EQ(ctrl->status(), 0);
    EXPECT_TRUE(ctrl->IsOpen());
}

TEST_F(TcpPepCtrlTest, DestructionClosesAnOpenDevice)
{
    driver.existingPaths = {kFirstPath};
    auto ctrl = makeCtrl();
    ctrl->Open();
    ASSERT_TRUE(ctrl->IsOpen());
    EXPECT_EQ(driver.closes, 0);
    ctrl.reset();
    EXPECT_EQ(driver.closes, 1);
}

// The controller's start opens the driver from the link settings, trying the
// default paths in order.
TEST_F(TcpPepCtrlTest, CmControllerStartOpensTheDriver)
{
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    const quint16 closedPort = probe.serverPort();
    probe.close();

    driver.existingPaths = {kSecondPath};
    driver.spoofing = 1;
    CTestProgramDir programDir;
    CCmStore cmStore;
    CIbStore ibStore;
    CVirtualTimerService timers;
    CRecordingShell shell;
    CoreContext context{log, cmStore, ibStore, timers, shell, LinkSettings{programDir.path(), closedPort, 0}};
    context.settings.pepDevice = fakeDevices();
    CCMCtrl cm(context);
    EXPECT_FALSE(cm.pep.IsOpen());

    cm.Start();
    EXPECT_EQ(driver.openAttempts, (Texts{kFirst, kSecond}));
    EXPECT_TRUE(cm.pep.IsOpen());
    EXPECT_EQ(cm.pep.status(), 1);
    const Texts logged = logEntries();
    EXPECT_NE(std::find(logged.begin(), logged.end(), "[NORMAL] [PEP]Create:6"), logged.end());
}

// The character device needs no driver to show how it fails: a missing path
// does not open, and a file that is no driver refuses the requests, so the
// controller finds no generation and closes it.
TEST_F(TcpPepCtrlTest, CharacterDeviceWithoutADriver)
{
    CCharPepDevice missing;
    EXPECT_FALSE(missing.Open(dir.filePath(QStringLiteral("no-such-device"))));
    EXPECT_FALSE(missing.IsOpen());
    qint32 out = 7;
    EXPECT_FALSE(missing.Control(PepControl::kGeneration6.query, nullptr, &out));

    const QString plainFile = dir.filePath(QStringLiteral("plain"));
    ASSERT_TRUE(QFile(plainFile).open(QIODevice::WriteOnly));
    CCharPepDevice notADriver;
    ASSERT_TRUE(notADriver.Open(plainFile));
    EXPECT_TRUE(notADriver.IsOpen());
    EXPECT_FALSE(notADriver.Control(PepControl::kGeneration6.query, nullptr, &out));
    EXPECT_EQ(out, 7);
    notADriver.Close();
    EXPECT_FALSE(notADriver.IsOpen());

    CTcpPepCtrl ctrl(log, {}, {dir.filePath(QStringLiteral("no-such-device")), plainFile});
    EXPECT_TRUE(ctrl.Open());
    EXPECT_FALSE(ctrl.IsOpen());
    EXPECT_EQ(ctrl.status(), 0);
    EXPECT_EQ(logEntries(), Texts{"[NORMAL] [PEP]Create:0"});
}

} // namespace
