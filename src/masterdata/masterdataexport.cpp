/*
 * Writes every customer or product into a new .xlsx with libxlsxwriter. The rows are queried
 * first; then a staged temporary file is reserved, the sheet is built cell by cell with each write
 * checked, the workbook is closed, and the result must pass as a whole zip before it is committed
 * over the target. Any failure frees or abandons the workbook and returns one message. Read
 * failures come back as they are, and every other failure goes through FileReplace::Failure for
 * the file.
 */
#include "masterdata/masterdataexport.h"

#include "core/adohelper.h"
#include "core/datafolder.h"
#include "core/workbookname.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

#include <xlsxwriter.h>

namespace {

// Excel holds at most this many characters in a cell; a longer text would come back cut,
// so the export is refused rather than made unfaithful.
constexpr int kMaxCellChars = 32767;

// Everything that differs between the two exports: sheet name, column titles and widths, the
// query, and which column is written as a number.
struct Layout {
    QString sheet;
    QStringList titles;
    QList<double> widths;
    QString sql;
    // -1 means no column is numeric; for products it is 3, the Price field of the select.
    int priceColumn = -1;
};

Layout layoutOf(MasterDataExport::Kind kind)
{
    if (kind == MasterDataExport::Kind::Customers)
        return {QStringLiteral("客户信息"),
                {QStringLiteral("助记码"), QStringLiteral("客户名称"), QStringLiteral("联系人"), QStringLiteral("客户电话"),
                 QStringLiteral("送货地址")},
                {12, 30, 14, 18, 50},
                QStringLiteral("select Code, CustomerName, CustomerRealName, CustomerPhone, CustomerAddress "
                               "from tb_Customer order by ID"),
                -1};
    return {QStringLiteral("产品信息"),
            {QStringLiteral("助记码"), QStringLiteral("产品名称"), QStringLiteral("单位"), QStringLiteral("单价"),
             QStringLiteral("备注"), QStringLiteral("条码")},
            {12, 40, 10, 12, 30, 18},
            QStringLiteral("select Code, Name, Unit, Price, Remark, BarCode from tb_Product order by ID"),
            3};
}

// Reads the whole file back and asks FileReplace whether it is a complete zip; a file that cannot
// be opened counts as not whole.
bool isWhole(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && FileReplace::IsWholeZip(file.readAll());
}

} // namespace

namespace MasterDataExport {

// *rows is zeroed first and set only on success, to the number of data rows written, not counting
// the title row.
bool Export(Kind kind, const QString& file, int* rows, QString* error)
{
    *rows = 0;
    const Layout layout = layoutOf(kind);
    auto fail = [&](const QString& why) {
        *error = FileReplace::Failure(file, why);
        return false;
    };
    if (QFileInfo(file).isDir())
        return fail(QStringLiteral("这是一个文件夹"));

    // Read first: a database that cannot be read leaves no file at all.
    QSqlQuery query(ADOHelper::Database());
    // Forward only, so the rows are read once and never cached.
    query.setForwardOnly(true);
    if (!query.exec(layout.sql)) {
        *error = QStringLiteral("读取数据失败：%1").arg(query.lastError().text());
        return false;
    }

    // The staged file stands in for the target until Commit, and libxlsxwriter writes to its
    // temporary path.
    FileReplace::Staged staged(file);
    QString why;
    if (!staged.Reserve(&why))
        return fail(why);
    lxw_workbook* workbook = workbook_new(WorkbookFileName(staged.TempPath()).constData());
    if (!workbook)
        return fail(QStringLiteral("无法创建工作簿"));
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, layout.sheet.toUtf8().constData());
    lxw_format* bold = workbook_add_format(workbook);
    format_set_bold(bold);
    lxw_format* text = workbook_add_format(workbook);
    format_set_num_format(text, "@"); // typed into later, a code such as 001 stays text
    lxw_format* price = workbook_add_format(workbook);
    format_set_num_format(price, "0.00##");
    // Every write is checked: a refused cell would be missing from the file.
    bool written = sheet != nullptr;
    // Each column gets its width (14 when none is listed) and the text format, except the price
    // column, whose cells carry their own number format. Its title goes in row 0 in bold.
    for (int c = 0; written && c < layout.titles.size(); ++c)
        written = worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), layout.widths.value(c, 14),
                                       c == layout.priceColumn ? nullptr : text) == LXW_NO_ERROR
                  && worksheet_write_string(sheet, 0, lxw_col_t(c), layout.titles.at(c).toUtf8().constData(), bold)
                         == LXW_NO_ERROR;
    QString refused;
    int row = 0;
    // Row 0 holds the titles, so row is also the count of data rows: after three products row is
    // 3, and the last one sits in sheet row 3.
    while (written && query.next()) {
        ++row;
        // The next data row would fall at or past the sheet's last row index, so the export is
        // refused rather than cut short.
        if (row >= int(LXW_ROW_MAX)) {
            refused = QStringLiteral("超过 Excel 工作表的行数上限（%1 行）").arg(LXW_ROW_MAX);
            break;
        }
        for (int c = 0; written && c < layout.titles.size(); ++c) {
            const QVariant value = query.value(c);
            lxw_error rc = LXW_NO_ERROR;
            if (c == layout.priceColumn) {
                rc = worksheet_write_number(sheet, lxw_row_t(row), lxw_col_t(c), value.toDouble(), price);
            } else {
                const QString s = value.toString();
                if (s.size() > kMaxCellChars) {
                    refused = QStringLiteral("第 %1 行“%2”的文字超过 Excel 单元格的上限（%3 个字符）")
                                  .arg(row + 1)
                                  .arg(layout.titles.at(c))
                                  .arg(kMaxCellChars);
                    written = false;
                    break;
                }
                // An empty field is left as a blank cell instead of an empty string cell.
                if (!s.isEmpty())
                    rc = worksheet_write_string(sheet, lxw_row_t(row), lxw_col_t(c), s.toUtf8().constData(), nullptr);
            }
            if (rc != LXW_NO_ERROR) {
                // row + 1 and c + 1 are the 1-based positions Excel shows, so the first data row
                // is reported as row 2.
                refused = QStringLiteral("第 %1 行第 %2 列无法写入（%3）").arg(row + 1).arg(c + 1).arg(QString::fromUtf8(lxw_strerror(rc)));
                written = false;
            }
        }
    }
    // query.next() also returns false on a read error, so the error is checked after the loop;
    // otherwise a partial list would pass as complete.
    if (written && refused.isEmpty() && query.lastError().isValid()) {
        refused = QStringLiteral("读取数据失败：%1").arg(query.lastError().text());
        written = false;
    }
    if (!written || !refused.isEmpty()) {
        lxw_workbook_free(workbook); // nothing is written before the close
        // Database read failures are returned as they are, not wrapped by Failure for the file.
        if (refused.startsWith(QStringLiteral("读取数据失败"))) {
            *error = refused;
            return false;
        }
        return fail(refused.isEmpty() ? QStringLiteral("无法写入工作表") : refused);
    }
    const lxw_error closed = workbook_close(workbook);
    if (closed != LXW_NO_ERROR)
        return fail(QString::fromUtf8(lxw_strerror(closed)));
    if (!isWhole(staged.TempPath()))
        return fail(QStringLiteral("生成的工作簿不完整"));
    if (!staged.Commit(&why))
        return fail(why);
    *rows = row;
    return true;
}

} // namespace MasterDataExport
