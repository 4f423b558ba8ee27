#pragma once
#include "masterdata/productstore.h"
#include "masterdata/tfrmbaseform.h"

class QComboBox;
class QKeyEvent;
class QToolButton;

// "产品信息": the products of tb_Product, with unit and remark boxes filled from the
// two name lists.
class TfrmProduct : public TfrmBaseForm
{
    Q_OBJECT
public:
    explicit TfrmProduct(QWidget* parent = nullptr);

    // Also called by the import after it has added products.
    void LoadProductList();

    QString pickedId() const { return m_pickedId; }

    QLabel* lblPrice = nullptr;
    QLineEdit* edtPrice = nullptr;
    QLabel* lblCode = nullptr;
    QLineEdit* edtCode = nullptr;
    QLabel* lblBarCode = nullptr;
    QLineEdit* edtBarCode = nullptr; // 条码
    QLabel* lblUnit = nullptr;
    QComboBox* cbUnit = nullptr;
    QToolButton* imgRefreshProUnit = nullptr;
    QLabel* lbl1 = nullptr;
    QComboBox* cbRemark = nullptr;
    QToolButton* imgRefreshRemark = nullptr;

public Q_SLOTS:
    void btnAddClick();
    void btnUpdateClick();
    void btnDeleteClick();
    void btnCleanClick();
    void sgListClick();
    void imgRefreshProUnitClick();
    void imgRefreshRemarkClick();

protected:
    void FormShow() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // True when the key's character is to be discarded.
    bool edtPriceKeyPress(QKeyEvent* event);

private:
    void InitGrid();
    // Reads the boxes and has them checked; shows the refusal and focuses its box.
    bool CheckInput(bool isNew, ProductValues* values);
    void ClearInput();

    QString m_pickedId;
};
