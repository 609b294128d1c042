/*
 * Checks how the session bus address is chosen: a given address is kept as it stands, otherwise
 * the bus in the runtime folder is used if it exists, and failing both the result is "disabled:".
 */
#include "startup/SessionBus.h"

#include <gtest/gtest.h>

TEST(SessionBus, AddressNeverLeavesRoomForAnAutolaunch)
{
    struct Case {
        const char* given;
        const char* runtimeDir;
        bool busExists;
        const char* address;
    };
    // The last row has no folder to build a path from, so it is disabled although busExists is
    // true.
    const Case cases[] = {
        {"unix:path=/run/user/1000/bus", "/run/user/1000", true, "unix:path=/run/user/1000/bus"},
        {"unix:abstract=/tmp/dbus-x", "", false, "unix:abstract=/tmp/dbus-x"},
        {"", "/run/user/1000", true, "unix:path=/run/user/1000/bus"},
        {"", "/run/user/1000", false, "disabled:"},
        {"", "", false, "disabled:"},
        {"", "", true, "disabled:"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SessionBusAddress(QString::fromLatin1(c.given), QString::fromLatin1(c.runtimeDir), c.busExists),
                  QString::fromLatin1(c.address))
            << c.given << " " << c.runtimeDir << " " << c.busExists;
}
