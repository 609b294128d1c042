// "SatLauncher.ini": whatever the file holds, the maintenance accounts and
// the history's retention read from it are usable: a retention of 1 to 3650
// days, and the factory accounts when the file holds no account keys.
//
// Input: the file's bytes.

#include "FuzzSupport.h"

#include "core/LoginCheck.h"
#include "data/IbStore.h"
#include "history/HistoryRecorder.h"

#include <QDir>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Fuzz::EnsureApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A folder of its own for every input: QSettings keeps what it parsed of
    // a file by name and checks only the file's size and time stamp.
    static int run = 0;
    const QString dir = Fuzz::ScratchDir() + QString::number(++run) + QLatin1Char('/');
    FUZZ_CHECK(QDir().mkpath(dir));
    const QString path = dir + QLatin1String(MaintenanceAccounts::kFileName);
    {
        QFile file(path);
        FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    const QByteArray content(reinterpret_cast<const char*>(data), qsizetype(size));

    const MaintenanceAccounts accounts = MaintenanceAccounts::Load(dir);
    const MaintenanceAccounts factory;
    if (!content.contains("Name") && !content.contains("Code") && !content.contains("name") &&
        !content.contains("code") && !content.contains('%')) {
        for (auto [got, want] :
             {std::pair{&accounts.first, &factory.first}, std::pair{&accounts.second, &factory.second},
              std::pair{&accounts.fallback, &factory.fallback}})
            FUZZ_CHECK(got->name == want->name && got->code == want->code);
    }
    // Rights are not read from the file.
    for (auto [got, want] : {std::pair{&accounts.first, &factory.first}, std::pair{&accounts.second, &factory.second},
                             std::pair{&accounts.fallback, &factory.fallback}})
        FUZZ_CHECK(got->standardRight == want->standardRight && got->streamingRight == want->streamingRight &&
                   got->multiRight == want->multiRight);
    CIbStore terminal;
    accounts.ApplyTo(terminal);
    FUZZ_CHECK(terminal.maintenanceUsers[1].name == accounts.first.name &&
               terminal.maintenanceUsers[2].code == accounts.second.code);

    const HistorySettings history = HistorySettings::Load(dir, QString());
    FUZZ_CHECK(history.retentionDays >= 1 && history.retentionDays <= 3650);
    if (!content.contains("Retention") && !content.contains("retention") && !content.contains('%'))
        FUZZ_CHECK(history.retentionDays == HistorySettings::kDefaultRetentionDays);

    QFile::remove(path);
    QDir().rmdir(dir);
    return 0;
}
