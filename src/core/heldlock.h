#pragma once
#include <QSqlDatabase>
#include <QString>

#include <memory>

class QLockFile;

namespace Storage {

// Held by a long job (an import) while it runs and gone with its process however that
// ends: a lock file in the Data folder beside the embedded file, an advisory lock of the
// job's session on a server, seen by every workstation.
class HeldLock
{
public:
    HeldLock();
    ~HeldLock();
    HeldLock(const HeldLock&) = delete;
    HeldLock& operator=(const HeldLock&) = delete;
    // Takes the lock named `key` on `db` (the job's connection). False with a reason when
    // it cannot be taken; the job then does not start.
    bool take(const QSqlDatabase& db, const QString& key, QString* error);
    void release();

private:
    std::unique_ptr<QLockFile> m_file;
    QSqlDatabase m_db;
    qint64 m_serverKey = 0;
};
// Whether some process holds the lock named `key` now (true when that cannot be told).
bool HeldElsewhere(const QSqlDatabase& db, const QString& key);

} // namespace Storage
