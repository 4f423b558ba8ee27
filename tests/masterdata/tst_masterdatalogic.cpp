// The master-data logic without windows: the price rule, reading workbooks of every
// kind, and the import job against a real Data folder.
#include "common/filesizelimit.h"
#include "common/testdatafolder.h"
#include "masterdata/workbookreader.h"
#include "masterdata/workbooksheet.h"
#include "masterdata/importjob.h"
#include "masterdata/importrunner.h"
#include "masterdata/customerstore.h"
#include "masterdata/importtemplates.h"
#include "masterdata/namelists.h"
#include "masterdata/productstore.h"
#include "masterdata/workbookreader.h"
#include "workbookfixtures.h"

#include <QDir>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

using namespace WorkbookFixtures;

namespace {

// The sheet the workbook reader filled last, as the imports read it.
WorkbookSheet g_sheet;
QString g_message;
// Catches the data layer's error reports (the logic has no message boxes).
struct ErrorCatcher {
    ErrorCatcher() { ADOHelper::SetErrorReporter([this](const QString& report) { errors << report; }); }
    ~ErrorCatcher() { ADOHelper::SetErrorReporter([](const QString&) {}); }
    QStringList errors;
};
}

class TestMasterDataLogic : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString path(const QString& name) const { return m_dir.filePath(name); }

    static int count(const QString& table)
    {
        QSqlQuery q(ADOHelper::Database());
        q.exec(QStringLiteral("select count(*) from ") + table);
        return q.next() ? q.value(0).toInt() : -1;
    }

    // Runs a whole import as the window does, without the window.
    static bool runImport(ImportJob& job, const QString& file, QString* message)
    {
        if (!job.start(file, message))
            return false;
        while (job.step(7)) {
        }
        return job.finish(message);
    }

private Q_SLOTS:
    void parsePrice_data();
    void parsePrice();
    void numberText_data();
    void numberText();
    void sameRowsFromEveryKind_data();
    void sameRowsFromEveryKind();
    void xlsxFormulaCellsGiveTheirResult();
    void xlsxFromOtherWriters_data();
    void xlsxFromOtherWriters();
    void limitsRefuseTheFile_data();
    void limitsRefuseTheFile();
    void odsEmptyRepeatsToTheSheetEnd();
    void unreadableFiles_data();
    void unreadableFiles();
    void templatesHoldTheTitleRow();
    void collectCustomer_data();
    void collectCustomer();
    void collectProduct_data();
    void collectProduct();
    void collectName_data();
    void collectName();
    void importCountsDuplicatesAgainstTheTableAsItGrows();
    void importStoresTextExactly();
    void importPriceRule();
    void importCustomersEmptyRows();
    void importNeverStoresARowWithoutAName_data();
    void importNeverStoresARowWithoutAName();
    void importTitleOnlyAndEmptySheet();
    void importUnfinishedLeavesDatabaseUnchanged();
    void importGivenUpDeletesItsStoredBatches();
    void runnerImportsOnItsOwnConnection();
    void runnerCancelledStoresNothing();
    void failureSummaryListsFiftyRows();
    void xlsFormulaCellsAreNamedInTheSummary();
    void xlsFormulaCellsGiveTheirSavedResult_data();
    void xlsFormulaCellsGiveTheirSavedResult();
    void xlsFormulaPriceImports();
};

void TestMasterDataLogic::parsePrice_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<double>("value");
    QTest::newRow("decimal") << "12.5" << true << 12.5;
    QTest::newRow("integer") << "12" << true << 12.0;
    QTest::newRow("blanks around") << " 12.50 " << true << 12.5;
    QTest::newRow("trailing point") << "12." << true << 12.0;
    QTest::newRow("leading point") << ".5" << true << 0.5;
    QTest::newRow("negative") << "-5" << true << -5.0;
    QTest::newRow("minus zero") << "-0" << true << 0.0;
    // The exponent form a spreadsheet writes into a CSV: read digit for digit.
    QTest::newRow("exponent") << "1e3" << true << 1000.0;
    QTest::newRow("exponent as Calc writes it") << "1.00E+03" << true << 1000.0;
    QTest::newRow("negative exponent") << "-2.5e-1" << true << -0.25;
    QTest::newRow("exponent past the digits") << "1.5E-3" << true << 0.0015;
    QTest::newRow("exponent inside the digits") << "12.345e1" << true << 123.45;
    QTest::newRow("exponent of a point alone") << ".5e1" << true << 5.0;
    QTest::newRow("exponent zero") << "7E0" << true << 7.0;
    QTest::newRow("exponent without digits") << "1e" << false << 0.0;
    QTest::newRow("exponent sign alone") << "1e+" << false << 0.0;
    QTest::newRow("exponent without mantissa") << "e3" << false << 0.0;
    QTest::newRow("two exponents") << "1e3e4" << false << 0.0;
    QTest::newRow("fractional exponent") << "1e3.5" << false << 0.0;
    QTest::newRow("exponent beyond a double") << "1e400" << false << 0.0;
    QTest::newRow("exponent of four digits") << "1e0003" << false << 0.0;
    QTest::newRow("infinity") << "inf" << false << 0.0;
    QTest::newRow("infinity spelt out") << "Infinity" << false << 0.0;
    QTest::newRow("not a number") << "nan" << false << 0.0;
    QTest::newRow("hexadecimal") << "0x10" << false << 0.0;
    QTest::newRow("hexadecimal float") << "0x1p3" << false << 0.0;
    QTest::newRow("decimal comma") << "12,5" << false << 0.0;
    QTest::newRow("plus sign") << "+5" << false << 0.0;
    QTest::newRow("empty") << "" << false << 0.0;
    QTest::newRow("lone minus") << "-" << false << 0.0;
    QTest::newRow("lone point") << "." << false << 0.0;
    QTest::newRow("minus point") << "-." << false << 0.0;
    QTest::newRow("two points") << "1.2.3" << false << 0.0;
    QTest::newRow("full-width digits") << "１２" << false << 0.0;
    QTest::newRow("currency") << "¥5" << false << 0.0;
    QTest::newRow("text") << "abc" << false << 0.0;
}

void TestMasterDataLogic::parsePrice()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(double, value);
    double parsed = 99;
    QCOMPARE(ProductStore::ParsePrice(text, &parsed), ok);
    if (ok) {
        QCOMPARE(parsed, value);
        if (value == 0.0)
            QVERIFY(!std::signbit(parsed)); // "-0" must not become a negative zero
    }
}

void TestMasterDataLogic::numberText_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("12.5") << 12.5 << "12.5";
    QTest::newRow("3") << 3.0 << "3";
    QTest::newRow("0.1") << 0.1 << "0.1";
    QTest::newRow("negative zero") << -0.0 << "0";
    QTest::newRow("large") << 1e20 << "100000000000000000000";
    QTest::newRow("small") << 1e-7 << "0.0000001";
    QTest::newRow("fifteen digits") << 1234567.891 << "1234567.891";
}

void TestMasterDataLogic::numberText()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(WorkbookSheet::NumberText(value), text);
}

