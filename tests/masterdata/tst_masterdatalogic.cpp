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
}

// Qt Test runs each private slot in declaration order, feeding every foo slot the rows its
// foo_data slot adds. The imports and the templates go through real files in m_dir, and the store
// checks go against a TestDataFolder set up afresh for each row.
class TestMasterDataLogic : public QObject
{
    Q_OBJECT

private:
    // One temporary folder for the whole object. Files a _data slot writes there are still present
    // when the matching test slot runs, and QTemporaryDir removes the folder when the object is
    // destroyed.
    QTemporaryDir m_dir;
    // Every generated workbook goes through here, so rows that use the same name (such as
    // other.xlsx) overwrite one another's file.
    QString path(const QString& name) const { return m_dir.filePath(name); }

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
};

// Each row gives the typed text, whether ProductStore::ParsePrice must accept it, and the value it
// must produce. The value column is ignored for refused rows.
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
    // The expected 0.0 alone cannot tell zero from minus zero, so parsePrice also checks the sign
    // of the result.
    QTest::newRow("minus zero") << "-0" << true << 0.0;
    // The exponent form a spreadsheet writes into a CSV: read digit for digit.
    QTest::newRow("exponent") << "1e3" << true << 1000.0;
    QTest::newRow("exponent as Calc writes it") << "1.00E+03" << true << 1000.0;
    QTest::newRow("negative exponent") << "-2.5e-1" << true << -0.25;
    QTest::newRow("exponent past the digits") << "1.5E-3" << true << 0.0015;
    QTest::newRow("exponent inside the digits") << "12.345e1" << true << 123.45;
    QTest::newRow("exponent of a point alone") << ".5e1" << true << 5.0;
    QTest::newRow("exponent zero") << "7E0" << true << 7.0;
    // Exponent rows that are refused: a bare e, a lone sign after it, no mantissa, two exponents
    // or a fractional exponent.
    QTest::newRow("exponent without digits") << "1e" << false << 0.0;
    QTest::newRow("exponent sign alone") << "1e+" << false << 0.0;
    QTest::newRow("exponent without mantissa") << "e3" << false << 0.0;
    QTest::newRow("two exponents") << "1e3e4" << false << 0.0;
    QTest::newRow("fractional exponent") << "1e3.5" << false << 0.0;
    // The value overflows a double, so the parser must refuse it rather than return infinity.
    QTest::newRow("exponent beyond a double") << "1e400" << false << 0.0;
    // The exponent's value is only 3, yet four exponent digits are refused, so the rule is about
    // how many digits are written, not how large the exponent is.
    QTest::newRow("exponent of four digits") << "1e0003" << false << 0.0;
    QTest::newRow("infinity") << "inf" << false << 0.0;
    QTest::newRow("infinity spelt out") << "Infinity" << false << 0.0;
    QTest::newRow("not a number") << "nan" << false << 0.0;
    QTest::newRow("hexadecimal") << "0x10" << false << 0.0;
    QTest::newRow("hexadecimal float") << "0x1p3" << false << 0.0;
    // Only a point is taken as the decimal separator; a comma fails whatever the locale.
    QTest::newRow("decimal comma") << "12,5" << false << 0.0;
    // A leading minus is accepted (see "negative") but a leading plus is not.
    QTest::newRow("plus sign") << "+5" << false << 0.0;
    QTest::newRow("empty") << "" << false << 0.0;
    QTest::newRow("lone minus") << "-" << false << 0.0;
    QTest::newRow("lone point") << "." << false << 0.0;
    QTest::newRow("minus point") << "-." << false << 0.0;
    QTest::newRow("two points") << "1.2.3" << false << 0.0;
    // Digits outside ASCII are refused, so only the plain digits 0 to 9 count.
    QTest::newRow("full-width digits") << "１２" << false << 0.0;
    QTest::newRow("currency") << "¥5" << false << 0.0;
    QTest::newRow("text") << "abc" << false << 0.0;
}

