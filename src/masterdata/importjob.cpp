#include "masterdata/importjob.h"

#include "core/storage.h"
#include "core/adohelper.h"
#include "core/clock.h"
#include "core/myhelper.h"
#include "masterdata/productstore.h"
#include "masterdata/workbookreader.h"

#include <QFileInfo>
#include <QSqlError>
#include <QSysInfo>
#include <QThread>

namespace {

constexpr int kListedFailures = 50;

// Text columns hold the empty text, never NULL.
QVariant text(const QString& s) { return s.isNull() ? QVariant(QStringLiteral("")) : QVariant(s); }

QString errorText(const QSqlError& error)
{
    return error.databaseText().isEmpty() ? error.text() : error.databaseText();
}

} // namespace

ImportJob::ImportJob(Kind kind)
    : ImportJob(kind, ADOHelper::Database())
{
}

ImportJob::ImportJob(Kind kind, const QSqlDatabase& database)
    : m_kind(kind)
    , m_db(database)
{
}

ImportJob::~ImportJob()
{
    if (m_open)
        abandon();
    releaseStatements();
}

QString ImportJob::table() const
{
    return m_kind == Kind::Customers ? QStringLiteral("tb_Customer") : QStringLiteral("tb_Product");
}

void ImportJob::releaseStatements()
{
    // Plain assignments: clear() would reach for a driver that a closed database no
    // longer has.
    for (QSqlQuery* q : {&m_exists, &m_insert, &m_savepoint, &m_releaseSavepoint, &m_rollbackToSavepoint})
        *q = QSqlQuery();
}

bool ImportJob::start(const QString& path, QString* message)
{
    // The job reads into a sheet of its own: it may run on another thread than the
    // rest of the program's workbook reading.
    if (WorkbookReader::Read(path, &m_sheet, message) != WorkbookReader::Status::Ok) {
        m_sheet.clear();
        return false;
    }
    m_lastRow = m_sheet.rowCount();
    m_sheetName = m_sheet.sheetName;
    if (m_lastRow == 0) {
        *message = QStringLiteral("工作簿的第一个工作表是空的，没有可导入的内容：%1").arg(path);
        return false;
    }
    for (const auto& cell : m_sheet.formulaPositions)
        if (cell.first >= 1 && cell.second < 5)
            m_formulaCells.append(cell);

    if (!m_db.isOpen()) {
        *message = QStringLiteral("数据库未打开，无法导入。");
        return false;
    }
    if (!ADOHelper::DatabaseFileIsOurs()) {
        *message = QStringLiteral("数据库正忙，无法开始导入：%1").arg(ADOHelper::ReplacedFileMessage());
        return false;
    }
    // The statements are prepared once for the whole import; they outlive the batches.
    const bool customers = m_kind == Kind::Customers;
    m_exists = QSqlQuery(m_db);
    m_exists.setForwardOnly(true);
    m_insert = QSqlQuery(m_db);
    m_insert.setForwardOnly(true);
    const QString column = customers ? QStringLiteral("CustomerName") : QStringLiteral("Name");
    bool prepared = m_exists.prepare(ADOHelper::Lines({QStringLiteral(" select ") + column,
                                                       QStringLiteral(" from ") + table(),
                                                       // Both sides through the database's own lower(): SQLite folds
                                                       // ASCII letters only, a server all letters its locale knows.
                                                       QStringLiteral(" where lower(") + column + QStringLiteral(") = lower(?)"),
                                                       QStringLiteral(" limit 1")}));
    // Each insert returns its ID: a given-up import deletes exactly its own rows.
    if (customers)
        prepared = prepared
                   && m_insert.prepare(ADOHelper::Lines(
                       {QStringLiteral(" insert into tb_Customer "),
                        QStringLiteral(" (Code, CustomerName, CustomerRealName, CustomerPhone, CustomerAddress) "),
                        QStringLiteral(" values (?, ?, ?, ?, ?) "), QStringLiteral(" returning ID ")}));
    else
        prepared = prepared
                   && m_insert.prepare(ADOHelper::Lines({QStringLiteral(" insert into tb_Product(Code, Name, Unit, Price, Remark, BarCode) "),
                                                         QStringLiteral(" values(?,?,?,?,?,?)"),
                                                         QStringLiteral(" returning ID ")}));
    if (!prepared) {
        *message = QStringLiteral("无法准备导入：%1")
                       .arg(errorText(m_exists.lastError().isValid() ? m_exists.lastError() : m_insert.lastError()));
        releaseStatements();
        return false;
    }
    // One savepoint name serves every row: each is released before the next begins. A
    // server prepares no savepoint statement; there they run as text each time.
    m_plainSavepoints = !Storage::PreparesSavepoints(m_db);
    for (auto [query, sql] : {std::pair{&m_savepoint, "SAVEPOINT import_row"},
                              std::pair{&m_releaseSavepoint, "RELEASE SAVEPOINT import_row"},
                              std::pair{&m_rollbackToSavepoint, "ROLLBACK TO SAVEPOINT import_row"}}) {
        *query = QSqlQuery(m_db);
        if (!m_plainSavepoints && !query->prepare(QString::fromLatin1(sql))) {
            *message = QStringLiteral("无法准备导入：%1").arg(errorText(query->lastError()));
            releaseStatements();
            return false;
        }
    }
    QString error;
    m_marker = ImportMarker::Unfinished();
    m_marker.key = ImportMarker::NewKey();
    m_marker.table = table();
    m_marker.file = QFileInfo(path).absoluteFilePath();
    m_marker.started = Clock::Now();
    m_marker.user = MyHelper::CurrentUserName;
    m_marker.host = QSysInfo::machineHostName();
    m_markerStored = false;
    if (!m_runLock.take(m_db, m_marker.key, &error)) {
        *message = QStringLiteral("无法开始导入：%1").arg(error);
        releaseStatements();
        return false;
    }
    if (!beginBatch(&error)) {
        m_runLock.release();
        *message = QStringLiteral("数据库正忙，无法开始导入：%1").arg(error);
        releaseStatements();
        return false;
    }
    m_open = true;
    return true;
}

