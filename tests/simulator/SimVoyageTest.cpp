// The shadow voyage: the ship turns, the satellite passes behind the ship's
// own structure and the communication module's signal drops while it does.
#include "SimVoyage.h"
#include "SatSim.h"
#include "SimBoardModel.h"
#include "support/Wait.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using Model = CSimBoardModel;
using SimVoyage::Plan;
using Lines = QList<QByteArray>;

const QString kShadowVoyage = QStringLiteral(SAT_SCENARIO_DIR "/shadow-voyage.json");

QByteArray readFile(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

Plan plan(int course, int turnRate, int turnAfter)
{
    Plan p;
    p.course = course;
    p.turnRate = turnRate;
    p.turnAfter = turnAfter;
    return p;
}

// ---- the helpers ---------------------------------------------------------------------------------------

TEST(SimVoyage, RelativeBearingIsClockwiseFromTheBow)
{
    const struct Case {
        int trueBearing, heading, relative;
    } cases[] = {
        {2000, 900, 1100}, // satellite SSW, ship heading east: abaft the starboard beam
        {900, 900, 0},     {100, 3500, 200}, {3500, 100, 3400}, {0, 1800, 1800}, {3599, 0, 3599}, {0, 1, 3599},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.trueBearing << " from heading " << c.heading);
        EXPECT_EQ(SimVoyage::relativeBearing(c.trueBearing, c.heading), c.relative);
    }
}

TEST(SimVoyage, SectorsIncludeTheirEndsAndMayCrossTheBow)
{
    const struct Case {
        int from, to;
        std::vector<int> inside, outside;
    } cases[] = {
        {1500, 2000, {1500, 1750, 2000}, {1499, 2001, 0, 3500}},
        {3500, 200, {3500, 3599, 0, 200}, {3499, 201, 1800}}, // across the bow
        {0, 0, {0}, {1, 3599}},                               // one bearing
        {3599, 3599, {3599}, {0, 3598}},                      // the last one
        {2000, 1999, {2000, 0, 1999, 1000}, {}},              // the whole circle
        {1000, 900, {1000, 3000, 0, 900}, {901, 950, 999}},   // all but a gap
        {3500, 200, {-100, 3700}, {-1900, 5400}},             // angles outside 0..3599 are folded in
    };
    for (const Case& c : cases) {
        for (const int relative : c.inside)
            EXPECT_TRUE(SimVoyage::inSector(relative, c.from, c.to)) << relative << " in " << c.from << ".." << c.to;
        for (const int relative : c.outside)
            EXPECT_FALSE(SimVoyage::inSector(relative, c.from, c.to)) << relative << " in " << c.from << ".." << c.to;
    }
}

TEST(SimVoyage, HeadingHoldsTheCourseThenTurnsSteadily)
{
    const struct Case {
        Plan plan;
        double seconds;
        int heading;
    } cases[] = {
        {plan(900, 20, 30), 0, 900},        {plan(900, 20, 30), 30, 900},   {plan(900, 20, 30), 31, 920},
        {plan(900, 20, 30), 40.5, 1110},    {plan(900, 20, 30), 165, 0},    // 270 degrees round: north
        {plan(900, 20, 30), 210, 900},      {plan(900, 20, 30), 215, 1000}, // a full circle and on
        {plan(3500, 30, 0), 10, 200},       {plan(100, -15, 10), 20, 3550}, // to port, across north
        {plan(100, -15, 10), 250, 100},     {plan(1234, 0, 0), 5000, 1234}, // no turn
        {plan(0, 300, 0), 1e6 + 0.5, 1350},                                 // a very long voyage stays exact
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "course " << c.plan.course << " rate " << c.plan.turnRate << " after "
                                        << c.plan.turnAfter << " at " << c.seconds << " s");
        EXPECT_EQ(SimVoyage::headingAt(c.plan, c.seconds), c.heading);
    }
}

