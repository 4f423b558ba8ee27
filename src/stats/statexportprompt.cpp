/*
 * Refuses to export an empty table, proposes a timestamped .xlsx name in the documents folder,
 * asks the user for a file, writes the table with StatExport::WriteXlsx and shows the outcome in a
 * message box.
 */
#include "stats/statexportprompt.h"

#include "core/clock.h"
#include "core/globalhelper.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace StatExportPrompt {

QString Run(QWidget* parent, const StatExportTable& table, const QString& baseName)
{
    if (table.rows.isEmpty()) {
        GlobalHelper::ShowInfo(QStringLiteral("没有可导出的数据，请先统计！"));
        return QString();
    }
    // The home folder stands in when the documents location is unknown or missing.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QDir::homePath();
    // The current time down to the second is part of the proposed name, so exports made in
    // different seconds are not offered the same file.
    const QString proposal =
        QDir(folder).filePath(baseName + Clock::Now().toString(QStringLiteral("_yyyyMMdd_HHmmss")) + QStringLiteral(".xlsx"));
    QString file = GlobalHelper::shell().saveFileName(parent, QStringLiteral("导出Excel"), proposal,
                                                       QStringLiteral("Excel 工作簿 (*.xlsx)"));
    if (file.isEmpty())
        return QString();
    // The suffix check ignores case, so "A.XLSX" is kept as typed while "report" becomes
    // "report.xlsx".
    if (QFileInfo(file).suffix().compare(QStringLiteral("xlsx"), Qt::CaseInsensitive) != 0) {
        // The dialog confirmed the name as typed; a file under the completed name has
        // not been confirmed yet.
        file += QStringLiteral(".xlsx");
        if (QFileInfo::exists(file)
            && !GlobalHelper::ShowConfirm(
                QStringLiteral("文件“%1”已存在，是否替换？").arg(QDir::toNativeSeparators(file))))
            return QString();
    }
    QString error;
    QString note;
    if (!StatExport::WriteXlsx(file, table, &error, &note)) {
        GlobalHelper::ShowInfo(error);
        return QString();
    }
    QString message = QStringLiteral("导出成功！\n%1").arg(QDir::toNativeSeparators(file));
    // The note names any cells whose text was cut to the cell limit.
    if (!note.isEmpty())
        message += QStringLiteral("\n\n") + note;
    GlobalHelper::ShowInfo(message);
    return file;
}

} // namespace StatExportPrompt