bool ImportJob::beginBatch(QString* error)
{
    if (!DbEngine::BeginWrite(m_db)) {
        *error = errorText(m_db.lastError());
        return false;
    }
    m_inBatch = true;
    m_batchIds.clear();
    m_batchTimer.start();
    return true;
}

bool ImportJob::commitBatch(QString* error, bool last)
{
    m_inBatch = false;
    bool ok = true;
    if (last) {
        if (m_markerStored)
            ok = ImportMarker::Clear(m_db, m_marker.key, error);
    } else if (!m_batchIds.isEmpty()) {
        m_marker.ids = m_storedIds + m_batchIds;
        ok = ImportMarker::Write(m_db, m_marker, error);
    }
    if (ok && !m_db.commit()) {
        *error = errorText(m_db.lastError());
        ok = false;
    }
    if (!ok) {
        m_db.rollback();
        m_batchIds.clear();
        return false;
    }
    if (last) {
        if (m_markerStored)
            ImportMarker::Tidy(m_db, m_marker.key);
        m_markerStored = false;
    } else if (!m_batchIds.isEmpty()) {
        m_markerStored = true;
    }
    m_storedIds += m_batchIds;
    m_batchIds.clear();
    return true;
}

bool ImportJob::deleteStoredRows(QString* error)
{
    if (m_storedIds.isEmpty())
        return true;
    if (!DbEngine::BeginWrite(m_db)) {
        *error = errorText(m_db.lastError());
        return false;
    }
    {
        QSqlQuery remove(m_db);
        bool ok = remove.prepare(QStringLiteral(" delete from ") + table() + QStringLiteral(" where ID = ?"));
        for (int i = 0; ok && i < m_storedIds.size(); ++i) {
            remove.bindValue(0, m_storedIds.at(i));
            ok = remove.exec();
        }
        if (!ok)
            *error = errorText(remove.lastError());
        else if (m_markerStored)
            ok = ImportMarker::Clear(m_db, m_marker.key, error);
        if (!ok) {
            remove = QSqlQuery();
            m_db.rollback();
            return false;
        }
    }
    if (!m_db.commit()) {
        *error = errorText(m_db.lastError());
        m_db.rollback();
        return false;
    }
    if (m_markerStored)
        ImportMarker::Tidy(m_db, m_marker.key);
    m_markerStored = false;
    m_storedIds.clear();
    return true;
}

