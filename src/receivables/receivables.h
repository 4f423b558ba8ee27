#pragma once
#include <QHash>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVector>

// What customers owe: the notes delivered to them against the money received from them
// (tb_Receipt). Every sum is exact, in fen, by the same money code as the notes; a
// balance is always computed from the notes and receipts as they are now, never kept.
namespace Receivables {

QStringList PayMethods(); // 现金, 转账, 微信, 支付宝, 支票, 其他

// The customers of the customer rows, by name; the name of the customer whose code was
// typed (letter case ignored), or the text itself when no code matches.
QStringList CustomerNames();
QString CustomerByCode(const QString& typed);
// For the balances' 查找 box: each customer's code, contact and phone, by name.
QHash<QString, QString> CustomerFindTexts();
// Whether a customer of that exact name is among the customer rows.
bool CustomerExists(const QString& name);
// Every customer with a note or a receipt within the days from … to (inclusive).
QStringList CustomersWithActivity(const QDate& from, const QDate& to);

struct Receipt {
    qint64 id = 0;
    QString customerName;
    QDateTime when;
    qint64 amountFen = 0; // negative: a refund
    QString payMethod;
    QString remark;
    QString createRealName;
};

// Checks and stores a new receipt (its id is set). The amount is text as typed: exact,
// at most two decimals, not zero. False with a Chinese reason.
bool ParseAmount(const QString& text, qint64* fen, QString* error);
bool AddReceipt(Receipt* receipt, QString* error);
// Only an administrator changes or deletes a receipt dated before today.
bool MayChangeReceipt(const Receipt& stored, const QString& power, const QDate& today, QString* refusal);
bool ChangeReceipt(const Receipt& receipt, const QString& power, const QDate& today, QString* error);
bool DeleteReceipt(qint64 id, const QString& power, const QDate& today, QString* error);
bool LoadReceipt(qint64 id, Receipt* receipt);
// Receipts of a date range (inclusive days; invalid dates leave that end open) and,
// when given, one customer; newest first.
QVector<Receipt> ListReceipts(const QDate& from, const QDate& to, const QString& customer);

struct Balance {
    QString customerName;
    qint64 deliveredFen = 0;
    qint64 receivedFen = 0;
    QString creditLimit; // as stored; empty: none
    qint64 balanceFen() const { return deliveredFen - receivedFen; }
};
// Every customer with a note, a receipt or a customer row, up to and including the
// day `upTo` (invalid: all time), ordered by name. False when a read failed.
bool Balances(const QDate& upTo, QVector<Balance>* balances);
// One customer's balance before `before` (invalid: all time).
bool BalanceOf(const QString& customer, const QDateTime& before, qint64* fen);

// The customer's credit limit (empty: none); false with a reason when the text is no
// amount or the customer has no customer row.
bool SetCreditLimit(const QString& customer, const QString& limit, QString* error);
// What the note editor shows while a note of noteFen is written for the customer (when
// the note `replacing` is being changed, its stored total is left out of the balance):
// a warning when the balance with this note passes the customer's credit limit, else
// empty.
QString CreditWarning(const QString& customer, qint64 noteFen, const QString& replacing);
// "客户“X”余额：Y" for the note list's status line; empty for no customer.
QString BalanceLine(const QString& customer);

struct StatementLine {
    QDateTime when;
    bool isNote = true;
    QString reference;   // the note number, or the receipt's pay method
    qint64 amountFen = 0; // delivered (note) or received (receipt)
    qint64 balanceFen = 0; // running, after this line
    QString remark;
};

struct Statement {
    QString customerName;
    QDate from, to;
    qint64 openingFen = 0;
    QVector<StatementLine> lines; // in date order, a day's notes before its receipts
    qint64 deliveredFen = 0;
    qint64 receivedFen = 0;
    qint64 closingFen = 0;
    QString closingCapitals;
};
// The statement of the days from … to (inclusive). False with a Chinese reason when the
// customer is unknown (no customer row, no note, no receipt) or a read failed.
bool MakeStatement(const QString& customer, const QDate& from, const QDate& to, Statement* statement, QString* error);

// Writes the statement as a workbook (amounts as numbers). False with a reason; `note`
// names the texts cut to what a cell holds (see StatExport::WriteXlsx).
bool WriteStatementXlsx(const Statement& statement, const QString& file, QString* error, QString* note = nullptr);

} // namespace Receivables
