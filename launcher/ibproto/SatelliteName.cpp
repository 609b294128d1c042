#include "SatelliteName.h"

QString SatelliteName(double x)
{
    if (x > 180.0 || x < -180.0)
        return {};
    if (x >= -99.0 && x <= -97.0)
        return QString::asprintf("AMER W %.1f", -x);
    if (x >= 23.9 && x <= 25.9)
        return QString::asprintf("EMEA E %.1f", x);
    if (x >= 142.5 && x <= 144.5)
        return QString::asprintf("APAC E %.1f", x);
    if (x >= 62.9 && x <= 64.9)
        return QString::asprintf("MEAS E %.1f", x);
    if (x >= 0)
        return QString::asprintf("---- E %.1f", x);
    return QString::asprintf("---- W %.1f", -x);
}
