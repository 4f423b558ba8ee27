#include "printing/report/expression.h"

#include "core/clock.h"
#include "printing/report/displayformat.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>

namespace Report {

namespace {
bool parseExpression(const QString& inner, Segment* segment)
{
    const QString e = inner.trimmed();
    if (e.compare(QLatin1String("Page#"), Qt::CaseInsensitive) == 0)
        segment->kind = Segment::PageNumber;
    else if (e.compare(QLatin1String("TotalPages#"), Qt::CaseInsensitive) == 0)
        segment->kind = Segment::TotalPages;
    else if (e.compare(QLatin1String("Line#"), Qt::CaseInsensitive) == 0)
        segment->kind = Segment::LineNumber;
    else if (e.compare(QLatin1String("Date"), Qt::CaseInsensitive) == 0)
        segment->kind = Segment::Date;
    else if (e.compare(QLatin1String("Time"), Qt::CaseInsensitive) == 0)
        segment->kind = Segment::Time;
    else {
        static const QRegularExpression field(QStringLiteral("^<?\\s*([A-Za-z_][A-Za-z0-9_]*)\\s*\\.\\s*\"([^\"]+)\"\\s*>?$"));
        const QRegularExpressionMatch m = field.match(e);
        if (!m.hasMatch())
            return false;
        segment->kind = Segment::Field;
        segment->dataset = m.captured(1);
        segment->field = m.captured(2);
    }
    return true;
}
} // namespace

bool ParsedText::isConstant() const
{
    for (const Segment& s : segments)
        if (s.kind != Segment::Literal)
            return false;
    return true;
}

ParsedText ParseText(const QString& text)
{
    ParsedText parsed;
    QString literal;
    int i = 0;
    const int n = int(text.size());
    while (i < n) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('[')) {
            literal += c;
            ++i;
            continue;
        }
        const int close = int(text.indexOf(QLatin1Char(']'), i + 1));
        if (close < 0) {
            literal += text.mid(i);
            break;
        }
        const QString inner = text.mid(i + 1, close - i - 1);
        Segment segment;
        segment.text = text.mid(i, close - i + 1);
        if (!parseExpression(inner, &segment)) {
            if (parsed.error.isEmpty())
                parsed.error = QStringLiteral("无法识别的表达式 %1").arg(segment.text);
            literal += segment.text;
            i = close + 1;
            continue;
        }
        if (!literal.isEmpty()) {
            parsed.segments.append(Segment{Segment::Literal, literal, {}, {}});
            literal.clear();
        }
        parsed.segments.append(segment);
        i = close + 1;
    }
    if (!literal.isEmpty())
        parsed.segments.append(Segment{Segment::Literal, literal, {}, {}});
    return parsed;
}

QString Evaluate(const ParsedText& parsed, const QString& format, const EvalContext& context)
{
    QString out;
    for (const Segment& s : parsed.segments) {
        switch (s.kind) {
        case Segment::Literal:
            out += s.text;
            break;
        case Segment::Field: {
            const DataSet* set = context.data ? context.data->find(s.dataset) : nullptr;
            if (!set)
                break;
            int row = 0;
            if (!context.rowDataset.isEmpty() && set->name().compare(context.rowDataset, Qt::CaseInsensitive) == 0)
                row = context.row;
            if (row < 0)
                break;
            out += ApplyFormat(format, set->value(row, s.field));
            break;
        }
        case Segment::PageNumber:
            out += QString::number(context.pageNumber);
            break;
        case Segment::TotalPages:
            out += context.totalPages;
            break;
        case Segment::LineNumber:
            if (context.lineNumber > 0)
                out += QString::number(context.lineNumber);
            break;
        case Segment::Date:
            out += Clock::Now().toString(QStringLiteral("yyyy-MM-dd"));
            break;
        case Segment::Time:
            out += Clock::Now().toString(QStringLiteral("HH:mm:ss"));
            break;
        }
    }
    return out;
}

QVector<QPair<QString, QString>> ReferencedFields(const ParsedText& parsed)
{
    QVector<QPair<QString, QString>> fields;
    for (const Segment& s : parsed.segments)
        if (s.kind == Segment::Field)
            fields.append({s.dataset, s.field});
    return fields;
}

} // namespace Report

namespace Report {

DataSet::DataSet(const QString& name, const QStringList& fields, const QVector<QVector<QVariant>>& rows)
    : m_name(name), m_fields(fields), m_rows(rows)
{
}

DataSet DataSet::FromQuery(const QString& name, QSqlQuery& query)
{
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
    for (DataSet& existing : m_sets)
        if (existing.name().compare(dataSet.name(), Qt::CaseInsensitive) == 0) {
            existing = dataSet;
            return;
        }
    m_sets.append(dataSet);
}

const DataSet* DataSets::find(const QString& name) const
{
    for (const DataSet& set : m_sets)
        if (set.name().compare(name, Qt::CaseInsensitive) == 0)
            return &set;
    return nullptr;
}

} // namespace Report
