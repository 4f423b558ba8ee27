#include "stats/statexport.h"

#include "core/filereplace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <xlsxwriter.h>

namespace {

QByteArray utf8(const QString& text) { return text.toUtf8(); }

// The name libxlsxwriter opens: it takes UTF-8 on Windows (and turns it into the wide
// name there), the file system's encoding elsewhere.
QByteArray workbookName(const QString& path)
{
#ifdef Q_OS_WIN
    return path.toUtf8();
#else
    return QFile::encodeName(path);
#endif
}

void writeCell(lxw_worksheet* sheet, int row, int column, const QString& text, StatExportTable::Column::Kind kind,
               lxw_format* textFormat, lxw_format* numberFormat)
{
    if (kind != StatExportTable::Column::Text && !text.isEmpty()) {
        bool ok = false;
        const double value = text.toDouble(&ok);
        if (ok) {
            worksheet_write_number(sheet, lxw_row_t(row), lxw_col_t(column), value, numberFormat);
            return;
        }
    }
    if (text.isEmpty()) {
        worksheet_write_blank(sheet, lxw_row_t(row), lxw_col_t(column), textFormat);
        return;
    }
    worksheet_write_string(sheet, lxw_row_t(row), lxw_col_t(column), utf8(text).constData(), textFormat);
}

QString failure(const QString& file, const QString& reason)
{
    return QStringLiteral("导出失败，无法写入文件：%1\n%2").arg(QDir::toNativeSeparators(file), reason);
}

} // namespace

namespace StatExport {

bool WriteXlsx(const QString& file, const StatExportTable& table, QString* error)
{
    auto fail = [&](const QString& reason) {
        if (error)
            *error = failure(file, reason);
        return false;
    };
    if (file.isEmpty())
        return fail(QStringLiteral("未指定文件名。"));
    const QFileInfo target(file);
    if (target.exists() && target.isDir())
        return fail(QStringLiteral("该路径是一个文件夹。"));
    if (!target.absoluteDir().exists())
        return fail(QStringLiteral("文件夹不存在。"));

    QTemporaryFile temp(target.absoluteDir().filePath(QStringLiteral(".piaobao-export-XXXXXX.xlsx")));
    if (!temp.open())
        return fail(QStringLiteral("该文件夹不可写入。"));
    const QString tempPath = temp.fileName();
    temp.close();

    lxw_workbook* workbook = workbook_new(workbookName(tempPath).constData());
    if (!workbook)
        return fail(QStringLiteral("无法创建工作簿。"));
    const QByteArray sheetName = utf8(table.sheetName.isEmpty() ? QStringLiteral("Sheet1") : table.sheetName.left(31));
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, sheetName.constData());
    // A name Excel does not allow ([]:*?/\ among others) gives no sheet at all.
    if (!sheet) {
        lxw_workbook_free(workbook);
        return fail(QStringLiteral("无法创建工作表“%1”。").arg(table.sheetName));
    }

    lxw_format* heading = workbook_add_format(workbook);
    format_set_bold(heading);
    lxw_format* title = workbook_add_format(workbook);
    format_set_bold(title);
    format_set_align(title, LXW_ALIGN_CENTER);
    format_set_bg_color(title, 0xDDEBF7);
    format_set_border(title, LXW_BORDER_THIN);
    lxw_format* text = workbook_add_format(workbook);
    lxw_format* integer = workbook_add_format(workbook);
    format_set_num_format(integer, "0");
    lxw_format* money = workbook_add_format(workbook);
    format_set_num_format(money, "0.00");
    lxw_format* quantity = workbook_add_format(workbook);
    format_set_num_format(quantity, "0.00##");
    lxw_format* sumText = workbook_add_format(workbook);
    format_set_bold(sumText);
    format_set_top(sumText, LXW_BORDER_THIN);
    lxw_format* sumMoney = workbook_add_format(workbook);
    format_set_bold(sumMoney);
    format_set_top(sumMoney, LXW_BORDER_THIN);
    format_set_num_format(sumMoney, "0.00");

    auto numberFormat = [&](StatExportTable::Column::Kind kind, bool summary) {
        if (summary)
            return sumMoney;
        switch (kind) {
        case StatExportTable::Column::Integer: return integer;
        case StatExportTable::Column::Quantity: return quantity;
        default: return money;
        }
    };

    const int columns = int(table.columns.size());
    for (int c = 0; c < columns; ++c) {
        // Excel counts widths in characters; a Chinese character takes about two.
        const double width = qMax(6.0, table.columns.at(c).widthPixels / 7.0);
        worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), width, nullptr);
    }
    int row = 0;
    worksheet_write_string(sheet, 0, 0, utf8(table.heading).constData(), heading);
    ++row;
    for (int c = 0; c < columns; ++c)
        worksheet_write_string(sheet, lxw_row_t(row), lxw_col_t(c), utf8(table.columns.at(c).title).constData(),
                               title);
    worksheet_freeze_panes(sheet, lxw_row_t(row + 1), 0);
    ++row;
    for (const QStringList& cells : table.rows) {
        for (int c = 0; c < columns; ++c) {
            const auto kind = table.columns.at(c).kind;
            writeCell(sheet, row, c, c < cells.size() ? cells.at(c) : QString(), kind, text,
                      numberFormat(kind, false));
        }
        ++row;
    }
    if (!table.summary.isEmpty()) {
        for (int c = 0; c < columns; ++c) {
            const auto kind = table.columns.at(c).kind;
            writeCell(sheet, row, c, c < table.summary.size() ? table.summary.at(c) : QString(), kind, sumText,
                      numberFormat(kind, true));
        }
    }

    const lxw_error closed = workbook_close(workbook);
    if (closed != LXW_NO_ERROR)
        return fail(QString::fromUtf8(lxw_strerror(closed)));

    // The old file stays whole until the new one replaces it in one step.
    if (!FileReplace::RenameOver(tempPath, target.absoluteFilePath()))
        return fail(QStringLiteral("目标文件可能正被其他程序打开，或没有写入权限。"));
    temp.setAutoRemove(false);
    return true;
}

} // namespace StatExport
