#include "ftp/FtpEasy.h"

#include <QIODevice>

CFtpEasy::CFtpEasy(const QByteArray& url, const FtpAccount& account, int responseTimeoutSec)
    : m_easy(curl_easy_init()), m_url(url), m_user(account.user.toUtf8()), m_password(account.password.toUtf8())
{
    if (!m_easy)
        return;
    curl_easy_setopt(m_easy, CURLOPT_URL, m_url.constData());
    curl_easy_setopt(m_easy, CURLOPT_PROTOCOLS_STR, "ftp");
    // The account goes in its own options, never into the URL.
    curl_easy_setopt(m_easy, CURLOPT_USERNAME, m_user.constData());
    curl_easy_setopt(m_easy, CURLOPT_PASSWORD, m_password.constData());
    curl_easy_setopt(m_easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(m_easy, CURLOPT_ERRORBUFFER, m_error);
    curl_easy_setopt(m_easy, CURLOPT_FORBID_REUSE, 1L);
    // One absolute path per command, as the terminal expects: its flash
    // refuses to change to "/", which curl's default walk would do first.
    curl_easy_setopt(m_easy, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_NOCWD));
    // A silent server or a stalled transfer ends in a time-out, never a hang.
    curl_easy_setopt(m_easy, CURLOPT_CONNECTTIMEOUT, static_cast<long>(responseTimeoutSec));
    curl_easy_setopt(m_easy, CURLOPT_SERVER_RESPONSE_TIMEOUT, static_cast<long>(responseTimeoutSec));
    curl_easy_setopt(m_easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(m_easy, CURLOPT_LOW_SPEED_TIME, static_cast<long>(responseTimeoutSec));
    // A data connection the terminal never opens back is given up early
    // enough for the other mode to be tried within the step's watchdog.
    curl_easy_setopt(m_easy, CURLOPT_ACCEPTTIMEOUT_MS, static_cast<long>(qMin(responseTimeoutSec, 20)) * 1000L);
    setTransferMode(FtpTransferMode::Active);
    // The server's replies come through the header callback.
    curl_easy_setopt(m_easy, CURLOPT_HEADERFUNCTION, &CFtpEasy::onHeader);
    curl_easy_setopt(m_easy, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(m_easy, CURLOPT_WRITEFUNCTION, &CFtpEasy::onWrite);
    curl_easy_setopt(m_easy, CURLOPT_WRITEDATA, this);
}

CFtpEasy::~CFtpEasy()
{
    if (m_easy)
        curl_easy_cleanup(m_easy);
    curl_slist_free_all(m_commands);
}

void CFtpEasy::setTransferMode(FtpTransferMode mode)
{
    // "-": the terminal connects back to the address of the control
    // connection.
    curl_easy_setopt(m_easy, CURLOPT_FTPPORT, mode == FtpTransferMode::Active ? "-" : nullptr);
}

void CFtpEasy::setUpload(QIODevice* source, qint64 size, Progress progress)
{
    m_source = source;
    m_progress = std::move(progress);
    curl_easy_setopt(m_easy, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(m_easy, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(size));
    curl_easy_setopt(m_easy, CURLOPT_READFUNCTION, &CFtpEasy::onRead);
    curl_easy_setopt(m_easy, CURLOPT_READDATA, this);
    curl_easy_setopt(m_easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(m_easy, CURLOPT_XFERINFOFUNCTION, &CFtpEasy::onProgress);
    curl_easy_setopt(m_easy, CURLOPT_XFERINFODATA, this);
}

void CFtpEasy::setDownload(Sink sink)
{
    m_sink = std::move(sink);
}

void CFtpEasy::setNameListing(Sink sink)
{
    m_sink = std::move(sink);
    curl_easy_setopt(m_easy, CURLOPT_DIRLISTONLY, 1L);
}

void CFtpEasy::setNoTransfer()
{
    curl_easy_setopt(m_easy, CURLOPT_NOBODY, 1L);
}

void CFtpEasy::setCommands(const QList<QByteArray>& commands)
{
    for (const QByteArray& command : commands)
        m_commands = curl_slist_append(m_commands, command.constData());
    curl_easy_setopt(m_easy, CURLOPT_QUOTE, m_commands);
}

QString CFtpEasy::errorText(CURLcode code) const
{
    if (m_error[0] != '\0')
        return QString::fromUtf8(m_error);
    return QString::fromUtf8(curl_easy_strerror(code));
}

size_t CFtpEasy::onHeader(char* data, size_t size, size_t count, void* self)
{
    auto* request = static_cast<CFtpEasy*>(self);
    const size_t length = size * count;
    const QByteArray line = QByteArray(data, static_cast<qsizetype>(length)).trimmed();
    // A final reply line is three digits and a space; "230-" opens a
    // multi-line one whose last line repeats the code.
    if (line.size() >= 3 && (line.size() == 3 || line.at(3) == ' ')) {
        bool ok = false;
        const int code = line.left(3).toInt(&ok);
        if (ok) {
            if (code >= 400) {
                request->m_refusalCode = code;
                request->m_refusalText = QString::fromUtf8(line);
            }
            if (code == 230)
                request->m_loggedIn = true;
            if (code == 125 || code == 150)
                request->m_dataStarted = true;
        }
    }
    return length;
}

size_t CFtpEasy::onWrite(char* data, size_t size, size_t count, void* self)
{
    auto* request = static_cast<CFtpEasy*>(self);
    const size_t length = size * count;
    request->m_dataStarted = true;
    if (request->m_sink && !request->m_sink(data, length))
        return 0; // curl ends the transfer with a write error
    return length;
}

size_t CFtpEasy::onRead(char* buffer, size_t size, size_t count, void* self)
{
    auto* request = static_cast<CFtpEasy*>(self);
    request->m_dataStarted = true;
    const qint64 got = request->m_source->read(buffer, static_cast<qint64>(size * count));
    if (got < 0)
        return CURL_READFUNC_ABORT;
    return static_cast<size_t>(got);
}

int CFtpEasy::onProgress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t uploaded)
{
    auto* request = static_cast<CFtpEasy*>(self);
    if (request->m_progress && uploaded != request->m_lastProgress) {
        request->m_lastProgress = uploaded;
        request->m_progress(static_cast<qint64>(uploaded));
    }
    return 0;
}