void TestMasterDataLogic::sameRowsFromEveryKind_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("kind");
    Rows rows = standardProductRows();
    rows.prepend(productTitles());
    QVERIFY(writeXlsx(path(QStringLiteral("std.xlsx")), rows));
    QVERIFY(writeCsv(path(QStringLiteral("std-utf8.csv")), rows, QStringLiteral("UTF-8")));
    QVERIFY(writeCsv(path(QStringLiteral("std-bom.csv")), rows, QStringLiteral("UTF-8-BOM")));
    QVERIFY(writeCsv(path(QStringLiteral("std-gb18030.csv")), rows, QStringLiteral("GB18030")));
    // The same xlsx under a wrong name is still read by its content.
    QFile::copy(path(QStringLiteral("std.xlsx")), path(QStringLiteral("renamed.xls")));
    QTest::newRow("xlsx") << path(QStringLiteral("std.xlsx")) << int(WorkbookSheet::Kind::Xlsx);
    QTest::newRow("xlsx named .xls") << path(QStringLiteral("renamed.xls")) << int(WorkbookSheet::Kind::Xlsx);
    QTest::newRow("xls") << kFixtureDir + QStringLiteral("/products.xls") << int(WorkbookSheet::Kind::Xls);
    QTest::newRow("ods") << kFixtureDir + QStringLiteral("/products.ods") << int(WorkbookSheet::Kind::Ods);
    QTest::newRow("csv utf-8") << path(QStringLiteral("std-utf8.csv")) << int(WorkbookSheet::Kind::Csv);
    QTest::newRow("csv utf-8 bom") << path(QStringLiteral("std-bom.csv")) << int(WorkbookSheet::Kind::Csv);
    QTest::newRow("csv gb18030") << path(QStringLiteral("std-gb18030.csv")) << int(WorkbookSheet::Kind::Csv);
}

void TestMasterDataLogic::sameRowsFromEveryKind()
{
    QFETCH(QString, file);
    QFETCH(int, kind);
    QString message;
    QCOMPARE(WorkbookReader::Read(file, &g_sheet, &message), WorkbookReader::Status::Ok);
    QCOMPARE(int(g_sheet.kind), kind);
    QCOMPARE(g_sheet.rowCount(), 4);
    const QStringList expected[] = {
        {"助记码", "产品名称", "单位", "单价", "备注"},
        {"A01", "螺丝 M6", "盒", "12.5", "it's ok"},
        {"", "  两边有空格  ", "个", "3", "含;分号"},
        {"B'2", "Quote \"双引号\"", "箱", "0.1", "😀 表情"},
    };
    for (int r = 1; r <= 4; ++r)
        for (int c = 1; c <= 5; ++c)
            QCOMPARE(g_sheet.cell(r - 1, c - 1), expected[r - 1].at(c - 1));
    QCOMPARE(g_sheet.cell(4, 0), QString()); // past the last row
    QCOMPARE(g_sheet.cell(1, 5), QString()); // past the last column
    g_sheet.clear();
    QCOMPARE(g_sheet.rowCount(), 0);
}

void TestMasterDataLogic::xlsxFormulaCellsGiveTheirResult()
{
    const QString file = path(QStringLiteral("formula.xlsx"));
    lxw_workbook* wb = workbook_new(QFile::encodeName(file).constData());
    lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
    worksheet_write_string(ws, 0, 0, "名称", nullptr);
    worksheet_write_formula_num(ws, 1, 3, "=2*3", nullptr, 6);
    worksheet_write_formula_str(ws, 1, 1, "=\"螺\"&\"丝\"", nullptr, "螺丝");
    QCOMPARE(workbook_close(wb), LXW_NO_ERROR);
    QCOMPARE(WorkbookReader::Read(file, &g_sheet, &g_message), WorkbookReader::Status::Ok);
    QCOMPARE(g_sheet.rowCount(), 2);
    QCOMPARE(g_sheet.cell(1, 3), QStringLiteral("6"));
    QCOMPARE(g_sheet.cell(1, 1), QStringLiteral("螺丝"));
    QCOMPARE(g_sheet.formulaCells, 0); // only .xls loses them
}

void TestMasterDataLogic::xlsxFromOtherWriters_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("price");
    // Inline strings, as openpyxl, pandas and streaming writers store text.
    QTest::newRow("inline strings")
        << zipBytes(xlsxParts("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>助记码</t></is></c>"
                              "<c r=\"B1\" t=\"inlineStr\"><is><t>客户名称</t></is></c></row>"
                              "<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><t>k1</t></is></c>"
                              "<c r=\"B2\" t=\"inlineStr\"><is><r><t>张</t></r><r><t xml:space=\"preserve\">三 </t></r></is></c>"
                              "<c r=\"D2\"><v>12.5</v></c></row>"))
        << QStringLiteral("张三 ") << QStringLiteral("12.5");
    QTest::newRow("sheet named by an absolute path")
        << zipBytes(xlsxParts("<row r=\"1\"><c r=\"B1\" t=\"s\"><v>0</v></c></row>"
                              "<row r=\"2\"><c r=\"B2\" t=\"s\"><v>1</v></c><c r=\"D2\" t=\"str\"><v>3</v></c></row>",
                              "<si><t>客户名称</t></si><si><t>李四</t></si>", "/xl/worksheets/sheet1.xml"))
        << QStringLiteral("李四") << QStringLiteral("3");
    QTest::newRow("phonetic runs left out")
        << zipBytes(xlsxParts("<row r=\"1\"><c r=\"B1\" t=\"s\"><v>0</v></c></row>"
                              "<row r=\"2\"><c r=\"B2\" t=\"s\"><v>1</v></c><c r=\"D2\" t=\"b\"><v>1</v></c></row>",
                              "<si><t>名称</t></si><si><r><t>東京</t></r><rPh sb=\"0\" eb=\"2\"><t>トウキョウ</t></rPh></si>"))
        << QStringLiteral("東京") << QStringLiteral("TRUE");
}

void TestMasterDataLogic::xlsxFromOtherWriters()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, name);
    QFETCH(QString, price);
    const QString file = path(QStringLiteral("other.xlsx"));
    QVERIFY(writeBytes(file, bytes));
    QString message;
    QCOMPARE(WorkbookReader::Read(file, &g_sheet, &message), WorkbookReader::Status::Ok);
    QCOMPARE(g_sheet.rowCount(), 2);
    QCOMPARE(g_sheet.cell(1, 1), name);
    QCOMPARE(g_sheet.cell(1, 3), price);
    g_sheet.clear();
}

