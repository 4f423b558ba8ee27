#pragma once
#include "core/secondarywindow.h"
#include "receivables/receivables.h"

class ListFind;
class ListTableModel;
class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

// "客户余额": every customer's delivered, received and balance, up to a day or in all.
class TfrmBalance : public SecondaryWindow
{
    Q_OBJECT
public:
    explicit TfrmBalance(QWidget* parent = nullptr);

    QCheckBox* chkUpTo = nullptr;
    QDateEdit* deUpTo = nullptr;
    QPushButton* btnQuery = nullptr;
    QTableView* sgList = nullptr;
    QLabel* lblTotals = nullptr;
    QLineEdit* edtCreditLimit = nullptr;
    QPushButton* btnSetLimit = nullptr;
    // Any part of a customer's name, code, contact or phone; the list follows the typing.
    QLineEdit* edtFind = nullptr;
    ListTableModel* model() const { return m_model; }
    QWidget* firstField() const override;

public Q_SLOTS:
    void LoadBalances();
    void btnSetLimitClick();

protected:
    void FormShow() override;

private:
    ListTableModel* m_model = nullptr;
    ListFind* m_find = nullptr;
    QString m_totals; // the sums of every customer listed
};
