#pragma once
#include "core/secondarywindow.h"
#include "receivables/receivables.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;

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
