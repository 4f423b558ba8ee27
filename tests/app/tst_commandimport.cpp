// Customers and products imported from the command line: the program itself is run,
// as a script would run it, on a Data folder of the test's own.
#include "common/programrun.h"
#include "common/testdatafolder.h"
#include "core/adohelper.h"
#include "masterdata/importmarker.h"

#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

namespace {


// Counts a table's rows through ADOHelper's connection, which reads the same database the spawned
// program was pointed at with --data. It returns -1 when the query yields no row, for example when
// the table does not exist. The table name is pasted into the SQL, so callers pass only fixed
// table names.
int count(const QString& table)
{
    QSqlQuery q(ADOHelper::Database());
    q.exec(QStringLiteral("select count(*) from ") + table);
    return q.next() ? q.value(0).toInt() : -1;
}

} // namespace

// Each test starts the real executable with its own TestDataFolder and then checks the program's
// stdout and stderr, its exit code and the rows it left in the database.
class TestCommandImport : public QObject
{
    Q_OBJECT

    QTemporaryDir m_files;

    // Writes the bytes under the temporary directory, replacing any file of that name. The path
    // comes back even if opening failed. The QFile closes when it leaves scope, so the contents
    // are flushed before the program reads them.
    QString writeFile(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_files.filePath(name);
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
        return path;
    }

private Q_SLOTS:
    void importRunsLikeTheWindow_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QByteArray>("csv");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QStringList>("firstRun");
        QTest::addColumn<int>("stored");
        QTest::newRow("customers")
            << "--import-customers"
            << QByteArray("助记码,客户名称,联系人,客户电话,送货地址\r\nk1,客户甲,张三,021,上海\r\nk2,客户乙,,,\r\n"
                          "k3,,李四,,\r\n")
            << "tb_Customer" << QStringList{"已保存：2", "重复：0", "失败：1", "第 4 行：客户名称为空"} << 2;
        QTest::newRow("products")
            << "--import-products"
            << QByteArray("助记码,产品名称,单位,单价,备注\r\np1,螺丝,盒,12.5,\r\np2,螺母,个,,\r\np3,垫片,个,0.1,\r\n")
            << "tb_Product" << QStringList{"已保存：2", "重复：0", "失败：1", "第 3 行：单价为空"} << 2;
    }

    // Runs the same import twice. The second run must save nothing, count every row stored the
    // first time as a duplicate, and leave the row count unchanged.
    void importRunsLikeTheWindow()
    {
        QFETCH(QString, option);
        QFETCH(QByteArray, csv);
        QFETCH(QString, table);
        QFETCH(QStringList, firstRun);
        QFETCH(int, stored);
        // A fresh Data folder for each row, so the table starts empty and count(table) equals the
        // rows this run stored.
        TestDataFolder data;
        QVERIFY(data.ok());
        const QString file = writeFile(QStringLiteral("rows.csv"), csv);
        ProgramRun run = RunProgram({QStringLiteral("--data"), data.path(), option, file});
        // On failure qPrintable shows the program's stderr, and below its stdout, in the test log.
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        for (const QString& words : firstRun)
            QVERIFY2(run.out.contains(words), qPrintable(run.out));
        QCOMPARE(count(table), stored);
        // The same file again: the stored rows are duplicates now.
        run = RunProgram({QStringLiteral("--data"), data.path(), option, file});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        QVERIFY2(run.out.contains(QStringLiteral("已保存：0")), qPrintable(run.out));
        QVERIFY2(run.out.contains(QStringLiteral("重复：%1").arg(stored)), qPrintable(run.out));
        QCOMPARE(count(table), stored);
    }

    // Refused files end with exit code 1; wrong usage ends with 2. The words are looked for in
    // stderr.
    void refusedFilesAndWrongUsage_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("words");
        const QString missing = m_files.filePath(QStringLiteral("missing.xlsx"));
        // One cell of 40000 characters, past the 32767-character limit the message names.
        const QString longCell = writeFile(QStringLiteral("long.csv"), "名称\r\n" + QByteArray(40000, 'x') + "\r\n");
        // The length argument takes exactly 10 bytes, control bytes included, so the file is no
        // workbook of any kind.
        const QString notes = writeFile(QStringLiteral("notes.bin"), QByteArray("\x01\x02\x03 binary", 10));
        QTest::newRow("no such file") << QStringList{"--import-customers", missing} << 1 << "找不到文件";
        QTest::newRow("past a limit") << QStringList{"--import-products", longCell} << 1
                                      << "超出限制：单元格文字超过 32767 个字符";
        QTest::newRow("no workbook") << QStringList{"--import-products", notes} << 1 << "不是可以导入的工作簿";
        // Both files are missing, yet the expected message is the one-command rule with code 2, so
        // usage is judged before any file is opened.
        QTest::newRow("two imports") << QStringList{"--import-customers", missing, "--import-products", missing} << 2
                                     << "一次只能执行一个命令";
        // An import option with no file after it: only the option's name is expected in stderr.
        QTest::newRow("no file named") << QStringList{"--import-customers"} << 2 << "--import-customers";
    }

    void refusedFilesAndWrongUsage()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, words);
        TestDataFolder data;
        QVERIFY(data.ok());
        // The row's arguments follow --data and the fresh folder.
        const ProgramRun run = RunProgram(QStringList{QStringLiteral("--data"), data.path()} + arguments);
        QCOMPARE(run.exitCode, exitCode);
        QVERIFY2(run.err.contains(words), qPrintable(run.err));
        // A refused run prints nothing to stdout and stores nothing in either table.
        QVERIFY2(run.out.isEmpty(), qPrintable(run.out));
        QCOMPARE(count(QStringLiteral("tb_Customer")), 0);
        QCOMPARE(count(QStringLiteral("tb_Product")), 0);
    }

    // 导出Excel from the command line, then imported into another Data folder: the same
    // rows come back, texts exactly as stored, prices as the same numbers.
    void exportImportsBackTheSame_data()
    {
        // Each insert binds five values, and each select returns five columns, the same ones in
        // the same order.
        QTest::addColumn<QString>("exportOption");
        QTest::addColumn<QString>("importOption");
        QTest::addColumn<QString>("insert");
        QTest::addColumn<QString>("select");
        QTest::addColumn<QString>("said");
        QTest::newRow("customers") << "--export-customers" << "--import-customers"
                                   << "insert into tb_Customer(Code, CustomerName, CustomerRealName, CustomerPhone, "
                                      "CustomerAddress) values(?, ?, ?, ?, ?)"
                                   << "select Code, CustomerName, CustomerRealName, CustomerPhone, CustomerAddress "
                                      "from tb_Customer order by ID"
                                   << "已导出 3 个客户";
        QTest::newRow("products") << "--export-products" << "--import-products"
                                  << "insert into tb_Product(Code, Name, Unit, Remark, Price) values(?, ?, ?, ?, ?)"
                                  << "select Code, Name, Unit, Remark, Price from tb_Product order by ID"
                                  << "已导出 3 个产品";
        QTest::newRow("products with barcodes") << "--export-products" << "--import-products"
                                                << "insert into tb_Product(Code, Name, Unit, BarCode, Price) values(?, ?, ?, ?, ?)"
                                                << "select Code, Name, Unit, BarCode, Price from tb_Product order by ID"
                                                << "已导出 3 个产品";
    }
    void exportImportsBackTheSame()
    {
        QFETCH(QString, exportOption);
        QFETCH(QString, importOption);
        QFETCH(QString, insert);
        QFETCH(QString, select);
        QFETCH(QString, said);
        // Values that a spreadsheet round trip could alter: a leading-zero code, text that looks
        // like a formula, surrounding spaces, an emoji, a line break, a date-like text, empty
        // strings and prices such as 0.125.
        const QList<QVariantList> rows = {
            {QStringLiteral("001"), QStringLiteral("=1+1"), QStringLiteral(" 两边空格 "), QStringLiteral("0531-1"), 93.1},
            {QString(), QStringLiteral("华兴五金😀"), QString(), QStringLiteral("13800001111"), 0.125},
            {QStringLiteral("K3"), QStringLiteral("第二行\n地址"), QStringLiteral("2024-01-05"), QString(), 12.0}};
        auto read = [&] {
            QList<QStringList> back;
            QSqlQuery q(ADOHelper::Database());
            // A failed select returns the empty list.
            if (!q.exec(select))
                return back;
            while (q.next()) {
                QStringList cells;
                for (int c = 0; c < 5; ++c)
                    cells << q.value(c).toString();
                back << cells;
            }
            return back;
        };
        // mid(2) drops the leading dashes, giving e.g. export-customers.xlsx. Both product rows
        // reuse one name, and each export overwrites it.
        const QString file = m_files.filePath(exportOption.mid(2) + QStringLiteral(".xlsx"));
        QList<QStringList> before;
        {
            TestDataFolder data;
            QVERIFY(data.ok());
            for (const QVariantList& row : rows) {
                QVariantList values = row;
                if (exportOption == QLatin1String("--export-customers"))
                    values[4] = row.at(4).toString(); // the address column
                QVERIFY(ADOHelper::ExecInsert(insert, values));
            }
            // Read after the inserts, so both sides of the final comparison went through the same
            // select and string conversion.
            before = read();
            const ProgramRun run = RunProgram({QStringLiteral("--data"), data.path(), exportOption, file});
            QVERIFY2(run.exitCode == 0, qPrintable(run.err));
            QVERIFY2(run.out.startsWith(said), qPrintable(run.out));
        }
        TestDataFolder data;
        QVERIFY(data.ok());
        const ProgramRun run = RunProgram({QStringLiteral("--data"), data.path(), importOption, file});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        QVERIFY2(run.out.contains(QStringLiteral("已保存：3")), qPrintable(run.out));
        // Rows are compared in ID order, so the import must also keep the file's row order.
        QCOMPARE(read(), before);
    }

    // Customer lists LibreOffice wrote (text formulas, empty texts, dates, 1,200 rows
    // more; a hidden first sheet): stored exactly as LibreOffice shows them.
    void libreOfficeWorkbooksStoreWhatIsShown_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("saved");
        QTest::addColumn<QString>("sheetSaid");
        // The fixtures folder comes from a build-time macro.
        const QString dir = QStringLiteral(PIAOBAO_MASTERDATA_FIXTURES);
        // The same customer list saved in three formats must give the same 1203 rows.
        for (const char* kind : {"xlsx", "xls", "ods"})
            QTest::newRow(kind) << dir + QStringLiteral("/libreoffice-customers.") + QLatin1String(kind) << 1203
                                << "从工作表“客户”导入。";
        QTest::newRow("hidden first sheet") << dir + QStringLiteral("/libreoffice-hidden-first-sheet.ods") << 1
                                            << "从工作表“客户”导入。";
    }
    void libreOfficeWorkbooksStoreWhatIsShown()
    {
        QFETCH(QString, file);
        QFETCH(int, saved);
        QFETCH(QString, sheetSaid);
        TestDataFolder data;
        QVERIFY(data.ok());
        const ProgramRun run = RunProgram({QStringLiteral("--data"), data.path(), QStringLiteral("--import-customers"), file});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        QVERIFY2(run.out.startsWith(sheetSaid), qPrintable(run.out));
        // The three counts must appear on consecutive lines in this order.
        QVERIFY2(run.out.contains(QStringLiteral("已保存：%1\n重复：0\n失败：0").arg(saved)), qPrintable(run.out));
        QSqlQuery q(ADOHelper::Database());
        QVERIFY(q.exec(QStringLiteral("select Code, CustomerName, CustomerRealName, CustomerPhone, CustomerAddress "
                                      "from tb_Customer order by ID")));
        QList<QStringList> stored;
        while (q.next())
            stored << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                  q.value(3).toString(), q.value(4).toString()};
        QCOMPARE(stored.size(), saved);
        // The hidden-sheet workbook holds one visible customer; its row is checked and the test
        // ends there.
        if (saved == 1) {
            QCOMPARE(stored.first(), (QStringList{"K1", "看得见的客户", "", "", ""}));
            return;
        }
        // The first three rows store the values LibreOffice displays: formula results, empty texts
        // and dates, not their formulas or serial numbers.
        QCOMPARE(stored.mid(0, 3), (QList<QStringList>{{"6", "公式客户", "ABC", "010-1", "北京"},
                                                      {"E1", "空文字客户", "", "", "上海"},
                                                      {"D1", "日期客户", "2024-01-05", "2024-01-05 08:30:00", "广州"}}));
        // 3 special rows plus the 1200 numbered ones make 1203, and the last is K1200.
        QCOMPARE(stored.last(), (QStringList{"K1200", "客户1200", "联系人1200", "13800001200", "地址1200号"}));
    }

    // The program killed in the middle of --import-customers: the rows of its stored
    // batches stay, the next start names the import and undoing it deletes exactly them.
    void killedImportIsUndoneAtTheNextStart()
    {
        TestDataFolder data;
        QVERIFY(data.ok());
        // A customer that exists before the import. It is excluded from stored and must survive
        // the undo.
        QVERIFY(ADOHelper::ExecInsert(QStringLiteral("insert into tb_Customer(CustomerName) values('已有客户')")));
        QByteArray csv = "助记码,客户名称,联系人,客户电话,送货地址\r\n";
        // 60000 rows make the import run long enough to be killed part way through.
        for (int i = 0; i < 60000; ++i)
            csv += "k" + QByteArray::number(i) + ",客户" + QByteArray::number(i) + ",,,\r\n";
        const QString file = writeFile(QStringLiteral("many.csv"), csv);
        QProcess program;
        // Started through QProcess rather than RunProgram so that it can be killed while it runs.
        program.start(QStringLiteral(PIAOBAO_EXE), {QStringLiteral("--data"), data.path(), QStringLiteral("--import-customers"), file});
        QVERIFY(program.waitForStarted());
        // Killed once some batches are stored.
        QTRY_VERIFY_WITH_TIMEOUT(count(QStringLiteral("tb_Customer")) > 300, 60000);
        program.kill();
        QVERIFY(program.waitForFinished(10000));
        // Subtracts the customer that existed before the import.
        const int stored = count(QStringLiteral("tb_Customer")) - 1;
        QVERIFY2(stored > 0 && stored < 60000, qPrintable(QString::number(stored)));

        // The server ends the killed session a moment later; its lock goes with it.
        QVector<ImportMarker::Unfinished> unfinished;
        QString error;
        // Retried for up to 10 s until exactly one unfinished import is listed.
        QTRY_VERIFY_WITH_TIMEOUT(ImportMarker::List(&unfinished, &error) && unfinished.size() == 1, 10000);
        // The marker records the imported file's path and the IDs of every row it stored.
        QCOMPARE(unfinished.first().file, file);
        QCOMPARE(unfinished.first().ids.size(), stored);
        // A later command names it.
        const ProgramRun again = RunProgram({QStringLiteral("--data"), data.path(), QStringLiteral("--import-customers"),
                                             writeFile(QStringLiteral("none.csv"), "助记码,客户名称\r\n")});
        // A header-only CSV still triggers the notice, which names the unfinished import by its
        // file, many.csv.
        QVERIFY2(again.err.contains(QStringLiteral("导入没有完成")) && again.err.contains(QStringLiteral("many.csv")),
                 qPrintable(again.err));
        QVERIFY2(ImportMarker::Undo(unfinished.first(), &error), qPrintable(error));
        // After the undo only the customer that existed before remains.
        QCOMPARE(ADOHelper::GetList(QStringLiteral("select CustomerName from tb_Customer")), QStringList{"已有客户"});
        QVERIFY(ImportMarker::List(&unfinished, &error));
        QVERIFY(unfinished.isEmpty());
    }

    // --help must name both import options, with a Chinese and an English description of each.
    void helpNamesTheImports()
    {
        const ProgramRun run = RunProgram({QStringLiteral("--help")});
        QCOMPARE(run.exitCode, 0);
        for (const char* words : {"--import-customers", "从工作簿导入客户", "import customers", "--import-products",
                                  "从工作簿导入产品", "import products"})
            QVERIFY2(run.out.contains(QString::fromUtf8(words)), qPrintable(run.out));
    }
};

// A main function that needs no GUI application object, since these tests only run the program and
// query the database.
QTEST_GUILESS_MAIN(TestCommandImport)
#include "tst_commandimport.moc"
