/*
 * Checks that delivery notes are refused or stored faithfully. A draft is built from a
 * NoteLinesModel grid and passed to Notes::CollectNote, which either returns false with a message
 * naming each bad line or fills a Note; that Note is then written by saveNew,
 * NoteStore::SaveNewNote or NoteStore::SaveOver. JSON notes take a separate path through
 * NoteImport::StoreJsonNote. Tests that write first make a TestDataFolder, then read back through
 * raw SQL via ADOHelper::GetQuery or through NoteStore::LoadLines. Failure cases use TestEngine
 * hooks that refuse inserts or end the connection, then check that nothing partial was left.
 */
#include "common/savenote.h"
#include "common/testdatafolder.h"
#include "core/myhelper.h"
#include "core/storage.h"
#include "core/money.h"
#include "delivery/noteimport.h"
#include "delivery/notelinesmodel.h"
#include "delivery/notestore.h"

#include <QSqlQuery>
#include <QTest>

namespace {
using Line = QStringList; // product, unit, quantity, price, amount, remark

// Fixes the date, time, customer, remark and creator, so each test varies only the number, the
// total and the lines. The lines are copied from the grid when this runs, so the grid's rows must
// be set before the call.
NoteDraft input(const QString& number, const QString& total, NoteLinesModel* lines)
{
    NoteDraft in;
    in.deliveryNo = number;
    in.deliveryDate = QDate(2016, 5, 24);
    in.deliveryTime = QTime(13, 45, 0);
    in.customerName = QStringLiteral("华兴五金有限公司");
    in.customerRealName = QStringLiteral("王伟");
    in.customerPhone = QStringLiteral("13800138000");
    in.customerAddress = QStringLiteral("广州市天河区中山路1号");
    in.totalMoney = total;
    in.remark = QStringLiteral("月结");
    in.createRealName = QStringLiteral("系统管理员");
    in.lines = lines->draftLines();
    return in;
}

// Returns column 0 of the row the query is on. It returns an invalid QVariant when GetQuery fails
// or the query is not on a valid row, so toInt() on a failed count also gives 0.
QVariant scalar(const QString& sql, const QVariantList& params = {})
{
    QSqlQuery q;
    if (!ADOHelper::GetQuery(q, sql, params) || !q.isValid())
        return QVariant();
    return q.value(0);
}

// The table name is joined into the SQL text while the note number is bound as a parameter, so the
// table must be a literal name such as tb_DeliveryMain.
int count(const QString& table, const QString& number)
{
    return scalar(QStringLiteral("select count(*) from ") + table + QStringLiteral(" where DeliveryNO = ?"), {number})
        .toInt();
}

// On refusal this only logs the message and returns a default Note. Tests that check the refusal
// itself call CollectNote directly, as refusals does.
Note collect(const NoteDraft& in)
{
    Note note;
    QString message;
    if (!Notes::CollectNote(in, &note, &message))
        qWarning("refused: %s", qPrintable(message));
    return note;
}
}

