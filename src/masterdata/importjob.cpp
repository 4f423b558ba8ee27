#include "masterdata/importjob.h"

#include "core/adohelper.h"
#include "core/transaction.h"
#include "masterdata/excelhelper.h"
#include "masterdata/productstore.h"

#include <QSqlError>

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
    : m_kind(kind)
{
}

ImportJob::~ImportJob()
{
    releaseStatements();
    m_transaction.reset(); // rolls back when finish() was not reached
    ExcelHelper::CloseExcel();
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
    if (ExcelHelper::OpenExcel(path, message) != WorkbookReader::Status::Ok)
        return false;
    m_lastRow = ExcelHelper::GetRowCount();
    if (m_lastRow == 0) {
        ExcelHelper::CloseExcel();
        *message = QStringLiteral("工作簿的第一个工作表是空的，没有可导入的内容：%1").arg(path);
        return false;
    }
    const WorkbookSheet& sheet = ExcelHelper::OpenedSheet();
    for (const auto& cell : sheet.formulaPositions)
        if (cell.first >= 1 && cell.second < 5)
            m_formulaCells.append(cell);

    if (!ADOHelper::IsOpen()) {
        *message = QStringLiteral("数据库未打开，无法导入。");
        return false;
    }
    m_transaction = std::make_unique<Transaction>();
    if (!m_transaction->isActive()) {
        *message = QStringLiteral("数据库正忙，无法开始导入：%1").arg(m_transaction->errorText());
        m_transaction.reset();
        return false;
    }
    // The statements are prepared once for the whole import.
    const bool customers = m_kind == Kind::Customers;
    m_exists = QSqlQuery(ADOHelper::Database());
    m_exists.setForwardOnly(true);
    m_insert = QSqlQuery(ADOHelper::Database());
    const QString column = customers ? QStringLiteral("CustomerName") : QStringLiteral("Name");
    const QString table = customers ? QStringLiteral("tb_Customer") : QStringLiteral("tb_Product");
    bool prepared = m_exists.prepare(ADOHelper::Lines({QStringLiteral(" select ") + column,
                                                       QStringLiteral(" from ") + table,
                                                       // Both sides through the database's own lower(): SQLite folds
                                                       // ASCII letters only, a server all letters its locale knows.
                                                       QStringLiteral(" where lower(") + column + QStringLiteral(") = lower(?)"),
                                                       QStringLiteral(" limit 1")}));
    if (customers)
        prepared = prepared
                   && m_insert.prepare(ADOHelper::Lines(
                       {QStringLiteral(" insert into tb_Customer "),
                        QStringLiteral(" (Code, CustomerName, CustomerRealName, CustomerPhone, CustomerAddress) "),
                        QStringLiteral(" values (?, ?, ?, ?, ?) ")}));
    else
        prepared = prepared
                   && m_insert.prepare(ADOHelper::Lines({QStringLiteral(" insert into tb_Product(Code, Name, Unit, Price, Remark) "),
                                                         QStringLiteral(" values(?,?,?,?,?)")}));
    if (!prepared) {
        *message = QStringLiteral("无法准备导入：%1")
                       .arg(errorText(m_exists.lastError().isValid() ? m_exists.lastError() : m_insert.lastError()));
        m_transaction.reset();
        return false;
    }
    // One savepoint name serves every row: each is released before the next begins. A
    // server prepares no savepoint statement; there they run as text each time.
    m_plainSavepoints = DbEngine::IsServer();
    for (auto [query, sql] : {std::pair{&m_savepoint, "SAVEPOINT import_row"},
                              std::pair{&m_releaseSavepoint, "RELEASE SAVEPOINT import_row"},
                              std::pair{&m_rollbackToSavepoint, "ROLLBACK TO SAVEPOINT import_row"}}) {
        *query = QSqlQuery(ADOHelper::Database());
        if (!m_plainSavepoints && !query->prepare(QString::fromLatin1(sql))) {
            *message = QStringLiteral("无法准备导入：%1").arg(errorText(query->lastError()));
            m_transaction.reset();
            return false;
        }
    }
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
    QString cells[5];
    for (int c = 0; c < 5; ++c)
        cells[c] = ExcelHelper::GetCellText(row, c + 1);
    *duplicate = false;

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
    }
    if (ok && (!m_insert.exec() || m_insert.numRowsAffected() < 1)) {
        *reason = QStringLiteral("数据库拒绝保存：%1").arg(errorText(m_insert.lastError()));
        runSavepoint(m_rollbackToSavepoint, "ROLLBACK TO SAVEPOINT import_row");
        ok = false;
    }
    runSavepoint(m_releaseSavepoint, "RELEASE SAVEPOINT import_row");
    return ok;
}

bool ImportJob::step(int maxRows)
{
    if (!m_transaction)
        return false;
    for (int i = 0; i < maxRows && m_nextRow <= m_lastRow; ++i, ++m_nextRow) {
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
    }
    return m_nextRow <= m_lastRow;
}

bool ImportJob::finish(QString* message)
{
    releaseStatements();
    ExcelHelper::CloseExcel();
    if (!m_transaction)
        return false;
    const bool ok = m_transaction->commit();
    if (!ok) {
        *message = QStringLiteral("导入的数据未能保存到数据库，数据库没有改变：%1").arg(m_transaction->errorText());
        m_saved = m_failed = m_repeated = 0;
        m_failures.clear();
    }
    m_transaction.reset();
    return ok;
}

QString ImportJob::failureSummary() const
{
    QStringList lines;
    if (!m_failures.isEmpty()) {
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
        lines << QStringLiteral("注意：这个 .xls 工作簿有 %1 个公式单元格（%2），公式在 .xls 中读出为空，"
                                "这些单元格按空白导入。如需导入公式的结果，请在 Excel 中把工作簿另存为 .xlsx 后再导入。")
                     .arg(m_formulaCells.size())
                     .arg(where.join(QStringLiteral("、")));
    }
    return lines.join(QLatin1Char('\n'));
}
