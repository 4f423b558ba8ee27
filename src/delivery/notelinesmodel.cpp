/*
 * Holds the editor grid's fifty note lines as a fixed array of texts and serves them to Qt views.
 * Column 0 is derived from the row, and the amount column cannot be edited through the grid. The
 * other cells change either through setData, which emits cellEdited, or through setCell and
 * setLine, which do not. Row operations shift whole lines inside the fixed array instead of
 * changing the row count, so views only ever see dataChanged. draftLines turns the non-empty lines
 * into DraftLines for CollectNote, and RecalcAmounts keeps the amount cells and the total box in
 * step after an edit.
 */
#include "delivery/notelinesmodel.h"

#include "core/money.h"

NoteLinesModel::NoteLinesModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

// The index follows the Column enum; an out-of-range column gets an empty title.
QString NoteLinesModel::columnTitle(int column)
{
    static const char* const titles[] = {"序号", "名称及规格", "单位", "数量", "单价", "金额", "明细备注"};
    return column >= 0 && column < ColumnCount ? QString::fromUtf8(titles[column]) : QString();
}

int NoteLinesModel::columnWidth(int column)
{
    // An out-of-range column gets a width of 100.
    static const int widths[] = {50, 360, 130, 130, 130, 130, 200};
    return column >= 0 && column < ColumnCount ? widths[column] : 100;
}

Qt::Alignment NoteLinesModel::columnAlignment(int column)
{
    // Product text is aligned left and money right; everything else, quantity included, is
    // centred.
    switch (column) {
    case ColProduct: return Qt::AlignLeft;
    case ColPrice:
    case ColAmount: return Qt::AlignRight;
    default: return Qt::AlignHCenter;
    }
}

// The line number is never stored: it is derived from the row, so inserting or removing lines
// renumbers them without touching m_cells. Out-of-range positions read as null text.
QString NoteLinesModel::cell(int row, int column) const
{
    if (row < 0 || row >= kLineCount || column < 0 || column >= ColumnCount)
        return QString();
    if (column == ColNumber)
        return QString::number(row + 1);
    return m_cells[size_t(row)][size_t(column)];
}

// Column 0 is refused because it is derived. An unchanged text emits nothing, so rewriting an
// amount with the same value does not disturb views, and cellEdited is never emitted from here.
void NoteLinesModel::setCell(int row, int column, const QString& text)
{
    if (row < 0 || row >= kLineCount || column <= ColNumber || column >= ColumnCount)
        return;
    QString& target = m_cells[size_t(row)][size_t(column)];
    if (target == text)
        return;
    target = text;
    const QModelIndex at = index(row, column);
    Q_EMIT dataChanged(at, at);
}

// cells starts at the product column: cells[0] goes to ColProduct, cells[1] to ColUnit, and so on.
// Missing entries clear their cell, so setLine(row, {}) empties the line. Unlike setCell, this
// always emits for columns 1 to 6.
void NoteLinesModel::setLine(int row, const QStringList& cells)
{
    if (row < 0 || row >= kLineCount)
        return;
    for (int c = ColProduct; c < ColumnCount; ++c)
        m_cells[size_t(row)][size_t(c)] = c - 1 < cells.size() ? cells.at(c - 1) : QString();
    Q_EMIT dataChanged(index(row, ColProduct), index(row, ColumnCount - 1));
}

void NoteLinesModel::clearLine(int row) { setLine(row, {}); }

int NoteLinesModel::lastUsedLine() const
{
    // Scans from the bottom and skips the number column; a cell holding only spaces still counts
    // as used.
    for (int row = kLineCount - 1; row >= 0; --row)
        for (int c = ColProduct; c < ColumnCount; ++c)
            if (!m_cells[size_t(row)][size_t(c)].isEmpty())
                return row;
    return -1;
}

bool NoteLinesModel::insertLine(int row)
{
    if (row < 0 || row >= kLineCount || lastUsedLine() == kLineCount - 1)
        return false;
    for (int r = kLineCount - 1; r > row; --r)
        m_cells[size_t(r)] = m_cells[size_t(r - 1)];
    for (QString& c : m_cells[size_t(row)])
        c.clear();
    Q_EMIT dataChanged(index(row, 0), index(kLineCount - 1, ColumnCount - 1));
    return true;
}

void NoteLinesModel::removeLine(int row)
{
    if (row < 0 || row >= kLineCount)
        return;
    for (int r = row; r + 1 < kLineCount; ++r)
        m_cells[size_t(r)] = m_cells[size_t(r + 1)];
    // After the shift the last row still holds a copy of what moved up, so it is cleared.
    for (QString& c : m_cells[size_t(kLineCount - 1)])
        c.clear();
    Q_EMIT dataChanged(index(row, 0), index(kLineCount - 1, ColumnCount - 1));
}

// A unit separator follows each cell and a record separator each line, so adjoining cells cannot
// run together unless their text holds those characters. The number column is left out, so only
// typed text changes the signature.
QString NoteLinesModel::signature() const
{
    QString all;
    for (const auto& line : m_cells) {
        for (int c = ColProduct; c < ColumnCount; ++c) {
            all += line[size_t(c)];
            all += QChar(0x1f);
        }
        all += QChar(0x1e);
    }
    return all;
}

void NoteLinesModel::clearAll()
{
    for (auto& line : m_cells)
        for (QString& c : line)
            c.clear();
    Q_EMIT dataChanged(index(0, 0), index(kLineCount - 1, ColumnCount - 1));
}

// Only the invisible root has rows, as a flat table model needs; any valid parent has none.
int NoteLinesModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kLineCount; }

int NoteLinesModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant NoteLinesModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: return cell(index.row(), index.column());
    case Qt::TextAlignmentRole: return int(columnAlignment(index.column()) | Qt::AlignVCenter);
    case Qt::ToolTipRole:
    // Both roles come from priceWarning: the delegate's role gets a bool, and the tooltip gets the
    // text or no value.
    case PriceWarningRole: {
        // The grid's delegate colours a marked price.
        if (index.column() != ColPrice)
            return QVariant();
        const QString warning = priceWarning(index.row());
        if (role == PriceWarningRole)
            return !warning.isEmpty();
        return warning.isEmpty() ? QVariant() : QVariant(warning);
    }
    default: return QVariant();
    }
}

void NoteLinesModel::setLastPrices(const PriceMemory::Prices& prices, int warnPercent)
{
    m_lastPrices = prices;
    m_warnPercent = warnPercent;
    Q_EMIT dataChanged(index(0, ColPrice), index(kLineCount - 1, ColPrice));
}

QString NoteLinesModel::priceWarning(int row) const
{
    // No warning is given when no last prices are loaded or the percent is zero or below. The
    // product is matched by PriceMemory::Key, and PriceMemory::Strays decides whether the typed
    // price is too far from the last one.
    if (m_lastPrices.isEmpty() || m_warnPercent <= 0)
        return QString();
    const auto last = m_lastPrices.constFind(PriceMemory::Key(cell(row, ColProduct)));
    if (last == m_lastPrices.constEnd() || !PriceMemory::Strays(cell(row, ColPrice), last->price, m_warnPercent))
        return QString();
    return QStringLiteral("该客户上次单价：%1（%2），相差超过 %3%").arg(last->price, last->date).arg(m_warnPercent);
}

bool NoteLinesModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // flags rules out the number and amount columns, so an amount can never be typed into the
    // grid.
    if (!index.isValid() || role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    const QString text = value.toString();
    // An equal text is accepted without signals. Otherwise dataChanged comes before cellEdited,
    // and only this path emits cellEdited.
    if (cell(index.row(), index.column()) == text)
        return true;
    m_cells[size_t(index.row())][size_t(index.column())] = text;
    Q_EMIT dataChanged(index, index);
    Q_EMIT cellEdited(index.row(), index.column());
    return true;
}

QVariant NoteLinesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return QVariant();
    if (role == Qt::DisplayRole)
        return columnTitle(section);
    if (role == Qt::TextAlignmentRole)
        return int(columnAlignment(section) | Qt::AlignVCenter);
    return QVariant();
}

Qt::ItemFlags NoteLinesModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() != ColNumber && index.column() != ColAmount)
        f |= Qt::ItemIsEditable;
    return f;
}

QVector<DraftLine> NoteLinesModel::draftLines() const
{
    QVector<DraftLine> lines;
    // A line is left out only when every text cell is blank after trimming; a kept line keeps its
    // texts untrimmed. row keeps the grid number, so with a gap between lines, messages still name
    // the right grid row.
    for (int row = 0; row < kLineCount; ++row) {
        const auto& cells = m_cells[size_t(row)];
        bool any = false;
        for (int c = ColProduct; c < ColumnCount; ++c)
            any = any || !cells[size_t(c)].trimmed().isEmpty();
        if (!any)
            continue;
        DraftLine line;
        line.row = row + 1;
        line.product = cells[ColProduct];
        line.unit = cells[ColUnit];
        line.quantity = cells[ColQuantity];
        line.price = cells[ColPrice];
        line.remark = cells[ColRemark];
        // Shown, even when empty: the editor's amount is what the paper must show.
        line.shownAmount = cells[ColAmount].isNull() ? QStringLiteral("") : cells[ColAmount];
        lines.append(line);
    }
    return lines;
}

namespace MyHelper {

void RecalcAmounts(NoteLinesModel& lines, int row, int column, QString& totalBox)
{
    const QString quantity = lines.cell(row, NoteLinesModel::ColQuantity).trimmed();
    const QString price = lines.cell(row, NoteLinesModel::ColPrice).trimmed();
    // This returns before the total too, so totalBox keeps whatever it held.
    if (price == QLatin1String("-"))
        return;
    // An edit in any other column, or a line with either figure empty, goes straight to the total
    // and keeps the line's amount. A failed parse or a LineAmount error also keeps the old amount.
    if ((column == NoteLinesModel::ColQuantity || column == NoteLinesModel::ColPrice) && !quantity.isEmpty()
        && !price.isEmpty()) {
        Money::Decimal q, p;
        qint64 amount = 0;
        if (Money::ParseDecimal(quantity, &q) == Money::Status::Ok && Money::ParseDecimal(price, &p) == Money::Status::Ok
            && Money::LineAmount(q, p, &amount) == Money::Status::Ok)
            lines.setCell(row, NoteLinesModel::ColAmount, Money::FormatFen(amount));
    }
    // The total adds every amount cell that reads as fen, including amounts left from earlier
    // edits; text that does not read adds nothing. Example: 2.5 at 3.00 gives 7.50, and with
    // another line of 1.20 the box shows 8.70.
    qint64 total = 0;
    for (int r = 0; r < NoteLinesModel::kLineCount; ++r) {
        qint64 amount = 0;
        const QString text = lines.cell(r, NoteLinesModel::ColAmount);
        if (!text.isEmpty() && Money::ParseFen(text, &amount) == Money::Status::Ok)
            total += amount;
    }
    totalBox = Money::FormatFen(total);
}

} // namespace MyHelper