// Passes the text straight to ParsePrice and compares the returned flag with the row.
void TestMasterDataLogic::parsePrice()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(double, value);
    // Starts at 99 so that a call returning true without writing the output shows up as a
    // mismatch.
    double parsed = 99;
    QCOMPARE(ProductStore::ParsePrice(text, &parsed), ok);
    if (ok) {
        // QCOMPARE on doubles treats 0.0 and -0.0 as equal, which is why the sign is checked
        // separately below.
        QCOMPARE(parsed, value);
        if (value == 0.0)
            QVERIFY(!std::signbit(parsed)); // "-0" must not become a negative zero
    }
}

// Each row gives a double and the exact text WorkbookSheet::NumberText must produce: plain decimal
// digits with no exponent and no trailing zeros.
void TestMasterDataLogic::numberText_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("12.5") << 12.5 << "12.5";
    QTest::newRow("3") << 3.0 << "3";
    QTest::newRow("0.1") << 0.1 << "0.1";
    // Negative zero prints as "0", with no sign.
    QTest::newRow("negative zero") << -0.0 << "0";
    // Large values are written out in full rather than as 1e+20.
    QTest::newRow("large") << 1e20 << "100000000000000000000";
    // Small values get leading zeros instead of an exponent.
    QTest::newRow("small") << 1e-7 << "0.0000001";
    QTest::newRow("fifteen digits") << 1234567.891 << "1234567.891";
}

void TestMasterDataLogic::numberText()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(WorkbookSheet::NumberText(value), text);
}

// Writes the same title and product rows into an xlsx file and three CSV encodings under m_dir.
// The xls and ods rows use prepared files from kFixtureDir, and every kind must read back as
// identical text.
void TestMasterDataLogic::sameRowsFromEveryKind_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("kind");
    Rows rows = standardProductRows();
    // With the title row prepended, each file holds four rows: titles and three products.
    rows.prepend(productTitles());
    QVERIFY(writeXlsx(path(QStringLiteral("std.xlsx")), rows));
    QVERIFY(writeCsv(path(QStringLiteral("std-utf8.csv")), rows, QStringLiteral("UTF-8")));
    QVERIFY(writeCsv(path(QStringLiteral("std-bom.csv")), rows, QStringLiteral("UTF-8-BOM")));
    QVERIFY(writeCsv(path(QStringLiteral("std-gb18030.csv")), rows, QStringLiteral("GB18030")));
    // The same xlsx under a wrong name is still read by its content.
    QFile::copy(path(QStringLiteral("std.xlsx")), path(QStringLiteral("renamed.xls")));
    // The expected kind is carried as int so the test column needs no metatype for the enum, and
    // it is compared as int.
    QTest::newRow("xlsx") << path(QStringLiteral("std.xlsx")) << int(WorkbookSheet::Kind::Xlsx);
    QTest::newRow("xlsx named .xls") << path(QStringLiteral("renamed.xls")) << int(WorkbookSheet::Kind::Xlsx);
    QTest::newRow("xls") << kFixtureDir + QStringLiteral("/products.xls") << int(WorkbookSheet::Kind::Xls);
    QTest::newRow("ods") << kFixtureDir + QStringLiteral("/products.ods") << int(WorkbookSheet::Kind::Ods);
    QTest::newRow("csv utf-8") << path(QStringLiteral("std-utf8.csv")) << int(WorkbookSheet::Kind::Csv);
    QTest::newRow("csv utf-8 bom") << path(QStringLiteral("std-bom.csv")) << int(WorkbookSheet::Kind::Csv);
    QTest::newRow("csv gb18030") << path(QStringLiteral("std-gb18030.csv")) << int(WorkbookSheet::Kind::Csv);
}

