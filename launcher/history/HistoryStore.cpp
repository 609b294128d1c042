#include "history/HistoryStore.h"

#include "history/SampleCodec.h"

#include <QAtomicInt>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <algorithm>

// Rows are kept in history_samples: the time as the key (one row per
// millisecond; no index beside the table) and the sample in the compact form
// of SampleCodec, about 33 bytes a row. Files written before it hold a
// samples table of one column per value, unknown values as -1 (999 for a
// position, past 180 for a satellite longitude); it is read as it is, pruned,
// and never written again.
namespace {
QAtomicInt g_connections;
constexpr double kHuge = 1e9;
// A row whose millisecond is taken moves on by one, at most this often.
constexpr int kMaxTimeShifts = 1000;

const char* const kLegacyColumns = "time_ms, signal, rec, eirp, spot_beam, satellite, position_fix, latitude, "
                                   "longitude, heading, bearing, cs_registered, ps_registered";

void SetError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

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

SignalSample LegacySample(const QSqlQuery& query)
{
    SignalSample s;
    s.timeMs = query.value(0).toLongLong();
    s.signal = IntOrNull(query.value(1));
    s.rec = IntOrNull(query.value(2));
    s.eirp = RealOrNull(query.value(3), 0, kHuge);
    s.spotBeam = IntOrNull(query.value(4));
    s.satellite = RealOrNull(query.value(5), -180, 180);
    if (query.value(6).toInt() != 0) {
        s.latitude = RealOrNull(query.value(7), -90, 90);
        s.longitude = RealOrNull(query.value(8), -180, 180);
    }
    s.positionFix = s.latitude && s.longitude;
    if (!s.positionFix) {
        s.latitude.reset();
        s.longitude.reset();
    }
    s.heading = RealOrNull(query.value(9), 0, kHuge);
    s.bearing = RealOrNull(query.value(10), 0, kHuge);
    // These rows knew no unknown registration.
    s.csRegistered = query.value(11).toInt() != 0;
    s.psRegistered = query.value(12).toInt() != 0;
    return s;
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
        query.exec(QStringLiteral(
            "CREATE TABLE IF NOT EXISTS history_samples (time_ms INTEGER PRIMARY KEY, sample BLOB NOT NULL)")) &&
        query.exec(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'samples'"));
    if (!made) {
        SetError(error, query.lastError().text());
        db.close();
        return false;
    }
    m_legacy = query.next();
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
    query.prepare(QStringLiteral("INSERT OR IGNORE INTO history_samples (time_ms, sample) VALUES (?, ?)"));
    for (const SignalSample& s : samples) {
        // Another writer (or an event) took this millisecond: the next free one.
        const QByteArray packed = SampleCodec::Pack(s);
        bool stored = false;
        for (int shift = 0; shift <= kMaxTimeShifts && !stored; ++shift) {
            query.bindValue(0, s.timeMs + shift);
            query.bindValue(1, packed);
            if (!query.exec()) {
                SetError(error, query.lastError().text());
                db.rollback();
                return false;
            }
            stored = query.numRowsAffected() == 1;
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
    for (const char* table : {"history_samples", "samples"}) {
        if (!m_legacy && QLatin1String(table) == QLatin1String("samples"))
            continue;
        query.prepare(QStringLiteral("DELETE FROM %1 WHERE time_ms < ?").arg(QLatin1String(table)));
        query.bindValue(0, timeMs);
        if (!query.exec()) {
            SetError(error, query.lastError().text());
            return false;
        }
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
    if (m_legacy) {
        query.prepare(
            QStringLiteral("SELECT %1 FROM samples WHERE time_ms >= ? AND time_ms <= ? ORDER BY time_ms, rowid")
                .arg(QLatin1String(kLegacyColumns)));
        query.bindValue(0, fromMs);
        query.bindValue(1, toMs);
        if (!query.exec()) {
            SetError(error, query.lastError().text());
            return samples;
        }
        while (query.next())
            samples.push_back(LegacySample(query));
    }
    const size_t legacyRows = samples.size();
    query.prepare(QStringLiteral("SELECT time_ms, sample FROM history_samples WHERE time_ms >= ? AND time_ms <= ? "
                                 "ORDER BY time_ms"));
    query.bindValue(0, fromMs);
    query.bindValue(1, toMs);
    if (!query.exec()) {
        SetError(error, query.lastError().text());
        return samples;
    }
    while (query.next()) {
        // A row this version cannot read (a later one wrote it) is left out.
        if (std::optional<SignalSample> s =
                SampleCodec::Unpack(query.value(0).toLongLong(), query.value(1).toByteArray()))
            samples.push_back(*s);
    }
    if (legacyRows > 0 && legacyRows < samples.size())
        std::inplace_merge(samples.begin(), samples.begin() + qsizetype(legacyRows), samples.end(),
                           [](const SignalSample& a, const SignalSample& b) { return a.timeMs < b.timeMs; });
    return samples;
}
