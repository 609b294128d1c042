#pragma once

#include "app/PreflightPlan.h"
#include "ftp/FtpAccount.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class CCurlMultiDriver;
class CFtpEasy;
class IOneShotTimers;
class QTcpSocket;

// Timers of the read-back after the reset.
constexpr int TMR_VERIFY_REPLY = 31; // a version reply on the command link
constexpr int TMR_VERIFY_RETRY = 32; // the pause before asking again
constexpr int TMR_VERIFY_LIMIT = 33; // how long the terminal's return is waited for
constexpr int kVerifyReplyMs = 5000;
constexpr int kVerifyRetryMs = 5000;
constexpr int kVerifyLimitMs = 180000;

struct VersionCheckSettings {
    quint16 zingPort = 1827;
    quint16 ftpPort = 21;
    FtpAccount account;
    int ftpTimeoutSec = 60;
};

// Waits for the terminal to come back after its reset and reads its versions
// again: the CM version over the command link (command 4), the rest from its
// version.txt over FTP. A terminal that is still starting is asked again
// every few seconds until the limit; nothing is shown on the way.
class CVersionCheck final : public QObject {
    Q_OBJECT
  public:
    using Done = std::function<void(const VersionReadBack&)>;

    CVersionCheck(IOneShotTimers& timers, CCurlMultiDriver& driver, const VersionCheckSettings& settings,
                  QObject* parent = nullptr);
    ~CVersionCheck() override;

    void Start(const QString& host, Done done);
    bool IsRunning() const { return static_cast<bool>(m_done); }
    void Stop();
    // The check's timers; false for any other id.
    bool OnTimer(int id);

  private:
    void Attempt();
    void AttemptFailed(const QString& why);
    void OnReply();
    void ReadVersionFile();
    void Finish(const VersionReadBack& readBack);

    IOneShotTimers& m_timers;
    CCurlMultiDriver& m_driver;
    VersionCheckSettings m_settings;
    QTcpSocket* m_socket;
    std::unique_ptr<CFtpEasy> m_request;
    QByteArray m_received;
    QByteArray m_reply;
    QString m_host;
    QString m_lastFailure;
    VersionReadBack m_readBack;
    bool m_bootrom = false;
    Done m_done;
};
