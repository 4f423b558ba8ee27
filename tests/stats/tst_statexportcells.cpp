// What the exports put into a cell: money as the number of its decimal, dates and times
// as date-time cells that sort as dates, read back from the file itself.
#include "masterdata/workbookreader.h"
#include "masterdata/ziparchive.h"
#include "stats/statexport.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

class TestStatExportCells : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cellsAreOfTheirKind()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("单据.xlsx"));
        StatExportTable table;
        table.sheetName = QStringLiteral("单据统计");
        table.heading = QStringLiteral("单据统计");
        table.columns = {{QStringLiteral("送货日期"), StatExportTable::Column::DateTime, 120},
                         {QStringLiteral("总金额"), StatExportTable::Column::Money, 100}};
        // A sum in binary floating point, a rounding at the third decimal, a date alone.
        table.rows = {{"2026/10/2 9:05:07", "93.09999999999998"},
                      {"2026/10/10 10:00:00", "0.125"},
                      {"2026-10-01", "-0.005"},
                      {"不是日期", "1,234.50"}};
        table.summary = {"合计", "93.23"};
        QString error;
        QVERIFY2(StatExport::WriteXlsx(file, table, &error), qPrintable(error));

        // The stored values, as the file holds them.
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        ZipArchive zip;
        QVERIFY(zip.open(f.readAll(), &error));
        QByteArray xml;
        QCOMPARE(zip.read(QStringLiteral("xl/worksheets/sheet1.xml"), &xml, &error), ZipArchive::Result::Ok);
        auto stored = [&](const char* cell) {
            const QRegularExpression v(QStringLiteral("<c r=\"%1\"[^>]*><v>([^<]*)</v>").arg(QLatin1String(cell)));
            return v.match(QString::fromUtf8(xml)).captured(1);
        };
        // The sum's noise is a double of its own; the cell holds the one nearest 93.10.
        QVERIFY(QByteArray("93.09999999999998").toDouble() != 93.1);
        QCOMPARE(stored("B3").toDouble(), 93.1);
        QCOMPARE(stored("B4").toDouble(), 0.13);
        QCOMPARE(stored("B5").toDouble(), -0.01);
        QVERIFY2(stored("A3").toDouble() > 46297.378 && stored("A3").toDouble() < 46297.379, qPrintable(stored("A3")));

        // Read as a user sees them: dates by their date formats, texts as they were.
        WorkbookSheet sheet;
        QCOMPARE(WorkbookReader::Read(file, &sheet, &error), WorkbookReader::Status::Ok);
        QCOMPARE(sheet.cell(2, 0), QStringLiteral("2026-10-02 09:05:07"));
        QCOMPARE(sheet.cell(3, 0), QStringLiteral("2026-10-10 10:00:00"));
        QCOMPARE(sheet.cell(4, 0), QStringLiteral("2026-10-01"));
        QCOMPARE(sheet.cell(5, 0), QStringLiteral("不是日期"));
        QCOMPARE(sheet.cell(5, 1), QStringLiteral("1,234.50")); // no number: kept as text
        QCOMPARE(sheet.cell(6, 1), QStringLiteral("93.23"));
    }
};

QTEST_GUILESS_MAIN(TestStatExportCells)
#include "tst_statexportcells.moc"