void TestMasterDataLogic::limitsRefuseTheFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("words");
    const QByteArray cell = "<table:table-cell office:value-type=\"string\"><text:p>甲</text:p></table:table-cell>";
    QTest::newRow("ods blanks counted in billions")
        << "blanks.ods"
        << zipBytes(odsParts("<table:table-row><table:table-cell office:value-type=\"string\"><text:p>a"
                             "<text:s text:c=\"2000000000\"/></text:p></table:table-cell></table:table-row>"))
        << "单元格文字超过 32767 个字符";
    QTest::newRow("ods filled row repeated past the sheet")
        << "rows.ods" << zipBytes(odsParts("<table:table-row table:number-rows-repeated=\"2000000000\">" + cell
                                           + "</table:table-row>"))
        << "行数超过 1048576 行";
    QTest::newRow("ods filled row after empty repeats")
        << "far.ods"
        << zipBytes(odsParts("<table:table-row table:number-rows-repeated=\"2000000000\"><table:table-cell/></table:table-row>"
                             "<table:table-row>" + cell + "</table:table-row>"))
        << "行数超过 1048576 行";
    QTest::newRow("ods filled cell repeated past the columns")
        << "columns.ods"
        << zipBytes(odsParts("<table:table-row><table:table-cell table:number-columns-repeated=\"2000000000\" "
                             "office:value-type=\"string\"><text:p>甲</text:p></table:table-cell></table:table-row>"))
        << "列数超过 16384 列";
    QTest::newRow("xlsx long shared string")
        << "long.xlsx"
        << zipBytes(xlsxParts("<row r=\"1\"><c r=\"B1\" t=\"s\"><v>0</v></c></row>",
                              "<si><t>" + QByteArray(40000, 'x') + "</t></si>"))
        << "单元格文字超过 32767 个字符";
    QTest::newRow("xlsx long inline string")
        << "inline.xlsx"
        << zipBytes(xlsxParts("<row r=\"1\"><c r=\"B1\" t=\"inlineStr\"><is><t>" + QByteArray(32768, 'y')
                              + "</t></is></c></row>"))
        << "单元格文字超过 32767 个字符";
    QTest::newRow("xlsx row past the sheet")
        << "deep.xlsx"
        << zipBytes(xlsxParts("<row r=\"1048577\"><c r=\"B1048577\" t=\"inlineStr\"><is><t>a</t></is></c></row>"))
        << "行数超过 1048576 行";
    // A part that declares gigabytes is refused before anything is inflated.
    QVector<ZipPart> declared = xlsxParts("<row r=\"1\"><c r=\"B1\" t=\"s\"><v>0</v></c></row>", "<si><t>a</t></si>");
    declared.last().declaredSize = 2000000000;
    QTest::newRow("xlsx part declaring 2 GB") << "declared.xlsx" << zipBytes(declared) << "解压后的内容超过 200 MB";
    // One that declares little and inflates to more is stopped at the limit.
    QVector<ZipPart> lying = xlsxParts("<row r=\"1\"><c r=\"B1\" t=\"s\"><v>0</v></c></row>", "<si><t>a</t></si>");
    lying.last().data = QByteArray(1024 * 1024, ' ');
    lying.last().repeat = 201;
    lying.last().declaredSize = 1000;
    QTest::newRow("xlsx part inflating past its size") << "lying.xlsx" << zipBytes(lying) << "解压后的内容超过 200 MB";
    // One long shared string named from thousands of cells: each cell is a copy.
    QByteArray manyCells;
    for (int row = 1; row <= 420; ++row) {
        manyCells += "<row r=\"" + QByteArray::number(row) + "\">";
        for (const char* column : {"A", "B", "C", "D", "E"})
            manyCells += QByteArray("<c r=\"") + column + QByteArray::number(row) + "\" t=\"s\"><v>0</v></c>";
        manyCells += "</row>";
    }
    QTest::newRow("xlsx one string in every cell")
        << "copies.xlsx" << zipBytes(xlsxParts(manyCells, "<si><t>" + QByteArray(30000, 'w') + "</t></si>"))
        << "工作表的文字总量超过 1600 万个字符";
    QTest::newRow("csv long cell") << "long.csv" << QByteArray("名称\r\n" + QByteArray(32768, 'z') + "\r\n")
                                   << "单元格文字超过 32767 个字符";
}

void TestMasterDataLogic::limitsRefuseTheFile()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, words);
    const QString file = path(name);
    QVERIFY(writeBytes(file, bytes));
    QString message;
    QCOMPARE(WorkbookReader::Read(file, &g_sheet, &message), WorkbookReader::Status::TooLarge);
    QCOMPARE(message, QStringLiteral("文件“%1”超出限制：%2").arg(QDir::toNativeSeparators(file), words));
    QCOMPARE(g_sheet.rowCount(), 0);
}

void TestMasterDataLogic::odsEmptyRepeatsToTheSheetEnd()
{
    // LibreOffice ends a sheet with empty rows and cells repeated to its last row and
    // column; counts past ours are nothing to refuse.
    const QString file = path(QStringLiteral("tail.ods"));
    QVERIFY(writeBytes(file, zipBytes(odsParts(
                                 "<table:table-row><table:table-cell office:value-type=\"string\"><text:p>名称</text:p>"
                                 "</table:table-cell><table:table-cell table:number-columns-repeated=\"2000000000\"/>"
                                 "</table:table-row><table:table-row table:number-rows-repeated=\"2000000000\">"
                                 "<table:table-cell table:number-columns-repeated=\"2000000000\"/></table:table-row>"))));
    QString message;
    QCOMPARE(WorkbookReader::Read(file, &g_sheet, &message), WorkbookReader::Status::Ok);
    QCOMPARE(g_sheet.rowCount(), 1);
    QCOMPARE(g_sheet.cell(0, 0), QStringLiteral("名称"));
    g_sheet.clear();
}

void TestMasterDataLogic::unreadableFiles_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("words");
    QVERIFY(writeBytes(path(QStringLiteral("notes.bin")), QByteArray("\x01\x02\x03 binary", 10)));
    QVERIFY(writeBytes(path(QStringLiteral("text.xlsx")), "just some text"));
    QVERIFY(writeBytes(path(QStringLiteral("zero.xlsx")), QByteArray()));
    QVERIFY(writeBytes(path(QStringLiteral("broken.xls")),
                       QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(600, 'x')));
    QVERIFY(writeBytes(path(QStringLiteral("locked.xlsx")), encryptedWorkbookBytes()));
    Rows rows = {productTitles(), {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), 1.0}};
    QVERIFY(writeXlsx(path(QStringLiteral("whole.xlsx")), rows));
    QFile whole(path(QStringLiteral("whole.xlsx")));
    QVERIFY(whole.open(QIODevice::ReadOnly));
    QVERIFY(writeBytes(path(QStringLiteral("cut.xlsx")), whole.readAll().left(int(whole.size() / 2))));

    QVERIFY(writeBytes(path(QStringLiteral("badindex.xlsx")),
                       zipBytes(xlsxParts("<row r=\"1\"><c r=\"B1\" t=\"s\"><v>0</v></c></row>"
                                          "<row r=\"2\"><c r=\"B2\" t=\"s\"><v>7</v></c></row>",
                                          "<si><t>客户名称</t></si>"))));

    QTest::newRow("shared string out of range") << path(QStringLiteral("badindex.xlsx"))
                                                << int(WorkbookReader::Status::Damaged) << "共享字符串（编号 7）不存在";
    QTest::newRow("no such file") << path(QStringLiteral("missing.xlsx")) << int(WorkbookReader::Status::NoFile)
                                  << "找不到文件";
    QTest::newRow("a folder") << m_dir.path() << int(WorkbookReader::Status::NoFile) << "找不到文件";
    QTest::newRow("empty path") << QString() << int(WorkbookReader::Status::NoFile) << "找不到文件";
    QTest::newRow("no workbook") << path(QStringLiteral("notes.bin")) << int(WorkbookReader::Status::NotWorkbook)
                                 << "不是可以导入的工作簿";
    QTest::newRow("text named xlsx") << path(QStringLiteral("text.xlsx")) << int(WorkbookReader::Status::Damaged)
                                     << "已损坏";
    QTest::newRow("zero bytes") << path(QStringLiteral("zero.xlsx")) << int(WorkbookReader::Status::Damaged)
                                << "已损坏";
    QTest::newRow("broken xls") << path(QStringLiteral("broken.xls")) << int(WorkbookReader::Status::Damaged)
                                << "已损坏";
    QTest::newRow("cut xlsx") << path(QStringLiteral("cut.xlsx")) << int(WorkbookReader::Status::Damaged)
                              << "已损坏";
    // Makes the .xls library read far past a buffer on its stack (found by fuzzing);
    // under the address sanitizer the reading process dies, and only it.
    QTest::newRow("xls overrunning its reader")
        << QStringLiteral(PIAOBAO_FUZZ_CORPUS "/fuzz_xls/crash-freexl-stack-overflow.xls")
        << int(WorkbookReader::Status::Damaged) << "已损坏";
    QTest::newRow("password") << path(QStringLiteral("locked.xlsx")) << int(WorkbookReader::Status::Password)
                              << "密码";
}

