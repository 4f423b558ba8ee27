#pragma once
#include <QObject>
#include <functional>

class QThread;
class StatConnection;

// Runs one statistic at a time off the window's thread, on a connection of its own (a
// read-only handle of SQLite's own to the database file, opened by its name, or a second
// connection to the server), so the window keeps painting and answering while 100,000
// notes are summed. The connection is opened for the run and closed after it: it never
// holds the file across a restore.
class StatRunner : public QObject
{
    Q_OBJECT
public:
    explicit StatRunner(QObject* parent = nullptr);
    ~StatRunner() override;

    bool isRunning() const { return m_thread != nullptr; }

    // `work` runs on the worker thread with the connection (one that could not be opened
    // fails its statement and reports why); `done` runs on this object's thread
    // afterwards. Returns false while a run is under way.
    bool start(std::function<void(StatConnection&)> work, std::function<void()> done);

    // Waits for a run under way (tests and shutdown).
    void wait();

Q_SIGNALS:
    void finished();

private:
    QThread* m_thread = nullptr;
};
