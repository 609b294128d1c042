#pragma once

#include <QString>

// The circuit-switched call of the status record, in words.
namespace MesContTexts {
// VOICE, FAX, SMS, UDI, RDI; UNKNOWN for another code.
QString CsServiceText(int code);
// The port the call uses: OIU, TEL1, TEL2, Handset, ISDN, USB, Ethernet, TEL3..TEL6; UNKNOWN otherwise.
QString CsPortText(int code);
} // namespace MesContTexts
