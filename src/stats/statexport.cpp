#include "stats/statexport.h"

#include "core/datafolder.h"
#include "core/workbookname.h"
#include "stats/xlsxnumbers.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <xlsxwriter.h>

namespace {

QByteArray utf8(const QString& text) { return text.toUtf8(); }

// The exact decimal of a money text, rounded half away from zero to the fen, as the
// nearest double: "93.09999999999999" and "93.1" both give 93.1. False for no decimal.
bool moneyValue(const QString& text, double* value)
{
    const QString t = text.trimmed();
    int i = 0;
    bool negative = false;
    if (i < t.size() && (t.at(i) == QLatin1Char('-') || t.at(i) == QLatin1Char('+')))
        negative = t.at(i++) == QLatin1Char('-');
    qint64 fen = 0;
    int digits = 0;
    for (; i < t.size() && t.at(i).isDigit(); ++i, ++digits) {
        if (fen > (qint64(1) << 52))
            return false; // beyond what a double holds exactly
        fen = fen * 10 + t.at(i).digitValue();
    }
    int decimals = 0;
    bool roundUp = false;
    if (i < t.size() && t.at(i) == QLatin1Char('.')) {
        for (++i; i < t.size() && t.at(i).isDigit(); ++i, ++decimals) {
            if (decimals < 2)
                fen = fen * 10 + t.at(i).digitValue();
            else if (decimals == 2)
                roundUp = t.at(i).digitValue() >= 5;
        }
    }
    if (i != t.size() || (digits == 0 && decimals == 0))
        return false;
    for (int d = decimals; d < 2; ++d)
        fen *= 10;
    if (roundUp)
        ++fen;
    *value = (negative ? -double(fen) : double(fen)) / 100.0;
    return true;
}

// "2016/5/24 13:45:09", "2016-05-24 13:45:09", "2016-05-24" as a date-time cell's value.
bool dateTimeValue(const QString& text, lxw_datetime* value, bool* hasTime)
{
    static const char* const formats[] = {"yyyy/M/d H:mm:ss", "yyyy-MM-dd HH:mm:ss", "yyyy/M/d H:mm", "yyyy-MM-dd HH:mm",
                                          "yyyy/M/d",         "yyyy-MM-dd"};
    for (const char* format : formats) {
        const QDateTime at = QDateTime::fromString(text.trimmed(), QLatin1String(format));
        if (at.isValid()) {
            *value = {at.date().year(), at.date().month(), at.date().day(), at.time().hour(), at.time().minute(),
                      double(at.time().second())};
            *hasTime = QByteArray(format).contains(':');
            return true;
        }
    }
    return false;
}

// Excel holds at most this many characters (UTF-16 units) in a cell; libxlsxwriter
// refuses a longer text, and the cell would be missing from the workbook.
constexpr int kMaxCellChars = 32767;

// Every write goes through here, so that no refusal of the library goes unnoticed: a
// text too long for a cell is cut to the limit and noted, anything else stops the
// export with the library's reason.
class SheetWriter
{
public:
    explicit SheetWriter(lxw_worksheet* sheet)
        : m_sheet(sheet)
    {
    }

    void text(int row, int column, QString value, lxw_format* format)
    {
        if (value.size() > kMaxCellChars) {
            value.truncate(kMaxCellChars);
            if (value.back().isHighSurrogate())
                value.chop(1); // never half a character
            m_cut.append({row, column});
        }
        check(worksheet_write_string(m_sheet, lxw_row_t(row), lxw_col_t(column), utf8(value).constData(), format), row,
              column);
    }

    void cell(int row, int column, const QString& value, StatExportTable::Column::Kind kind, lxw_format* textFormat,
              lxw_format* numberFormat)
    {
        if (kind == StatExportTable::Column::DateTime && !value.isEmpty()) {
            lxw_datetime at{};
            bool hasTime = true;
            if (dateTimeValue(value, &at, &hasTime)) {
                check(worksheet_write_datetime(m_sheet, lxw_row_t(row), lxw_col_t(column), &at,
                                               hasTime || !dateOnly ? numberFormat : dateOnly),
                      row, column);
                return;
            }
        } else if (kind != StatExportTable::Column::Text && !value.isEmpty()) {
            bool ok = false;
            double number = 0;
            if (kind == StatExportTable::Column::Money)
                ok = moneyValue(value, &number);
            else
                number = value.toDouble(&ok);
            if (ok) {
                check(worksheet_write_number(m_sheet, lxw_row_t(row), lxw_col_t(column), number, numberFormat), row,
                      column);
                return;
            }
        }
        if (value.isEmpty()) {
            check(worksheet_write_blank(m_sheet, lxw_row_t(row), lxw_col_t(column), textFormat), row, column);
            return;
        }
        text(row, column, value, textFormat);
    }

    void check(lxw_error result, int row = -1, int column = -1)
    {
        if (result == LXW_NO_ERROR || m_failed != LXW_NO_ERROR)
            return;
        m_failed = result;
        m_failedRow = row;
        m_failedColumn = column;
    }

    bool failed() const { return m_failed != LXW_NO_ERROR; }