TEST(SimVoyage, LevelDropsInsideTheShadowAndWandersALittleOutside)
{
    Plan p; // shadow 150..200, clear 70, shadow 12
    std::set<int> clearLevels;
    for (int seconds = 0; seconds < 40; ++seconds) {
        SCOPED_TRACE(seconds);
        for (const int relative : {1500, 1800, 2000})
            EXPECT_EQ(SimVoyage::levelAt(p, relative, seconds), 12);
        for (const int relative : {1499, 2001, 0, 3000}) {
            const int level = SimVoyage::levelAt(p, relative, seconds);
            EXPECT_GE(level, 68);
            EXPECT_LE(level, 72);
            EXPECT_EQ(level, SimVoyage::levelAt(p, relative, seconds)) << "the same every time";
            clearLevels.insert(level);
        }
    }
    EXPECT_GT(clearLevels.size(), 2u) << "a clear view wanders a little";

    // The ripple stays within the levels the module can report.
    p.clearLevel = 100;
    p.shadowLevel = 0;
    for (int seconds = 0; seconds < 8; ++seconds) {
        EXPECT_LE(SimVoyage::levelAt(p, 0, seconds), 100);
        EXPECT_EQ(SimVoyage::levelAt(p, 1600, seconds), 0);
    }
    p.clearLevel = 0;
    for (int seconds = 0; seconds < 8; ++seconds)
        EXPECT_GE(SimVoyage::levelAt(p, 0, seconds), 0);
}

TEST(SimVoyage, PlansTakeDefaultsForMissingKeysAndRefuseBadValues)
{
    const Plan defaults;
    const Plan example{900, 60, 30, 2000, 1500, 2000, 70, 12};
    Plan acrossNorth = defaults;
    acrossNorth.course = 3599;
    acrossNorth.turnRate = -15;
    acrossNorth.shadowFrom = 3500;
    acrossNorth.shadowTo = 200;
    acrossNorth.azimuth = 0;
    const struct Good {
        const char* json;
        Plan plan;
    } good[] = {
        {"{}", defaults},
        {R"({"course": 90, "turnRate": 6, "turnAfter": 30, "azimuth": 200, "shadowFrom": 150, "shadowTo": 200,
             "clearLevel": 70, "shadowLevel": 12})",
         example},
        {R"({"course": 359.9, "turnRate": -1.5, "shadowFrom": 350, "shadowTo": 20, "azimuth": 0})", acrossNorth},
    };
    for (const Good& c : good) {
        SCOPED_TRACE(c.json);
        QString error;
        const std::optional<Plan> read = SimVoyage::readPlan(QJsonDocument::fromJson(c.json).object(), &error);
        ASSERT_TRUE(read.has_value()) << error.toStdString();
        EXPECT_EQ(*read, c.plan);
    }

    const struct Bad {
        const char* json;
        const char* why;
    } bad[] = {
        {R"({"course": 360})", "course"},
        {R"({"course": 359.96})", "course"},
        {R"({"course": -0.5})", "course"},
        {R"({"azimuth": null})", "azimuth"},
        {R"({"azimuth": "200"})", "azimuth"},
        {R"({"turnRate": 30.5})", "turnRate"},
        {R"({"turnRate": -31})", "turnRate"},
        {R"({"turnAfter": 2.5})", "turnAfter"},
        {R"({"turnAfter": -5})", "turnAfter"},
        {R"({"shadowFrom": 400})", "shadowFrom"},
        {R"({"shadowTo": true})", "shadowTo"},
        {R"({"clearLevel": 101})", "clearLevel"},
        {R"({"shadowLevel": -1})", "shadowLevel"},
        {R"({"shadowto": 20})", "shadowto"}, // a misspelt key would quietly take the default
    };
    for (const Bad& c : bad) {
        SCOPED_TRACE(c.json);
        QString error;
        EXPECT_FALSE(SimVoyage::readPlan(QJsonDocument::fromJson(c.json).object(), &error).has_value());
        EXPECT_TRUE(error.contains(QLatin1String(c.why))) << error.toStdString();
    }
    for (const QJsonValue& notAnObject : {QJsonValue(true), QJsonValue(90), QJsonValue(QJsonArray{1, 2})}) {
        QString error;
        EXPECT_FALSE(SimVoyage::readPlan(notAnObject, &error).has_value());
        EXPECT_FALSE(error.isEmpty());
    }
}

