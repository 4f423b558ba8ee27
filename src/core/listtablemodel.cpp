/*
 * Holds list rows as string lists and serves them to a view, with grid column c reading row cell
 * c-1 and column 0 computed as the row number. setColumns and setRows reset the whole model,
 * appendRows inserts at the end, and sort reorders the stored rows in place between layout
 * signals. data formats money cells for display only, while cell keeps the text as read.
 * SetupListGrid takes widths and hidden columns from the model's column list as it stands at the
 * call, so it belongs after setColumns.
 */
#include "core/listtablemodel.h"

#include "core/money.h"

#include <QCollator>
#include <QHeaderView>
#include <QLocale>
#include <QTableView>
#include <algorithm>

ListTableModel::ListTableModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

void ListTableModel::setColumns(const QVector<Column>& columns)
{
    // A reset is used because the column count may change, which an insertion signal cannot
    // express.
    beginResetModel();
    m_columns = columns;
    endResetModel();
}

void ListTableModel::setRows(QVector<QStringList> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

void ListTableModel::appendRows(const QVector<QStringList>& rows)
{
    if (rows.isEmpty())
        return;
    // Example: with 5 rows held and 3 appended, the views are told of new rows 5 to 7.
    beginInsertRows(QModelIndex(), int(m_rows.size()), int(m_rows.size() + rows.size() - 1));
    m_rows += rows;
    endInsertRows();
}

// Going through setRows means views get a full reset, not a removal.
void ListTableModel::clearRows() { setRows({}); }

QString ListTableModel::cell(int row, int column) const
{
    if (row < 0 || row >= m_rows.size())
        return QString();
    // The number comes from the row's position, so after a sort the column still reads 1, 2, 3
    // from the top.
    if (column == 0)
        return QString::number(row + 1);
    const QStringList& cells = m_rows.at(row);
    // A row with fewer cells than columns shows empty text for the missing ones.
    return column - 1 < cells.size() ? cells.at(column - 1) : QString();
}

int ListTableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

int ListTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant ListTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return QVariant();
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole) {
        QString text = cell(index.row(), index.column());
        // Texts under 20 characters get no tooltip.
        if (role == Qt::ToolTipRole && text.size() < 20)
            return QVariant();
        // Grouping applies to the tooltip too; empty money cells stay empty, and text that is no
        // number is returned unchanged by GroupedText.
        if (index.column() < m_columns.size() && m_columns.at(index.column()).money && !text.isEmpty())
            text = Money::GroupedText(text);
        return text;
    }
    if (role == Qt::TextAlignmentRole && index.column() < m_columns.size()) {
        const Column& c = m_columns.at(index.column());
        return int(c.align | (c.vCentre ? Qt::AlignVCenter : Qt::AlignTop));
    }
    return QVariant();
}

QVariant ListTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size())
        return QVariant();
    if (role == Qt::DisplayRole)
        return m_columns.at(section).title;
    if (role == Qt::TextAlignmentRole)
        return int(m_columns.at(section).align | Qt::AlignVCenter);
    return QVariant();
}

void ListTableModel::sort(int column, Qt::SortOrder order)
{
    // A click on the row-number title, or on a column beyond the list, leaves the rows as they
    // are.
    if (column <= 0 || column >= m_columns.size())
        return;
    const int at = column - 1;
    const bool numeric = m_columns.at(column).numeric;
    // Numeric mode compares digit runs by value, so "A2" sorts before "A10".
    QCollator collator(QLocale(QLocale::Chinese, QLocale::China));
    collator.setNumericMode(true);
    auto text = [at](const QStringList& r) { return at < r.size() ? r.at(at) : QString(); };
    auto less = [&](const QStringList& a, const QStringList& b) {
        if (numeric) {
            bool okA = false, okB = false;
            const double x = text(a).toDouble(&okA);
            const double y = text(b).toDouble(&okB);
            if (okA && okB)
                return x < y;
            // Only one side parsed: the number counts as less, so ascending puts numbers before
            // blanks and text, and the reversed comparator below puts them last.
            if (okA != okB)
                return okA; // numbers before blanks
        }
        return collator.compare(text(a), text(b)) < 0;
    };
    Q_EMIT layoutAboutToBeChanged();
    // Descending swaps the arguments rather than negating the result, so equal rows stay equal and
    // the stable sort keeps their previous order.
    if (order == Qt::AscendingOrder)
        std::stable_sort(m_rows.begin(), m_rows.end(), less);
    else
        std::stable_sort(m_rows.begin(), m_rows.end(), [&](const QStringList& a, const QStringList& b) { return less(b, a); });
    Q_EMIT layoutChanged();
}

namespace GlobalHelper {

void SetupListGrid(QTableView* view, ListTableModel* model, int rowHeight)
{
    // Setting the model again is skipped when it is already the view's.
    if (view->model() != model)
        view->setModel(model);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->verticalHeader()->setVisible(false);
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->verticalHeader()->setDefaultSectionSize(rowHeight);
    view->horizontalHeader()->setHighlightSections(false);
    view->setSortingEnabled(true);
    // Sorting by title click stays on while the arrow is hidden.
    view->horizontalHeader()->setSortIndicatorShown(false);
    view->setWordWrap(false);
    const auto& columns = model->columns();
    for (int i = 0; i < columns.size(); ++i) {
        if (columns.at(i).width < 0) {
            view->setColumnHidden(i, true);
        } else {
            // Shown explicitly so that a column hidden by an earlier setup reappears once its
            // width is no longer negative.
            view->setColumnHidden(i, false);
            view->setColumnWidth(i, columns.at(i).width);
        }
    }
}

int CurrentRow(QTableView* view)
{
    const QModelIndex index = view->currentIndex();
    // The model sorts its own rows, so this index matches rows() directly.
    return index.isValid() ? index.row() : -1;
}

} // namespace GlobalHelper
