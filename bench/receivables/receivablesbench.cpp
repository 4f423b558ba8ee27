// Balances of every customer and one customer's statement on a large database: the
// generated notes, and 100,000 receipts added once when the database has fewer.
//   piaobao-bench-receivables --data DIR [--receipts N]
#include "benchcommon.h"
#include "core/adohelper.h"
#include "receivables/receivables.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption data(QStringLiteral("data"), QStringLiteral("Data folder (made with 100000 notes when missing)."),
                                  QStringLiteral("DIR"), QDir::temp().filePath(QStringLiteral("piaobao-bench/Data")));
    const QCommandLineOption receipts(QStringLiteral("receipts"), QStringLiteral("Receipts to have (100000)."),
                                      QStringLiteral("N"), QStringLiteral("100000"));
    parser.addOptions({data, receipts});
    parser.process(app);
    // When the folder can be neither opened nor generated, the benchmark exits with 1 before
    // measuring anything.
    if (!BenchCommon::OpenOrGenerate(parser.value(data)))
        return 1;

    const QStringList customers = ADOHelper::GetList(QStringLiteral("select distinct CustomerName from tb_DeliveryMain"));
    const int wanted = parser.value(receipts).toInt();
    const int have = ADOHelper::GetList(QStringLiteral("select count(*) from tb_Receipt")).value(0).toInt();
    // Receipts are only topped up to the wanted count, never removed. The customer check keeps
    // bounded from being given a zero upper bound.
    if (have < wanted && !customers.isEmpty()) {
        QSqlDatabase db = ADOHelper::Database();
        // All inserts share one transaction, committed once after the loop.
        db.transaction();
        QSqlQuery insert(db);
        insert.prepare(QStringLiteral("insert into tb_Receipt(CustomerName, ReceiptDate, Amount, PayMethod, Remark, CreateRealName)"
                                      " values(?, ?, ?, '转账', '', '系统管理员')"));
        // The fixed seed 7 repeats the same sequence each run, so the same customer list and
        // starting count yield the same receipts.
        QRandomGenerator random(7);
        const QDate first = QDate::currentDate().addYears(-3);
        for (int i = have; i < wanted; ++i) {
            insert.bindValue(0, customers.at(random.bounded(int(customers.size()))));
            // Dates fall within 3 * 365 days after the day three years back, always at 10:00:00.
            insert.bindValue(1, first.addDays(random.bounded(3 * 365)).toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 10:00:00"));
            // Amounts are text such as "1234.05": a whole part from 1 to 19999 and cents from 0 to
            // 99, padded to two digits, so 5 becomes "05".
            insert.bindValue(2, QStringLiteral("%1.%2").arg(random.bounded(1, 20000)).arg(random.bounded(100), 2, 10, QLatin1Char('0')));
            insert.exec();
        }
        db.commit();
    }
    // union all keeps the four counts in this order, which the indices in the printf below rely
    // on.
    const QStringList counts = ADOHelper::GetList(
        QStringLiteral("select count(*) from tb_DeliveryMain union all select count(*) from tb_DeliveryDetail"
                       " union all select count(*) from tb_Receipt union all select count(*) from tb_Customer"));
    std::printf("database: %s notes, %s lines, %s receipts, %s customers\n", qPrintable(counts.value(0)),
                qPrintable(counts.value(1)), qPrintable(counts.value(2)), qPrintable(counts.value(3)));

    QVector<double> balances, statements;
    int listed = 0;
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer t;
        t.start();
        QVector<Receivables::Balance> all;
        Receivables::Balances(QDate(), &all);
        balances << t.nsecsElapsed() / 1e6;
        // listed comes from the last of the five runs.
        listed = int(all.size());
    }
    const QDate month(QDate::currentDate().year(), QDate::currentDate().month(), 1);
    int lines = 0;
    for (int i = 0; i < 5; ++i) {
        Receivables::Statement s;
        QString error;
        QElapsedTimer t;
        t.start();
        // Covers the whole previous month: from day 1 of the month before the current one to the
        // day before the current month begins. The first five distinct customers are used, and
        // error is not checked.
        Receivables::MakeStatement(customers.value(i), month.addMonths(-1), month.addDays(-1), &s, &error);
        statements << t.nsecsElapsed() / 1e6;
        lines = std::max(lines, int(s.lines.size()));
    }
    std::printf("balances of every customer (%d)", listed);
    BenchCommon::PrintTimes("", balances);
    std::printf("   target <= 1000 ms\n");
    std::printf("one month's statement (up to %d lines)", lines);
    BenchCommon::PrintTimes("", statements);
    std::printf("   target <= 100 ms\n");
    return 0;
}
