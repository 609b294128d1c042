#pragma once

#include <QJsonValue>
#include <QString>
#include <optional>

// A voyage that shows the antenna being blocked by the ship's own structure.
// The ship holds its course for a while, then turns steadily, so the
// satellite, which stays at one true azimuth, goes round the ship. While the
// satellite stands in the shadow sector (a mast or funnel, measured clockwise
// from the bow) the communication module's signal level drops.
//
// Angles are tenths of a degree, as the board sends them.
namespace SimVoyage {

struct Plan {
    int course = 900;      // the heading held at first
    int turnRate = 20;     // tenths of a degree per second; negative turns to port
    int turnAfter = 30;    // seconds on the first course before the turn starts
    int azimuth = 2000;    // the satellite's true bearing from the ship
    int shadowFrom = 1500; // the shadow sector relative to the bow, clockwise from
    int shadowTo = 2000;   // shadowFrom to shadowTo, both included; may cross 0
    int clearLevel = 70;   // "_ISIG" level with a clear view (with a small ripple)
    int shadowLevel = 12;  // "_ISIG" level in the shadow
    bool operator==(const Plan&) const = default;
};

// The plan of a scenario's "voyage" object, whose keys are the members above
// with angles and the turn rate in degrees (per second), turnAfter in whole
// seconds and the levels 0..100. Missing keys keep their defaults; an unknown
// key or a value out of range gives nothing, and error says why.
std::optional<Plan> readPlan(const QJsonValue& value, QString* error = nullptr);

// An angle in 0..3599.
int normalized(int tenths);
// Where something at this true bearing stands seen from the bow: 0 ahead,
// 900 to starboard, 2700 to port.
int relativeBearing(int trueBearing, int heading);
// Whether the relative bearing lies in the sector from..to, clockwise, both
// ends included (350..20 holds 355 and 10).
bool inSector(int relative, int from, int to);
// The ship's heading this many seconds into the voyage.
int headingAt(const Plan& plan, double seconds);
// The level the module reports with the satellite at this relative bearing,
// this many seconds into the voyage.
int levelAt(const Plan& plan, int relative, int seconds);

} // namespace SimVoyage