// ---- the board's model on a voyage ---------------------------------------------------------------------

struct Sample {
    int seconds, heading, bearing, level;
};

// The status every `step` seconds up to `until`, as a PC would see it.
std::vector<Sample> sail(Model& m, int step, int until)
{
    std::vector<Sample> samples;
    for (int seconds = step; seconds <= until; seconds += step) {
        m.advanceStatus(step);
        samples.push_back({seconds, m.status.heading, m.status.bearing, m.voyageSignalLevel().value_or(-1)});
    }
    return samples;
}

TEST(SimVoyageModel, ShadowVoyageSweepsTheWholeCircleAndTheSignalDropsBehindTheFunnel)
{
    Model m = Model::defaultScenario();
    QString error;
    ASSERT_TRUE(m.loadScenario(readFile(kShadowVoyage), &error)) << error.toStdString();
    ASSERT_TRUE(m.voyage.has_value());
    // Loaded: the first course and the true bearing are reported before the first tick.
    EXPECT_EQ(m.status.heading, 900);
    EXPECT_EQ(m.status.bearing, 2000);
    // The rest of the terminal is the default one.
    EXPECT_EQ(m.modelName, Model::defaultScenario().modelName);
    EXPECT_EQ(m.users[0].name, QByteArray("CAPTAIN"));

    // Five minutes of status at the default 5 s interval.
    const std::vector<Sample> samples = sail(m, 5, 300);
    std::vector<int> relatives;
    std::vector<bool> shadowed;
    std::set<int> clearLevels;
    for (const Sample& s : samples) {
        SCOPED_TRACE(testing::Message() << s.seconds << " s: heading " << s.heading);
        EXPECT_EQ(s.bearing, 2000) << "the bearing is the satellite's true azimuth";
        if (s.seconds <= 30) {
            EXPECT_EQ(s.heading, 900) << "the ship holds its course first";
        }
        const int relative = ((s.bearing - s.heading) % 3600 + 3600) % 3600;
        relatives.push_back(relative);
        const bool shadow = relative >= 1500 && relative <= 2000;
        shadowed.push_back(shadow);
        if (shadow) {
            EXPECT_EQ(s.level, 12);
        } else {
            EXPECT_GE(s.level, 68);
            EXPECT_LE(s.level, 72);
            clearLevels.insert(s.level);
        }
    }
    EXPECT_GT(clearLevels.size(), 1u);

    // The satellite has been seen all round: no gap between neighbouring
    // relative bearings wider than one status interval's turn.
    std::sort(relatives.begin(), relatives.end());
    int widestGap = relatives.front() + 3600 - relatives.back();
    for (size_t i = 1; i < relatives.size(); ++i)
        widestGap = std::max(widestGap, relatives[i] - relatives[i - 1]);
    EXPECT_LE(widestGap, 100);

    // The signal drops and comes back.
    const auto firstShadow = std::find(shadowed.begin(), shadowed.end(), true);
    ASSERT_NE(firstShadow, shadowed.end());
    EXPECT_NE(std::find(firstShadow, shadowed.end(), false), shadowed.end());
}

TEST(SimVoyageModel, ShipSailsAlongItsHeadingNotItsFirstCourse)
{
    Model m = Model::defaultScenario();
    m.status.positionFix = true;
    m.status.latitude = 0;
    m.status.longitude = 0;
    m.status.speed = 600; // 60 knots: one arc second a second
    m.startVoyage(plan(0, 10, 0));

    // Half a circle from north to south in one step: the ship ends up east.
    m.advanceStatus(180);
    EXPECT_EQ(m.status.heading, 1800);
    EXPECT_EQ(m.status.latitude, 0);
    EXPECT_GT(m.status.longitude, 100);

    // Heading south now: the latitude falls, where the first course would raise it.
    const int latitude = m.status.latitude;
    m.advanceStatus(10);
    EXPECT_LT(m.status.latitude, latitude - 5);
}