    QString failureReason() const
    {
        if (m_failed == LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE)
            return QStringLiteral("超出 Excel 工作表的上限（%1 行、%2 列）：第 %3 行第 %4 列无法写入。")
                .arg(LXW_ROW_MAX)
                .arg(LXW_COL_MAX)
                .arg(m_failedRow + 1)
                .arg(m_failedColumn + 1);
        const QString reason = QString::fromUtf8(lxw_strerror(m_failed));
        if (m_failedRow < 0)
            return reason;
        return QStringLiteral("第 %1 行第 %2 列无法写入（%3）。").arg(m_failedRow + 1).arg(m_failedColumn + 1).arg(reason);
    }

    // What the user is told beside the success: the cells whose text was cut.
    QString note() const
    {
        if (m_cut.isEmpty())
            return QString();
        QStringList where;
        for (int i = 0; i < m_cut.size() && i < 5; ++i)
            where << QStringLiteral("第 %1 行第 %2 列").arg(m_cut.at(i).first + 1).arg(m_cut.at(i).second + 1);
        if (m_cut.size() > 5)
            where << QStringLiteral("……");
        return QStringLiteral("注意：有 %1 个单元格的文字超过 Excel 单元格的上限 %2 个字符，只导出了前 %2 个字符（%3）。")
            .arg(m_cut.size())
            .arg(kMaxCellChars)
            .arg(where.join(QStringLiteral("、")));
    }

    lxw_format* dateOnly = nullptr; // for a date-time column's values without a time

private:
    lxw_worksheet* m_sheet;
    lxw_error m_failed = LXW_NO_ERROR;
    int m_failedRow = -1;
    int m_failedColumn = -1;
    QVector<QPair<int, int>> m_cut; // (row, column) from 0
};

QString failure(const QString& file, const QString& reason)
{
    return QStringLiteral("导出失败，无法写入文件：%1\n%2").arg(QDir::toNativeSeparators(file), reason);
}

} // namespace

namespace StatExport {

bool WriteXlsx(const QString& file, const StatExportTable& table, QString* error, QString* note)
{
    if (note)
        note->clear();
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

    // Not a QTemporaryFile: it keeps its file open until destroyed, and on Windows the
    // library then cannot open the file for itself.
    FileReplace::Staged temp(target.absoluteFilePath());
    if (!temp.Reserve())
        return fail(QStringLiteral("该文件夹不可写入。"));
    const QString tempPath = temp.TempPath();

    lxw_workbook* workbook = workbook_new(WorkbookFileName(tempPath).constData());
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
    lxw_format* dateTime = workbook_add_format(workbook);
    format_set_num_format(dateTime, "yyyy-mm-dd hh:mm:ss");
    format_set_align(dateTime, LXW_ALIGN_CENTER);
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
        case StatExportTable::Column::DateTime: return dateTime;
        default: return money;
        }
    };

    SheetWriter writer(sheet);
    lxw_format* dateOnly = workbook_add_format(workbook);
    format_set_num_format(dateOnly, "yyyy-mm-dd");
    format_set_align(dateOnly, LXW_ALIGN_CENTER);
    writer.dateOnly = dateOnly;
    const int columns = int(table.columns.size());
    for (int c = 0; c < columns; ++c) {
        // Excel counts widths in characters; a Chinese character takes about two.
        const double width = qMax(6.0, table.columns.at(c).widthPixels / 7.0);
        writer.check(worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), width, nullptr), 0, c);
    }
    int row = 0;
    writer.text(0, 0, table.heading, heading);
    ++row;
    for (int c = 0; c < columns; ++c)
        writer.text(row, c, table.columns.at(c).title, title);
    worksheet_freeze_panes(sheet, lxw_row_t(row + 1), 0);
    ++row;
    for (const QStringList& cells : table.rows) {
        for (int c = 0; c < columns; ++c) {
            const auto kind = table.columns.at(c).kind;
            writer.cell(row, c, c < cells.size() ? cells.at(c) : QString(), kind, text, numberFormat(kind, false));
        }
        if (writer.failed())
            break;
        ++row;
    }
    if (!table.summary.isEmpty() && !writer.failed()) {
        for (int c = 0; c < columns; ++c) {
            const auto kind = table.columns.at(c).kind;
            writer.cell(row, c, c < table.summary.size() ? table.summary.at(c) : QString(), kind, sumText,
                        numberFormat(kind, true));
        }
    }
    if (writer.failed()) {
        lxw_workbook_free(workbook);
        return fail(writer.failureReason());
    }

    const lxw_error closed = workbook_close(workbook);
    if (closed != LXW_NO_ERROR)
        return fail(QString::fromUtf8(lxw_strerror(closed)));
    // The library's own writes are checked once more by what they produced: a whole
    // archive, central directory and all.
    QByteArray produced;
    {
        QFile written(tempPath);
        if (!written.open(QIODevice::ReadOnly) || !FileReplace::IsWholeZip(produced = written.readAll()))
            return fail(QStringLiteral("生成的工作簿不完整。"));
    }

    // The old file stays whole until the new one replaces it in one step: with every
    // number in its exact form where the workbook can be rewritten, else as written.
    QString why;
    QByteArray exact;
    if (XlsxNumbers::ShortestNumbers(produced, &exact) && FileReplace::IsWholeZip(exact)) {
        if (!FileReplace::WriteWhole(target.absoluteFilePath(), exact, &why))
            return fail(why + QStringLiteral("。原有文件未改动。"));
    } else {
        if (!temp.Commit(&why))
            return fail(why + QStringLiteral("。原有文件未改动。"));
    }
    if (note)
        *note = writer.note();
    return true;
}

} // namespace StatExport
