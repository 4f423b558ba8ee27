#pragma once
#include <QString>

// Every running copy of the program registers itself on its Data folder by holding a
// shared lock on a file there for as long as it runs. Whoever needs the database to
// itself (a restore) asks for the lock alone: it gets it only when no other copy, on
// this or another computer that shares the folder, holds it.
class InstanceLock
{
public:
    InstanceLock() = default;
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // Registers on the folder (shared). False when the lock file cannot be made.
    bool acquireShared(const QString& dataFolder);
    // True when this copy is the only one registered (and keeps it so until
    // releaseExclusive); false when another copy holds the folder.
    bool tryExclusive();
    void releaseExclusive();
    void release();
    bool isHeld() const { return m_fd >= 0; }
    bool isExclusive() const { return m_exclusive; }

    // The lock of this process, taken at start.
    static InstanceLock& Process();

private:
    int m_fd = -1;
    bool m_exclusive = false;
};