TEST(SimVoyageModel, SteeringStartsTheVoyageAgainFromTheNewCourse)
{
    Model m = Model::defaultScenario();
    m.startVoyage(plan(900, 20, 30));
    m.advanceStatus(100);
    ASSERT_NE(m.status.heading, 900);

    ASSERT_TRUE(m.setHeading(10));
    EXPECT_EQ(m.voyageSeconds(), 0);
    EXPECT_EQ(m.status.heading, 100);
    EXPECT_EQ(m.status.bearing, 2000) << "still the true bearing";
    m.advanceStatus(30);
    EXPECT_EQ(m.status.heading, 100);
    m.advanceStatus(5);
    EXPECT_EQ(m.status.heading, 200);
}

TEST(SimVoyageModel, ScenariosWithoutAVoyageMoveTheStatusAsBefore)
{
    Model plain = Model::defaultScenario();
    ASSERT_TRUE(plain.loadScenario(R"({"ready": true, "heading": 215.3})"));
    EXPECT_FALSE(plain.voyage.has_value());
    EXPECT_FALSE(plain.voyageSignalLevel().has_value());
    for (const Sample& s : sail(plain, 5, 120)) {
        SCOPED_TRACE(s.seconds);
        // Yawing a few degrees about the course; the bearing relative to the bow.
        EXPECT_LE(std::abs(s.heading - 2153), 25);
        EXPECT_EQ(s.bearing, ((plain.status.satelliteAzimuth - s.heading) % 3600 + 3600) % 3600);
        EXPECT_EQ(s.level, -1);
    }

    // A voyage ended by a later scenario: back to the same behaviour.
    Model ended = Model::defaultScenario();
    ASSERT_TRUE(ended.loadScenario(readFile(kShadowVoyage)));
    ASSERT_TRUE(ended.loadScenario(R"({"voyage": false})"));
    EXPECT_FALSE(ended.voyage.has_value());
    ended.advanceStatus(5);
    EXPECT_EQ(ended.status.bearing, ((2000 - ended.status.heading) % 3600 + 3600) % 3600);

    // A bad voyage loads nothing at all.
    Model untouched = Model::defaultScenario();
    QString error;
    EXPECT_FALSE(untouched.loadScenario(R"({"model": "MERA-S1", "voyage": {"course": 400}})", &error));
    EXPECT_TRUE(error.contains(QLatin1String("course"))) << error.toStdString();
    EXPECT_FALSE(untouched.voyage.has_value());
    EXPECT_EQ(untouched.modelName, QByteArray("MERA-L1"));
    EXPECT_EQ(untouched.status.heading, 2153);
}

// ---- SatSim: the PC sees the drop ----------------------------------------------------------------------

// A PC on the CM channel collecting lines.
class CmPc {
  public:
    explicit CmPc(quint16 port)
    {
        QObject::connect(&m_socket, &QTcpSocket::readyRead, [this] {
            while (m_socket.canReadLine()) {
                const QByteArray line = m_socket.readLine().trimmed();
                if (!line.isEmpty())
                    m_lines << line;
            }
        });
        m_socket.connectToHost(QHostAddress::LocalHost, port);
        EXPECT_TRUE(waitUntil([this] { return m_socket.state() == QAbstractSocket::ConnectedState; }));
    }

    // Everything received since the last call up to the final "OK" of this
    // command, which the terminal sends after whatever it has already sent.
    Lines before(const QByteArray& command)
    {
        m_socket.write(command + "\r\n");
        m_socket.flush();
        if (!waitUntil([&] { return m_lines.contains("OK"); }))
            return {"(no answer)"};
        const Lines out = m_lines.mid(0, m_lines.indexOf("OK"));
        m_lines.clear();
        return out;
    }

