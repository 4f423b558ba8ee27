/*
 * Builds or completes the embedded database of a Data folder. PrepareDataFolder makes the folders
 * and a default Config.ini, checks that an existing Data.db starts with the SQLite header, opens
 * it through ADOHelper, and then calls CreateTables. CreateTables runs every statement of kCreate
 * and adds the admin account and the print-settings row only where they are missing, all inside
 * one Transaction. Every statement is "if not exists" and each seed row is guarded by a count, so
 * the same path serves a fresh file and one made by an older build. A failure after the checks
 * begin closes the connection again.
 */
#include "core/schema.h"

#include "core/adohelper.h"
#include "core/datapaths.h"
#include "core/inihelper.h"
#include "core/passwordhash.h"
#include "core/transaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// CreateTables runs these in order, so each table exists before the indexes on it. Every statement
// carries IF NOT EXISTS, so running the list on a database that already holds some or all of it
// only adds what is absent and leaves existing columns as they are.
const char* const kCreate[] = {
    "CREATE TABLE IF NOT EXISTS tb_User ("
    " ID INTEGER PRIMARY KEY AUTOINCREMENT,"
    " UserName TEXT NOT NULL DEFAULT '',"
    " RealName TEXT NOT NULL DEFAULT '',"
    " PWD TEXT NOT NULL DEFAULT '',"
    " Power TEXT NOT NULL DEFAULT '',"
    " Status TEXT NOT NULL DEFAULT '')",

    "CREATE TABLE IF NOT EXISTS tb_Customer ("
    " ID INTEGER PRIMARY KEY AUTOINCREMENT,"
    " Code TEXT NOT NULL DEFAULT '',"
    " CustomerName TEXT NOT NULL DEFAULT '',"
    " CustomerRealName TEXT NOT NULL DEFAULT '',"
    " CustomerPhone TEXT NOT NULL DEFAULT '',"
    " CustomerAddress TEXT NOT NULL DEFAULT '')",

    "CREATE TABLE IF NOT EXISTS tb_Product ("
    " ID INTEGER PRIMARY KEY AUTOINCREMENT,"
    " Code TEXT NOT NULL DEFAULT '',"
    " Name TEXT NOT NULL DEFAULT '',"
    " Unit TEXT NOT NULL DEFAULT '',"
    " Price NUMERIC NOT NULL DEFAULT 0,"
    " Remark TEXT NOT NULL DEFAULT '')",

    "CREATE TABLE IF NOT EXISTS tb_ProductUnit ("
    " ID INTEGER PRIMARY KEY AUTOINCREMENT,"
    " Name TEXT NOT NULL DEFAULT '')",

    "CREATE TABLE IF NOT EXISTS tb_Remark ("
    " ID INTEGER PRIMARY KEY AUTOINCREMENT,"
    " Name TEXT NOT NULL DEFAULT '')",

    "CREATE TABLE IF NOT EXISTS tb_DeliveryMain ("
    " ID INTEGER PRIMARY KEY AUTOINCREMENT,"
    " DeliveryNO TEXT NOT NULL DEFAULT '',"
    " DeliveryDate TEXT NOT NULL DEFAULT '',"
    " CustomerName TEXT NOT NULL DEFAULT '',"
    " CustomerRealName TEXT NOT NULL DEFAULT '',"
    " CustomerPhone TEXT NOT NULL DEFAULT '',"
    " CustomerAddress TEXT NOT NULL DEFAULT '',"
    " TotalMoney NUMERIC NOT NULL DEFAULT 0,"
    " TotalMoneyBig TEXT NOT NULL DEFAULT '',"
    " Remark TEXT NOT NULL DEFAULT '',"
    " CreateRealName TEXT NOT NULL DEFAULT '')",

    "CREATE TABLE IF NOT EXISTS tb_DeliveryDetail ("
    " ID INTEGER PRIMARY KEY AUTOINCREMENT,"
    " \"index\" INTEGER NOT NULL DEFAULT 0,"
    " DeliveryNO TEXT NOT NULL DEFAULT '',"
    " Product TEXT NOT NULL DEFAULT '',"
    " ProUnit TEXT NOT NULL DEFAULT '',"
    " Price NUMERIC NOT NULL DEFAULT 0,"
    " Num NUMERIC NOT NULL DEFAULT 0,"
    " SubTotal NUMERIC NOT NULL DEFAULT 0,"
    " Remark TEXT NOT NULL DEFAULT '',"
    " Money9 TEXT NOT NULL DEFAULT '', Money8 TEXT NOT NULL DEFAULT '', Money7 TEXT NOT NULL DEFAULT '',"
    " Money6 TEXT NOT NULL DEFAULT '', Money5 TEXT NOT NULL DEFAULT '', Money4 TEXT NOT NULL DEFAULT '',"
    " Money3 TEXT NOT NULL DEFAULT '', Money2 TEXT NOT NULL DEFAULT '', Money1 TEXT NOT NULL DEFAULT '')",

    "CREATE TABLE IF NOT EXISTS tb_PrintSetting ("
    " id INTEGER PRIMARY KEY,"
    " Logo TEXT NOT NULL DEFAULT '',"
    " DeliveryTitle TEXT NOT NULL DEFAULT '',"
    " BottomRemark TEXT NOT NULL DEFAULT '',"
    " ReceiptTitle TEXT NOT NULL DEFAULT '',"
    " RightRemark TEXT NOT NULL DEFAULT '')",

    // The note number links a note to its lines and is looked up (letter case
    // ignored) on every save; lists and statistics range over the delivery date.
    "CREATE INDEX IF NOT EXISTS ix_DeliveryMain_DeliveryNO ON tb_DeliveryMain (DeliveryNO)",
    "CREATE INDEX IF NOT EXISTS ix_DeliveryMain_DeliveryNO_lower ON tb_DeliveryMain (lower(DeliveryNO))",
    "CREATE INDEX IF NOT EXISTS ix_DeliveryMain_DeliveryDate ON tb_DeliveryMain (DeliveryDate)",
    "CREATE INDEX IF NOT EXISTS ix_DeliveryDetail_DeliveryNO ON tb_DeliveryDetail (DeliveryNO)",
    // Existence tests of the master-data windows and the imports.
    "CREATE INDEX IF NOT EXISTS ix_Customer_Name_lower ON tb_Customer (lower(CustomerName))",
    "CREATE INDEX IF NOT EXISTS ix_Product_Name_lower ON tb_Product (lower(Name))",
    "CREATE INDEX IF NOT EXISTS ix_User_UserName_lower ON tb_User (lower(UserName))",
};

