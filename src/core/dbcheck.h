#pragma once
#include <QSqlDatabase>
#include <QString>

#include <memory>
#include <thread>

// SQLite's own check of a database file's pages (PRAGMA quick_check): a page zeroed by a
// disk or a power cut is found here, before its notes go missing from lists, sums and
// backups without a word.
namespace DbCheck {

enum class Result {
    Sound,    // every page read and matched
    Damaged,  // SQLite found damage; `problem` says what
    Unfinished // the time allowed ran out first (a very large file): nothing found so far
};

// Checks the embedded database open on `db`, for at most `budgetMs` milliseconds (0:
// without a limit). A server checks its own pages; there the result is Sound.
Result QuickCheck(QSqlDatabase db, int budgetMs, QString* problem);

// The time the check at start may take: the whole of a small file, the first pages of
// a large one. A start must not grow with the history (a large file's whole check takes
// seconds); every backup, at exit and on demand, checks the file whole and refuses to
// copy a damaged one, so damage is still found before it pushes good backups out.
constexpr int kStartBudgetMs = 50;
// A file from this size on is checked aside (AsideCheck) at a window's start: its check
// would not finish within the start's budget, and blocking the start for a part of it
// is what the aside check avoids. Smaller files are checked whole before they are used.
constexpr qint64 kAsideFromBytes = 16 * 1024 * 1024;
// How long the aside check may read: it stops earlier at sign-in.
constexpr int kAsideBudgetMs = 10000;

// The start's check of a large file, on a read-only connection of its own beside the
// window's start, for at most `budgetMs` or until stop(). A large file's check cannot
// finish within what a start may wait; aside it covers more of the file than the start
// could, and the start does not wait for it.
class AsideCheck
{
public:
    AsideCheck();
    ~AsideCheck();
    AsideCheck(const AsideCheck&) = delete;
    AsideCheck& operator=(const AsideCheck&) = delete;
    void start(const QString& file, int budgetMs);
    // Ends the check where it is, after at most `graceMs` more, and gives its result:
    // Damaged with `problem` when it found damage so far, Sound when it read the whole
    // file, otherwise Unfinished. Asked again, it gives the same until clear() or the next
    // start().
    Result stop(QString* problem, int graceMs = 0);
    // Stops the check and forgets its result.
    void clear();

private:
    struct State;
    std::unique_ptr<State> m_state;
    std::thread m_thread;
};

}
