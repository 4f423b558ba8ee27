/*
 * Picks the database engine (a local SQLite file or a PostgreSQL server) from the settings file,
 * opens and checks server connections, and hands the rest of the program SQL pieces that differ by
 * engine. ConnectionWatch is one object per process that records whether the server session is
 * gone; Transaction tells it when a commit fails that way, asks it before reopening, and reports
 * entering and leaving a transaction so nothing is reopened under an open one. While the session
 * is lost, a two-second timer runs a probe: a throwaway connection opened on a worker thread,
 * whose result comes back to the main thread and may trigger ADOHelper::Reconnect.
 */
#include "core/storage.h"

#include "core/adohelper.h"
#include "core/datafolder.h"
#include "core/serversetup.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDateTime>
#include <QPointer>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSysInfo>
#include <QThread>

namespace {
const QString kMain = QStringLiteral("Main");
// Section of the settings file holding the server address, database and TLS choices; the engine
// kind itself is kept under Main.
const QString kSection = QStringLiteral("postgresql");
}

namespace DbEngine {

QString ConfiguredKind()
{
    // Trimmed and lowercased so a value typed with capitals or blanks still compares equal; a
    // blank or missing entry counts as SQLite.
    const QString kind = IniHelper::ReadString(kMain, QStringLiteral("DatabaseKind"), kSqlite).trimmed().toLower();
    return kind.isEmpty() ? kSqlite : kind;
}

Kind KindOf(const QSqlDatabase& db)
{
    // Any driver other than QPSQL, including an invalid connection, counts as SQLite.
    return db.driverName() == QLatin1String("QPSQL") ? Kind::PostgreSQL : Kind::SQLite;
}

Kind Current() { return KindOf(ADOHelper::Database()); }

QString ServerSettings::host() const
{
    // Splits at the last colon: "db.office:5433" gives host "db.office"; text without a colon is
    // the host as it stands.
    const int colon = dataSource.lastIndexOf(QLatin1Char(':'));
    return (colon > 0 ? dataSource.left(colon) : dataSource).trimmed();
}

int ServerSettings::port() const
{
    const int colon = dataSource.lastIndexOf(QLatin1Char(':'));
    bool ok = false;
    // "db:5433" gives 5433; "db", "db:abc" or "db:70000" all fall back to 5432, the PostgreSQL
    // default.
    const int value = colon > 0 ? dataSource.mid(colon + 1).trimmed().toInt(&ok) : 0;
    return ok && value > 0 && value < 65536 ? value : 5432;
}

QStringList SslModes()
{
    // Ordered from no encryption to the strictest; text outside this list is treated as
    // verify-full here and in ConnectOptions.
    return {QStringLiteral("disable"), QStringLiteral("prefer"), QStringLiteral("require"),
            QStringLiteral("verify-full")};
}

ServerSettings ReadServerSettings()
{
    ServerSettings s;
    s.dataSource = IniHelper::ReadString(kSection, QStringLiteral("DataSource"), QString()).trimmed();
    s.database = IniHelper::ReadString(kSection, QStringLiteral("Database"), QString()).trimmed();
    const QString mode = IniHelper::ReadString(kSection, QStringLiteral("SSLMode"), QString()).trimmed().toLower();
    // An unknown mode is taken as the strictest, never as plain text.
    s.sslMode = mode.isEmpty() ? QStringLiteral("prefer") : SslModes().contains(mode) ? mode : QStringLiteral("verify-full");
    s.sslRootCert = IniHelper::ReadString(kSection, QStringLiteral("SSLRootCert"), QString()).trimmed();
    return s;
}

bool WriteServerSettings(const QString& kind, const ServerSettings& s, QString* error)
{
    // The && chain stops at the first failed write, leaving later keys as they were; DatabaseKind
    // is written last, so the engine only switches once the server settings and the cleared
    // password keys are stored. User and password are never written.
    const bool ok = IniHelper::WriteString(kSection, QStringLiteral("DataSource"), s.dataSource.trimmed())
                    && IniHelper::WriteString(kSection, QStringLiteral("Database"), s.database.trimmed())
                    && IniHelper::WriteString(kSection, QStringLiteral("SSLMode"), s.sslMode.trimmed().toLower())
                    && IniHelper::WriteString(kSection, QStringLiteral("SSLRootCert"), s.sslRootCert.trimmed())
                    && ForgetStoredPassword()
                    && IniHelper::WriteString(kMain, QStringLiteral("DatabaseKind"), kind);
    if (!ok && error)
        *error = QStringLiteral("无法写入配置文件。");
    return ok;
}

// Returns false only when a key that still holds something cannot be blanked; keys already empty
// are not rewritten.
bool ForgetStoredPassword()
{
    // Older builds kept the user and a reversibly scrambled password here.
    for (const char* key : {"Password", "UserID"})
        if (!IniHelper::ReadString(kSection, QString::fromLatin1(key), QString()).isEmpty()
            && !IniHelper::WriteString(kSection, QString::fromLatin1(key), QString()))
            return false;
    return true;
}

QString Describe(const ServerSettings& s)
{
    // Example: an empty DataSource and database "notes" give "localhost:5432/notes".
    return QStringLiteral("%1:%2/%3").arg(s.host().isEmpty() ? QStringLiteral("localhost") : s.host())
        .arg(s.port())
        .arg(s.database);
}

QString DescribeWithTls(const ServerSettings& s)
{
    // Any mode other than the first three, unknown text included, is described as verify-full,
    // matching how ConnectOptions treats it.
    QString tls;
    if (s.sslMode == QLatin1String("disable"))
        tls = QStringLiteral("不加密");
    else if (s.sslMode == QLatin1String("prefer"))
        tls = QStringLiteral("服务器支持时加密");
    else if (s.sslMode == QLatin1String("require"))
        tls = QStringLiteral("加密");
    else
        tls = QStringLiteral("加密并验证服务器证书");
    return QStringLiteral("%1（%2）").arg(Describe(s), tls);
}

QString ApplicationTag()
{
    // Letters, digits and a few signs only: the tag travels inside the connection text.
    QString host = QSysInfo::machineHostName();
    // Example: host "Office PC#1" becomes "Office_PC_1", cut to 40 characters, giving a tag like
    // "piaobao-1234@Office_PC_1"; pid and host together tell copies apart for OtherWorkstations.
    host.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9._-]")), QStringLiteral("_"));
    return QStringLiteral("piaobao-%1@%2").arg(QCoreApplication::applicationPid()).arg(host.left(40));
}

