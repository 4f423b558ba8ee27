#pragma once
#include <QSqlQuery>
#include <QString>
#include <QVector>

#include <memory>

class Transaction;

// One import of customers or products from a workbook: row 1 holds titles, rows 2 on
// one record each in columns A to E. Each row is tested against the table as it is at
// that moment: a name already there (letter case ignored) counts as a duplicate and
// changes nothing; otherwise the row is inserted exactly as it stands (nothing is
// trimmed). The whole import is one transaction with a savepoint per row, so a row is
// saved or failed whole, and the import is saved whole at the end.
//
// The caller runs step() until it returns false, letting its window breathe between
// steps, then finish().
class ImportJob
{
public:
    enum class Kind { Customers, Products };
    struct Failure {
        int row = 0; // as the workbook numbers it
        QString reason;
    };

    explicit ImportJob(Kind kind);
    ~ImportJob();
    ImportJob(const ImportJob&) = delete;
    ImportJob& operator=(const ImportJob&) = delete;

    // Opens the workbook and the transaction. False, with one Chinese message, when
    // nothing can be imported: no such file, no workbook, damaged, password, empty
    // sheet, or the database refuses to start.
    bool start(const QString& path, QString* message);
    // Imports up to maxRows more rows; false once every row is done.
    bool step(int maxRows = 1);
    // Saves the work. False when the database refused it: then nothing is saved and
    // the counters are back at 0.
    bool finish(QString* message);

    int dataRows() const { return m_lastRow > 1 ? m_lastRow - 1 : 0; }
    int doneRows() const { return m_nextRow - 2; }
    int saved() const { return m_saved; }
    int failed() const { return m_failed; }
    int repeated() const { return m_repeated; }
    const QVector<Failure>& failures() const { return m_failures; }

    // What the user needs to know after the import: the failed rows (the first 50 with
    // their reasons, then how many more) and the formula cells of an .xls, which read
    // as empty. Empty when there is nothing to tell.
    QString failureSummary() const;

private:
    bool importRow(int row, QString* reason, bool* duplicate);
    bool exists(const QString& name, QString* error);
    bool runSavepoint(QSqlQuery& query, const char* sql);
    void releaseStatements();

    Kind m_kind;
    std::unique_ptr<Transaction> m_transaction;
    QSqlQuery m_exists;
    QSqlQuery m_insert;
    QSqlQuery m_savepoint;
    QSqlQuery m_releaseSavepoint;
    QSqlQuery m_rollbackToSavepoint;
    bool m_plainSavepoints = false;
    int m_lastRow = 0;
    int m_nextRow = 2;
    int m_saved = 0;
    int m_failed = 0;
    int m_repeated = 0;
    QVector<QPair<int, int>> m_formulaCells; // in the imported rows and columns
    QVector<Failure> m_failures;
};
