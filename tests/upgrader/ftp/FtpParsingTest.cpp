#include "ftp/FlashCleanup.h"
#include "ftp/FtpErrors.h"
#include "ftp/FtpUrl.h"

#include <cerrno>
#include <gtest/gtest.h>

namespace {

struct CleanupCase {
    const char* name;
    QString listing;
    QString imageName;
    bool imageFileFound;
    QStringList flashFileList;
    QStringList toDelete;
};

TEST(FtpFlashCleanup, ListingTable)
{
    const QString blank = QStringLiteral(" ");
    const CleanupCase cases[] = {
        {"three names ending in CR LF",
         "a.bin\r\nb.glo\r\nc.kro\r\n",
         "/bin/b.bin",
         true,
         {"/bin/a.bin", "/bin/b.glo", "/bin/c.kro", blank},
         {"/bin/a.bin"}},
        {"the image in use is kept",
         "skylan_2_10_4.bin\r\nskylan_2_9.bin\r\nfib0102.glo\r\n",
         "/bin/skylan_2_10_4.bin\n",
         true,
         {"/bin/skylan_2_10_4.bin", "/bin/skylan_2_9.bin", "/bin/fib0102.glo", blank},
         {"/bin/skylan_2_9.bin"}},
        {"no image file keeps skylan.bin",
         "skylan.bin\r\nskylan_2_10_4.bin\r\n",
         "/bin/skylan_2_10_4.bin",
         false,
         {"/bin/skylan.bin", "/bin/skylan_2_10_4.bin", blank},
         {"/bin/skylan_2_10_4.bin"}},
        {"LF-only line ends read the same",
         "a.bin\nb.glo\nc.kro\n",
         "/bin/b.bin",
         true,
         {"/bin/a.bin", "/bin/b.glo", "/bin/c.kro", blank},
         {"/bin/a.bin"}},
        {"README is blank, never deleted",
         "README\r\nold.bin\r\n",
         "/bin/x.bin",
         true,
         {blank, "/bin/old.bin", blank},
         {"/bin/old.bin"}},
        {"names are trimmed of spaces", "  a.bin  \r\n", "/bin/a.bin", true, {"/bin/a.bin", blank}, {}},
        {"suffix compare is exact", "A.BIN\r\nb.bin.txt\r\n", "", false, {blank, blank, blank}, {}},
        {"empty listing", "", "", false, {blank}, {}},
    };
    for (const CleanupCase& c : cases) {
        SCOPED_TRACE(c.name);
        const FlashCleanupPlan plan = PlanFlashCleanup(c.listing, c.imageName, c.imageFileFound);
        EXPECT_EQ(plan.flashFileList, c.flashFileList);
        EXPECT_EQ(plan.toDelete, c.toDelete);
    }
}

struct UrlCase {
    const char* name;
    QString host;
    QString path;
    const char* expected; // nullptr: refused
};

TEST(FtpUrl, BuildsSafeUrls)
{
    const UrlCase cases[] = {
        {"absolute path starts at the root", "127.0.0.1", "/tffs0/version.txt",
         "ftp://127.0.0.1:2121/%2Ftffs0/version.txt"},
        {"relative path stays in the start directory", "127.0.0.1", "image.txt", "ftp://127.0.0.1:2121/image.txt"},
        {"directory joined without separator", "127.0.0.1", "/tffs0config.txt",
         "ftp://127.0.0.1:2121/%2Ftffs0config.txt"},
        {"special characters are encoded", "127.0.0.1", "/a b;type=a?#%@:x",
         "ftp://127.0.0.1:2121/%2Fa%20b%3Btype%3Da%3F%23%25%40%3Ax"},
        {"non-ASCII as UTF-8", "127.0.0.1", QString::fromUtf8("d\xc3\xa9.bin"), "ftp://127.0.0.1:2121/d%C3%A9.bin"},
        {"host name", "terminal.local", "x", "ftp://terminal.local:2121/x"},
        {"IPv6 host", "::1", "x", "ftp://[::1]:2121/x"},
        {"CR LF in a name", "127.0.0.1", "a.bin\r\nDELE /tffs0/version.txt", nullptr},
        {"LF alone", "127.0.0.1", "a\nb", nullptr},
        {"NUL", "127.0.0.1", QStringLiteral("a") + QChar(0) + "b", nullptr},
        {"user part in the host", "evil@127.0.0.1", "x", nullptr},
        {"path in the host", "127.0.0.1/x", "y", nullptr},
        {"port in the host", "127.0.0.1:21", "y", nullptr},
        {"empty host", "", "y", nullptr},
    };
    for (const UrlCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto url = FtpUrl(c.host, 2121, c.path);
        if (c.expected) {
            ASSERT_TRUE(url.has_value());
            EXPECT_EQ(*url, QByteArray(c.expected));
        } else {
            EXPECT_FALSE(url.has_value());
        }
    }
}

TEST(FtpErrors, CurlResultsMapOntoControlCodes)
{
    struct Case {
        CURLcode result;
        long osErrno;
        bool disconnected;
        int code;
    };
    const Case cases[] = {
        {CURLE_OPERATION_TIMEDOUT, 0, false, kFtpTimeout},
        {CURLE_REMOTE_FILE_NOT_FOUND, 0, false, kFtpRefused},
        {CURLE_REMOTE_ACCESS_DENIED, 0, false, kFtpRefused},
        {CURLE_QUOTE_ERROR, 0, false, kFtpRefused},
        {CURLE_LOGIN_DENIED, 0, false, kFtpLoginRefused},
        {CURLE_COULDNT_CONNECT, ECONNREFUSED, false, kFtpCannotConnect},
        {CURLE_COULDNT_RESOLVE_HOST, 0, false, kFtpCannotConnect},
        {CURLE_SEND_ERROR, EPIPE, false, kFtpConnectionReset},
        {CURLE_RECV_ERROR, ECONNRESET, false, kFtpConnectionReset},
        {CURLE_RECV_ERROR, 0, true, 0},
        {CURLE_GOT_NOTHING, 0, true, 0},
        {CURLE_WEIRD_SERVER_REPLY, 0, false, CURLE_WEIRD_SERVER_REPLY},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(curl_easy_strerror(c.result));
        const FtpControlFailure failure = ClassifyControlFailure(c.result, c.osErrno);
        EXPECT_EQ(failure.disconnected, c.disconnected);
        EXPECT_EQ(failure.code, c.code);
    }
}

} // namespace
