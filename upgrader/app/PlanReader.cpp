/*
 * Collects what the upgrade plan needs from the terminal's flash through FTP requests that run one
 * after another. Each goes through Fetch, which tells a server's refusal from a failed connection
 * or transfer. A refusal of the image file or the name listing counts as nothing there, any other
 * failure of these two ends the survey, and the long listing is optional.
 */
#include "app/PlanReader.h"

#include "ftp/CurlMultiDriver.h"
#include "ftp/FtpEasy.h"
#include "ftp/FtpUrl.h"

namespace {
const QString kBinDirectory = QStringLiteral("/tffs0/bin/");
// A listing or image file longer than this is not the terminal's.
constexpr qsizetype kMaxSurveyBytes = 1 << 20;
} // namespace

CPlanReader::CPlanReader(CCurlMultiDriver& driver, const FtpAccount& account, quint16 port, int responseTimeoutSec)
    : m_driver(driver), m_account(account), m_port(port), m_responseTimeoutSec(responseTimeoutSec)
{
}

CPlanReader::Fetched CPlanReader::Fetch(const QString& host, const QString& path, Kind kind)
{
    Fetched fetched;
    const auto url = FtpUrl(host, m_port, path);
    if (!url) {
        fetched.failure = QStringLiteral("not a usable address: ") + host;
        return fetched;
    }
    CFtpEasy request(*url, m_account, m_responseTimeoutSec);
    if (!request.valid()) {
        fetched.failure = QStringLiteral("FTP could not be started");
        return fetched;
    }
    QByteArray received;
    // A chunk that would take the total past 1048576 bytes is turned down whole, so received never
    // grows beyond the limit.
    const auto collect = [&](const char* data, size_t size) {
        if (received.size() + static_cast<qsizetype>(size) > kMaxSurveyBytes)
            return false;
        received.append(data, static_cast<qsizetype>(size));
        return true;
    };
    // A long listing has no setter of its own: its path ends in a slash, for which libcurl sends
    // LIST instead of RETR.
    if (kind == Kind::NameListing)
        request.setNameListing(collect);
    else
        request.setDownload(collect);
    const CURLcode result = m_driver.Run(request.handle());
    if (result == CURLE_OK) {
        fetched.ok = true;
        // Latin-1 maps each byte to one character, so no byte can fail to decode.
        fetched.text = QString::fromLatin1(received);
        return fetched;
    }
    // The login test matters because a rejected login also answers with a 5xx code, as a missing
    // file does.
    fetched.refused = request.loggedIn() && request.refusalCode() >= 500;
    // The server's own words are preferred; the curl error text serves when there was no refusing
    // reply.
    fetched.failure = request.refusalCode() != 0 ? request.refusalText() : request.errorText(result);
    return fetched;
}

FlashSurvey CPlanReader::Read(const QString& host)
{
    FlashSurvey survey;
    // In the account's start directory, as the upgrade fetches it.
    const Fetched image = Fetch(host, QStringLiteral("image.txt"), Kind::File);
    // A terminal without image.txt is a valid finding and leaves imageFileFound false.
    if (!image.ok && !image.refused) {
        survey.failure = QStringLiteral("image.txt: ") + image.failure;
        return survey;
    }
    survey.imageFileFound = image.ok;
    survey.imageText = image.text;

    const Fetched names = Fetch(host, kBinDirectory, Kind::NameListing);
    if (!names.ok && !names.refused) {
        survey.failure = kBinDirectory + QStringLiteral(": ") + names.failure;
        return survey;
    }
    survey.nameListing = names.text;
    // If this fails, longListing stays unset and the plan is made without file sizes and free
    // space.
    const Fetched details = Fetch(host, kBinDirectory, Kind::LongListing);
    if (details.ok)
        survey.longListing = details.text;
    survey.ok = true;
    return survey;
}
