#include "history/HistoryStore.h"

#include <QAtomicInt>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {
QAtomicInt g_connections;

const char* const kColumns = "time_ms, signal, rec, eirp, spot_beam, satellite, position_fix, latitude, longitude, "
                             "heading, bearing, cs_registered, ps_registered";

void SetError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}
} // namespace

CHistoryStore::CHistoryStore(QString path)
    : m_path(std::move(path)), m_connection(QStringLiteral("history-%1").arg(g_connections.fetchAndAddRelaxed(1)))
{
}

CHistoryStore::~CHistoryStore()
{
    if (QSqlDatabase::contains(m_connection)) {
        QSqlDatabase::database(m_connection, false).close();
        QSqlDatabase::removeDatabase(m_connection);
    }
}

bool CHistoryStore::isOpen() const
{
    return QSqlDatabase::contains(m_connection) && QSqlDatabase::database(m_connection, false).isOpen();
}

bool CHistoryStore::Open(QString* error)
{
    if (isOpen())
        return true;
    QSqlDatabase db = QSqlDatabase::contains(m_connection)
                          ? QSqlDatabase::database(m_connection, false)
                          : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    if (!db.isValid()) {
        SetError(error, QStringLiteral("the SQLite driver is missing"));
        return false;
    }
    db.setDatabaseName(m_path);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyTimeoutMs));
    if (!db.open()) {
        SetError(error, db.lastError().text());
        return false;
    }
    QSqlQuery query(db);
    const bool made =
        query.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS samples (time_ms INTEGER NOT NULL, signal INTEGER, "
                                  "rec INTEGER, eirp REAL, spot_beam INTEGER, satellite REAL, position_fix INTEGER, "
                                  "latitude REAL, longitude REAL, heading REAL, bearing REAL, cs_registered "
                                  "INTEGER, ps_registered INTEGER)")) &&
        query.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS samples_time ON samples (time_ms)"));
    if (!made) {
        SetError(error, query.lastError().text());
        db.close();
        return false;
    }
    return true;
}

bool CHistoryStore::Append(const std::vector<SignalSample>& samples, QString* error)
{
    if (!Open(error))
        return false;
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    if (!db.transaction()) {
        SetError(error, db.lastError().text());
        return false;
    }
    QSqlQuery query(db);
    query.prepare(QStringLiteral("INSERT INTO samples (%1) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                      .arg(QLatin1String(kColumns)));
    for (const SignalSample& s : samples) {
        const QVariantList values{s.timeMs,
                                  s.signal,
                                  s.rec,
                                  s.eirp,
                                  s.spotBeam,
                                  s.satellite,
                                  s.positionFix ? 1 : 0,
                                  s.latitude,
                                  s.longitude,
                                  s.heading,
                                  s.bearing,
                                  s.csRegistered ? 1 : 0,
                                  s.psRegistered ? 1 : 0};
        for (int i = 0; i < values.size(); ++i)
            query.bindValue(i, values[i]);
        if (!query.exec()) {
            SetError(error, query.lastError().text());
            db.rollback();
            return false;
        }
    }
    if (!db.commit()) {
        SetError(error, db.lastError().text());
        db.rollback();
        return false;
    }
    return true;
}

bool CHistoryStore::PruneBefore(qint64 timeMs, QString* error)
{
    if (!Open(error))
        return false;
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    query.prepare(QStringLiteral("DELETE FROM samples WHERE time_ms < ?"));
    query.bindValue(0, timeMs);
    if (!query.exec()) {
        SetError(error, query.lastError().text());
        return false;
    }
    return true;
}

std::vector<SignalSample> CHistoryStore::Query(qint64 fromMs, qint64 toMs, QString* error) const
{
    std::vector<SignalSample> samples;
    if (!const_cast<CHistoryStore*>(this)->Open(error))
        return samples;
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    query.setForwardOnly(true);
    query.prepare(QStringLiteral("SELECT %1 FROM samples WHERE time_ms >= ? AND time_ms <= ? ORDER BY time_ms, rowid")
                      .arg(QLatin1String(kColumns)));
    query.bindValue(0, fromMs);
    query.bindValue(1, toMs);
    if (!query.exec()) {
        SetError(error, query.lastError().text());
        return samples;
    }
    while (query.next()) {
        SignalSample s;
        s.timeMs = query.value(0).toLongLong();
        s.signal = query.value(1).toInt();
        s.rec = query.value(2).toInt();
        s.eirp = query.value(3).toDouble();
        s.spotBeam = query.value(4).toInt();
        s.satellite = query.value(5).toDouble();
        s.positionFix = query.value(6).toInt() != 0;
        s.latitude = query.value(7).toDouble();
        s.longitude = query.value(8).toDouble();
        s.heading = query.value(9).toDouble();
        s.bearing = query.value(10).toDouble();
        s.csRegistered = query.value(11).toInt() != 0;
        s.psRegistered = query.value(12).toInt() != 0;
        samples.push_back(s);
    }
    return samples;
}
