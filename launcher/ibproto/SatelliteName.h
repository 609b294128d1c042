#pragma once

#include <QString>

// The name the operator knows a satellite by, from its longitude in degrees
// (east positive); empty for a longitude outside -180..180.
QString SatelliteName(double longitude);
