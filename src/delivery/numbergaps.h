#pragma once
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>

// "单号缺号": the running numbers missing between the notes of a period. Numbers are
// read by the current scheme (custom prefix + optional "yyMMdd" + running number); the
// running number goes on across days, so a gap is any number between the lowest and
// the highest of the period that no note of the whole database carries. Voided notes keep their number and
// so leave no gap; numbers the log records as deleted are named as such.
namespace NumberGaps {

struct Scheme {
    QString prefix;        // empty when none
    bool withDate = false; // a "yyMMdd" part follows the prefix
};
// The scheme as the 送货单号 window stores it.
Scheme CurrentScheme();

struct Parsed {
    QString datePart;   // "yyMMdd", or empty
    qint64 running = 0;
    int width = 0;      // digits written, leading zeros included
};
// False when the number does not follow the scheme (another prefix, no running number).
bool Parse(const QString& number, const Scheme& scheme, Parsed* parsed);

struct Missing {
    QString number;     // the whole number where it is known, else prefix + "??????" + running
    bool deleted = false; // the log records a note of this number as deleted
};

struct Gap {
    QString after, before; // the stored numbers either side
    qint64 first = 0, last = 0;
    QVector<Missing> missing; // each number, up to kListedPerGap of them
    qint64 count() const { return last - first + 1; }
};
constexpr int kListedPerGap = 200;

struct Result {
    int notes = 0;          // notes of the period read by the scheme
    QStringList unmatched;  // numbers of the period that do not follow it
    QVector<Gap> gaps;
    qint64 missingCount() const;
    // One line per missing number, a long run as one line "first – last（共 N 个）";
    // deleted ones end in "\t已删除".
    QStringList lines() const;
};

// The gaps among these numbers; `deleted` are numbers the log records as deleted,
// `elsewhere` numbers notes of other periods carry (no gap where one of them stands).
Result Find(const QStringList& numbers, const Scheme& scheme, const QStringList& deleted = {},
            const QStringList& elsewhere = {});

// The notes of the days from … to (whole days, voided ones too) and the log's deleted
// numbers, by the current scheme. False with a Chinese reason.
bool ForDays(const QDate& from, const QDate& to, Result* result, QString* error);

} // namespace NumberGaps
