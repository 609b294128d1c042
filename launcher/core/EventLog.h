#pragma once

#include <QDateTime>
#include <QFile>
#include <QString>
#include <QStringList>
#include <functional>

// Entry types of the event log. The tag each one writes is fixed by the
// trace-file format that service engineers read.
enum LogType : int {
    LOG_INFO = 1,
    LOG_LOW = 2,
    LOG_NORMAL = 3,
    LOG_HIGH = 4,
    LOG_URGENCY = 5,
    LOG_IB_S = 6,
    LOG_IB_R = 7,
    LOG_AT_S = 8,
    LOG_AT_R = 9,
};

// The launcher's trace file. Off until Enable(); while off every call costs one
// comparison. Every entry is flushed at once so the file survives a crash.
class CEventLog final {
  public:
    using Clock = std::function<QDateTime()>;
    using NoticePoster = std::function<void(int code)>;

    static constexpr quint32 kRotateAt = 0x500000; // characters per file

    // directory: where log files are created (the process's working directory
    // in the program; a temporary folder in tests).
    explicit CEventLog(QString directory = QString(), Clock clock = {});
    ~CEventLog();
    CEventLog(const CEventLog&) = delete;
    CEventLog& operator=(const CEventLog&) = delete;

    void setNoticePoster(NoticePoster poster) { m_postNotice = std::move(poster); }

    void Enable(int threshold);
    bool isOn() const { return m_threshold != 0; }
    void Write(int type, const QString& text);
    void Write(int type, const QString& text, qint32 value);

    // Name of the file currently written, empty while none is open.
    QString currentFileName() const;

    static QString TagOf(int type);
    static QString FileNameFor(const QDateTime& at);

    // Looks for the marker file "LOGENABLE" in the given directories (empty:
    // the log's own directory) and enables the log at threshold 1 when one
    // holds it.
    void EnableIfMarked(const QStringList& markerDirectories = {});

  private:
    void writeEntry(int type, const QString& text, const QString* valuePart);
    void writePiece(const QString& piece);
    void openNewFile();

    QString m_directory;
    Clock m_clock;
    NoticePoster m_postNotice;
    QFile m_file;
    qint32 m_threshold = 0;
    quint32 m_written = 0;
};
