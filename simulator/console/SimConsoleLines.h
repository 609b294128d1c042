#pragma once

#include <QByteArray>
#include <QStringList>

// Console input as it arrives from a pipe: reads end anywhere, also in the
// middle of a line, so a line is taken only once its end has come.
class CSimConsoleLines final {
  public:
    // The complete lines the bytes finish, without their ends; empty ones skipped.
    QStringList take(const char* bytes, qsizetype count)
    {
        m_pending.append(bytes, count);
        QStringList lines;
        qsizetype start = 0;
        for (qsizetype end; (end = m_pending.indexOf('\n', start)) >= 0; start = end + 1) {
            const QString line = QString::fromLocal8Bit(m_pending.constData() + start, end - start).trimmed();
            if (!line.isEmpty())
                lines << line;
        }
        m_pending.remove(0, start);
        return lines;
    }
    // What is left when the input ends: a last line without its end.
    QString rest() const { return QString::fromLocal8Bit(m_pending).trimmed(); }

  private:
    QByteArray m_pending;
};
