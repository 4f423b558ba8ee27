#include "delivery/notelist.h"

// The list's ranges of days and how its dates show: plain text work, no database.
namespace NoteList {

QStringList RangeNames()
{
    return {QStringLiteral("全部单据"), QStringLiteral("当天单据"), QStringLiteral("当月单据"),
            QStringLiteral("最近一个月单据"), QStringLiteral("自定义日期")};
}

bool RangeBounds(int range, const QDateTime& now, QString* lower, QString* upper)
{
    QDate first, last;
    const QDate today = now.date();
    switch (range) {
    case TodayNotes:
        first = last = today;
        break;
    case MonthNotes:
        first = QDate(today.year(), today.month(), 1);
        last = first.addMonths(1).addDays(-1);
        break;
    case AroundMonthNotes:
        // Fifteen calendar days either side of today, both ends whole days; counted in
        // hours, a daylight-saving change would move an end by a day.
        first = today.addDays(-15);
        last = today.addDays(15);
        break;
    default:
        return false;
    }
    *lower = first.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00");
    *upper = last.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 23:59:59");
    return true;
}

QString DisplayDate(const QString& stored)
{
    // Built by hand from the stored text: a hundred thousand rows list without
    // parsing a single date.
    if (stored.size() != 19 || stored.at(4) != QLatin1Char('-') || stored.at(7) != QLatin1Char('-')
        || stored.at(10) != QLatin1Char(' '))
        return stored;
    auto appendWithoutZero = [](QString& out, QStringView two) {
        if (two.at(0) != QLatin1Char('0'))
            out += two.at(0);
        out += two.at(1);
    };
    const QStringView s(stored);
    QString text;
    text.reserve(19);
    text += s.left(4);
    text += QLatin1Char('/');
    appendWithoutZero(text, s.mid(5, 2));
    text += QLatin1Char('/');
    appendWithoutZero(text, s.mid(8, 2));
    const QStringView time = s.mid(11);
    if (time != QLatin1String("00:00:00")) {
        text += QLatin1Char(' ');
        text += time;
    }
    return text;
}

QDateTime ReadDisplayDate(const QString& display)
{
    const QString t = display.trimmed();
    QDateTime when = QDateTime::fromString(t, QStringLiteral("yyyy/M/d HH:mm:ss"));
    if (!when.isValid()) {
        const QDate date = QDate::fromString(t, QStringLiteral("yyyy/M/d"));
        if (date.isValid())
            when = QDateTime(date, QTime(0, 0));
    }
    return when;
}

} // namespace NoteList
