/*
 * Takes a named exclusive lock: a PostgreSQL session advisory lock on a server connection, and
 * otherwise a lock file named after the key in the data folder. A HeldLock holds at most one lock.
 * take() releases any earlier one first, and release(), which the destructor also calls, frees
 * whichever kind is held. HeldElsewhere probes a key without keeping it, by taking the lock and
 * giving it back at once.
 */
#include "core/heldlock.h"

#include "core/datafolder.h"
#include "core/storage.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLockFile>
#include <QSqlError>
#include <QSqlQuery>

namespace Storage {

namespace {

QString lockPath(const QString& key) { return QDir(DataPaths::DataFolder()).filePath(key + QStringLiteral(".lock")); }

// The advisory lock's number: the same for every workstation that names the key.
qint64 serverKey(const QString& key)
{
    // The first 8 bytes of the key's SHA-256 are read big-endian into the number, so every
    // workstation maps a key to the same advisory lock.
    const QByteArray h = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256);
    qint64 k = 0;
    for (int i = 0; i < 8; ++i)
        k = (k << 8) | quint8(h.at(i));
    return k;
}

bool advisory(const QSqlDatabase& db, const char* function, qint64 key, bool* result)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("select %1(?)").arg(QLatin1String(function)));
    q.bindValue(0, key);
    // On failure *result is left untouched and the caller sees false.
    if (!q.exec() || !q.next())
        return false;
    *result = q.value(0).toBool();
    return true;
}

} // namespace

HeldLock::HeldLock() = default;

HeldLock::~HeldLock() { release(); }

bool HeldLock::take(const QSqlDatabase& db, const QString& key, QString* error)
{
    release();
    if (IsServer(db)) {
        bool taken = false;
        if (!advisory(db, "pg_try_advisory_lock", serverKey(key), &taken)) {
            *error = QStringLiteral("无法在数据库服务器上建立锁：%1").arg(db.lastError().text());
            return false;
        }
        if (!taken) {
            *error = QStringLiteral("另一个程序正在进行同一项工作（%1）。").arg(key);
            return false;
        }
        m_db = db;
        m_serverKey = serverKey(key);
        return true;
    }
    m_file = std::make_unique<QLockFile>(lockPath(key));
    // With a stale time of 0, a lock file never expires by age.
    m_file->setStaleLockTime(0); // a lock is stale only when its process is gone
    // A wait of 0 returns at once instead of blocking while another process holds the file.
    if (!m_file->tryLock(0)) {
        *error = QStringLiteral("无法在数据文件夹中建立锁文件：%1").arg(QDir::toNativeSeparators(lockPath(key)));
        m_file.reset();
        return false;
    }
    return true;
}

void HeldLock::release()
{
    if (m_file) {
        m_file->unlock();
        m_file.reset();
    }
    bool unlocked = false;
    // The unlock is sent only while the connection is open; PostgreSQL itself drops session
    // advisory locks when a session ends.
    if (m_serverKey && m_db.isOpen())
        advisory(m_db, "pg_advisory_unlock", m_serverKey, &unlocked);
    m_serverKey = 0;
    m_db = QSqlDatabase();
}

bool HeldElsewhere(const QSqlDatabase& db, const QString& key)
{
    if (IsServer(db)) {
        bool taken = false;
        if (!advisory(db, "pg_try_advisory_lock", serverKey(key), &taken))
            return true; // cannot tell: leave it alone
        if (!taken)
            return true;
        // The probe took the lock itself, so it gives it back before answering.
        advisory(db, "pg_advisory_unlock", serverKey(key), &taken);
        return false;
    }
    QLockFile lock(lockPath(key));
    lock.setStaleLockTime(0);
    if (lock.tryLock(0)) {
        lock.unlock();
        return false;
    }
    // Only a lock held by another process counts as held; any other failure, such as a folder that
    // cannot be written, answers false.
    return lock.error() == QLockFile::LockFailedError;
}

} // namespace Storage
