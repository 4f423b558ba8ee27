#include "masterdata/importtemplates.h"

#include "core/datafolder.h"
#include "core/workbookname.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <xlsxwriter.h>

namespace {

// Whether the workbook the library wrote at `path` is a whole archive.
bool isWhole(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && FileReplace::IsWholeZip(file.readAll());
}

// A template the user changed is kept; an empty one is what a full disk left at an
// earlier start, and is written again.
bool present(const QString& path) { return QFileInfo(path).size() > 0; }

// The workbook library writes only to a name of its own: it writes the temporary file,
// which is checked to be a whole archive before it is put in place.
bool writeTemplate(const QString& path, const QStringList& titles, const QList<double>& widths)
{
    FileReplace::Staged staged(path);
    if (!staged.Reserve())
        return false;
    const QByteArray name = WorkbookFileName(staged.TempPath());
    lxw_workbook* workbook = workbook_new(name.constData());
    if (!workbook)
        return false;
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, "Sheet1");
    lxw_format* bold = workbook_add_format(workbook);
    format_set_bold(bold);
    // Every write is checked: a title the library refused would leave a template
    // without its column.
    bool written = sheet != nullptr;
    for (int c = 0; written && c < titles.size(); ++c)
        written = worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), widths.value(c, 14), nullptr) == LXW_NO_ERROR
                  && worksheet_write_string(sheet, 0, lxw_col_t(c), titles.at(c).toUtf8().constData(), bold) == LXW_NO_ERROR;
    if (!written) {
        lxw_workbook_free(workbook); // nothing is written before the close
        return false;
    }
    return workbook_close(workbook) == LXW_NO_ERROR && isWhole(staged.TempPath()) && staged.Commit();
}

} // namespace

namespace MasterData {

QString CustomerTemplatePath(const QString& dataFolder)
{
    return QDir(dataFolder).filePath(QStringLiteral("导入客户信息模板.xlsx"));
}

QString ProductTemplatePath(const QString& dataFolder)
{
    return QDir(dataFolder).filePath(QStringLiteral("导入产品信息模板.xlsx"));
}

bool WriteImportTemplates(const QString& dataFolder)
{
    if (!QDir().mkpath(dataFolder))
        return false;
    bool ok = true;
    const QString customers = CustomerTemplatePath(dataFolder);
    if (!present(customers))
        ok = writeTemplate(customers,
                           {QStringLiteral("助记码"), QStringLiteral("客户名称"), QStringLiteral("联系人"),
                            QStringLiteral("客户电话"), QStringLiteral("送货地址")},
                           {12, 30, 14, 18, 50})
             && ok;
    const QString products = ProductTemplatePath(dataFolder);
    if (!present(products))
        ok = writeTemplate(products,
                           {QStringLiteral("助记码"), QStringLiteral("产品名称"), QStringLiteral("单位"),
                            QStringLiteral("单价"), QStringLiteral("备注"), QStringLiteral("条码")},
                           {12, 40, 10, 12, 30, 18})
             && ok;
    return ok;
}

} // namespace MasterData
