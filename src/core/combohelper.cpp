#include "core/combohelper.h"

#include "core/adohelper.h"
#include "core/datapaths.h"
#include "core/listtablemodel.h"
#include "core/searchfilehelper.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {
// Long lists keep the window responsive, but an event pass per row is costly:
// one pass every few hundred rows is enough to keep it breathing.
void breathe(int row)
{
    if (row % 256 == 0)
        QCoreApplication::processEvents();
}

void clearSelection(QComboBox* combo)
{
    combo->setCurrentIndex(-1);
    if (combo->isEditable())
        combo->setEditText(QString());
}
}

namespace ADOHelper {

int BindComboBox1(QComboBox* combo, const QString& sql, const QString& column, const QVariantList& params,
                  const QString& kind)
{
    QSqlQuery query;
    if (!GetQuery(query, sql, params, kind))
        return 0;
    const int field = query.record().indexOf(column);
    if (field < 0) {
        ReportError(QStringLiteral("BindComboBox1"), QStringLiteral("EDatabaseError"),
                    QStringLiteral("Field '%1' not found").arg(column));
        return 0;
    }
    QStringList items;
    query.seek(QSql::BeforeFirstRow);
    int row = 0;
    while (query.next()) {
        breathe(row++);
        items << query.value(field).toString();
    }
    combo->clear();
    combo->addItems(items);
    combo->setCurrentIndex(items.isEmpty() ? -1 : 0);
    return int(items.size());
}

void SetComboBoxItemIndex(QComboBox* combo, const QString& text)
{
    combo->setCurrentIndex(-1);
    for (int i = 0; i < combo->count(); ++i) {
        if (combo->itemText(i) == text) {
            combo->setCurrentIndex(i);
            return;
        }
    }
    if (combo->isEditable())
        combo->setEditText(text);
}

} // namespace ADOHelper

namespace MyHelper {

void BindNameComboBox(const QString& table, QComboBox* combo)
{
    ADOHelper::BindComboBox1(combo, ADOHelper::Lines({QStringLiteral(" select * "), QStringLiteral(" from ") + table}),
                             QStringLiteral("Name"));
    clearSelection(combo);
}

void BindUserComboBox(QComboBox* combo)
{
    ADOHelper::BindComboBox1(combo, ADOHelper::Lines({QStringLiteral(" select * "), QStringLiteral(" from tb_User ")}),
                             QStringLiteral("RealName"));
    clearSelection(combo);
}

void BindCustomerComboBox(QComboBox* combo)
{
    ADOHelper::BindComboBox1(combo,
                             ADOHelper::Lines({QStringLiteral(" select * "), QStringLiteral(" from tb_Customer ")}),
                             QStringLiteral("CustomerName"));
    clearSelection(combo);
}

void BindValidUserNames(QComboBox* combo)
{
    QSqlQuery query;
    const bool ok = ADOHelper::GetQuery(
        query,
        ADOHelper::Lines({QStringLiteral(" select UserName "), QStringLiteral(" from tb_User "),
                          QStringLiteral(" where Status =?")}),
        {QStringLiteral("有效")});
    combo->clear();
    if (!ok)
        return;
    query.seek(QSql::BeforeFirstRow);
    while (query.next())
        combo->addItem(query.value(0).toString());
    combo->setCurrentIndex(combo->count() > 0 ? 0 : -1);
}

void BindTemplateComboBox(QComboBox* combo)
{
    SearchFileHelper::SearchFileToComboBox(DataPaths::TemplateFolder(), combo, true, QStringLiteral(".tpl"));
    if (combo->count() > 0)
        combo->setCurrentIndex(0);
}

void BindTemplateGrid(ListTableModel* grid)
{
    SearchFileHelper::SearchFileToGrid(DataPaths::TemplateFolder(), grid, true, QStringLiteral(".tpl"));
}

} // namespace MyHelper

namespace SearchFileHelper {
void SearchFileToComboBox(const QString& folder, QComboBox* combo, bool withoutEnding, const QString& endingFilter)
{
    combo->clear();
    combo->addItems(SearchFiles(folder, withoutEnding, endingFilter));
}

void SearchFileToGrid(const QString& folder, ListTableModel* grid, bool withoutEnding, const QString& endingFilter)
{
    QVector<QStringList> rows;
    for (const QString& name : SearchFiles(folder, withoutEnding, endingFilter))
        rows.append({name});
    grid->setRows(rows);
}
}
