#include "core/dbcheck.h"

#include "core/adohelper.h"

#include <QElapsedTimer>
#include <QSqlDriver>
#include <QStringList>
#include <QVariant>
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

struct Deadline {
    QElapsedTimer timer;
    qint64 budgetMs = 0;
    std::atomic<bool> expired{false};
};

int stopWhenLate(void* context)
{
    auto* deadline = static_cast<Deadline*>(context);
    if (deadline->expired)
        return 1;
    if (deadline->budgetMs > 0 && deadline->timer.elapsed() > deadline->budgetMs) {
        deadline->expired = true;
        return 1;
    }
    return 0;
}

// The check of a table's pages is one step of SQLite's program, which the progress
// handler does not enter: the budget is kept by interrupting the connection from a
// watcher, which is stopped (and joined) before the connection is used again.
class Watcher
{
public:
    Watcher(sqlite3* connection, Deadline* deadline) : m_connection(connection), m_deadline(deadline)
    {
        if (deadline->budgetMs > 0)
            m_thread = std::thread([this] { run(); });
    }
    ~Watcher()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_done = true;
        }
        m_wake.notify_all();
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    void run()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (!m_wake.wait_for(lock, std::chrono::milliseconds(m_deadline->budgetMs), [this] { return m_done; })) {
            m_deadline->expired = true;
            sqlite3_interrupt(m_connection);
        }
    }

    sqlite3* m_connection;
    Deadline* m_deadline;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_done = false;
    std::thread m_thread;
};

} // namespace

namespace {

// The check itself on an open connection, for at most the deadline's budget (0: none) or
// until another thread marks the deadline expired (and interrupts the connection).
DbCheck::Result checkOn(sqlite3* connection, Deadline& deadline, QString* problem)
{
    // Run on SQLite itself: a progress handler and a watcher bound the time, which Qt's
    // query cannot.
    deadline.timer.start();
    sqlite3_progress_handler(connection, 10000, &stopWhenLate, &deadline);
    sqlite3_stmt* statement = nullptr;
    QStringList found;
    int rc = SQLITE_OK;
    QString failure;
    {
        const Watcher watcher(connection, &deadline);
        rc = sqlite3_prepare_v2(connection, "PRAGMA quick_check(20)", -1, &statement, nullptr);
        while (rc == SQLITE_OK || rc == SQLITE_ROW) {
            rc = sqlite3_step(statement);
            if (rc == SQLITE_ROW) {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
                found << QString::fromUtf8(text ? text : "");
            }
        }
        failure = QString::fromUtf8(sqlite3_errmsg(connection));
        sqlite3_finalize(statement);
    }
    sqlite3_progress_handler(connection, 0, nullptr, nullptr);
    if (deadline.expired)
        return DbCheck::Result::Unfinished;
    // SQLite's own words are kept after ours: they tell a technician which page.
    if (rc != SQLITE_DONE) {
        if (problem)
            *problem = QStringLiteral("页面无法读取；SQLite：%1").arg(failure);
        return DbCheck::Result::Damaged;
    }
    if (found == QStringList{QStringLiteral("ok")})
        return DbCheck::Result::Sound;
    if (problem)
        *problem = QStringLiteral("检查发现 %1 处问题；SQLite：%2")
                       .arg(found.size() >= 20 ? QStringLiteral("20 多") : QString::number(found.size()),
                            found.mid(0, 3).join(QStringLiteral("；")));
    return DbCheck::Result::Damaged;
}

} // namespace

namespace DbCheck {

Result QuickCheck(QSqlDatabase db, int budgetMs, QString* problem)
{
    if (db.driverName() != QLatin1String("QSQLITE"))
        return Result::Sound;
    const QVariant handle = db.driver()->handle();
    sqlite3* connection = handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0
                              ? *static_cast<sqlite3* const*>(handle.data())
                              : nullptr;
    if (!connection) {
        if (problem)
            *problem = QStringLiteral("数据库未打开");
        return Result::Damaged;
    }
    Deadline deadline;
    deadline.budgetMs = budgetMs;
    return checkOn(connection, deadline, problem);
}

struct AsideCheck::State {
    Deadline deadline;
    std::mutex mutex;
    sqlite3* connection = nullptr;
    std::atomic<bool> done{false};
    Result result = Result::Unfinished;
    QString problem;
};

namespace {
Result verdict(Result result, const QString& found, QString* problem)
{
    if (problem)
        *problem = found;
    return result;
}
} // namespace

AsideCheck::AsideCheck() = default;

AsideCheck::~AsideCheck() { stop(nullptr); }

void AsideCheck::start(const QString& file, int budgetMs)
{
    clear();
    m_state = std::make_unique<State>();
    m_state->deadline.budgetMs = budgetMs;
    m_thread = std::thread([state = m_state.get(), path = file.toUtf8()] {
        sqlite3* connection = nullptr;
        // Read-only, on a connection of its own: the window's connection goes on meanwhile.
        if (sqlite3_open_v2(path.constData(), &connection, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_busy_timeout(connection, 2000);
            // The check reads each page once; a small cache keeps what it leaves behind small.
            sqlite3_exec(connection, "PRAGMA cache_size=-512", nullptr, nullptr, nullptr);
            {
                const std::lock_guard<std::mutex> lock(state->mutex);
                state->connection = connection;
            }
            if (!state->deadline.expired)
                state->result = checkOn(connection, state->deadline, &state->problem);
            const std::lock_guard<std::mutex> lock(state->mutex);
            state->connection = nullptr;
        }
        // A file this connection cannot open is the window's connection's to report: it
        // opened the same file already.
        sqlite3_close_v2(connection);
        ADOHelper::HandBackFreedMemory();
        state->done = true;
    });
}

Result AsideCheck::stop(QString* problem, int graceMs)
{
    if (!m_state)
        return Result::Unfinished;
    if (!m_thread.joinable())
        return verdict(m_state->result, m_state->problem, problem);
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(graceMs);
    while (!m_state->done && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    m_state->deadline.expired = true;
    // An interrupt reaches only a statement that runs: repeated until the thread is done,
    // so one that falls between two statements does not make sign-in wait the budget out.
    while (!m_state->done) {
        {
            const std::lock_guard<std::mutex> lock(m_state->mutex);
            if (m_state->connection)
                sqlite3_interrupt(m_state->connection);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    m_thread.join();
    return verdict(m_state->result, m_state->problem, problem);
}

void AsideCheck::clear()
{
    stop(nullptr);
    m_state.reset();
}

} // namespace DbCheck