    Lines& lines() { return m_lines; }

  private:
    QTcpSocket m_socket;
    Lines m_lines;
};

class SimVoyageLive : public ::testing::Test {
  protected:
    void SetUp() override
    {
        CSatSim::Options options;
        options.cmPort = 0;
        options.ibPort = 0;
        ASSERT_TRUE(sim.start(options));
        sim.board().setStatusInterval(0);
        sim.commModule().setReportInterval(0);
        listening = std::make_unique<CmPc>(sim.cm().port());
        quiet = std::make_unique<CmPc>(sim.cm().port());
        ASSERT_TRUE(listening->before("AT_ISIG=1").isEmpty());
    }

    static QByteArray signalReport(int level) { return "_ISIG: " + QByteArray::number(level) + ",\"T1Q\""; }

    CSatSim sim;
    std::unique_ptr<CmPc> listening; // switched "_ISIG" reports on
    std::unique_ptr<CmPc> quiet;     // did not
};

TEST_F(SimVoyageLive, EveryTickReportsTheSignalOfTheShipsNewHeading)
{
    ASSERT_EQ(sim.control(QStringLiteral("board scenario ") + kShadowVoyage),
              QStringLiteral("scenario %1 loaded").arg(kShadowVoyage));
    std::vector<int> levels;
    for (int tick = 0; tick < 60; ++tick) {
        SCOPED_TRACE(tick);
        ASSERT_EQ(sim.control(QStringLiteral("board tick 5")), QStringLiteral("status moved on 5 s and sent"));
        const int level = *sim.board().model().voyageSignalLevel();
        EXPECT_EQ(sim.commModule().signalLevel(), level);
        EXPECT_EQ(listening->before("AT"), Lines{signalReport(level)});
        EXPECT_EQ(quiet->before("AT"), Lines{});
        levels.push_back(level);
    }
    // What the PC saw: a clear signal, the drop behind the funnel, the recovery.
    const auto drop = std::find(levels.begin(), levels.end(), 12);
    ASSERT_NE(drop, levels.end());
    ASSERT_NE(drop, levels.begin());
    EXPECT_GE(*std::min_element(levels.begin(), drop), 68);
    EXPECT_NE(std::find_if(drop, levels.end(), [](int level) { return level >= 68; }), levels.end());
    // The module's own report and query give the level the voyage set.
    EXPECT_EQ(listening->before("AT_ISIG?"), Lines{signalReport(levels.back())});
}

TEST_F(SimVoyageLive, PeriodicStatusCarriesTheSignalAsWell)
{
    ASSERT_TRUE(sim.board().loadScenarioFile(kShadowVoyage));
    sim.board().setStatusInterval(20);
    ASSERT_TRUE(waitUntil([&] { return listening->lines().size() >= 2; }));
    sim.board().setStatusInterval(0);
    // A sub-second interval moves the status one second a tick: one report each.
    const Lines received = listening->before("AT");
    ASSERT_EQ(received.size(), sim.board().model().voyageSeconds());
    for (const QByteArray& line : received)
        EXPECT_TRUE(line.startsWith("_ISIG: ")) << line.toStdString();
    EXPECT_EQ(received.last(), signalReport(*sim.board().model().voyageSignalLevel()));
}

TEST_F(SimVoyageLive, WithoutAVoyageTicksLeaveTheSignalAlone)
{
    for (int tick = 0; tick < 5; ++tick) {
        sim.control(QStringLiteral("board tick 5"));
        EXPECT_EQ(listening->before("AT"), Lines{});
    }
    EXPECT_EQ(sim.commModule().signalLevel(), 50);
    // The console still sets it by hand.
    sim.control(QStringLiteral("modem signal 47"));
    sim.control(QStringLiteral("board tick 5"));
    EXPECT_EQ(listening->before("AT_ISIG?"), Lines{signalReport(47)});
}

} // namespace
