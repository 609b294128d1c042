#include "texts/SettingsTexts.h"

namespace SettingsTexts {

namespace {
QStringList Numbers(int first, int last, int step = 1)
{
    QStringList list;
    for (int n = first; step > 0 ? n <= last : n >= last; n += step)
        list << QString::number(n);
    return list;
}
} // namespace

const QStringList& OnOff()
{
    static const QStringList texts{QStringLiteral("ON"), QStringLiteral("OFF")};
    return texts;
}

const QStringList& Months()
{
    static const QStringList texts{QStringLiteral("JAN"), QStringLiteral("FEB"), QStringLiteral("MAR"),
                                   QStringLiteral("APR"), QStringLiteral("MAY"), QStringLiteral("JUN"),
                                   QStringLiteral("JUL"), QStringLiteral("AUG"), QStringLiteral("SEP"),
                                   QStringLiteral("OCT"), QStringLiteral("NOV"), QStringLiteral("DEC")};
    return texts;
}

const QStringList& Days()
{
    static const QStringList texts = Numbers(1, 31);
    return texts;
}

const QStringList& OffsetSigns()
{
    static const QStringList texts{QStringLiteral("+"), QStringLiteral("-")};
    return texts;
}

const QStringList& OffsetHours()
{
    static const QStringList texts = Numbers(0, 15);
    return texts;
}

const QStringList& OffsetMinutes()
{
    static const QStringList texts{QStringLiteral("00"), QStringLiteral("15"), QStringLiteral("30"),
                                   QStringLiteral("45")};
    return texts;
}

const QStringList& TrackingModes()
{
    static const QStringList texts{QStringLiteral("AUTO"), QStringLiteral("GYRO")};
    return texts;
}

const QStringList& GyroInterfaces()
{
    static const QStringList texts{QStringLiteral("SYNC/STEP"), QStringLiteral("NMEA(4.8K)"),
                                   QStringLiteral("NMEA(38.4K)"), QStringLiteral("LAN")};
    return texts;
}

const QStringList& PortTypes()
{
    static const QStringList texts{QStringLiteral("VOICE"), QStringLiteral("FAX"), QStringLiteral("BOTH")};
    return texts;
}

const QStringList& PortVolumes()
{
    static const QStringList texts{QStringLiteral("NORMAL"), QStringLiteral("HIGH")};
    return texts;
}

const QStringList& CallReceptions()
{
    static const QStringList texts{QStringLiteral("ON"), QStringLiteral("ON after  5s"), QStringLiteral("ON after 10s"),
                                   QStringLiteral("ON after 20s"), QStringLiteral("OFF")};
    return texts;
}

const QStringList& HandsetLevels()
{
    static const QStringList texts = Numbers(4, 1, -1) << QStringLiteral("OFF");
    return texts;
}

const QStringList& HandsetVolumes()
{
    static const QStringList texts = Numbers(3, 1, -1);
    return texts;
}

const QStringList& RingTypes()
{
    static const QStringList texts = Numbers(1, 6);
    return texts;
}

const QStringList& StandardModes()
{
    static const QStringList texts{QStringLiteral("OFF"), QStringLiteral("AnyTime"), QStringLiteral("Send Idle"),
                                   QStringLiteral("Recv Idle"), QStringLiteral("Both Idle")};
    return texts;
}

const QStringList& ButtonTerminals()
{
    static const QStringList texts{QStringLiteral("OFF"),  QStringLiteral("TEL1"), QStringLiteral("TEL2"),
                                   QStringLiteral("TEL3"), QStringLiteral("TEL4"), QStringLiteral("TEL5"),
                                   QStringLiteral("TEL6")};
    return texts;
}

const QStringList& GpsOutputs()
{
    static const QStringList texts{QStringLiteral("NMEA(4.8k)"), QStringLiteral("NMEA(38.4k)"), QStringLiteral("LAN"),
                                   QStringLiteral("OFF")};
    return texts;
}

const QStringList& DiagnosticOutputs()
{
    static const QStringList texts{QStringLiteral("NMEA(38.4k)"), QStringLiteral("LAN"), QStringLiteral("OFF")};
    return texts;
}

const QStringList& ApnModes()
{
    static const QStringList texts{QStringLiteral("SIM default"), QStringLiteral("Network assigned"),
                                   QStringLiteral("User defined")};
    return texts;
}

} // namespace SettingsTexts
