/*
 * Runs posted jobs one at a time on a thread of its own, and holds the database connection that
 * those jobs read through. post queues a job and wakes run. run takes jobs in order until the
 * destructor sets m_stop, then closes the connection on that same thread. read opens the
 * connection through open when none is held, and closes it through drop when needed. Only run's
 * thread touches m_name and m_serial.
 */
#include "core/asidereader.h"

#include "core/adohelper.h"

#include <QAtomicInt>

// m_thread is declared last, so every other member exists before run starts.
AsideReader::AsideReader(const char* purpose) : m_purpose(purpose), m_thread([this] { run(); }) {}

AsideReader::~AsideReader()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
        // Jobs not yet started are discarded. The one under way finishes before run sees m_stop.
        m_jobs.clear();
    }
    m_wake.notify_one();
    m_thread.join();
}

void AsideReader::post(std::function<void()> job)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_jobs.push_back(std::move(job));
    }
    m_wake.notify_one();
}

void AsideReader::run()
{
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stop || !m_jobs.empty(); });
            if (m_stop)
                break;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        job();
        bool idle = false;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            idle = m_jobs.empty();
        }
        if (idle)
            ADOHelper::HandBackFreedMemory();
    }
    // The connection was opened on this thread, so it is closed here too.
    drop();
}

bool AsideReader::open(QString* error)
{
    static QAtomicInt counter;
    // The counter makes each reader's connection name unique, even for readers of the same
    // purpose.
    m_name = QStringLiteral("piaobao-%1-kept-%2").arg(QLatin1String(m_purpose)).arg(counter.fetchAndAddRelaxed(1));
    m_serial = ADOHelper::ConnectionSerial();
    if (ADOHelper::OpenClone(m_name, error))
        return true;
    // Removes the connection entry even though it failed to open.
    drop();
    return false;
}

void AsideReader::drop()
{
    if (m_name.isEmpty())
        return;
    {
        // The scope ends this handle before removeDatabase, so no handle to the connection is
        // still held when it is removed.
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
    m_name.clear();
}

bool AsideReader::read(const std::function<bool(QSqlDatabase db, QString* error)>& work, QString* error)
{
    // A change in ConnectionSerial means the process reconnected since this connection was opened,
    // so this one is reopened as well.
    if (!m_name.isEmpty() && m_serial != ADOHelper::ConnectionSerial())
        drop();
    const bool kept = !m_name.isEmpty();
    if (!kept && !open(error))
        return false;
    QSqlDatabase db = QSqlDatabase::database(m_name, false);
    if (db.driverName() != QLatin1String("QPSQL")) {
        // The embedded file: this job only.
        const bool ok = work(db, error);
        // The local handle is released before drop removes the connection.
        db = QSqlDatabase();
        drop();
        return ok;
    }
    if (work(db, error))
        return true;
    db = QSqlDatabase();
    drop();
    // The server may have dropped a connection kept since an earlier job.
    if (!kept || !open(error))
        return false;
    return work(QSqlDatabase::database(m_name, false), error);
}
