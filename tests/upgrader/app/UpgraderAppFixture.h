#pragma once

#include "RecordingUpgraderDialogs.h"
#include "SatSim.h"
#include "app/UpgraderOptions.h"
#include "app/frmMain.h"
#include "ftp/FtpServerFixture.h"
#include "support/VirtualOneShotTimers.h"
#include "support/Wait.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

// SatUpgrader's window in a temporary working directory holding a package
// (SYS 12.03: CM 2.10.5, IB 01.03, ADE 03.05), against SatSim's command link
// and a pyftpdlib server whose flash holds an older system (SYS 12.01: CM
// 2.10.4, IB 01.02, ADE 03.04). Everything is on 127.0.0.1; the window's
// timers run on virtual time.
class UpgraderAppFixture : public ::testing::Test {
  protected:
    static QByteArray Pattern(int size, char seed)
    {
        QByteArray bytes(size, '\0');
        for (int i = 0; i < size; ++i)
            bytes[i] = static_cast<char>(seed + i * 7);
        return bytes;
    }

    void SetUp() override
    {
        ASSERT_TRUE(work.isValid());
        CSatSim::Options options;
        options.cmPort = 0;
        options.ibPort = 0;
        options.zingPort = 0;
        ASSERT_TRUE(sim.start(options));

        writeLocal(QStringLiteral("version.txt"), "SYS, 12.03\r\n");
        writeLocal(QStringLiteral("12.03/skylan_2_10_5.bin"), cmImage);
        writeLocal(QStringLiteral("12.03/fib0103.glo"), ibImage);
        writeLocal(QStringLiteral("12.03/ade0305.kro"), adeImage);
        // The terminal's address as the operator left it.
        QSettings ini(work.filePath(QStringLiteral("SatUpgrader.ini")), QSettings::IniFormat);
        ini.setValue(QStringLiteral("NETWORK/IP"), QStringLiteral("127.0.0.1"));
        ini.setValue(QStringLiteral("NETWORK/OIU_IP"), QStringLiteral("127.0.0.1"));
        ini.sync();
        startFtp();
    }

    // quirks: those of scripts/ftp-server.py ("no-cwd-root,log").
    void startFtp(int cutAfterBytes = 0, const QString& quirks = {})
    {
        ftp = std::make_unique<CFtpServerProcess>(cutAfterBytes, FtpServerAccount{}, quirks);
        ASSERT_TRUE(ftp->running()) << ftp->errors().toStdString();
        ftp->put(QStringLiteral("tffs0/version.txt"), "SYS, 12.01\r\nIB, 01.02\r\nADE, 03.04\r\nCM, 2.10.4\r\n");
        ftp->put(QStringLiteral("tffs0/image.txt"), "/bin/skylan_2_10_4.bin");
        ftp->put(QStringLiteral("tffs0/bin/skylan_2_10_4.bin"), "running image");
        ftp->put(QStringLiteral("tffs0/bin/skylan_old.bin"), "older image");
        ftp->put(QStringLiteral("tffs0/bin/fib0102.glo"), "old ib");
        ftp->put(QStringLiteral("tffs0/bin/ade0304.kro"), "old ade");
        ftp->put(QStringLiteral("tffs0/bin/README"), "not firmware");
        // After a reset the terminal runs the image its image.txt names.
        sim.zing().setFlashDir(ftp->path(QString()));
    }

    void writeLocal(const QString& relative, const QByteArray& contents)
    {
        const QString path = work.filePath(relative);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(contents);
    }

    QByteArray readLocal(const QString& relative) const
    {
        QFile file(work.filePath(relative));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    UpgraderOptions options()
    {
        UpgraderOptions options;
        options.zingPort = sim.zing().port();
        options.ftpPort = ftp ? ftp->port() : 1;
        options.oiuPort = 1; // no OIU answers here
        options.oiuFtpPort = 1;
        options.fallbackAddress = QStringLiteral("127.0.0.1");
        options.workingDirectory = work.path();
        return options;
    }

    frmMain& makeWindow(const UpgraderOptions& opts)
    {
        window = std::make_unique<frmMain>(opts, dialogs, timers);
        window->show();
        return *window;
    }
    frmMain& makeWindow() { return makeWindow(options()); }

    // Starts the program and waits for the first version retrieval to end.
    void startAndRetrieve()
    {
        makeWindow();
        ASSERT_TRUE(window->Startup());
        ASSERT_TRUE(waitIdle());
    }

    bool waitIdle(int timeoutMs = 20000)
    {
        return waitUntil([&] { return !window->flow().IsOperationRunning() && !window->busy(); }, timeoutMs);
    }

    template <typename T> T* control(const QString& name) const { return window->findChild<T*>(name); }
    QString text(const QString& name) const
    {
        const auto* box = control<QLineEdit>(name);
        return box ? box->text() : QStringLiteral("<no %1>").arg(name);
    }
    QString status() const { return text(QStringLiteral("sbUpgrade")); }

    QStringList logLines() const
    {
        return QString::fromLatin1(readLocal(QStringLiteral("SatUpgrader_Log.txt"))).split(QStringLiteral("\r\n"));
    }
    // Log lines without their time stamp ("date time: ").
    QStringList logTexts() const
    {
        QStringList texts;
        for (const QString& line : logLines()) {
            const qsizetype at = line.indexOf(QStringLiteral(": "));
            texts << (at < 0 ? line : line.mid(at + 2));
        }
        return texts;
    }
    QString iniValue(const QString& key) const
    {
        return QSettings(work.filePath(QStringLiteral("SatUpgrader.ini")), QSettings::IniFormat).value(key).toString();
    }

    const QByteArray cmImage = Pattern(250, 'a');
    const QByteArray ibImage = Pattern(130, 'k');
    const QByteArray adeImage = Pattern(99, 'q');

    QTemporaryDir work;
    CSatSim sim;
    std::unique_ptr<CFtpServerProcess> ftp;
    CVirtualOneShotTimers timers;
    CRecordingUpgraderDialogs dialogs;
    std::unique_ptr<frmMain> window;
};
