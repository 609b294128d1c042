#pragma once

#include "ftp/FtpAccount.h"
#include "ftp/FtpTransferMode.h"

#include <QByteArray>
#include <QString>
#include <curl/curl.h>
#include <functional>

class QIODevice;

// One FTP request on a curl easy handle, with what the layers above need to
// know about how far it got: the server's last reply, whether the login was
// accepted and whether the data transfer had begun. Each request opens and
// closes its own connection.
class CFtpEasy final {
  public:
    using Sink = std::function<bool(const char* data, size_t size)>;
    using Progress = std::function<void(qint64 bytesSent)>;

    CFtpEasy(const QByteArray& url, const FtpAccount& account, int responseTimeoutSec);
    ~CFtpEasy();
    CFtpEasy(const CFtpEasy&) = delete;
    CFtpEasy& operator=(const CFtpEasy&) = delete;

    CURL* handle() const { return m_easy; }
    bool valid() const { return m_easy != nullptr; }

    // Who opens the data connection (active unless told).
    void setTransferMode(FtpTransferMode mode);
    // STOR of size bytes read from source.
    void setUpload(QIODevice* source, qint64 size, Progress progress);
    // RETR (or a listing) into sink; a false return aborts the transfer.
    void setDownload(Sink sink);
    // NLST: one name per line.
    void setNameListing(Sink sink);
    // No transfer: only log in, change directories and send the commands.
    void setNoTransfer();
    // Raw commands sent after the login; each must be a single line.
    void setCommands(const QList<QByteArray>& commands);

    // The last reply that refused something (4xx, 5xx); the QUIT that ends
    // every request answers after it.
    int refusalCode() const { return m_refusalCode; }
    QString refusalText() const { return m_refusalText; }
    bool loggedIn() const { return m_loggedIn; }
    bool dataStarted() const { return m_dataStarted; }
    // curl's own words for a failure, or its generic text for the code.
    QString errorText(CURLcode code) const;

  private:
    static size_t onHeader(char* data, size_t size, size_t count, void* self);
    static size_t onWrite(char* data, size_t size, size_t count, void* self);
    static size_t onRead(char* buffer, size_t size, size_t count, void* self);
    static int onProgress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t uploaded);

    CURL* m_easy = nullptr;
    QByteArray m_url;
    QByteArray m_user;
    QByteArray m_password;
    char m_error[CURL_ERROR_SIZE] = {};
    curl_slist* m_commands = nullptr;
    Sink m_sink;
    QIODevice* m_source = nullptr;
    Progress m_progress;
    qint64 m_lastProgress = -1;
    int m_refusalCode = 0;
    QString m_refusalText;
    bool m_loggedIn = false;
    bool m_dataStarted = false;
};
