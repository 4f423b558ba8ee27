// An import that ends between two of its batches (a kill, a lost connection) leaves a
// marker naming its stored rows; the next start names it and undoes or keeps it. Also the
// texts an import must refuse.
#include "common/fakeshell.h"
#include "common/testdatafolder.h"
#include "core/myhelper.h"
#include "masterdata/importjob.h"
#include "masterdata/customerstore.h"
#include "masterdata/importmarker.h"
#include "masterdata/productstore.h"
#include "masterdata/unfinishedimport.h"
#include "workbookfixtures.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

using namespace WorkbookFixtures;

class TestImportMarker : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    static QStringList names(const QString& table)
    {
        const QString column = table == QLatin1String("tb_Customer") ? QStringLiteral("CustomerName") : QStringLiteral("Name");
        return ADOHelper::GetList(QStringLiteral("select ") + column + QStringLiteral(" from ") + table
                                  + QStringLiteral(" order by ID"));
    }
    static int markerRows()
    {
        QSqlQuery q(ADOHelper::Database());
        q.exec(QStringLiteral("select count(*) from tb_Setting where Name like 'UnfinishedImport.%' and Value <> ''"));
        return q.next() ? q.value(0).toInt() : -1;
    }

private Q_SLOTS:
    void idsKeepTheirRanges_data()
    {
        QTest::addColumn<QVector<qint64>>("ids");
        QTest::addColumn<QString>("text");
        QTest::newRow("none") << QVector<qint64>{} << "";
        QTest::newRow("one range") << QVector<qint64>{3, 4, 5, 6} << "3-6";
        QTest::newRow("gaps and order") << QVector<qint64>{9, 1, 2, 7} << "1-2,7,9";
    }
    void idsKeepTheirRanges()
    {
        QFETCH(QVector<qint64>, ids);
        QFETCH(QString, text);
        QCOMPARE(ImportMarker::EncodeIds(ids), text);
        QVector<qint64> back;
        QVERIFY(ImportMarker::DecodeIds(text, &back));
        std::sort(ids.begin(), ids.end());
        QCOMPARE(back, ids);
        // A damaged marker never makes the program count for ever.
        QVERIFY(!ImportMarker::DecodeIds(QStringLiteral("1-9000000000000"), &back));
        QVERIFY(!ImportMarker::DecodeIds(QStringLiteral("x"), &back));
    }

    // The import's connection ends after three stored batches, with a fourth open: what
    // a kill does. The rows of the three stay, the marker names them; the next start
    // undoes them or keeps them as the user says.
    void killedImportIsNamedAndUndone_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("table");
        QTest::addColumn<bool>("undo");
        QTest::newRow("customers, undone") << int(ImportJob::Kind::Customers) << "tb_Customer" << true;
        QTest::newRow("products, undone") << int(ImportJob::Kind::Products) << "tb_Product" << true;
        QTest::newRow("customers, kept") << int(ImportJob::Kind::Customers) << "tb_Customer" << false;
    }
    void killedImportIsNamedAndUndone()
    {
        QFETCH(int, kind);
        QFETCH(QString, table);
        QFETCH(bool, undo);
        TestDataFolder data;
        QVERIFY(data.ok());
        FakeShell shell;
        MyHelper::CurrentUserName = QStringLiteral("admin");
        const bool customers = ImportJob::Kind(kind) == ImportJob::Kind::Customers;
        QVERIFY(customers ? MyHelper::InsertCustomer(QString(), QStringLiteral("已有"), QString(), QString(), QString())
                          : MyHelper::InsertProduct(QString(), QStringLiteral("已有"), QString(), 1, QString()));
        Rows rows{customers ? customerTitles() : productTitles()};
        for (const char* name : {"甲", "乙", "丙", "丁", "戊"})
            rows.append({QString(), QString::fromUtf8(name), QString(), 1.0});
        const QString file = m_dir.filePath(QStringLiteral("中断的导入.xlsx"));
        QVERIFY(writeXlsx(file, rows));

        const QString connection = QStringLiteral("killed-import");
        QString error;
        QVERIFY2(ADOHelper::OpenClone(connection, &error), qPrintable(error));
        {
            ImportJob job(ImportJob::Kind(kind), QSqlDatabase::database(connection, false));
            job.setBatchMilliseconds(0); // every row a batch of its own
            QVERIFY2(job.start(file, &error), qPrintable(error));
            for (int i = 0; i < 3; ++i)
                QVERIFY(job.step(1));
            QVERIFY(!job.batchOpen());
            job.setBatchMilliseconds(600000);
            QVERIFY(job.step(1));
            QVERIFY(job.batchOpen());
            QCOMPARE(markerRows(), 1);
            // While the import runs it is nobody's to undo.
            QVector<ImportMarker::Unfinished> running;
            QVERIFY(ImportMarker::List(&running, &error));
            QVERIFY(running.isEmpty());
            QSqlDatabase::database(connection, false).close();
        }
        QSqlDatabase::removeDatabase(connection);
        QCOMPARE(names(table), (QStringList{"已有", "甲", "乙", "丙"}));

        // A server ends the closed session, and its lock, a moment later.
        QVector<ImportMarker::Unfinished> list;
        QTRY_VERIFY_WITH_TIMEOUT(ImportMarker::List(&list, &error) && list.size() == 1, 10000);
        QCOMPARE(list.first().file, file);
        QCOMPARE(list.first().user, QStringLiteral("admin"));
        QCOMPARE(list.first().ids.size(), 3);
        const QString said = ImportMarker::Describe(list.first());
        QVERIFY2(said.contains(QStringLiteral("中断的导入.xlsx")) && said.contains(QStringLiteral("admin"))
                     && said.contains(QStringLiteral("3 行")),
                 qPrintable(said));

        shell.confirmAnswers << undo;
        UnfinishedImport::Offer();
        QCOMPARE(shell.confirms.size(), 1);
        QVERIFY(shell.confirms.first().startsWith(said));
        QCOMPARE(shell.confirmDefaultsNo.first(), true);
        QCOMPARE(names(table), undo ? QStringList{"已有"} : (QStringList{"已有", "甲", "乙", "丙"}));
        QCOMPARE(shell.infos.size(), 1);
        QVERIFY2(shell.infos.first().startsWith(undo ? QStringLiteral("已撤销") : QStringLiteral("已保留")),
                 qPrintable(shell.infos.first()));
        // Asked once only.
        QCOMPARE(markerRows(), 0);
        UnfinishedImport::Offer();
        QCOMPARE(shell.confirms.size(), 1);
        QVERIFY(shell.errors.isEmpty());
    }

    // A finished import, and one given up while its connection lives, leave no marker.
    void endedImportsLeaveNoMarker()
    {
        TestDataFolder data;
        QVERIFY(data.ok());
        FakeShell shell;
        const QString file = m_dir.filePath(QStringLiteral("whole.xlsx"));
        QVERIFY(writeXlsx(file, {productTitles(), {QString(), QStringLiteral("甲"), QString(), 1.0},
                                 {QString(), QStringLiteral("乙"), QString(), 2.0},
                                 {QString(), QStringLiteral("丙"), QString(), 3.0}}));
        QString error;
        {
            ImportJob job(ImportJob::Kind::Products);
            job.setBatchMilliseconds(0);
            QVERIFY(job.start(file, &error));
            QVERIFY(job.step(1));
            QVERIFY(job.step(1));
            QCOMPARE(markerRows(), 1);
        }
        QCOMPARE(markerRows(), 0);
        QCOMPARE(names(QStringLiteral("tb_Product")), QStringList());
        ImportJob job(ImportJob::Kind::Products);
        job.setBatchMilliseconds(0);
        QVERIFY(job.start(file, &error));
        while (job.step(1)) {
        }
        QVERIFY2(job.finish(&error), qPrintable(error));
        QCOMPARE(markerRows(), 0);
        QCOMPARE(names(QStringLiteral("tb_Product")).size(), 3);
        QVector<ImportMarker::Unfinished> list;
        QVERIFY(ImportMarker::List(&list, &error));
        QVERIFY(list.isEmpty());
        QVERIFY(shell.errors.isEmpty());
    }

    // A NUL in any column is refused with the row and the column named; the other rows go in.
    void nulIsRefusedByRowAndColumn_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("reason");
        QTest::newRow("customer name") << int(ImportJob::Kind::Customers) << 1 << "第 3 行：客户名称含有空字符（\\0），不能保存";
        QTest::newRow("customer phone") << int(ImportJob::Kind::Customers) << 3 << "第 3 行：客户电话含有空字符（\\0），不能保存";
        QTest::newRow("product remark") << int(ImportJob::Kind::Products) << 4 << "第 3 行：备注含有空字符（\\0），不能保存";
    }
    void nulIsRefusedByRowAndColumn()
    {
        QFETCH(int, kind);
        QFETCH(int, column);
        QFETCH(QString, reason);
        TestDataFolder data;
        QVERIFY(data.ok());
        FakeShell shell;
        const bool customers = ImportJob::Kind(kind) == ImportJob::Kind::Customers;
        // Row 2 whole; in row 3 the saved result of a text formula holds U+0000 (an .xls
        // keeps it as UTF-16; the XML formats cannot hold one at all).
        // Not "nul.xls": Windows keeps that name for its null device.
        const QString file = m_dir.filePath(QStringLiteral("nulchar.xls"));
        QVector<XlsRecord> cells{xlsLabel(0, 1, 0), xlsLabel(1, 1, 1), xlsNumber(1, 3, 1)};
        if (column != 3)
            cells << xlsNumber(2, 3, 2);
        if (column != 1)
            cells << xlsLabel(2, 1, 2);
        cells << xlsFormula(2, column, xlsSpecialResult(0)) << xlsString(QStringLiteral("a") + QChar(0) + QStringLiteral("b"));
        QVERIFY(writeBytes(file, xlsBytes({QStringLiteral("名称"), QStringLiteral("甲"), QStringLiteral("乙")}, cells, 3, 5)));
        ImportJob job{ImportJob::Kind(kind)};
        QString error;
        QVERIFY2(job.start(file, &error), qPrintable(error));
        while (job.step(5)) {
        }
        QVERIFY2(job.finish(&error), qPrintable(error));
        QCOMPARE(job.saved(), 1);
        QCOMPARE(job.failed(), 1);
        QVERIFY2(job.failureSummary().contains(reason), qPrintable(job.failureSummary()));
        QCOMPARE(names(customers ? QStringLiteral("tb_Customer") : QStringLiteral("tb_Product")), QStringList{"甲"});
    }
};

QTEST_MAIN(TestImportMarker)
#include "tst_importmarker.moc"