// Reads one file into the shared g_sheet and checks its kind, its size and every cell against a
// single expected table.
void TestMasterDataLogic::sameRowsFromEveryKind()
{
    QFETCH(QString, file);
    QFETCH(int, kind);
#ifdef Q_OS_WIN
    // On Windows the row is skipped when the code page tested here is missing, because the emoji
    // in the rows cannot be encoded otherwise.
    if (QByteArray(QTest::currentDataTag()) == "csv gb18030" && !::IsValidCodePage(54936))
        QSKIP("this system has GBK but not GB18030 (Wine): the rows' emoji is not in GBK");
#endif
    QString message;
    // The message goes to a local that is never checked; only the Ok status matters here.
    QCOMPARE(WorkbookReader::Read(file, &g_sheet, &message), WorkbookReader::Status::Ok);
    QCOMPARE(int(g_sheet.kind), kind);
    QCOMPARE(g_sheet.rowCount(), 4);
    // The expected cells cover what must survive every format unchanged: blanks around a name, an
    // empty code, apostrophes, double quotes, a semicolon and an emoji. Prices must come back as
    // the same text in each kind, for example "3" rather than "3.0".
    const QStringList expected[] = {
        {"助记码", "产品名称", "单位", "单价", "备注"},
        {"A01", "螺丝 M6", "盒", "12.5", "it's ok"},
        {"", "  两边有空格  ", "个", "3", "含;分号"},
        {"B'2", "Quote \"双引号\"", "箱", "0.1", "😀 表情"},
    };
    // The loops count from 1 but index from 0, so r and c are one ahead of the cell coordinates.
    for (int r = 1; r <= 4; ++r)
        for (int c = 1; c <= 5; ++c)
            QCOMPARE(g_sheet.cell(r - 1, c - 1), expected[r - 1].at(c - 1));
    // Reading outside the sheet gives a null QString rather than failing.
    QCOMPARE(g_sheet.cell(4, 0), QString()); // past the last row
    QCOMPARE(g_sheet.cell(1, 5), QString()); // past the last column
    // g_sheet is shared by all the slots, so it is emptied here and clear() must bring rowCount
    // back to 0.
    g_sheet.clear();
    QCOMPARE(g_sheet.rowCount(), 0);
}

// Formula cells written with libxlsxwriter carry a cached result, and the reader must return that
// result as the cell text.
void TestMasterDataLogic::xlsxFormulaCellsGiveTheirResult()
{
    const QString file = path(QStringLiteral("formula.xlsx"));
    // The C library takes a byte string, so WorkbookFileName converts the QString path before the
    // workbook is opened.
    lxw_workbook* wb = workbook_new(WorkbookFileName(file).constData());
    lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
    worksheet_write_string(ws, 0, 0, "名称", nullptr);
    // Cell D2 holds =2*3 with its cached number 6, which must read back as "6".
    worksheet_write_formula_num(ws, 1, 3, "=2*3", nullptr, 6);
    // Cell B2 holds a string formula whose cached result is the joined text.
    worksheet_write_formula_str(ws, 1, 1, "=\"螺\"&\"丝\"", nullptr, "螺丝");
    QCOMPARE(workbook_close(wb), LXW_NO_ERROR);
    QCOMPARE(WorkbookReader::Read(file, &g_sheet, &g_message), WorkbookReader::Status::Ok);
    // Only A1 in row 0 and the two formula cells in row 1 are written, so the sheet has exactly
    // two rows.
    QCOMPARE(g_sheet.rowCount(), 2);
    QCOMPARE(g_sheet.cell(1, 3), QStringLiteral("6"));
    QCOMPARE(g_sheet.cell(1, 1), QStringLiteral("螺丝"));
    QCOMPARE(g_sheet.formulaCells, 0); // only .xls loses them
}

