#include "maintenance/databasecopy.h"

#include "core/adohelper.h"
#include "core/copyin.h"
#include "core/datafolder.h"
#include "core/storage.h"
#include "core/lastprices.h"
#include "core/notesearch.h"
#include "core/passwordhash.h"
#include "core/schema.h"

#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

constexpr int kPageRows = 2000;
constexpr int kRowsPerInsert = 100;

QString errorText(const QSqlQuery& query)
{
    const QSqlError e = query.lastError();
    return e.databaseText().isEmpty() ? e.text() : e.databaseText();
}

bool exec(const QSqlDatabase& db, const QString& sql, QString* error)
{
    QSqlQuery query(db);
    if (query.exec(sql))
        return true;
    if (error)
        *error = errorText(query);
    return false;
}

// A connection of its own, closed and removed with the object.
class OwnConnection
{
public:
    OwnConnection()
        : m_name(QStringLiteral("piaobao-copy-%1").arg(QRandomGenerator::global()->generate()))
    {
    }
    ~OwnConnection()
    {
        {
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            if (db.isOpen())
                db.close();
        }
        if (QSqlDatabase::contains(m_name))
            QSqlDatabase::removeDatabase(m_name);
    }
    bool openFile(const QString& file, bool readOnly, QString* error)
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(file);
        if (readOnly)
            db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open())
            return true;
        if (error)
            *error = db.lastError().text();
        return false;
    }
    bool openClone(QString* error) { return ADOHelper::OpenClone(m_name, error); }
    QSqlDatabase db() const { return QSqlDatabase::database(m_name, false); }

private:
    QString m_name;
};

