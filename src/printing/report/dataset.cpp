/*
 * Holds query results as in-memory tables of QVariant rows, and keeps a list of such tables looked
 * up by name. FromQuery copies the column names and every row out of a query. DataSets keeps at
 * most one table per name, matched without regard to case, and a later add replaces the earlier
 * table in place.
 */
#include "printing/report/dataset.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace Report {

DataSet::DataSet(const QString& name, const QStringList& fields, const QVector<QVector<QVariant>>& rows)
    : m_name(name), m_fields(fields), m_rows(rows)
{
}

DataSet DataSet::FromQuery(const QString& name, QSqlQuery& query)
{
    // The fields are taken before the isActive check, so an inactive query still gives a named set
    // with whatever fields its record reports, and no rows.
    const QSqlRecord record = query.record();
    QStringList fields;
    for (int i = 0; i < record.count(); ++i)
        fields << record.fieldName(i);
    DataSet set(name, fields);
    if (!query.isActive())
        return set;
    query.seek(QSql::BeforeFirstRow);
    while (query.next()) {
        QVector<QVariant> row;
        row.reserve(fields.size());
        for (int i = 0; i < fields.size(); ++i)
            row.append(query.value(i));
        set.m_rows.append(row);
    }
    return set;
}

int DataSet::fieldIndex(const QString& field) const
{
    // The search is linear and case-insensitive; if two fields differ only in case, the first one
    // wins.
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields.at(i).compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void DataSet::setValue(int row, const QString& field, const QVariant& value)
{
    const int index = fieldIndex(field);
    if (row < 0 || row >= m_rows.size() || index < 0)
        return;
    QVector<QVariant>& values = m_rows[row];
    // Rows added by appendRow may be shorter than the field list, so the row is padded with
    // invalid variants up to the field being written.
    if (index >= values.size())
        values.resize(index + 1);
    values[index] = value;
}

QVariant DataSet::value(int row, int field) const
{
    if (row < 0 || row >= m_rows.size() || field < 0)
        return QVariant();
    const QVector<QVariant>& values = m_rows.at(row);
    return field < values.size() ? values.at(field) : QVariant();
}

QVariant DataSet::value(int row, const QString& field) const
{
    return value(row, fieldIndex(field));
}

void DataSets::add(const DataSet& dataSet)
{
    // Replacing in place keeps the set's position in all().
    for (DataSet& existing : m_sets)
        if (existing.name().compare(dataSet.name(), Qt::CaseInsensitive) == 0) {
            existing = dataSet;
            return;
        }
    m_sets.append(dataSet);
}

const DataSet* DataSets::find(const QString& name) const
{
    // The pointer points into m_sets and holds only until the list next changes through add or
    // clear.
    for (const DataSet& set : m_sets)
        if (set.name().compare(name, Qt::CaseInsensitive) == 0)
            return &set;
    return nullptr;
}

} // namespace Report