// Each row is an xlsx package assembled by hand with xlsxParts and zipBytes, laid out the way
// other writers produce it. The customer name is expected in B2 and the text of D2 in price.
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
    // The third xlsxParts argument names the sheet by a path with a leading slash, which must be
    // resolved from the package root. The t="str" cell must give its value "3" as text.
    QTest::newRow("sheet named by an absolute path")
        << zipBytes(xlsxParts("<row r=\"1\"><c r=\"B1\" t=\"s\"><v>0</v></c></row>"
                              "<row r=\"2\"><c r=\"B2\" t=\"s\"><v>1</v></c><c r=\"D2\" t=\"str\"><v>3</v></c></row>",
                              "<si><t>客户名称</t></si><si><t>李四</t></si>", "/xl/worksheets/sheet1.xml"))
        << QStringLiteral("李四") << QStringLiteral("3");
    // The rPh element holds a phonetic reading that must not be appended to the shared string. A
    // boolean cell with value 1 must read as "TRUE".
    QTest::newRow("phonetic runs left out")
        << zipBytes(xlsxParts("<row r=\"1\"><c r=\"B1\" t=\"s\"><v>0</v></c></row>"
                              "<row r=\"2\"><c r=\"B2\" t=\"s\"><v>1</v></c><c r=\"D2\" t=\"b\"><v>1</v></c></row>",
                              "<si><t>名称</t></si><si><r><t>東京</t></r><rPh sb=\"0\" eb=\"2\"><t>トウキョウ</t></rPh></si>"))
        << QStringLiteral("東京") << QStringLiteral("TRUE");
}

// Every row writes to the same other.xlsx, replacing the previous row's file.
void TestMasterDataLogic::xlsxFromOtherWriters()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, name);
    QFETCH(QString, price);
    // Each row writes to the same fixed file name.
    const QString file = path(QStringLiteral("other.xlsx"));
    QVERIFY(writeBytes(file, bytes));
    QString message;
    QCOMPARE(WorkbookReader::Read(file, &g_sheet, &message), WorkbookReader::Status::Ok);
    // Each package has rows 1 and 2 only, so the reader must not add rows.
    QCOMPARE(g_sheet.rowCount(), 2);
    QCOMPARE(g_sheet.cell(1, 1), name);
    QCOMPARE(g_sheet.cell(1, 3), price);
    g_sheet.clear();
}

