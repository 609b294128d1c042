// The FTP server's replies as the upgrader's requests read them: curl talks
// to a scripted server that sends the fuzzer's control replies and, on every
// data connection, its data bytes, then closes. Whatever the server says, a
// request ends (no wait for more), a refusal kept is a 4xx-9xx reply with
// its own code, the login counts only after a 230, a download that succeeds
// has the bytes sent (a listing their lines), up to the size announced, the upload's progress
// only grows up to the file's size, the failure's classification is
// consistent, and the listing gives a clean-up plan of firmware entries only.
//
// Input: a control byte (low two bits: RETR, NLST, STOR or no transfer with
// a DELE), then the control replies, a marker (FE FF) and the data bytes.
// Sockets: every connection curl opens goes to a loopback listener of this
// process, served by a thread for the one input; nothing is dialled out.

#include "UpgraderFuzz.h"
#include "ftp/FlashCleanup.h"
#include "ftp/FtpEasy.h"
#include "ftp/FtpErrors.h"
#include "ftp/FtpUrl.h"

#include <QBuffer>
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <optional>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// The scripted server's loopback listener, one for the process.
const sockaddr_in& ListenerAddress(int* listenerFd = nullptr)
{
    static sockaddr_in bound{};
    static const int fd = [] {
        const int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        bound.sin_family = AF_INET;
        bound.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof bound;
        FUZZ_CHECK(bind(s, reinterpret_cast<sockaddr*>(&bound), sizeof bound) == 0);
        FUZZ_CHECK(listen(s, 16) == 0);
        FUZZ_CHECK(getsockname(s, reinterpret_cast<sockaddr*>(&bound), &length) == 0);
        return s;
    }();
    if (listenerFd)
        *listenerFd = fd;
    return bound;
}

// Serves one input: the first connection gets the control replies, every
// later one the data bytes; each is closed for writing once they are out and
// kept open until the request has ended (closing it with curl's commands
// unread would reset it before curl has read the script).
class CScriptedServer final {
  public:
    CScriptedServer(QByteArray control, QByteArray data) : m_control(std::move(control)), m_data(std::move(data))
    {
        ListenerAddress(&m_listener);
        m_wake = eventfd(0, EFD_CLOEXEC);
        FUZZ_CHECK(m_wake >= 0);
        m_thread = std::thread([this] { serve(); });
    }

    ~CScriptedServer()
    {
        const uint64_t one = 1;
        FUZZ_CHECK(write(m_wake, &one, sizeof one) == sizeof one);
        m_thread.join();
        close(m_wake);
        for (int fd : m_accepted)
            close(fd);
        // A connection curl opened and gave up on must not serve the next input.
        const int flags = fcntl(m_listener, F_GETFL);
        fcntl(m_listener, F_SETFL, flags | O_NONBLOCK);
        for (int fd; (fd = accept(m_listener, nullptr, nullptr)) >= 0;)
            close(fd);
        fcntl(m_listener, F_SETFL, flags);
    }

    CScriptedServer(const CScriptedServer&) = delete;
    CScriptedServer& operator=(const CScriptedServer&) = delete;

  private:
    void serve()
    {
        for (;;) {
            pollfd fds[2] = {{m_listener, POLLIN, 0}, {m_wake, POLLIN, 0}};
            if (poll(fds, 2, -1) < 0 && errno != EINTR)
                return;
            if (fds[1].revents)
                return;
            if (!(fds[0].revents & POLLIN))
                continue;
            const int fd = accept(m_listener, nullptr, nullptr);
            if (fd < 0)
                continue;
            const QByteArray& bytes = m_accepted.empty() ? m_control : m_data;
            for (qsizetype written = 0; written < bytes.size();) {
                const ssize_t n = send(fd, bytes.constData() + written, size_t(bytes.size() - written), MSG_NOSIGNAL);
                if (n <= 0)
                    break;
                written += n;
            }
            shutdown(fd, SHUT_WR);
            m_accepted.push_back(fd);
        }
    }

    QByteArray m_control;
    QByteArray m_data;
    int m_listener = -1;
    int m_wake = -1;
    std::vector<int> m_accepted; // the server thread's until it is joined
    std::thread m_thread;
};

