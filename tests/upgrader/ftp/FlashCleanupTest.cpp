/*
 * Checks which firmware images the flash clean-up deletes and which it must leave alone. The table
 * tests pass a directory listing and the contents of image.txt straight to PlanFlashCleanup and
 * compare the returned plan. The server test runs the image step of CInetFtp against a real FTP
 * server and then reads the files back, so it also covers how the plan is carried out. There the
 * virtual timers drive the client through the sink set in SetUp.
 */
#include "ftp/FlashCleanup.h"
#include "FtpServerFixture.h"
#include "FtpTestShell.h"
#include "core/TimerIds.h"
#include "core/UpgraderState.h"
#include "ftp/InetFtp.h"
#include "support/VirtualOneShotTimers.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using ftptest::CFtpTestFlow;
using ftptest::CFtpTestShell;

namespace {

// A refused name leaves this single space in flashFileList, not an empty string. The piece after
// the last line break counts as well: "...bin\r\n" gives "/bin/...bin" and then a blank.
const QString kBlank = QStringLiteral(" ");
// The .glo entry is in none of the expected deletions: this plan removes .bin images only.
const QString kFactoryListing = QStringLiteral("skylan.bin\r\nskylan_2_9_0.bin\r\nskylan_2_8_1.bin\r\nfib0101.glo\r\n");

// imageName and imageFileFound are separate because an empty name has two meanings. With no
// image.txt (false) the factory image boots and the two other images are deleted; with an empty
// image.txt (true) the name is refused and nothing is deleted.
struct KeepCase {
    const char* name;
    QString listing;
    QString imageName;
    bool imageFileFound;
    QStringList toDelete;
    bool refused; // image.txt was read and names no usable image
};

// What the terminal boots (image.txt when it names a file that is there, else
// the factory image skylan.bin) and the factory image itself are never
// deleted; an image.txt that is no plain name under /bin/ deletes no image.
TEST(FlashCleanupKeeps, TheBootImageAndTheFactoryImage)
{
    // Names are matched without regard to case, so SKYLAN_2_9_0.BIN protects skylan_2_9_0.bin, and
    // both spellings of the factory image are kept. A well-formed name that isn't listed, such as
    // skylan_3_0_0.bin, protects nothing, which leaves only skylan.bin in place.
    const KeepCase cases[] = {
        {"image in use and factory image kept",
         kFactoryListing,
         "/bin/skylan_2_9_0.bin",
         true,
         {"/bin/skylan_2_8_1.bin"},
         false},
        {"image.txt naming a missing file: the factory image boots",
         kFactoryListing,
         "/bin/skylan_3_0_0.bin",
         true,
         {"/bin/skylan_2_9_0.bin", "/bin/skylan_2_8_1.bin"},
         false},
        {"image.txt naming the image in another case",
         kFactoryListing,
         "/bin/SKYLAN_2_9_0.BIN",
         true,
         {"/bin/skylan_2_8_1.bin"},
         false},
        {"factory image listed in capitals",
         "SKYLAN.BIN\r\nskylan.bin\r\nold.bin\r\n",
         "",
         false,
         {"/bin/old.bin"},
         false},
        {"no image.txt", kFactoryListing, "", false, {"/bin/skylan_2_9_0.bin", "/bin/skylan_2_8_1.bin"}, false},
        {"image.txt leading out of /bin", kFactoryListing, "../../etc/passwd", true, {}, true},
        {"image.txt with a dot-dot under /bin", kFactoryListing, "/bin/../skylan_2_9_0.bin", true, {}, true},
        {"image.txt in a folder below /bin", kFactoryListing, "/bin/old/skylan_2_8_1.bin", true, {}, true},
        {"image.txt of control bytes", kFactoryListing, QString::fromLatin1("\x01\x7f\x02zz"), true, {}, true},
        {"image.txt with a control byte in the name",
         kFactoryListing,
         QString::fromLatin1("/bin/skylan\x01.bin"),
         true,
         {},
         true},
        {"image.txt without /bin/", kFactoryListing, "skylan_2_9_0.bin", true, {}, true},
        {"empty image.txt", kFactoryListing, "", true, {}, true},
        {"image.txt of /bin/ alone", kFactoryListing, "/bin/", true, {}, true},
    };
    for (const KeepCase& c : cases) {
        SCOPED_TRACE(c.name);
        const FlashCleanupPlan plan = PlanFlashCleanup(c.listing, c.imageName, c.imageFileFound);
        // The comparison includes the order, so deletions must follow the order of the listing.
        EXPECT_EQ(plan.toDelete, c.toDelete);
        EXPECT_EQ(plan.imageNameRefused, c.refused);
    }
}

// A listed name that is not a plain file name is never acted on: it is blank
// in the list the IB and ADE uploads delete from.
TEST(FlashCleanupKeeps, NamesThatAreNoPlainFileNames)
{
    struct Case {
        const char* name;
        QString listing;
    };
    const Case cases[] = {
        {"dot-dot", "../x.bin\r\n../y.glo\r\n"},
        {"folder", "sub/x.bin\r\nsub\\y.kro\r\n"},
        {"control byte", QString::fromLatin1("x\x01.bin\r\ny\x1b.glo\r\n")},
        {"absolute", "/x.bin\r\n/tffs0/bin/y.bin\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The boot image given here is well formed but not in the listing, so it causes no refusal
        // and protects none of the names. An empty toDelete therefore comes from the listed names
        // themselves.
        const FlashCleanupPlan plan = PlanFlashCleanup(c.listing, QStringLiteral("/bin/none.bin"), true);
        EXPECT_TRUE(plan.toDelete.isEmpty()) << plan.toDelete.join(u'|').toStdString();
        for (const QString& entry : plan.flashFileList)
            EXPECT_EQ(entry, kBlank) << entry.toStdString();
    }
    // "...bin" is a plain name (three dots and "bin"): kept as an entry.
    EXPECT_EQ(PlanFlashCleanup(QStringLiteral("...bin\r\n"), {}, false).flashFileList,
              (QStringList{QStringLiteral("/bin/...bin"), kBlank}));
}

// The clean-up against a real FTP server laid out like the terminal's flash.
class FlashCleanupServerTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_local.isValid());
        m_state.terminalAddress = QStringLiteral("127.0.0.1");
        m_ftp.setLocalDirectory(m_local.path());
        // The client's request timer reaches it only through this sink; without it a step that
        // waits for TMR_FTP_REQ would never go on. Other timer ids are ignored.
        m_timers.setSink([this](int id) {
            if (id == TMR_FTP_REQ)
                m_ftp.OnFtpRequestTimer();
        });
    }

    QTemporaryDir m_local;
    CFtpTestShell m_shell;
    CFtpTestFlow m_flow;
    UpgraderState m_state;
    CVirtualOneShotTimers m_timers;
    // Must stay below the members it is built from: members are constructed in the order of
    // declaration and destroyed in reverse, so the client goes first.
    CInetFtp m_ftp{m_shell, m_state, m_timers, m_flow};
};

