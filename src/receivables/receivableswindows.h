#pragma once
#include "core/secondarywindow.h"
#include "receivables/receivables.h"

class HintLabel;
class ListFind;
class ListTableModel;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

// The windows of the menu "往来账": receipts, balances and statements.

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

// "客户对账单": one customer's statement of a period (default last month), previewed,
// printed, exported as PDF or workbook; "全部导出" writes one PDF per customer with
// activity in the period.
class TfrmStatement : public SecondaryWindow
{
    Q_OBJECT
public:
    explicit TfrmStatement(QWidget* parent = nullptr);

    QComboBox* cbCustomer = nullptr;
    QDateEdit* deFrom = nullptr;
    QDateEdit* deTo = nullptr;
    QPushButton* btnPreview = nullptr;
    QPushButton* btnPrint = nullptr;
    QPushButton* btnExportPdf = nullptr;
    QPushButton* btnExportXlsx = nullptr;
    QPushButton* btnExportAll = nullptr;
    QPushButton* btnDesign = nullptr;
    QLabel* lblSummary = nullptr;

    bool makeStatement(Receivables::Statement* statement);

public Q_SLOTS:
    void btnPreviewClick();
    void btnPrintClick();
    void btnExportPdfClick();
    void btnExportXlsxClick();
    void btnExportAllClick();
    // Opens the template designer on the statement's template, previewing the
    // statement chosen (or an empty one).
    void btnDesignClick();

protected:
    void FormShow() override;
};
