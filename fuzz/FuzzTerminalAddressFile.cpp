// "cmip.conf": whatever the file holds, the address read from it is one line
// of at most 19 characters, and an address written reads back unchanged.
//
// Input: the file's bytes. Its first four bytes also serve as the octets of
// an address to write and read back.

#include "FuzzSupport.h"

#include "link/TerminalAddressFile.h"

#include <QFile>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Fuzz::EnsureApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString dir = Fuzz::ScratchDir();
    const QString path = TerminalAddressFile::PathIn(dir);
    {
        QFile file(path);
        FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    const QString address = TerminalAddressFile::Read(dir);
    FUZZ_CHECK(address.size() <= TerminalAddressFile::kMaxAddressChars);
    FUZZ_CHECK(!address.contains(u'\r') && !address.contains(u'\n'));
    if (size == 0)
        FUZZ_CHECK(address == QLatin1String(TerminalAddressFile::kFactoryAddress));
    else
        FUZZ_CHECK(address == QString::fromLatin1(reinterpret_cast<const char*>(data),
                                                  qsizetype(qMin<size_t>(size, TerminalAddressFile::kMaxAddressChars)))
                                  .section(u'\r', 0, 0)
                                  .section(u'\n', 0, 0));

    if (size >= 4) {
        FUZZ_CHECK(TerminalAddressFile::Save(dir, data[0], data[1], data[2], data[3]));
        FUZZ_CHECK(TerminalAddressFile::Read(dir) ==
                   QStringLiteral("%1.%2.%3.%4").arg(data[0]).arg(data[1]).arg(data[2]).arg(data[3]));
    }
    QFile::remove(path);
    return 0;
}