QString ExplainConnectError(const QString& serverText)
{
    // The client library speaks English; the usual causes are said in Chinese first.
    const QString t = serverText.toLower();
    // The first match wins; a text matching none gets the generic message, and the caller still
    // shows the raw text beside it.
    if (t.contains(QLatin1String("password authentication failed")) || t.contains(QLatin1String("no password supplied")))
        return QStringLiteral("用户名或密码错误。");
    if (t.contains(QLatin1String("does not exist")) && t.contains(QLatin1String("database")))
        return QStringLiteral("服务器上没有这个数据库。");
    if (t.contains(QLatin1String("role")) && t.contains(QLatin1String("does not exist")))
        return QStringLiteral("服务器上没有这个用户。");
    if (t.contains(QLatin1String("connection refused")))
        return QStringLiteral("服务器拒绝连接：数据库服务没有运行，或端口不对。");
    if (t.contains(QLatin1String("timeout")) || t.contains(QLatin1String("timed out")))
        return QStringLiteral("连接超时：请检查服务器地址和网络。");
    if (t.contains(QLatin1String("could not translate host name")) || t.contains(QLatin1String("name or service not known")))
        return QStringLiteral("找不到这个服务器地址。");
    if (t.contains(QLatin1String("pg_hba.conf")))
        return QStringLiteral("服务器不允许这台电脑连接（请在服务器的 pg_hba.conf 中允许）。");
    return QStringLiteral("连接失败。");
}

