#pragma once
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// Names stored with blanks around them by older builds ("何记 ") are a second
// customer to every statement and balance. When a database is opened or upgraded the
// blanks are taken off, once: customers, products, and the names on notes and receipts.
// Two different master rows are never merged: a name whose trimmed form is already
// another customer's (or product's) stays as it is, with its notes, and is named.
namespace NameFold {

// The tb_Setting row that says the fold was done (its value: when, and what changed).
inline const QString kDoneMark = QStringLiteral("NamesTrimmed");

// Runs the fold unless it was done; `notes` gets what the person should know (what was
// changed, what was left). False when a read or write failed.
bool RunOnce(QSqlDatabase db, QStringList* notes, QString* error);

} // namespace NameFold
