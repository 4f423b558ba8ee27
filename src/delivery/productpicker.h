#pragma once
#include "delivery/pricememory.h"
#include "delivery/productcatalog.h"

#include <QTableView>

class ListTableModel;

// The floating product list of the note editor ("按ESC: 关闭"): products whose code or
// name contains the text typed in the name column, newest first. It never takes the
// focus; the lines grid hands it the keys it uses.
class ProductPicker : public QTableView
{
    Q_OBJECT
public:
    explicit ProductPicker(QWidget* parent = nullptr);

    ListTableModel* model() const { return m_model; }
    ProductCatalog& catalog() { return m_catalog; }

    // Searches and fills; the first product found becomes the current row.
    void FillProductPicker(const QString& text);
    int productCount() const;
    // Cells of the current row by picker column (1 code … 5 remark, 6 and 7 the
    // customer's last price and its date); empty when none.
    QString currentCell(int column) const;
    // The note's customer's last prices, shown in columns 6 and 7 from the next search.
    void setLastPrices(const PriceMemory::Prices& prices);
    // The price a pick of the current row writes: the customer's last price when there
    // is one and prices are remembered (PriceMemory::RememberPrices), else the list price.
    QString pickPrice() const;
    void setupColumns();

private:
    ListTableModel* m_model = nullptr;
    ProductCatalog m_catalog;
    QString m_text; // what was last searched
    PriceMemory::Prices m_lastPrices;
};
