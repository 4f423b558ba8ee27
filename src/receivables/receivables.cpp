#include "receivables/receivables.h"

#include "core/storage.h"
#include "core/adohelper.h"
#include "core/dbengine.h"
#include "core/myhelper.h"
#include "delivery/money.h"
#include "delivery/moneytext.h"
#include "receivables/statementprint.h"
#include "stats/statexport.h"

#include <QSqlQuery>
#include <algorithm>
#include <cstdio>

namespace Receivables {

namespace {

const QString kStamp = QStringLiteral("yyyy-MM-dd HH:mm:ss");

QString dayStart(const QDate& day) { return day.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00"); }
QString dayEnd(const QDate& day) { return day.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 23:59:59"); }

// A sum of fen as the engine gives it back: a whole real on SQLite, a numeric on a
// server.
qint64 fenOf(const QVariant& value)
{
    bool ok = false;
    const qint64 whole = value.toString().toLongLong(&ok);
    return ok ? whole : qRound64(value.toDouble());
}

// The expressions that turn a stored amount into whole fen, exactly, in SQL.
QString noteFen() { return Storage::FenOf(QStringLiteral("TotalMoney"), false); }
QString receiptFen() { return Storage::FenOf(QStringLiteral("Amount"), true); }

qint64 storedFen(const QVariant& value)
{
    qint64 fen = 0;
    Money::ParseFen(Money::TwoDecimals(value), &fen);
    return fen;
}

bool readReceipt(QSqlQuery& query, Receipt* r)
{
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
    for (bool more = query.isValid(); more; more = query.next()) {
        QString& text = texts[query.value(0).toString().trimmed()];
        for (int c = 1; c <= 3; ++c)
            text += QLatin1Char('\n') + query.value(c).toString();
    }
    return texts;
}

bool CustomerExists(const QString& name)
{
    return !ADOHelper::GetList(QStringLiteral("select CustomerName from tb_Customer where CustomerName = ?"), {name.trimmed()})
                .isEmpty();
}

QStringList CustomersWithActivity(const QDate& from, const QDate& to)
{
    const QString first = dayStart(from), last = dayEnd(to);
    return ADOHelper::GetList(QStringLiteral("select CustomerName from tb_DeliveryMain where DeliveryDate between ? and ?"
                                             " and Voided = 0"
                                             " union select CustomerName from tb_Receipt where ReceiptDate between ? and ?"),
                              {first, last, first, last});
}

bool ParseAmount(const QString& text, qint64* fen, QString* error)
{
    Money::Decimal d;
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
    if (!ADOHelper::ExecInsert(QStringLiteral("insert into tb_Receipt(CustomerName, ReceiptDate, Amount, PayMethod, Remark,"
                                              " CreateRealName) values(?, ?, ?, ?, ?, ?)"),
                               {r->customerName.trimmed(), r->when.toString(kStamp), Money::FormatFen(r->amountFen),
                                r->payMethod, r->remark, r->createRealName})) {
        *error = QStringLiteral("收款没有保存。");
        return false;
    }
    const QStringList id = ADOHelper::GetList(QStringLiteral("select max(ID) from tb_Receipt where CustomerName = ?"),
                                              {r->customerName.trimmed()});
    r->id = id.value(0).toLongLong();
    return true;
}

bool LoadReceipt(qint64 id, Receipt* r)
{
    QSqlQuery query;
    if (!ADOHelper::GetQuery(query, kReceiptColumns + QStringLiteral(" where ID = ?"), {id}) || !query.isValid())
        return false;
    return readReceipt(query, r);
}

bool MayChangeReceipt(const Receipt& stored, const QString& power, const QDate& today, QString* refusal)
{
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

bool Balances(const QDate& upTo, QVector<Balance>* balances)
{
    balances->clear();
    // Voided notes are owed by nobody.
    const QString noteUpTo = upTo.isValid() ? QStringLiteral(" where Voided = 0 and DeliveryDate <= ?")
                                            : QStringLiteral(" where Voided = 0");
    const QString receiptUpTo = upTo.isValid() ? QStringLiteral(" where ReceiptDate <= ?") : QString();
    // One pass over each table's customer index, grouped by customer (no sort); the
    // customer rows add their limit and the customers without any movement.
    QHash<QString, Balance> byName;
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
    const QVariantList bound = upTo.isValid() ? QVariantList{dayEnd(upTo)} : QVariantList{};
    if (!sumUp(QStringLiteral("select CustomerName, sum(%1) from tb_DeliveryMain%2 group by CustomerName").arg(noteFen(), noteUpTo),
               bound, true)
        || !sumUp(QStringLiteral("select CustomerName, sum(%1) from tb_Receipt%2 group by CustomerName").arg(receiptFen(), receiptUpTo),
                  bound, false))
        return false;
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
    std::sort(balances->begin(), balances->end(),
              [](const Balance& a, const Balance& b) { return a.customerName < b.customerName; });
    return true;
}

bool BalanceOf(const QString& customer, const QDateTime& before, qint64* fen)
{
    const bool bounded = before.isValid();
    QVariantList params{customer};
    if (bounded)
        params << before.toString(kStamp);
    params << customer;
    if (bounded)
        params << before.toString(kStamp);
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
    if (limitText.trimmed().isEmpty() || Money::ParseFen(limitText, &limit) != Money::Status::Ok)
        return QString();
    qint64 balance = 0;
    if (!BalanceOf(name, QDateTime(), &balance))
        return QString();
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
        .arg(name, Money::FormatFen(balance), Money::FormatFen(noteFen), Money::FormatFen(total), Money::FormatFen(limit));
}

QString BalanceLine(const QString& customer)
{
    qint64 balance = 0;
    if (customer.trimmed().isEmpty() || !BalanceOf(customer.trimmed(), QDateTime(), &balance))
        return QString();
    return QStringLiteral("客户“%1”余额：%2").arg(customer.trimmed(), Money::FormatFen(balance));
}

bool MakeStatement(const QString& customer, const QDate& from, const QDate& to, Statement* s, QString* error)
{
    *s = Statement();
    const QString name = customer.trimmed();
    if (!from.isValid() || !to.isValid() || to < from) {
        *error = QStringLiteral("对账期间无效：%1 至 %2。").arg(from.toString(Qt::ISODate), to.toString(Qt::ISODate));
        return false;
    }
    const QStringList known = ADOHelper::GetList(
        QStringLiteral("select count(*) from tb_Customer where CustomerName = ?"
                       " union all select count(*) from tb_DeliveryMain where CustomerName = ?"
                       " union all select count(*) from tb_Receipt where CustomerName = ?"),
        {name, name, name});
    if (known.size() != 3) {
        *error = QStringLiteral("读取客户“%1”失败。").arg(name);
        return false;
    }
    if (known.value(0).toLongLong() + known.value(1).toLongLong() + known.value(2).toLongLong() == 0) {
        *error = QStringLiteral("找不到客户：%1").arg(name);
        return false;
    }
    s->customerName = name;
    s->from = from;
    s->to = to;
    if (!BalanceOf(name, QDateTime(from, QTime(0, 0)), &s->openingFen)) {
        *error = QStringLiteral("读取客户“%1”的期初余额失败。").arg(name);
        return false;
    }
    QSqlQuery notes;
    QSqlQuery receipts;
    if (!ADOHelper::GetQuery(notes,
                             QStringLiteral("select DeliveryDate, DeliveryNO, TotalMoney, Remark, ID from tb_DeliveryMain"
                                            " where CustomerName = ? and DeliveryDate >= ? and DeliveryDate <= ?"
                                            " and Voided = 0"),
                             {name, dayStart(from), dayEnd(to)})
        || !ADOHelper::GetQuery(receipts,
                                QStringLiteral("select ReceiptDate, PayMethod, Amount, Remark, ID from tb_Receipt"
                                               " where CustomerName = ? and ReceiptDate >= ? and ReceiptDate <= ?"),
                                {name, dayStart(from), dayEnd(to)})) {
        *error = QStringLiteral("读取客户“%1”的单据失败。").arg(name);
        return false;
    }
    struct Keyed {
        StatementLine line;
        qint64 id;
    };
    QVector<Keyed> lines;
    notes.seek(QSql::BeforeFirstRow);
    while (notes.next())
        lines.append({{QDateTime::fromString(notes.value(0).toString(), kStamp), true, notes.value(1).toString(),
                       storedFen(notes.value(2)), 0, notes.value(3).toString()},
                      notes.value(4).toLongLong()});
    receipts.seek(QSql::BeforeFirstRow);
    while (receipts.next()) {
        qint64 fen = 0;
        Money::ParseFen(receipts.value(2).toString(), &fen);
        lines.append({{QDateTime::fromString(receipts.value(0).toString(), kStamp), false, receipts.value(1).toString(), fen,
                       0, receipts.value(3).toString()},
                      receipts.value(4).toLongLong()});
    }
    // Date order; within one moment, notes before receipts, each in the order stored.
    std::sort(lines.begin(), lines.end(), [](const Keyed& a, const Keyed& b) {
        if (a.line.when != b.line.when)
            return a.line.when < b.line.when;
        if (a.line.isNote != b.line.isNote)
            return a.line.isNote;
        return a.id < b.id;
    });
    qint64 running = s->openingFen;
    for (Keyed& k : lines) {
        if (k.line.isNote) {
            running += k.line.amountFen;
            s->deliveredFen += k.line.amountFen;
        } else {
            running -= k.line.amountFen;
            s->receivedFen += k.line.amountFen;
        }
        k.line.balanceFen = running;
        s->lines.append(k.line);
    }
    s->closingFen = running;
    s->closingCapitals = MyHelper::CapitalsIn(MyHelper::ConfiguredCapitalStyle(), running);
    return true;
}

bool WriteStatementXlsx(const Statement& s, const QString& file, QString* error, QString* note)
{
    StatExportTable table;
    table.sheetName = QStringLiteral("对账单");
    table.heading = QStringLiteral("客户对账单　客户：%1　期间：%2 至 %3")
                        .arg(s.customerName, s.from.toString(QStringLiteral("yyyy-MM-dd")),
                             s.to.toString(QStringLiteral("yyyy-MM-dd")));
    using C = StatExportTable::Column;
    table.columns = {{QStringLiteral("日期"), C::DateTime, 150},     {QStringLiteral("摘要"), C::Text, 80},
                     {QStringLiteral("单号/方式"), C::Text, 130}, {QStringLiteral("送货金额"), C::Money, 100},
                     {QStringLiteral("收款金额"), C::Money, 100}, {QStringLiteral("余额"), C::Money, 100},
                     {QStringLiteral("备注"), C::Text, 150}};
    table.rows.append({s.from.toString(QStringLiteral("yyyy-MM-dd")), QStringLiteral("期初余额"), QString(), QString(),
                       QString(), Money::FormatFen(s.openingFen), QString()});
    for (const StatementLine& l : s.lines)
        table.rows.append({l.when.toString(kStamp), l.isNote ? QStringLiteral("送货") : QStringLiteral("收款"), l.reference,
                           l.isNote ? Money::FormatFen(l.amountFen) : QString(),
                           l.isNote ? QString() : Money::FormatFen(l.amountFen), Money::FormatFen(l.balanceFen), l.remark});
    table.summary = {QStringLiteral("本期合计"), QString(), QString(), Money::FormatFen(s.deliveredFen),
                     Money::FormatFen(s.receivedFen), Money::FormatFen(s.closingFen),
                     QStringLiteral("期末余额（大写）：") + s.closingCapitals};
    return StatExport::WriteXlsx(file, table, error, note);
}

} // namespace Receivables