bool ImportJob::abandon()
{
    m_open = false;
    if (!m_db.isOpen())
        return m_storedIds.isEmpty() && !m_inBatch;
    if (m_inBatch) {
        m_db.rollback();
        m_inBatch = false;
        m_batchIds.clear();
    }
    QString error;
    if (!deleteStoredRows(&error)) {
        // The marker stays: the next start offers to delete the rows.
        qWarning("import given up: %s", qPrintable(error));
        return false;
    }
    m_runLock.release();
    return true;
}

bool ImportJob::runSavepoint(QSqlQuery& query, const char* sql)
{
    return m_plainSavepoints ? query.exec(QString::fromLatin1(sql)) : query.exec();
}

bool ImportJob::exists(const QString& name, QString* error)
{
    m_exists.bindValue(0, text(name));
    if (!m_exists.exec()) {
        *error = errorText(m_exists.lastError());
        return false;
    }
    const bool found = m_exists.next();
    m_exists.finish();
    return found;
}

bool ImportJob::importRow(int row, QString* reason, bool* duplicate)
{
    // Products have a sixth column, 条码 (F); a workbook made from an older template
    // has none, and its products get no barcode.
    const int columns = m_kind == Kind::Customers ? 5 : 6;
    QString cells[6];
    for (int c = 0; c < columns; ++c)
        cells[c] = m_sheet.cell(row - 1, c);
    *duplicate = false;
    // The name is what a customer or product is known by: a row without one is never
    // stored, whatever the reader made of the file.
    if (cells[1].trimmed().isEmpty()) {
        *reason = m_kind == Kind::Customers ? QStringLiteral("客户名称为空") : QStringLiteral("产品名称为空");
        return false;
    }

    // A NUL (pasted from a binary file) is no text a server database can hold: one such
    // row would stop the whole database from being uploaded.
    static const char* const customerLabels[5] = {"助记码", "客户名称", "联系人", "客户电话", "送货地址"};
    static const char* const productLabels[6] = {"助记码", "产品名称", "单位", "单价", "备注", "条码"};
    for (int c = 0; c < columns; ++c) {
        if (cells[c].contains(QChar(0))) {
            *reason = QStringLiteral("%1含有空字符（\\0），不能保存")
                          .arg(QString::fromUtf8(m_kind == Kind::Customers ? customerLabels[c] : productLabels[c]));
            return false;
        }
    }

    // The savepoint comes before the existence test: a failed statement spoils the rest
    // of a server's transaction until it is rolled back to here.
    runSavepoint(m_savepoint, "SAVEPOINT import_row");
    QString existsError;
    if (exists(cells[1], &existsError)) {
        *duplicate = true;
        runSavepoint(m_releaseSavepoint, "RELEASE SAVEPOINT import_row");
        return true;
    }
    // A failed existence test counts as not found; the insert then decides.
    if (!existsError.isEmpty())
        runSavepoint(m_rollbackToSavepoint, "ROLLBACK TO SAVEPOINT import_row");

    bool ok = true;
    if (m_kind == Kind::Customers) {
        for (int c = 0; c < 5; ++c)
            m_insert.bindValue(c, text(cells[c]));
    } else {
        double price = 0;
        if (cells[3].isEmpty()) {
            *reason = QStringLiteral("单价为空");
            ok = false;
        } else if (!ProductStore::ParsePrice(cells[3], &price)) {
            *reason = QStringLiteral("单价“%1”不是数字").arg(cells[3].left(40));
            ok = false;
        }
        m_insert.bindValue(0, text(cells[0]));
        m_insert.bindValue(1, text(cells[1]));
        m_insert.bindValue(2, text(cells[2]));
        m_insert.bindValue(3, price);
        m_insert.bindValue(4, text(cells[4]));
        // A scanner types no blanks: a barcode is kept without those around it.
        cells[5] = cells[5].trimmed();
        m_insert.bindValue(5, text(cells[5]));
    }
    if (ok) {
        if (m_insert.exec() && m_insert.next()) {
            m_batchIds.append(m_insert.value(0).toLongLong());
            m_insert.finish();
        } else {
            *reason = QStringLiteral("数据库拒绝保存：%1").arg(errorText(m_insert.lastError()));
            m_insert.finish();
            runSavepoint(m_rollbackToSavepoint, "ROLLBACK TO SAVEPOINT import_row");
            if (m_kind == Kind::Products && !cells[5].isEmpty()) {
                QSqlQuery owner(m_db);
                owner.prepare(QStringLiteral("select Name from tb_Product where BarCode = ?"));
                owner.addBindValue(text(cells[5]));
                if (owner.exec() && owner.next())
                    *reason = QStringLiteral("条码“%1”已是产品“%2”的条码").arg(cells[5].left(40), owner.value(0).toString());
            }
            ok = false;
        }
    }
    runSavepoint(m_releaseSavepoint, "RELEASE SAVEPOINT import_row");
    return ok;
}

