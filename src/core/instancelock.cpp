#include "core/instancelock.h"

#include <QDir>
#include <QFile>

#ifdef Q_OS_WIN
#include <fcntl.h>
#include <io.h>
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace {
const char* const kLockFile = "Data.db.instances";

#ifdef Q_OS_WIN
bool lockFile(int fd, bool exclusive, bool wait)
{
    OVERLAPPED over = {};
    DWORD flags = (exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0) | (wait ? 0 : LOCKFILE_FAIL_IMMEDIATELY);
    return LockFileEx(HANDLE(_get_osfhandle(fd)), flags, 0, 1, 0, &over) != 0;
}
void unlockFile(int fd)
{
    OVERLAPPED over = {};
    UnlockFileEx(HANDLE(_get_osfhandle(fd)), 0, 1, 0, &over);
}
#else
bool lockFile(int fd, bool exclusive, bool wait)
{
    int op = exclusive ? LOCK_EX : LOCK_SH;
    if (!wait)
        op |= LOCK_NB;
    while (::flock(fd, op) != 0)
        if (errno != EINTR)
            return false;
    return true;
}
void unlockFile(int fd) { ::flock(fd, LOCK_UN); }
#endif
} // namespace

InstanceLock::~InstanceLock() { release(); }

InstanceLock& InstanceLock::Process()
{
    static InstanceLock lock;
    return lock;
}

bool InstanceLock::acquireShared(const QString& dataFolder)
{
    release();
    const QByteArray path = QFile::encodeName(QDir(dataFolder).filePath(QLatin1String(kLockFile)));
#ifdef Q_OS_WIN
    m_fd = ::_open(path.constData(), _O_RDWR | _O_CREAT | _O_BINARY, 0644);
#else
    m_fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
#endif
    if (m_fd < 0)
        return false;
    // A copy that is restoring holds the lock alone only for a moment: wait for it.
    if (!lockFile(m_fd, false, true)) {
        release();
        return false;
    }
    return true;
}

bool InstanceLock::tryExclusive()
{
    if (m_fd < 0)
        return false;
    if (m_exclusive)
        return true;
#ifdef Q_OS_WIN
    // Windows cannot turn a shared lock into an exclusive one: drop it and ask.
    unlockFile(m_fd);
#endif
    if (lockFile(m_fd, true, false)) {
        m_exclusive = true;
        return true;
    }
    // A refused conversion may have dropped the shared lock (flock converts by
    // unlocking first): register again.
    lockFile(m_fd, false, true);
    return false;
}

void InstanceLock::releaseExclusive()
{
    if (m_fd < 0 || !m_exclusive)
        return;
#ifdef Q_OS_WIN
    unlockFile(m_fd);
#endif
    lockFile(m_fd, false, true);
    m_exclusive = false;
}

void InstanceLock::release()
{
    if (m_fd < 0)
        return;
    unlockFile(m_fd);
#ifdef Q_OS_WIN
    ::_close(m_fd);
#else
    ::close(m_fd);
#endif
    m_fd = -1;
    m_exclusive = false;
}
