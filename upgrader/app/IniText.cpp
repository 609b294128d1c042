/*
 * Changes one value in the text of a settings file while keeping the other bytes, apart from a
 * line end that may have to be added. The text is cut into lines that remember their own line
 * ends, one pass finds the section and replaces matching keys or notes where a new line belongs,
 * and the lines are then joined again.
 */
#include "app/IniText.h"

#include <QList>
#include <optional>

namespace {
struct Line {
    QByteArray body; // without its line end
    QByteArray end;  // "\r\n", "\n" or nothing (the last line)
};

// Joining body and end of the lines gives the text back: "a\r\nb" becomes "a" with CR LF and "b"
// with no end. A text that ends in a line end yields no extra empty line, and a CR without LF
// stays in the body.
QList<Line> splitLines(const QByteArray& text)
{
    QList<Line> lines;
    qsizetype start = 0;
    while (start < text.size()) {
        const qsizetype lf = text.indexOf('\n', start);
        if (lf < 0) {
            lines.append({text.mid(start), {}});
            break;
        }
        // The test lf > start keeps at() from reading index -1 when the text begins with LF.
        const bool cr = lf > start && text.at(lf - 1) == '\r';
        lines.append({text.mid(start, lf - start - (cr ? 1 : 0)), cr ? QByteArrayLiteral("\r\n") : "\n"});
        start = lf + 1;
    }
    return lines;
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// The section a header line opens, or nothing for any other line.
std::optional<QByteArray> sectionOf(QByteArray line)
{
    // A UTF-8 byte order mark before the first header would otherwise hide its '['. Only this copy
    // loses the mark.
    if (line.startsWith("\xEF\xBB\xBF"))
        line = line.mid(3);
    line = line.trimmed();
    if (!line.startsWith('[') || !line.contains(']'))
        return std::nullopt;
    // Text after the first ']' is ignored: "[ Net ] x" opens "Net".
    return line.mid(1, line.indexOf(']') - 1).trimmed();
}

bool isComment(const QByteArray& line)
{
    const QByteArray trimmed = line.trimmed();
    return trimmed.startsWith(';') || trimmed.startsWith('#');
}

// The key of a "key=value" line, or nothing.
std::optional<QByteArray> keyOf(const QByteArray& line)
{
    // An '=' inside a comment or a header, such as ";a=1" or "[a=b]", makes no key.
    if (isComment(line) || sectionOf(line))
        return std::nullopt;
    const qsizetype equals = line.indexOf('=');
    if (equals < 0)
        return std::nullopt;
    return line.left(equals).trimmed();
}

// The value as it goes into the file: as it is when QSettings reads it back
// unchanged, quoted otherwise.
QByteArray valueText(const QString& value)
{
    const QByteArray bytes = value.toUtf8();
    // An empty value is not plain and is written as "". Outer blanks, non-ASCII bytes and the
    // characters listed below call for quotes too.
    bool plain = !bytes.isEmpty() && !isBlank(bytes.front()) && !isBlank(bytes.back());
    for (const char c : bytes)
        plain = plain && static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x7F &&
                !QByteArrayView(";,\"=\\#@").contains(c);
    if (plain)
        return bytes;
    QByteArray quoted = "\"";
    // Only quotes and backslashes get a backslash: a\b is written as "a\\b".
    for (const char c : bytes) {
        if (c == '"' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    return quoted + '"';
}

// Where a comment after the value starts (with the blanks before it), or the
// line's length when there is none.
qsizetype trailingCommentAt(const QByteArray& line, qsizetype valueStart)
{
    bool quoted = false;
    // A semicolon inside quotes belongs to the value. Skipping the character after a backslash
    // keeps an escaped quote from ending the quoted part.
    for (qsizetype i = valueStart; i < line.size(); ++i) {
        const char c = line.at(i);
        if (c == '"')
            quoted = !quoted;
        else if (c == '\\' && quoted)
            ++i;
        else if (c == ';' && !quoted) {
            // Steps back over the blanks so they stay with the comment: in "k=5  ; x" the result
            // is 3, just after the 5.
            qsizetype at = i;
            while (at > valueStart && isBlank(line.at(at - 1)))
                --at;
            return at;
        }
    }
    return line.size();
}

QByteArray replaceValue(const QByteArray& line, const QByteArray& value)
{
    // Blanks after '=' are kept, so "port = 21 ; x" set to 990 becomes "port = 990 ; x".
    qsizetype valueStart = line.indexOf('=') + 1;
    while (valueStart < line.size() && isBlank(line.at(valueStart)))
        ++valueStart;
    return line.left(valueStart) + value + line.mid(trailingCommentAt(line, valueStart));
}
} // namespace

QByteArray SetIniValue(const QByteArray& text, const QString& section, const QString& key, const QString& value)
{
    // A text with mixed line ends, or with none, gets CR LF for added lines.
    const QByteArray lineEnd = text.contains('\n') && !text.contains("\r\n") ? "\n" : "\r\n";
    const QByteArray sectionName = section.toUtf8();
    const QByteArray keyName = key.toUtf8();
    const QByteArray entry = keyName + '=' + valueText(value);
    QList<Line> lines = splitLines(text);

    bool inSection = false;
    bool sectionFound = false;
    bool keyFound = false;
    qsizetype insertAfter = -1; // the last key line (or header) of the section
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (const auto name = sectionOf(lines[i].body)) {
            // A section may occur more than once; a missing key then goes into its last
            // occurrence.
            inSection = *name == sectionName;
            if (inSection) {
                sectionFound = true;
                insertAfter = i;
            }
            continue;
        }
        if (!inSection)
            continue;
        const auto lineKey = keyOf(lines[i].body);
        if (!lineKey)
            continue;
        // Comments and blank lines do not move this mark, so they stay below an inserted key.
        insertAfter = i;
        if (*lineKey == keyName) {
            // The loop goes on after a match, so duplicate keys of the section get the same value.
            lines[i].body = replaceValue(lines[i].body, valueText(value));
            keyFound = true;
        }
    }

    // Only the last line can lack a line end; without one the inserted line would be glued to it.
    auto ensureEnded = [&](qsizetype index) {
        if (index >= 0 && lines[index].end.isEmpty())
            lines[index].end = lineEnd;
    };
    if (!keyFound && sectionFound) {
        ensureEnded(insertAfter);
        lines.insert(insertAfter + 1, {entry, lineEnd});
    } else if (!sectionFound) {
        // With an empty text the index is -1, which ensureEnded ignores.
        ensureEnded(lines.size() - 1);
        lines.append({'[' + sectionName + ']', lineEnd});
        lines.append({entry, lineEnd});
    }

    QByteArray out;
    out.reserve(text.size() + entry.size() + sectionName.size() + 8);
    for (const Line& line : lines)
        out += line.body + line.end;
    return out;
}
