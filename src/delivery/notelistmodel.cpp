/*
 * Shows the delivery note list as a grid model whose row count is known from the start but whose
 * rows are read a page of a hundred at a time, on demand, with at most twelve pages cached in
 * least-recently-used order. load, loadFound and sort reset the window, drop the cached pages and
 * bump the shape serial. page() then fills a page either by continuing from a cached neighbour or
 * by walking from the nearest known anchor. Results read off the window's thread come back through
 * setSum, setMarks and setSignposts, and each is taken only if its serial still matches. A failed
 * read sets m_failed, which stops further reads until the next load.
 */
#include "delivery/notelistmodel.h"

#include "core/adohelper.h"
#include "delivery/notelistmarks.h"

#include <QBrush>
#include <QFont>
#include <QPalette>

#include <algorithm>

NoteListModel::NoteListModel(QObject* parent) : ListTableModel(parent) {}

void NoteListModel::load(int range, const QDateTime& now)
{
    NoteList::Filter filter;
    filter.range = range;
    filter.now = now;
    load(filter);
}

void NoteListModel::load(const NoteList::Filter& filter)
{
    beginResetModel();
    m_filter = filter;
    // Passing the current window's column and direction keeps the order the user picked across a
    // reload.
    m_window = NoteList::MakeWindow(filter, m_window.sortColumn, m_window.descending);
    m_pages.clear();
    m_recent.clear();
    m_failed = false;
    m_total = 0;
    // m_total was zeroed first, so when ReadFound fails (and Count is skipped) the grid shows no
    // rows.
    if (!NoteList::ReadFound(&m_window) || !NoteList::Count(m_window, &m_total))
        m_failed = true;
    // Runs after m_failed is settled, so a failed load reports its sum as -1 rather than reading
    // it.
    readSum();
    newShape();
    endResetModel();
    if (wantsSignposts())
        Q_EMIT signpostsWanted(false);
}

void NoteListModel::loadFound(const NoteList::Filter& filter, const NoteList::Window& found)
{
    beginResetModel();
    m_filter = filter;
    m_window = found;
    m_pages.clear();
    m_recent.clear();
    m_failed = false;
    // The row count comes from the found IDs, with no count query; wantsSignposts is false for a
    // found window, so no signposts are asked for.
    m_total = int(found.ids.size());
    readSum();
    newShape();
    endResetModel();
}

void NoteListModel::completeFound(const NoteList::Window& whole)
{
    const QVector<qint64>& shown = m_window.ids;
    // This is a continuation only if the shown IDs are a prefix of the whole: with shown 5,9,2 and
    // whole 5,9,2,7 it continues; with whole 5,2,9 the list is loaded anew.
    const bool continues = m_window.partial && whole.found && whole.ids.size() >= shown.size()
                           && std::equal(shown.begin(), shown.end(), whole.ids.begin());
    if (!continues) {
        loadFound(m_filter, whole);
        return;
    }
    const int before = m_total;
    const int after = int(whole.ids.size());
    // Rows before..after-1 are announced as new; when the whole adds none, no insert signals are
    // sent.
    if (after > before)
        beginInsertRows(QModelIndex(), before, after - 1);
    m_window = whole;
    // The rows shown are the start of the whole: full pages stay as read (their marks
    // may still be on their way); the last one may stop short, and is read again.
    for (auto it = m_pages.begin(); it != m_pages.end();) {
        // A short page was cut off at the partial window's end; dropping it makes the next page()
        // read it again with the rows that now follow.
        if (it->rows.size() < kPageRows) {
            m_recent.removeOne(it.key());
            it = m_pages.erase(it);
        } else {
            ++it;
        }
    }
    m_total = after;
    if (after > before)
        endInsertRows();
    // The window is the whole search now, so the sum that was pending can be settled.
    readSum();
}

