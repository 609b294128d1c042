#pragma once

#include <QString>

// Where no session bus runs, the D-Bus libraries under Qt and libsecret start
// a bus daemon of their own ("autolaunch"), which outlives the program. A
// window program settles the address before anything talks D-Bus.

// Pure: the address to use. The one given; else the per-user bus where its
// socket exists; else an address that names no bus, so every D-Bus user fails
// at once instead of starting one.
QString SessionBusAddress(const QString& given, const QString& runtimeDir, bool runtimeBusExists);

// The address that names no bus.
inline constexpr const char* kNoSessionBus = "disabled:";

// Sets DBUS_SESSION_BUS_ADDRESS for this process from its environment.
void SettleSessionBusAddress();
