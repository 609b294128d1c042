#include "app/VersionCheck.h"

#include "core/OneShotTimers.h"
#include "ftp/CurlMultiDriver.h"
#include "ftp/FtpEasy.h"
#include "ftp/FtpUrl.h"
#include "link/ZingFrames.h"
#include "package/VersionText.h"

#include <QTcpSocket>

CVersionCheck::CVersionCheck(IOneShotTimers& timers, CCurlMultiDriver& driver, const VersionCheckSettings& settings,
                             QObject* parent)
    : QObject(parent), m_timers(timers), m_driver(driver), m_settings(settings), m_socket(new QTcpSocket(this))
{
    connect(m_socket, &QTcpSocket::connected, this, [this] { m_socket->write(ZingFrames::CommandFrame(4)); });
    connect(m_socket, &QTcpSocket::readyRead, this, &CVersionCheck::OnReply);
    connect(m_socket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError) {
        if (IsRunning() && !m_request)
            AttemptFailed(QStringLiteral("command link: ") + m_socket->errorString());
    });
}

CVersionCheck::~CVersionCheck()
{
    Stop();
}

void CVersionCheck::Start(const QString& host, Done done)
{
    Stop();
    m_host = host;
    m_done = std::move(done);
    m_lastFailure.clear();
    m_timers.Start(TMR_VERIFY_LIMIT, kVerifyLimitMs);
    Attempt();
}

void CVersionCheck::Stop()
{
    for (int id : {TMR_VERIFY_REPLY, TMR_VERIFY_RETRY, TMR_VERIFY_LIMIT})
        m_timers.Stop(id);
    if (m_request) {
        m_driver.Cancel(m_request->handle());
        m_request.reset();
    }
    m_socket->abort();
    m_done = {};
}

bool CVersionCheck::OnTimer(int id)
{
    switch (id) {
    case TMR_VERIFY_REPLY:
        m_timers.Stop(id);
        AttemptFailed(QStringLiteral("no version reply on the command link"));
        return true;
    case TMR_VERIFY_RETRY:
        m_timers.Stop(id);
        if (IsRunning())
            Attempt();
        return true;
    case TMR_VERIFY_LIMIT: {
        m_timers.Stop(id);
        if (!IsRunning())
            return true;
        VersionReadBack readBack;
        readBack.failure = QStringLiteral("the terminal did not answer within %1 s after the reset (%2).")
                               .arg(kVerifyLimitMs / 1000)
                               .arg(m_lastFailure.isEmpty() ? QStringLiteral("no answer") : m_lastFailure);
        Finish(readBack);
        return true;
    }
    default:
        return false;
    }
}

void CVersionCheck::Attempt()
{
    m_socket->abort();
    m_received.clear();
    m_readBack = {};
    m_timers.Start(TMR_VERIFY_REPLY, kVerifyReplyMs);
    m_socket->connectToHost(m_host, m_settings.zingPort);
}

void CVersionCheck::AttemptFailed(const QString& why)
{
    m_lastFailure = why;
    m_timers.Stop(TMR_VERIFY_REPLY);
    m_socket->abort();
    if (IsRunning())
        m_timers.Start(TMR_VERIFY_RETRY, kVerifyRetryMs);
}

void CVersionCheck::OnReply()
{
    m_received.append(m_socket->read(ZingFrames::kMaxReplyBytes));
    m_socket->skip(m_socket->bytesAvailable());
    const ZingFrames::ZingReply reply = ZingFrames::ParseZingReply(m_received);
    if (!reply.hasCode || reply.code != ZingFrames::kReplyVersion)
        return; // the rest may follow; the reply timer runs on
    m_timers.Stop(TMR_VERIFY_REPLY);
    m_socket->abort();
    const QString text = QString::fromLatin1(reply.payloadText);
    m_bootrom = ZingFrames::IsBootromText(text);
    m_readBack.reported[kComponentCm] = ZingFrames::CmVersionOf(text);
    ReadVersionFile();
}

void CVersionCheck::ReadVersionFile()
{
    const auto url = FtpUrl(m_host, m_settings.ftpPort, QStringLiteral("/tffs0/version.txt"));
    if (!url) {
        AttemptFailed(QStringLiteral("not a usable address: ") + m_host);
        return;
    }
    m_request = std::make_unique<CFtpEasy>(*url, m_settings.account, m_settings.ftpTimeoutSec);
    m_received.clear();
    m_request->setDownload([this](const char* data, size_t size) {
        if (m_received.size() > 65536)
            return false;
        m_received.append(data, static_cast<qsizetype>(size));
        return true;
    });
    const bool started = m_request->valid() && m_driver.Start(m_request->handle(), [this](CURLcode result) {
        const std::unique_ptr<CFtpEasy> request = std::move(m_request);
        if (result != CURLE_OK) {
            AttemptFailed(QStringLiteral("version.txt: ") +
                          (request->refusalCode() != 0 ? request->refusalText() : request->errorText(result)));
            return;
        }
        const CurrentVersionFile file = ParseCurrentVersionFile(QString::fromLatin1(m_received), m_bootrom);
        VersionReadBack readBack = m_readBack;
        readBack.answered = true;
        readBack.reported[kComponentSys] = file.sys.value_or(UnknownVersion());
        readBack.reported[kComponentIb] = file.ib.value_or(UnknownVersion());
        readBack.reported[kComponentAde] = file.ade.value_or(UnknownVersion());
        Finish(readBack);
    });
    if (!started) {
        m_request.reset();
        AttemptFailed(QStringLiteral("FTP could not be started"));
    }
}

void CVersionCheck::Finish(const VersionReadBack& readBack)
{
    const Done done = m_done;
    Stop();
    if (done)
        done(readBack);
}
