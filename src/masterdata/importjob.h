#pragma once
#include "masterdata/importmarker.h"
#include "masterdata/workbooksheet.h"

#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVector>

// How far an import has come.
struct ImportCounts {
    int dataRows = 0; // rows below the title row
    int doneRows = 0;
    int saved = 0;
    int failed = 0;
    int repeated = 0;
};

// One import of customers or products from a workbook: row 1 holds titles, rows 2 on
// one record each in columns A to E (products: A to F, F the barcode, kept without the
// blanks around it; a barcode another product has fails the row). Each row is tested against the table as it is at
// that moment: a name already there (letter case ignored) counts as a duplicate and
// changes nothing; a row without a name (column B empty or blank) fails; otherwise the
// row is inserted exactly as it stands (nothing is trimmed). A row is saved or failed
// whole (a savepoint each).
//
// The rows are stored in short write transactions (batches) rather than one long one:
// the embedded file has one write lock, and a note saved meanwhile must not wait for a
// whole workbook. The import still ends whole or not at all: when it is given up, or a
// batch cannot be stored, the rows of the batches already stored are deleted again.
//
// A process killed between two batches cannot delete them: every batch also records the
// rows stored so far in a marker (ImportMarker), committed with them, so the next start
// can name the unfinished import and undo it.
//
// The caller runs step() until it returns false, then finish(); a job destroyed before
// finish() is given up.
class ImportJob
{
public:
    enum class Kind { Customers, Products };
    struct Failure {
        int row = 0; // as the workbook numbers it
        QString reason;
    };

    // On the process's connection.
    explicit ImportJob(Kind kind);
    // On a connection of the caller's own (the import's thread has one).
    ImportJob(Kind kind, const QSqlDatabase& database);
    ~ImportJob();
    ImportJob(const ImportJob&) = delete;
    ImportJob& operator=(const ImportJob&) = delete;

    // Longest time one batch holds the write lock; 0 stores every row in a batch of
    // its own.
    void setBatchMilliseconds(int ms) { m_batchMs = ms; }

    // Reads the workbook and opens the first batch. False, with one Chinese message,
    // when nothing can be imported: no such file, no workbook, damaged, password, empty
    // sheet, or the database refuses to start.
    bool start(const QString& path, QString* message);
    // Imports up to maxRows more rows; false once every row is done, or a batch could
    // not be stored (finish() then says so).
    bool step(int maxRows = 1);
    // Stores the last batch. False when the database refused a batch: then nothing is
    // saved and the counters are back at 0.
    bool finish(QString* message);
    // Gives the import up: the open batch is rolled back and the rows of the stored
    // batches are deleted. True when the database is as it was before the import.
    bool abandon();

    // False between two batches: the rows done so far are stored, and the write lock
    // is free.
    bool batchOpen() const { return m_inBatch; }

    int dataRows() const { return m_lastRow > 1 ? m_lastRow - 1 : 0; }
    int doneRows() const { return m_nextRow - 2; }
    int saved() const { return m_saved; }
    int failed() const { return m_failed; }
    int repeated() const { return m_repeated; }
    ImportCounts counts() const { return {dataRows(), doneRows(), m_saved, m_failed, m_repeated}; }
    const QVector<Failure>& failures() const { return m_failures; }
    // The worksheet read: the first one the user sees (empty for CSV).
    QString sheetName() const { return m_sheetName; }

    // What the user needs to know after the import: the failed rows (the first 50 with
    // their reasons, then how many more) and the formula cells of an .xls that keep no
    // saved result and so read as empty. Empty when there is nothing to tell.
    QString failureSummary() const;

private:
    bool importRow(int row, QString* reason, bool* duplicate);
    bool exists(const QString& name, QString* error);
    bool runSavepoint(QSqlQuery& query, const char* sql);
    bool beginBatch(QString* error);
    // The last batch clears the marker in its transaction; the others record their rows.
    bool commitBatch(QString* error, bool last = false);
    bool deleteStoredRows(QString* error);
    void releaseStatements();
    QString table() const;

    Kind m_kind;
    QSqlDatabase m_db;
    WorkbookSheet m_sheet;
    int m_batchMs = 50;
    bool m_inBatch = false;
    bool m_open = false; // started and neither finished nor given up
    QElapsedTimer m_batchTimer;
    QVector<qint64> m_batchIds;  // rows inserted by the open batch
    QVector<qint64> m_storedIds; // rows of the batches already stored
    QString m_batchError;        // why the import stopped, when a batch failed
    ImportMarker::Unfinished m_marker;
    ImportMarker::RunLock m_runLock;
    bool m_markerStored = false; // a committed batch wrote the marker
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
    QString m_sheetName;
};
