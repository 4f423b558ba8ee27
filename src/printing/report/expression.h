#pragma once
#include <QDateTime>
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

// The texts of text objects: literal text with expressions in square brackets.
//   [frxDsMain."CustomerName"]   a field of a dataset (also written <frxDsMain."CustomerName">)
//   [Page#] [TotalPages#]        page number and page count of the copy being printed
//   [Line#]                      number of the detail row being printed
//   [Date] [Time]                the moment of printing
// A "[" without its "]" is literal text.
namespace Report {

struct Segment {
    enum Kind { Literal, Field, PageNumber, TotalPages, LineNumber, Date, Time };
    Kind kind = Literal;
    QString text;    // Literal: the text; other kinds: the expression as written
    QString dataset; // Field
    QString field;   // Field
};

struct ParsedText {
    QVector<Segment> segments;
    QString error; // the first expression that could not be read, in Chinese; empty when fine
    bool isConstant() const;
};

ParsedText ParseText(const QString& text);

// What an expression sees while a band is printed.
struct EvalContext {
    const DataSets* data = nullptr;
    QString rowDataset;   // the dataset of the detail row being printed, if any
    int row = 0;          // its row; -1 prints its fields empty (a padding row)
    int pageNumber = 0;
    QString totalPages;   // the page count, or a marker replaced when it is known
    int lineNumber = 0;   // 0 outside a detail row
};

// The text with every expression replaced; the format applies to field values.
QString Evaluate(const ParsedText& parsed, const QString& format, const EvalContext& context);

// The dataset field names a text refers to, as "dataset.field" pairs.
QVector<QPair<QString, QString>> ReferencedFields(const ParsedText& parsed);

} // namespace Report

// Display formats as templates write them. A format that starts with "%" formats
// numbers ("%2.2n": two decimals with thousands separators, "%d", "%.3f", "%m"); any
// other format formats dates and times ("yyyy年mm月dd日", "HH:nn:ss", where "mm" is
// the month unless it follows an hour). A value the format cannot read (an empty
// field, a text) is shown as it is.
namespace Report {

QString ApplyFormat(const QString& format, const QVariant& value);

// The two halves, for callers that already know the kind.
bool FormatNumber(const QString& format, const QString& decimalText, QString* result);
QString FormatDateTime(const QString& format, const QDateTime& value);

// The plain text of a field value: numbers without binary noise ("2.675", not
// "2.67499999"), date-times as stored.
QString ValueText(const QVariant& value);
// A date-time read from a value ("2016-05-24 08:30:00", "2016-05-24", ISO forms).
QDateTime ValueDateTime(const QVariant& value);

} // namespace Report
