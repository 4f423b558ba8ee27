#include "masterdata/importrunner.h"

#include "core/adohelper.h"

#include <QAtomicInt>
#include <QElapsedTimer>
#include <QThread>

namespace {

// Often enough to look alive, seldom enough to keep thousands of rows fast.

QString nextConnectionName()
{
    static QAtomicInt counter;
    return QStringLiteral("piaobao-import-%1").arg(counter.fetchAndAddRelaxed(1));
}

// A connection that lives exactly as long as one run, made on the thread that uses it.
class RunConnection
{
public:
    RunConnection()
        : m_name(nextConnectionName())
    {
        m_open = ADOHelper::OpenClone(m_name, &m_error);
    }
    ~RunConnection()
    {
        {
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }
    bool isOpen() const { return m_open; }
    QString error() const { return m_error; }
    QSqlDatabase database() const { return QSqlDatabase::database(m_name, false); }

private:
    QString m_name;
    QString m_error;
    bool m_open = false;
};

} // namespace

ImportRunner::ImportRunner(QObject* parent)
    : QObject(parent)
{
}

ImportRunner::~ImportRunner()
{
    // The queued finished() dies with this object; only the thread is left to end.
    if (m_thread) {
        m_cancel = true;
        m_thread->wait();
        delete m_thread;
    }
}

bool ImportRunner::start(ImportJob::Kind kind, const QString& path)
{
    if (m_thread)
        return false;
    m_outcome = Outcome();
    m_cancel = false;
    // Asked here, on the window's thread, where the data layer keeps what it opened;
    // the run's own test of the file then only reads what this one settled.
    QString refusal;
    if (!ADOHelper::IsOpen())
        refusal = QStringLiteral("数据库未打开，无法导入。");
    else
        ADOHelper::DatabaseFileIsOurs();
    m_thread = QThread::create([this, kind, path, refusal] {
        if (refusal.isEmpty())
            run(kind, path);
        else
            m_outcome.message = refusal;
    });
    QThread* thread = m_thread;
    connect(thread, &QThread::finished, this, [this, thread] {
        if (m_thread == thread)
            m_thread = nullptr;
        thread->deleteLater();
        Q_EMIT finished();
    }, Qt::QueuedConnection);
    thread->start();
    return true;
}

void ImportRunner::run(ImportJob::Kind kind, const QString& path)
{
    RunConnection connection;
    if (!connection.isOpen()) {
        m_outcome.message = QStringLiteral("数据库正忙，无法开始导入：%1").arg(connection.error());
        return;
    }
    ImportJob job(kind, connection.database());
    job.setBatchMilliseconds(m_batchMs);
    QString message;
    if (!job.start(path, &message)) {
        m_outcome.message = message;
        return;
    }
    m_outcome.started = true;
    m_outcome.sheetName = job.sheetName();
    Q_EMIT started(job.dataRows(), job.sheetName());
    QElapsedTimer sinceReport;
    sinceReport.start();
    while (!m_cancel && job.step(1)) {
        // Reported between batches, when the counts are those of stored rows.
        if (!job.batchOpen() && sinceReport.elapsed() >= m_reportMs) {
            Q_EMIT progress(job.doneRows(), job.saved(), job.failed(), job.repeated());
            sinceReport.restart();
        }
    }
    if (m_cancel) {
        job.abandon();
        m_outcome.cancelled = true;
        return;
    }
    m_outcome.saved = job.finish(&message);
    m_outcome.message = message;
    m_outcome.summary = job.failureSummary();
    m_outcome.counts = job.counts();
}

void ImportRunner::wait()
{
    if (m_thread)
        m_thread->wait();
}
