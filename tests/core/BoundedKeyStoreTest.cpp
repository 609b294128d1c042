/*
 * Exercises a key store that puts a time limit on a keyring which may not answer. The sealer gets
 * two stores in order, the bounded keyring and then a key file, so a timeout in the first leads on
 * to the second. A zero-interval ticker runs in the real event loop while the call waits and moves
 * the virtual clock to the limit, so the tests don't sit through the real time.
 */
#include "core/LoginKeyStore.h"
#include "core/PasswordSealer.h"
#include "support/SilentKeyStore.h"
#include "support/VirtualTimerService.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {
class BoundedKeyStoreTest : public ::testing::Test {
  protected:
    void TearDown() override { keyring->answerNow(); }

    std::unique_ptr<ILoginKeyStore> bounded()
    {
        return std::make_unique<CBoundedKeyStore>(keyring, timers, CBoundedKeyStore::kLimitMs);
    }
    CPasswordSealer sealer(const QString& keyDir)
    {
        std::vector<std::unique_ptr<ILoginKeyStore>> stores;
        stores.push_back(bounded());
        stores.push_back(std::make_unique<CKeyFileStore>(keyDir));
        return CPasswordSealer(std::move(stores));
    }
    // Counts the event loop's turns while a call waits; after a few, lets the
    // virtual clock reach the limit.
    void tickUntilLimit()
    {
        ticker.setInterval(0);
        QObject::connect(&ticker, &QTimer::timeout, [this] {
            // Equality, not >=, moves the clock just once though the ticker goes on, so now()
            // stays at exactly one limit.
            if (++ticks == 3)
                timers.advance(CBoundedKeyStore::kLimitMs);
        });
        ticker.start();
    }

    std::shared_ptr<CSilentKeyStore> keyring = std::make_shared<CSilentKeyStore>();
    CVirtualTimerService timers;
    QTimer ticker;
    int ticks = 0;
    QTemporaryDir dir;
};
} // namespace

TEST_F(BoundedKeyStoreTest, SilentKeyringKeepsTheEventLoopRunningAndTheSealFails)
{
    // No key file can be kept either: a folder's place is taken by a file.
    const QString blocked = dir.filePath(QStringLiteral("blocked"));
    QFile(blocked).open(QIODevice::WriteOnly);
    tickUntilLimit();
    EXPECT_TRUE(sealer(blocked + QStringLiteral("/keys")).Seal(QStringLiteral("pw")).isEmpty());
    EXPECT_GE(ticks, 3);
    EXPECT_EQ(timers.now(), CBoundedKeyStore::kLimitMs);
    EXPECT_TRUE(keyring->cancelled);
}

TEST_F(BoundedKeyStoreTest, AfterATimeoutTheKeyFileIsUsedAndTheKeyringLeftAlone)
{
    tickUntilLimit();
    const CPasswordSealer withKeyFile = sealer(dir.path());
    const QString sealed = withKeyFile.Seal(QStringLiteral("pw"));
    ASSERT_FALSE(sealed.isEmpty());
    EXPECT_TRUE(QFile::exists(CKeyFileStore(dir.path()).filePath()));
    EXPECT_EQ(keyring->calls, 1);
    QString opened;
    ASSERT_TRUE(withKeyFile.Open(sealed, opened));
    EXPECT_EQ(opened, QStringLiteral("pw"));
    // Open did not ask the keyring again: the count is still the one call that timed out in Seal.
    EXPECT_EQ(keyring->calls, 1);
}

TEST_F(BoundedKeyStoreTest, KeyringThatAnswersInTimeIsUsed)
{
    keyring->silent = false;
    CBoundedKeyStore store(keyring, timers);
    QByteArray key;
    ASSERT_TRUE(store.Available());
    ASSERT_TRUE(store.Read(key));
    EXPECT_EQ(key, QByteArray(32, 'k'));
    // The clock never moved, so the answer came without help from the limit.
    EXPECT_EQ(timers.now(), 0);
    EXPECT_FALSE(keyring->cancelled);
}
