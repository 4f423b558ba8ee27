#pragma once
#include "masterdata/importjob.h"

#include <QObject>
#include <atomic>

class QThread;

// Runs one import at a time off the window's thread, on a connection of its own (a
// second connection to the database file or to the server, opened for the run and
// closed after it). The window's connection so stays free: a note saved or a customer
// added meanwhile is its own write, and a backup can still be taken.
class ImportRunner : public QObject
{
    Q_OBJECT
public:
    // How a run ended, complete once finished() is emitted.
    struct Outcome {
        bool started = false;   // the workbook was read and the import began
        bool saved = false;     // its rows are stored
        bool cancelled = false; // given up: nothing is stored
        QString message;        // why nothing was imported or stored
        QString summary;        // ImportJob::failureSummary()
        ImportCounts counts;
        QString sheetName;      // the worksheet read (empty for CSV)
    };

    explicit ImportRunner(QObject* parent = nullptr);
    // Gives up a run under way and waits for its thread.
    ~ImportRunner() override;

    bool isRunning() const { return m_thread != nullptr; }
    // False while a run is under way.
    bool start(ImportJob::Kind kind, const QString& path);
    // Asks the run under way to stop between two rows; what it stored is deleted again.
    void cancel() { m_cancel = true; }
    // Waits for the run's thread (tests and shutdown); finished() still comes queued.
    void wait();
    // Longest time one batch holds the write lock (see ImportJob).
    void setBatchMilliseconds(int ms) { m_batchMs = ms; }
    // How often progress is reported at most (between batches); 0 reports after each.
    void setReportMilliseconds(int ms) { m_reportMs = ms; }

    const Outcome& outcome() const { return m_outcome; }

Q_SIGNALS:
    // Emitted by the import's thread, so connections to them are queued.
    void started(int dataRows, const QString& sheetName);
    // Between two batches, at most every 50 ms: what is counted is stored, and the
    // import takes no lock before the receivers of a direct connection return.
    void progress(int doneRows, int saved, int failed, int repeated);
    // On this object's thread, after the run's thread has ended.
    void finished();

private:
    void run(ImportJob::Kind kind, const QString& path);

    QThread* m_thread = nullptr;
    std::atomic<bool> m_cancel{false};
    int m_batchMs = 50;
    int m_reportMs = 50;
    Outcome m_outcome; // written by the run's thread only while it runs
};
