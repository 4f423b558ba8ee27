/*
 * Builds the hidden product table of the note editor, which never takes focus, and fills it from
 * the catalog's in-memory search. Each row found gets the note customer's last price and date
 * appended when the customer memory holds the row's name. The current row then tells which cells
 * and which price a pick writes. The catalog's landed callback refills the table with the last
 * searched text, and prices given by setLastPrices show only from the next FillProductPicker.
 */
#include "delivery/productpicker.h"

#include "core/listtablemodel.h"

#include <QHeaderView>

ProductPicker::ProductPicker(QWidget* parent)
    : QTableView(parent)
{
    setObjectName(QStringLiteral("sgSelectProduct"));
    setToolTip(QStringLiteral("按ESC: 关闭"));
    setFocusPolicy(Qt::NoFocus);
    m_model = new ListTableModel(this);
    setupColumns();
    setSortingEnabled(false);
    setFrameShape(QFrame::Box);
    hide();
    // Products read in the background show as soon as they land, current text kept.
    m_catalog.setOnLoaded([this] {
        // A hidden picker is not refilled; the next FillProductPicker searches the catalog anyway.
        if (isVisible())
            FillProductPicker(m_text);
    });
}

void ProductPicker::setupColumns()
{
    // Column 0 is the 序号, so the search rows, which start at the code, sit one place before the
    // model's columns: row.value(1) is the name, and the appended last price and date land in
    // columns 6 and 7.
    m_model->setColumns({{QStringLiteral("序号"), 50, Qt::AlignHCenter},
                         {QStringLiteral("助记码"), 100, Qt::AlignLeft},
                         {QStringLiteral("名称及规格"), 300, Qt::AlignLeft},
                         {QStringLiteral("单位"), 70, Qt::AlignHCenter},
                         {QStringLiteral("单价"), 100, Qt::AlignRight, true, true, true},
                         {QStringLiteral("明细备注"), 100, Qt::AlignHCenter},
                         {QStringLiteral("上次单价"), 90, Qt::AlignRight, true, true, true},
                         {QStringLiteral("上次日期"), 90, Qt::AlignHCenter}});
    GlobalHelper::SetupListGrid(this, m_model);
    // The order is the search's (newest first); a title click must not reorder it.
    setSortingEnabled(false);
    // The width is the sum of the column widths plus both frame edges and 2 pixels; the eight
    // widths add to 900, so with a frame width of 1 the table is 904 + 18 = 922 wide.
    int width = 2 * frameWidth() + 2;
    for (const auto& c : m_model->columns())
        width += c.width;
    resize(width + 18, 300); // room for the scroll bar
}

void ProductPicker::FillProductPicker(const QString& text)
{
    m_text = text;
    QVector<QStringList> rows = m_catalog.search(text);
    // With no last prices held, the rows go to the model without a hash lookup per row.
    if (!m_lastPrices.isEmpty()) {
        for (QStringList& row : rows) {
            const auto last = m_lastPrices.constFind(PriceMemory::Key(row.value(1)));
            if (last != m_lastPrices.constEnd())
                row << last->price << last->date;
        }
    }
    m_model->setRows(rows);
    if (m_model->rowCount() > 0) {
        setCurrentIndex(m_model->index(0, 2));
        scrollToTop();
    }
    // Keeps the width set in setupColumns and restores the 300-pixel height on each fill.
    resize(width(), 300);
}

int ProductPicker::productCount() const { return m_model->rowCount(); }

QString ProductPicker::currentCell(int column) const
{
    const QModelIndex current = currentIndex();
    return current.isValid() ? m_model->cell(current.row(), column) : QString();
}

void ProductPicker::setLastPrices(const PriceMemory::Prices& prices) { m_lastPrices = prices; }

QString ProductPicker::pickPrice() const
{
    // Column 6 is empty both when the customer never bought the product and when no row is
    // current, so the pick then falls back to the list price in column 4 (itself empty with no
    // current row); with RememberPrices off the last price is shown but not written.
    const QString last = currentCell(6);
    return !last.isEmpty() && PriceMemory::RememberPrices() ? last : currentCell(4);
}
