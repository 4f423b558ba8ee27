#pragma once
#include <QAbstractTableModel>
#include <QStringList>
#include <QVector>

class QTableView;

// The model behind every list grid: column 0 is "序号" (the running row number, which
// stays 1, 2, 3 … after sorting), the other columns are text cells. Alignment per
// column, vertical centring everywhere, title row aligned like its column. A click on
// a column title sorts; columns marked numeric sort as numbers; money columns show
// two decimals with thousands separators.
class ListTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    struct Column {
        QString title;
        int width = 100;           // pixels; negative hides the column
        Qt::Alignment align = Qt::AlignLeft;
        bool numeric = false;
        bool vCentre = true;       // a few windows leave vertical alignment to the grid
        // An amount: shown with thousands separators ("4,912,308.89"); cell() keeps
        // the text as read, for sorting, editing and exports.
        bool money = false;
    };

    explicit ListTableModel(QObject* parent = nullptr);

    void setColumns(const QVector<Column>& columns);
    const QVector<Column>& columns() const { return m_columns; }

    // Rows hold the cells of columns 1 … n (the row number is added by the model).
    void setRows(QVector<QStringList> rows);
    // Appends many rows in one insertion (a long list read in pieces).
    void appendRows(const QVector<QStringList>& rows);
    void clearRows();

    const QVector<QStringList>& rows() const { return m_rows; }
    // Cell text by grid column (0 is the row number).
    virtual QString cell(int row, int column) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

private:
    QVector<Column> m_columns;
    QVector<QStringList> m_rows;
};

namespace GlobalHelper {
// Lays a QTableView out as a list grid over its model: whole-row selection, no editing,
// column widths (hidden where negative), no vertical header, sortable titles.
void SetupListGrid(QTableView* view, ListTableModel* model, int rowHeight = 30);
// Row index of the grid's current row, -1 when none.
int CurrentRow(QTableView* view);
}
