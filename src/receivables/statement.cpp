/*
 * Builds one customer's statement for a date range and writes it as a workbook. MakeStatement
 * checks the period and the name, reads the opening balance, then merges the period's unvoided
 * delivery notes and its receipts into one dated list that carries a running balance and the
 * period totals. WriteStatementXlsx reads only the filled Statement, so MakeStatement must succeed
 * first. The sheet it writes has an opening row, one row per line, and a totals row that ends with
 * the closing balance in capitals.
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

// A customer's statement for a period, and its workbook.
namespace Receivables {

using namespace Detail;

bool MakeStatement(const QString& customer, const QDate& from, const QDate& to, Statement* s, QString* error)
{
    *s = Statement();
    const QString name = customer.trimmed();
    // A period of a single day (from equal to to) is accepted; only a reversed or invalid range is
    // refused.
    if (!from.isValid() || !to.isValid() || to < from) {
        *error = QStringLiteral("对账期间无效：%1 至 %2。").arg(from.toString(Qt::ISODate), to.toString(Qt::ISODate));
        return false;
    }
    // The query returns one count per table. A name that appears only in receipts, with no
    // tb_Customer row, still counts as known.
    const QStringList known = ADOHelper::GetList(
        QStringLiteral("select count(*) from tb_Customer where CustomerName = ?"
                       " union all select count(*) from tb_DeliveryMain where CustomerName = ?"
                       " union all select count(*) from tb_Receipt where CustomerName = ?"),
        {name, name, name});
    // Anything other than three rows means the query itself failed, which is reported apart from
    // an unknown customer.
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
    // The balance is read at 00:00 of the first day, and the loop below adds each line of the
    // period onto it.
    if (!BalanceOf(name, QDateTime(from, QTime(0, 0)), &s->openingFen)) {
        *error = QStringLiteral("读取客户“%1”的期初余额失败。").arg(name);
        return false;
    }
    QSqlQuery notes;
    QSqlQuery receipts;
    // Voided delivery notes are filtered out here, while receipts are taken without such a filter.
    // dayStart and dayEnd make both ends of the range cover whole days.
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
    // The row ID travels with each line only to break ties in the sort below.
    struct Keyed {
        StatementLine line;
        qint64 id;
    };
    QVector<Keyed> lines;
    // Rewinding to before the first row lets next() start at the first record, wherever the query
    // left its cursor.
    notes.seek(QSql::BeforeFirstRow);
    while (notes.next())
        lines.append({{QDateTime::fromString(notes.value(0).toString(), kStamp), true, notes.value(1).toString(),
                       storedFen(notes.value(2)), 0, notes.value(3).toString()},
                      notes.value(4).toLongLong()});
    receipts.seek(QSql::BeforeFirstRow);
    while (receipts.next()) {
        qint64 fen = 0;
        // A receipt's amount is parsed from its text with Money::ParseFen, whereas a note's amount
        // goes through storedFen.
        Money::ParseFen(receipts.value(2).toString(), &fen);
        lines.append({{QDateTime::fromString(receipts.value(0).toString(), kStamp), false, receipts.value(1).toString(), fen,
                       0, receipts.value(3).toString()},
                      receipts.value(4).toLongLong()});
    }
    // Date order; within one moment, notes before receipts, each in the order stored.
    std::sort(lines.begin(), lines.end(), [](const Keyed& a, const Keyed& b) {
        if (a.line.when != b.line.when)
            return a.line.when < b.line.when;
        // Returning a.isNote puts a note ahead of a receipt that has the same timestamp.
        if (a.line.isNote != b.line.isNote)
            return a.line.isNote;
        return a.id < b.id;
    });
    // Notes raise the balance and receipts lower it. For example, an opening of 10000 fen, then a
    // 5000 note and a 3000 receipt, gives 15000 and then 12000, and 12000 becomes closingFen.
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
    // The opening row is dated with the period's first day and fills only the 余额 column.
    table.rows.append({s.from.toString(QStringLiteral("yyyy-MM-dd")), QStringLiteral("期初余额"), QString(), QString(),
                       QString(), Money::FormatFen(s.openingFen), QString()});
    // Each line puts its amount under either 送货金额 or 收款金额 and leaves the other cell blank.
    for (const StatementLine& l : s.lines)
        table.rows.append({l.when.toString(kStamp), l.isNote ? QStringLiteral("送货") : QStringLiteral("收款"), l.reference,
                           l.isNote ? Money::FormatFen(l.amountFen) : QString(),
                           l.isNote ? QString() : Money::FormatFen(l.amountFen), Money::FormatFen(l.balanceFen), l.remark});
    // The totals row places the two period sums and the closing balance under their columns, with
    // the amount in capitals in the last column.
    table.summary = {QStringLiteral("本期合计"), QString(), QString(), Money::FormatFen(s.deliveredFen),
                     Money::FormatFen(s.receivedFen), Money::FormatFen(s.closingFen),
                     QStringLiteral("期末余额（大写）：") + s.closingCapitals};
    return StatExport::WriteXlsx(file, table, error, note);
}


} // namespace Receivables
