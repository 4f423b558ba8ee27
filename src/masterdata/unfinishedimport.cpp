#include "masterdata/unfinishedimport.h"

#include "core/globalhelper.h"
#include "masterdata/importmarker.h"

namespace UnfinishedImport {

void Offer()
{
    QVector<ImportMarker::Unfinished> list;
    QString error;
    if (!ImportMarker::List(&list, &error))
        return; // a database that cannot be read is reported by what reads it next
    for (const ImportMarker::Unfinished& m : list) {
        const QString what = ImportMarker::Describe(m);
        // Deleting rows cannot be taken back: 否 (keep them) is the default.
        const bool undo = GlobalHelper::shell().showConfirm(
            QStringLiteral("%1\n\n要撤销这次导入吗？\n选“是”删除这次导入保存的 %2 行；选“否”保留这些行。")
                .arg(what, QString::number(m.ids.size())),
            true);
        QString reason;
        if (undo ? ImportMarker::Undo(m, &reason) : ImportMarker::Keep(m, &reason))
            GlobalHelper::shell().showInfo(undo ? QStringLiteral("已撤销这次导入，删除了 %1 行。").arg(m.ids.size())
                                                : QStringLiteral("已保留这次导入保存的 %1 行。").arg(m.ids.size()));
        else
            GlobalHelper::shell().showInfo(
                QStringLiteral("未能%1：%2\n下次启动时会再次询问。").arg(undo ? QStringLiteral("撤销这次导入") : QStringLiteral("保留这次导入"), reason));
    }
}

} // namespace UnfinishedImport
