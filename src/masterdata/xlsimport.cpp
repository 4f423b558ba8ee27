#include "masterdata/xlsimport.h"

#include "masterdata/workbooksheet.h"

#include <QFile>

#include <freexl.h>

namespace {
QString freexlMessage(int code)
{
    switch (code) {
    case FREEXL_FILE_NOT_FOUND: return QStringLiteral("文件不存在");
    case FREEXL_INSUFFICIENT_MEMORY: return QStringLiteral("内存不足");
    case FREEXL_BIFF_WORKBOOK_NOT_FOUND: return QStringLiteral("文件中没有工作簿");
    case FREEXL_INVALID_CHARACTER:
    case FREEXL_UNSUPPORTED_CHARSET: return QStringLiteral("文字编码无法识别");
    case FREEXL_CRAFTED_FILE: return QStringLiteral("文件结构严重损坏");
    default: return QStringLiteral("文件结构无法识别（错误码 %1）").arg(code);
    }
}

// Closes the handle however the reading ends.
struct Handle {
    const void* h = nullptr;
    ~Handle()
    {
        if (h)
            freexl_close(h);
    }
};
}

namespace XlsImport {

Result ReadXls(const QString& path, WorkbookSheet* sheet, QString* error)
{
    Handle handle;
    const QByteArray name = QFile::encodeName(path);
    int rc = freexl_open(name.constData(), &handle.h);
    if (rc != FREEXL_OK) {
        *error = freexlMessage(rc);
        return Result::Damaged;
    }
    unsigned int info = 0;
    if (freexl_get_info(handle.h, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK && info == FREEXL_BIFF_OBFUSCATED) {
        *error = QStringLiteral("工作簿设有密码");
        return Result::Password;
    }
    if (freexl_get_info(handle.h, FREEXL_BIFF_SHEET_COUNT, &info) != FREEXL_OK || info == 0) {
        *error = QStringLiteral("文件中没有工作表");
        return Result::Damaged;
    }
    rc = freexl_select_active_worksheet(handle.h, 0);
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (rc == FREEXL_OK)
        rc = freexl_worksheet_dimensions(handle.h, &rows, &columns);
    if (rc != FREEXL_OK) {
        *error = freexlMessage(rc);
        return Result::Damaged;
    }
    for (unsigned int r = 0; r < rows; ++r) {
        for (unsigned short c = 0; c < columns; ++c) {
            FreeXL_CellValue value;
            rc = freexl_get_cell_value(handle.h, r, c, &value);
            if (rc != FREEXL_OK) {
                *error = freexlMessage(rc);
                return Result::Damaged;
            }
            QString text;
            switch (value.type) {
            case FREEXL_CELL_INT: text = QString::number(value.value.int_value); break;
            case FREEXL_CELL_DOUBLE: text = WorkbookSheet::NumberText(value.value.double_value); break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
            case FREEXL_CELL_TIME: text = QString::fromUtf8(value.value.text_value); break;
            default: break;
            }
            sheet->setCell(int(r), int(c), text);
        }
    }
    return Result::Ok;
}

} // namespace XlsImport
