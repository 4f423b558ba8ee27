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