// Besides wrong passwords, treats a role that may not log in or lacks CONNECT on the database as a
// credentials problem, which is how a disabled account shows up.
bool IsAuthenticationError(const QString& serverText)
{
    const QString t = serverText.toLower();
    return t.contains(QLatin1String("password authentication failed"))
           || t.contains(QLatin1String("no password supplied"))
           || (t.contains(QLatin1String("role")) && t.contains(QLatin1String("does not exist")))
           || t.contains(QLatin1String("is not permitted to log in"))
           || (t.contains(QLatin1String("permission denied for database")));
}

QString ConnectOptions(const ServerSettings& s)
{
    // connect_timeout=5 bounds how long an unreachable server holds up opening.
    QStringList options{QStringLiteral("connect_timeout=5"), QStringLiteral("application_name=") + ApplicationTag()};
    const QString mode = SslModes().contains(s.sslMode) ? s.sslMode : QStringLiteral("verify-full");
    options << QStringLiteral("sslmode=") + mode;
    // Channel binding needs TLS, so it is demanded only in the modes that insist on TLS; with
    // prefer a plain connection stays possible.
    if (mode == QLatin1String("require") || mode == QLatin1String("verify-full"))
        options << QStringLiteral("channel_binding=require");
    if (!s.sslRootCert.isEmpty()) {
        // A value in single quotes with \ and \' escaped, as the client library reads it.
        QString path = s.sslRootCert;
        // Example: C:\certs\o'k.pem becomes 'C:\\certs\\o\'k.pem'.
        path.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('\''), QStringLiteral("\\'"));
        options << QStringLiteral("sslrootcert='") + path + QLatin1Char('\'');
    }
    return options.join(QLatin1Char(';'));
}

void PrepareSession(const QSqlDatabase& db)
{
    if (KindOf(db) != Kind::PostgreSQL)
        return;
    // "IF NOT EXISTS" and the like report notices that nobody reads.
    QSqlQuery(db).exec(QStringLiteral("SET client_min_messages = warning"));
}

// On any failure *error (when given) gets a Chinese message and the named connection is removed,
// so the same name can be used again.
bool OpenServer(const ServerSettings& s, const QString& connectionName, QString* error)
{
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL"))) {
        if (error)
            *error = QStringLiteral("缺少 PostgreSQL 数据库驱动（libqt6sql6-psql），无法连接数据库服务器。");
        return false;
    }
    if (s.database.isEmpty()) {
        if (error)
            *error = QStringLiteral("没有设置数据库服务器上的数据库名称。");
        return false;
    }
    // Qt passes the options on with every ';' turned into a blank: a path that holds one
    // cannot be said.
    if (s.sslRootCert.contains(QLatin1Char(';'))) {
        if (error)
            *error = QStringLiteral("根证书文件的路径不能含有分号：%1").arg(s.sslRootCert);
        return false;
    }
    bool opened = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connectionName);
        if (!s.host().isEmpty())
            db.setHostName(s.host());
        db.setPort(s.port());
        db.setDatabaseName(s.database);
        db.setUserName(s.userId);
        db.setPassword(s.password);
        db.setConnectOptions(ConnectOptions(s));
        opened = db.open();
        if (!opened) {
            if (error) {
                // Prefers the server's own text, falling back to Qt's; the message shows the
                // explanation and this raw text together.
                QString why = db.lastError().databaseText().trimmed();
                if (why.isEmpty())
                    why = db.lastError().text();
                *error = QStringLiteral("无法连接数据库服务器 %1：%2\r（%3）").arg(Describe(s), ExplainConnectError(why), why);
            }
        } else {
            PrepareSession(db);
        }
    }
    if (!opened)
        QSqlDatabase::removeDatabase(connectionName);
    return opened;
}

