#pragma once
#include "core/heldlock.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QVector>


// What an import that never ended left behind. An import stores its rows in several
// short transactions; a kill, a power cut or a lost server between two of them leaves
// part of the workbook stored. So each batch also writes a marker row into tb_Setting,
// in the same transaction as its rows: the file, the time, the user and the IDs of every
// row stored so far. The marker and the rows it names are therefore always committed
// together, on both engines. The last batch, or the deletion of a given-up import,
// clears the marker in its own transaction.
//
// While an import runs, its process holds a lock that ends with it: on the embedded file
// a lock file in the Data folder, on a server an advisory lock of the import's session.
// A marker whose lock can be taken belongs to an import that ended without clearing it.
namespace ImportMarker {

struct Unfinished {
    QString key;   // the tb_Setting name
    QString table; // tb_Customer or tb_Product
    QString file;
    QDateTime started;
    QString user;
    QString host;
    QVector<qint64> ids; // the rows it stored
};

// The lock of one running import, taken before its first batch.
using RunLock = Storage::HeldLock;


// A fresh marker name for one import.
QString NewKey();

// Inside the caller's open transaction: writes or replaces the marker.
bool Write(const QSqlDatabase& db, const Unfinished& marker, QString* error);
// Inside the caller's open transaction: empties the marker (an ordinary server account may
// change settings but not delete them).
bool Clear(const QSqlDatabase& db, const QString& key, QString* error);
// After the transaction that emptied it: removes the marker where the account may; an
// empty marker left behind means nothing.
void Tidy(const QSqlDatabase& db, const QString& key);

// The imports that ended without finishing, oldest first, on the process's connection.
// False with a reason when the settings cannot be read.
bool List(QVector<Unfinished>* list, QString* error);
// Deletes the rows the import stored and its marker, in one transaction.
bool Undo(const Unfinished& marker, QString* error);
// Keeps the rows and forgets the marker.
bool Keep(const Unfinished& marker, QString* error);
// "上次导入客户时程序意外中止……" with file, time, user and row count.
QString Describe(const Unfinished& marker);

// How the IDs are kept in the marker (ranges "a-b,c"); exposed for tests.
QString EncodeIds(const QVector<qint64>& ids);
bool DecodeIds(const QString& text, QVector<qint64>* ids);
}
