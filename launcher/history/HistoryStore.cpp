#include "history/HistoryStore.h"

#include <QAtomicInt>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

namespace {
QAtomicInt g_connections;
constexpr double kHuge = 1e9;

const char* const kColumns = "time_ms, signal, rec, eirp, spot_beam, satellite, position_fix, latitude, longitude, "
                             "heading, bearing, cs_registered, ps_registered, source, event";

// Columns later versions added; files written before them open and read as
// before (their rows are the launcher's). source: 0 the launcher, 1 satctl
// (a number: a row a second for weeks must stay small).
const char* const kAddedColumns[][2] = {{"source", "INTEGER"}, {"event", "TEXT"}};

QVariant Nullable(const std::optional<int>& v)
{
    return v ? QVariant(*v) : QVariant(QMetaType::fromType<int>());
}
QVariant Nullable(const std::optional<double>& v)
{
    return v ? QVariant(*v) : QVariant(QMetaType::fromType<double>());
}
QVariant Nullable(const std::optional<bool>& v)
{
    return v ? QVariant(*v ? 1 : 0) : QVariant(QMetaType::fromType<int>());
}

// Rows written before unknown values were stored as NULL carry -1 (999 for
// a position, past 180 for a satellite longitude) instead: those read as unknown too.
std::optional<int> IntOrNull(const QVariant& v)
{
    if (v.isNull())
        return std::nullopt;
    const int value = v.toInt();
    return value >= 0 ? std::optional<int>(value) : std::nullopt;
}
std::optional<double> RealOrNull(const QVariant& v, double low, double high)
{
    if (v.isNull())
        return std::nullopt;
    const double value = v.toDouble();
    return value >= low && value <= high ? std::optional<double>(value) : std::nullopt;
}
std::optional<bool> FlagOrNull(const QVariant& v)
{
    return v.isNull() ? std::nullopt : std::optional<bool>(v.toInt() != 0);
}

bool AddMissingColumns(QSqlQuery& query)
{
    if (!query.exec(QStringLiteral("PRAGMA table_info(samples)")))
        return false;
    QStringList present;
    while (query.next())
        present << query.value(1).toString();
    for (const auto& [name, type] : kAddedColumns) {
        if (present.contains(QLatin1String(name)))
            continue;
        if (!query.exec(
                QStringLiteral("ALTER TABLE samples ADD COLUMN %1 %2").arg(QLatin1String(name), QLatin1String(type))))
            return false;
    }
    return true;
}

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
                                  "INTEGER, ps_registered INTEGER, source INTEGER, event TEXT)")) &&
        query.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS samples_time ON samples (time_ms)")) &&
        AddMissingColumns(query);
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
    query.prepare(QStringLiteral("INSERT INTO samples (%1) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                      .arg(QLatin1String(kColumns)));
    for (const SignalSample& s : samples) {
        const QString event = LinkEventName(s.event);
        const QVariantList values{s.timeMs,
                                  Nullable(s.signal),
                                  Nullable(s.rec),
                                  Nullable(s.eirp),
                                  Nullable(s.spotBeam),
                                  Nullable(s.satellite),
                                  s.positionFix ? 1 : 0,
                                  Nullable(s.latitude),
                                  Nullable(s.longitude),
                                  Nullable(s.heading),
                                  Nullable(s.bearing),
                                  Nullable(s.csRegistered),
                                  Nullable(s.psRegistered),
                                  s.source == SampleSource::Satctl ? 1 : 0,
                                  event.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(event)};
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
        s.signal = IntOrNull(query.value(1));
        s.rec = IntOrNull(query.value(2));
        s.eirp = RealOrNull(query.value(3), 0, kHuge);
        s.spotBeam = IntOrNull(query.value(4));
        s.satellite = RealOrNull(query.value(5), -180, 180);
        s.positionFix = query.value(6).toInt() != 0;
        if (s.positionFix) {
            s.latitude = RealOrNull(query.value(7), -90, 90);
            s.longitude = RealOrNull(query.value(8), -180, 180);
        }
        if (!s.latitude || !s.longitude) {
            s.positionFix = false;
            s.latitude.reset();
            s.longitude.reset();
        }
        s.heading = RealOrNull(query.value(9), 0, kHuge);
        s.bearing = RealOrNull(query.value(10), 0, kHuge);
        s.csRegistered = FlagOrNull(query.value(11));
        s.psRegistered = FlagOrNull(query.value(12));
        s.source = query.value(13).toInt() == 1 ? SampleSource::Satctl : SampleSource::Launcher;
        const std::optional<LinkEvent> event = LinkEventOf(query.value(14).toString());
        if (!event)
            continue; // an event of a later version
        s.event = *event;
        samples.push_back(s);
    }
    return samples;
}
