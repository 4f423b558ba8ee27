#include "masterdata/workbookdates.h"

#include <QDateTime>

namespace WorkbookDates {

// Built-in number formats that show a date or a time (ECMA-376, 18.8.30, and the ones
// East Asian versions add).
DateShown builtInFormat(int id)
{
    if ((id >= 14 && id <= 17) || (id >= 27 && id <= 31) || (id >= 34 && id <= 36) || (id >= 50 && id <= 58))
        return DateShown::Date;
    if (id == 22)
        return DateShown::DateTime;
    if ((id >= 18 && id <= 21) || id == 32 || id == 33 || (id >= 45 && id <= 47))
        return DateShown::Time;
    return DateShown::None;
}

// A format code shows a date when it has a date or time letter outside quotes, escapes and
// brackets ("[Red]", "[$-804]"); "[h]:mm" (elapsed time) counts as a time. Only the first
// section (positive numbers) decides.
DateShown formatCodeShows(const QString& code)
{
    bool quoted = false;
    bool date = false, time = false, month = false;
    for (int i = 0; i < code.size(); ++i) {
        const QChar c = code.at(i);
        if (quoted) {
            quoted = c != QLatin1Char('"');
            continue;
        }
        if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char('\\') || c == QLatin1Char('_') || c == QLatin1Char('*')) {
            ++i; // the next character is shown as it is
        } else if (c == QLatin1Char('[')) {
            const int close = int(code.indexOf(QLatin1Char(']'), i));
            const QString inner = code.mid(i + 1, close < 0 ? -1 : close - i - 1).toLower();
            if (!inner.isEmpty() && (inner.count(QLatin1Char('h')) == inner.size() || inner.count(QLatin1Char('m')) == inner.size()
                                     || inner.count(QLatin1Char('s')) == inner.size()))
                time = true;
            if (close < 0)
                break;
            i = close;
        } else if (QStringLiteral("yYdD").contains(c) || c == QChar(0x5E74) || c == QChar(0x6708) || c == QChar(0x65E5)) {
            date = true;
        } else if (QStringLiteral("hHsS").contains(c)) {
            time = true;
        } else if (c == QLatin1Char('m') || c == QLatin1Char('M')) {
            month = true; // a month, or the minutes of a time
        } else if (c == QLatin1Char(';')) {
            break;
        }
    }
    date = date || (month && !time);
    return date && time ? DateShown::DateTime : date ? DateShown::Date : time ? DateShown::Time : DateShown::None;
}

// A serial date (days since 1899-12-30, as every writer counts them for dates after
// February 1900) as the other formats give it: "yyyy-MM-dd", "yyyy-MM-dd HH:mm:ss" or
// "HH:mm:ss", as the format shows it.
QString serialDateText(double serial, DateShown shown)
{
    if (!(serial >= 0 && serial < 2958466)) // to 9999-12-31
        return QString();
    const qint64 seconds = qRound64(serial * 86400.0);
    const QDateTime at = QDateTime(QDate(1899, 12, 30), QTime(0, 0)).addSecs(seconds);
    switch (shown) {
    case DateShown::Date: return serial < 1 ? QString() : at.toString(QStringLiteral("yyyy-MM-dd"));
    case DateShown::DateTime: return serial < 1 ? QString() : at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case DateShown::Time: return serial < 1 ? at.toString(QStringLiteral("HH:mm:ss")) : QString();
    case DateShown::None: break;
    }
    return QString();
}

} // namespace WorkbookDates
