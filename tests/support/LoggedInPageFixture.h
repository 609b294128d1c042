#pragma once

#include "app/LauncherApp.h"
#include "core/EventLog.h"
#include "support/LauncherUnderTest.h"

#include <QFile>
#include <QWidget>
#include <gtest/gtest.h>

// A page of the real main window against SatSim, logged in as the terminal's
// administrator (CAPTAIN, with the right to the settings pages), with the
// event log on.
class CLoggedInPageFixture : public ::testing::Test, protected CLauncherUnderTest {
  protected:
    void SetUp() override
    {
        startSimAndLauncher();
        QFile(dir.filePath(QStringLiteral("LOGENABLE"))).open(QIODevice::WriteOnly);
        app->eventLog().EnableIfMarked();
        ASSERT_TRUE(terminalReady());
        ASSERT_TRUE(logInAndSettle("CAPTAIN", "1234"));
    }
    void TearDown() override { app.reset(); }

    // A control of the page by object name; a missing one fails the test.
    template <typename T> static T* childOf(const QWidget* page, const char* name)
    {
        auto* found = page->findChild<T*>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
};
