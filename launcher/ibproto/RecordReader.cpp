#include "RecordReader.h"

#include "util/ParseUtils.h"

bool CRecordReader::nibble(int& out)
{
    if (m_failed || m_pos >= m_text.size()) {
        m_failed = true;
        return false;
    }
    out = ParseUtils::HexDigit(m_text[m_pos]);
    if (out < 0) {
        m_failed = true;
        return false;
    }
    ++m_pos;
    return true;
}

bool CRecordReader::byte(int& out)
{
    int high = 0;
    int low = 0;
    if (!nibble(high) || !nibble(low))
        return false;
    out = high * 16 + low;
    return true;
}

bool CRecordReader::signedByte(int& out)
{
    int value = 0;
    if (!byte(value))
        return false;
    out = value >= 0x80 ? value - 0x100 : value;
    return true;
}

bool CRecordReader::word(int& out)
{
    int high = 0;
    int low = 0;
    if (!byte(high) || !byte(low))
        return false;
    out = high * 256 + low;
    return true;
}

bool CRecordReader::signedWord(int& out)
{
    int value = 0;
    if (!word(value))
        return false;
    out = value >= 0x8000 ? value - 0x10000 : value;
    return true;
}

bool CRecordReader::dword(quint32& out)
{
    int high = 0;
    int low = 0;
    if (!word(high) || !word(low))
        return false;
    out = (static_cast<quint32>(high) << 16) | static_cast<quint32>(low);
    return true;
}

bool CRecordReader::digits(int n, QString& out)
{
    if (m_failed || m_text.size() - m_pos < n) {
        m_failed = true;
        return false;
    }
    QString text;
    bool ended = false;
    for (int i = 0; i < n; ++i) {
        const char16_t c = m_text[m_pos + i].unicode();
        if (ended)
            continue;
        if (c >= u'0' && c <= u'9')
            text += QChar(c);
        else if (c == u'A')
            text += QLatin1Char('P');
        else if (c == u'B')
            text += QLatin1Char(' ');
        else if (c == u'C')
            text += QLatin1Char('+');
        else if (c == u'D')
            text += QLatin1Char('-');
        else if (c == u'E')
            text += QLatin1Char('.');
        else
            ended = true;
    }
    m_pos += n;
    out = text;
    return true;
}

bool CRecordReader::byteChars(int n, QString& out)
{
    QString text;
    for (int i = 0; i < n; ++i) {
        int value = 0;
        if (!byte(value))
            return false;
        text += QChar(value);
    }
    out = text;
    return true;
}

bool CRecordReader::plain(int n, QString& out)
{
    if (m_failed || m_text.size() - m_pos < n) {
        m_failed = true;
        return false;
    }
    out = m_text.sliced(m_pos, n).toString();
    m_pos += n;
    return true;
}

QString CRecordReader::rest()
{
    if (m_failed)
        return {};
    const QString text = m_text.sliced(m_pos).toString();
    m_pos = m_text.size();
    return text;
}
