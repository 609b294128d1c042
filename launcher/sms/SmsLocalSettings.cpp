#include "SmsLocalSettings.h"

#include "core/EventLog.h"
#include "sms/SmsCodec.h"

#include <QFile>
#include <QSaveFile>
#include <cctype>

namespace {
// Each group of `width` hex digits as one value; false on anything else.
bool hexGroups(const QByteArray& hex, int width, QList<uint>& values)
{
    if (hex.size() % width != 0)
        return false;
    for (qsizetype at = 0; at < hex.size(); at += width) {
        uint value = 0;
        for (char c : hex.mid(at, width)) {
            const int digit = QByteArray("0123456789ABCDEF").indexOf(char(std::toupper(static_cast<unsigned char>(c))));
            if (digit < 0)
                return false;
            value = value * 16 + uint(digit);
        }
        values.append(value);
    }
    return true;
}
} // namespace

SmsLocalSettings SmsLocalSettings::Parse(const QByteArray& fileText)
{
    QByteArray line = fileText.left(kMaxLineChars);
    const qsizetype end = line.indexOf('\n');
    if (end >= 0)
        line.truncate(end);
    if (line.endsWith('\r'))
        line.chop(1);
    if (line.size() < 2 || line[1] != ',' || line[0] < '0' || line[0] > '3')
        return {};
    SmsLocalSettings settings;
    const int mode = line[0] - '0';
    settings.signatureOn = mode == 1 || mode == 3;
    settings.gsm7 = mode < 2;
    QList<uint> values;
    // A Unicode signature of 70 characters fills the line; anything written
    // beyond it is not read.
    const QByteArray hex = settings.gsm7 ? line.mid(2) : line.mid(2).left(kMaxUcs2Signature * 4);
    if (!hexGroups(hex, settings.gsm7 ? 2 : 4, values))
        return {};
    if (settings.gsm7) {
        for (uint code : values) {
            if (code > 0x7F)
                return {};
            settings.codes.append(char(code));
        }
        settings.text = SmsCodec::SmsToDisplayText(false, {}, settings.codes);
        settings.length = int(settings.codes.size());
    } else {
        for (uint unit : values)
            settings.text.append(QChar(char16_t(unit)));
        settings.length = int(settings.text.size());
    }
    return settings;
}

QByteArray SmsLocalSettings::Format(bool gsm7, bool signatureOn, const QString& signature)
{
    const QString text = signature.left(kMaxSignatureChars);
    QByteArray line;
    line.append(char('0' + (gsm7 ? 0 : 2) + (signatureOn ? 1 : 0)));
    line.append(',');
    if (gsm7) {
        for (char code : SmsCodec::TextToGsm7(text))
            line.append(QByteArray::number(quint8(code), 16).rightJustified(2, '0').toUpper());
    } else {
        for (QChar unit : text)
            line.append(QByteArray::number(unit.unicode(), 16).rightJustified(4, '0').toUpper());
    }
    return line;
}

SmsLocalSettings SmsLocalSettings::Load(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return Parse(file.read(kMaxLineChars));
}

bool SmsLocalSettings::Save(const QString& path, bool gsm7, bool signatureOn, const QString& signature)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(Format(gsm7, signatureOn, signature));
    return file.commit();
}

namespace SmsCompose {

int MaxCount(const SmsLocalSettings& settings)
{
    const int max = settings.gsm7 ? SmsCodec::kMaxSeptets : SmsCodec::kMaxUcs2Chars;
    return settings.signatureOn ? max - settings.length : max;
}

Counted Count(const QString& text, int maxCount)
{
    Counted counted;
    const QString read = text.left(kMaxReadChars);
    for (qsizetype i = 0; i < read.size(); ++i) {
        if (read[i] == QLatin1Char('\r')) {
            ++counted.crCount;
            continue;
        }
        if (counted.count == maxCount) {
            counted.cut = true;
            counted.text = read.left(i);
            return counted;
        }
        ++counted.count;
    }
    counted.cut = read.size() != text.size();
    counted.text = read;
    return counted;
}

bool IsNumber(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isDigit() && c.unicode() < 0x80)
            continue;
        if (i == 0 && c == QLatin1Char('+'))
            continue;
        return false;
    }
    return true;
}

bool NeedsUcs2(const QString& text)
{
    const QString kept = QString(text).remove(QLatin1Char('\r'));
    return SmsCodec::TextToGsm7(kept).size() != kept.size();
}

Composed Compose(const QString& text, const SmsLocalSettings& settings, bool appendSignature, CEventLog* log)
{
    QString full = text.left(kMaxReadChars);
    if (appendSignature && settings.signatureOn)
        full += settings.text;
    Composed composed;
    composed.cut = text.size() > kMaxReadChars;
    if (settings.gsm7) {
        composed.codes = SmsCodec::TextToGsm7(full);
        if (composed.codes.size() > SmsCodec::kMaxSeptets) {
            if (log)
                log->Write(LOG_NORMAL, QStringLiteral("SMS overlength(GSM)"));
            composed.codes.truncate(SmsCodec::kMaxSeptets);
            composed.cut = true;
        }
        composed.length = int(composed.codes.size());
    } else {
        composed.ucs2 = true;
        composed.ucs2Text = full.remove(QLatin1Char('\r'));
        if (composed.ucs2Text.size() > SmsCodec::kMaxUcs2Chars) {
            if (log)
                log->Write(LOG_NORMAL, QStringLiteral("SMS overlength(UCS2)"));
            composed.ucs2Text.truncate(SmsCodec::kMaxUcs2Chars);
            composed.cut = true;
        }
        composed.length = int(composed.ucs2Text.size());
    }
    return composed;
}
} // namespace SmsCompose