const Schema::Table* findTable(const QVector<Schema::Table>& tables, const QString& name)
{
    for (const Schema::Table& t : tables)
        if (t.name.compare(name, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

// The key rows are read in order by: ID, or id / Name for the two keyed tables.
QString keyColumn(const Schema::Table& table) { return table.columns.first().name; }

QString insertText(const QString& table, const QStringList& columns, int rows)
{
    QString one = QStringLiteral("(") + QStringList(columns.size(), QStringLiteral("?")).join(QLatin1Char(',')) + QLatin1Char(')');
    QStringList values(rows, one);
    return QStringLiteral("insert into ") + table + QStringLiteral(" (") + columns.join(QStringLiteral(", "))
           + QStringLiteral(") values ") + values.join(QLatin1Char(','));
}

bool flush(const QSqlDatabase& to, const QString& table, const QStringList& columns, QVector<QVariantList>& pending,
           QSqlQuery* fullBatch, QString* error)
{
    if (pending.isEmpty())
        return true;
    QSqlQuery partial(to);
    QSqlQuery* query = fullBatch;
    if (pending.size() != kRowsPerInsert) {
        if (!partial.prepare(insertText(table, columns, int(pending.size())))) {
            *error = errorText(partial);
            return false;
        }
        query = &partial;
    }
    int position = 0;
    for (const QVariantList& row : pending)
        for (const QVariant& value : row)
            query->bindValue(position++, ADOHelper::BindableValue(value));
    if (!query->exec()) {
        *error = QStringLiteral("%1：%2").arg(table, errorText(*query));
        return false;
    }
    pending.clear();
    return true;
}

// Into a server the rows stream through one COPY per table, read in key order in one
// pass: the client library sends them in large blocks, with no statement per batch.
bool streamTable(const QSqlDatabase& from, const QSqlDatabase& to, const Schema::Table& table,
                 const QStringList& columns, const QString& key, int* copied, QString* error)
{
    // A text column the file left NULL (an older file allowed that) arrives empty, as the
    // server's columns hold no NULL text.
    QVector<bool> emptyForNull;
    for (const QString& name : columns)
        for (const Schema::Column& c : table.columns)
            if (c.name == name)
                emptyForNull << (c.type == Schema::Column::Text);
    QSqlQuery rows(from);
    rows.setForwardOnly(true);
    if (!rows.exec(QStringLiteral("select ") + columns.join(QStringLiteral(", ")) + QStringLiteral(" from ") + table.name
                   + QStringLiteral(" order by ") + key)) {
        *error = QStringLiteral("%1：%2").arg(table.name, errorText(rows));
        return false;
    }
    CopyIn copy;
    if (!copy.Begin(to, table.name, columns, error)) {
        *error = QStringLiteral("%1：%2").arg(table.name, *error);
        return false;
    }
    const int width = int(columns.size());
    while (rows.next()) {
        for (int i = 0; i < width; ++i)
            copy.Add(rows.value(i), emptyForNull.at(i));
        if (!copy.EndRow(error)) {
            *error = QStringLiteral("%1：%2").arg(table.name, *error);
            return false;
        }
    }
    if (rows.lastError().isValid()) {
        *error = QStringLiteral("%1：%2").arg(table.name, errorText(rows));
        return false;
    }
    qint64 sent = 0;
    if (!copy.Finish(error, &sent)) {
        *error = QStringLiteral("%1：%2").arg(table.name, *error);
        return false;
    }
    *copied = int(sent);
    return true;
}

bool copyTable(const QSqlDatabase& from, const QSqlDatabase& to, const Schema::Table& table, int* copied,
               QString* error)
{
    // The server keeps unquoted names in lower case and looks them up as given.
    const QSqlRecord source = from.record(DbEngine::KindOf(from) == DbEngine::Kind::PostgreSQL ? table.name.toLower()
                                                                                              : table.name);
    QStringList columns;
    for (const Schema::Column& c : table.columns) {
        QString bare = c.name;
        bare.remove(QLatin1Char('"'));
        // A server keeps no password hashes (its accounts are login roles), and
        // nobody but their owner may read that column there.
        const bool serverHash = DbEngine::KindOf(from) == DbEngine::Kind::PostgreSQL
                                && table.name == QLatin1String("tb_User") && bare == QLatin1String("PWD");
        if (source.indexOf(bare) >= 0 && !serverHash)
            columns << c.name;
    }
    *copied = 0;
    if (columns.isEmpty())
        return true;
    const QString key = keyColumn(table);
    const int keyAt = int(columns.indexOf(key));
    if (keyAt < 0) {
        *error = QStringLiteral("%1 缺少关键列 %2").arg(table.name, key);
        return false;
    }
    if (DbEngine::KindOf(to) == DbEngine::Kind::PostgreSQL)
        return streamTable(from, to, table, columns, key, copied, error);
    QSqlQuery batch(to);
    if (!batch.prepare(insertText(table.name, columns, kRowsPerInsert))) {
        *error = errorText(batch);
        return false;
    }
    const QString select = QStringLiteral("select ") + columns.join(QStringLiteral(", ")) + QStringLiteral(" from ")
                           + table.name;
    QVariant last;
    QVector<QVariantList> pending;
    for (;;) {
        QSqlQuery page(from);
        page.setForwardOnly(true);
        const QString sql = select + (last.isValid() ? QStringLiteral(" where ") + key + QStringLiteral(" > ?") : QString())
                            + QStringLiteral(" order by ") + key + QStringLiteral(" limit %1").arg(kPageRows);
        if (!page.prepare(sql)) {
            *error = errorText(page);
            return false;
        }
        if (last.isValid())
            page.addBindValue(last);
        if (!page.exec()) {
            *error = QStringLiteral("%1：%2").arg(table.name, errorText(page));
            return false;
        }
        int read = 0;
        while (page.next()) {
            QVariantList row;
            row.reserve(columns.size());
            for (int i = 0; i < columns.size(); ++i)
                row << page.value(i);
            last = row.at(keyAt);
            pending << row;
            ++read;
            if (pending.size() == kRowsPerInsert && !flush(to, table.name, columns, pending, &batch, error))
                return false;
        }
        *copied += read;
        if (read < kPageRows)
            break;
    }
    return flush(to, table.name, columns, pending, &batch, error);
}

int scalar(const QSqlDatabase& db, const QString& sql)
{
    QSqlQuery query(db);
    return query.exec(sql) && query.next() ? query.value(0).toInt() : -1;
}

// The accounts of an uploaded file that the server lacks become its accounts, without a
// password: a hash made on one PC cannot become a server's verifier, so an
// administrator sets each password in the accounts window before that person signs in.
bool addAccounts(const QSqlDatabase& file, const QSqlDatabase& server, DatabaseCopy::Counts* counts, QString* error)
{
    QSqlQuery accounts(file);
    if (!accounts.exec(QStringLiteral("select UserName, RealName, Power, Status from tb_User order by ID"))) {
        *error = errorText(accounts);
        return false;
    }
    int added = 0;
    while (accounts.next()) {
        QSqlQuery exists(server);
        exists.prepare(QStringLiteral("select count(*) from tb_User where lower(UserName) = lower(?)"));
        exists.addBindValue(accounts.value(0));
        if (!exists.exec() || !exists.next()) {
            *error = errorText(exists);
            return false;
        }
        if (exists.value(0).toInt() > 0)
            continue;
        QString realName = accounts.value(1).toString().trimmed();
        if (realName.isEmpty())
            realName = accounts.value(0).toString();
        QSqlQuery add(server);
        add.prepare(QStringLiteral("select pb_add_account(?, ?, ?, ?, null)"));
        add.addBindValue(accounts.value(0));
        add.addBindValue(realName);
        add.addBindValue(accounts.value(2).toString() == QStringLiteral("管理员") ? QStringLiteral("管理员")
                                                                              : QStringLiteral("普通用户"));
        add.addBindValue(accounts.value(3).toString() == QStringLiteral("有效") ? QStringLiteral("有效")
                                                                            : QStringLiteral("失效"));
        if (!add.exec()) {
            *error = QStringLiteral("帐号“%1”：%2").arg(accounts.value(0).toString(), errorText(add));
            return false;
        }
        ++added;
    }
    if (counts)
        counts->append({QStringLiteral("tb_User"), added});
    return true;
}

// Copies a file database into the program's server connection, inside its transaction.
// The number scheme comes from the file when it has one, else from keepScheme.
bool fillServer(const QString& file, DatabaseCopy::Counts* counts, bool schemeFromConfig, QString* error)
{
    OwnConnection source;
    if (!source.openFile(file, true, error))
        return false;
    QSqlDatabase server = ADOHelper::Database();
    // The server empties its tables itself and checks who asks: only an administrator
    // restores, and an upload goes only into a database without data. Meanwhile the
    // rows copied in are not logged again as made now: their history comes along.
    if (!exec(server, schemeFromConfig ? QStringLiteral("select pb_begin_copy()") : QStringLiteral("select pb_clear_for_restore()"),
              error))
        return false;
    // Receipts and the note log go with the notes they belong to. Accounts are login
    // roles on a server: they stay as they are there (an upload adds the missing ones).
    QStringList tables = Schema::TableNames() << Schema::kReceiptTable << Schema::kNoteLogTable;
    tables.removeAll(QStringLiteral("tb_User"));
    // A file of one PC keeps other marks there too (a share's, a one-time step's): only
    // a numbering scheme of its own replaces the server's.
    const bool fileHasScheme = Schema::PresentTables(source.db()).contains(Schema::kSettingTable, Qt::CaseInsensitive)
                               && scalar(source.db(), QStringLiteral("select count(*) from tb_Setting where Name in"
                                                                     " ('DeliveryNOPreCustom', 'DeliveryNOPreDate',"
                                                                     " 'DeliveryNOBeginNum')"))
                                      > 0;
    if (fileHasScheme) {
        tables << Schema::kSettingTable;
        if (!exec(server, QStringLiteral("delete from tb_Setting"), error))
            return false;
    }
    if (!DatabaseCopy::CopyRows(source.db(), server, tables, counts, error))
        return false;
    // The search texts follow the notes copied in (a file may hold none, or old ones).
    if (!exec(server, QStringLiteral("delete from tb_NoteSearch"), error) || !NoteSearch::Repair(server, error)
        || !LastPrices::Rebuild(server, error))
        return false;
    if (!fileHasScheme && schemeFromConfig) {
        for (const char* key : {"DeliveryNOPreCustom", "DeliveryNOPreDate", "DeliveryNOBeginNum"}) {
            const QString name = QString::fromLatin1(key);
            QSqlQuery upsert(server);
            upsert.prepare(QStringLiteral("insert into tb_Setting(Name, Value) values(?, ?)"
                                          " on conflict (Name) do update set Value = excluded.Value"));
            upsert.addBindValue(name);
            upsert.addBindValue(ADOHelper::BindableValue(IniHelper::ReadString(QStringLiteral("Main"), name, QString())));
            if (!upsert.exec()) {
                *error = errorText(upsert);
                return false;
            }
        }
    }
    if (schemeFromConfig && !addAccounts(source.db(), server, counts, error))
        return false;
    QStringList withIds = Schema::TableNames() << Schema::kReceiptTable << Schema::kNoteLogTable;
    withIds.removeAll(QStringLiteral("tb_PrintSetting"));
    withIds.removeAll(QStringLiteral("tb_User"));
    return DbEngine::ResetIdentities(server, withIds, error);
}

// A server keeps no password hashes, so its accounts arrive in a backup without one.
// On one PC the account admin then signs in with an empty password, as in a fresh
// installation (whoever holds the file holds its data anyway); the others get their
// passwords from it.
bool openableOnOnePc(const QSqlDatabase& file, QString* error)
{
    const QString hash = PasswordHash::EmptyPasswordHash();
    QSqlQuery admin(file);
    if (hash.isEmpty() || !admin.prepare(QStringLiteral("update tb_User set PWD = ? where lower(UserName) = 'admin' and PWD = ''"))) {
        *error = QStringLiteral("无法生成密码摘要。");
        return false;
    }
    admin.addBindValue(hash);
    if (!admin.exec()) {
        *error = errorText(admin);
        return false;
    }
    return true;
}

} // namespace

namespace DatabaseCopy {

QStringList AllTables()
{
    return Schema::TableNames() << Schema::kSettingTable << Schema::kReceiptTable << Schema::kNoteLogTable;
}

bool CopyRows(const QSqlDatabase& from, const QSqlDatabase& to, const QStringList& tables, Counts* counts,
              QString* error)
{
    const QVector<Schema::Table> described = Schema::Tables();
    const QStringList present = Schema::PresentTables(from);
    for (const QString& name : tables) {
        const Schema::Table* table = findTable(described, name);
        if (!table || !present.contains(name, Qt::CaseInsensitive))
            continue;
        int copied = 0;
        if (!copyTable(from, to, *table, &copied, error))
            return false;
        if (counts)
            counts->append({table->name, copied});
    }
    return true;
}

bool ServerToFile(const QString& file, QString* error)
{
    OwnConnection source;
    if (!source.openClone(error))
        return false;
    // One snapshot of the server for every table: notes saved meanwhile are either
    // wholly in the backup or not at all.
    if (!exec(source.db(), QStringLiteral("start transaction isolation level repeatable read read only"), error))
        return false;
    bool ok = false;
    {
        OwnConnection target;
        ok = target.openFile(file, false, error) && Schema::CreateTablesOn(target.db(), error, false)
             && exec(target.db(), QStringLiteral("begin"), error)
             && CopyRows(source.db(), target.db(), AllTables() << NoteSearch::kTable, nullptr, error)
             // Made from the copied notes: the table has no single key to copy it by
             // in pages (the sales totals follow the rows by their triggers).
             && LastPrices::Rebuild(target.db(), error) && openableOnOnePc(target.db(), error) && exec(target.db(), QStringLiteral("commit"), error);
    }
    exec(source.db(), QStringLiteral("rollback"), nullptr);
    return ok;
}

bool FileToServer(const QString& file, QString* error)
{
    QSqlDatabase server = ADOHelper::Database();
    const int others = DbEngine::OtherWorkstations(server);
    if (others != 0) {
        *error = others < 0 ? QStringLiteral("无法确认是否有其他电脑正在使用数据库。")
                            : QStringLiteral("其他窗口或电脑正在使用数据库，请先关闭它们");
        return false;
    }
    if (!server.transaction()) {
        *error = server.lastError().text();
        return false;
    }
    if (!fillServer(file, nullptr, false, error) || !server.commit()) {
        if (error->isEmpty())
            *error = server.lastError().text();
        server.rollback();
        return false;
    }
    return true;
}

bool UploadToServer(Counts* counts, QString* error)
{
    QSqlDatabase server = ADOHelper::Database();
    if (!server.transaction()) {
        *error = server.lastError().text();
        return false;
    }
    // Named here for the message; the server's own function checks again under the
    // lock of the copy, so nothing comes in between.
    QString found;
    if (!ServerHoldsData(server, &found, error)) {
        server.rollback();
        return false;
    }
    if (!found.isEmpty()) {
        server.rollback();
        *error = QStringLiteral("数据库服务器上已有数据：%1。上传会覆盖它们，所以没有上传。请指定一个空的数据库。").arg(found);
        return false;
    }
    if (!fillServer(DataPaths::DatabaseFile(), counts, true, error) || !server.commit()) {
        if (error->isEmpty())
            *error = server.lastError().text();
        server.rollback();
        return false;
    }
    return true;
}

bool ServerHoldsData(const QSqlDatabase& db, QString* found, QString* error)
{
    // Every table an upload would empty. A fresh server starts with one print-settings
    // row and the number scheme, which are replaced by the folder's without loss; its
    // accounts stay (the folder's missing ones are added).
    struct Kept {
        const char* table;
        const char* name;
        const char* unit;
        int seedRows;
    };
    static const Kept kKept[] = {
        {"tb_Customer", "客户", "条", 0},       {"tb_Product", "产品", "条", 0},
        {"tb_ProductUnit", "产品单位", "条", 0}, {"tb_Remark", "备注", "条", 0},
        {"tb_DeliveryMain", "送货单", "张", 0},  {"tb_DeliveryDetail", "送货单明细", "行", 0},
        {"tb_Receipt", "收款", "笔", 0},         {"tb_NoteLog", "单据日志", "条", 0},
        {"tb_PrintSetting", "打印设置", "条", 1},
    };
    QStringList parts;
    for (const Kept& kept : kKept) {
        QSqlQuery query(db);
        if (!query.exec(QStringLiteral("select count(*) from %1").arg(QString::fromLatin1(kept.table))) || !query.next()) {
            *error = errorText(query);
            return false;
        }
        const qint64 rows = query.value(0).toLongLong();
        if (rows > kept.seedRows)
            parts << QStringLiteral("%1 %2 %3").arg(QString::fromUtf8(kept.name)).arg(rows).arg(QString::fromUtf8(kept.unit));
    }
    *found = parts.join(QStringLiteral("、"));
    return true;
}

} // namespace DatabaseCopy