void NoteListModel::readSum()
{
    // Bumped on every load, so setSum refuses a sum read for an earlier load.
    ++m_loadSerial;
    if (m_failed)
        m_sumFen = -1;
    else if (m_window.partial)
        m_sumFen = kSumPending; // comes with the whole of the search
    else if (m_sumElsewhere && !m_window.found)
        m_sumFen = kSumPending;
    else if (!NoteList::SumOfTotals(m_window, &m_sumFen))
        m_sumFen = -1;
}

void NoteListModel::setSum(int loadSerial, qint64 fen)
{
    // Only a pending sum is replaced; a sum read here or a failure (-1) is never overwritten.
    if (loadSerial == m_loadSerial && m_sumFen == kSumPending)
        m_sumFen = fen;
}

int NoteListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_total; }

const NoteList::PageRows* NoteListModel::page(int index) const
{
    auto found = m_pages.constFind(index);
    if (found != m_pages.constEnd()) {
        // A cache hit moves the page to the most recent end, so eviction removes the page used
        // longest ago.
        m_recent.removeOne(index);
        m_recent.append(index);
        return &found.value();
    }
    if (m_failed)
        return nullptr;
    // Scrolling on from a page already read starts where it ends (or begins), so only
    // a jump walks the index to the position.
    NoteList::PageRows rows;
    bool ok = false;
    // Without a marks reader, the printed and paid columns are read together with the page.
    const bool withMarks = !m_marksReader;
    const auto before = m_pages.constFind(index - 1);
    const auto after = m_pages.constFind(index + 1);
    // The page before must be full to be continued: to get page 4 after a full page 3, reading
    // starts past page 3's last key and ID.
    if (before != m_pages.constEnd() && before->rows.size() == kPageRows)
        ok = NoteList::PageAfter(m_window, before->keys.last(), before->ids.last(), kPageRows, &rows, withMarks);
    else if (after != m_pages.constEnd() && !after->rows.isEmpty())
        ok = NoteList::PageBefore(m_window, after->keys.first(), after->ids.first(), kPageRows, &rows, withMarks);
    else {
        // A jump: walked from the nearest row whose place is known.
        QVector<NoteList::Anchor> known = m_signposts;
        for (auto it = m_pages.constBegin(); it != m_pages.constEnd(); ++it) {
            if (it->rows.isEmpty())
                continue;
            // Each cached page adds two anchors: a full page 3 gives rows 300 and 399 with their
            // keys and IDs.
            known.append({it.key() * kPageRows, it->keys.first(), it->ids.first()});
            known.append({it.key() * kPageRows + int(it->rows.size()) - 1, it->keys.last(), it->ids.last()});
        }
        ok = NoteList::PageNear(m_window, index * kPageRows, kPageRows, m_total, known, &rows, withMarks);
    }
    if (!ok) {
        // Reported once by the data layer; no further reads until the list is loaded again.
        m_failed = true;
        return nullptr;
    }
    // Evicts before inserting, so at most kKeptPages pages are kept.
    while (m_recent.size() >= kKeptPages)
        m_pages.remove(m_recent.takeFirst());
    m_recent.append(index);
    // The pointer is into m_pages and holds only until the hash next changes, which a later page()
    // call can cause.
    const NoteList::PageRows* kept = &m_pages.insert(index, rows).value();
    // The shape serial goes with the request, so setMarks can refuse marks read before a reload or
    // reorder.
    if (kept->marksToCome)
        m_marksReader(m_shapeSerial, index, kept->ids);
    return kept;
}

void NoteListModel::setMarks(int shapeSerial, int pageIndex, const QVector<QVariant>& ids, const QVector<bool>& printed,
                             const QVector<NoteList::Paid>& paid)
{
    auto it = m_pages.find(pageIndex);
    // Marks are refused if the page was evicted, already marked or reread with other IDs, or if
    // the vectors do not match it in length.
    if (shapeSerial != m_shapeSerial || it == m_pages.end() || !it->marksToCome || it->ids != ids
        || printed.size() != ids.size() || paid.size() != ids.size())
        return; // read for a list or a page no longer shown; the page as now asks anew
    for (int i = 0; i < it->rows.size(); ++i) {
        QStringList& row = it->rows[i];
        // Stored cells sit one column left of the grid, since grid column 0 is the row number;
        // this is why dataChanged spans columns kListColumnCount-1 and kListColumnCount.
        row[NoteList::kListColumnCount - 2] = printed.at(i) ? NoteList::kPrintedMark : QString();
        row[NoteList::kListColumnCount - 1] = NoteList::PaidText(paid.at(i));
    }
    it->marksToCome = false;
    const int first = pageIndex * kPageRows;
    Q_EMIT dataChanged(index(first, NoteList::kListColumnCount - 1),
                       index(first + int(it->rows.size()) - 1, NoteList::kListColumnCount));
}

