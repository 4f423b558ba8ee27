/*
 * Tracks whether the process's server connection is lost, and signals when it is lost and when it
 * is reopened. While the connection is lost, a 2-second timer runs probe. Each probe opens a
 * throwaway clone connection on a worker thread. If the server answers, control comes back to the
 * application's thread, which sets m_serverSeen and asks ADOHelper to reconnect. mayTryNow and
 * noteFailedAttempt gate statement-driven reconnects so that only the probe unlocks a retry.
 */
#include "core/connectionwatch.h"

#include "core/adohelper.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDateTime>
#include <QPointer>
#include <QSqlDatabase>
#include <QThread>

namespace {

constexpr int kProbeEveryMs = 2000;

} // namespace

ConnectionWatch& ConnectionWatch::instance()
{
    // A function-local static, so its thread affinity, and its timer's, is the thread that first
    // calls instance.
    static ConnectionWatch watch;
    return watch;
}

ConnectionWatch::ConnectionWatch()
{
    m_probeTimer.setInterval(kProbeEveryMs);
    connect(&m_probeTimer, &QTimer::timeout, this, &ConnectionWatch::probe);
}

bool ConnectionWatch::IsConnectionLost(const QSqlError& error)
{
    // An invalid error never counts as a lost connection.
    if (!error.isValid())
        return false;
    // libpq's own words for a session that is gone, whatever ended it.
    const QString text = (error.databaseText() + QLatin1Char(' ') + error.driverText()).toLower();
    static const char* const kSigns[] = {
        "server closed the connection",
        "terminating connection",
        "no connection to the server",
        "connection to server was lost",
        "could not send data to server",
        "could not receive data from server",
        "connection not open",
        "ssl syscall error",
        "ssl connection has been closed",
        "the database system is shutting down",
        "the database system is starting up",
        "the database system is in recovery mode",
        "server conn crashed",
        "broken pipe",
        "connection reset by peer",
        "connection refused",
        "connection timed out",
    };
    // Any listed phrase found anywhere in the lowercased database and driver text counts as a lost
    // connection.
    for (const char* sign : kSigns)
        if (text.contains(QLatin1String(sign)))
            return true;
    return false;
}

void ConnectionWatch::markLost()
{
    // Repeated losses emit lostChanged only once.
    if (m_lost)
        return;
    m_lost = true;
    m_serverSeen = false;
    // The timer can only be started from its own thread. A loss reported from another thread sets
    // the flag without starting the probe timer.
    if (QThread::currentThread() == thread())
        m_probeTimer.start();
    Q_EMIT lostChanged(true);
}

void ConnectionWatch::markReopened()
{
    m_serverSeen = false;
    m_lastAttempt = 0;
    m_probeTimer.stop();
    const bool wasLost = m_lost;
    m_lost = false;
    if (wasLost)
        Q_EMIT lostChanged(false);
    // reopened is emitted even when nothing was lost. lostChanged(false) is emitted only on a real
    // change.
    Q_EMIT reopened();
}

// Unlike markReopened, this emits no reopened signal.
void ConnectionWatch::forget()
{
    m_serverSeen = false;
    m_lastAttempt = 0;
    if (QThread::currentThread() == thread())
        m_probeTimer.stop();
    if (m_lost) {
        m_lost = false;
        Q_EMIT lostChanged(false);
    }
}

// For example, the first attempt passes because m_lastAttempt is 0. After noteFailedAttempt,
// m_lastAttempt is nonzero and m_serverSeen is false, so attempts are refused until a probe
// reaches the server.
bool ConnectionWatch::mayTryNow() const
{
    // After a failed attempt only the probe's word brings the next one: a server that
    // does not answer at all would hold every key for the connect timeout.
    return !m_lost || m_serverSeen || m_lastAttempt == 0;
}

void ConnectionWatch::noteFailedAttempt()
{
    m_lastAttempt = QDateTime::currentMSecsSinceEpoch();
    m_serverSeen = false;
    markLost();
}

void ConnectionWatch::probe()
{
    if (!m_lost) {
        m_probeTimer.stop();
        return;
    }
    // A probe that outlasts the 2-second interval is not overlapped by a second one.
    if (m_probing)
        return;
    m_probing = true;
    static QAtomicInt counter;
    const QString name = QStringLiteral("piaobao-probe-%1").arg(counter.fetchAndAddRelaxed(1));
    // The worker only reads the object through this guard, inside a queued call back on the
    // application's thread.
    QPointer<ConnectionWatch> self(this);
    QThread* worker = QThread::create([self, name] {
        bool reached = false;
        {
            QString error;
            reached = ADOHelper::OpenClone(name, &error);
            if (reached)
                QSqlDatabase::database(name, false).close();
        }
        // The scope above ends the handle before the connection is removed.
        QSqlDatabase::removeDatabase(name);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, reached] {
                if (!self)
                    return;
                self->m_probing = false;
                // A probe that lands after the connection was already reopened or forgotten
                // changes nothing.
                if (!reached || !self->m_lost)
                    return;
                self->m_serverSeen = true;
                // Back without waiting for the next statement, so the notice comes down;
                // a transaction still open keeps its (dead) session until it ends.
                if (!self->inTransaction())
                    ADOHelper::Reconnect();
            },
            Qt::QueuedConnection);
    });
    // The worker deletes itself once its thread ends.
    connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    worker->start();
}