TEST_F(FlashCleanupServerTest, ImageFileLeadingOutOfTheFlashDeletesNoImage)
{
    const char* images[] = {"skylan.bin", "skylan_2_9_0.bin", "skylan_2_8_1.bin"};
    // One content is a readable path outside /bin/, the other is bytes that form no path at all.
    // Both must lead to the same refusal.
    for (const QByteArray& imageFile : {QByteArray("../../etc/passwd"), QByteArray("\x01\xff garbage \x02")}) {
        SCOPED_TRACE(imageFile.toHex().constData());
        // Each pass gets its own server, so its flash holds nothing from the pass before, and the
        // client must be told the new port.
        CFtpServerProcess server;
        ASSERT_TRUE(server.running()) << server.errors().toStdString();
        m_ftp.setPort(server.port());
        server.put(QStringLiteral("tffs0/image.txt"), imageFile);
        for (const char* name : images)
            server.put(QStringLiteral("tffs0/bin/") + name, QByteArray(name) + " image");
        server.put(QStringLiteral("tffs0/bin/fib0101.glo"), "ib");
        // Without this, the PutNewFilesToEet call recorded in the first pass would end the wait of
        // the second at once.
        m_flow.calls.clear();
        m_shell.logs.clear();

        m_ftp.StartImageStep();
        // The wait also ends when the FTP session does, so a failed step doesn't use up the whole
        // time limit. The check after it then tells the two outcomes apart.
        ASSERT_TRUE(waitUntil(
            [&] { return m_flow.calls.contains(QStringLiteral("PutNewFilesToEet")) || m_state.ftpEnded; }, 15000));

        EXPECT_TRUE(m_flow.calls.contains(QStringLiteral("PutNewFilesToEet")));
        // The file counts as found although its contents are refused; that is what separates this
        // case from a flash without image.txt, where old images are deleted.
        EXPECT_TRUE(m_state.imageFileFound);
        // Contents are compared and not just presence, so an image that was emptied or overwritten
        // fails too.
        for (const char* name : images)
            EXPECT_EQ(server.get(QStringLiteral("tffs0/bin/") + name), QByteArray(name) + " image") << name;
        EXPECT_TRUE(m_shell.loggedStartingWith(QStringLiteral("4|[ ERROR ] : image.txt names no usable image")));
    }
}

} // namespace
