#pragma once
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVector>

// The list of stored notes: newest first, limited to a display range of delivery
// dates. Dates show in Chinese notation whatever the machine's locale.
namespace NoteList {

enum Range { AllNotes, TodayNotes, MonthNotes, AroundMonthNotes, RangeCount };

QStringList RangeNames();

// The inclusive bounds, as stored date-time texts, of a range at the moment "now".
// False for "全部单据" (no bounds) and for a position outside the list.
bool RangeBounds(int range, const QDateTime& now, QString* lower, QString* upper);

// "2016-05-24 13:45:09" shows as "2016/5/24 13:45:09"; at midnight the time is left
// out ("2016/5/24"). ReadDisplayDate reads either form back exactly.
QString DisplayDate(const QString& stored);
QDateTime ReadDisplayDate(const QString& display);

// List columns 1 … 9 for every note of the range: number, date, total, customer,
// contact, telephone, address, remark, operator.
QVector<QStringList> LoadRows(int range, const QDateTime& now);

// Reads the list in pieces, newest first, so the first screen shows at once and the
// rest follows without holding a cursor open between pieces. The range is fixed when
// the load starts.
class Loader
{
public:
    void start(int range, const QDateTime& now);
    // Notes in the range (the count caption), known from the start.
    int total() const { return m_total; }
    // The next piece of at most limit rows; empty once every note was read.
    QVector<QStringList> next(int limit);
    bool atEnd() const { return m_atEnd; }

private:
    bool m_ranged = false;
    QString m_lower, m_upper;
    qint64 m_lastId = 0;
    int m_total = 0;
    bool m_atEnd = true;
};

} // namespace NoteList
