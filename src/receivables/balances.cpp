/*
 * Computes what each customer owes, which is the non-voided delivery notes minus the receipts, in
 * whole fen. It also stores credit limits and builds the warning and status texts shown elsewhere.
 * Balances sums both tables per customer in SQL and merges in the customer rows through one map
 * keyed by name. BalanceOf answers for a single customer with one two-subquery select, and
 * CreditWarning and BalanceLine are built on it; no balance is ever stored.
 */
#include "receivables/receivables.h"

#include "receivables/receivablesdetail.h"
#include "core/storage.h"
#include "core/adohelper.h"
#include "core/myhelper.h"
#include "core/money.h"
#include "receivables/statementprint.h"
#include "stats/statexport.h"

#include <QSqlQuery>
#include <algorithm>
#include <cstdio>

// Balances, credit limits and the warning the editor shows.
namespace Receivables {

using namespace Detail;

bool Balances(const QDate& upTo, QVector<Balance>* balances)
{
    balances->clear();
    // Voided notes are owed by nobody.
    const QString noteUpTo = upTo.isValid() ? QStringLiteral(" where Voided = 0 and DeliveryDate <= ?")
                                            : QStringLiteral(" where Voided = 0");
    // Receipts are filtered only by date; with no bound this clause is empty.
    const QString receiptUpTo = upTo.isValid() ? QStringLiteral(" where ReceiptDate <= ?") : QString();
    // One pass over each table's customer index, grouped by customer (no sort); the
    // customer rows add their limit and the customers without any movement.
    QHash<QString, Balance> byName;
    // Adds each grouped sum into byName, and `delivered` picks the field. A name met only here
    // still gets an entry, which is how customers with notes or receipts but no customer row
    // appear.
    auto sumUp = [&](const QString& sql, const QVariantList& values, bool delivered) {
        QSqlQuery query;
        if (!ADOHelper::GetQuery(query, sql, values))
            return false;
        query.seek(QSql::BeforeFirstRow);
        while (query.next()) {
            Balance& b = byName[query.value(0).toString()];
            b.customerName = query.value(0).toString();
            (delivered ? b.deliveredFen : b.receivedFen) = fenOf(query.value(1));
        }
        return true;
    };
    // Both queries share this list because each has exactly one placeholder when upTo is valid and
    // none otherwise. A valid day D binds "D 23:59:59", so everything stamped on D counts.
    const QVariantList bound = upTo.isValid() ? QVariantList{dayEnd(upTo)} : QVariantList{};
    if (!sumUp(QStringLiteral("select CustomerName, sum(%1) from tb_DeliveryMain%2 group by CustomerName").arg(noteFen(), noteUpTo),
               bound, true)
        || !sumUp(QStringLiteral("select CustomerName, sum(%1) from tb_Receipt%2 group by CustomerName").arg(receiptFen(), receiptUpTo),
                  bound, false))
        return false;
    // Customer rows come last so that a customer with no movement still gets an entry; its limit
    // is copied as stored text.
    QSqlQuery customers;
    if (!ADOHelper::GetQuery(customers, QStringLiteral("select CustomerName, CreditLimit from tb_Customer")))
        return false;
    customers.seek(QSql::BeforeFirstRow);
    while (customers.next()) {
        const QString name = customers.value(0).toString();
        Balance& b = byName[name];
        b.customerName = name;
        b.creditLimit = customers.value(1).toString();
    }
    *balances = byName.values().toVector();
    // QHash order is arbitrary, so the list is sorted by name here.
    std::sort(balances->begin(), balances->end(),
              [](const Balance& a, const Balance& b) { return a.customerName < b.customerName; });
    return true;
}

bool BalanceOf(const QString& customer, const QDateTime& before, qint64* fen)
{
    // The placeholders run customer, [before], customer, [before], so params must be built in
    // exactly that order.
    const bool bounded = before.isValid();
    QVariantList params{customer};
    if (bounded)
        params << before.toString(kStamp);
    params << customer;
    if (bounded)
        params << before.toString(kStamp);
    // The bound is strict: a note or receipt stamped exactly at `before` is left out. coalesce
    // turns a customer with no rows into 0, so an unknown name gives a balance of 0.
    QSqlQuery query;
    if (!ADOHelper::GetQuery(query,
                             QStringLiteral("select (select coalesce(sum(%1), 0) from tb_DeliveryMain where CustomerName = ? and Voided = 0%2),"
                                            " (select coalesce(sum(%3), 0) from tb_Receipt where CustomerName = ?%4)")
                                 .arg(noteFen(), bounded ? QStringLiteral(" and DeliveryDate < ?") : QString(), receiptFen(),
                                      bounded ? QStringLiteral(" and ReceiptDate < ?") : QString()),
                             params)
        || !query.isValid())
        return false;
    *fen = fenOf(query.value(0)) - fenOf(query.value(1));
    return true;
}

bool SetCreditLimit(const QString& customer, const QString& limit, QString* error)
{
    QString stored;
    // A blank limit stores empty text, meaning no limit. Otherwise "1200.5" becomes 120050 fen and
    // is stored as FormatFen writes it; three decimals or a negative amount are refused.
    if (!limit.trimmed().isEmpty()) {
        qint64 fen = 0;
        Money::Decimal d;
        if (Money::ParseDecimal(limit.trimmed(), &d) != Money::Status::Ok || d.scale > 2
            || Money::ToFen(d, &fen) != Money::Status::Ok || fen < 0) {
            *error = QStringLiteral("信用额度“%1”不是有效的金额。").arg(limit.trimmed());
            return false;
        }
        stored = Money::FormatFen(fen);
    }
    // The existence check comes first because an update matching no row would still succeed
    // without storing anything.
    if (ADOHelper::GetList(QStringLiteral("select count(*) from tb_Customer where CustomerName = ?"), {customer})
            .value(0)
            .toInt()
        == 0) {
        *error = QStringLiteral("客户“%1”不在客户信息中，请先添加该客户。").arg(customer);
        return false;
    }
    if (!ADOHelper::ExecStatement(QStringLiteral("update tb_Customer set CreditLimit = ? where CustomerName = ?"),
                                  {stored, customer})) {
        *error = QStringLiteral("信用额度没有保存。");
        return false;
    }
    return true;
}

QString CreditWarning(const QString& customer, qint64 noteFen, const QString& replacing)
{
    const QString name = customer.trimmed();
    if (name.isEmpty())
        return QString();
    const QString limitText =
        ADOHelper::GetList(QStringLiteral("select CreditLimit from tb_Customer where CustomerName = ?"), {name}).value(0);
    qint64 limit = 0;
    // No customer row, an empty limit or text that does not parse all give no warning.
    if (limitText.trimmed().isEmpty() || Money::ParseFen(limitText, &limit) != Money::Status::Ok)
        return QString();
    qint64 balance = 0;
    if (!BalanceOf(name, QDateTime(), &balance))
        return QString();
    // While note `replacing` is being edited, its stored total is already in the balance, so it is
    // taken out before the new total goes in. Example: balance 80000, stored 20000 and new note
    // 30000 give 90000; with a limit of 85000 this warns, while a total equal to the limit would
    // not.
    if (!replacing.isEmpty()) {
        const QStringList stored = ADOHelper::GetList(
            QStringLiteral("select TotalMoney from tb_DeliveryMain where DeliveryNO = ? and CustomerName = ? and Voided = 0"),
            {replacing, name});
        if (!stored.isEmpty())
            balance -= storedFen(stored.first());
    }
    const qint64 total = balance + noteFen;
    if (total <= limit)
        return QString();
    return QStringLiteral("注意：客户“%1”现欠款 %2，加上本单 %3 共 %4，超过信用额度 %5。")
        .arg(name, Money::FormatFenGrouped(balance), Money::FormatFenGrouped(noteFen), Money::FormatFenGrouped(total),
             Money::FormatFenGrouped(limit));
}

QString BalanceLine(const QString& customer)
{
    qint64 balance = 0;
    // A blank customer or a failed read gives empty text, so callers can show the result as it is.
    if (customer.trimmed().isEmpty() || !BalanceOf(customer.trimmed(), QDateTime(), &balance))
        return QString();
    return QStringLiteral("客户“%1”余额：%2").arg(customer.trimmed(), Money::FormatFenGrouped(balance));
}


} // namespace Receivables