// Each row gives a file name, the file's bytes, and the words that must end the refusal message.
// The limits these rows reach are a 32767-character cell, 1048576 rows, 16384 columns, 200 MB of
// inflated content and 16 million characters per sheet.
void TestMasterDataLogic::limitsRefuseTheFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("words");
    // One filled cell, reused by the repeat rows below.
    const QByteArray cell = "<table:table-cell office:value-type=\"string\"><text:p>甲</text:p></table:table-cell>";
    // One text:s element asks for two billion blanks in a single cell, which must be refused at
    // the cell-length limit.
    QTest::newRow("ods blanks counted in billions")
        << "blanks.ods"
        << zipBytes(odsParts("<table:table-row><table:table-cell office:value-type=\"string\"><text:p>a"
                             "<text:s text:c=\"2000000000\"/></text:p></table:table-cell></table:table-row>"))
        << "单元格文字超过 32767 个字符";
    // A filled row repeated two billion times would place content past row 1048576.
    QTest::newRow("ods filled row repeated past the sheet")
        << "rows.ods" << zipBytes(odsParts("<table:table-row table:number-rows-repeated=\"2000000000\">" + cell
                                           + "</table:table-row>"))
        << "行数超过 1048576 行";
    // Empty repeated rows alone are accepted (see odsEmptyRepeatsToTheSheetEnd), but they still
    // advance the row count, so the filled row after them lands past the limit.
    QTest::newRow("ods filled row after empty repeats")
        << "far.ods"
        << zipBytes(odsParts("<table:table-row table:number-rows-repeated=\"2000000000\"><table:table-cell/></table:table-row>"
                             "<table:table-row>" + cell + "</table:table-row>"))
        << "行数超过 1048576 行";
    // A filled cell repeated two billion times runs past column 16384.
    QTest::newRow("ods filled cell repeated past the columns")
        << "columns.ods"
        << zipBytes(odsParts("<table:table-row><table:table-cell table:number-columns-repeated=\"2000000000\" "
                             "office:value-type=\"string\"><text:p>甲</text:p></table:table-cell></table:table-row>"))
        << "列数超过 16384 列";
    // 40000 characters is over the 32767 limit, and the limit applies to shared strings.
    QTest::newRow("xlsx long shared string")
        << "long.xlsx"
        << zipBytes(xlsxParts("<row r=\"1\"><c r=\"B1\" t=\"s\"><v>0</v></c></row>",
                              "<si><t>" + QByteArray(40000, 'x') + "</t></si>"))
        << "单元格文字超过 32767 个字符";
    // 32768 characters is exactly one past the cell limit, so this row tests the boundary.
    QTest::newRow("xlsx long inline string")
        << "inline.xlsx"
        << zipBytes(xlsxParts("<row r=\"1\"><c r=\"B1\" t=\"inlineStr\"><is><t>" + QByteArray(32768, 'y')
                              + "</t></is></c></row>"))
        << "单元格文字超过 32767 个字符";
    // Row 1048577 is one past the last allowed row.
    QTest::newRow("xlsx row past the sheet")
        << "deep.xlsx"
        << zipBytes(xlsxParts("<row r=\"1048577\"><c r=\"B1048577\" t=\"inlineStr\"><is><t>a</t></is></c></row>"))
        << "行数超过 1048576 行";
    // A part that declares gigabytes is refused before anything is inflated.
    QVector<ZipPart> declared = xlsxParts("<row r=\"1\"><c r=\"B1\" t=\"s\"><v>0</v></c></row>", "<si><t>a</t></si>");
    // Only the size recorded in the zip entry is large; the data itself is small, so the refusal
    // must come from reading that header.
    declared.last().declaredSize = 2000000000;
    QTest::newRow("xlsx part declaring 2 GB") << "declared.xlsx" << zipBytes(declared) << "解压后的内容超过 200 MB";
    // One that declares little and inflates to more is stopped at the limit.
    QVector<ZipPart> lying = xlsxParts("<row r=\"1\"><c r=\"B1\" t=\"s\"><v>0</v></c></row>", "<si><t>a</t></si>");
    // The part is filled with 1 MiB of blanks, and repeat 201 yields 201 MiB. That is past the 200
    // MB limit while the entry declares only 1000 bytes, so the reader has to count what it
    // actually inflates.
    lying.last().data = QByteArray(1024 * 1024, ' ');
    lying.last().repeat = 201;
    lying.last().declaredSize = 1000;
    QTest::newRow("xlsx part inflating past its size") << "lying.xlsx" << zipBytes(lying) << "解压后的内容超过 200 MB";
    // One long shared string named from thousands of cells: each cell is a copy.
    QByteArray manyCells;
    // 420 rows of 5 cells is 2100 cells, each naming the single 30000-character string. Every cell
    // is under the cell limit, but together they hold 2100 × 30000 = 63,000,000 characters, past
    // the 16 million per sheet.
    for (int row = 1; row <= 420; ++row) {
        manyCells += "<row r=\"" + QByteArray::number(row) + "\">";
        for (const char* column : {"A", "B", "C", "D", "E"})
            manyCells += QByteArray("<c r=\"") + column + QByteArray::number(row) + "\" t=\"s\"><v>0</v></c>";
        manyCells += "</row>";
    }
    QTest::newRow("xlsx one string in every cell")
        << "copies.xlsx" << zipBytes(xlsxParts(manyCells, "<si><t>" + QByteArray(30000, 'w') + "</t></si>"))
        << "工作表的文字总量超过 1600 万个字符";
    // A CSV title line followed by one 32768-character cell, one past the limit.
    QTest::newRow("csv long cell") << "long.csv" << QByteArray("名称\r\n" + QByteArray(32768, 'z') + "\r\n")
                                   << "单元格文字超过 32767 个字符";
}

// Writes the row's bytes, expects TooLarge and compares the whole message. The message carries the
// file path with native separators followed by the row's limit words.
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
    // A refused file must leave nothing in the sheet, not even the rows read before the limit was
    // hit.
    QCOMPARE(g_sheet.rowCount(), 0);
}

