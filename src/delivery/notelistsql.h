#pragma once
#include "delivery/notelist.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

// The parts of the list's statements that its source files share (not for callers
// outside the list).
namespace NoteList::Sql {

// The window's conditions (its days, its search), with their values appended to
// *params; empty when it has none. `db`: the connection the statement runs on, when
// not the window's own (a reading on another thread must not touch the window's
// connection). `perNote`: each note's text is looked up by its key, for a statement
// that offers only a few notes anyway.
QString whereRange(const Window& w, QVariantList* params, const QSqlDatabase* db = nullptr, bool perNote = false);
// " order by …" for the window's column and direction, ties by ID the same way.
QString orderBy(const Window& w);
// The column the window is ordered by (ID when newest first).
QString keyColumnOf(const Window& w);
// Runs a read on a connection of its own, forward only; *error holds the database's
// message when it fails.
bool runOn(QSqlQuery& query, const QString& sql, const QVariantList& params, QString* error);

} // namespace NoteList::Sql
