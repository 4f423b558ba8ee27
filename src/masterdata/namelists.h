#pragma once
#include <QString>
#include <QStringList>
#include <QVector>

// The two plain name lists (tb_ProductUnit, tb_Remark) share their routines; the table
// name always comes from code, never from input.
namespace MyHelper {
// Is there a row of the table with that name (letter case ignored)?
bool NameExists(const QString& table, const QString& name);
// The rows of the table, newest ID first, each as {ID, Name}.
QVector<QStringList> ReadNameRows(const QString& table);
bool InsertName(const QString& table, const QString& name);
// True when at least one row changed.
bool UpdateName(const QString& table, const QString& id, const QString& name);
bool DeleteName(const QString& table, const QString& id);
}

namespace NameLists {
// Checks the one box of a name-list window as typed and gives the name stored, without
// the blanks around it: it must be filled, and a new name (isNew) must not be one the
// table has, letter case ignored (a renamed row may). On refusal the box is the one to
// correct and *message holds the text to show.
bool CollectName(const QString& table, const QString& typed, bool isNew, QString* name, QString* message);
}
