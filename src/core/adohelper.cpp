#include "core/adohelper.h"

#include <QAtomicInt>

#include "core/storage.h"
#include "core/datafolder.h"
#include "core/instancelock.h"
#include "core/networkfilesystem.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSqlError>
#include <QSqlRecord>

#include <atomic>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#ifdef Q_OS_WIN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <sys/stat.h>
#endif

namespace {

const QString kConnectionName = QStringLiteral("piaobao");

// Identity of the database file as opened: device and inode (file index on Windows).
struct FileIdentity {
    bool valid = false;
    quint64 device = 0;
    quint64 inode = 0;
    bool operator==(const FileIdentity& o) const { return valid == o.valid && device == o.device && inode == o.inode; }
};

FileIdentity identityOf(const QString& path)
{
    FileIdentity id;
#ifdef Q_OS_WIN
    // stat() gives no inode on Windows (always 0), so a file replaced under the same
    // name would pass for the one opened: the volume's serial and the file's index do.
    const std::wstring native = QDir::toNativeSeparators(path).toStdWString();
    HANDLE file = ::CreateFileW(native.c_str(), FILE_READ_ATTRIBUTES,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return id;
    BY_HANDLE_FILE_INFORMATION info{};
    if (::GetFileInformationByHandle(file, &info)) {
        id.valid = true;
        id.device = quint64(info.dwVolumeSerialNumber);
        id.inode = (quint64(info.nFileIndexHigh) << 32) | quint64(info.nFileIndexLow);
    }
    ::CloseHandle(file);
    return id;
#else
    struct stat st;
    const QByteArray native = QFile::encodeName(path);
    if (::stat(native.constData(), &st) == 0) {
        id.valid = true;
        id.device = quint64(st.st_dev);
        id.inode = quint64(st.st_ino);
    }
    return id;
#endif
}

struct OpenedFile {
    QString path;
    FileIdentity identity;
    bool onNetwork = false;
};

// Set in tb_Setting by the first copy that opens the database from a network share.
// The copy on the computer that holds the share sees a local disk; without this it
// would switch the file back to write-ahead logging under the feet of the others.
const QString kRollbackJournalSetting = QStringLiteral("RollbackJournal");

QString pragmaText(const QSqlDatabase& db, const QString& pragma)
{
    QSqlQuery query(db);
    return query.exec(pragma) && query.next() ? query.value(0).toString().toLower() : QString();
}

OpenedFile& openedFile()
{
    static OpenedFile file;
    return file;
}

ADOHelper::ErrorReporter& reporterRef()
{
    static ADOHelper::ErrorReporter reporter = [](const QString& report) {
        qWarning().noquote() << report;
    };
    return reporter;
}

QString sqlErrorClass(const QSqlError& error)
{
    switch (error.type()) {
    case QSqlError::ConnectionError: return QStringLiteral("EDatabaseConnectionError");
    case QSqlError::StatementError: return QStringLiteral("ESqlStatementError");
    case QSqlError::TransactionError: return QStringLiteral("ETransactionError");
    default: return QStringLiteral("EDatabaseError");
    }
}

QString sqlErrorMessage(const QSqlError& error)
{
    QString text = error.databaseText();
    if (text.isEmpty())
        text = error.text();
    return text;
}

bool isServerConnection() { return DbEngine::KindOf(ADOHelper::Database()) == DbEngine::Kind::PostgreSQL; }

// A server connection left closed by a failed reopen is opened again when the watch
// allows it; meanwhile statements fail at once and quietly (the status line says why).
bool serverReady()
{
    if (ADOHelper::Database().isOpen())
        return true;
    ConnectionWatch& watch = ConnectionWatch::instance();
    if (watch.inTransaction() || !watch.mayTryNow()) {
        watch.markLost();
        return false;
    }
    return ADOHelper::Reconnect();
}

// A read that found no server: the status line says so where there is one (a box per
// key would pile up); a command on the command line says it on its error output.
void reportLostRead(const QString& functionName)
{
    if (!ConnectionWatch::instance().noticeShown())
        ADOHelper::ReportError(functionName, QStringLiteral("EDatabaseConnectionError"),
                               ConnectionWatch::LostNotice());
}

// Only the file database is served; a server kind gets its text but no connection yet.
// A server connection that is down is no error of the statement: false without a report.
bool checkKind(const QString& functionName, const QString& kind, bool writing = false)
{
    if (kind == ADOHelper::kAccess) {
        if (QSqlDatabase::contains(kConnectionName) && isServerConnection()) {
            if (serverReady())
                return true;
            if (!writing)
                reportLostRead(functionName);
            return false;
        }
        if (ADOHelper::IsOpen()) {
            if (!writing || ADOHelper::DatabaseFileIsOurs())
                return true;
            ADOHelper::ReportError(functionName, QStringLiteral("EDatabaseError"), ADOHelper::ReplacedFileMessage());
            return false;
        }
        ADOHelper::ReportError(functionName, QStringLiteral("EDatabaseConnectionError"),
                               QStringLiteral("数据库未打开。"));
        return false;
    }
    const QString conn = ADOHelper::GetConnString(kind);
    ADOHelper::ReportError(functionName, QStringLiteral("EOleException"),
                           conn.isEmpty() ? QStringLiteral("连接字符串为空，无法连接数据库。")
                                          : QStringLiteral("不支持该数据库类型：%1").arg(kind));
    return false;
}

// Binds the values to a prepared statement and runs it.
bool runPrepared(QSqlQuery& query, const QVariantList& params)
{
    for (int i = 0; i < params.size(); ++i)
        query.bindValue(i, ADOHelper::BindableValue(params.at(i)));
    return query.exec();
}

bool prepareAndRun(QSqlQuery& query, const QString& sql, const QVariantList& params)
{
    // A server prepares only queries and changes of rows; a statement without values
    // (schema, settings) runs as it stands.
    if (params.isEmpty())
        return query.exec(sql);
    return query.prepare(sql) && runPrepared(query, params);
}

// Is the server session behind a failed statement gone? Its error usually says so; when
// not, and no transaction would be disturbed, one trivial statement tells.
bool sessionGone(const QSqlQuery& failed)
{
    if (ConnectionWatch::IsConnectionLost(failed.lastError()))
        return true;
    if (ConnectionWatch::instance().inTransaction())
        return false;
    QSqlQuery ping(ADOHelper::Database());
    return !ping.exec(QStringLiteral("select 1"));
}

enum class Outcome { Done, Failed, Lost };

// The seam every statement of the window's connection passes: on a server whose session
// is gone, the connection is reopened and a read is run once more. A change is never
// run again (it may have reached the server before the session went), and nothing is
// reopened inside a transaction: its earlier statements died with the session, so what
// follows must fail too and the transaction is given up as a whole.
Outcome runOnSeam(QSqlQuery& query, const QString& sql, const QVariantList& params, bool read, bool forwardOnly)
{
    query = QSqlQuery(ADOHelper::Database());
    query.setForwardOnly(forwardOnly);
    if (prepareAndRun(query, sql, params))
        return Outcome::Done;
    if (!isServerConnection() || !sessionGone(query))
        return Outcome::Failed;
    ConnectionWatch& watch = ConnectionWatch::instance();
    watch.markLost();
    if (watch.inTransaction())
        return Outcome::Lost;
    query = QSqlQuery();
    if (!ADOHelper::Reconnect() || !read)
        return Outcome::Lost;
    query = QSqlQuery(ADOHelper::Database());
    query.setForwardOnly(forwardOnly);
    if (prepareAndRun(query, sql, params))
        return Outcome::Done;
    return ConnectionWatch::IsConnectionLost(query.lastError()) ? Outcome::Lost : Outcome::Failed;
}

const QString kLostWrite = QStringLiteral("与数据库服务器的连接中断，这次修改可能没有保存。连接恢复后请检查，再试一次。");

} // namespace

namespace ADOHelper {

QVariant BindableValue(const QVariant& value)
{
    // A null QString would be stored as NULL; text columns hold the empty text instead.
    if (value.typeId() == QMetaType::QString && value.toString().isNull())
        return QVariant(QStringLiteral(""));
    return value;
}

QString ErrorText(const QString& functionName, const QString& className, const QString& message)
{
    return QStringLiteral("函数名：") + functionName + QLatin1Char('\r') + QStringLiteral("异常类名：") + className
           + QLatin1Char('\r') + QStringLiteral("异常信息：") + message;
}

void SetErrorReporter(ErrorReporter reporter) { reporterRef() = std::move(reporter); }

void ReportError(const QString& functionName, const QString& className, const QString& message)
{
    if (reporterRef())
        reporterRef()(ErrorText(functionName, className, message));
}

QString BuildConnString(const QString& kind, const QString& databaseFile, const QString& databasePassword,
                        const ServerSettings& s)
{
    if (kind == kAccess) {
        return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + QDir::toNativeSeparators(databaseFile)
               + QStringLiteral(";Persist Security Info=False;Jet OLEDB:Database Password=\"") + databasePassword
               + QStringLiteral("\";");
    }
    const QString folded = kind.toLower();
    if (folded == QLatin1String("mssql")) {
        return QStringLiteral("Provider= SQLOLEDB.1; PassWord = ") + s.password
               + QStringLiteral(";Persist Security Info = True; User ID = ") + s.userId
               + QStringLiteral("; Initial Catalog = ") + s.database + QStringLiteral("; Data Source = ")
               + s.dataSource + QStringLiteral(";");
    }
    if (folded == QLatin1String("sybase_oledb")) {
        return QStringLiteral("Provider=Sybase.ASEOLEDBProvider;Data Source=") + s.dataSource
               + QStringLiteral(";Password=") + s.password + QStringLiteral(";User ID=") + s.userId
               + QStringLiteral(";Connect Timeout=60;");
    }
    if (folded == QLatin1String("sybase_odbc")) {
        return QStringLiteral("prodiver={Sybase ASE ODBC Driver};dsn=") + s.dataSource + QStringLiteral(";uid=")
               + s.userId + QStringLiteral(";pwd=") + s.password;
    }
    return QString();
}

QString GetConnString(const QString& kind)
{
    if (kind == kAccess)
        return BuildConnString(kind, DataPaths::DatabaseFile(), DatabasePassword(), {});
    // Only ASCII letters fold, as the section names are ASCII.
    QString section;
    for (QChar c : kind)
        section += (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ? QChar(c.unicode() + 32) : c;
    ServerSettings s;
    s.dataSource = IniHelper::ReadString(section, QStringLiteral("DataSource"), QString());
    s.database = IniHelper::ReadString(section, QStringLiteral("Database"), QString());
    s.userId = IniHelper::ReadString(section, QStringLiteral("UserID"), QString());
    const QString password = IniHelper::ReadString(section, QStringLiteral("Password"), QString());
    if (!password.trimmed().isEmpty())
        DecryptString(password, DefaultKey(), s.password);
    // A folded "access" is no server kind: it gets no connection text.
    if (section == kAccess)
        return QString();
    return BuildConnString(section, QString(), QString(), s);
}

namespace {
std::atomic<int> connectionSerial{0};
} // namespace

int ConnectionSerial() { return connectionSerial.load(); }

namespace {
// The statements ReadKeptQuery keeps, and the connection they were prepared on. Made
// once and never destroyed: a statement outliving the driver at exit would be freed
// after it; Close() drops them while the connection is still there.
struct KeptStatements {
    int serial = -1;
    QHash<QString, QSqlQuery> queries;
};
KeptStatements& keptStatements()
{
    static auto* kept = new KeptStatements;
    return *kept;
}
} // namespace

bool Open(const QString& databaseFile)
{
    Close();
    ++connectionSerial;
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kConnectionName);
    db.setDatabaseName(databaseFile);
    // Another copy of the program may hold the write lock for a moment; wait for it.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=15000"));
    openedFile() = {QFileInfo(databaseFile).absoluteFilePath(), identityOf(databaseFile),
                    NetworkFileSystem::IsOnNetwork(databaseFile)};
    if (!db.open()) {
        ReportError(QStringLiteral("GetQuery"), sqlErrorClass(db.lastError()), sqlErrorMessage(db.lastError()));
        return false;
    }
    QSqlQuery pragma(db);
    pragma.exec(QStringLiteral("PRAGMA foreign_keys = OFF"));
    // NORMAL is safe with the write-ahead log only; ChooseJournalMode settles it.
    pragma.exec(openedFile().onNetwork ? QStringLiteral("PRAGMA synchronous = FULL")
                                       : QStringLiteral("PRAGMA synchronous = NORMAL"));
    pragma.exec(QStringLiteral("PRAGMA cache_size = -8192"));
    return true;
}

bool OpenServer(const DbEngine::ServerSettings& settings, QString* error)
{
    Close();
    ++connectionSerial;
    openedFile() = {};
    return DbEngine::OpenServer(settings, kConnectionName, error);
}

QString ConnectionName() { return kConnectionName; }

bool OpenClone(const QString& name, QString* error)
{
    // A clone of a server connection keeps its options (TLS, the process's tag) and its
    // credentials, which live in memory only.
    QSqlDatabase db = QSqlDatabase::cloneDatabase(kConnectionName, name);
    if (db.driverName() != QLatin1String("QPSQL"))
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=15000"));
    if (db.open()) {
        DbEngine::PrepareSession(db);
        return true;
    }
    if (error)
        *error = sqlErrorMessage(db.lastError());
    return false;
}

bool ReadAside(const char* purpose, const std::function<bool(QSqlDatabase db, QString* error)>& work, QString* error)
{
    static QAtomicInt counter;
    const QString name =
        QStringLiteral("piaobao-%1-%2").arg(QLatin1String(purpose)).arg(counter.fetchAndAddRelaxed(1));
    bool ok = false;
    if (OpenClone(name, error)) {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        ok = work(db, error);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

void HandBackFreedMemory()
{
#ifdef __GLIBC__
    // glibc gives each thread a heap of its own and keeps in it what the thread freed:
    // the list's four readers held 5-10 MB of it for nothing.
    malloc_trim(0);
#endif
}

bool DatabaseFileIsOurs()
{
    OpenedFile& opened = openedFile();
    if (opened.path.isEmpty())
        return true;
    // A fresh database file comes into being with its first write.
    if (!opened.identity.valid) {
        opened.identity = identityOf(opened.path);
        return true;
    }
    return identityOf(opened.path) == opened.identity;
}

QString ReplacedFileMessage()
{
    return QStringLiteral("数据库文件已被替换（可能在其他窗口中还原了数据）。为免数据丢失，本窗口不再保存任何修改，"
                          "请关闭程序后重新打开。");
}

bool DataOnNetworkShare() { return IsOpen() && !DbEngine::IsServer() && openedFile().onNetwork; }

namespace {
bool markedForRollbackJournal(QSqlDatabase db)
{
    QSqlQuery setting(db);
    setting.prepare(QStringLiteral("select Value from tb_Setting where Name = ?"));
    setting.addBindValue(kRollbackJournalSetting);
    return setting.exec() && setting.next() && setting.value(0).toString() == QLatin1String("1");
}
} // namespace

bool RollbackJournalWanted()
{
    QSqlDatabase db = Database();
    return db.isOpen() && DbEngine::KindOf(db) == DbEngine::Kind::SQLite
           && (openedFile().onNetwork || markedForRollbackJournal(db));
}

JournalMode ChooseJournalMode()
{
    QSqlDatabase db = Database();
    if (!db.isOpen() || DbEngine::KindOf(db) != DbEngine::Kind::SQLite)
        return JournalMode::None;
    const bool network = openedFile().onNetwork;
    const bool marked = markedForRollbackJournal(db);
    if (network && !marked) {
        QSqlQuery mark(db);
        if (mark.prepare(QStringLiteral("insert into tb_Setting(Name, Value) values(?, '1')"
                                        " on conflict (Name) do update set Value = '1'"))) {
            mark.addBindValue(kRollbackJournalSetting);
            mark.exec();
        }
    }
    QSqlQuery pragma(db);
    if (!network && !marked) {
        const bool wal = pragmaText(db, QStringLiteral("PRAGMA journal_mode = WAL")) == QLatin1String("wal");
        pragma.exec(QStringLiteral("PRAGMA synchronous = NORMAL"));
        return wal ? JournalMode::WriteAheadLog : JournalMode::RollbackJournal;
    }
    // The rollback journal: every commit waits for the disk, or a power cut may leave
    // the file broken.
    pragma.exec(QStringLiteral("PRAGMA synchronous = FULL"));
    if (pragmaText(db, QStringLiteral("PRAGMA journal_mode")) != QLatin1String("wal")) {
        pragmaText(db, QStringLiteral("PRAGMA journal_mode = DELETE"));
        return JournalMode::RollbackJournal;
    }
    // A database in write-ahead mode goes back only while no other copy has it open:
    // one that does would go on using the log beside the file. SQLite cannot tell
    // across computers; the registration on the Data folder can. A restore holds it
    // alone already.
    InstanceLock& registration = InstanceLock::Process();
    const bool heldAlone = registration.isExclusive();
    if (!heldAlone && !registration.tryExclusive())
        return JournalMode::WriteAheadLogKept;
    // Everything in the log goes into the file first, then the log is given up. (The
    // checkpoint answers with a row: read through a query of its own, which is gone
    // before the switch, or it would hold the read that makes the switch fail.)
    pragmaText(db, QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    const bool switched = pragmaText(db, QStringLiteral("PRAGMA journal_mode = DELETE")) == QLatin1String("delete");
    if (!heldAlone)
        registration.releaseExclusive();
    return switched ? JournalMode::RollbackJournal : JournalMode::WriteAheadLogKept;
}

void Close()
{
    ++connectionSerial;
    keptStatements().queries.clear();
    ConnectionWatch::instance().forget();
    if (!QSqlDatabase::contains(kConnectionName))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(kConnectionName, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(kConnectionName);
}

bool IsOpen()
{
    return QSqlDatabase::contains(kConnectionName) && QSqlDatabase::database(kConnectionName, false).isOpen();
}

QSqlDatabase Database() { return QSqlDatabase::database(kConnectionName, false); }

QString Lines(const QStringList& lines)
{
    QString text;
    for (const QString& line : lines)
        text += line + QStringLiteral("\r\n");
    return text;
}

QString ValueRows(int rows, int columns)
{
    QStringList marks;
    for (int c = 0; c < columns; ++c)
        marks << QStringLiteral("?");
    const QString row = QLatin1Char('(') + marks.join(QStringLiteral(", ")) + QLatin1Char(')');
    QStringList all;
    for (int r = 0; r < rows; ++r)
        all << row;
    return all.join(QLatin1Char(','));
}

// A read's failure said once, the way GetQuery says it; true when the read was done.
static bool reportRead(const QSqlQuery& query, Outcome outcome)
{
    if (outcome == Outcome::Failed)
        ReportError(QStringLiteral("GetQuery"), sqlErrorClass(query.lastError()), sqlErrorMessage(query.lastError()));
    else if (outcome == Outcome::Lost)
        reportLostRead(QStringLiteral("GetQuery"));
    return outcome == Outcome::Done;
}

bool GetQuery(QSqlQuery& query, const QString& sql, const QVariantList& params, const QString& kind)
{
    if (!checkKind(QStringLiteral("GetQuery"), kind))
        return false;
    if (!reportRead(query, runOnSeam(query, sql, params, true, false)))
        return false;
    query.first();
    return true;
}

bool ReadQuery(QSqlQuery& query, const QString& sql, const QVariantList& params)
{
    if (!checkKind(QStringLiteral("GetQuery"), kAccess))
        return false;
    return reportRead(query, runOnSeam(query, sql, params, true, true));
}

bool ReadKeptQuery(QSqlQuery& query, const QString& sql, const QVariantList& params)
{
    if (!isServerConnection() || ConnectionWatch::instance().inTransaction())
        return ReadQuery(query, sql, params);
    KeptStatements& kept = keptStatements();
    if (kept.serial != ConnectionSerial()) {
        kept.queries.clear();
        kept.serial = ConnectionSerial();
    }
    auto it = kept.queries.find(sql);
    if (it == kept.queries.end()) {
        QSqlQuery prepared(Database());
        prepared.setForwardOnly(true);
        if (!prepared.prepare(sql))
            return ReadQuery(query, sql, params);
        it = kept.queries.insert(sql, prepared);
    }
    if (runPrepared(*it, params)) {
        query = *it;
        return true;
    }
    kept.queries.erase(it);
    return ReadQuery(query, sql, params);
}

bool ReopenAfterFailedRead(const QSqlError& error)
{
    if (!isServerConnection() || ConnectionWatch::instance().inTransaction())
        return false;
    if (!ConnectionWatch::IsConnectionLost(error)) {
        QSqlQuery ping(Database());
        if (ping.exec(QStringLiteral("select 1")))
            return false;
    }
    ConnectionWatch::instance().markLost();
    return Reconnect();
}

bool Reconnect()
{
    if (!QSqlDatabase::contains(kConnectionName))
        return false;
    QSqlDatabase db = Database();
    if (DbEngine::KindOf(db) != DbEngine::Kind::PostgreSQL)
        return db.isOpen();
    ConnectionWatch& watch = ConnectionWatch::instance();
    // The connection keeps what it was opened with (server, role, password, options),
    // in this process's memory only. Statements kept on the old session are gone.
    ++connectionSerial;
    keptStatements().queries.clear();
    db.close();
    if (db.open()) {
        DbEngine::PrepareSession(db);
        watch.markReopened();
        return true;
    }
    watch.noteFailedAttempt();
    return false;
}

QStringList GetList(const QString& sql, const QVariantList& params, const QString& kind)
{
    QStringList list;
    QSqlQuery query;
    if (!GetQuery(query, sql, params, kind))
        return list;
    if (!query.isValid())
        return list;
    do
        list << query.value(0).toString();
    while (query.next());
    return list;
}

bool ReadColumn(const QString& sql, const QVariantList& params, const QString& column, const QString& kind,
                QStringList* items)
{
    QSqlQuery query;
    if (!GetQuery(query, sql, params, kind))
        return false;
    const int field = query.record().indexOf(column);
    if (field < 0) {
        ReportError(QStringLiteral("BindComboBox1"), QStringLiteral("EDatabaseError"),
                    QStringLiteral("Field '%1' not found").arg(column));
        return false;
    }
    query.seek(QSql::BeforeFirstRow);
    while (query.next())
        items->append(query.value(field).toString());
    // A read that stops on a damaged page ends like the last row; only the error tells.
    if (query.lastError().isValid()) {
        ReportError(QStringLiteral("BindComboBox1"), QStringLiteral("EDatabaseError"), query.lastError().text());
        return false;
    }
    return true;
}

bool ExecSql(const QString& sql, const QVariantList& params, const QString& kind)
{
    if (!checkKind(QStringLiteral("ExecSql"), kind, true)) {
        if (ConnectionWatch::instance().isLost())
            ReportError(QStringLiteral("ExecSql"), QStringLiteral("EDatabaseConnectionError"), kLostWrite);
        return false;
    }
    QSqlQuery query;
    const Outcome outcome = runOnSeam(query, sql, params, false, true);
    if (outcome == Outcome::Lost)
        ReportError(QStringLiteral("ExecSql"), QStringLiteral("EDatabaseConnectionError"), kLostWrite);
    else if (outcome == Outcome::Failed)
        ReportError(QStringLiteral("ExecSql"), sqlErrorClass(query.lastError()), sqlErrorMessage(query.lastError()));
    return outcome == Outcome::Done && query.numRowsAffected() > 0;
}

bool ExecInsert(const QString& sql, const QVariantList& params, const QString& kind) { return ExecSql(sql, params, kind); }
bool ExecUpdate(const QString& sql, const QVariantList& params, const QString& kind) { return ExecSql(sql, params, kind); }
bool ExecDelete(const QString& sql, const QVariantList& params, const QString& kind) { return ExecSql(sql, params, kind); }

bool ExecStatement(const QString& sql, const QVariantList& params)
{
    if (!checkKind(QStringLiteral("ExecSql"), kAccess, true)) {
        if (ConnectionWatch::instance().isLost())
            ReportError(QStringLiteral("ExecSql"), QStringLiteral("EDatabaseConnectionError"), kLostWrite);
        return false;
    }
    QSqlQuery query;
    const Outcome outcome = runOnSeam(query, sql, params, false, true);
    if (outcome == Outcome::Lost)
        ReportError(QStringLiteral("ExecSql"), QStringLiteral("EDatabaseConnectionError"), kLostWrite);
    else if (outcome == Outcome::Failed)
        ReportError(QStringLiteral("ExecSql"), sqlErrorClass(query.lastError()), sqlErrorMessage(query.lastError()));
    return outcome == Outcome::Done;
}

bool Exists(const QString& table, const QString& column, const QString& value, bool caseInsensitive)
{
    QString sql;
    QString bound = value;
    if (caseInsensitive) {
        // lower() of the database folds ASCII letters only; fold the value the same way.
        for (QChar& c : bound)
            if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
                c = QChar(c.unicode() + 32);
        sql = Lines({QStringLiteral(" select ") + column, QStringLiteral(" from ") + table,
                     QStringLiteral(" where lower(") + column + QStringLiteral(") = ?"), QStringLiteral(" limit 1")});
    } else {
        sql = Lines({QStringLiteral(" select ") + column, QStringLiteral(" from ") + table,
                     QStringLiteral(" where ") + column + QStringLiteral(" = ?"), QStringLiteral(" limit 1")});
    }
    if (!checkKind(QStringLiteral("Exists"), kAccess))
        return false;
    QSqlQuery query;
    const Outcome outcome = runOnSeam(query, sql, {bound}, true, true);
    if (outcome == Outcome::Failed)
        ReportError(QStringLiteral("Exists"), sqlErrorClass(query.lastError()), sqlErrorMessage(query.lastError()));
    else if (outcome == Outcome::Lost)
        reportLostRead(QStringLiteral("Exists"));
    return outcome == Outcome::Done && query.next();
}

} // namespace ADOHelper
