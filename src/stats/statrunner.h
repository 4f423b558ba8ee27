#pragma once
#include <QObject>
#include <QSqlDatabase>
#include <functional>

class QThread;

// Runs one statistic at a time off the window's thread, on a connection of its own (a
// read-only one to the database file, or a second one to the server), so the window
// keeps painting and answering while 100,000 notes are summed. The connection is opened
// for the run and closed after it: it never holds the file across a restore.
class StatRunner : public QObject
{
    Q_OBJECT
public:
    explicit StatRunner(QObject* parent = nullptr);
    ~StatRunner() override;

    bool isRunning() const { return m_thread != nullptr; }

    // `work` runs on the worker thread with the open connection (an invalid one when the
    // file cannot be opened: its statement then fails and reports why); `done` runs on
    // this object's thread afterwards. Returns false while a run is under way.
    bool start(std::function<void(const QSqlDatabase&)> work, std::function<void()> done);

    // Waits for a run under way (tests and shutdown).
    void wait();

Q_SIGNALS:
    void finished();

private:
    QThread* m_thread = nullptr;
};