bool TestServer(const ServerSettings& settings, QString* report)
{
    // A random name keeps a test from clashing with the program's own connection or another test.
    const QString name = QStringLiteral("piaobao-test-%1").arg(QRandomGenerator::global()->generate());
    if (!OpenServer(settings, name, report))
        return false;
    bool usable = false;
    {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        const QStringList tables = db.tables(QSql::Tables);
        // Checked without regard to case since PostgreSQL folds unquoted table names to lower
        // case.
        const bool ours = tables.contains(QStringLiteral("tb_deliverymain"), Qt::CaseInsensitive)
                          && tables.contains(QStringLiteral("tb_user"), Qt::CaseInsensitive);
        const int version = ServerSetup::InstalledVersion(db);
        // Only the exact current version is usable; 0, -1 or any other version with our tables
        // asks for the owner's setup step. report must be non-null once the connection has opened.
        if (ours && version == ServerSetup::kVersion) {
            *report = QStringLiteral("连接成功：%1 是本程序的数据库。").arg(DescribeWithTls(settings));
            usable = true;
        } else if (ours) {
            *report = QStringLiteral("连接成功：%1 是本程序的数据库，但需要用数据库所有者的帐号“建立/升级数据库”。")
                          .arg(DescribeWithTls(settings));
        } else if (tables.isEmpty()) {
            *report = QStringLiteral("连接成功：%1 是空数据库，请用数据库所有者的帐号“建立/升级数据库”。")
                          .arg(DescribeWithTls(settings));
        } else {
            *report = QStringLiteral("连接成功，但 %1 不是本程序的数据库（其中已有其他数据表），请另选一个数据库。")
                          .arg(Describe(settings));
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return usable;
}

bool BeginWrite(QSqlDatabase db)
{
    // On SQLite, BEGIN IMMEDIATE takes the write lock at the start, so a writer waits or fails
    // before reading rather than on its first write.
    if (KindOf(db) == Kind::PostgreSQL)
        return db.transaction();
    QSqlQuery begin(db);
    return begin.exec(QStringLiteral("BEGIN IMMEDIATE"));
}

int OtherWorkstations(const QSqlDatabase& db)
{
    // -1 means not known: an SQLite file, or a query that failed.
    if (KindOf(db) != Kind::PostgreSQL)
        return -1;
    // Connections of this process share its tag; every other tag of ours is another copy.
    QSqlQuery query(db);
    // Distinct tags, so another copy with three connections counts once; this process and two
    // other copies give 2.
    if (!query.prepare(QStringLiteral("select count(distinct application_name) from pg_stat_activity"
                                      " where datname = current_database() and application_name like 'piaobao-%'"
                                      " and application_name <> ?")))
        return -1;
    query.addBindValue(ApplicationTag());
    if (!query.exec() || !query.next())
        return -1;
    return query.value(0).toInt();
}

bool ResetIdentities(const QSqlDatabase& db, const QStringList& tables, QString* error)
{
    if (KindOf(db) != Kind::PostgreSQL)
        return true;
    for (const QString& table : tables) {
        QSqlQuery query(db);
        // Table names come from code only.
        const QString lower = table.toLower();
        // The next id becomes max(id)+1: with max 41, setval(…, 42, false) makes the next nextval
        // return 42; an empty table starts at 1. Stops at the first table that fails.
        if (!query.exec(QStringLiteral("select setval(pg_get_serial_sequence('%1', 'id'),"
                                       " coalesce((select max(id) from %1), 0) + 1, false)")
                            .arg(lower))) {
            if (error)
                *error = query.lastError().text();
            return false;
        }
    }
    return true;
}

} // namespace DbEngine

namespace {

// How often the probe tries the server while the session is lost.
constexpr int kProbeEveryMs = 2000;

} // namespace

ConnectionWatch& ConnectionWatch::instance()
{
    // One watch per process, made on first use.
    static ConnectionWatch watch;
    return watch;
}

ConnectionWatch::ConnectionWatch()
{
    m_probeTimer.setInterval(kProbeEveryMs);
    connect(&m_probeTimer, &QTimer::timeout, this, &ConnectionWatch::probe);
}

bool ConnectionWatch::IsConnectionLost(const QSqlError& error)
{
    if (!error.isValid())
        return false;
    // libpq's own words for a session that is gone, whatever ended it.
    const QString text = (error.databaseText() + QLatin1Char(' ') + error.driverText()).toLower();
    static const char* const kSigns[] = {
        "server closed the connection",
        "terminating connection",
        "no connection to the server",
        "connection to server was lost",
        "could not send data to server",
        "could not receive data from server",
        "connection not open",
        "ssl syscall error",
        "ssl connection has been closed",
        "the database system is shutting down",
        "the database system is starting up",
        "the database system is in recovery mode",
        "server conn crashed",
        "broken pipe",
        "connection reset by peer",
        "connection refused",
        "connection timed out",
    };
    for (const char* sign : kSigns)
        if (text.contains(QLatin1String(sign)))
            return true;
    return false;
}

void ConnectionWatch::markLost()
{
    // Repeated calls do nothing, so lostChanged(true) is sent only on the change.
    if (m_lost)
        return;
    m_lost = true;
    m_serverSeen = false;
    // A QTimer can only be started from its own thread; a mark from another thread sets the flag
    // without starting the probe.
    if (QThread::currentThread() == thread())
        m_probeTimer.start();
    Q_EMIT lostChanged(true);
}

void ConnectionWatch::markReopened()
{
    // Clears the attempt state and stops probing; lostChanged(false) goes out only if it was lost,
    // reopened always.
    m_serverSeen = false;
    m_lastAttempt = 0;
    m_probeTimer.stop();
    const bool wasLost = m_lost;
    m_lost = false;
    if (wasLost)
        Q_EMIT lostChanged(false);
    Q_EMIT reopened();
}

void ConnectionWatch::forget()
{
    // Like markReopened but without announcing a reopen.
    m_serverSeen = false;
    m_lastAttempt = 0;
    if (QThread::currentThread() == thread())
        m_probeTimer.stop();
    if (m_lost) {
        m_lost = false;
        Q_EMIT lostChanged(false);
    }
}

bool ConnectionWatch::mayTryNow() const
{
    // After a failed attempt only the probe's word brings the next one: a server that
    // does not answer at all would hold every key for the connect timeout.
    return !m_lost || m_serverSeen || m_lastAttempt == 0;
}

void ConnectionWatch::noteFailedAttempt()
{
    // Only whether this is nonzero matters to mayTryNow.
    m_lastAttempt = QDateTime::currentMSecsSinceEpoch();
    m_serverSeen = false;
    markLost();
}

void ConnectionWatch::probe()
{
    // The timer stops itself once the session is back.
    if (!m_lost) {
        m_probeTimer.stop();
        return;
    }
    // One probe at a time, so a connect slower than the interval does not stack up threads.
    if (m_probing)
        return;
    m_probing = true;
    static QAtomicInt counter;
    const QString name = QStringLiteral("piaobao-probe-%1").arg(counter.fetchAndAddRelaxed(1));
    // The queued result checks this pointer, so it does nothing once the watch is gone.
    QPointer<ConnectionWatch> self(this);
    QThread* worker = QThread::create([self, name] {
        bool reached = false;
        {
            QString error;
            // Opened, closed and removed all in this worker thread, since a Qt connection belongs
            // to the thread that made it.
            reached = ADOHelper::OpenClone(name, &error);
            if (reached)
                QSqlDatabase::database(name, false).close();
        }
        QSqlDatabase::removeDatabase(name);
        // The result is handed to the application object's thread, where the watch's fields are
        // changed.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, reached] {
                if (!self)
                    return;
                self->m_probing = false;
                // Nothing more to do if the server was not reached, or the session was already
                // reopened meanwhile.
                if (!reached || !self->m_lost)
                    return;
                self->m_serverSeen = true;
                // Back without waiting for the next statement, so the notice comes down;
                // a transaction still open keeps its (dead) session until it ends.
                if (!self->inTransaction())
                    ADOHelper::Reconnect();
            },
            Qt::QueuedConnection);
    });
    // The thread object deletes itself when it finishes.
    connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    worker->start();
}

