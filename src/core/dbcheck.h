#pragma once
#include <QSqlDatabase>
#include <QString>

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

}
