#pragma once
#include <QString>

// Numbers shown as dates: which number formats show a date or a time, and the text a
// serial date reads as, the same from every workbook format (.ods gives these texts).
namespace WorkbookDates {

// What a number format shows of a serial date.
enum class DateShown : char { None, Date, DateTime, Time };

// Built-in number formats (ECMA-376 18.8.30, the same numbers in .xls).
DateShown builtInFormat(int id);
// A format code ("yyyy-mm-dd", "[$-804]yyyy\"年\"m\"月\"d\"日\"", "0.00").
DateShown formatCodeShows(const QString& code);
// "yyyy-MM-dd", "yyyy-MM-dd HH:mm:ss" or "HH:mm:ss" as the format shows the serial
// (days since 1899-12-30); empty when it is no date the format can show.
QString serialDateText(double serial, DateShown shown);

} // namespace WorkbookDates
