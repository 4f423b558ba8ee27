/*
 * Finds the running numbers missing between a period's delivery notes. ForDays reads three sets of
 * numbers: the period's own, every number the log records as deleted, and the numbers of
 * other-dated notes lying between the period's lowest and highest. It hands them to Find, which
 * parses each with the stored scheme, orders them by running number and turns each break in the
 * sequence into a Gap. A missing number is named by its deleted-note number where the log has one;
 * otherwise it is rebuilt from its neighbours' prefix, day and width. Result then sums and formats
 * the gaps.
 */
#include "delivery/numbergaps.h"

#include "core/adohelper.h"
#include "delivery/notestore.h"
#include "delivery/note.h"

#include <QHash>
#include <QMap>
#include <algorithm>
#include <cstdio>

namespace NumberGaps {

namespace {

// Zero-pads to the lower neighbour's width, e.g. running 8 at width 4 gives "0008"; a longer
// number is not cut.
QString padded(qint64 running, int width) { return QString::number(running).rightJustified(width, QLatin1Char('0')); }

// Empty text does not count as digits, so a number ending right after its prefix (or date part)
// fails to parse.
bool allDigits(QStringView text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}


} // namespace

Scheme CurrentScheme()
{
    // The custom prefix counts only when it is switched on; otherwise numbers are read with no
    // prefix.
    const MyHelper::NumberScheme stored = MyHelper::LoadNumberScheme();
    Scheme scheme;
    scheme.prefix = stored.customOn ? stored.custom : QString();
    scheme.withDate = stored.dateOn;
    return scheme;
}

bool Parse(const QString& number, const Scheme& scheme, Parsed* parsed)
{
    // Numbers are unique without regard to letter case, and so is their prefix.
    if (!number.startsWith(scheme.prefix, Qt::CaseInsensitive))
        return false;
    // The prefix is skipped by its length, whatever case the number writes it in.
    QStringView rest = QStringView(number).mid(scheme.prefix.size());
    Parsed out;
    if (scheme.withDate) {
        // With a date part, at least seven characters must follow the prefix: six date digits and
        // at least one running digit. Example: with prefix "A", "A2401050007" gives datePart
        // "240105", running 7 and width 4.
        if (rest.size() < 7 || !allDigits(rest.left(6)))
            return false;
        out.datePart = rest.left(6).toString();
        rest = rest.mid(6);
    }
    // Eighteen digits stay inside 64 bits.
    if (!allDigits(rest) || rest.size() > 18)
        return false;
    out.running = rest.toLongLong();
    // The width keeps the leading zeros, so missing numbers can be rebuilt in the same form.
    out.width = int(rest.size());
    *parsed = out;
    return true;
}

// Counts every missing number, including those that a long gap lists only as its two ends.
qint64 Result::missingCount() const
{
    qint64 n = 0;
    for (const Gap& g : gaps)
        n += g.count();
    return n;
}

QStringList Result::lines() const
{
    QStringList out;
    for (const Gap& g : gaps) {
        // A gap longer than its listed numbers (over kListedPerGap) holds only its first and last,
        // which become one range line with the full count; shorter gaps give one line per number.
        if (g.count() > g.missing.size() && !g.missing.isEmpty()) {
            out << QStringLiteral("%1 – %2（共 %3 个）").arg(g.missing.first().number, g.missing.last().number).arg(g.count());
            continue;
        }
        for (const Missing& m : g.missing)
            out << (m.deleted ? m.number + QStringLiteral("\t已删除") : m.number);
    }
    return out;
}

Result Find(const QStringList& numbers, const Scheme& scheme, const QStringList& deleted, const QStringList& elsewhere)
{
    Result result;
    // QMap keeps its keys sorted, so the walk below visits running numbers from lowest to highest.
    QMap<qint64, QPair<QString, Parsed>> present; // by running number, in order
    for (const QString& number : numbers) {
        Parsed p;
        if (!Parse(number, scheme, &p)) {
            result.unmatched << number;
            continue;
        }
        // Every matching number counts as a note, but when two share a running number only the
        // first one read stands for it.
        ++result.notes;
        if (!present.contains(p.running))
            present.insert(p.running, {number, p});
    }
    // A number a note of another period carries (one entered late, with an earlier
    // date) is no gap; it does not widen the period's range either.
    if (!present.isEmpty()) {
        const qint64 lowest = present.firstKey();
        const qint64 highest = present.lastKey();
        for (const QString& number : elsewhere) {
            Parsed p;
            // Only running numbers strictly inside the period's range and not already present are
            // added, so they fill gaps but never move the ends.
            if (Parse(number, scheme, &p) && p.running > lowest && p.running < highest && !present.contains(p.running))
                present.insert(p.running, {number, p});
        }
    }
    QHash<qint64, QString> deletedByRunning;
    for (const QString& number : deleted) {
        Parsed p;
        // Deleted numbers are indexed by running number; a later entry with the same running
        // number replaces an earlier one.
        if (Parse(number, scheme, &p))
            deletedByRunning.insert(p.running, number);
    }
    for (auto it = present.cbegin(); it != present.cend(); ++it) {
        const auto next = std::next(it);
        // Neighbours one apart leave no gap, and the last entry has no neighbour above it.
        if (next == present.cend() || next.key() == it.key() + 1)
            continue;
        const QString& lowNumber = it.value().first;
        const Parsed& low = it.value().second;
        const Parsed& high = next.value().second;
        Gap gap;
        gap.after = lowNumber;
        gap.before = next.value().first;
        // The gap is the open interval between the two neighbours: between 7 and 10 it is 8…9, a
        // count of 2.
        gap.first = it.key() + 1;
        gap.last = next.key() - 1;
        // The prefix as the stored number writes it; the day only where both
        // neighbours share it (a number between two days may belong to either).
        const QString prefix = lowNumber.left(scheme.prefix.size());
        const QString day = !scheme.withDate ? QString()
                            : low.datePart == high.datePart ? low.datePart
                                                            : QStringLiteral("??????");
        auto missingAt = [&](qint64 running) {
            Missing m;
            // A number the log records as deleted is shown as it was stored, not rebuilt.
            const auto found = deletedByRunning.constFind(running);
            if (found != deletedByRunning.cend()) {
                m.number = found.value();
                m.deleted = true;
            } else {
                // Rebuilt from the lower neighbour, e.g. "A" + "240105" + "0008".
                m.number = prefix + day + padded(running, low.width);
            }
            return m;
        };
        // Up to kListedPerGap numbers are listed one by one.
        if (gap.count() <= kListedPerGap) {
            for (qint64 r = gap.first; r <= gap.last; ++r)
                gap.missing.append(missingAt(r));
        } else {
            // A jump of the counter (a new starting number) is one line, not thousands.
            gap.missing.append(missingAt(gap.first));
            gap.missing.append(missingAt(gap.last));
        }
        result.gaps.append(gap);
    }
    return result;
}

bool ForDays(const QDate& from, const QDate& to, Result* result, QString* error)
{
    // An invalid date, or an end before the start, is refused before any read.
    if (!from.isValid() || !to.isValid() || to < from) {
        *error = QStringLiteral("日期范围无效：%1 至 %2。").arg(from.toString(Qt::ISODate), to.toString(Qt::ISODate));
        return false;
    }
    QStringList numbers, deleted, elsewhere;
    // The period spans whole days, from midnight of the first day to the last second of the last
    // day.
    const QString first = from.toString(QStringLiteral("yyyy-MM-dd 00:00:00"));
    const QString last = to.toString(QStringLiteral("yyyy-MM-dd 23:59:59"));
    // Deleted numbers are read from the whole log, whatever the date of the deletion.
    if (!ADOHelper::ReadColumn(QStringLiteral("select DeliveryNO from tb_DeliveryMain where DeliveryDate between ? and ?"),
                               {first, last}, QStringLiteral("DeliveryNO"), ADOHelper::kAccess, &numbers)
        || !ADOHelper::ReadColumn(QStringLiteral("select DeliveryNO from tb_NoteLog where Action = ?"), {NoteLog::kDeleted},
                                  QStringLiteral("DeliveryNO"), ADOHelper::kAccess, &deleted)) {
        *error = QStringLiteral("读取送货单号失败。");
        return false;
    }
    // Notes of other days whose numbers fall among the period's: numbers of one scheme
    // and width sort as text as they sort as numbers.
    if (!numbers.isEmpty()) {
        // The lowest and highest numbers as text bound the search for other-dated notes; with no
        // notes in the period, elsewhere stays empty.
        const auto [low, high] = std::minmax_element(numbers.cbegin(), numbers.cend());
        if (!ADOHelper::ReadColumn(QStringLiteral("select DeliveryNO from tb_DeliveryMain where DeliveryNO > ? and DeliveryNO < ?"
                                                  " and (DeliveryDate < ? or DeliveryDate > ?)"),
                                   {*low, *high, first, last}, QStringLiteral("DeliveryNO"), ADOHelper::kAccess, &elsewhere)) {
            *error = QStringLiteral("读取送货单号失败。");
            return false;
        }
    }
    *result = Find(numbers, CurrentScheme(), deleted, elsewhere);
    return true;
}

} // namespace NumberGaps
