#include "core/storage.h"

#include "core/adohelper.h"
#include "core/connectionwatch.h"
#include "core/datapaths.h"
#include "core/dbengine.h"
#include "core/inihelper.h"

#include <QSqlError>
#include <QSqlQuery>

namespace Storage {

namespace {
const QString kMain = QStringLiteral("Main");
}

bool IsServer(const QSqlDatabase& db) { return DbEngine::KindOf(db) == DbEngine::Kind::PostgreSQL; }

bool OnServer() { return DbEngine::IsServer(); }

bool ConfiguredForServer() { return DbEngine::ConfiguredKind() == DbEngine::kPostgresql; }

QString ChangeProbe(const QString& table, bool otherCommits)
{
    // On a server every row written carries its transaction in xmin; the sum moves with
    // each insert or change, the count with each delete. SQLite: total_changes moves with
    // this connection's own writes, data_version when another connection commits.
    if (OnServer())
        return QStringLiteral("select coalesce(sum(xmin::text::bigint), 0)::text, count(*), max(ID)%1 from %2")
            .arg(otherCommits ? QStringLiteral(", 0") : QString(), table);
    return QStringLiteral("select total_changes(), count(*), max(ID)%1 from %2")
        .arg(otherCommits ? QStringLiteral(", (select data_version from pragma_data_version())") : QString(), table);
}

bool ChangeProbeCountsOwnInserts() { return !OnServer(); }

QString NoteTotal()
{
    return OnServer() ? QStringLiteral("select n from pb_note_count") : QStringLiteral("select count(*) from tb_DeliveryMain");
}

QString FenOf(const QString& column, bool textColumn)
{
    if (!textColumn)
        return QStringLiteral("round(%1 * 100)").arg(column);
    return OnServer() ? QStringLiteral("round(cast(%1 as numeric) * 100)").arg(column)
                      : QStringLiteral("round(cast(%1 as real) * 100)").arg(column);
}

QString TwoDecimalText(const QSqlDatabase& db, const QString& column)
{
    return IsServer(db) ? QStringLiteral("cast(round(%1, 2) as text)").arg(column)
                        : QStringLiteral("printf('%.2f', %1)").arg(column);
}

bool PreparesSavepoints(const QSqlDatabase& db) { return !IsServer(db); }

bool WritersShareOneLock(const QSqlDatabase& db) { return !IsServer(db); }

QString ReadNumberSetting(const QString& key)
{
    if (!OnServer())
        return IniHelper::ReadString(kMain, key, QString());
    QSqlQuery query;
    if (!ADOHelper::GetQuery(query, QStringLiteral("select Value from tb_Setting where Name = ?"), {key}))
        return QString();
    return query.isValid() ? query.value(0).toString() : QString();
}

bool WriteNumberSetting(const QString& key, const QString& value)
{
    if (!OnServer())
        return IniHelper::WriteString(kMain, key, value);
    return ADOHelper::ExecStatement(QStringLiteral("insert into tb_Setting(Name, Value) values(?, ?)"
                                                   " on conflict (Name) do update set Value = excluded.Value"),
                                    {key, value});
}

bool LockNumberSetting(const QString& key)
{
    if (!OnServer())
        return true;
    QSqlQuery query;
    return ADOHelper::GetQuery(query, QStringLiteral("select Value from tb_Setting where Name = ? for update"), {key});
}

bool NumberSettingInTransaction() { return OnServer(); }

bool AccountsAreServerLogins() { return OnServer(); }

bool NoteLogWrittenByServer() { return OnServer(); }

QString WorkerDatabaseFile() { return OnServer() ? QString() : DataPaths::DatabaseFile(); }

} // namespace Storage

Transaction::Transaction(Mode mode)
{
    QSqlDatabase db = ADOHelper::Database();
    if (!ADOHelper::DatabaseFileIsOurs()) {
        m_error = ADOHelper::ReplacedFileMessage();
        return;
    }
    // A server connection that dropped since the last statement (the server restarted,
    // the network blinked, the session was ended) is opened again before the
    // transaction begins; once it has begun, nothing is reopened under it. A write asks
    // first; a read finds out when its begin fails.
    const bool server = DbEngine::KindOf(db) == DbEngine::Kind::PostgreSQL;
    ConnectionWatch& watch = ConnectionWatch::instance();
    auto reopenWhenGone = [&] {
        if (!server || watch.inTransaction())
            return false;
        if (db.isOpen()) {
            QSqlQuery ping(db);
            if (ping.exec(QStringLiteral("select 1")))
                return false;
            watch.markLost();
        } else if (!watch.mayTryNow()) {
            return false;
        }
        const bool reopened = ADOHelper::Reconnect();
        db = ADOHelper::Database();
        return reopened;
    };
    auto begin = [&] { return db.isOpen() && (mode == Write ? DbEngine::BeginWrite(db) : db.transaction()); };
    if (mode == Write)
        reopenWhenGone();
    m_active = begin() || (reopenWhenGone() && begin());
    if (m_active)
        watch.enterTransaction();
    else if (watch.isLost())
        m_error = ConnectionWatch::LostNotice();
    else
        m_error = db.lastError().text();
}

Transaction::~Transaction()
{
    if (m_active)
        rollback();
}

bool Transaction::commit()
{
    if (!m_active)
        return false;
    QSqlDatabase db = ADOHelper::Database();
    if (!db.commit()) {
        m_error = db.lastError().text();
        if (ConnectionWatch::IsConnectionLost(db.lastError()))
            ConnectionWatch::instance().markLost();
        rollback();
        return false;
    }
    m_active = false;
    ConnectionWatch::instance().leaveTransaction();
    return true;
}

void Transaction::rollback()
{
    if (!m_active)
        return;
    ADOHelper::Database().rollback();
    m_active = false;
    ConnectionWatch::instance().leaveTransaction();
}
