/*
 * Stores, loads, changes and lists receipts in tb_Receipt, and answers the customer lookups used
 * by the receipt and balance windows. Before any write, a receipt passes ParseAmount for its
 * amount, checkReceipt for its required fields and MayChangeReceipt for the date rule. readReceipt
 * turns a row in the kReceiptColumns order into a Receipt for both LoadReceipt and ListReceipts.
 * Amounts go to the table as FormatFen text and times as kStamp text.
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

// Receipts and the customers they are for.
namespace Receivables {

using namespace Detail;

namespace {

bool readReceipt(QSqlQuery& query, Receipt* r)
{
    // The column indexes follow the order of kReceiptColumns, so changing either means changing
    // both.
    r->id = query.value(0).toLongLong();
    r->customerName = query.value(1).toString();
    r->when = QDateTime::fromString(query.value(2).toString(), kStamp);
    Money::ParseFen(query.value(3).toString(), &r->amountFen);
    r->payMethod = query.value(4).toString();
    r->remark = query.value(5).toString();
    r->createRealName = query.value(6).toString();
    return true;
}

const QString kReceiptColumns =
    QStringLiteral(" select ID, CustomerName, ReceiptDate, Amount, PayMethod, Remark, CreateRealName from tb_Receipt ");

bool checkReceipt(const Receipt& r, QString* error)
{
    if (r.customerName.trimmed().isEmpty()) {
        *error = QStringLiteral("请选择客户。");
        return false;
    }
    if (!r.when.isValid()) {
        *error = QStringLiteral("收款日期无效。");
        return false;
    }
    // A negative amount passes here as a refund; only zero is refused.
    if (r.amountFen == 0) {
        *error = QStringLiteral("收款金额不能为 0。");
        return false;
    }
    return true;
}


} // namespace

QStringList PayMethods()
{
    return {QStringLiteral("现金"), QStringLiteral("转账"), QStringLiteral("微信"), QStringLiteral("支付宝"),
            QStringLiteral("支票"), QStringLiteral("其他")};
}

QStringList CustomerNames()
{
    return ADOHelper::GetList(QStringLiteral("select CustomerName from tb_Customer order by CustomerName"));
}

QString CustomerByCode(const QString& typed)
{
    // Code matching ignores letter case and surrounding spaces. With no match the trimmed text
    // itself comes back; with several matches the first row read wins.
    const QStringList found = ADOHelper::GetList(
        QStringLiteral("select CustomerName from tb_Customer where lower(Code) = lower(?)"), {typed.trimmed()});
    return found.isEmpty() ? typed.trimmed() : found.first();
}

QHash<QString, QString> CustomerFindTexts()
{
    QHash<QString, QString> texts;
    QSqlQuery query;
    if (!ADOHelper::GetQuery(query, QStringLiteral("select CustomerName, Code, CustomerRealName, CustomerPhone from tb_Customer")))
        return texts;
    // The loop starts on the row GetQuery leaves current and runs while rows remain. Each trimmed
    // name maps to its code, contact and phone, each preceded by a newline; rows whose trimmed
    // names agree append to one text.
    for (bool more = query.isValid(); more; more = query.next()) {
        QString& text = texts[query.value(0).toString().trimmed()];
        for (int c = 1; c <= 3; ++c)
            text += QLatin1Char('\n') + query.value(c).toString();
    }
    return texts;
}

bool CustomerExists(const QString& name)
{
    // Compares the trimmed name exactly as stored.
    return !ADOHelper::GetList(QStringLiteral("select CustomerName from tb_Customer where CustomerName = ?"), {name.trimmed()})
                .isEmpty();
}

QStringList CustomersWithActivity(const QDate& from, const QDate& to)
{
    const QString first = dayStart(from), last = dayEnd(to);
    // union drops duplicates, so a customer with both notes and receipts in the period is listed
    // once. Voided notes do not count.
    return ADOHelper::GetList(QStringLiteral("select CustomerName from tb_DeliveryMain where DeliveryDate between ? and ?"
                                             " and Voided = 0"
                                             " union select CustomerName from tb_Receipt where ReceiptDate between ? and ?"),
                              {first, last, first, last});
}

bool ParseAmount(const QString& text, qint64* fen, QString* error)
{
    Money::Decimal d;
    // The checks run in the order parse, scale, range, zero. "12.34" gives 1234 fen, "1.234" fails
    // on scale, a value ToFen cannot hold fails as over the limit, and "0.00" fails as zero.
    // Negative amounts are not refused here.
    const Money::Status status = Money::ParseDecimal(text.trimmed(), &d);
    if (status != Money::Status::Ok || d.scale > 2) {
        *error = QStringLiteral("收款金额“%1”不是有效的金额（最多两位小数）。").arg(text.trimmed());
        return false;
    }
    if (Money::ToFen(d, fen) != Money::Status::Ok) {
        *error = QStringLiteral("收款金额“%1”超出上限。").arg(text.trimmed());
        return false;
    }
    if (*fen == 0) {
        *error = QStringLiteral("收款金额不能为 0。");
        return false;
    }
    return true;
}

bool AddReceipt(Receipt* r, QString* error)
{
    if (!checkReceipt(*r, error))
        return false;
    // The name is stored trimmed and the amount as FormatFen text, the form readReceipt parses
    // back.
    if (!ADOHelper::ExecInsert(QStringLiteral("insert into tb_Receipt(CustomerName, ReceiptDate, Amount, PayMethod, Remark,"
                                              " CreateRealName) values(?, ?, ?, ?, ?, ?)"),
                               {r->customerName.trimmed(), r->when.toString(kStamp), Money::FormatFen(r->amountFen),
                                r->payMethod, r->remark, r->createRealName})) {
        *error = QStringLiteral("收款没有保存。");
        return false;
    }
    // The new id is read back as the largest ID stored for this customer.
    const QStringList id = ADOHelper::GetList(QStringLiteral("select max(ID) from tb_Receipt where CustomerName = ?"),
                                              {r->customerName.trimmed()});
    r->id = id.value(0).toLongLong();
    return true;
}

bool LoadReceipt(qint64 id, Receipt* r)
{
    QSqlQuery query;
    // isValid is false when no row matched, so a missing id returns false and leaves *r untouched.
    if (!ADOHelper::GetQuery(query, kReceiptColumns + QStringLiteral(" where ID = ?"), {id}) || !query.isValid())
        return false;
    return readReceipt(query, r);
}

bool MayChangeReceipt(const Receipt& stored, const QString& power, const QDate& today, QString* refusal)
{
    // Only the date part counts: a receipt stamped at any time today, or later, may be changed by
    // anyone.
    if (stored.when.date() < today && power != MyHelper::kRoleAdmin) {
        *refusal = QStringLiteral("今天以前的收款只有管理员可以修改或删除。");
        return false;
    }
    return true;
}

bool ChangeReceipt(const Receipt& r, const QString& power, const QDate& today, QString* error)
{
    Receipt stored;
    if (!LoadReceipt(r.id, &stored)) {
        *error = QStringLiteral("这笔收款已不存在。");
        return false;
    }
    // Both the date it had and the date it gets count: nobody moves an old receipt
    // into today, or today's into the past, without the right.
    Receipt moved = r;
    // The order matters: the stored receipt must exist, then its old date and its new date must
    // both pass the date rule, and only then are the new fields checked. CreateRealName is not in
    // the update, so the person who entered the receipt stays.
    if (!MayChangeReceipt(stored, power, today, error) || !MayChangeReceipt(moved, power, today, error)
        || !checkReceipt(r, error))
        return false;
    if (!ADOHelper::ExecUpdate(QStringLiteral("update tb_Receipt set CustomerName = ?, ReceiptDate = ?, Amount = ?,"
                                              " PayMethod = ?, Remark = ? where ID = ?"),
                               {r.customerName.trimmed(), r.when.toString(kStamp), Money::FormatFen(r.amountFen),
                                r.payMethod, r.remark, r.id})) {
        *error = QStringLiteral("收款没有保存。");
        return false;
    }
    return true;
}

bool DeleteReceipt(qint64 id, const QString& power, const QDate& today, QString* error)
{
    Receipt stored;
    if (!LoadReceipt(id, &stored)) {
        *error = QStringLiteral("这笔收款已不存在。");
        return false;
    }
    // Deleting follows the same date rule as changing, checked against the stored date.
    if (!MayChangeReceipt(stored, power, today, error))
        return false;
    if (!ADOHelper::ExecStatement(QStringLiteral("delete from tb_Receipt where ID = ?"), {id})) {
        *error = QStringLiteral("收款没有删除。");
        return false;
    }
    return true;
}

QVector<Receipt> ListReceipts(const QDate& from, const QDate& to, const QString& customer)
{
    // Each condition appends its parameter in the same step, so placeholders and params stay
    // paired. With no condition there is no where clause at all.
    QStringList conditions;
    QVariantList params;
    if (from.isValid()) {
        conditions << QStringLiteral("ReceiptDate >= ?");
        params << dayStart(from);
    }
    if (to.isValid()) {
        conditions << QStringLiteral("ReceiptDate <= ?");
        params << dayEnd(to);
    }
    if (!customer.trimmed().isEmpty()) {
        conditions << QStringLiteral("CustomerName = ?");
        params << customer.trimmed();
    }
    QVector<Receipt> list;
    QSqlQuery query;
    // ID desc orders receipts that share the same stamp.
    if (!ADOHelper::GetQuery(query,
                             kReceiptColumns
                                 + (conditions.isEmpty() ? QString() : QStringLiteral(" where ") + conditions.join(QStringLiteral(" and ")))
                                 + QStringLiteral(" order by ReceiptDate desc, ID desc"),
                             params))
        return list;
    query.seek(QSql::BeforeFirstRow);
    while (query.next()) {
        Receipt r;
        readReceipt(query, &r);
        list << r;
    }
    return list;
}


} // namespace Receivables