// Runs one statement on the shared connection with its values bound by position, each passed
// through ADOHelper::BindableValue first. On failure the driver's error text goes to *error when
// one is given. No query is kept between calls, so each call prepares its statement anew.
bool run(const QString& sql, const QVariantList& params, QString* error)
{
    QSqlQuery query(ADOHelper::Database());
    query.prepare(sql);
    // Placeholder i takes params[i], so the first ? gets element 0 and the list must match the
    // placeholders in count and order.
    for (int i = 0; i < params.size(); ++i)
        query.bindValue(i, ADOHelper::BindableValue(params.at(i)));
    if (query.exec())
        return true;
    if (error)
        *error = query.lastError().text();
    return false;
}

// Leaves an existing Config.ini untouched, so keys a person changed survive every start, and
// returns true in that case. Otherwise it writes the default [Main] keys and returns false when
// the file cannot be opened or the write fails.
bool writeDefaultConfig(const QString& folder)
{
    const QString file = QDir(folder).filePath(QStringLiteral("Config.ini"));
    if (QFileInfo::exists(file))
        return true;
    // Written as text so the file reads as a person would write it.
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    out.write("[Main]\n"
              "DeliveryNOPreDate=0\n"
              "DeliveryNOBeginNum=0000001\n");
    // The write is judged by the file's error state, not by the byte count it returns.
    return out.error() == QFile::NoError;
}

} // namespace

