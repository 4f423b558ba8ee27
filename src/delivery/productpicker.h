#pragma once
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
    // Cells of the current row by picker column (1 code … 5 remark); empty when none.
    QString currentCell(int column) const;
    void setupColumns();

private:
    ListTableModel* m_model = nullptr;
    ProductCatalog m_catalog;
    QString m_text; // what was last searched
};
