#pragma once

#include <QString>
#include <QStringList>

// The texts of the settings pages' lists, in list order, shared by the pages
// and by whatever shows a stored setting as its page does.
namespace SettingsTexts {

const QStringList& OnOff(); // "ON", "OFF"

// SETUP
const QStringList& Months();         // "JAN".."DEC"
const QStringList& Days();           // "1".."31"
const QStringList& OffsetSigns();    // "+", "-"
const QStringList& OffsetHours();    // "0".."15"
const QStringList& OffsetMinutes();  // quarter hours "00".."45"
const QStringList& TrackingModes();  // "AUTO", "GYRO"
const QStringList& GyroInterfaces(); // "SYNC/STEP", "NMEA(4.8K)", "NMEA(38.4K)", "LAN"

// PORT CONTROL and the option page's TEL rows
const QStringList& PortTypes();      // "VOICE", "FAX", "BOTH"
const QStringList& PortVolumes();    // "NORMAL", "HIGH"
const QStringList& CallReceptions(); // "ON", "ON after  5s", "ON after 10s", "ON after 20s", "OFF"

// PORT
const QStringList& HandsetLevels();  // back light and dimmer: "4".."1", "OFF"
const QStringList& HandsetVolumes(); // "3".."1"
const QStringList& RingTypes();      // "1".."6"

// AUTO DISCONNECT
const QStringList& StandardModes(); // "OFF", "AnyTime", "Send Idle", "Recv Idle", "Both Idle"

// OPTION
const QStringList& ButtonTerminals();   // "OFF", "TEL1".."TEL6"
const QStringList& GpsOutputs();        // "NMEA(4.8k)", "NMEA(38.4k)", "LAN", "OFF"
const QStringList& DiagnosticOutputs(); // "NMEA(38.4k)", "LAN", "OFF": the GPS codes from 1

// NETWORK
const QStringList& ApnModes(); // "SIM default", "Network assigned", "User defined"

} // namespace SettingsTexts
