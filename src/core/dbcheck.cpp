#include "core/dbcheck.h"

#include <QElapsedTimer>
#include <QSqlDriver>
#include <QStringList>
#include <QVariant>
#include <sqlite3.h>

namespace {

struct Deadline {
    QElapsedTimer timer;
    qint64 budgetMs = 0;
    bool expired = false;
};

int stopWhenLate(void* context)
{
    auto* deadline = static_cast<Deadline*>(context);
    if (deadline->budgetMs > 0 && deadline->timer.elapsed() > deadline->budgetMs) {
        deadline->expired = true;
        return 1;
    }
    return 0;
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
    // Run on SQLite itself: a progress handler bounds the time, which Qt's query cannot.
    Deadline deadline;
    deadline.budgetMs = budgetMs;
    deadline.timer.start();
    sqlite3_progress_handler(connection, 10000, &stopWhenLate, &deadline);
    sqlite3_stmt* statement = nullptr;
    QStringList found;
    int rc = sqlite3_prepare_v2(connection, "PRAGMA quick_check(20)", -1, &statement, nullptr);
    while (rc == SQLITE_OK || rc == SQLITE_ROW) {
        rc = sqlite3_step(statement);
        if (rc == SQLITE_ROW) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
            found << QString::fromUtf8(text ? text : "");
        }
    }
    const QString failure = QString::fromUtf8(sqlite3_errmsg(connection));
    sqlite3_finalize(statement);
    sqlite3_progress_handler(connection, 0, nullptr, nullptr);
    if (deadline.expired)
        return Result::Unfinished;
    // SQLite's own words are kept after ours: they tell a technician which page.
    if (rc != SQLITE_DONE) {
        if (problem)
            *problem = QStringLiteral("页面无法读取；SQLite：%1").arg(failure);
        return Result::Damaged;
    }
    if (found == QStringList{QStringLiteral("ok")})
        return Result::Sound;
    if (problem)
        *problem = QStringLiteral("检查发现 %1 处问题；SQLite：%2")
                       .arg(found.size() >= 20 ? QStringLiteral("20 多") : QString::number(found.size()),
                            found.mid(0, 3).join(QStringLiteral("；")));
    return Result::Damaged;
}

} // namespace DbCheck
