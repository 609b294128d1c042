#pragma once

#include "ftp/FtpAccount.h"

#include <QString>
#include <optional>

class CCurlMultiDriver;

// What the plan needs from the terminal's flash beyond its versions: the
// image it boots and the firmware directory. Read only: RETR, NLST and LIST.
struct FlashSurvey {
    bool ok = false;
    QString failure; // why the flash could not be read
    bool imageFileFound = false;
    QString imageText;
    QString nameListing;
    std::optional<QString> longListing;
};

// Reads the survey with one request each, run to its end on the event loop
// (as the blocking routines do).
class CPlanReader final {
  public:
    CPlanReader(CCurlMultiDriver& driver, const FtpAccount& account, quint16 port, int responseTimeoutSec);

    FlashSurvey Read(const QString& host);

  private:
    struct Fetched {
        bool ok = false;
        bool refused = false; // logged in, and the server refused the file
        QString text;
        QString failure;
    };
    enum class Kind { File, NameListing, LongListing };
    Fetched Fetch(const QString& host, const QString& path, Kind kind);

    CCurlMultiDriver& m_driver;
    FtpAccount m_account;
    quint16 m_port;
    int m_responseTimeoutSec;
};
