#include "ftp/FtpRoutines.h"

#include "core/UpgraderShell.h"
#include "core/UpgraderState.h"
#include "ftp/CurlMultiDriver.h"
#include "ftp/FtpEasy.h"
#include "ftp/FtpErrors.h"
#include "ftp/FtpUrl.h"

#include <QFile>

namespace {
QString number(int code)
{
    return QString::number(code);
}
} // namespace

CFtpRoutines::CFtpRoutines(IUpgraderShell& shell, UpgraderState& state, CCurlMultiDriver& driver,
                           IFtpFailureSink& failures)
    : m_shell(shell), m_state(state), m_driver(driver), m_failures(failures)
{
}

bool CFtpRoutines::FtpUploadFile(const QString& host, const QString& user, const QString& password,
                                 const QString& remoteDirectory, const QString& remoteName, const QString& localPath,
                                 bool showProgress)
{
    m_shell.LogMsg(kLogTrace, QStringLiteral("[ function call ] : Calling FtpUploadFile()"));
    const auto url = FtpUrl(host, m_port, remoteDirectory + remoteName);
    if (!url) {
        // A name that could end the command line is never sent.
        m_shell.LogMsg(kLogError,
                       QStringLiteral("[ FTP Error ] : open remote file failed ") + number(CURLE_URL_MALFORMAT));
        m_state.uploadFailed = true;
        m_failures.OccureError(QStringLiteral("Upload file failed."));
        return false;
    }
    // The local file is opened before connecting, so that a missing file
    // never leaves an empty one on the terminal.
    QFile local(localPath);
    if (!local.open(QIODevice::ReadOnly)) {
        m_shell.LogMsg(kLogError,
                       QStringLiteral("[ FTP Error ] : open local file ") + localPath + QStringLiteral(" failed"));
        m_state.uploadFailed = true;
        m_failures.OccureError(QStringLiteral("Upload file failed."));
        return false;
    }
    const qint64 length = local.size();

    FtpTransferMode mode = m_mode;
    for (bool firstTry = true;; firstTry = false) {
        CFtpEasy request(*url, FtpAccount{user, password}, m_responseTimeoutSec);
        if (!request.valid()) {
            m_shell.LogMsg(kLogError, QStringLiteral("[ FTP Error ] :  connection failure for uploading file"));
            m_state.uploadFailed = true;
            return false;
        }
        bool connected = false;
        bool started = false;
        auto noteConnected = [&] {
            if (connected || !request.loggedIn())
                return;
            connected = true;
            m_shell.LogMsg(kLogTrace, QStringLiteral("[ FTP Command Complete ] : connection for uploading ") +
                                          localPath + QStringLiteral(" file succeed"));
        };
        auto noteStarted = [&] {
            if (started)
                return;
            // The server accepted the file: from here on it is the transfer.
            started = true;
            m_shell.SetProgressRange(length);
            m_shell.SetProgressValue(0);
            m_shell.SetBusy(true);
            m_shell.EnableControls(false);
        };
        // curl moves the data in its own buffer sizes; the bar follows the bytes
        // actually sent.
        request.setUpload(&local, length, [&](qint64 sent) {
            noteConnected();
            if (!request.dataStarted())
                return;
            noteStarted();
            m_shell.SetProgressValue(sent);
        });
        request.setTransferMode(mode);
        const CURLcode result = m_driver.Run(request.handle());
        if (firstTry && IsRefusedDataConnection(result, request.loggedIn(), request.refusalCode()) && local.seek(0)) {
            mode = FallBackFrom(mode);
            continue;
        }

        if (result == CURLE_OK) {
            KeepWorkingMode(mode);
            noteConnected();
            noteStarted();
            if (showProgress)
                m_shell.SetProgressValue(length);
            m_shell.SetBusy(false);
            return true;
        }

        noteConnected();
        switch (ClassifyFailedStage(result, request.loggedIn(), request.dataStarted())) {
        case FtpFailedStage::Connect:
            m_shell.LogMsg(kLogError, QStringLiteral("[ FTP Error ] :  connection for uploading ") + localPath +
                                          QStringLiteral(" failed ") + number(result));
            break;
        case FtpFailedStage::OpenRemote:
            m_shell.LogMsg(kLogError, QStringLiteral("[ FTP Error ] : open remote file failed ") + number(result));
            break;
        case FtpFailedStage::Transfer:
            m_shell.LogMsg(kLogError, QStringLiteral("[ FTP Error ] : write remote file failed ") + number(result));
            break;
        }
        m_state.uploadFailed = true;
        m_failures.OccureError(QStringLiteral("Upload file failed."));
        return false;
    }
}

FtpTransferMode CFtpRoutines::FallBackFrom(FtpTransferMode tried)
{
    const FtpTransferMode other = OtherTransferMode(tried);
    m_shell.LogMsg(kLogTrace, QStringLiteral("[ status ] : FTP data connection refused in ") + TransferModeName(tried) +
                                  QStringLiteral(" mode, trying ") + TransferModeName(other) + QStringLiteral(" mode"));
    return other;
}