void TestMasterDataLogic::unreadableFiles()
{
    QFETCH(QString, file);
    QFETCH(int, status);
    QFETCH(QString, words);
    QString message;
    QCOMPARE(int(WorkbookReader::Read(file, &g_sheet, &message)), status);
    QVERIFY2(message.contains(words), qPrintable(message));
    QCOMPARE(g_sheet.rowCount(), 0);
}

void TestMasterDataLogic::templatesHoldTheTitleRow()
{
    const QString folder = path(QStringLiteral("tpl"));
    QVERIFY(MasterData::WriteImportTemplates(folder));
    const QStringList expected[] = {{"助记码", "客户名称", "联系人", "客户电话", "送货地址"},
                                    {"助记码", "产品名称", "单位", "单价", "备注"}};
    const QString files[] = {MasterData::CustomerTemplatePath(folder), MasterData::ProductTemplatePath(folder)};
    for (int i = 0; i < 2; ++i) {
        QVERIFY(files[i].endsWith(i == 0 ? QStringLiteral("导入客户信息模板.xlsx") : QStringLiteral("导入产品信息模板.xlsx")));
        QCOMPARE(WorkbookReader::Read(files[i], &g_sheet, &g_message), WorkbookReader::Status::Ok);
        QCOMPARE(g_sheet.rowCount(), 1);
        for (int c = 1; c <= 5; ++c)
            QCOMPARE(g_sheet.cell(0, c - 1), expected[i].at(c - 1));
    }
    // An existing template is left as the user changed it.
    QVERIFY(writeBytes(files[0], "changed"));
    QVERIFY(MasterData::WriteImportTemplates(folder));
    QFile kept(files[0]);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("changed"));
    kept.close();

    // On a full disk no template becomes an empty file; one left empty is written again.
    const QString full = path(QStringLiteral("full"));
    {
        FileSizeLimit limit(1024);
        QVERIFY(!MasterData::WriteImportTemplates(full));
    }
    QVERIFY(QDir(full).entryList(QDir::Files | QDir::Hidden).isEmpty());
    QVERIFY(writeBytes(MasterData::CustomerTemplatePath(full), ""));
    QVERIFY(MasterData::WriteImportTemplates(full));
    QCOMPARE(WorkbookReader::Read(MasterData::CustomerTemplatePath(full), &g_sheet, &g_message), WorkbookReader::Status::Ok);
}

void TestMasterDataLogic::collectCustomer_data()
{
    using Field = CustomerStore::Field;
    QTest::addColumn<QStringList>("typed"); // code, name, contact, phone, address
    QTest::addColumn<bool>("isNew");
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("stored");
    QTest::newRow("all empty") << QStringList{"", "", "", "", ""} << true << int(Field::Name) << "请填写客户名称！"
                               << QStringList();
    QTest::newRow("blank name") << QStringList{"c", "  ", "x", "1", "a"} << true << int(Field::Name)
                                << "请填写客户名称！" << QStringList();
    QTest::newRow("address before contact") << QStringList{"", "客户", "", "", ""} << true << int(Field::Address)
                                            << "请填写送货地址！" << QStringList();
    QTest::newRow("contact before phone") << QStringList{"", "客户", "", "", "地址"} << true << int(Field::RealName)
                                          << "请填写联系人！" << QStringList();
    QTest::newRow("blank phone") << QStringList{"", "客户", "张三", " ", "地址"} << true << int(Field::Phone)
                                 << "请填写客户电话！" << QStringList();
    QTest::newRow("NUL in the name") << QStringList{"", QStringLiteral("利达") + QChar(0) + QStringLiteral("五金"), "张三", "1", "地址"}
                                     << true << int(Field::Name) << "客户名称不能包含空字符（\\0）！" << QStringList();
    QTest::newRow("NUL in the phone") << QStringList{"", "利达", "张三", QStringLiteral("1") + QChar(0), "地址"} << true
                                      << int(Field::Phone) << "客户电话不能包含空字符（\\0）！" << QStringList();
    QTest::newRow("name taken in another letter case")
        << QStringList{"", " o'brien 商行", "张三", "1", "地址"} << true << int(Field::Name) << "客户名称已存在！"
        << QStringList();
    QTest::newRow("a changed customer may take a taken name")
        << QStringList{"", " o'brien 商行", "张三", "1", "地址"} << false << int(Field::None) << ""
        << QStringList{"", "o'brien 商行", "张三", "1", "地址"};
    QTest::newRow("trimmed, code optional") << QStringList{" K1 ", "  新客户 ", " 张三", "0571 ", " 杭州 "} << true
                                            << int(Field::None) << ""
                                            << QStringList{"K1", "新客户", "张三", "0571", "杭州"};
}

void TestMasterDataLogic::collectCustomer()
{
    QFETCH(QStringList, typed);
    QFETCH(bool, isNew);
    QFETCH(int, field);
    QFETCH(QString, message);
    QFETCH(QStringList, stored);
    TestDataFolder data;
    QVERIFY(data.ok());
    QVERIFY(MyHelper::InsertCustomer(QString(), QStringLiteral("O'Brien 商行"), QStringLiteral("李四"),
                                     QStringLiteral("2"), QStringLiteral("上海")));
    CustomerValues values;
    CustomerStore::Field named = CustomerStore::Field::Code;
    QString said;
    const bool ok = CustomerStore::CollectCustomer({typed.at(0), typed.at(1), typed.at(2), typed.at(3), typed.at(4)},
                                                   isNew, &values, &named, &said);
    QCOMPARE(ok, stored.size() == 5);
    QCOMPARE(int(named), field);
    if (ok)
        QCOMPARE((QStringList{values.code, values.name, values.realName, values.phone, values.address}), stored);
    else
        QCOMPARE(said, message);
}

