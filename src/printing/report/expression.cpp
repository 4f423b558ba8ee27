/*
 * Holds the dataset copies templates read and turns the bracketed text of text objects into
 * output. ParseText splits a text once into literal and expression segments; Evaluate then walks
 * those segments for each band printed, reading field values from the DataSets in the EvalContext.
 * Each field value goes through ApplyFormat. ApplyFormat picks number formatting, which rounds
 * decimal digit strings taken from ValueText, or date formatting of the date-time ValueDateTime
 * reads. A value that no format can read falls back to its plain text.
 */
#include "printing/report/expression.h"

#include "core/clock.h"

#include <QDate>
#include <QLocale>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <cmath>

namespace Report {

namespace {
// The keywords match case-insensitively after trimming; anything else must be a field reference.
// On false the segment's kind is left untouched.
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
        // Accepts optional angle brackets and spaces around the dot, and a field name in double
        // quotes without quotes inside: ` frxDsMain . "Name" ` gives dataset frxDsMain, field
        // Name.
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

// A text with no segments at all (an empty text) also counts as constant.
bool ParsedText::isConstant() const
{
    for (const Segment& s : segments)
        if (s.kind != Segment::Literal)
            return false;
    return true;
}

// The nearest "]" after a "[" closes it, so a nested "[" becomes part of the inner text. For
// "a[b[Page#]" the inner text is "b[Page#", which fails to parse, so "[b[Page#]" stays literal and
// is reported as the error.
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
        // With no closing bracket the rest of the text, "[" included, is literal.
        if (close < 0) {
            literal += text.mid(i);
            break;
        }
        const QString inner = text.mid(i + 1, close - i - 1);
        Segment segment;
        segment.text = text.mid(i, close - i + 1);
        // An expression that cannot be read is printed as written, and only the first such one is
        // kept as the error.
        if (!parseExpression(inner, &segment)) {
            if (parsed.error.isEmpty())
                parsed.error = QStringLiteral("无法识别的表达式 %1").arg(segment.text);
            literal += segment.text;
            i = close + 1;
            continue;
        }
        // Pending literal characters are flushed first so segments keep their source order; runs
        // of literal characters always form a single segment.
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
            // Without data, or with an unknown dataset name, a field prints nothing.
            const DataSet* set = context.data ? context.data->find(s.dataset) : nullptr;
            if (!set)
                break;
            // Only the dataset named as the row dataset follows context.row; every other dataset
            // reads its row 0. With rowDataset "frxDsDetail" and row 3, frxDsDetail."Qty" reads
            // row 3 while frxDsMain."No" reads row 0.
            int row = 0;
            if (!context.rowDataset.isEmpty() && set->name().compare(context.rowDataset, Qt::CaseInsensitive) == 0)
                row = context.row;
            // Row -1 is a padding row, whose fields print empty.
            if (row < 0)
                break;
            // A missing field or row yields an invalid variant, which ValueText turns into empty
            // text.
            out += ApplyFormat(format, set->value(row, s.field));
            break;
        }
        case Segment::PageNumber:
            out += QString::number(context.pageNumber);
            break;
        case Segment::TotalPages:
            // The page count is inserted as the string given, so a marker can be replaced once the
            // count is known.
            out += context.totalPages;
            break;
        case Segment::LineNumber:
            // A line number of 0 or below prints nothing.
            if (context.lineNumber > 0)
                out += QString::number(context.lineNumber);
            break;
        case Segment::Date:
            // Date and Time use fixed layouts and read the clock on each evaluation; the format
            // argument applies only to fields.
            out += Clock::Now().toString(QStringLiteral("yyyy-MM-dd"));
            break;
        case Segment::Time:
            out += Clock::Now().toString(QStringLiteral("HH:mm:ss"));
            break;
        }
    }
    return out;
}

// Pairs come in text order, with duplicates kept.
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

