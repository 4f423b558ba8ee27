#pragma once
#include <QDateTime>
#include <QString>
#include <QVariant>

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
