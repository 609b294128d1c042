#include "SatSim.h"
#include "support/Wait.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <csignal>
#include <gtest/gtest.h>
#include <optional>

// satctl exporter against SatSim in this process, scraped by a real
// Prometheus every second; the values are read back through Prometheus'
// query API, as a fleet's dashboards and alerts read them.
namespace {

constexpr int kScrapeMs = 1000;

quint16 FreePort()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    return server.serverPort();
}

class ExporterAgainstPrometheusTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        CSatSim::Options options;
        options.cmPort = 0;
        options.ibPort = 0;
        ASSERT_TRUE(sim.start(options));
    }
    void TearDown() override
    {
        for (QProcess* process : {&prometheus, &exporter}) {
            if (process->state() == QProcess::NotRunning)
                continue;
            process->terminate();
            if (!process->waitForFinished(10000))
                process->kill();
            process->waitForFinished(5000);
        }
    }

    static QProcessEnvironment Environment(const QTemporaryDir& home)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), home.path());
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        return environment;
    }

    // Starts the exporter on a port it picks, logged in as CAPTAIN with the
    // password from a file, as the user unit runs it.
    void launchExporter(const QByteArray& password)
    {
        QFile file(home.filePath(QStringLiteral("exporter-password")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(password + "\n");
        file.close();
        exporter.setProcessEnvironment(Environment(home));
        exporter.setWorkingDirectory(home.path());
        exporter.start(QStringLiteral(SATCTL_EXECUTABLE),
                       {QStringLiteral("exporter"), QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0"),
                        QStringLiteral("--address"), QStringLiteral("127.0.0.1"), QStringLiteral("--cm-port"),
                        QString::number(sim.cm().port()), QStringLiteral("--ib-port"), QString::number(sim.ib().port()),
                        QStringLiteral("--program-dir"), home.path(), QStringLiteral("--user"),
                        QStringLiteral("CAPTAIN"), QStringLiteral("--password-file"), file.fileName()});
    }

    // Waits for the exporter to say where it serves; false if it does not.
    bool startExporter(const QByteArray& password = "1234")
    {
        launchExporter(password);
        static const QRegularExpression where(QStringLiteral("http://127\\.0\\.0\\.1:(\\d+)/metrics"));
        const bool said = waitUntil(
            [&] {
                exporterOut += exporter.readAllStandardOutput();
                const QRegularExpressionMatch match = where.match(QString::fromUtf8(exporterOut));
                if (match.hasMatch())
                    exporterPort = match.captured(1).toUShort();
                return exporterPort != 0 || exporter.state() == QProcess::NotRunning;
            },
            20000);
        EXPECT_TRUE(said && exporterPort != 0)
            << exporterOut.toStdString() << exporter.readAllStandardError().toStdString();
        return exporterPort != 0;
    }

    // Waits for the exporter to end by itself: its exit code, -1 for a crash
    // or a signal, none while it runs on.
    std::optional<int> exporterExit(int timeoutMs)
    {
        if (!waitUntil([&] { return exporter.state() == QProcess::NotRunning; }, timeoutMs))
            return std::nullopt;
        return exporter.exitStatus() == QProcess::NormalExit ? exporter.exitCode() : -1;
    }

    bool startPrometheus()
    {
        prometheusPort = FreePort();
        const QString config = home.filePath(QStringLiteral("prometheus.yml"));
        QFile file(config);
        if (!file.open(QIODevice::WriteOnly))
            return false;
        file.write(QStringLiteral("global:\n"
                                  "  scrape_interval: 1s\n"
                                  "  scrape_timeout: 900ms\n"
                                  "scrape_configs:\n"
                                  "  - job_name: sattools\n"
                                  "    static_configs:\n"
                                  "      - targets: ['127.0.0.1:%1']\n"
                                  "        labels: {vessel: test}\n")
                       .arg(exporterPort)
                       .toUtf8());
        file.close();
        prometheus.setProcessChannelMode(QProcess::MergedChannels);
        prometheus.start(QStringLiteral("prometheus"),
                         {QStringLiteral("--config.file=") + config,
                          QStringLiteral("--storage.tsdb.path=") + home.filePath(QStringLiteral("tsdb")),
                          QStringLiteral("--web.listen-address=127.0.0.1:%1").arg(prometheusPort)});
        return prometheus.waitForStarted(10000);
    }

    std::optional<QByteArray> get(const QUrl& url)
    {
        QNetworkRequest request(url);
        request.setTransferTimeout(5000);
        QNetworkReply* reply = network.get(request);
        waitUntil([&] { return reply->isFinished(); }, 6000);
        std::optional<QByteArray> body;
        if (reply->isFinished() && reply->error() == QNetworkReply::NoError)
            body = reply->readAll();
        reply->deleteLater();
        return body;
    }

    QByteArray scrape()
    {
        return get(QUrl(QStringLiteral("http://127.0.0.1:%1/metrics").arg(exporterPort))).value_or("");
    }

    // The value of an instant query's single series; none when it has no
    // series (never scraped, or marked stale) or Prometheus is not ready.
    std::optional<double> query(const QString& expression)
    {
        QUrl url(QStringLiteral("http://127.0.0.1:%1/api/v1/query").arg(prometheusPort));
        QUrlQuery parameters;
        parameters.addQueryItem(QStringLiteral("query"), expression);
        url.setQuery(parameters);
        const std::optional<QByteArray> body = get(url);
        if (!body)
            return std::nullopt;
        const QJsonArray result =
            QJsonDocument::fromJson(*body)[QStringLiteral("data")][QStringLiteral("result")].toArray();
        if (result.size() != 1)
            return std::nullopt;
        return result[0][QStringLiteral("value")][1].toString().toDouble();
    }

    // Waits until the query gives the value (none: no series at all).
    bool waitForQuery(const QString& expression, std::optional<double> value, int timeoutMs)
    {
        std::optional<double> last;
        const bool seen = waitUntil([&] { return (last = query(expression)) == value; }, timeoutMs);
        EXPECT_TRUE(seen) << expression.toStdString() << " is " << (last ? std::to_string(*last) : "absent");
        return seen;
    }

    QTemporaryDir home;
    CSatSim sim;
    QProcess exporter;
    QProcess prometheus;
    QNetworkAccessManager network;
    QByteArray exporterOut;
    quint16 exporterPort = 0;
    quint16 prometheusPort = 0;
};

TEST_F(ExporterAgainstPrometheusTest, PrometheusFollowsTheTerminalThroughAnOutage)
{
    // The module's REC level, as its signal report gives it.
    sim.control(QStringLiteral("modem signal 57 T1X"));
    sim.control(QStringLiteral("modem interval 500"));
    sim.control(QStringLiteral("board interval 500"));
    const int rec = sim.commModule().signalLevel();
    ASSERT_TRUE(startExporter());
    ASSERT_TRUE(waitUntil([&] { return scrape().contains("\nsat_up 1\n"); }, 20000)) << scrape().toStdString();

    // The exposition is what promtool accepts.
    ASSERT_TRUE(waitUntil([&] { return scrape().contains("sat_terminal_info{"); }, 10000)) << scrape().toStdString();
    const QByteArray metrics = scrape();
    QProcess promtool;
    promtool.setProcessChannelMode(QProcess::MergedChannels);
    promtool.start(QStringLiteral("promtool"), {QStringLiteral("check"), QStringLiteral("metrics")});
    ASSERT_TRUE(promtool.waitForStarted(10000));
    promtool.write(metrics);
    promtool.closeWriteChannel();
    ASSERT_TRUE(waitUntil([&] { return promtool.state() == QProcess::NotRunning; }, 20000));
    EXPECT_EQ(promtool.exitCode(), 0) << promtool.readAll().toStdString() << metrics.toStdString();
    EXPECT_TRUE(promtool.readAll().trimmed().isEmpty()) << "promtool has remarks";

    ASSERT_TRUE(startPrometheus());
    ASSERT_TRUE(waitForQuery(QStringLiteral("sat_signal_rec_level{vessel=\"test\"}"), rec, 30000))
        << prometheus.readAll().toStdString();
    EXPECT_TRUE(waitForQuery(QStringLiteral("sat_link_up{channel=\"cm\"}"), 1, 5000));
    EXPECT_TRUE(waitForQuery(QStringLiteral("sat_eirp_dbw"), sim.board().model().status.eirp / 10.0, 5000));
    EXPECT_TRUE(waitForQuery(QStringLiteral("sat_registered{domain=\"ps\"}"), 1, 5000));
    EXPECT_TRUE(waitForQuery(
        QStringLiteral("count(sat_terminal_info{serial=\"%1\"})").arg(sim.board().model().versions.serial), 1, 5000));
    const std::optional<double> lastReport = query(QStringLiteral("sat_last_report_timestamp_seconds"));
    ASSERT_TRUE(lastReport.has_value());

    // The terminal goes away: the next scrape after the loss shows the links
    // at 0 and the terminal's values gone (stale), not their last value.
    sim.control(QStringLiteral("down all"));
    QElapsedTimer outage;
    outage.start();
    ASSERT_TRUE(waitForQuery(QStringLiteral("sum(sat_link_up)"), 0, 10000));
    EXPECT_TRUE(waitForQuery(QStringLiteral("sat_up"), 0, 1000));
    EXPECT_TRUE(waitForQuery(QStringLiteral("sat_signal_rec_level"), std::nullopt, 1000));
    EXPECT_TRUE(waitForQuery(QStringLiteral("sat_eirp_dbw"), std::nullopt, 1000));
    // One scrape interval for the scrape that sees the loss, one for the
    // query's own round trip and Prometheus' append.
    EXPECT_LT(outage.elapsed(), 2 * kScrapeMs + 500);
    // When the last report came stays there, and stops moving.
    const std::optional<double> stopped = query(QStringLiteral("sat_last_report_timestamp_seconds"));
    ASSERT_TRUE(stopped.has_value());
    EXPECT_GE(*stopped, *lastReport);
    EXPECT_TRUE(waitUntil(
        [&] {
            const std::optional<double> age = query(QStringLiteral("time() - sat_last_report_timestamp_seconds"));
            return age && *age > 2; // four of the terminal's report intervals
        },
        5000));

    // Back again: the exporter reconnects by itself.
    sim.control(QStringLiteral("up all"));
    EXPECT_TRUE(waitForQuery(QStringLiteral("sat_up"), 1, 20000));
    EXPECT_TRUE(waitForQuery(QStringLiteral("sat_signal_rec_level"), rec, 10000));
    EXPECT_TRUE(waitForQuery(QStringLiteral("sat_link_losses_total"), 2, 5000));
}

TEST_F(ExporterAgainstPrometheusTest, AWrongPasswordServesNothing)
{
    // As satctl status: refused at the login, exit 1 with the notice; the
    // password given is not echoed.
    launchExporter("9999");
    const std::optional<int> exitCode = exporterExit(60000);
    ASSERT_TRUE(exitCode.has_value()) << "the exporter runs on without a login";
    EXPECT_EQ(*exitCode, 1);
    const QByteArray err = exporter.readAllStandardError();
    EXPECT_TRUE(err.contains("[0999]")) << err.toStdString();
    EXPECT_FALSE(err.contains("9999"));
    EXPECT_FALSE(exporter.readAllStandardOutput().contains("/metrics"));
}

TEST_F(ExporterAgainstPrometheusTest, ALoginTheReturningBoardRefusesEndsTheRun)
{
    sim.control(QStringLiteral("board interval 500"));
    ASSERT_TRUE(startExporter());
    ASSERT_TRUE(waitUntil([&] { return scrape().contains("\nsat_up 1\n"); }, 20000)) << scrape().toStdString();

    // The account's code changes while the terminal is away: the board's next
    // user table refuses the login, and nothing it reports is shown.
    sim.control(QStringLiteral("down all"));
    ASSERT_TRUE(waitUntil([&] { return scrape().contains("sat_link_up{channel=\"ib\"} 0"); }, 10000));
    for (CSimBoardModel::User& user : sim.board().model().users)
        if (user.name == "CAPTAIN")
            user.code = "4321";
    sim.control(QStringLiteral("up all"));
    const std::optional<int> exitCode = exporterExit(30000);
    ASSERT_TRUE(exitCode.has_value()) << "the exporter runs on without a login";
    EXPECT_EQ(*exitCode, 1);
    const QByteArray err = exporter.readAllStandardError();
    EXPECT_TRUE(err.contains("[0999]")) << err.toStdString();
}

TEST_F(ExporterAgainstPrometheusTest, TermAndIntStopItCleanly)
{
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        exporterPort = 0;
        exporterOut.clear();
        ASSERT_TRUE(startExporter());
        ASSERT_TRUE(waitUntil([&] { return scrape().contains("\nsat_up 1\n"); }, 20000)) << scrape().toStdString();
        ASSERT_GT(sim.cm().clientCount(), 0);
        ASSERT_GT(sim.ib().clientCount(), 0);
        ASSERT_EQ(::kill(static_cast<pid_t>(exporter.processId()), signal), 0);
        const std::optional<int> exitCode = exporterExit(20000);
        ASSERT_TRUE(exitCode.has_value()) << "the exporter runs on after the signal";
        EXPECT_EQ(*exitCode, 0) << exporter.readAllStandardError().toStdString();
        // Both channels closed; nothing serves /metrics any more.
        EXPECT_TRUE(waitUntil([&] { return sim.cm().clientCount() == 0 && sim.ib().clientCount() == 0; }, 5000));
        EXPECT_TRUE(scrape().isEmpty());
    }
}
} // namespace
