// "signature.conf": whatever the file holds, the settings read from it are
// the defaults or a signature that fits a message (at most 140 7-bit codes,
// or 70 UCS2 characters), so the composer's counter never goes negative; and
// what the page writes back for them reads back with the same choices, and
// the same text once written (a UCS2 signature at once).
//
// Input: the file's bytes.

#include "FuzzSupport.h"

#include "sms/SmsCodec.h"
#include "sms/SmsLocalSettings.h"

#include <QDir>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Fuzz::EnsureApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = QDir(Fuzz::ScratchDir()).filePath(QLatin1String(SmsLocalSettings::kFileName));
    {
        QFile file(path);
        FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    const SmsLocalSettings read = SmsLocalSettings::Load(path);
    QFile::remove(path);

    if (read.gsm7) {
        FUZZ_CHECK(read.length == read.codes.size());
        FUZZ_CHECK(read.length <= SmsLocalSettings::kMaxSignatureChars);
        for (char code : read.codes)
            FUZZ_CHECK(quint8(code) <= 0x7F);
    } else {
        FUZZ_CHECK(read.codes.isEmpty());
        FUZZ_CHECK(read.length == read.text.size());
        FUZZ_CHECK(read.length <= SmsLocalSettings::kMaxUcs2Signature);
    }
    FUZZ_CHECK(SmsCompose::MaxCount(read) >= 0);

    // Saved as the page saves it and read again: the same choices, and from
    // the second round on the same signature (7-bit text may map to other
    // codes once, e.g. a code without a character of its own).
    const SmsLocalSettings again =
        SmsLocalSettings::Parse(SmsLocalSettings::Format(read.gsm7, read.signatureOn, read.text));
    FUZZ_CHECK(again.gsm7 == read.gsm7 && again.signatureOn == read.signatureOn);
    if (!read.gsm7)
        FUZZ_CHECK(again.text == read.text);
    const SmsLocalSettings third =
        SmsLocalSettings::Parse(SmsLocalSettings::Format(again.gsm7, again.signatureOn, again.text));
    FUZZ_CHECK(third.text == again.text && third.codes == again.codes && third.length == again.length);
    return 0;
}