namespace Schema {

// PrepareDataFolder counts these names to tell a database of ours from another program's file: a
// file missing all of them is refused.
QStringList TableNames()
{
    return {QStringLiteral("tb_User"),         QStringLiteral("tb_Customer"),     QStringLiteral("tb_Product"),
            QStringLiteral("tb_ProductUnit"),  QStringLiteral("tb_Remark"),       QStringLiteral("tb_DeliveryMain"),
            QStringLiteral("tb_DeliveryDetail"), QStringLiteral("tb_PrintSetting")};
}

// Names are compared without regard to letter case. *missing gets the absent names in TableNames
// order, and the result is true only when that list is empty.
bool HasOurTables(QStringList* missing)
{
    const QStringList present = ADOHelper::Database().tables();
    QStringList absent;
    for (const QString& name : TableNames())
        if (!present.contains(name, Qt::CaseInsensitive))
            absent << name;
    if (missing)
        *missing = absent;
    return absent.isEmpty();
}

// Every step runs inside one Transaction, and every early return comes before commit.
bool CreateTables(QString* error)
{
    Transaction transaction;
    for (const char* statement : kCreate)
        if (!run(QString::fromUtf8(statement), {}, error))
            return false;
    // The admin account is seeded only while tb_User holds no rows, so a database that already has
    // users keeps them. When the count query fails, this step is skipped.
    QSqlQuery count(ADOHelper::Database());
    if (count.exec(QStringLiteral("select count(*) from tb_User")) && count.next() && count.value(0).toInt() == 0) {
        // The seeded account's password is the digest of an empty string. An empty digest means
        // hashing failed, and that stops the whole creation.
        const QString hash = PasswordHash::Hash(QString());
        if (hash.isEmpty()) {
            if (error)
                *error = QStringLiteral("无法生成密码摘要。");
            return false;
        }
        if (!run(QStringLiteral("insert into tb_User(UserName,RealName,PWD,Power,Status) values(?,?,?,?,?)"),
                 {QStringLiteral("admin"), QStringLiteral("系统管理员"), hash, QStringLiteral("管理员"),
                  QStringLiteral("有效")},
                 error))
            return false;
    }
    // The print settings live in the single row with id 1. It is inserted with default titles and
    // remarks, the bottom remark's two lines separated by \r\n, only when that row is absent, so
    // edited settings survive an upgrade.
    QSqlQuery settings(ADOHelper::Database());
    const bool hasSettingsRow = settings.exec(QStringLiteral("select count(*) from tb_PrintSetting where id = 1"))
                                && settings.next() && settings.value(0).toInt() > 0;
    if (!hasSettingsRow
        && !run(QStringLiteral("insert into tb_PrintSetting(id,Logo,DeliveryTitle,BottomRemark,ReceiptTitle,RightRemark)"
                            " values(1,?,?,?,?,?)"),
             {QString(), QStringLiteral("送货单"), QStringLiteral("地址：\r\n电话："), QStringLiteral("送货单"),
              QStringLiteral("①存根 ②客户 ③财务")},
             error))
        return false;
    // A failed commit reports the Transaction's own error text rather than a statement's.
    if (!transaction.commit()) {
        if (error)
            *error = transaction.errorText();
        return false;
    }
    return true;
}

// The order matters: the data folder, the Template folder and Config.ini come first; then the
// database file is checked before any connection opens it; then its tables are created or
// completed. Each failure puts a Chinese message with native path separators into *error and
// closes the connection.
bool PrepareDataFolder(const QString& folder, QString* error)
{
    auto fail = [&](const QString& message) {
        if (error)
            *error = message;
        ADOHelper::Close();
        return false;
    };
    // This is set first because every DataPaths path used below is derived from it.
    DataPaths::SetDataFolder(folder);
    const QString dataFolder = DataPaths::DataFolder();
    if (!QDir().mkpath(dataFolder))
        return fail(QStringLiteral("无法创建数据目录：%1").arg(QDir::toNativeSeparators(dataFolder)));
    if (!QDir().mkpath(DataPaths::TemplateFolder()))
        return fail(QStringLiteral("无法创建模板目录：%1").arg(QDir::toNativeSeparators(DataPaths::TemplateFolder())));
    if (!writeDefaultConfig(dataFolder))
        return fail(QStringLiteral("无法写入配置文件：%1").arg(QDir::toNativeSeparators(DataPaths::ConfigFile())));

    const QString dbFile = DataPaths::DatabaseFile();
    const QFileInfo info(dbFile);
    // A missing file or a zero-byte one counts as fresh. For example, an empty Data.db of 0 bytes
    // skips the header check and is built from scratch, just like no file at all.
    const bool fresh = !info.exists() || info.size() == 0;
    // A directory at the database path is refused before any open is tried.
    if (info.exists() && info.isDir())
        return fail(QStringLiteral("数据库路径是一个文件夹：%1").arg(QDir::toNativeSeparators(dbFile)));

    // A file that exists but is no database of ours must not be touched: check it
    // read-only before the connection that may write opens it.
    if (!fresh) {
        QFile probe(dbFile);
        if (!probe.open(QIODevice::ReadOnly))
            return fail(QStringLiteral("无法读取数据库文件：%1").arg(QDir::toNativeSeparators(dbFile)));
        // An SQLite 3 file begins with these 16 bytes, the last one a zero. A shorter file or a
        // different header means another kind of file.
        const QByteArray header = probe.read(16);
        if (header != QByteArray("SQLite format 3\0", 16))
            return fail(QStringLiteral("数据库文件不是本程序的数据库：%1").arg(QDir::toNativeSeparators(dbFile)));
    }

    // The connection opens only after the checks, so a refused file is never opened for writing.
    if (!ADOHelper::Open(dbFile))
        return fail(QStringLiteral("无法打开数据库：%1").arg(QDir::toNativeSeparators(dbFile)));

    if (fresh) {
        QString why;
        // A fresh file that cannot be given its tables is closed and removed, so the next start
        // again finds no file and tries anew, rather than meeting a half-made database.
        if (!CreateTables(&why)) {
            ADOHelper::Close();
            QFile::remove(dbFile);
            return fail(QStringLiteral("无法创建数据库：%1").arg(why));
        }
        // The write-ahead log is switched on only after the tables exist, on both paths that
        // succeed.
        ADOHelper::EnableWriteAheadLog();
        return true;
    }
    // Another program's SQLite file holds none of our tables: refuse it. A database of
    // ours made by an older build gets what it lacks (tables, indexes, seed rows).
    QStringList missing;
    HasOurTables(&missing);
    // For example, with all eight names missing the sizes match (8 == 8) and the file is refused.
    // With seven missing, the file is taken as ours and completed.
    if (missing.size() == TableNames().size())
        return fail(QStringLiteral("数据库文件不是本程序的数据库：%1").arg(QDir::toNativeSeparators(dbFile)));
    QString why;
    // On an existing database this adds only what is missing and keeps existing rows. Unlike the
    // fresh case, a failure here leaves the file in place.
    if (!CreateTables(&why))
        return fail(QStringLiteral("无法更新数据库：%1").arg(why));
    ADOHelper::EnableWriteAheadLog();
    return true;
}

} // namespace Schema
