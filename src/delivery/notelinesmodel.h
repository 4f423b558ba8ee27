#pragma once
#include "delivery/note.h"
#include "delivery/pricememory.h"

#include <QAbstractTableModel>
#include <QString>
#include <QVector>
#include <array>

// The fifty lines of the note being written, as the cells of the editor grid show them:
// column 0 the line number, 1 product (名称及规格), 2 unit, 3 quantity, 4 unit
// price, 5 amount (computed), 6 line remark. Texts are kept as typed.
class NoteLinesModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { ColNumber, ColProduct, ColUnit, ColQuantity, ColPrice, ColAmount, ColRemark, ColumnCount };
    static constexpr int kLineCount = 50;

    explicit NoteLinesModel(QObject* parent = nullptr);

    static QString columnTitle(int column);
    static int columnWidth(int column);
    static Qt::Alignment columnAlignment(int column);

    // Cell text of a line (row 0 … 49).
    QString cell(int row, int column) const;
    // Written by the program; the grid's own edits arrive through setData.
    void setCell(int row, int column, const QString& text);
    // Writes several cells of a line at once.
    void setLine(int row, const QStringList& cellsFromProduct);
    void clearLine(int row);
    void clearAll();
    // The last line holding any text; -1 when every line is empty.
    int lastUsedLine() const;
    // Opens an empty line at row, moving the lines below down one; refused (false) when
    // the fiftieth line holds something, which would be pushed out.
    bool insertLine(int row);
    // Takes the line out, moving the lines below up one; the fiftieth becomes empty.
    void removeLine(int row);
    // Every cell in one text: two equal signatures are the same lines.
    QString signature() const;
    // The lines as the note's draft takes them (amounts as shown), empty lines left out.
    QVector<DraftLine> draftLines() const;

    // The note's customer's last prices (PriceMemory) and how far a line's price may
    // stray from its product's last price before the price cell is marked
    // (PriceWarningRole; the grid gives it a warm colour) with the last price as its
    // tooltip.
    void setLastPrices(const PriceMemory::Prices& prices, int warnPercent);
    const PriceMemory::Prices& lastPrices() const { return m_lastPrices; }
    // The tooltip of a marked price cell; empty when the line's price is not marked.
    QString priceWarning(int row) const;
    static constexpr int PriceWarningRole = Qt::UserRole + 1; // bool

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

Q_SIGNALS:
    // The operator changed a cell through the grid.
    void cellEdited(int row, int column);

private:
    std::array<std::array<QString, ColumnCount>, kLineCount> m_cells;
    PriceMemory::Prices m_lastPrices;
    int m_warnPercent = 0;
};

namespace MyHelper {
// Recomputes after an edit at (row, column): when the column is the quantity or the
// price and both read as numbers, the line amount is Money::LineAmount: their product
// as stored (each rounded to two decimals), rounded to fen; then the total is the sum of every amount cell. Text that is not (yet) a number
// leaves the line's last amount alone. A price of just "-" changes nothing at all.
// totalBox receives the total's two-decimal text.
void RecalcAmounts(NoteLinesModel& lines, int row, int column, QString& totalBox);
}
