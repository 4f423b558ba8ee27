#pragma once
#include "core/storage.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// Running totals of what was sold: per month, customer, product and unit, the summed
// quantity (in ten-thousandths), amount (in fen) and number of lines of the counted
// (not voided) notes, in tb_SaleTotal. The database keeps them itself, by triggers on
// the notes and their lines, so every writer (this program's saves, changes, voids and
// deletions, an upload, another program) moves them in its own transaction; on a server
// the triggers run as the owner, and no account may write the totals directly.
// A sales statistic over whole months reads these rows instead of every line.
namespace SaleTotals {

inline const QString kTable = QStringLiteral("tb_SaleTotal");
// tb_Setting records that the totals were made from the notes stored before them.
inline const QString kFilledMark = QStringLiteral("SaleTotalsFilled");

// The triggers (and on a server their functions), run where the tables are made.
QStringList Statements(DbEngine::Kind kind);

// Made again from every line in one grouped pass, and the mark set.
bool Rebuild(QSqlDatabase db, QString* error);
// Where a database is made or upgraded: Rebuild once, unless tb_Setting records it.
bool FillOnce(QSqlDatabase db, QStringList* notes, QString* error);

} // namespace SaleTotals

// What each customer was delivered per month: the summed totals (in fen) and number of
// the counted (not voided) notes, in tb_CustomerTotal, kept by triggers on the notes as
// the sales totals are. 已收款 sums a customer's notes up to a listed note: from these
// the months before it, and the notes of its own month one by one, instead of every
// note of ten years.
namespace CustomerTotals {

inline const QString kTable = QStringLiteral("tb_CustomerTotal");
inline const QString kFilledMark = QStringLiteral("CustomerTotalsFilled");

QStringList Statements(DbEngine::Kind kind);
bool Rebuild(QSqlDatabase db, QString* error);
bool FillOnce(QSqlDatabase db, QStringList* notes, QString* error);

// An expression for the sum, in fen, of the counted notes of the customer of the note
// aliased `note` up to it (delivery date, then ID), its own total included.
QString RunningSum(DbEngine::Kind kind, const QString& note);

} // namespace CustomerTotals
