/*
 * Turns line feeds into CR LF and writes the result to a file in one call.
 */
#include "TextFile.h"

#include <QFile>

namespace TextFile {

QByteArray WithCrLf(const QByteArray& text)
{
    QByteArray bytes;
    bytes.reserve(text.size() + text.count('\n'));
    for (char c : text) {
        if (c == '\n')
            bytes += '\r';
        bytes += c;
    }
    return bytes;
}

bool Write(const QString& path, const QByteArray& text)
{
    QFile file(path);
    // Opened without QIODevice::Text, so Qt leaves the line ends as WithCrLf made them.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QByteArray bytes = WithCrLf(text);
    return file.write(bytes) == bytes.size();
}

} // namespace TextFile
