#include "stats/statrunner.h"

#include "core/storage.h"
#include "core/adohelper.h"
#include "core/datafolder.h"
#include "stats/statconnection.h"
#include "stats/statrows.h"

#include <QAtomicInt>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QThread>
#include <memory>

namespace {

QString nextConnectionName()
{
    static QAtomicInt counter;
    return QStringLiteral("piaobao-stats-%1").arg(counter.fetchAndAddRelaxed(1));
}

// The connections of one run, which live exactly as long as it: a read-only handle to
// the database file, or a clone of the process's connection to the server (made on the
// thread that uses it; an empty file names the server). Only when the SQLite reader is
// turned off is the file read through a Qt connection of the run's own.
class RunConnection
{
public:
    explicit RunConnection(const QString& file)
    {
        if (!file.isEmpty() && StatRows::NativeAllowed()) {
            m_connection = std::make_unique<StatConnection>(file);
            return;
        }
        m_name = nextConnectionName();
        if (file.isEmpty()) {
            // A failure leaves the connection closed: the run's statement then fails and
            // the window reports it like any other.
            QString error;
            if (!ADOHelper::OpenClone(m_name, &error))
                qWarning("statistics connection: %s", qPrintable(error));
        } else {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
            db.setDatabaseName(file);
            db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=5000"));
            if (db.open()) {
                // As StatConnection sets up its own handle (see there).
                QSqlQuery pragma(db);
                pragma.exec(QStringLiteral("PRAGMA mmap_size = 1073741824"));
                pragma.exec(QStringLiteral("PRAGMA cache_size = -65536"));
            }
        }
        m_connection = std::make_unique<StatConnection>(QSqlDatabase::database(m_name, false));
    }
    ~RunConnection()
    {
        m_connection.reset();
        if (m_name.isEmpty())
            return;
        {
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }
    StatConnection& connection() { return *m_connection; }

private:
    QString m_name;
    std::unique_ptr<StatConnection> m_connection;
};

} // namespace

StatRunner::StatRunner(QObject* parent)
    : QObject(parent)
{
}

StatRunner::~StatRunner()
{
    // The queued `done` dies with this object; only the thread is left to end.
    if (m_thread) {
        m_thread->wait();
        delete m_thread;
    }
}

bool StatRunner::start(std::function<void(StatConnection&)> work, std::function<void()> done)
{
    if (m_thread)
        return false;
    const QString file = Storage::WorkerDatabaseFile();
    m_thread = QThread::create([file, work = std::move(work)] {
        RunConnection run(file);
        work(run.connection());
    });
    QThread* thread = m_thread;
    // finished is emitted by the worker thread; the queued call runs `done` here after
    // the work's results are complete.
    connect(thread, &QThread::finished, this, [this, thread, done = std::move(done)] {
        if (m_thread == thread)
            m_thread = nullptr;
        thread->deleteLater();
        if (done)
            done();
        Q_EMIT finished();
    }, Qt::QueuedConnection);
    thread->start();
    return true;
}

void StatRunner::wait()
{
    if (!m_thread)
        return;
    m_thread->wait();
}