void TestMasterDataLogic::collectProduct_data()
{
    using Field = ProductStore::Field;
    QTest::addColumn<QStringList>("typed"); // code, name, unit, price, remark
    QTest::addColumn<bool>("isNew");
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("stored");
    QTest::newRow("no name") << QStringList{"", "", "", "5", ""} << true << int(Field::Name) << "请填写名称！"
                             << QStringList();
    QTest::newRow("name before price") << QStringList{"", " ", "", "", ""} << true << int(Field::Name)
                                       << "请填写名称！" << QStringList();
    QTest::newRow("blank price") << QStringList{"", "螺母", "", "  ", ""} << true << int(Field::Price)
                                 << "请填写单价！" << QStringList();
    QTest::newRow("NUL in the remark") << QStringList{"", "螺母", "", "1", QString("a") + QChar(0)} << true
                                       << int(Field::Remark) << "备注不能包含空字符（\\0）！" << QStringList();
    QTest::newRow("name taken in another letter case") << QStringList{"", "LUOSI", "", "1", ""} << true
                                                       << int(Field::Name) << "产品名称已存在！" << QStringList();
    QTest::newRow("a changed product may take a taken name")
        << QStringList{"", "luosi ", "", "1", ""} << false << int(Field::None) << ""
        << QStringList{"", "luosi", "", "1", ""};
    QTest::newRow("the unit keeps its blanks") << QStringList{" LM ", "  螺母 ", " 盒 ", " 3", " it's "} << true
                                               << int(Field::None) << ""
                                               << QStringList{"LM", "螺母", " 盒 ", "3", "it's"};
    // Whether the price is a number is for the insert to say, through the data layer.
    QTest::newRow("a price that is no number passes") << QStringList{"", "减号", "", "-", ""} << true
                                                      << int(Field::None) << ""
                                                      << QStringList{"", "减号", "", "-", ""};
}

void TestMasterDataLogic::collectProduct()
{
    QFETCH(QStringList, typed);
    QFETCH(bool, isNew);
    QFETCH(int, field);
    QFETCH(QString, message);
    QFETCH(QStringList, stored);
    TestDataFolder data;
    QVERIFY(data.ok());
    QVERIFY(MyHelper::InsertProduct(QString(), QStringLiteral("luosi"), QString(), 1, QString()));
    ProductValues values;
    ProductStore::Field named = ProductStore::Field::Code;
    QString said;
    const bool ok = ProductStore::CollectProduct({typed.at(0), typed.at(1), typed.at(2), typed.at(3), typed.at(4)},
                                                 isNew, &values, &named, &said);
    QCOMPARE(ok, stored.size() == 5);
    QCOMPARE(int(named), field);
    if (ok)
        QCOMPARE((QStringList{values.code, values.name, values.unit, values.price, values.remark}), stored);
    else
        QCOMPARE(said, message);
}

void TestMasterDataLogic::collectName_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("isNew");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("result"); // the name stored, or the message
    QTest::newRow("blank") << "   " << true << false << "请填写名称！";
    QTest::newRow("blank rename") << "" << false << false << "请填写名称！";
    QTest::newRow("taken, blanks around") << "  箱" << true << false << "名称已存在: 箱";
    QTest::newRow("taken in another letter case") << "BOX" << true << false << "名称已存在: BOX";
    QTest::newRow("a rename may take a taken name") << " 箱 " << false << true << "箱";
    QTest::newRow("new, blanks around") << " 个 " << true << true << "个";
    QTest::newRow("quotes") << "it's" << true << true << "it's";
}

void TestMasterDataLogic::collectName()
{
    QFETCH(QString, typed);
    QFETCH(bool, isNew);
    QFETCH(bool, ok);
    QFETCH(QString, result);
    TestDataFolder data;
    QVERIFY(data.ok());
    QVERIFY(MyHelper::InsertName(QStringLiteral("tb_ProductUnit"), QStringLiteral("箱")));
    QVERIFY(MyHelper::InsertName(QStringLiteral("tb_ProductUnit"), QStringLiteral("box")));
    QString name;
    QString message;
    QCOMPARE(NameLists::CollectName(QStringLiteral("tb_ProductUnit"), typed, isNew, &name, &message), ok);
    QCOMPARE(ok ? name : message, result);
}

void TestMasterDataLogic::importCountsDuplicatesAgainstTheTableAsItGrows()
{
    TestDataFolder data;
    QVERIFY(data.ok());
    ErrorCatcher shell;
    QVERIFY(MyHelper::InsertProduct(QString(), QStringLiteral("Box"), QString(), 1, QString()));
    const QString file = path(QStringLiteral("dups.xlsx"));
    QVERIFY(writeXlsx(file, {productTitles(),
                             {QStringLiteral("1"), QStringLiteral("box"), QStringLiteral("个"), 2.0},
                             {QStringLiteral("2"), QStringLiteral("新品"), QStringLiteral("个"), 3.0},
                             {QStringLiteral("3"), QStringLiteral("新品"), QStringLiteral("箱"), 4.0},
                             {QStringLiteral("4"), QStringLiteral("NEW"), QStringLiteral("个"), 5.0},
                             {QStringLiteral("5"), QStringLiteral("new"), QStringLiteral("个"), 6.0}}));
    ImportJob job(ImportJob::Kind::Products);
    QString message;
    QVERIFY2(runImport(job, file, &message), qPrintable(message));
    QCOMPARE(job.dataRows(), 5);
    QCOMPARE(job.saved(), 2);
    QCOMPARE(job.repeated(), 3);
    QCOMPARE(job.failed(), 0);
    QCOMPARE(count(QStringLiteral("tb_Product")), 3);
    // The existing row is not changed by its duplicate.
    QSqlQuery q(ADOHelper::Database());
    QVERIFY(q.exec(QStringLiteral("select Price from tb_Product where Name='Box'")) && q.next());
    QCOMPARE(q.value(0).toDouble(), 1.0);
    QVERIFY(shell.errors.isEmpty());
}

void TestMasterDataLogic::importStoresTextExactly()
{
    TestDataFolder data;
    QVERIFY(data.ok());
    ErrorCatcher shell;
    const QString longText(5000, QChar(0x4E2D)); // 中 × 5000
    const QStringList customer = {QStringLiteral(" A'1 "), QStringLiteral("it's; drop table tb_Customer;--"),
                                  QStringLiteral("  张三  "), QStringLiteral("\"0571\" 888"), longText + QStringLiteral("😀")};
    const QString file = path(QStringLiteral("exact.xlsx"));
    QVariantList row;
    for (const QString& s : customer)
        row << s;
    QVERIFY(writeXlsx(file, {customerTitles(), row}));
    ImportJob job(ImportJob::Kind::Customers);
    QString message;
    QVERIFY2(runImport(job, file, &message), qPrintable(message));
    QCOMPARE(job.saved(), 1);
    QSqlQuery q(ADOHelper::Database());
    QVERIFY(q.exec(QStringLiteral("select Code, CustomerName, CustomerRealName, CustomerPhone, CustomerAddress "
                                  "from tb_Customer")));
    QVERIFY(q.next());
    for (int c = 0; c < 5; ++c)
        QCOMPARE(q.value(c).toString(), customer.at(c));
}