// The file has one title cell, then empty cells repeated across two billion columns and an empty
// row repeated two billion times, and it must read as a one-row sheet.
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
    // Trailing empty repeats add no rows, so only the title row counts.
    QCOMPARE(g_sheet.rowCount(), 1);
    QCOMPARE(g_sheet.cell(0, 0), QStringLiteral("名称"));
    g_sheet.clear();
}

// Writes the damaged and foreign files into m_dir. Each row gives the expected status as int and
// words the message must contain.
void TestMasterDataLogic::unreadableFiles_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("words");
    // The explicit length 10 takes exactly the three control bytes and " binary".
    QVERIFY(writeBytes(path(QStringLiteral("notes.bin")), QByteArray("\x01\x02\x03 binary", 10)));
    QVERIFY(writeBytes(path(QStringLiteral("text.xlsx")), "just some text"));
    QVERIFY(writeBytes(path(QStringLiteral("zero.xlsx")), QByteArray()));
    // Eight header bytes followed by 600 filler bytes, under an .xls name.
    QVERIFY(writeBytes(path(QStringLiteral("broken.xls")),
                       QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(600, 'x')));
    // A password-protected workbook from the fixtures; it must be reported as needing a password,
    // not as damaged.
    QVERIFY(writeBytes(path(QStringLiteral("locked.xlsx")), encryptedWorkbookBytes()));
    Rows rows = {productTitles(), {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), 1.0}};
    QVERIFY(writeXlsx(path(QStringLiteral("whole.xlsx")), rows));
    QFile whole(path(QStringLiteral("whole.xlsx")));
    QVERIFY(whole.open(QIODevice::ReadOnly));
    // Keeps only the first half of a valid workbook, so the zip is cut off partway.
    QVERIFY(writeBytes(path(QStringLiteral("cut.xlsx")), whole.readAll().left(int(whole.size() / 2))));

    // Cell B2 refers to shared string 7 while only string 0 exists, so the message must name the
    // missing index.
    QVERIFY(writeBytes(path(QStringLiteral("badindex.xlsx")),
                       zipBytes(xlsxParts("<row r=\"1\"><c r=\"B1\" t=\"s\"><v>0</v></c></row>"
                                          "<row r=\"2\"><c r=\"B2\" t=\"s\"><v>7</v></c></row>",
                                          "<si><t>客户名称</t></si>"))));

    QTest::newRow("shared string out of range") << path(QStringLiteral("badindex.xlsx"))
                                                << int(WorkbookReader::Status::Damaged) << "共享字符串（编号 7）不存在";
    QTest::newRow("no such file") << path(QStringLiteral("missing.xlsx")) << int(WorkbookReader::Status::NoFile)
                                  << "找不到文件";
    // A folder and an empty path both count as a missing file.
    QTest::newRow("a folder") << m_dir.path() << int(WorkbookReader::Status::NoFile) << "找不到文件";
    QTest::newRow("empty path") << QString() << int(WorkbookReader::Status::NoFile) << "找不到文件";
    // Content in no known format under an unknown name is NotWorkbook. Under an .xlsx name, as in
    // the next row, the same kind of content counts as Damaged.
    QTest::newRow("no workbook") << path(QStringLiteral("notes.bin")) << int(WorkbookReader::Status::NotWorkbook)
                                 << "不是可以导入的工作簿";
    QTest::newRow("text named xlsx") << path(QStringLiteral("text.xlsx")) << int(WorkbookReader::Status::Damaged)
                                     << "已损坏";
    // An empty file is Damaged, not NotWorkbook.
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

// Only part of the message is checked, via contains(), and the full message is printed when the
// check fails.
void TestMasterDataLogic::unreadableFiles()
{
    QFETCH(QString, file);
    QFETCH(int, status);
    QFETCH(QString, words);
    QString message;
    QCOMPARE(int(WorkbookReader::Read(file, &g_sheet, &message)), status);
    QVERIFY2(message.contains(words), qPrintable(message));
    // Each failure must also leave g_sheet empty.
    QCOMPARE(g_sheet.rowCount(), 0);
}

