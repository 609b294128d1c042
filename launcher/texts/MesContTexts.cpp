#include "texts/MesContTexts.h"

namespace MesContTexts {

QString CsServiceText(int code)
{
    switch (code) {
    case 0:
        return QStringLiteral("VOICE");
    case 1:
        return QStringLiteral("FAX");
    case 4:
        return QStringLiteral("SMS");
    case 5:
        return QStringLiteral("UDI");
    case 6:
        return QStringLiteral("RDI");
    default:
        return QStringLiteral("UNKNOWN");
    }
}

QString CsPortText(int code)
{
    static const char* const kPorts[] = {"OIU",      "TEL1", "TEL2", "Handset", "ISDN", "USB",
                                         "Ethernet", "TEL3", "TEL4", "TEL5",    "TEL6"};
    return code >= 0 && code <= 10 ? QString::fromLatin1(kPorts[code]) : QStringLiteral("UNKNOWN");
}

} // namespace MesContTexts