void TestMasterDataLogic::importPriceRule()
{
    TestDataFolder data;
    QVERIFY(data.ok());
    ErrorCatcher shell;
    const QString file = path(QStringLiteral("prices.csv"));
    // As text in a CSV every price meets the one rule.
    QVERIFY(writeCsv(file,
                     {productTitles(),
                      {QStringLiteral("a"), QStringLiteral("十二点五"), QStringLiteral("个"), QStringLiteral("12.5")},
                      {QStringLiteral("b"), QStringLiteral("空单价"), QStringLiteral("个"), QString()},
                      {QStringLiteral("c"), QStringLiteral("指数"), QStringLiteral("个"), QStringLiteral("1e3")},
                      {QStringLiteral("d"), QStringLiteral("逗号"), QStringLiteral("个"), QStringLiteral("12,5")},
                      {QStringLiteral("e"), QStringLiteral("负零"), QStringLiteral("个"), QStringLiteral("-0")},
                      {QStringLiteral("f"), QStringLiteral("带空格"), QStringLiteral("个"), QStringLiteral(" 7 ")},
                      // What a spreadsheet writes into a CSV for 1000 and -0.25 typed as
                      // 1e3 and -2.5e-1; .xlsx and .ods give these cells as plain numbers.
                      {QStringLiteral("g"), QStringLiteral("科学计数"), QStringLiteral("个"), QStringLiteral("1.00E+03")},
                      {QStringLiteral("h"), QStringLiteral("负指数"), QStringLiteral("个"), QStringLiteral("-2.5e-1")},
                      {QStringLiteral("i"), QStringLiteral("无穷"), QStringLiteral("个"), QStringLiteral("inf")}},
                     QStringLiteral("UTF-8")));
    ImportJob job(ImportJob::Kind::Products);
    QString message;
    QVERIFY2(runImport(job, file, &message), qPrintable(message));
    QCOMPARE(job.saved(), 6);
    QCOMPARE(job.failed(), 3);
    QCOMPARE(job.failures().at(0).row, 3);
    QCOMPARE(job.failures().at(0).reason, QStringLiteral("单价为空"));
    QVERIFY(job.failures().at(1).reason.contains(QStringLiteral("12,5")));
    QCOMPARE(job.failures().at(2).reason, QStringLiteral("单价“inf”不是数字"));
    QSqlQuery q(ADOHelper::Database());
    // The type of the stored value: SQLite keeps one per value, a server one per column.
    const QString typeOf = TestEngine::IsServer() ? QStringLiteral("pg_typeof(Price)::text") : QStringLiteral("typeof(Price)");
    QVERIFY(q.exec(QStringLiteral("select Name, Price, %1 from tb_Product order by ID").arg(typeOf)));
    const QList<QPair<QString, double>> expected = {{"十二点五", 12.5}, {"指数", 1000.0}, {"负零", 0.0},
                                                    {"带空格", 7.0},     {"科学计数", 1000.0}, {"负指数", -0.25}};
    for (const auto& e : expected) {
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), e.first);
        QCOMPARE(q.value(1).toDouble(), e.second);
        QVERIFY(q.value(2).toString() != QLatin1String("text")); // stored as a number
    }
    // The row failures are collected, not shown one box at a time.
    QVERIFY(shell.errors.isEmpty());
}

void TestMasterDataLogic::importCustomersEmptyRows()
{
    TestDataFolder data;
    QVERIFY(data.ok());
    ErrorCatcher shell;
    const QString file = path(QStringLiteral("gaps.xlsx"));
    QVERIFY(writeXlsx(file, {customerTitles(), {}, {QStringLiteral("x"), QStringLiteral("客户甲")}, {},
                             {QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QStringLiteral("F列")}}));
    ImportJob job(ImportJob::Kind::Customers);
    QString message;
    QVERIFY2(runImport(job, file, &message), qPrintable(message));
    // Rows 2 and 4 are empty inside the used range, row 5 has a cell beyond column E:
    // none of them has a name, so only 客户甲 is stored.
    QCOMPARE(job.dataRows(), 4);
    QCOMPARE(job.saved(), 1);
    QCOMPARE(job.repeated(), 0);
    QCOMPARE(job.failed(), 3);
    QCOMPARE(job.failures().at(0).row, 2);
    QCOMPARE(job.failures().at(0).reason, QStringLiteral("客户名称为空"));
    QCOMPARE(count(QStringLiteral("tb_Customer")), 1);
}

void TestMasterDataLogic::importNeverStoresARowWithoutAName_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("reason");
    QTest::newRow("customers") << int(ImportJob::Kind::Customers) << "tb_Customer" << "客户名称为空";
    QTest::newRow("products") << int(ImportJob::Kind::Products) << "tb_Product" << "产品名称为空";
}

void TestMasterDataLogic::importNeverStoresARowWithoutAName()
{
    QFETCH(int, kind);
    QFETCH(QString, table);
    QFETCH(QString, reason);
    TestDataFolder data;
    QVERIFY(data.ok());
    ErrorCatcher shell;
    // Whatever the reader makes of a file, a row without a name is not stored.
    const QString file = path(QStringLiteral("names.csv"));
    QVERIFY(writeCsv(file,
                     {productTitles(),
                      {QStringLiteral("a"), QString(), QStringLiteral("个"), QStringLiteral("1")},
                      {QStringLiteral("b"), QStringLiteral("  "), QStringLiteral("个"), QStringLiteral("2")},
                      {QStringLiteral("c"), QStringLiteral("有名称"), QStringLiteral("个"), QStringLiteral("3")}},
                     QStringLiteral("UTF-8")));
    ImportJob job{ImportJob::Kind(kind)};
    QString message;
    QVERIFY2(runImport(job, file, &message), qPrintable(message));
    QCOMPARE(job.saved(), 1);
    QCOMPARE(job.failed(), 2);
    QCOMPARE(job.failures().at(0).row, 2);
    QCOMPARE(job.failures().at(0).reason, reason);
    QCOMPARE(job.failures().at(1).row, 3);
    QCOMPARE(count(table), 1);
}

void TestMasterDataLogic::importTitleOnlyAndEmptySheet()
{
    TestDataFolder data;
    QVERIFY(data.ok());
    ErrorCatcher shell;
    const QString titleOnly = path(QStringLiteral("title.xlsx"));
    QVERIFY(writeXlsx(titleOnly, {productTitles()}));
    ImportJob job(ImportJob::Kind::Products);
    QString message;
    QVERIFY(runImport(job, titleOnly, &message));
    QCOMPARE(job.dataRows(), 0);
    QCOMPARE(job.saved() + job.failed() + job.repeated(), 0);

    const QString empty = path(QStringLiteral("empty.xlsx"));
    QVERIFY(writeXlsx(empty, {}));
    ImportJob second(ImportJob::Kind::Products);
    QVERIFY(!second.start(empty, &message));
    QVERIFY2(message.contains(QStringLiteral("空")), qPrintable(message));
    QCOMPARE(count(QStringLiteral("tb_Product")), 0);
}