// Field names come from the query's record even when the query is inactive, which yields a dataset
// with fields but no rows. Each row holds one value per field.
DataSet DataSet::FromQuery(const QString& name, QSqlQuery& query)
{
    const QSqlRecord record = query.record();
    QStringList fields;
    for (int i = 0; i < record.count(); ++i)
        fields << record.fieldName(i);
    DataSet set(name, fields);
    if (!query.isActive())
        return set;
    // Rewinds so every row is copied from the first, even if the query was already stepped.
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

// Linear, case-insensitive search; with duplicate names the first one wins.
int DataSet::fieldIndex(const QString& field) const
{
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields.at(i).compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// A row shorter than the field list is grown with invalid variants up to the field's column before
// the value is stored.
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

// A row stored shorter than the field list reads as invalid beyond its end.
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

// A dataset of the same name is overwritten in place, keeping its position; otherwise the new one
// is appended.
void DataSets::add(const DataSet& dataSet)
{
    for (DataSet& existing : m_sets)
        if (existing.name().compare(dataSet.name(), Qt::CaseInsensitive) == 0) {
            existing = dataSet;
            return;
        }
    m_sets.append(dataSet);
}

// The pointer points into m_sets, so an append in add (which may reallocate) or a clear can leave
// it dangling.
const DataSet* DataSets::find(const QString& name) const
{
    for (const DataSet& set : m_sets)
        if (set.name().compare(name, Qt::CaseInsensitive) == 0)
            return &set;
    return nullptr;
}

} // namespace Report

namespace Report {

namespace {

// A number held as decimal digits, so rounding to fen is exact: 2.675 → 2.68.
struct Decimal {
    // Set only from a "-" sign; a negative value that rounds to zero prints unsigned.
    bool negative = false;
    QString digits; // integer and fraction digits, no point
    int scale = 0;  // how many of the digits are after the point

    // Reads "-1234.5", "+.5", "1e3", "2.5E-2"; false for anything else.
    static bool parse(const QString& input, Decimal* out)
    {
        // Sign, integer digits, optional fraction, optional exponent; at least one of the integer
        // or fraction digits must be present, so "." or "e5" fail.
        static const QRegularExpression re(QStringLiteral("^\\s*([+-]?)(\\d*)(?:\\.(\\d*))?(?:[eE]([+-]?\\d+))?\\s*$"));
        const QRegularExpressionMatch m = re.match(input);
        if (!m.hasMatch())
            return false;
        const QString intPart = m.captured(2);
        const QString fracPart = m.captured(3);
        if (intPart.isEmpty() && fracPart.isEmpty())
            return false;
        Decimal d;
        d.negative = m.captured(1) == QLatin1String("-");
        d.digits = intPart + fracPart;
        d.scale = int(fracPart.size());
        if (!m.captured(4).isEmpty()) {
            const int exponent = m.captured(4).toInt();
            // Bounding the exponent bounds the zero padding the shift below adds.
            if (exponent > 300 || exponent < -300)
                return false;
            // The exponent moves the point. "1e3" has digits "1" and scale -3, padded to "1000"
            // with scale 0; "2.5E-2" has digits "25" and scale 3, padded below to "0025", that is
            // 0.025.
            d.scale -= exponent;
            if (d.scale < 0) {
                d.digits += QString(-d.scale, QLatin1Char('0'));
                d.scale = 0;
            }
        }
        // Guarantees at least one integer digit in front of the fraction digits.
        if (d.digits.size() < d.scale + 1)
            d.digits = QString(d.scale + 1 - d.digits.size(), QLatin1Char('0')) + d.digits;
        *out = d;
        return true;
    }

    // Rounds half away from zero to `places` decimals.
    void round(int places)
    {
        // Fewer decimals than asked are padded with zeros; nothing is rounded.
        if (scale <= places) {
            digits += QString(places - scale, QLatin1Char('0'));
            scale = places;
            return;
        }
        // The first dropped digit decides. For 2.675 to 2 places: digits "2675", scale 3, keep 3;
        // the dropped "5" rounds "267" up to "268", giving 2.68.
        const int keep = int(digits.size()) - (scale - places);
        const bool up = digits.at(keep).unicode() >= '5';
        digits.truncate(keep);
        scale = places;
        if (up) {
            int i = int(digits.size()) - 1;
            // The carry turns trailing nines into zeros; when every digit was nine a leading 1 is
            // added. 9.995 to 2 places becomes "999", then "1000" with scale 2, giving 10.00.
            while (i >= 0 && digits.at(i) == QLatin1Char('9')) {
                digits[i] = QLatin1Char('0');
                --i;
            }
            if (i < 0)
                digits.prepend(QLatin1Char('1'));
            else
                digits[i] = QChar(digits.at(i).unicode() + 1);
        }
    }

    // Leading zeros are stripped down to a single "0".
    QString integerPart() const
    {
        QString part = digits.left(digits.size() - scale);
        while (part.size() > 1 && part.startsWith(QLatin1Char('0')))
            part.remove(0, 1);
        return part.isEmpty() ? QStringLiteral("0") : part;
    }
    QString fractionPart() const { return digits.right(scale); }
    bool isZero() const
    {
        for (QChar c : digits)
            if (c != QLatin1Char('0'))
                return false;
        return true;
    }
};

// A comma goes before each position whose remaining length is a multiple of three: "1234567"
// becomes "1,234,567".
QString grouped(const QString& integer)
{
    QString out;
    const int n = int(integer.size());
    for (int i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out += QLatin1Char(',');
        out += integer.at(i);
    }
    return out;
}

// One "%[-][width][.precision]type" of a number format applied to the value.
bool formatNumberPattern(QChar type, bool leftJustify, int width, int precision, const Decimal& value, QString* out)
{
    // Works on a copy, so the caller's value is not rounded; the type letter is case-insensitive.
    Decimal d = value;
    QString text;
    switch (type.toLower().unicode()) {
    case 'd':
    case 'u': {
        d.round(0);
        text = d.integerPart();
        // For d and u the precision is a minimum digit count: "%.5d" of 42 gives "00042".
        if (precision > 0 && text.size() < precision)
            text = QString(precision - text.size(), QLatin1Char('0')) + text;
        break;
    }
    case 'f':
    case 'n':
    case 'm': {
        // Two places by default. f is ungrouped; n and m are grouped, and m gets the yuan sign
        // before the minus is added, so -1234.5 with "%m" gives "-¥1,234.50".
        const int places = precision < 0 ? 2 : precision;
        d.round(places);
        const QString integer = type.toLower() == QLatin1Char('f') ? d.integerPart() : grouped(d.integerPart());
        text = places > 0 ? integer + QLatin1Char('.') + d.fractionPart() : integer;
        if (type.toLower() == QLatin1Char('m'))
            text.prepend(QChar(0x00A5)); // the yuan sign
        break;
    }
    case 'g':
    case 'e': {
        bool ok = false;
        // e and g go through a double; the sign is dropped with fabs and added back below. Default
        // precision is 15 for g and 6 for e.
        const double number = (QString(d.negative ? QStringLiteral("-") : QString()) + d.integerPart()
                               + QLatin1Char('.') + d.fractionPart())
                                  .toDouble(&ok);
        if (!ok)
            return false;
        text = QString::number(std::fabs(number), type.toLower().toLatin1(),
                               precision < 0 ? (type.toLower() == QLatin1Char('g') ? 15 : 6) : precision);
        break;
    }
    default:
        return false;
    }
    // A value that rounds to zero loses its sign: "-0.001" with "%.2f" gives "0.00".
    if (d.negative && !d.isZero())
        text.prepend(QLatin1Char('-'));
    // Width pads with spaces, on the right when the "-" flag is given; a longer text is never cut.
    if (text.size() < width)
        text = leftJustify ? text.leftJustified(width) : text.rightJustified(width);
    *out = text;
    return true;
}

QDate dateOf(const QDateTime& value) { return value.date(); }

} // namespace

// Each "%" spec is replaced and the text between specs is copied, so "合计%.2n元" with "1234.5" gives
// "合计1,234.50元". "%%" prints "%", and an "N:" prefix is accepted and ignored. A text that is not a
// decimal or an unknown type letter fails the whole format.
bool FormatNumber(const QString& format, const QString& decimalText, QString* result)
{
    Decimal value;
    if (!Decimal::parse(decimalText, &value))
        return false;
    static const QRegularExpression spec(QStringLiteral("%(?:\\d+:)?(-?)(\\d*)(?:\\.(\\d*))?([a-zA-Z%])"));
    QString out;
    int from = 0;
    QRegularExpressionMatchIterator it = spec.globalMatch(format);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        out += format.mid(from, m.capturedStart() - from);
        from = int(m.capturedEnd());
        const QChar type = m.captured(4).at(0);
        if (type == QLatin1Char('%')) {
            out += QLatin1Char('%');
            continue;
        }
        QString piece;
        // A missing precision is -1, so each type uses its default; "%.f" has an empty but present
        // precision, 0, and prints no decimals.
        const int precision = m.captured(3).isNull() ? -1 : m.captured(3).toInt();
        if (!formatNumberPattern(type, !m.captured(1).isEmpty(), m.captured(2).toInt(), precision, value, &piece))
            return false;
        out += piece;
    }
    out += format.mid(from);
    *result = out;
    return true;
}

// Letters are read in runs, case-insensitively, and the run length picks the form; characters that
// are not codes are copied.
QString FormatDateTime(const QString& format, const QDateTime& value)
{
    const QLocale zh(QLocale::Chinese, QLocale::China);
    const QDate date = dateOf(value);
    const QTime time = value.time();
    QString out;
    bool afterHour = false; // "m" right after an hour means minutes
    bool twelveHour = false;
    // A twelve-hour clock is asked for by an am/pm marker anywhere in the format.
    if (format.contains(QLatin1String("am/pm"), Qt::CaseInsensitive)
        || format.contains(QLatin1String("a/p"), Qt::CaseInsensitive)
        || format.contains(QLatin1String("ampm"), Qt::CaseInsensitive))
        twelveHour = true;

    const int n = int(format.size());
    int i = 0;
    auto run = [&](QChar c) {
        int j = i;
        while (j < n && format.at(j).toLower() == c)
            ++j;
        return j - i;
    };
    auto two = [](int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    while (i < n) {
        const QChar c = format.at(i);
        const QChar lc = c.toLower();
        // Quoted text is copied verbatim without its quotes; an unclosed quote copies the rest of
        // the format.
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            const int end = int(format.indexOf(c, i + 1));
            if (end < 0) {
                out += format.mid(i + 1);
                break;
            }
            out += format.mid(i + 1, end - i - 1);
            i = end + 1;
            continue;
        }
        // The marker is matched before single letters, or its "m" would print a month.
        if (format.mid(i, 5).compare(QLatin1String("am/pm"), Qt::CaseInsensitive) == 0) {
            out += time.hour() < 12 ? QStringLiteral("上午") : QStringLiteral("下午");
            i += 5;
            continue;
        }
        if (format.mid(i, 4).compare(QLatin1String("ampm"), Qt::CaseInsensitive) == 0) {
            out += time.hour() < 12 ? QStringLiteral("上午") : QStringLiteral("下午");
            i += 4;
            continue;
        }
        if (format.mid(i, 3).compare(QLatin1String("a/p"), Qt::CaseInsensitive) == 0) {
            out += time.hour() < 12 ? QStringLiteral("a") : QStringLiteral("p");
            i += 3;
            continue;
        }
        switch (lc.unicode()) {
        case 'y': {
            // One or two letters give a two-digit year, three or more the full year.
            const int k = run(lc);
            out += k <= 2 ? two(date.year() % 100) : QString::number(date.year());
            i += k;
            afterHour = false;
            continue;
        }
        case 'm': {
            const int k = run(lc);
            // Only the hour code sets afterHour, and separators leave it alone, so "yyyy-mm-dd
            // hh:mm" prints the month first and minutes last. Three letters give the short Chinese
            // month name, four or more the long one.
            if (afterHour && k <= 2) {
                out += k == 1 ? QString::number(time.minute()) : two(time.minute());
            } else if (k == 1) {
                out += QString::number(date.month());
            } else if (k == 2) {
                out += two(date.month());
            } else {
                out += zh.monthName(date.month(), k == 3 ? QLocale::ShortFormat : QLocale::LongFormat);
            }
            i += k;
            afterHour = false;
            continue;
        }
        case 'd': {
            const int k = run(lc);
            // One or two letters give the day number, three or four the weekday name, five an ISO
            // date, six or more a Chinese long date.
            if (k == 1)
                out += QString::number(date.day());
            else if (k == 2)
                out += two(date.day());
            else if (k == 3)
                out += zh.dayName(date.dayOfWeek(), QLocale::ShortFormat);
            else if (k == 4)
                out += zh.dayName(date.dayOfWeek(), QLocale::LongFormat);
            else if (k == 5)
                out += date.toString(QStringLiteral("yyyy-MM-dd"));
            else
                out += date.toString(QStringLiteral("yyyy年M月d日"));
            i += k;
            afterHour = false;
            continue;
        }
        case 'h': {
            const int k = run(lc);
            int hour = time.hour();
            // On a twelve-hour clock hour 0 shows as 12 and 13 as 1.
            if (twelveHour) {
                hour %= 12;
                if (hour == 0)
                    hour = 12;
            }
            out += k == 1 ? QString::number(hour) : two(hour);
            i += k;
            afterHour = true;
            continue;
        }
        case 'n': {
            const int k = run(lc);
            out += k == 1 ? QString::number(time.minute()) : two(time.minute());
            i += k;
            afterHour = false;
            continue;
        }
        case 's': {
            const int k = run(lc);
            out += k == 1 ? QString::number(time.second()) : two(time.second());
            i += k;
            afterHour = false;
            continue;
        }
        case 'z': {
            const int k = run(lc);
            // Three or more z letters give milliseconds padded to three digits, fewer give them
            // unpadded.
            out += k >= 3 ? QStringLiteral("%1").arg(time.msec(), 3, 10, QLatin1Char('0'))
                          : QString::number(time.msec());
            i += k;
            continue;
        }
        // A "/" is always printed as "-".
        case '/':
            out += QLatin1Char('-');
            ++i;
            continue;
        default:
            out += c;
            ++i;
            continue;
        }
    }
    return out;
}

QString ValueText(const QVariant& value)
{
    // Null and invalid values give empty text.
    if (!value.isValid() || value.isNull())
        return QString();
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        // Fifteen significant digits give back the decimal that was stored.
        QString text = QString::number(d, 'f', 10);
        const QString shortest = QString::number(d, 'g', 15);
        if (!shortest.contains(QLatin1Char('e')))
            return shortest;
        // Trailing fraction zeros, then a bare point, are removed: "100.0000000000" becomes "100".
        while (text.contains(QLatin1Char('.')) && text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
        return text;
    }
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    default:
        return value.toString();
    }
}