int NoteListModel::pagesAwaitingMarks() const
{
    return int(std::count_if(m_pages.cbegin(), m_pages.cend(), [](const NoteList::PageRows& p) { return p.marksToCome; }));
}

QString NoteListModel::cell(int row, int column) const
{
    if (row < 0 || row >= m_total)
        return QString();
    // The row number is worked out without a page, so this column never causes a read.
    if (column == 0)
        return QString::number(row + 1);
    // Row 250, for example, is page 2, entry 50.
    const NoteList::PageRows* rows = page(row / kPageRows);
    if (!rows)
        return QString();
    const int at = row % kPageRows;
    // A page can be shorter than expected when the list shrank since it was counted; missing rows
    // show blank.
    return at < rows->rows.size() ? rows->rows.at(at).value(column - 1) : QString();
}

void NoteListModel::sort(int column, Qt::SortOrder order)
{
    // Clicks on columns that cannot be sorted are ignored, with no reset.
    if (!NoteList::IsSortableColumn(column))
        return;
    // A reset, not a layout change: the views would otherwise walk every row's
    // persistent state, a million of them.
    beginResetModel();
    m_window = NoteList::MakeWindow(m_filter, column, order == Qt::DescendingOrder);
    m_pages.clear();
    m_recent.clear();
    // A search reads what it found again, in the new order.
    m_failed = !NoteList::ReadFound(&m_window);
    newShape();
    endResetModel();
    Q_EMIT orderChanged();
    if (wantsSignposts())
        Q_EMIT signpostsWanted(true);
}

void NoteListModel::newShape()
{
    // Marks and signposts that were requested under the old serial are refused once they arrive.
    ++m_shapeSerial;
    m_signposts.clear();
}

bool NoteListModel::wantsSignposts() const
{
    // Signposts apply only to plain ranges: no found window, no search patterns, and at least
    // kSignpostsFrom rows.
    return !m_failed && !m_window.found && m_window.patterns.isEmpty() && m_total >= kSignpostsFrom;
}

void NoteListModel::setSignposts(int shapeSerial, const QVector<NoteList::Anchor>& signposts)
{
    if (shapeSerial == m_shapeSerial)
        m_signposts = signposts;
}

bool NoteListModel::isVoided(int row) const
{
    if (row < 0 || row >= m_total)
        return false;
    const NoteList::PageRows* rows = page(row / kPageRows);
    const int at = row % kPageRows;
    // A failed page read gives null, and the row then counts as not voided.
    return rows && at < rows->voided.size() && rows->voided.at(at);
}

QVariant NoteListModel::data(const QModelIndex& index, int role) const
{
    if (index.isValid() && (role == VoidedRole || role == Qt::FontRole || role == Qt::ForegroundRole)) {
        // Each of these three roles calls isVoided, which may read the row's page.
        const bool voided = isVoided(index.row());
        if (role == VoidedRole)
            return voided;
        if (!voided)
            return QVariant();
        if (role == Qt::ForegroundRole)
            return QBrush(QPalette().color(QPalette::Disabled, QPalette::Text));
        QFont font;
        font.setStrikeOut(true);
        return font;
    }
    // Struck through says little to someone who does not know why: the tooltip says it.
    if (index.isValid() && role == Qt::ToolTipRole && isVoided(index.row()))
        return QStringLiteral("已作废：不计入统计和客户余额");
    return ListTableModel::data(index, role);
}
