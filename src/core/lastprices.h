#pragma once
#include <QHash>
#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// What each customer paid last for each product, one row per customer and product in
// tb_LastPrice, kept by every save, change, void, restore and deletion of a note in
// that note's transaction. The editor reads a customer's row set when the customer is
// picked: a read by key, however many notes the customer has.
//
// The last price is the line of the customer's latest counted (not voided) note by
// delivery date, the newer note on the same date, the last such line when a note holds
// the product twice.
namespace LastPrices {

inline const QString kTable = QStringLiteral("tb_LastPrice");
// tb_Setting records that the table was filled from the notes stored before it.
inline const QString kFilledMark = QStringLiteral("LastPricesFilled");

// A product name as the memory matches it: blanks around removed, letters folded.
QString Key(const QString& product);

struct Last {
    QString price; // two-decimal text
    QString date;  // "yyyy-MM-dd" of that note
};
using Prices = QHash<QString, Last>; // by Key(product)

// The customer's row set (exactly that stored name). False when the read failed.
bool Read(QSqlDatabase db, const QString& customer, Prices* prices);

// Per customer, the products whose rows a note held before it was voided, deleted or
// changed.
using Held = QHash<QString, QSet<QString>>;

// The caller's transaction, before the note of that number stops counting: removes the
// rows it holds and adds them to `held`.
bool Release(QSqlDatabase db, const QString& deliveryNo, Held* held, QString* error);
// After it stopped counting: those rows from the customer's next latest notes.
bool Refill(QSqlDatabase db, const Held& held, QString* error);
// A counted note of that number (new, changed or restored) offers its prices where
// they are newer than the rows'.
bool Take(QSqlDatabase db, const QString& deliveryNo, QString* error);

// Made again from every note: one pass over the lines. For a database's first fill and
// after a copy brings notes without it.
bool Rebuild(QSqlDatabase db, QString* error, qint64* rows = nullptr);
// Where a database is made or upgraded: Rebuild once, unless tb_Setting records it;
// the step is said in `notes`.
bool FillOnce(QSqlDatabase db, QStringList* notes, QString* error);

} // namespace LastPrices
