#pragma once
#include "delivery/notelist.h"

#include <QVariant>
#include <QVector>

// What the note list shows beside each note's own columns, read for a page at a time
// in one statement, and the sum of the listed totals.
//
// 已打印: the note was printed at least once since it was made under its number (a
// print the queue held does not count). 已收款: a customer's receipts pay the oldest
// notes first (by delivery date, then by when stored); a note whose running sum, its
// own total included, the receipts reach is "已收款", one they reach only in part is
// "部分", else blank. Voided notes are owed by nobody: blank, and left out of the sum.
namespace NoteList {

enum class Paid { None, Part, Whole };

inline const QString kPrintedMark = QStringLiteral("是");
inline const QString kPaidMark = QStringLiteral("已收款");
inline const QString kPartPaidMark = QStringLiteral("部分");
QString PaidText(Paid paid);

// Whether the received fen pay a note whose customer's running sum up to it is `upTo`
// and whose own total is `own`.
Paid PaidFor(qint64 receivedFen, qint64 upToFen, qint64 ownFen);

// A whole number of fen as the engine gives it back: a whole real on SQLite, a numeric
// on a server.
qint64 FenOf(const QVariant& value);

// The marks of the notes with these IDs, in their order. False when the read failed
// (reported).
bool ReadMarks(const QVector<QVariant>& ids, QVector<bool>* printed, QVector<Paid>* paid);
// The same on a connection of its own (a list reading its marks off the window's
// thread); *error holds the database's message when it fails.
bool ReadMarksOn(QSqlDatabase db, const QVector<QVariant>& ids, QVector<bool>* printed, QVector<Paid>* paid,
                 QString* error);

// The totals of every note of the window (all pages), voided notes left out, in fen; with
// a search, those read with the found notes (Window::foundSumFen), not a second pass.
bool SumOfTotals(const Window& window, qint64* fen);
// The same on a connection of its own (the list's sum off the window's thread); *error
// holds the database's message when it fails.
bool SumOfTotalsOn(QSqlDatabase db, const Window& window, qint64* fen, QString* error);

} // namespace NoteList