// Date and date-time variants convert directly; text is tried against each layout in turn and the
// first valid parse wins. Anything else is an invalid date-time.
QDateTime ValueDateTime(const QVariant& value)
{
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime();
    if (value.typeId() == QMetaType::QDate)
        return value.toDate().startOfDay();
    const QString text = value.toString().trimmed();
    if (text.isEmpty())
        return QDateTime();
    static const char* const formats[] = {
        "yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-dd HH:mm", "yyyy-MM-dd",
        "yyyy-MM-ddTHH:mm:ss", "yyyy/M/d H:mm:ss",        "yyyy/M/d H:mm",    "yyyy/M/d",
        "yyyy-M-d H:mm:ss",    "yyyy-M-d",
    };
    for (const char* format : formats) {
        const QDateTime parsed = QDateTime::fromString(text, QString::fromLatin1(format));
        if (parsed.isValid())
            return parsed;
    }
    return QDateTime();
}

QString ApplyFormat(const QString& format, const QVariant& value)
{
    // Number formats work from this text rather than the double, so they round the stored decimal.
    const QString text = ValueText(value);
    if (format.isEmpty())
        return text;
    // Lets a format such as "合计%.2n" count as numeric even though it does not start with "%".
    static const QRegularExpression numberPattern(QStringLiteral("%[-\\d.]*[dufnmgeDUFNMGE]"));
    if (format.startsWith(QLatin1Char('%')) || format.contains(numberPattern)) {
        QString result;
        // A value whose text is not a decimal, such as an empty field or a word, is shown
        // unformatted.
        return FormatNumber(format, text, &result) ? result : text;
    }
    const QDateTime dt = ValueDateTime(value);
    // A value that reads as no date-time is likewise shown as plain text.
    return dt.isValid() ? FormatDateTime(format, dt) : text;
}

} // namespace Report