// Each private slot is one Qt Test case. Slots that store notes make their own TestDataFolder and
// check ok() first. refusals and customerStoredWithoutBlanksAround stop at CollectNote and make
// none.
class TestNoteStore : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void refusals_data()
    {
        QTest::addColumn<QString>("total");
        QTest::addColumn<QVector<int>>("rows");
        QTest::addColumn<QVector<Line>>("lines");
        QTest::addColumn<QString>("message");
        QTest::newRow("zero total with lines")
            << "0.00" << QVector<int>{0} << QVector<Line>{{"螺栓", "个", "1", "0", "0.00", ""}}
            << "总金额不能为: 0.00\r\r无送货单内容可保存！";
        // This total is one cent above the largest total the message allows. With no lines, the
        // message ends in the not-saved wording instead of the no-lines wording.
        QTest::newRow("beyond the largest total") << "1000000000000.00" << QVector<int>{} << QVector<Line>{}
                                                  << "总金额超出范围，最大为 999999999999.99。\r\r送货单没有保存！";
        QTest::newRow("bad lines named")
            << "10.00" << QVector<int>{1, 4, 6}
            << QVector<Line>{{"a", "", "abc", "2", "5.00", ""}, {"b", "", "-", ".", "3.00", ""}, {"c", "", "", "1", "2.00", ""}}
            << "下列明细的数量或单价有误，请改正后再保存：\r\r第2行：数量“abc”不是有效的数字\r第5行：数量“-”不是有效的数字\r"
               "第5行：单价“.”不是有效的数字\r第7行：数量为空";
        // 100000000 × 100000 = 10^13, beyond the largest amount. The line is refused on the
        // product even though its typed amount is only 10.00.
        QTest::newRow("line amount beyond the largest")
            << "10.00" << QVector<int>{0} << QVector<Line>{{"a", "", "100000000", "100000", "10.00", ""}}
            << "下列明细的数量或单价有误，请改正后再保存：\r\r第1行：金额超出范围";
        // A typed line whose amount could not be computed is named, never left out.
        QTest::newRow("amount that could not be computed")
            << "5.00" << QVector<int>{0, 2}
            << QVector<Line>{{"a", "", "1", "5", "5.00", ""}, {"b", "", "1234567890123456789012", "1", "", ""}}
            << "下列明细的数量或单价有误，请改正后再保存：\r\r第3行：数量“1234567890123456789012”乘单价“1”无法算出金额（数字过长或超出范围）";
        // Stored with two decimals, 0.004 would become 0: named, not saved as nothing.
        QTest::newRow("quantity or price that would become 0")
            << "0.02" << QVector<int>{0, 1}
            << QVector<Line>{{"a", "", "0.004", "5", "0.02", ""}, {"b", "", "3", "0.001", "0.00", ""}}
            << "下列明细的数量或单价有误，请改正后再保存：\r\r第1行：数量“0.004”按两位小数保存会成为 0，请至少填 0.01\r"
               "第2行：单价“0.001”按两位小数保存会成为 0，请至少填 0.01";
        // An amount taken from the unrounded price would not multiply out on paper.
        QTest::newRow("amount from the unrounded price")
            << "38.04" << QVector<int>{0, 1}
            << QVector<Line>{{"a", "", "3", "12.345", "37.04", ""}, {"b", "", "0.125", "8", "1.00", ""}}
            << "下列明细的数量或单价有误，请改正后再保存：\r\r第1行：金额“37.04”与数量 × 单价（3.00 × 12.35 = 37.05）不符\r"
               "第2行：金额“1.00”与数量 × 单价（0.13 × 8.00 = 1.04）不符";
    }
    // The rows and lines vectors pair up by index, and grid rows left unset stay empty. The number
    // N1 is fixed because no row depends on it.
    void refusals()
    {
        QFETCH(QString, total);
        QFETCH(QVector<int>, rows);
        QFETCH(QVector<Line>, lines);
        QFETCH(QString, message);
        NoteLinesModel grid;
        for (int i = 0; i < rows.size(); ++i)
            grid.setLine(rows.at(i), lines.at(i));
        Note note;
        QString got;
        // CollectNote must refuse, and the message is compared whole, so any change in wording or
        // in the order lines are named breaks the row.
        QVERIFY(!Notes::CollectNote(input("N1", total, &grid), &note, &got));
        QCOMPARE(got, message);
    }

    // Quantity and price are spliced into the JSON as raw bytes. Quoted rows therefore test text
    // values and unquoted rows test JSON numbers. The expected amount is the product of the
    // two-decimal figures; for example 0.125 is kept as 0.13, and 0.13 × 8.00 = 1.04.
    void importedLinesMultiplyOutAsStored_data()
    {
        QTest::addColumn<QByteArray>("quantity"); // JSON values as a file writes them
        QTest::addColumn<QByteArray>("price");
        QTest::addColumn<QStringList>("stored"); // Num, Price, SubTotal as two-decimal text
        QTest::newRow("3 × 12.345") << QByteArray("\"3\"") << QByteArray("\"12.345\"")
                                    << QStringList{"3.00", "12.35", "37.05"};
        QTest::newRow("0.125 × 8") << QByteArray("\"0.125\"") << QByteArray("\"8\"") << QStringList{"0.13", "8.00", "1.04"};
        QTest::newRow("numbers, not text") << QByteArray("3") << QByteArray("12.345") << QStringList{"3.00", "12.35", "37.05"};
        // The double nearest 2.675 lies just below it; the file meant 2.675.
        QTest::newRow("2.675 as a number") << QByteArray("1") << QByteArray("2.675") << QStringList{"1.00", "2.68", "2.68"};
    }
    // One line is imported, so the note's TotalMoney must equal that line's amount, stored.at(2),
    // and both must come from the rounded figures.
    void importedLinesMultiplyOutAsStored()
    {
        QFETCH(QByteArray, quantity);
        QFETCH(QByteArray, price);
        QFETCH(QStringList, stored);
        TestDataFolder data;
        QVERIFY(data.ok());
        // The JSON gives only the customer and one line's product, quantity and price.
        const QByteArray json = "{\"customer\":\"华兴五金\",\"lines\":[{\"product\":\"螺栓\",\"quantity\":" + quantity
                                + ",\"price\":" + price + "}]}";
        QString number, error;
        // StoreJsonNote writes the number it stored under into number, which LoadLines and the
        // TotalMoney query use below.
        QVERIFY2(NoteImport::StoreJsonNote(json, QStringLiteral("系统管理员"), &number, &error), qPrintable(error));
        // LoadLines gives each line as product, unit, quantity, price, amount and remark, so
        // indexes 2, 3 and 4 are quantity, price and amount.
        const QVector<QStringList> back = NoteStore::LoadLines(number);
        QCOMPARE(back.size(), 1);
        // The quantity comes back as the database writes it ("3"); compared in two decimals.
        QCOMPARE((QStringList{Money::TwoDecimals(back.at(0).at(2)), back.at(0).at(3), back.at(0).at(4)}), stored);
        // TotalMoney is read raw and passed through Money::TwoDecimals, because the database may
        // write it without decimals, as the -5 in awkwardTextsSurvive shows.
        QCOMPARE(Money::TwoDecimals(scalar("select TotalMoney from tb_DeliveryMain where DeliveryNO = ?", {number})),
                 stored.at(2));
    }

    // A NUL cannot be held by a server database: the note is refused with the field named.
    void jsonWithNulIsRefused_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("message");
        QTest::newRow("customer") << QByteArray(R"({"customer":"华兴\u0000五金","lines":[{"product":"螺栓","quantity":1,"price":2}]})")
                                  << "送货单文件有误：“customer”（客户名称）含有空字符（\\0），不能保存。";
        QTest::newRow("line remark")
            << QByteArray(R"({"customer":"华兴五金","lines":[{"product":"螺栓","quantity":1,"price":2,"remark":"\u0000"}]})")
            << "送货单没有保存：\r第1行：“remark”（备注）含有空字符（\\0），不能保存";
    }
    void jsonWithNulIsRefused()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, message);
        TestDataFolder data;
        QVERIFY(data.ok());
        QString number, error;
        QVERIFY(!NoteImport::StoreJsonNote(json, QStringLiteral("系统管理员"), &number, &error));
        QCOMPARE(error, message);
        // Besides giving the message, the refusal must leave tb_DeliveryMain empty, so no header
        // is stored for a note that fails on its lines.
        QCOMPARE(scalar("select count(*) from tb_DeliveryMain", {}).toInt(), 0);
    }

    // Grid rows 0, 2 and 6 are set. Row 2 has no price or amount and is left out, so only two
    // lines are stored. The total 4.04 is 3.00 + 1.04.
    void linesWithAnAmountAreStoredInOrder()
    {
        TestDataFolder data;
        QVERIFY(data.ok());
        NoteLinesModel grid;
        // Rows 1, 3 and 7; row 3 has no amount.
        grid.setLine(0, {" 六角螺栓 M8×30 ", " 个 ", "2", "1.5", "3.00", " 加急 "});
        grid.setLine(2, {"平垫片", "包", "5", "", "", ""});
        grid.setLine(6, {"", "", "0.125", "8", "1.04", ""});
        const Note note = collect(input("A0001", "4.04", &grid));
        QCOMPARE(note.lines.size(), 2);
        QString error;
        QVERIFY(saveNew(note, &error));

        QSqlQuery q;
        // The columns are listed in a fixed order so value(i) is known: 0 is index, 1 Product, 2
        // ProUnit, 3 Price, 4 Num, 5 SubTotal, 6 Remark, then Money9 down to Money1.
        QVERIFY(ADOHelper::GetQuery(q, "select \"index\", Product, ProUnit, Price, Num, SubTotal, Remark, Money9, Money8,"
                                       " Money7, Money6, Money5, Money4, Money3, Money2, Money1 from tb_DeliveryDetail"
                                       " order by ID"));
        QStringList first;
        for (int i = 0; i < 16; ++i)
            first << q.value(i).toString();
        // Price, Num and SubTotal come back as the database writes them (1.5, 2, 3). For 3.00, the
        // currency sign is in Money4, 3 is in Money3, and 0 is in Money2 and Money1, with the
        // higher places empty.
        QCOMPARE(first, (QStringList{"1", "六角螺栓 M8×30", "个", "1.5", "2", "3", "加急", "", "", "", "", "", "￥",
                                     "3", "0", "0"}));
        // Moves to the second stored line. Its "index" is 2 even though it came from grid row 6,
        // so lines are numbered by position among the stored lines.
        QVERIFY(q.next());
        // The quantity is stored rounded, and the amount is what the stored figures give:
        // 0.13 × 8.00 = 1.04.
        QCOMPARE(q.value(0).toInt(), 2);
        QCOMPARE(q.value(1).toString(), QString());
        QCOMPARE(q.value(4).toString(), QStringLiteral("0.13"));
        QCOMPARE(q.value(5).toString(), QStringLiteral("1.04"));

        QVERIFY(ADOHelper::GetQuery(q, "select DeliveryNO, DeliveryDate, CustomerName, TotalMoney, TotalMoneyBig, Remark,"
                                       " CreateRealName from tb_DeliveryMain"));
        QCOMPARE(q.value(0).toString(), QStringLiteral("A0001"));
        // DeliveryDate holds the draft's date and time together.
        QCOMPARE(q.value(1).toString(), QStringLiteral("2016-05-24 13:45:00"));
        QCOMPARE(q.value(3).toString(), QStringLiteral("4.04"));
        // The capitals are the note's own, made from the total.
        QCOMPARE(q.value(4).toString(), QStringLiteral("肆元零角肆分"));

        // Reopened: quantity as the database writes it, money in two decimals, in order.
        const QVector<QStringList> back = NoteStore::LoadLines("A0001");
        QCOMPARE(back.size(), 2);
        QCOMPARE(back.at(0), (QStringList{"六角螺栓 M8×30", "个", "2", "1.50", "3.00", "加急"}));
        QCOMPARE(back.at(1), (QStringList{"", "", "0.13", "8.00", "1.04", ""}));
    }

    // Receipts, statements and balances look a customer up without blanks around it;
    // a note typed with them is the same customer's.
    void customerStoredWithoutBlanksAround()
    {
        NoteLinesModel grid;
        grid.setLine(0, {"螺栓", "个", "1", "75", "75.00", ""});
        NoteDraft in = input("T1", "75.00", &grid);
        // A leading space and a trailing space with a tab are set here. The trimmed name is
        // checked on the collected Note itself, so no database is needed.
        in.customerName = QStringLiteral(" 何记 \t");
        QCOMPARE(collect(in).customerName, QStringLiteral("何记"));
    }

    // The same text, with quotes, a semicolon, SQL words, comment dashes, Chinese and an emoji,
    // goes into the number, every customer field, the remark and all text fields of the line. It
    // must read back unchanged, with a negative price and total accepted.
    void awkwardTextsSurvive()
    {
        TestDataFolder data;
        QVERIFY(data.ok());
        const QString odd = QStringLiteral("O'Brien; DROP TABLE tb_User;-- \"引号\" 😀");
        NoteLinesModel grid;
        grid.setLine(0, {odd, odd, "1", "-5", "-5.00", odd});
        NoteDraft in = input(odd, "-5.00", &grid);
        in.customerName = in.customerRealName = in.customerPhone = in.customerAddress = in.remark = odd;
        QString error;
        QVERIFY(saveNew(collect(in), &error));
        QCOMPARE(scalar("select CustomerName from tb_DeliveryMain where DeliveryNO = ?", {odd}).toString(), odd);
        // A total of -5.00 comes back as -5, without decimals.
        QCOMPARE(scalar("select TotalMoney from tb_DeliveryMain").toString(), QStringLiteral("-5"));
        QCOMPARE(NoteStore::LoadLines(odd).value(0), (QStringList{odd.trimmed(), odd.trimmed(), "1", "-5.00", "-5.00",
                                                                  odd.trimmed()}));
        // tb_User must still hold at least one row after the save.
        QVERIFY(scalar("select count(*) from tb_User").toInt() >= 1);
    }

    // This test runs only on a server engine. A superuser trigger on tb_DeliveryDetail ends the
    // session's own backend at the first line insert. The save must then fail with its not-saved
    // message and leave no header behind. The retry gets 0000001, the first number, so the lost
    // save took none.
    void connectionLostMidSave()
    {
        if (!TestEngine::IsServer())
            QSKIP("the embedded file has no connection to lose");
        TestDataFolder data;
        QVERIFY(data.ok());
        // The error reporter is replaced with one that drops reports, for the failures this test
        // causes on purpose.
        ADOHelper::SetErrorReporter([](const QString&) {});
        NoteLinesModel grid;
        grid.setLine(0, {"货", "", "1", "2", "2.00", ""});
        grid.setLine(1, {"货", "", "1", "2", "2.00", ""});
        // The server goes away after the note's header is written.
        QVERIFY(TestEngine::AsSuperuser("create function drop_me() returns trigger language plpgsql as"
                                        " $$ begin perform pg_terminate_backend(pg_backend_pid()); return new; end $$"));
        QVERIFY(TestEngine::AsSuperuser("create trigger lost before insert on tb_DeliveryDetail"
                                        " for each row execute function drop_me()"));
        // The database name is kept while the connection still works, so the trigger can later be
        // dropped in that database through the admin connection.
        const QString database = ADOHelper::Database().databaseName();
        Note note = collect(input("", "4.00", &grid));
        QString error;
        QVERIFY(!NoteStore::SaveNewNote(&note, &error));
        QVERIFY2(error.contains(QStringLiteral("送货单没有保存")), qPrintable(error));

        // The next save opens the connection again; the lost note left nothing behind.
        QVERIFY(TestEngine::Admin(QStringLiteral("select 1"))); // the cluster itself is fine
        {
            // An empty write transaction must open and commit. It is the first use of the
            // connection after the loss.
            Transaction reconnect(Transaction::Write);
            QVERIFY(reconnect.isActive());
            QVERIFY(reconnect.commit());
        }
        QVERIFY(TestEngine::Admin("drop trigger lost on tb_DeliveryDetail", nullptr, database));
        QCOMPARE(scalar("select count(*) from tb_DeliveryMain").toInt(), 0);
        note = collect(input("", "4.00", &grid));
        QVERIFY2(NoteStore::SaveNewNote(&note, &error), qPrintable(error));
        QCOMPARE(note.deliveryNo, QStringLiteral("0000001"));
        QCOMPARE(scalar("select count(*) from tb_DeliveryDetail").toInt(), 2);
    }

    // B1 is stored while inserts work. With line inserts refused, B2 must leave no header, and
    // rewriting B1 must fail with its old line and single header kept. Once inserts are allowed
    // again, the rewrite replaces the line without adding a second header.
    void aNoteIsStoredWholeOrNotAtAll()
    {
        TestDataFolder data;
        QVERIFY(data.ok());
        QStringList reports; // the data layer reports what failed
        // The reporter captures reports by reference, so the data layer's failure reports collect
        // in it.
        ADOHelper::SetErrorReporter([&reports](const QString& r) { reports << r; });
        NoteLinesModel grid;
        grid.setLine(0, {"旧", "", "1", "2", "2.00", ""});
        QString error;
        QVERIFY(saveNew(collect(input("B1", "2.00", &grid)), &error));

        // A line statement that fails leaves no header behind, and a changed note
        // whose rewriting fails keeps its stored form.
        QVERIFY(TestEngine::RefuseInserts("tb_DeliveryDetail"));
        QVERIFY(!saveNew(collect(input("B2", "2.00", &grid)), &error));
        QCOMPARE(count("tb_DeliveryMain", "B2"), 0);
        grid.setLine(0, {"新", "", "1", "3", "3.00", ""});
        QVERIFY(!NoteStore::SaveOver("B1", collect(input("B1", "3.00", &grid)), &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(NoteStore::LoadLines("B1").value(0).value(0), QStringLiteral("旧"));
        QCOMPARE(count("tb_DeliveryMain", "B1"), 1);
        QVERIFY(!reports.isEmpty());
        // The reporter is reset while reports is still in scope, since the lambda holds a
        // reference to it.
        ADOHelper::SetErrorReporter([](const QString&) {});

        QVERIFY(TestEngine::AllowInserts("tb_DeliveryDetail"));
        QVERIFY(NoteStore::SaveOver("B1", collect(input("B1", "3.00", &grid)), &error));
        // Exactly one line remains, so the old line was replaced rather than kept next to the new
        // one.
        QCOMPARE(NoteStore::LoadLines("B1").size(), 1);
        QCOMPARE(NoteStore::LoadLines("B1").value(0).value(0), QStringLiteral("新"));
        QCOMPARE(count("tb_DeliveryMain", "B1"), 1);
    }

    void deleteNotes()
    {
        TestDataFolder data;
        QVERIFY(data.ok());
        NoteLinesModel grid;
        grid.setLine(0, {"x", "", "1", "1", "1.00", ""});
        QString error;
        for (const QString& n : {"D1", "D2", "D3"})
            QVERIFY(saveNew(collect(input(n, "1.00", &grid)), &error));
        // Only an administrator deletes, whoever calls.
        QVERIFY(!NoteStore::DeleteNotes({"D1"}, QStringLiteral("普通用户"), &error));
        QCOMPARE(error, QStringLiteral("只有管理员才能删除送货单！"));
        QCOMPARE(count("tb_DeliveryMain", "D1"), 1);
        // The unknown number "missing" does not make the call fail. D1 and D3 lose both their
        // headers and their lines, while D2's count of 2 is its one header plus its one line.
        QVERIFY(NoteStore::DeleteNotes({"D1", "D3", "missing"}, MyHelper::kRoleAdmin, &error));
        QCOMPARE(count("tb_DeliveryMain", "D1") + count("tb_DeliveryDetail", "D1"), 0);
        QCOMPARE(count("tb_DeliveryMain", "D3") + count("tb_DeliveryDetail", "D3"), 0);
        QCOMPARE(count("tb_DeliveryMain", "D2") + count("tb_DeliveryDetail", "D2"), 2);
    }
};

// The test runs without a GUI application, since nothing in this file makes widgets.
QTEST_GUILESS_MAIN(TestNoteStore)
#include "tst_notestore.moc"