// Both import templates must read back as one title row of five columns. A template that already
// exists is left alone, and a failed write leaves no file behind.
void TestMasterDataLogic::templatesHoldTheTitleRow()
{
    const QString folder = path(QStringLiteral("tpl"));
    QVERIFY(MasterData::WriteImportTemplates(folder));
    const QStringList expected[] = {{"助记码", "客户名称", "联系人", "客户电话", "送货地址"},
                                    {"助记码", "产品名称", "单位", "单价", "备注"}};
    const QString files[] = {MasterData::CustomerTemplatePath(folder), MasterData::ProductTemplatePath(folder)};
    for (int i = 0; i < 2; ++i) {
        // The files go by fixed Chinese names inside the given folder.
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
    if (!FileSizeLimit::kAvailable)
        return;
    const QString full = path(QStringLiteral("full"));
    {
        // The limit lasts only for this block, so the checks below run with normal writes again.
        FileSizeLimit limit(1024);
        QVERIFY(!MasterData::WriteImportTemplates(full));
    }
    // Not even a hidden or temporary file may remain after the failed write.
    QVERIFY(QDir(full).entryList(QDir::Files | QDir::Hidden).isEmpty());
    // An empty customer template counts as missing: WriteImportTemplates must rewrite it into a
    // readable workbook.
    QVERIFY(writeBytes(MasterData::CustomerTemplatePath(full), ""));
    QVERIFY(MasterData::WriteImportTemplates(full));
    QCOMPARE(WorkbookReader::Read(MasterData::CustomerTemplatePath(full), &g_sheet, &g_message), WorkbookReader::Status::Ok);
}

// Each row gives the five typed fields, whether the customer is new, and the field and message
// CollectCustomer must report. An empty stored list means the call must fail, and five entries are
// the cleaned values it must return.
void TestMasterDataLogic::collectCustomer_data()
{
    using Field = CustomerStore::Field;
    QTest::addColumn<QStringList>("typed"); // code, name, contact, phone, address
    QTest::addColumn<bool>("isNew");
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("stored");
    // The checks run in a fixed order: name, then address, then contact, then phone. For example,
    // with only a name filled the address is reported first.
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
    // A NUL character inside a field is refused and names that field.
    QTest::newRow("NUL in the name") << QStringList{"", QStringLiteral("利达") + QChar(0) + QStringLiteral("五金"), "张三", "1", "地址"}
                                     << true << int(Field::Name) << "客户名称不能包含空字符（\\0）！" << QStringList();
    QTest::newRow("NUL in the phone") << QStringList{"", "利达", "张三", QStringLiteral("1") + QChar(0), "地址"} << true
                                      << int(Field::Phone) << "客户电话不能包含空字符（\\0）！" << QStringList();
    // The seeded "O'Brien 商行" matches " o'brien 商行" once it is trimmed and compared without regard
    // to letter case. The apostrophe must also pass through the lookup.
    QTest::newRow("name taken in another letter case")
        << QStringList{"", " o'brien 商行", "张三", "1", "地址"} << true << int(Field::Name) << "客户名称已存在！"
        << QStringList();
    // When isNew is false the duplicate check is skipped, and the name is stored trimmed.
    QTest::newRow("a changed customer may take a taken name")
        << QStringList{"", " o'brien 商行", "张三", "1", "地址"} << false << int(Field::None) << ""
        << QStringList{"", "o'brien 商行", "张三", "1", "地址"};
    // Every field is trimmed, and an empty code is accepted.
    QTest::newRow("trimmed, code optional") << QStringList{" K1 ", "  新客户 ", " 张三", "0571 ", " 杭州 "} << true
                                            << int(Field::None) << ""
                                            << QStringList{"K1", "新客户", "张三", "0571", "杭州"};
}

// Each row gets a fresh TestDataFolder holding one customer, so duplicates are checked against
// that single entry.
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
    // Starts at Code so that a successful call must set it to None.
    CustomerStore::Field named = CustomerStore::Field::Code;
    QString said;
    const bool ok = CustomerStore::CollectCustomer({typed.at(0), typed.at(1), typed.at(2), typed.at(3), typed.at(4)},
                                                   isNew, &values, &named, &said);
    // Success is expected exactly when the row lists five stored values.
    QCOMPARE(ok, stored.size() == 5);
    QCOMPARE(int(named), field);
    if (ok)
        QCOMPARE((QStringList{values.code, values.name, values.realName, values.phone, values.address}), stored);
    else
        QCOMPARE(said, message);
}

