#include "core/Notices.h"

#include <gtest/gtest.h>

TEST(Notices, FormatsCodeAndText)
{
    struct Case {
        int code;
        const char* shown;
    };
    const Case cases[] = {
        {9001, "[9001] CM Socket error"},
        {4, "[0004] BDE is disconnected"},
        {5, "[0005] BDE is disconnected"},
        {2006, "[2006] IB paramter is few"},
        {9003, "[9003] Logfile open error"},
        {9010, "[9010] could not store the password"},
        {6, "[0006] Error"},
        {0, "[0000] Error"},
        {12345, "[12345] Error"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Notices::FormatNotice(c.code), QString::fromLatin1(c.shown)) << c.code;
}

TEST(Notices, PopupTable)
{
    QString text;
    ASSERT_TRUE(Notices::PopupText(201, text));
    EXPECT_EQ(text, QStringLiteral("BDE will automatically reboot.\n\nReboot KRO Launcher after BDE disconnects."));
    EXPECT_FALSE(Notices::PopupText(202, text));
}
