#include "delivery/notelistmodel.h"

#include "core/adohelper.h"

NoteListModel::NoteListModel(QObject* parent) : ListTableModel(parent) {}

void NoteListModel::load(int range, const QDateTime& now)
{
    beginResetModel();
    m_range = range;
    m_now = now;
    m_window = NoteList::MakeWindow(range, now, m_window.sortColumn, m_window.descending);
    m_pages.clear();
    m_recent.clear();
    m_failed = false;
    if (!NoteList::Count(m_window, &m_total))
        m_failed = true;
    endResetModel();
}

int NoteListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_total; }

const QVector<QStringList>* NoteListModel::page(int index) const
{
    auto found = m_pages.constFind(index);
    if (found != m_pages.constEnd()) {
        m_recent.removeOne(index);
        m_recent.append(index);
        return &found.value();
    }
    if (m_failed)
        return nullptr;
    QVector<QStringList> rows;
    if (!NoteList::Page(m_window, index * kPageRows, kPageRows, &rows)) {
        // Reported once by the data layer; no further reads until the list is loaded again.
        m_failed = true;
        return nullptr;
    }
    while (m_recent.size() >= kKeptPages)
        m_pages.remove(m_recent.takeFirst());
    m_recent.append(index);
    return &m_pages.insert(index, rows).value();
}

QString NoteListModel::cell(int row, int column) const
{
    if (row < 0 || row >= m_total)
        return QString();
    if (column == 0)
        return QString::number(row + 1);
    const QVector<QStringList>* rows = page(row / kPageRows);
    if (!rows)
        return QString();
    const int at = row % kPageRows;
    return at < rows->size() ? rows->at(at).value(column - 1) : QString();
}

void NoteListModel::sort(int column, Qt::SortOrder order)
{
    if (!NoteList::IsSortableColumn(column))
        return;
    Q_EMIT layoutAboutToBeChanged();
    m_window = NoteList::MakeWindow(m_range, m_now, column, order == Qt::DescendingOrder);
    m_pages.clear();
    m_recent.clear();
    m_failed = false;
    Q_EMIT layoutChanged();
}