bool CFtpRoutines::FtpDownloadFile(const QString& host, const QString& user, const QString& password,
                                   const QString& remotePath, const QString& localPath)
{
    m_shell.LogMsg(kLogTrace, QStringLiteral("[ function call ] : Calling FtpDownloadFile()"));
    const auto url = FtpUrl(host, m_port, remotePath);
    if (!url) {
        m_shell.LogMsg(kLogError,
                       QStringLiteral("[ FTP Error ] : open remote file failed ") + number(CURLE_URL_MALFORMAT));
        m_state.downloadFailed = true;
        m_failures.OccureError(QStringLiteral("Download file failed."));
        return false;
    }
    FtpTransferMode mode = m_mode;
    for (bool firstTry = true;; firstTry = false) {
        CFtpEasy request(*url, FtpAccount{user, password}, m_responseTimeoutSec);
        if (!request.valid()) {
            m_shell.LogMsg(kLogError, QStringLiteral("[ FTP Error ] :  connection failure for downloading file"));
            m_state.downloadFailed = true;
            return false;
        }
        // The local file is created once the server sends the file, so that a
        // missing remote file leaves no empty local one.
        QFile local(localPath);
        bool localFailed = false;
        qint64 received = 0;
        auto openLocal = [&] {
            if (local.isOpen())
                return true;
            m_shell.LogMsg(kLogTrace, QStringLiteral("[ FTP Command Complete ] : connection for downloading ") +
                                          localPath + QStringLiteral(" file succeed"));
            if (!local.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
                localFailed = true;
                return false;
            }
            m_shell.SetBusy(true);
            m_shell.EnableControls(false);
            return true;
        };
        request.setDownload([&](const char* data, size_t size) {
            if (!openLocal())
                return false;
            if (local.write(data, static_cast<qint64>(size)) != static_cast<qint64>(size)) {
                localFailed = true;
                return false;
            }
            received += static_cast<qint64>(size);
            return true;
        });
        request.setTransferMode(mode);
        const CURLcode result = m_driver.Run(request.handle());
        // Nothing has arrived when the data connection never stood.
        if (firstTry && !local.isOpen() && IsRefusedDataConnection(result, request.loggedIn(), request.refusalCode())) {
            mode = FallBackFrom(mode);
            continue;
        }

        if (result == CURLE_OK) {
            KeepWorkingMode(mode);
            if (received == 0) {
                // An empty file counts as failed, without a box.
                openLocal();
                local.close();
                m_state.downloadFailed = true;
                return false;
            }
            local.close();
            m_shell.SetBusy(false);
            return true;
        }

        if (localFailed) {
            m_shell.LogMsg(kLogError, QStringLiteral("[ FTP Error ] : download file failed"));
        } else {
            switch (ClassifyFailedStage(result, request.loggedIn(), request.dataStarted())) {
            case FtpFailedStage::Connect:
                m_shell.LogMsg(kLogError, QStringLiteral("[ FTP Error ] :  connection for downloading ") + localPath +
                                              QStringLiteral(" failed ") + number(result));
                m_state.downloadConnectFailed = true;
                break;
            case FtpFailedStage::OpenRemote:
                m_shell.LogMsg(kLogError, QStringLiteral("[ FTP Error ] : open remote file failed ") + number(result));
                break;
            case FtpFailedStage::Transfer:
                m_shell.LogMsg(kLogError, QStringLiteral("[ FTP Error ] : download file failed"));
                break;
            }
        }
        // A partial file is worse than none.
        if (local.isOpen()) {
            local.close();
            local.remove();
        }
        m_state.downloadFailed = true;
        m_failures.OccureError(QStringLiteral("Download file failed."));
        return false;
    }
}

bool CFtpRoutines::DeleteFtpFile(const QString& host, const QString& user, const QString& password,
                                 const QString& remoteDirectory, const QString& name)
{
    m_shell.LogMsg(kLogTrace, QStringLiteral("[ function call ] : Calling DeleteFtpFile()"));
    m_state.deleteFailed = false;
    const QString path = remoteDirectory + name;
    const auto url = FtpUrl(host, m_port, QString());
    if (!url || !IsSafeFtpArgument(path)) {
        m_shell.LogMsg(kLogError, QStringLiteral("[ FTP Error ] : delete ") + name + QStringLiteral(" failed ") +
                                      number(CURLE_URL_MALFORMAT));
        m_state.deleteFailed = true;
        return false;
    }
    CFtpEasy request(*url, FtpAccount{user, password}, m_responseTimeoutSec);
    if (!request.valid()) {
        m_shell.LogMsg(kLogError, QStringLiteral("[ FTP Error ] :  connection failure for deleting file"));
        m_state.deleteFailed = true;
        return false;
    }
    request.setNoTransfer();
    request.setCommands({QByteArrayLiteral("DELE ") + path.toUtf8()});
    const CURLcode result = m_driver.Run(request.handle());

    if (request.loggedIn())
        m_shell.LogMsg(kLogTrace, QStringLiteral("[ FTP Command Complete ] : connection for ") + name +
                                      QStringLiteral(" file succeed"));
    if (result == CURLE_OK) {
        m_shell.LogMsg(kLogTrace, QStringLiteral("[ FTP Command Complete ] : delete ") + name +
                                      QStringLiteral(" file successfully"));
        return true;
    }
    if (ClassifyFailedStage(result, request.loggedIn(), false) == FtpFailedStage::Connect)
        m_shell.LogMsg(kLogError, QStringLiteral("[ FTP Error ] :  connection for deleteting ") + name +
                                      QStringLiteral(" failed ") + number(result));
    else
        m_shell.LogMsg(kLogError,
                       QStringLiteral("[ FTP Error ] : delete ") + name + QStringLiteral(" failed ") + number(result));
    m_state.deleteFailed = true;
    return false;
}
