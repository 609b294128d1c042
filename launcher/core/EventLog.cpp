#include "EventLog.h"

#include "Notices.h"

#include <QDir>

namespace {
QByteArray toLogBytes(const QString& piece)
{
    // Lines end in CR LF in the file. A text that already ends its line in
    // CR LF (an AT command as sent) keeps one CR LF, not CR CR LF.
    QByteArray bytes = piece.toLatin1();
    bytes.replace("\r\n", "\n");
    bytes.replace("\n", "\r\n");
    return bytes;
}
} // namespace

CEventLog::CEventLog(QString directory, Clock clock)
    : m_directory(directory.isEmpty() ? QDir::currentPath() : std::move(directory)),
      m_clock(clock ? std::move(clock) : Clock([] { return QDateTime::currentDateTime(); }))
{
}

CEventLog::~CEventLog()
{
    if (m_file.isOpen())
        m_file.close();
}

QString CEventLog::TagOf(int type)
{
    static const char* const tags[] = {"[INFO] ", "[LOW] ",  "[NORMAL] ", "[HIGH] ", "[URGENCY] ",
                                       "[IB-S] ", "[IB-R] ", "[AT-S] ",   "[AT-R] "};
    if (type >= LOG_INFO && type <= LOG_AT_R)
        return QString::fromLatin1(tags[type - 1]);
    return QStringLiteral("[UNKNOWN] ");
}

QString CEventLog::FileNameFor(const QDateTime& at)
{
    const QDate d = at.date();
    const QTime t = at.time();
    return QString::asprintf("%d-%d-%d-%d-%d-%d.log", d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second());
}

QString CEventLog::currentFileName() const
{
    return m_file.isOpen() ? m_file.fileName() : QString();
}

void CEventLog::EnableIfMarked(const QStringList& markerDirectories)
{
    const QStringList directories = markerDirectories.isEmpty() ? QStringList{m_directory} : markerDirectories;
    for (const QString& directory : directories) {
        if (QFileInfo::exists(QDir(directory).filePath(QStringLiteral("LOGENABLE")))) {
            Enable(1);
            return;
        }
    }
}

void CEventLog::Enable(int threshold)
{
    if (m_threshold != 0 || threshold == 0)
        return;
    m_threshold = threshold;
    openNewFile();
}

void CEventLog::openNewFile()
{
    if (m_file.isOpen())
        m_file.close();
    m_file.setFileName(QDir(m_directory).filePath(FileNameFor(m_clock())));
    // The log holds the terminal's traffic: readable by the user alone, also
    // when an older file of the same name is reused.
    constexpr auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate, ownerOnly)) {
        if (m_postNotice)
            m_postNotice(Notice::LogOpenError);
        return;
    }
    m_file.setPermissions(ownerOnly);
    writeEntry(LOG_NORMAL, QStringLiteral("START"), nullptr);
}

void CEventLog::Write(int type, const QString& text)
{
    if (m_threshold == 0 || type < m_threshold)
        return;
    writeEntry(type, text, nullptr);
}

void CEventLog::Write(int type, const QString& text, qint32 value)
{
    if (m_threshold == 0 || type < m_threshold)
        return;
    const QString valuePart = QString::asprintf(" %d(H'%08X)", value, static_cast<quint32>(value));
    writeEntry(type, text, &valuePart);
}

void CEventLog::writeEntry(int type, const QString& text, const QString* valuePart)
{
    const QDateTime now = m_clock();
    const QDate d = now.date();
    const QTime t = now.time();
    writePiece(QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d:%03d: ", d.year(), d.month(), d.day(), t.hour(),
                                 t.minute(), t.second(), t.msec()));
    writePiece(TagOf(type));
    writePiece(text);
    if (valuePart)
        writePiece(*valuePart);
    writePiece(QStringLiteral("\n"));
    if (m_file.isOpen())
        m_file.flush();
}

void CEventLog::writePiece(const QString& piece)
{
    // Without an open file (its creation failed) the entry is dropped.
    if (!m_file.isOpen())
        return;
    m_file.write(toLogBytes(piece));
    m_written += static_cast<quint32>(piece.size());
    if (m_written >= kRotateAt) {
        m_written = 0;
        openNewFile();
    }
}
