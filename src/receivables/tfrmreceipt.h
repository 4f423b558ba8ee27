#pragma once
#include "core/secondarywindow.h"
#include "receivables/receivables.h"

class HintLabel;
class ListTableModel;
class QComboBox;
class QDateEdit;
class QDateTimeEdit;
class QLineEdit;
class QPushButton;
class QTableView;

// "收款登记": record, change and delete receipts; the list below by date range and
// customer. A receipt dated before today is the administrator's to change.
class TfrmReceipt : public SecondaryWindow
{
    Q_OBJECT
public:
    explicit TfrmReceipt(QWidget* parent = nullptr);

    QComboBox* cbCustomer = nullptr;
    QDateTimeEdit* dtReceipt = nullptr;
    QLineEdit* edtAmount = nullptr;
    QComboBox* cbPayMethod = nullptr;
    QLineEdit* edtRemark = nullptr;
    QPushButton* btnAdd = nullptr;
    QPushButton* btnEdit = nullptr;
    QPushButton* btnDelete = nullptr;
    QDateEdit* deFrom = nullptr;
    QDateEdit* deTo = nullptr;
    QComboBox* cbFilterCustomer = nullptr;
    QPushButton* btnQuery = nullptr;
    QTableView* sgList = nullptr;
    HintLabel* lblMsg = nullptr;
    ListTableModel* model() const { return m_model; }

public Q_SLOTS:
    void btnAddClick();
    void btnEditClick();
    void btnDeleteClick();
    void LoadReceipts();

    QWidget* firstField() const override;

protected:
    void FormShow() override;
    // Enter in a field of the form presses 增加, the window's default button.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // keepCustomer: the customer a changed receipt had, which it may keep.
    bool collect(Receivables::Receipt* receipt, const QString& keepCustomer = QString());
    void showCurrent();
    qint64 currentId() const;

    ListTableModel* m_model = nullptr;
    QVector<Receivables::Receipt> m_listed;
};