namespace Storage {

namespace {
const QString kMain = QStringLiteral("Main");
}

bool IsServer(const QSqlDatabase& db) { return DbEngine::KindOf(db) == DbEngine::Kind::PostgreSQL; }

bool OnServer() { return DbEngine::IsServer(); }

bool ConfiguredForServer() { return DbEngine::ConfiguredKind() == DbEngine::kPostgresql; }

namespace {
// SQLite's total_changes() counts every write of this connection, so a probe of one
// table built on it moved with every note saved, and each new note refilled the
// customer box and the product catalogue for nothing. Temporary triggers (this
// connection's alone, never written into the file) count the writes to the table
// itself, row by row; a write that is rolled back takes its count back with it. They
// are made again whenever missing (a table made anew drops its triggers).
bool countOwnWrites(const QString& table)
{
    QSqlQuery query(ADOHelper::Database());
    // insert or ignore keeps a count already there; counts start at 0 on each connection, since
    // temp tables belong to it alone.
    if (!query.exec(QStringLiteral("create temp table if not exists pb_own_writes"
                                   " (tbl text primary key, n integer not null)"))
        || !query.exec(QStringLiteral("insert or ignore into temp.pb_own_writes values ('%1', 0)").arg(table)))
        return false;
    for (const char* what : {"insert", "update", "delete"}) {
        // One trigger per kind of write, e.g. pb_own_insert_tb_customer, each adding 1 per row
        // written.
        if (!query.exec(QStringLiteral("create temp trigger if not exists pb_own_%1_%2 after %1 on main.%2"
                                       " begin update pb_own_writes set n = n + 1 where tbl = '%2'; end")
                            .arg(QLatin1String(what), table)))
            return false;
    }
    return true;
}
} // namespace

QString ChangeProbe(const QString& table, bool otherCommits)
{
    // On a server every row written carries its transaction in xmin; the sum moves with
    // each insert or change, the count with each delete. SQLite: the table's own write
    // counter (above; total_changes() where it cannot be made) moves with this
    // connection's writes, data_version when another connection commits.
    if (OnServer())
        return QStringLiteral("select coalesce(sum(xmin::text::bigint), 0)::text, count(*), max(ID)%1 from %2")
            .arg(otherCommits ? QStringLiteral(", 0") : QString(), table);
    // total_changes() is the fallback when the counter table or its triggers cannot be made.
    const QString own = countOwnWrites(table)
                            ? QStringLiteral("(select n from temp.pb_own_writes where tbl = '%1')").arg(table)
                            : QStringLiteral("total_changes()");
    // Each aggregate a query of its own: together in one select they walk every row,
    // alone SQLite counts the index's pages and reads the highest key directly.
    return QStringLiteral("select %1, (select count(*) from %3), (select max(ID) from %3)%2")
        .arg(own, otherCommits ? QStringLiteral(", (select data_version from pragma_data_version())") : QString(),
             table);
}

bool ChangeProbeCountsOwnInserts() { return !OnServer(); }

QString NoteTotal()
{
    return QStringLiteral("select n from pb_note_count");
}

QString NoteSumFen() { return QStringLiteral("select fen from pb_note_sum"); }

QString FenOf(const QString& column, bool textColumn)
{
    // Only a text column's cast differs by engine; the engine is asked only then, since
    // sums read off the window's thread come here too.
    return FenOf(textColumn ? DbEngine::Current() : DbEngine::Kind::SQLite, column, textColumn);
}

QString FenOf(DbEngine::Kind kind, const QString& column, bool textColumn)
{
    if (!textColumn)
        return QStringLiteral("round(%1 * 100)").arg(column);
    // Both give whole hundredths: the text "12.34" becomes 1234; the server casts to numeric, so
    // the decimal text is read exactly.
    return kind == DbEngine::Kind::PostgreSQL ? QStringLiteral("round(cast(%1 as numeric) * 100)").arg(column)
                                              : QStringLiteral("round(cast(%1 as real) * 100)").arg(column);
}

QString TwoDecimalText(const QSqlDatabase& db, const QString& column)
{
    // Both give two decimals as text: 3.5 becomes "3.50".
    return IsServer(db) ? QStringLiteral("cast(round(%1, 2) as text)").arg(column)
                        : QStringLiteral("printf('%.2f', %1)").arg(column);
}

bool PreparesSavepoints(const QSqlDatabase& db) { return !IsServer(db); }

bool WritersShareOneLock(const QSqlDatabase& db) { return !IsServer(db); }

QString ReadNumberSetting(const QString& key)
{
    // SQLite keeps the setting in this computer's settings file; a server keeps it in tb_Setting,
    // shared by every workstation.
    if (!OnServer())
        return IniHelper::ReadString(kMain, key, QString());
    QSqlQuery query;
    if (!ADOHelper::GetQuery(query, QStringLiteral("select Value from tb_Setting where Name = ?"), {key}))
        return QString();
    // A missing row gives an empty string, the same as a failed query.
    return query.isValid() ? query.value(0).toString() : QString();
}

bool WriteNumberSetting(const QString& key, const QString& value)
{
    if (!OnServer())
        return IniHelper::WriteString(kMain, key, value);
    // The upsert relies on Name being unique in tb_Setting.
    return ADOHelper::ExecStatement(QStringLiteral("insert into tb_Setting(Name, Value) values(?, ?)"
                                                   " on conflict (Name) do update set Value = excluded.Value"),
                                    {key, value});
}

bool LockNumberSetting(const QString& key)
{
    if (!OnServer())
        return true;
    QSqlQuery query;
    // The row lock lasts until the transaction ends; with no row for the key nothing is locked,
    // yet the call still succeeds.
    return ADOHelper::GetQuery(query, QStringLiteral("select Value from tb_Setting where Name = ? for update"), {key});
}

bool NumberSettingInTransaction() { return OnServer(); }

bool AccountsAreServerLogins() { return OnServer(); }

bool NoteLogWrittenByServer() { return OnServer(); }

QString WorkerDatabaseFile() { return OnServer() ? QString() : DataPaths::DatabaseFile(); }

bool MayDelete(const QSqlDatabase& db, const QString& table)
{
    if (!IsServer(db))
        return true;
    QSqlQuery q(db);
    // A failed query counts as no permission.
    q.prepare(QStringLiteral("select has_table_privilege(?, 'DELETE')"));
    q.bindValue(0, table.toLower());
    return q.exec() && q.next() && q.value(0).toBool();
}

} // namespace Storage

Transaction::Transaction(Mode mode)
{
    QSqlDatabase db = ADOHelper::Database();
    // No transaction starts on a database file that has been replaced.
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
    // True only when a reopen happened and succeeded; a session that answers select 1 is kept, and
    // nothing is reopened inside a transaction.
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
        // Taken again because Reconnect may have replaced the connection.
        db = ADOHelper::Database();
        return reopened;
    };
    auto begin = [&] { return db.isOpen() && (mode == Write ? DbEngine::BeginWrite(db) : db.transaction()); };
    // Example: a read whose begin fails gets one reopen, then one more begin; a write has pinged
    // first and may still get that second chance.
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
    // A transaction left uncommitted is rolled back when it goes out of scope.
    if (m_active)
        rollback();
}

bool Transaction::commit()
{
    if (!m_active)
        return false;
    QSqlDatabase db = ADOHelper::Database();
    // A failed commit keeps its error text, marks the watch lost when the session is gone, and
    // rolls back, which also leaves the transaction in the watch.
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
    // The rollback's result is not checked; the state is reset regardless so the watch's
    // transaction mark is released.
    ADOHelper::Database().rollback();
    m_active = false;
    ConnectionWatch::instance().leaveTransaction();
}
