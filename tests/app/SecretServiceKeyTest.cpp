// Runs under tests/support/with-keyring.sh: a private session bus with an
// unlocked GNOME Keyring of its own.
#include "app/LoginPage.h"
#include "core/LoginKeyStore.h"
#include "core/SavedLogin.h"
#include "data/IbStore.h"
#include "support/LauncherUnderTest.h"
#include "support/Wait.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {
constexpr auto kSecretServiceFirst = CSavedLogin::KeyPlaces::SecretServiceFirst;

class SecretServiceKeyTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(keyring.Available()) << "no Secret Service on this bus";
        keyring.Clear();
    }
    void TearDown() override { keyring.Clear(); }

    QString keyFile() const { return keys.filePath(QStringLiteral("krol.key")); }

    CSecretServiceKeyStore keyring;
    QTemporaryDir work;
    QTemporaryDir keys;
};
} // namespace

TEST_F(SecretServiceKeyTest, KeyIsKeptInTheKeyringAndNoKeyFileIsWritten)
{
    ASSERT_TRUE(CSavedLogin(work.path(), keys.path(), kSecretServiceFirst).Save({"CAPTAIN", "1234"}));
    EXPECT_FALSE(QFile::exists(keyFile()));
    QByteArray key;
    ASSERT_TRUE(keyring.Read(key));
    EXPECT_EQ(key.size(), 32);

    CSavedLogin::Credentials loaded;
    ASSERT_TRUE(CSavedLogin(work.path(), keys.path(), kSecretServiceFirst).Load(loaded));
    EXPECT_EQ(loaded.name, QStringLiteral("CAPTAIN"));
    EXPECT_EQ(loaded.password, QStringLiteral("1234"));

    // The key file alone cannot open it.
    EXPECT_FALSE(CSavedLogin(work.path(), keys.path()).Load(loaded));
}

TEST_F(SecretServiceKeyTest, FileSealedWithTheKeyFileStillOpensOnceAKeyringRuns)
{
    ASSERT_TRUE(CSavedLogin(work.path(), keys.path()).Save({"CHIEF", "0042"}));
    ASSERT_TRUE(QFile::exists(keyFile()));
    CSavedLogin::Credentials loaded;
    ASSERT_TRUE(CSavedLogin(work.path(), keys.path(), kSecretServiceFirst).Load(loaded));
    EXPECT_EQ(loaded.password, QStringLiteral("0042"));
}

TEST_F(SecretServiceKeyTest, ForgottenKeyringKeyLoadsAsEmptyFields)
{
    ASSERT_TRUE(CSavedLogin(work.path(), keys.path(), kSecretServiceFirst).Save({"CAPTAIN", "1234"}));
    ASSERT_TRUE(keyring.Clear());
    CSavedLogin::Credentials loaded{QStringLiteral("x"), QStringLiteral("y")};
    EXPECT_FALSE(CSavedLogin(work.path(), keys.path(), kSecretServiceFirst).Load(loaded));
    EXPECT_TRUE(loaded.name.isEmpty());
    EXPECT_TRUE(loaded.password.isEmpty());
}

// The operator's view: log in with "Save username and password." ticked,
// start again, and the fields are filled in from the keyring's key.
class SecretServiceLoginTest : public ::testing::Test, protected CLauncherUnderTest {
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(keyring.Available());
        keyring.Clear();
        useSecretService = true;
        startSimAndLauncher();
        ASSERT_TRUE(waitUntil([&] { return app->cmLinkUp && app->ibLinkUp && app->ibStore().userTableReceived; }));
        sim.board().broadcastStatus(); // the terminal reports ready
        ASSERT_TRUE(waitUntil([&] { return app->ibStore().status.ready; }));
    }
    void TearDown() override
    {
        app.reset();
        keyring.Clear();
    }
    CSecretServiceKeyStore keyring;
};

TEST_F(SecretServiceLoginTest, RememberedLoginSurvivesARestart)
{
    CLoginPage* page = dlg->loginPage();
    page->userNameEdit()->setText(QStringLiteral("CAPTAIN"));
    page->passwordEdit()->setText(QStringLiteral("1234"));
    page->saveCheck()->setChecked(true);
    QTest::mouseClick(page->loginButton(), Qt::LeftButton);
    ASSERT_TRUE(dlg->IsLoggedIn());
    EXPECT_FALSE(QFile::exists(keys.filePath(QStringLiteral("krol.key"))));
    QByteArray key;
    EXPECT_TRUE(keyring.Read(key));

    startLauncher();
    EXPECT_EQ(dlg->loginPage()->userNameEdit()->text(), QStringLiteral("CAPTAIN"));
    EXPECT_EQ(dlg->loginPage()->passwordEdit()->text(), QStringLiteral("1234"));
    EXPECT_TRUE(dlg->loginPage()->saveCheck()->isChecked());
}