// Same layout as collectCustomer_data, with product fields.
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
    // Name is checked before price, so a blank name is reported even though the price is also
    // blank.
    QTest::newRow("name before price") << QStringList{"", " ", "", "", ""} << true << int(Field::Name)
                                       << "请填写名称！" << QStringList();
    QTest::newRow("blank price") << QStringList{"", "螺母", "", "  ", ""} << true << int(Field::Price)
                                 << "请填写单价！" << QStringList();
    QTest::newRow("NUL in the remark") << QStringList{"", "螺母", "", "1", QString("a") + QChar(0)} << true
                                       << int(Field::Remark) << "备注不能包含空字符（\\0）！" << QStringList();
    // The seeded product is "luosi", so "LUOSI" counts as taken.
    QTest::newRow("name taken in another letter case") << QStringList{"", "LUOSI", "", "1", ""} << true
                                                       << int(Field::Name) << "产品名称已存在！" << QStringList();
    QTest::newRow("a changed product may take a taken name")
        << QStringList{"", "luosi ", "", "1", ""} << false << int(Field::None) << ""
        << QStringList{"", "luosi", "", "1", ""};
    // The unit is kept exactly as typed, blanks included, while the code, name, price and remark
    // are trimmed.
    QTest::newRow("the unit keeps its blanks") << QStringList{" LM ", "  螺母 ", " 盒 ", " 3", " it's "} << true
                                               << int(Field::None) << ""
                                               << QStringList{"LM", "螺母", " 盒 ", "3", "it's"};
    // Whether the price is a number is for the insert to say, through the data layer.
    QTest::newRow("a price that is no number passes") << QStringList{"", "减号", "", "-", ""} << true
                                                      << int(Field::None) << ""
                                                      << QStringList{"", "减号", "", "-", ""};
}

// Each row gets a fresh TestDataFolder with one product named "luosi" at price 1.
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

// Each row gives the typed name, whether it is new, and whether CollectName must succeed. The
// result column holds the stored name on success or the message on failure.
void TestMasterDataLogic::collectName_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("isNew");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("result"); // the name stored, or the message
    QTest::newRow("blank") << "   " << true << false << "请填写名称！";
    QTest::newRow("blank rename") << "" << false << false << "请填写名称！";
    // The typed name is trimmed before the check, and the message shows the trimmed text, not the
    // stored entry.
    QTest::newRow("taken, blanks around") << "  箱" << true << false << "名称已存在: 箱";
    // "BOX" matches the seeded "box" regardless of letter case, and the message repeats the text
    // as typed.
    QTest::newRow("taken in another letter case") << "BOX" << true << false << "名称已存在: BOX";
    // A rename skips the duplicate check but is still trimmed.
    QTest::newRow("a rename may take a taken name") << " 箱 " << false << true << "箱";
    QTest::newRow("new, blanks around") << " 个 " << true << true << "个";
    QTest::newRow("quotes") << "it's" << true << true << "it's";
}

// The unit list is seeded with "箱" and "box" in a fresh data folder for each row.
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
    // The result column is compared with the name on success and with the message on failure.
    QCOMPARE(ok ? name : message, result);
}

// Runs the tests with a QCoreApplication, without any GUI.
QTEST_GUILESS_MAIN(TestMasterDataLogic)
#include "tst_masterdatalogic.moc"