void TestMasterDataLogic::importUnfinishedLeavesDatabaseUnchanged()
{
    TestDataFolder data;
    QVERIFY(data.ok());
    ErrorCatcher shell;
    const QString file = path(QStringLiteral("some.xlsx"));
    QVERIFY(writeXlsx(file, {productTitles(), {QString(), QStringLiteral("甲"), QString(), 1.0},
                             {QString(), QStringLiteral("乙"), QString(), 2.0}}));
    {
        ImportJob job(ImportJob::Kind::Products);
        QString message;
        QVERIFY(job.start(file, &message));
        job.step(1);
        QCOMPARE(job.saved(), 1);
    }
    QCOMPARE(count(QStringLiteral("tb_Product")), 0);
    // The database takes other work again afterwards.
    QVERIFY(MyHelper::InsertProduct(QString(), QStringLiteral("丙"), QString(), 3, QString()));
    QCOMPARE(count(QStringLiteral("tb_Product")), 1);
}

void TestMasterDataLogic::importGivenUpDeletesItsStoredBatches()
{
    TestDataFolder data;
    QVERIFY(data.ok());
    ErrorCatcher shell;
    QVERIFY(MyHelper::InsertProduct(QString(), QStringLiteral("已有"), QString(), 1, QString()));
    const QString file = path(QStringLiteral("three.xlsx"));
    QVERIFY(writeXlsx(file, {productTitles(), {QString(), QStringLiteral("甲"), QString(), 1.0},
                             {QString(), QStringLiteral("乙"), QString(), 2.0},
                             {QString(), QStringLiteral("丙"), QString(), 3.0}}));
    {
        ImportJob job(ImportJob::Kind::Products);
        job.setBatchMilliseconds(0); // every row a batch of its own
        QString message;
        QVERIFY(job.start(file, &message));
        QVERIFY(job.step(1));
        QVERIFY(job.step(1));
        QVERIFY(!job.batchOpen());
        QCOMPARE(count(QStringLiteral("tb_Product")), 3); // two batches stored
    }
    QCOMPARE(ADOHelper::GetList(QStringLiteral("select Name from tb_Product")), QStringList{QStringLiteral("已有")});

    // Finished, the same rows stay.
    ImportJob job(ImportJob::Kind::Products);
    job.setBatchMilliseconds(0);
    QString message;
    QVERIFY2(runImport(job, file, &message), qPrintable(message));
    QCOMPARE(job.saved(), 3);
    QCOMPARE(count(QStringLiteral("tb_Product")), 4);
    QVERIFY(shell.errors.isEmpty());
}

void TestMasterDataLogic::runnerImportsOnItsOwnConnection()
{
    TestDataFolder data;
    QVERIFY(data.ok());
    ErrorCatcher shell;
    const QString file = path(QStringLiteral("runner.xlsx"));
    QVERIFY(writeXlsx(file, {customerTitles(), {QStringLiteral("K1"), QStringLiteral("甲商行")},
                             {QStringLiteral("K2"), QStringLiteral("乙商行")}, {QStringLiteral("K3"), QStringLiteral("甲商行")}}));
    ImportRunner runner;
    QSignalSpy started(&runner, &ImportRunner::started);
    QSignalSpy finished(&runner, &ImportRunner::finished);
    QVERIFY(runner.start(ImportJob::Kind::Customers, file));
    QVERIFY(!runner.start(ImportJob::Kind::Customers, file)); // one at a time
    QVERIFY(finished.wait(60000));
    QCOMPARE(started.size(), 1);
    QCOMPARE(started.first().first().toInt(), 3);
    QVERIFY(!runner.isRunning());
    const ImportRunner::Outcome& outcome = runner.outcome();
    QVERIFY(outcome.started);
    QVERIFY2(outcome.saved, qPrintable(outcome.message));
    QCOMPARE(outcome.counts.saved, 2);
    QCOMPARE(outcome.counts.repeated, 1);
    QCOMPARE(outcome.counts.doneRows, 3);
    QCOMPARE(count(QStringLiteral("tb_Customer")), 2);
    // The run's connection is gone with it.
    QCOMPARE(QSqlDatabase::connectionNames(), QStringList{ADOHelper::ConnectionName()});

    // A workbook that cannot be read ends the run with the reader's message.
    QVERIFY(runner.start(ImportJob::Kind::Customers, path(QStringLiteral("nothing.xlsx"))));
    QVERIFY(finished.wait(60000));
    QVERIFY(!runner.outcome().started);
    QVERIFY2(runner.outcome().message.contains(QStringLiteral("找不到文件")), qPrintable(runner.outcome().message));
    QVERIFY(shell.errors.isEmpty());
}

void TestMasterDataLogic::runnerCancelledStoresNothing()
{
    TestDataFolder data;
    QVERIFY(data.ok());
    ErrorCatcher shell;
    Rows rows = {productTitles()};
    for (int i = 0; i < 3000; ++i)
        rows.append({QString(), QStringLiteral("产品%1").arg(i), QString(), double(i)});
    const QString file = path(QStringLiteral("many.xlsx"));
    QVERIFY(writeXlsx(file, rows));
    ImportRunner runner;
    runner.setBatchMilliseconds(0);
    QSignalSpy finished(&runner, &ImportRunner::finished);
    QVERIFY(runner.start(ImportJob::Kind::Products, file));
    QTRY_VERIFY_WITH_TIMEOUT(count(QStringLiteral("tb_Product")) > 0, 60000);
    runner.cancel();
    QVERIFY(finished.wait(60000));
    QVERIFY(runner.outcome().cancelled);
    QVERIFY(!runner.outcome().saved);
    QCOMPARE(count(QStringLiteral("tb_Product")), 0);
    QVERIFY(shell.errors.isEmpty());
}

void TestMasterDataLogic::failureSummaryListsFiftyRows()
{
    TestDataFolder data;
    QVERIFY(data.ok());
    ErrorCatcher shell;
    Rows rows = {productTitles()};
    for (int i = 0; i < 60; ++i)
        rows.append({QString(), QStringLiteral("无价%1").arg(i), QString(), QStringLiteral("abc")});
    const QString file = path(QStringLiteral("bad.xlsx"));
    QVERIFY(writeXlsx(file, rows));
    ImportJob job(ImportJob::Kind::Products);
    QString message;
    QVERIFY(runImport(job, file, &message));
    QCOMPARE(job.failed(), 60);
    const QString summary = job.failureSummary();
    QVERIFY(summary.contains(QStringLiteral("第 2 行：单价“abc”不是数字")));
    QVERIFY(summary.contains(QStringLiteral("第 51 行")));
    QVERIFY(!summary.contains(QStringLiteral("第 52 行")));
    QVERIFY(summary.contains(QStringLiteral("另有 10 行")));
    QVERIFY(!summary.contains(QStringLiteral(".xls ")));
}

