#pragma once
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// How many notes are stored, without counting them: a server keeps the number in
// pb_note_count, moved by its triggers with every insert, deletion and emptying of
// tb_DeliveryMain, so a list of all notes opens in the time of a one-row read however
// long the history. The embedded file keeps it the same way, by row triggers: counting
// its smallest index took 12-20 ms at a million notes on every load of the list.
namespace NoteCount {

// The embedded file's table and triggers, and the row they move, made by one count
// where it is missing (a file made by an older build).
QStringList SqliteStatements();
bool FillSqliteOnce(QSqlDatabase db, QString* error);
// The sum of the notes' totals is kept beside the count the same way (pb_note_sum, in
// fen, each total rounded to the fen and voided notes left out, as the list's 金额合计
// sums them), moved also by a change of a total or of a note's void; summing a million
// notes took 0.3-0.45 s on a server at every load of the list.
bool FillSqliteSumOnce(QSqlDatabase db, QString* error);

// The server's table, triggers and the first count (run by the set-up as owner, which
// counts once more each time it runs); `readers`: the roles that may read it.
QStringList ServerStatements(const QString& readers);

} // namespace NoteCount
