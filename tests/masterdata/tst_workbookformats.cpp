// Workbooks as their writers make them, read cell by cell as the user sees them: text
// formulas, empty texts, dates, hidden sheets, in every format that has them.
#include "common/testdatafolder.h"
#include "masterdata/csvreader.h"
#include "masterdata/importjob.h"
#include "masterdata/workbookreader.h"
#include "workbookfixtures.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#ifndef Q_OS_WIN
#include <sys/resource.h>
#include <fcntl.h>
#include <unistd.h>
#endif

using namespace WorkbookFixtures;

namespace {

QStringList rowOf(const WorkbookSheet& sheet, int row)
{
    QStringList cells;
    for (int c = 0; c < 5; ++c)
        cells << sheet.cell(row, c);
    return cells;
}

// An .xlsx of two sheets, the first hidden; each holds its name in B2.
QByteArray hiddenFirstSheetXlsx(const QByteArray& state)
{
    QVector<ZipPart> parts = xlsxParts("<row r=\"1\"><c r=\"B1\" t=\"inlineStr\"><is><t>客户名称</t></is></c></row>"
                                       "<row r=\"2\"><c r=\"B2\" t=\"inlineStr\"><is><t>不应导入</t></is></c></row>");
    for (ZipPart& part : parts) {
        if (part.name == QLatin1String("xl/workbook.xml"))
            part.data.replace("<sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/>",
                               "<sheet name=\"旧客户\" sheetId=\"1\" state=\"" + state + "\" r:id=\"rId1\"/>"
                               "<sheet name=\"客户\" sheetId=\"2\" r:id=\"rId9\"/>");
        if (part.name == QLatin1String("xl/_rels/workbook.xml.rels"))
            part.data.replace("</Relationships>",
                               "<Relationship Id=\"rId9\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                               "relationships/worksheet\" Target=\"worksheets/sheet2.xml\"/></Relationships>");
    }
    QByteArray second;
    for (const ZipPart& part : parts)
        if (part.name == QLatin1String("xl/worksheets/sheet1.xml"))
            second = part.data;
    second.replace("不应导入", "看得见的客户");
    parts.append({QStringLiteral("xl/worksheets/sheet2.xml"), second});
    return zipBytes(parts);
}

// An .xlsx whose B2 is the number 45296.5 in a style of the given number format.
QByteArray styledNumberXlsx(int numFmtId, const QByteArray& formatCode)
{
    QVector<ZipPart> parts = xlsxParts("<row r=\"2\"><c r=\"B2\" s=\"1\"><v>45296.5</v></c>"
                                       "<c r=\"C2\" s=\"1\" t=\"s\"><v>0</v></c></row>",
                                       "<si><t>文字</t></si>");
    QByteArray styles = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><styleSheet "
                        "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">";
    if (!formatCode.isEmpty())
        styles += "<numFmts count=\"1\"><numFmt numFmtId=\"" + QByteArray::number(numFmtId) + "\" formatCode=\""
                  + formatCode + "\"/></numFmts>";
    styles += "<cellXfs count=\"2\"><xf numFmtId=\"0\"/><xf numFmtId=\"" + QByteArray::number(numFmtId)
              + "\" applyNumberFormat=\"1\"/></cellXfs></styleSheet>";
    parts.append({QStringLiteral("xl/styles.xml"), styles});
    for (ZipPart& part : parts)
        if (part.name == QLatin1String("xl/_rels/workbook.xml.rels"))
            part.data.replace("</Relationships>",
                               "<Relationship Id=\"rId7\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                               "relationships/styles\" Target=\"styles.xml\"/></Relationships>");
    return zipBytes(parts);
}

} // namespace

class TestWorkbookFormats : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