// Every connection curl opens, control or data, goes to the scripted server.
curl_socket_t OpenSocket(void*, curlsocktype, curl_sockaddr* address)
{
    const sockaddr_in& listener = ListenerAddress();
    std::memcpy(&address->addr, &listener, sizeof listener);
    address->addrlen = sizeof listener;
    address->family = AF_INET;
    return socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    UpgraderFuzz::EnsureApplication();
    if (size == 0)
        return 0;
    const int mode = data[0] & 3;
    const QByteArrayView input(reinterpret_cast<const char*>(data) + 1, qsizetype(size) - 1);
    const qsizetype marker = input.indexOf(UpgraderFuzz::kMarker);
    const QByteArray control = (marker < 0 ? input : input.first(marker)).toByteArray();
    const QByteArray dataBytes =
        marker < 0 ? QByteArray() : input.sliced(marker + UpgraderFuzz::kMarker.size()).toByteArray();

    const auto url = FtpUrl(QStringLiteral("127.0.0.1"), 21,
                            mode == 1 ? QStringLiteral("/tffs0/bin/") : QStringLiteral("/tffs0/bin/skylan.bin"));
    FUZZ_CHECK(url.has_value());
    CFtpEasy request(*url, FtpAccount{QStringLiteral("marolink"), QStringLiteral("quietfern")}, 2);
    FUZZ_CHECK(request.valid());
    curl_easy_setopt(request.handle(), CURLOPT_OPENSOCKETFUNCTION, &OpenSocket);

    QByteArray received;
    const auto sink = [&](const char* bytes, size_t length) {
        received.append(bytes, qsizetype(length));
        return true;
    };
    const QByteArray file(300, 'x');
    QBuffer source;
    source.setData(file);
    source.open(QIODevice::ReadOnly);
    std::vector<qint64> progress;
    switch (mode) {
    case 0:
        request.setDownload(sink);
        break;
    case 1:
        request.setNameListing(sink);
        break;
    case 2:
        request.setUpload(&source, file.size(), [&](qint64 sent) { progress.push_back(sent); });
        break;
    default:
        request.setNoTransfer();
        request.setCommands({QByteArrayLiteral("DELE /tffs0/bin/skylan_old.bin")});
        break;
    }
    std::optional<CScriptedServer> server(std::in_place, control, dataBytes);
    const CURLcode result = curl_easy_perform(request.handle());
    long osErrno = 0;
    curl_easy_getinfo(request.handle(), CURLINFO_OS_ERRNO, &osErrno);
    server.reset();

    if (request.refusalCode() != 0) {
        FUZZ_CHECK(request.refusalCode() >= 400 && request.refusalCode() <= 999);
        FUZZ_CHECK(request.refusalText().left(3).toInt() == request.refusalCode());
    }
    if (request.loggedIn())
        FUZZ_CHECK(control.contains("230"));
    // A download is byte-exact, up to the size the server announced (in its
    // SIZE or 150 reply); the listing comes in text mode, where curl turns
    // each CR LF and each lone CR into LF.
    if (result == CURLE_OK && mode == 0)
        FUZZ_CHECK(dataBytes.startsWith(received));
    if (result == CURLE_OK && mode == 1)
        FUZZ_CHECK(QByteArray(dataBytes).replace("\r\n", "\n").replace('\r', '\n').startsWith(received));
    for (size_t i = 0; i < progress.size(); ++i) {
        FUZZ_CHECK(progress[i] >= 0 && progress[i] <= file.size());
        FUZZ_CHECK(i == 0 || progress[i] >= progress[i - 1]);
    }
    if (result != CURLE_OK) {
        const FtpControlFailure failure = ClassifyControlFailure(result, osErrno);
        FUZZ_CHECK(failure.disconnected || failure.code != 0);
        if (!request.loggedIn())
            FUZZ_CHECK(ClassifyFailedStage(result, false, request.dataStarted()) == FtpFailedStage::Connect);
        FUZZ_CHECK(!request.errorText(result).isEmpty());
    }
    if (mode == 1) {
        const FlashCleanupPlan plan = PlanFlashCleanup(QString::fromLatin1(received), QString(), false);
        for (const QString& entry : plan.toDelete)
            FUZZ_CHECK(entry.startsWith(QLatin1String("/bin/")) && entry != QLatin1String("/bin/skylan.bin"));
    }
    return 0;
}