bool ImportJob::step(int maxRows)
{
    if (!m_open || !m_batchError.isEmpty())
        return false;
    const bool sharedLock = Storage::WritersShareOneLock(m_db);
    for (int i = 0; i < maxRows && m_nextRow <= m_lastRow; ++i) {
        if (!m_inBatch && !beginBatch(&m_batchError))
            return false;
        QString reason;
        bool duplicate = false;
        if (!importRow(m_nextRow, &reason, &duplicate)) {
            ++m_failed;
            m_failures.append({m_nextRow, reason});
        } else if (duplicate) {
            ++m_repeated;
        } else {
            ++m_saved;
        }
        ++m_nextRow;
        const qint64 held = m_batchTimer.elapsed();
        if (m_nextRow <= m_lastRow && held >= m_batchMs) {
            if (!commitBatch(&m_batchError))
                return false;
            // A writer waiting for the file's lock polls it at growing intervals (1, 2,
            // 5, 10 … 25 ms, later 50 and 100): having waited no longer than this batch,
            // its next poll comes within about half the batch's time. A pause longer
            // than that lets it in before the next batch takes the lock again.
            if (sharedLock)
                QThread::msleep(static_cast<unsigned long>(held / 2 + 8));
        }
    }
    return m_nextRow <= m_lastRow;
}

bool ImportJob::finish(QString* message)
{
    releaseStatements();
    m_sheet.clear();
    if (!m_open)
        return false;
    QString error = m_batchError;
    // The last batch also clears the marker; one is begun for that when none is open.
    if (error.isEmpty() && (m_inBatch || !m_markerStored || beginBatch(&error))
        && (!m_inBatch || commitBatch(&error, true))) {
        m_open = false;
        m_runLock.release();
        return true;
    }
    const int stored = int(m_storedIds.size());
    if (abandon())
        *message = QStringLiteral("导入的数据未能保存到数据库，数据库没有改变：%1").arg(error);
    else
        *message = QStringLiteral("导入的数据未能全部保存到数据库：%1\n已保存的 %2 行也未能撤回，请检查后删除。")
                       .arg(error)
                       .arg(stored);
    m_saved = m_failed = m_repeated = 0;
    m_failures.clear();
    return false;
}

QString ImportJob::failureSummary() const
{
    QStringList lines;
    if (!m_failures.isEmpty()) {
        if (!m_sheetName.isEmpty())
            lines << QStringLiteral("从工作表“%1”导入。").arg(m_sheetName);
        lines << QStringLiteral("有 %1 行保存失败：").arg(m_failures.size());
        for (int i = 0; i < m_failures.size() && i < kListedFailures; ++i)
            lines << QStringLiteral("第 %1 行：%2").arg(m_failures.at(i).row).arg(m_failures.at(i).reason);
        if (m_failures.size() > kListedFailures)
            lines << QStringLiteral("另有 %1 行保存失败，未逐一列出。").arg(m_failures.size() - kListedFailures);
    }
    if (!m_formulaCells.isEmpty()) {
        QStringList where;
        for (int i = 0; i < m_formulaCells.size() && i < 5; ++i)
            where << QStringLiteral("第 %1 行第 %2 列").arg(m_formulaCells.at(i).first + 1).arg(m_formulaCells.at(i).second + 1);
        if (m_formulaCells.size() > 5)
            where << QStringLiteral("……");
        if (!lines.isEmpty())
            lines << QString();
        lines << QStringLiteral("注意：这个 .xls 工作簿有 %1 个公式单元格（%2）没有保存计算结果，"
                                "这些单元格按空白导入。如需导入公式的结果，请在 Excel 中打开工作簿、保存后再导入。")
                     .arg(m_formulaCells.size())
                     .arg(where.join(QStringLiteral("、")));
    }
    return lines.join(QLatin1Char('\n'));
}