private Q_SLOTS:
    // One customer list written by LibreOffice as .xlsx, .xls and .ods (see
    // fixtures/make_libreoffice_fixtures.py) reads the same from each, as LibreOffice
    // shows it: text formulas give their text, an empty text is an empty cell, a date is
    // the date, and all 1,200 rows below are there.
    void libreOfficeWorkbookReadsAsShown_data()
    {
        QTest::addColumn<QString>("file");
        for (const char* kind : {"xlsx", "xls", "ods"})
            QTest::newRow(kind) << kFixtureDir + QStringLiteral("/libreoffice-customers.") + QLatin1String(kind);
        // Its empty texts left out (blank cells instead): the .xls text formulas on their own.
        QTest::newRow("xls without empty texts") << kFixtureDir + QStringLiteral("/libreoffice-customers-no-empty-texts.xls");
    }
    void libreOfficeWorkbookReadsAsShown()
    {
        QFETCH(QString, file);
        WorkbookSheet sheet;
        QString message;
        QCOMPARE(WorkbookReader::Read(file, &sheet, &message), WorkbookReader::Status::Ok);
        QCOMPARE(sheet.rowCount(), 1204);
        QCOMPARE(rowOf(sheet, 0), (QStringList{"助记码", "客户名称", "联系人", "客户电话", "送货地址"}));
        QCOMPARE(rowOf(sheet, 1), (QStringList{"6", "公式客户", "ABC", "010-1", "北京"}));
        QCOMPARE(rowOf(sheet, 2), (QStringList{"E1", "空文字客户", "", "", "上海"}));
        QCOMPARE(rowOf(sheet, 3), (QStringList{"D1", "日期客户", "2024-01-05", "2024-01-05 08:30:00", "广州"}));
        QCOMPARE(rowOf(sheet, 1203), (QStringList{"K1200", "客户1200", "联系人1200", "13800001200", "地址1200号"}));
        QCOMPARE(sheet.sheetName, QStringLiteral("客户"));
        QCOMPARE(sheet.formulaCells, 0);
    }

    // The same workbook imported: every row stored as shown, none counted twice.
    void libreOfficeWorkbookImportsAsShown_data() { libreOfficeWorkbookReadsAsShown_data(); }
    void libreOfficeWorkbookImportsAsShown()
    {
        QFETCH(QString, file);
        TestDataFolder data;
        QVERIFY(data.ok());
        ImportJob job(ImportJob::Kind::Customers);
        QString message;
        QVERIFY2(job.start(file, &message), qPrintable(message));
        while (job.step(500)) {
        }
        QVERIFY2(job.finish(&message), qPrintable(message));
        QCOMPARE(job.saved(), 1203);
        QCOMPARE(job.repeated(), 0);
        QCOMPARE(job.failed(), 0);
        QCOMPARE(job.sheetName(), QStringLiteral("客户"));
        QSqlQuery q(ADOHelper::Database());
        QVERIFY(q.exec(QStringLiteral("select Code, CustomerName, CustomerRealName, CustomerPhone, CustomerAddress "
                                      "from tb_Customer order by ID limit 3")));
        QList<QStringList> stored;
        while (q.next())
            stored << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                  q.value(3).toString(), q.value(4).toString()};
        QCOMPARE(stored, (QList<QStringList>{{"6", "公式客户", "ABC", "010-1", "北京"},
                                             {"E1", "空文字客户", "", "", "上海"},
                                             {"D1", "日期客户", "2024-01-05", "2024-01-05 08:30:00", "广州"}}));
    }

    // The first sheet the user sees is read, and named.
    void hiddenFirstSheetIsPassedOver_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("ods by LibreOffice") << kFixtureDir + QStringLiteral("/libreoffice-hidden-first-sheet.ods") << QByteArray();
        QTest::newRow("xlsx hidden") << QStringLiteral("hidden.xlsx") << hiddenFirstSheetXlsx("hidden");
        QTest::newRow("xlsx very hidden") << QStringLiteral("veryhidden.xlsx") << hiddenFirstSheetXlsx("veryHidden");
        QTest::newRow("xls") << QStringLiteral("hidden.xls")
                             << xlsBytes({QStringLiteral("看得见的客户"), QStringLiteral("不应导入")},
                                         {xlsLabel(1, 1, 0)}, 2, 2, {xlsLabel(1, 1, 1)});
    }
    void hiddenFirstSheetIsPassedOver()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, bytes);
        if (!bytes.isEmpty()) {
            file = m_dir.filePath(file);
            QVERIFY(writeBytes(file, bytes));
        }
        WorkbookSheet sheet;
        QString message;
        QCOMPARE(WorkbookReader::Read(file, &sheet, &message), WorkbookReader::Status::Ok);
        QCOMPARE(sheet.sheetName, file.endsWith(QLatin1String(".xls")) ? QStringLiteral("Sheet1") : QStringLiteral("客户"));
        QCOMPARE(sheet.cell(1, 1), QStringLiteral("看得见的客户"));
    }

    // A number in a date format reads as the date (with its time when it has one); other
    // formats leave it a number, and a text cell stays text.
    void xlsxDateFormats_data()
    {
        QTest::addColumn<int>("numFmtId");
        QTest::addColumn<QByteArray>("formatCode");
        QTest::addColumn<QString>("shown");
        QTest::newRow("built-in date") << 14 << QByteArray() << "2024-01-05";
        QTest::newRow("built-in date and time") << 22 << QByteArray() << "2024-01-05 12:00:00";
        QTest::newRow("custom date and time") << 169 << QByteArray("yyyy\\-mm\\-dd\\ hh:mm") << "2024-01-05 12:00:00";
        QTest::newRow("built-in number") << 2 << QByteArray() << "45296.5";
        QTest::newRow("custom date") << 170 << QByteArray("yyyy/m/d") << "2024-01-05";
        QTest::newRow("Chinese date") << 171 << QByteArray("[$-804]yyyy&quot;年&quot;m&quot;月&quot;d&quot;日&quot;")
                                      << "2024-01-05";
        QTest::newRow("money") << 172 << QByteArray("&quot;￥&quot;#,##0.00_);[Red]\\(&quot;￥&quot;#,##0.00\\)")
                               << "45296.5";
        QTest::newRow("quoted letters") << 173 << QByteArray("0.0&quot; days&quot;") << "45296.5";
    }
    void xlsxDateFormats()
    {
        QFETCH(int, numFmtId);
        QFETCH(QByteArray, formatCode);
        QFETCH(QString, shown);
        const QString file = m_dir.filePath(QStringLiteral("dates-%1.xlsx").arg(numFmtId));
        QVERIFY(writeBytes(file, styledNumberXlsx(numFmtId, formatCode)));
        WorkbookSheet sheet;
        QString message;
        QCOMPARE(WorkbookReader::Read(file, &sheet, &message), WorkbookReader::Status::Ok);
        QCOMPARE(sheet.cell(1, 1), shown);
        QCOMPARE(sheet.cell(1, 2), QStringLiteral("文字"));
    }

    // Comma-separated text as spreadsheets write it; rows joined by "|", their first
    // three cells by "/".
    void csvAsSpreadsheetsWriteIt_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("rows"); // three cells a row; empty: refused
        QTest::newRow("crlf, last line without break") << "a,b\r\nc,d" << "a/b/|c/d/";
        QTest::newRow("cr only, trailing break adds no row") << "a\rb\r" << "a//|b//";
        QTest::newRow("quoted comma and doubled quote") << "\"1,5\",\"说\"\"好\"\"\"\n" << "1,5/说\"好\"/";
        QTest::newRow("line break inside quotes is one LF") << "\"上\r\n下\",x\r\n" << "上\n下/x/";
        QTest::newRow("blanks kept, empty cells") << " a ,,\n" << " a //";
        QTest::newRow("quote inside a field is text") << "5\"寸,x\n" << "5\"寸/x/";
        QTest::newRow("empty line between rows") << "a\n\nb\n" << "a//|//|b//";
        QTest::newRow("quote never closed") << "a\n\"b,c\nd" << "";
    }
    void csvAsSpreadsheetsWriteIt()
    {
        QFETCH(QString, text);
        QFETCH(QString, rows);
        WorkbookSheet sheet;
        QString error;
        const bool ok = CsvReader::Read(text, &sheet, &error);
        if (rows.isEmpty()) {
            QVERIFY(!ok);
            QVERIFY2(error.contains(QStringLiteral("第 2 行")), qPrintable(error));
            return;
        }
        QVERIFY2(ok, qPrintable(error));
        QStringList read;
        for (int row = 0; row < sheet.rowCount(); ++row) {
            QStringList cells;
            for (int column = 0; column < 3; ++column)
                cells << sheet.cell(row, column);
            read << cells.join(QLatin1Char('/'));
        }
        QCOMPARE(read.join(QLatin1Char('|')), rows);
    }

    // The .xls reader runs in a child process; when none can be made (here: no pipe, for
    // want of file descriptors) the file is refused, never read in the program itself.
    void xlsWithoutItsChildIsRefused()
    {
#ifdef Q_OS_WIN
        QSKIP("Windows has no descriptor limit to run out of pipes with");
#else
        const QString file = kFixtureDir + QStringLiteral("/products.xls");
        rlimit saved{};
        QVERIFY(::getrlimit(RLIMIT_NOFILE, &saved) == 0);
        // Every descriptor taken but one: enough to read the file, not for a pipe.
        QVector<int> taken;
        rlimit low = saved;
        low.rlim_cur = 256;
        QVERIFY(::setrlimit(RLIMIT_NOFILE, &low) == 0);
        for (;;) {
            const int fd = ::open("/dev/null", O_RDONLY);
            if (fd < 0)
                break;
            taken << fd;
        }
        ::close(taken.takeLast());
        WorkbookSheet sheet;
        QString message;
        const WorkbookReader::Status status = WorkbookReader::Read(file, &sheet, &message);
        for (int fd : taken)
            ::close(fd);
        QVERIFY(::setrlimit(RLIMIT_NOFILE, &saved) == 0);
        QCOMPARE(status, WorkbookReader::Status::Damaged);
        QVERIFY2(message.contains(QStringLiteral("子进程")), qPrintable(message));
        QCOMPARE(sheet.rowCount(), 0);
#endif
    }
};

QTEST_MAIN(TestWorkbookFormats)
#include "tst_workbookformats.moc"