void TestMasterDataLogic::xlsFormulaCellsAreNamedInTheSummary()
{
    TestDataFolder data;
    QVERIFY(data.ok());
    ErrorCatcher shell;
    ImportJob job(ImportJob::Kind::Products);
    QString message;
    QVERIFY(runImport(job, kFixtureDir + QStringLiteral("/formula.xls"), &message));
    QCOMPARE(job.saved(), 3);
    QCOMPARE(job.failed(), 1);
    const QString summary = job.failureSummary();
    QVERIFY2(summary.contains(QStringLiteral("第 5 行：单价为空")), qPrintable(summary));
    QVERIFY2(summary.contains(QStringLiteral("1 个公式单元格（第 5 行第 4 列）")), qPrintable(summary));

    // The same workbook without the formula has nothing to tell.
    ImportJob plain(ImportJob::Kind::Products);
    QVERIFY(runImport(plain, kFixtureDir + QStringLiteral("/products.xls"), &message));
    QCOMPARE(plain.repeated(), 3);
    QCOMPARE(plain.failureSummary(), QString());
}

void TestMasterDataLogic::xlsFormulaCellsGiveTheirSavedResult_data()
{
    // The records after the title row's cells: a formula with its saved result (and
    // the STRING record of a text result), and the text the reader must give.
    QTest::addColumn<QVector<XlsRecord>>("records");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("unsaved"); // formula cells left without a result
    const int r = 1, c = 3;
    QTest::newRow("=10/4") << QVector<XlsRecord>{xlsFormula(r, c, xlsNumberResult(2.5))} << "2.5" << 0;
    QTest::newRow("=1/3") << QVector<XlsRecord>{xlsFormula(r, c, xlsNumberResult(1.0 / 3))} << "0.333333333333333" << 0;
    QTest::newRow("=1E3") << QVector<XlsRecord>{xlsFormula(r, c, xlsNumberResult(1000))} << "1000" << 0;
    QTest::newRow("negative") << QVector<XlsRecord>{xlsFormula(r, c, xlsNumberResult(-0.25))} << "-0.25" << 0;
    QTest::newRow("text") << QVector<XlsRecord>{xlsFormula(r, c, xlsSpecialResult(0)), xlsString(QStringLiteral("螺丝 M6"))}
                          << "螺丝 M6" << 0;
    // A shared formula's record may stand between the formula and its text.
    QTest::newRow("text after a shared formula")
        << QVector<XlsRecord>{xlsFormula(r, c, xlsSpecialResult(0)), XlsRecord{0x04BC, QByteArray(10, '\0')},
                              xlsString(QStringLiteral("乙"))}
        << "乙" << 0;
    // A long text goes on in a CONTINUE record, which starts with a flag of its own:
    // here the rest is kept one byte a character.
    {
        XlsRecord string = xlsString(QStringLiteral("甲乙"));
        string.data[0] = 5; // five characters in all
        QTest::newRow("text continued")
            << QVector<XlsRecord>{xlsFormula(r, c, xlsSpecialResult(0)), string, XlsRecord{0x003C, QByteArray("\x00" "abc", 4)}}
            << "甲乙abc" << 0;
    }
    QTest::newRow("TRUE") << QVector<XlsRecord>{xlsFormula(r, c, xlsSpecialResult(1, 1))} << "TRUE" << 0;
    QTest::newRow("FALSE") << QVector<XlsRecord>{xlsFormula(r, c, xlsSpecialResult(1, 0))} << "FALSE" << 0;
    QTest::newRow("#DIV/0!") << QVector<XlsRecord>{xlsFormula(r, c, xlsSpecialResult(2, 0x07))} << "#DIV/0!" << 0;
    QTest::newRow("#N/A") << QVector<XlsRecord>{xlsFormula(r, c, xlsSpecialResult(2, 0x2A))} << "#N/A" << 0;
    // What a program writes that computes nothing: no result, named to the user.
    QTest::newRow("nothing saved") << QVector<XlsRecord>{xlsFormula(r, c, xlsSpecialResult(3))} << "" << 1;
    QTest::newRow("text record missing")
        << QVector<XlsRecord>{xlsFormula(r, c, xlsSpecialResult(0)), xlsNumber(r, 4, 7)} << "" << 1;
}

void TestMasterDataLogic::xlsFormulaCellsGiveTheirSavedResult()
{
    QFETCH(QVector<XlsRecord>, records);
    QFETCH(QString, expected);
    QFETCH(int, unsaved);
    QVector<XlsRecord> cells = {xlsLabel(0, 0, 0), xlsLabel(1, 1, 1)};
    cells += records;
    const QString file = path(QStringLiteral("formula-result.xls"));
    QVERIFY(writeBytes(file, xlsBytes({QStringLiteral("单价"), QStringLiteral("公式")}, cells, 2, 5)));
    WorkbookSheet sheet;
    QString message;
    QCOMPARE(WorkbookReader::Read(file, &sheet, &message), WorkbookReader::Status::Ok);
    QCOMPARE(sheet.cell(0, 0), QStringLiteral("单价"));
    QCOMPARE(sheet.cell(1, 1), QStringLiteral("公式"));
    QCOMPARE(sheet.cell(1, 3), expected);
    QCOMPARE(sheet.formulaCells, unsaved);
}

void TestMasterDataLogic::xlsFormulaPriceImports()
{
    // A price =10/4 in an .xls failed its row as empty.
    TestDataFolder data;
    QVERIFY(data.ok());
    ErrorCatcher shell;
    const QString file = path(QStringLiteral("formula-price.xls"));
    const QStringList strings = {QStringLiteral("产品名称"), QStringLiteral("单价"), QStringLiteral("公式螺丝"),
                                 QStringLiteral("公式名称")};
    QVERIFY(writeBytes(file, xlsBytes(strings,
                                      {xlsLabel(0, 1, 0), xlsLabel(0, 3, 1), xlsLabel(1, 1, 2),
                                       xlsFormula(1, 3, xlsNumberResult(2.5)),
                                       xlsFormula(2, 1, xlsSpecialResult(0)), xlsString(QStringLiteral("公式名称")),
                                       xlsNumber(2, 3, 4)},
                                      3, 5)));
    ImportJob job(ImportJob::Kind::Products);
    QString message;
    QVERIFY2(runImport(job, file, &message), qPrintable(message));
    QCOMPARE(job.saved(), 2);
    QCOMPARE(job.failed(), 0);
    QCOMPARE(job.failureSummary(), QString());
    QCOMPARE(ADOHelper::GetList("select Price from tb_Product where Name = ?", {QStringLiteral("公式螺丝")}).value(0).toDouble(),
             2.5);
    QCOMPARE(ADOHelper::GetList("select Price from tb_Product where Name = ?", {QStringLiteral("公式名称")}).value(0).toDouble(),
             4.0);
}

QTEST_GUILESS_MAIN(TestMasterDataLogic)
#include "tst_masterdatalogic.moc"
