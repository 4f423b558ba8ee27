#pragma once
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

class QSqlQuery;

// The rows a template prints, under the names templates use for them (frxDsMain,
// frxDsDetail, frxDsSetting). A dataset is a copy of a query result, so the query can
// be released as soon as it is bound. Names of datasets and fields are compared
// without regard to letter case.
namespace Report {

class DataSet
{
public:
    DataSet() = default;
    DataSet(const QString& name, const QStringList& fields, const QVector<QVector<QVariant>>& rows = {});

    // Every row and column of the query, from its first row.
    static DataSet FromQuery(const QString& name, QSqlQuery& query);

    const QString& name() const { return m_name; }
    const QStringList& fields() const { return m_fields; }
    int rowCount() const { return int(m_rows.size()); }
    int fieldIndex(const QString& field) const; // -1 when absent
    bool hasField(const QString& field) const { return fieldIndex(field) >= 0; }
    // The value, or an invalid variant for a row or field that does not exist.
    QVariant value(int row, const QString& field) const;
    QVariant value(int row, int field) const;

    void appendRow(const QVector<QVariant>& row) { m_rows.append(row); }
    // Nothing happens for a row or field that does not exist.
    void setValue(int row, const QString& field, const QVariant& value);

private:
    QString m_name;
    QStringList m_fields;
    QVector<QVector<QVariant>> m_rows;
};

class DataSets
{
public:
    // Adds the dataset, replacing one of the same name.
    void add(const DataSet& dataSet);
    void clear() { m_sets.clear(); }
    const DataSet* find(const QString& name) const;
    const QVector<DataSet>& all() const { return m_sets; }

private:
    QVector<DataSet> m_sets;
};

} // namespace Report
