#include "core/combohelper.h"

#include "core/adohelper.h"
#include "core/myhelper.h"
#include "core/datafolder.h"
#include "core/listtablemodel.h"
#include "core/searchfilehelper.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPointer>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {
// A long list is added in slices, and the window paints between them.
constexpr int kSlice = 2048;

void clearSelection(QComboBox* combo)
{
    combo->setCurrentIndex(-1);
    if (combo->isEditable())
        combo->setEditText(QString());
}

void bindWithoutSelection(QComboBox* combo, const QString& table, const QString& column)
{
    // The window may close while a long list goes in.
    QPointer<QComboBox> alive(combo);
    // The column alone: on a server an account may not read every column of every
    // table (the accounts' passwords), and needs none but this one here. Table and
    // column names come from code only.
    ADOHelper::BindComboBox1(combo, ADOHelper::Lines({QStringLiteral(" select ") + column, QStringLiteral(" from ") + table}),
                             column);
    if (alive)
        clearSelection(combo);
}

// Fills the combo with the items read, no query open any more. Between slices only
// posted work and painting run, no user input: nothing typed or clicked meanwhile acts
// on a half-filled list. Work that refills or deletes the same combo meanwhile wins: this
// fill stops and gives false, and the combo is not to be touched again.
bool fillCombo(QComboBox* combo, const QStringList& items)
{
    static quint64 fills = 0;
    const quint64 fill = ++fills;
    static const char* const kFillProperty = "piaobaoFill";
    combo->setProperty(kFillProperty, fill);
    combo->clear();
    QPointer<QComboBox> alive(combo);
    for (qsizetype from = 0; from < items.size(); from += kSlice) {
        if (from > 0) {
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            if (!alive || combo->property(kFillProperty).toULongLong() != fill)
                return false;
        }
        combo->addItems(items.mid(from, kSlice));
    }
    return true;
}
}

namespace ADOHelper {

int BindComboBox1(QComboBox* combo, const QString& sql, const QString& column, const QVariantList& params,
                  const QString& kind)
{
    QStringList items;
    if (!ADOHelper::ReadColumn(sql, params, column, kind, &items))
        return 0;
    if (!fillCombo(combo, items))
        return 0;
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
    bindWithoutSelection(combo, table, QStringLiteral("Name"));
}

void BindUserComboBox(QComboBox* combo)
{
    bindWithoutSelection(combo, QStringLiteral("tb_User"), QStringLiteral("RealName"));
}

void BindCustomerComboBox(QComboBox* combo)
{
    bindWithoutSelection(combo, QStringLiteral("tb_Customer"), QStringLiteral("CustomerName"));
}

void BindValidUserNames(QComboBox* combo)
{
    QStringList names;
    const bool ok = MyHelper::ReadValidUserNames(&names);
    combo->clear();
    if (!ok)
        return;
    if (fillCombo(combo, names))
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
