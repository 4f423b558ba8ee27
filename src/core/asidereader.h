#pragma once
#include <QSqlDatabase>
#include <QString>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

// A thread of its own for reads off the window's thread, one job after another. On a
// server it keeps its connection open between jobs: signing in to a server (TLS, the
// password exchange) costs 20-140 ms, more than the search it would serve. The embedded
// file is opened for each job, as ADOHelper::ReadAside does: that costs a fraction of
// a millisecond, and a file held open would stand in the way of a restore replacing it.
// A kept connection is opened again once the process's own connection was opened or
// closed since (another database, another account), and a job that fails on a kept
// connection runs once more on a fresh one (the server may have dropped it).
class AsideReader
{
public:
    // `purpose` names the connections (like ReadAside's).
    explicit AsideReader(const char* purpose);
    // Lets the job under way finish and drops those not started; closes the connection.
    ~AsideReader();
    AsideReader(const AsideReader&) = delete;
    AsideReader& operator=(const AsideReader&) = delete;

    // Runs `job` on the reader's thread after those posted before it.
    void post(std::function<void()> job);
    // For a job: runs work on the reader's connection, as ReadAside does. Only on the
    // reader's own thread.
    bool read(const std::function<bool(QSqlDatabase db, QString* error)>& work, QString* error);

private:
    void run();
    bool open(QString* error);
    void drop();

    const char* m_purpose;
    QString m_name;      // of the open connection; empty when none
    int m_serial = -1;   // ADOHelper::ConnectionSerial() it was opened at
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_jobs;
    bool m_stop = false;
    std::thread m_thread;
};
