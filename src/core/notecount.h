#pragma once
#include <QString>
#include <QStringList>

// How many notes are stored, without counting them: a server keeps the number in
// pb_note_count, moved by its triggers with every insert, deletion and emptying of
// tb_DeliveryMain, so a list of all notes opens in the time of a one-row read however
// long the history. The embedded file counts its smallest index instead, which is as
// quick there.
namespace NoteCount {

// The server's table, triggers and the first count (run by the set-up as owner, which
// counts once more each time it runs); `readers`: the roles that may read it.
QStringList ServerStatements(const QString& readers);

} // namespace NoteCount
