/*
 * Reads the stored notes list from tb_DeliveryMain. Loader reads the whole list, or a date range,
 * in batches by descending ID. A Window describes the range, the search and the sort, and the
 * page, count, sum and number queries all turn it into the same condition through Sql::whereRange.
 * A search can first be resolved into an ordered list of note IDs (the ReadFound functions), after
 * which pages, counts and sums come from that list instead of running the search again. Pages are
 * read by key set: a start row is found once, and readFrom then takes the rows beyond or before
 * its (key, ID) in the window's order.
 */
#include "delivery/notelist.h"

#include "core/adohelper.h"
#include "core/storage.h"
#include "core/notegrams.h"
#include "core/notesearch.h"
#include "core/money.h"
#include "delivery/notelistmarks.h"
#include "delivery/notelistsql.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <cstdio>

namespace NoteList {

// Reads in batches of 10000 until the Loader reports the end; a failing query ends the read early
// with the rows read so far.
QVector<QStringList> LoadRows(int range, const QDateTime& now)
{
    Loader loader;
    loader.start(range, now);
    QVector<QStringList> rows;
    while (!loader.atEnd())
        rows += loader.next(10000);
    return rows;
}

// Resets the cursor: m_lastId of 0 means no ID condition yet. The count only decides whether there
// is anything to read, and a zero count or a failing query marks the end at once. Without range
// bounds, the whole-table count comes from Storage::NoteTotal.
void Loader::start(int range, const QDateTime& now)
{
    m_ranged = RangeBounds(range, now, &m_lower, &m_upper);
    m_lastId = 0;
    m_total = 0;
    m_atEnd = false;
    QSqlQuery count;
    const QVariantList params = m_ranged ? QVariantList{m_lower, m_upper} : QVariantList{};
    if (!ADOHelper::GetQuery(count,
                             m_ranged ? QStringLiteral("select count(*) from tb_DeliveryMain where DeliveryDate between ? and ?")
                                      : Storage::NoteTotal(),
                             params)) {
        m_atEnd = true;
        return;
    }
    m_total = count.isValid() ? count.value(0).toInt() : 0;
    m_atEnd = m_total == 0;
}

// Key-set paging by ID: each call asks for at most limit rows with an ID below the last one
// returned, newest first, so notes added meanwhile with higher IDs do not shift the batches. A
// short batch marks the end; after a batch of exactly limit rows, one more call returns nothing
// and then ends.
QVector<QStringList> Loader::next(int limit)
{
    QVector<QStringList> rows;
    if (m_atEnd)
        return rows;
    QStringList lines{QStringLiteral(" select ID, DeliveryNO, DeliveryDate, TotalMoney, CustomerName, CustomerRealName,"
                                     " CustomerPhone, CustomerAddress, Remark, CreateRealName "),
                      QStringLiteral(" from tb_DeliveryMain ")};
    QVariantList params;
    QStringList conditions;
    if (m_ranged) {
        conditions << QStringLiteral("DeliveryDate between ? and ?");
        params << m_lower << m_upper;
    }
    if (m_lastId > 0) {
        conditions << QStringLiteral("ID < ?");
        params << m_lastId;
    }
    if (!conditions.isEmpty())
        lines << QStringLiteral(" where ") + conditions.join(QStringLiteral(" and "));
    lines << QStringLiteral(" order by ID desc ") << QStringLiteral(" limit ?");
    params << limit;

    QSqlQuery query;
    if (!ADOHelper::GetQuery(query, ADOHelper::Lines(lines), params)) {
        m_atEnd = true;
        return rows;
    }
    rows.reserve(limit);
    query.seek(QSql::BeforeFirstRow);
    while (query.next()) {
        // m_lastId ends as the smallest ID of the batch, since the rows come in descending ID
        // order.
        m_lastId = query.value(0).toLongLong();
        QStringList cells;
        cells.reserve(9);
        // Nine cells: the number, the display date, the total with two decimals, then the six text
        // columns.
        cells << query.value(1).toString() << DisplayDate(query.value(2).toString())
              << Money::TwoDecimals(query.value(3));
        for (int i = 4; i < 10; ++i)
            cells << query.value(i).toString();
        rows.append(cells);
    }
    if (rows.size() < limit)
        m_atEnd = true;
    return rows;
}

namespace {

// Maps list columns to sortable stored columns; column 0 and columns from 5 on have no key and
// sort by ID alone.
const char* sortKey(int column)
{
    switch (column) {
    case 1: return "DeliveryNO";
    case 2: return "DeliveryDate";
    case 3: return "TotalMoney";
    case 4: return "CustomerName";
    default: return nullptr;
    }
}

// Starts with " select " (eight characters), which readFrom cuts off with mid(8) so that it can
// put its own ID and key columns first.
const QString kListColumns = QStringLiteral(" select DeliveryNO, DeliveryDate, TotalMoney, CustomerName, CustomerRealName,"
                                            " CustomerPhone, CustomerAddress, Remark, CreateRealName ");

} // namespace

namespace Sql {

// Builds the condition body without "where" and appends its parameters in the order of its
// placeholders. Each search needle becomes one alternative: a bit test on the Sig columns for
// every non-zero signature word, each word bound twice for "(SigN & ?) = ?", plus a LIKE on the
// search text. The alternatives are joined with or. An empty result means no condition.
QString whereRange(const Window& w, QVariantList* params, const QSqlDatabase* db, bool perNote)
{
    QStringList conditions;
    if (w.ranged) {
        *params << w.lower << w.upper;
        conditions << QStringLiteral("DeliveryDate between ? and ?");
    }
    if (!w.patterns.isEmpty()) {
        // One pass over the short search texts; the notes found are then read by key.
        const int testsFrom = int(params->size());
        QStringList alternatives;
        for (int i = 0; i < w.patterns.size(); ++i) {
            QStringList tests;
            const QVector<int> signature = w.signatures.value(i);
            for (int word = 0; word < signature.size(); ++word) {
                if (signature.at(word) == 0)
                    continue;
                tests << QStringLiteral("(Sig%1 & ?) = ?").arg(word);
                *params << signature.at(word) << signature.at(word);
            }
            // Needles flagged afterMark are matched from NoteSearch::SearchableFrom() on, the
            // others against the whole text; a backslash escapes LIKE wildcards.
            tests << (w.afterMark.value(i) ? QStringLiteral("substr(SearchText, %1) like ? escape '\\'")
                                                  .arg(NoteSearch::SearchableFrom())
                                            : QStringLiteral("SearchText like ? escape '\\'"));
            *params << w.patterns.at(i);
            alternatives << QStringLiteral("(%1)").arg(tests.join(QStringLiteral(" and ")));
        }
        // Within a range of dates the range's notes come first (the date index) and each
        // one's text is looked up by its key: a few months of a million notes are a few
        // thousand texts. Without a range, the index of the texts offers the notes that
        // hold every pair of what was typed and only those are tested; a file without
        // the index makes one pass over all the texts.
        const bool byKey = w.ranged || perNote;
        // A range or a per-note request always takes the correlated EXISTS form; only otherwise is
        // the database asked which index mode it has.
        const NoteGrams::Mode mode = byKey ? NoteGrams::Mode::Scan : NoteGrams::ModeOf(db ? *db : ADOHelper::Database());
        if (byKey)
            conditions << QStringLiteral("exists (select 1 from tb_NoteSearch s where s.NoteID = tb_DeliveryMain.ID"
                                         " and (%1))")
                              .arg(alternatives.join(QStringLiteral(" or ")));
        else if (mode != NoteGrams::Mode::Scan) {
            // The test parameters are cut off the end of params and passed to NoteGrams::Found,
            // which also receives params for its own.
            const QVariantList testParams = params->mid(testsFrom);
            params->erase(params->begin() + testsFrom, params->end());
            conditions << QLatin1Char('(')
                                  + NoteGrams::Found(mode, w.needles, alternatives.join(QStringLiteral(" or ")),
                                                     testParams, params)
                                  + QLatin1Char(')');
        } else
            conditions << QStringLiteral("ID in (select NoteID from tb_NoteSearch where %1)")
                              .arg(alternatives.join(QStringLiteral(" or ")));
    }
    return conditions.join(QStringLiteral(" and "));
}

QString orderBy(const Window& w)
{
    // ID is always the last order key, in the same direction, so rows with equal keys have a fixed
    // order and (key, ID) names one position; the key-set conditions in readFrom and PageNear rely
    // on this. The text ends in a space so that "limit" can follow it directly.
    const QString direction = w.descending ? QStringLiteral(" desc") : QStringLiteral(" asc");
    const char* key = sortKey(w.sortColumn);
    return key ? QStringLiteral(" order by %1%2, ID%2 ").arg(QLatin1String(key), direction)
               : QStringLiteral(" order by ID%1 ").arg(direction);
}

bool runOn(QSqlQuery& query, const QString& sql, const QVariantList& params, QString* error)
{
    // The query is prepared and bound by position on the given connection, forward-only since its
    // results are read once. On any failure *error, when given, gets the driver's text.
    query.setForwardOnly(true);
    bool ok = query.prepare(sql);
    for (int i = 0; ok && i < params.size(); ++i)
        query.bindValue(i, params.at(i));
    if (ok && query.exec())
        return true;
    if (error)
        *error = query.lastError().text();
    return false;
}

QString keyColumnOf(const Window& w)
{
    // The column that positions a row: the sort key, or ID when the column has none.
    const char* key = sortKey(w.sortColumn);
    return key ? QLatin1String(key) : QStringLiteral("ID");
}

} // namespace Sql

using namespace Sql;

Window MakeWindow(int range, const QDateTime& now, int sortColumn, bool descending)
{
    Window w;
    w.ranged = RangeBounds(range, now, &w.lower, &w.upper);
    // An unsortable column falls back to 0, which sortKey maps to ID order.
    w.sortColumn = IsSortableColumn(sortColumn) ? sortColumn : 0;
    w.descending = descending;
    return w;
}

bool FilterBounds(const Filter& filter, QString* lower, QString* upper)
{
    // Preset ranges go through RangeBounds. A custom range needs both days valid, and false means
    // no date condition. The bounds cover whole days, from 00:00:00 of the first day to 23:59:59
    // of the last.
    if (filter.range != CustomNotes)
        return RangeBounds(filter.range, filter.now, lower, upper);
    if (!filter.from.isValid() || !filter.to.isValid())
        return false;
    // Days given the wrong way round still mean the days between them.
    const QDate first = std::min(filter.from, filter.to);
    const QDate last = std::max(filter.from, filter.to);
    *lower = first.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00");
    *upper = last.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 23:59:59");
    return true;
}

Window MakeWindow(const Filter& filter, int sortColumn, bool descending)
{
    Window w = MakeWindow(AllNotes, filter.now, sortColumn, descending);
    w.ranged = FilterBounds(filter, &w.lower, &w.upper);
    // Each needle adds four entries at the same index (the needle, its pattern, its after-mark
    // flag and its signature); whereRange reads them by that shared index.
    for (const QString& needle : NoteSearch::Needles(filter.search)) {
        w.needles << needle;
        w.patterns << NoteSearch::ContainsPattern(needle);
        w.afterMark << NoteSearch::MayMeetMark(needle);
        const auto signature = NoteSearch::Signature(needle);
        w.signatures << QVector<int>(signature.begin(), signature.end());
    }
    return w;
}

// Tries once, then once more when ADOHelper::ReopenAfterFailedRead has reopened the connection
// after this error. A failure is reported unless the connection watch has already told the user
// that the server is lost.
bool ReadFound(Window* window)
{
    QString error;
    if (ReadFoundOn(ADOHelper::Database(), window, &error))
        return true;
    if (ADOHelper::ReopenAfterFailedRead(QSqlError(QString(), error)) && ReadFoundOn(ADOHelper::Database(), window, &error))
        return true;
    // The status line already says the server is away.
    if (ConnectionWatch::instance().isLost() && ConnectionWatch::instance().noticeShown())
        return false;
    ADOHelper::ReportError(QStringLiteral("GetQuery"), QStringLiteral("ESqlStatementError"), error);
    return false;
}

// Resolves the search into the full ordered ID list and the fen sum of the non-voided notes found.
// Without patterns it returns true with found false, so the window keeps querying normally. When
// firstScreen is given and firstRows is above 0, it is called once, as the row after the first
// firstRows arrives, with a partial window holding those firstRows IDs; with no more rows than
// that, it is never called.
bool ReadFoundOn(QSqlDatabase db, Window* window, QString* error, int firstRows,
                 const std::function<void(const Window& first)>& firstScreen)
{
    window->found = false;
    window->partial = false;
    window->ids.clear();
    window->foundSumFen = 0;
    if (window->patterns.isEmpty())
        return true;
    QVariantList params;
    const QString where = whereRange(*window, &params, &db);
    QSqlQuery query(db);
    if (!runOn(query,
               QStringLiteral("select ID, Voided, %1 from tb_DeliveryMain where ")
                       .arg(Storage::FenOf(QStringLiteral("TotalMoney"), false))
                   + where + orderBy(*window),
               params, error))
        return false;
    QVector<qint64> ids;
    qint64 sum = 0;
    while (query.next()) {
        if (firstScreen && ids.size() == firstRows && firstRows > 0) {
            Window first = *window;
            first.ids = ids;
            first.found = first.partial = true;
            firstScreen(first);
        }
        ids.append(query.value(0).toLongLong());
        // Voided notes are listed, but their totals are not added.
        if (query.value(1).toInt() == 0)
            sum += FenOf(query.value(2));
    }
    window->ids = ids;
    window->foundSumFen = sum;
    window->found = true;
    return true;
}

// A quick look for the first wanted matches among the first scan notes of the window in its order.
// The date range is applied inside the subquery and the search outside it, with perNote so that
// each of those few notes is tested by its key. *matched counts what was found. IDs, sum and found
// are set only when at least wanted notes matched.
bool ReadFirstFoundOn(QSqlDatabase db, Window* window, int scan, int wanted, QString* error, int* matched)
{
    window->partial = false;
    if (matched)
        *matched = 0;
    if (window->patterns.isEmpty() || scan <= 0 || wanted <= 0)
        return true;
    QVariantList params;
    Window range = *window;
    range.patterns.clear();
    const QString days = whereRange(range, &params, &db);
    // The first notes of the window in its order, under the table's own name so the
    // tests below look up each one's text by its key; the tests never see a note
    // beyond them, so a rare word costs no more than a common one.
    const char* key = sortKey(window->sortColumn);
    const QString first = QStringLiteral("(select ID") + (key ? QStringLiteral(", ") + QLatin1String(key) : QString())
                          + QStringLiteral(" from tb_DeliveryMain")
                          + (days.isEmpty() ? QString() : QStringLiteral(" where ") + days) + orderBy(*window)
                          + QStringLiteral("limit ") + QString::number(scan) + QStringLiteral(") tb_DeliveryMain");
    Window tests = *window;
    tests.ranged = false;
    // params already holds the range's parameters, whose placeholders come first in the SQL, and
    // the search parameters follow them in the same order.
    const QString where = whereRange(tests, &params, &db, true);
    QSqlQuery query(db);
    if (!runOn(query,
               QStringLiteral("select ID from ") + first + QStringLiteral(" where ") + where + orderBy(*window)
                   + QStringLiteral("limit ") + QString::number(wanted),
               params, error))
        return false;
    QVector<qint64> ids;
    while (query.next())
        ids.append(query.value(0).toLongLong());
    if (matched)
        *matched = int(ids.size());
    // With fewer than wanted matches the window stays unfilled, and only *matched tells the caller
    // how many were seen.
    if (ids.size() < wanted)
        return true;
    window->ids = ids;
    window->foundSumFen = 0;
    window->found = true;
    window->partial = true;
    return true;
}

// Shows a first screenful as early as it can, then reads the full result. Example: with 30 rows
// and 12 matches in the first 2000 notes, the second look goes 7500 notes deep, within the 20000
// limit.
bool ReadFoundFirstScreenFirst(QSqlDatabase db, Window* window, int rows,
                               const std::function<void(const Window& first)>& firstScreen, QString* error)
{
    // The newest notes looked through for a screenful: a few milliseconds, found or not.
    constexpr int kFirstScan = 2000;
    // A word in one note of fifty to a few hundred fills no screen from those, and the
    // whole of it is thousands of notes, which a server gathers from its index before the
    // first one: the screenful lies a few thousand notes deep, and a second look as far
    // as the first one's share promises (with room to spare) finds it. Rarer words are
    // few enough for the whole read to come at once.
    constexpr int kLongestScan = 20000;
    bool shown = false;
    Window first = *window;
    int matched = 0;
    if (ReadFirstFoundOn(db, &first, kFirstScan, rows, nullptr, &matched) && first.partial) {
        shown = true;
        firstScreen(first);
    } else if (matched > 0 && rows > 0) {
        // This is the ceiling of 1.5 × kFirstScan × rows / matched: the depth at which, at the
        // rate seen so far, rows matches are expected, with half again as margin.
        const qint64 deeper = (qint64(kFirstScan) * rows * 3 + 2 * matched - 1) / (2 * matched);
        first = *window;
        if (deeper <= kLongestScan && ReadFirstFoundOn(db, &first, int(deeper), rows, nullptr) && first.partial) {
            shown = true;
            firstScreen(first);
        }
    }
    // The full read always follows; its own first-screen call is passed on only when neither quick
    // look showed a screenful.
    return ReadFoundOn(db, window, error, rows, [&](const Window& start) {
        if (!shown)
            firstScreen(start);
    });
}

// Gives the numbers of the notes the filter selects, in its order, straight from the conditions
// without resolving IDs. A failed read gives an empty list, with *ok false when asked.
QStringList FindNotes(const Filter& filter, bool* ok)
{
    const Window window = MakeWindow(filter);
    QVariantList params;
    const QString range = whereRange(window, &params);
    QStringList numbers;
    const bool read = ADOHelper::ReadColumn(QStringLiteral("select DeliveryNO from tb_DeliveryMain")
                                                + (range.isEmpty() ? QString() : QStringLiteral(" where ") + range)
                                                + orderBy(window),
                                            params, QStringLiteral("DeliveryNO"), ADOHelper::kAccess, &numbers);
    if (ok)
        *ok = read;
    return read ? numbers : QStringList();
}

bool IsSortableColumn(int listColumn) { return sortKey(listColumn) != nullptr; }

bool Count(const Window& window, int* count)
{
    // A resolved search is counted from its IDs; otherwise count(*) runs with the same conditions,
    // or the stored total is used when there are none. *count is 0 after a failed query.
    if (window.found) {
        *count = int(window.ids.size());
        return true;
    }
    QVariantList params;
    const QString where = whereRange(window, &params);
    QSqlQuery query;
    *count = 0;
    if (!ADOHelper::GetQuery(query,
                             where.isEmpty() ? Storage::NoteTotal()
                                             : QStringLiteral("select count(*) from tb_DeliveryMain where ") + where,
                             params))
        return false;
    *count = query.isValid() ? query.value(0).toInt() : 0;
    return true;
}

namespace {

// Rows strictly beyond (key, id) in the window's order, or strictly before it when
// `backwards` (then read in the opposite order and turned round); `inclusive` takes
// (key, id) itself too.
bool readFrom(const Window& window, const QVariant& key, const QVariant& id, bool inclusive, bool backwards, int limit,
              PageRows* out, bool withMarks)
{
    out->marksToCome = false;
    const bool hasKey = sortKey(window.sortColumn) != nullptr;
    const QString keyColumn = keyColumnOf(window);
    // Reading backwards is reading the opposite order forwards.
    Window order = window;
    if (backwards)
        order.descending = !order.descending;
    QVariantList params;
    QStringList conditions;
    const QString beyond = order.descending ? QStringLiteral("<") : QStringLiteral(">");
    const QString last = inclusive ? beyond + QLatin1Char('=') : beyond;
    // With a resolved search the page is cut from window.ids by position. Forward, it takes up to
    // limit IDs from the row, or from the one after it; backward, the limit IDs ending at the row
    // or just before it. An ID not in the list gives an empty page.
    if (window.found) {
        // The notes found lie in the window's order already: the page is the slice of
        // them beyond (or before) the row, read by key.
        const int at = int(window.ids.indexOf(id.toLongLong()));
        int first = 0, end = 0;
        if (at >= 0 && !backwards) {
            first = inclusive ? at : at + 1;
            end = std::min(int(window.ids.size()), first + limit);
        } else if (at >= 0) {
            end = inclusive ? at + 1 : at;
            first = std::max(0, end - limit);
        }
        out->rows.clear();
        out->keys.clear();
        out->ids.clear();
        out->voided.clear();
        if (first >= end)
            return true;
        QStringList marks;
        for (int i = first; i < end; ++i) {
            marks << QStringLiteral("?");
            params << window.ids.at(i);
        }
        conditions << QStringLiteral("ID in (%1)").arg(marks.join(QLatin1Char(',')));
    } else if (const QString range = whereRange(window, &params); !range.isEmpty()) {
        conditions << range;
    }
    // Example in ascending order with key 'A' and ID 10, not inclusive: "key >= 'A' and (key > 'A'
    // or ID > 10)". inclusive affects only the ID comparison.
    if (!window.found && hasKey) {
        // "Beyond (key, id)" written so the planner sees a range on the key's index
        // (key <= k and …); the plain "key < k or (key = k and …)" scans the index
        // from its start.
        conditions << QStringLiteral("%1 %2= ? and (%1 %2 ? or ID %3 ?)").arg(keyColumn, beyond, last);
        params << key << key << id;
    } else if (!window.found) {
        conditions << QStringLiteral("ID %1 ?").arg(last);
        params << id;
    }
    QSqlQuery query;
    if (!ADOHelper::GetQuery(query,
                             QStringLiteral(" select ID, %1, ").arg(hasKey ? keyColumn : QStringLiteral("ID"))
                                 + kListColumns.mid(8) + QStringLiteral(", Voided from tb_DeliveryMain where ")
                                 + conditions.join(QStringLiteral(" and ")) + orderBy(order) + QStringLiteral(" limit ?"),
                             params + QVariantList{limit}))
        return false;
    out->rows.clear();
    out->keys.clear();
    out->ids.clear();
    out->voided.clear();
    const int voided = query.record().indexOf(QStringLiteral("Voided"));
    query.seek(QSql::BeforeFirstRow);
    while (query.next()) {
        QStringList cells;
        cells.reserve(kListColumnCount - 1);
        cells << query.value(2).toString() << DisplayDate(query.value(3).toString())
              << Money::TwoDecimals(query.value(4));
        for (int i = 5; i < 11; ++i)
            cells << query.value(i).toString();
        out->rows.append(cells);
        out->keys.append(query.value(1));
        out->ids.append(query.value(0));
        out->voided.append(query.value(voided).toInt() != 0);
    }
    // Without marks, the printed and paid cells are left empty and marksToCome tells the caller to
    // fetch them later.
    if (withMarks) {
        QVector<bool> printed;
        QVector<Paid> paid;
        if (!ReadMarks(out->ids, &printed, &paid))
            return false;
        for (int i = 0; i < out->rows.size(); ++i)
            out->rows[i] << (printed.at(i) ? kPrintedMark : QString()) << PaidText(paid.at(i));
    } else {
        for (QStringList& row : out->rows)
            row << QString() << QString();
        out->marksToCome = !out->rows.isEmpty();
    }
    // A backwards read arrives in reverse order; turning all four vectors round together keeps
    // them aligned by row.
    if (backwards) {
        std::reverse(out->rows.begin(), out->rows.end());
        std::reverse(out->keys.begin(), out->keys.end());
        std::reverse(out->ids.begin(), out->ids.end());
        std::reverse(out->voided.begin(), out->voided.end());
    }
    return true;
}

} // namespace

// Finds the start row by offset with a query that reads only the key and ID, then reads the page
// by key set from that row inclusively. An offset past the end gives an empty page and true.
bool Page(const Window& window, int offset, int limit, PageRows* page, bool withMarks)
{
    page->rows.clear();
    page->keys.clear();
    page->ids.clear();
    page->voided.clear();
    if (limit <= 0 || offset < 0)
        return true;
    // A resolved search starts at the ID at offset in its own list; an offset past the list gives
    // an empty page.
    if (window.found)
        return offset >= window.ids.size()
               || readFrom(window, QVariant(), window.ids.at(offset), true, false, limit, page, withMarks);
    // Where the page starts: the key and ID at that position, from the index alone.
    QVariantList params;
    const QString range = whereRange(window, &params);
    QSqlQuery start;
    if (!ADOHelper::GetQuery(start,
                             QStringLiteral("select %1, ID from tb_DeliveryMain%2%3 limit 1 offset ?")
                                 .arg(keyColumnOf(window), range.isEmpty() ? QString() : QStringLiteral(" where ") + range,
                                      orderBy(window)),
                             params + QVariantList{offset}))
        return false;
    if (!start.isValid())
        return true; // past the end
    const QVariant key = start.value(0);
    const QVariant id = start.value(1);
    start.finish();
    return readFrom(window, key, id, true, false, limit, page, withMarks);
}

// Picks the cheapest way to reach offset. Example with total 1000 and offset 990: from the start
// costs 990 skips, and from the end 9 with the order turned round; a known anchor at 985 costs 4
// and reads forward beyond it. An anchor exactly at offset is read from directly.
bool PageNear(const Window& window, int offset, int limit, int total, const QVector<Anchor>& known, PageRows* page,
              bool withMarks)
{
    if (window.found || offset < 0 || offset >= total || limit <= 0)
        return Page(window, offset, limit, page, withMarks);
    // The fewest entries to skip: from the first row, from the last (the order turned
    // round), or from a known row in either direction.
    const Anchor* from = nullptr;
    bool backwards = false;
    int steps = offset;
    if (total - 1 - offset < steps) {
        steps = total - 1 - offset;
        backwards = true;
    }
    for (const Anchor& a : known) {
        const int distance = offset > a.position ? offset - a.position - 1 : a.position - offset - 1;
        if (a.position != offset && distance < steps) {
            steps = distance;
            from = &a;
            backwards = offset < a.position;
        }
        if (a.position == offset)
            return readFrom(window, a.key, a.id, true, false, limit, page, withMarks);
    }
    // Skipping from the first row is what Page already does.
    if (!from && !backwards)
        return Page(window, offset, limit, page, withMarks);
    Window order = window;
    if (backwards)
        order.descending = !order.descending;
    QVariantList params;
    QStringList conditions;
    if (const QString range = whereRange(window, &params); !range.isEmpty())
        conditions << range;
    const QString keyColumn = keyColumnOf(window);
    if (from) {
        const QString beyond = order.descending ? QStringLiteral("<") : QStringLiteral(">");
        if (sortKey(window.sortColumn)) {
            conditions << QStringLiteral("%1 %2= ? and (%1 %2 ? or ID %2 ?)").arg(keyColumn, beyond);
            params << from->key << from->key << from->id;
        } else {
            conditions << QStringLiteral("ID %1 ?").arg(beyond);
            params << from->id;
        }
    }
    QSqlQuery start;
    if (!ADOHelper::GetQuery(start,
                             QStringLiteral("select %1, ID from tb_DeliveryMain%2%3 limit 1 offset ?")
                                 .arg(keyColumn,
                                      conditions.isEmpty() ? QString()
                                                           : QStringLiteral(" where ") + conditions.join(QStringLiteral(" and ")),
                                      orderBy(order)),
                             params + QVariantList{steps}))
        return false;
    if (!start.isValid()) {
        page->rows.clear();
        page->keys.clear();
        page->ids.clear();
        page->voided.clear();
        return true; // the list changed meanwhile
    }
    const QVariant key = start.value(0);
    const QVariant id = start.value(1);
    start.finish();
    // The row found is read inclusively in the window's own order, whichever direction was used to
    // reach it.
    return readFrom(window, key, id, true, false, limit, page, withMarks);
}

bool PageAfter(const Window& window, const QVariant& key, const QVariant& id, int limit, PageRows* page, bool withMarks)
{
    // Excludes the given row itself, giving the page that follows one already shown.
    return readFrom(window, key, id, false, false, limit, page, withMarks);
}

bool PageBefore(const Window& window, const QVariant& key, const QVariant& id, int limit, PageRows* page, bool withMarks)
{
    // Excludes the given row itself and returns the rows in the window's order, even though they
    // are read backwards.
    return readFrom(window, key, id, false, true, limit, page, withMarks);
}

bool Page(const Window& window, int offset, int limit, QVector<QStringList>* rows)
{
    // Keeps only the cells; keys, IDs and voided flags are dropped.
    PageRows page;
    const bool ok = Page(window, offset, limit, &page);
    *rows = page.rows;
    return ok;
}

namespace {
QString sumStatement(const Window& window, QVariantList* params, const QSqlDatabase* db = nullptr)
{
    // With no condition, the sum comes from Storage::NoteSumFen. Otherwise it adds the non-voided
    // totals in fen within the conditions, and coalesce turns an empty set into 0.
    const QString range = whereRange(window, params, db);
    if (range.isEmpty())
        return Storage::NoteSumFen(); // kept by the database with every change of a note
    return QStringLiteral("select coalesce(sum(%1), 0) from tb_DeliveryMain where Voided = 0%2")
        .arg(Storage::FenOf(QStringLiteral("TotalMoney"), false),
             range.isEmpty() ? QString() : QStringLiteral(" and ") + range);
}
} // namespace

bool SumOfTotals(const Window& window, qint64* fen)
{
    // A resolved search reuses the sum gathered while its IDs were read.
    if (window.found) {
        *fen = window.foundSumFen;
        return true;
    }
    *fen = 0;
    QVariantList params;
    QSqlQuery query;
    if (!ADOHelper::GetQuery(query, sumStatement(window, &params), params))
        return false;
    if (query.isValid())
        *fen = FenOf(query.value(0));
    return true;
}

bool SumOfTotalsOn(QSqlDatabase db, const Window& window, qint64* fen, QString* error)
{
    if (window.found) {
        *fen = window.foundSumFen;
        return true;
    }
    *fen = 0;
    QVariantList params;
    QSqlQuery query(db);
    const QString sql = sumStatement(window, &params, &db);
    if (!runOn(query, sql, params, error))
        return false;
    // runOn leaves the query before its single row, so next() moves onto it.
    if (query.next())
        *fen = FenOf(query.value(0));
    return true;
}

QStringList Numbers(const Window& window)
{
    QVariantList params;
    const QString range = whereRange(window, &params);
    // The numbers of all the window's notes, in its order, under the same conditions as the list.
    return ADOHelper::GetList(QStringLiteral("select DeliveryNO from tb_DeliveryMain")
                                  + (range.isEmpty() ? QString() : QStringLiteral(" where ") + range) + orderBy(window),
                              params);
}

QString ScannedNoteNumber(const QString& typed)
{
    // An empty scan finds nothing. Otherwise an exact match wins; failing that a case-insensitive
    // match is used, the first by DeliveryNO when several differ only in case. The result is empty
    // when nothing matches.
    const QString number = typed.trimmed();
    if (number.isEmpty())
        return QString();
    // Exact first, so of two numbers differing only in case the scanned one wins.
    QStringList found = ADOHelper::GetList(
        QStringLiteral("SELECT DeliveryNO FROM tb_DeliveryMain WHERE DeliveryNO = ?"), {number});
    if (found.isEmpty())
        found = ADOHelper::GetList(
            QStringLiteral("SELECT DeliveryNO FROM tb_DeliveryMain WHERE lower(DeliveryNO) = lower(?) ORDER BY DeliveryNO"),
            {number});
    return found.value(0);
}

} // namespace NoteList
