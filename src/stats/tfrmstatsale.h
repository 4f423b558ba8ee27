#pragma once
#include "core/secondarywindow.h"
#include "stats/statcriteria.h"
#include "stats/statsquery.h"

class ListTableModel;
class QChartView;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSplitter;
class QStackedWidget;
class QTableView;
class QToolButton;
class StatCriteriaPanel;
class StatRunner;

// "销量统计": what was sold on the notes that match the criteria, one row per product
// name and unit, largest amount first, with the total; the largest products as a chart;
// the rows as a workbook.
class TfrmStatSale : public SecondaryWindow
{
    Q_OBJECT
public:
    explicit TfrmStatSale(QWidget* parent = nullptr);

    StatCriteriaPanel* gbCondition = nullptr;
    // The panel's controls, under the window's own names.
    QCheckBox* chkDeliveryDate = nullptr;
    QDateEdit* deBegein = nullptr;
    QDateEdit* deEnd = nullptr;
    QCheckBox* chkDeliveryNO = nullptr;
    QLineEdit* edtDeliveryNO = nullptr;
    QCheckBox* chkCustomerName = nullptr;
    QComboBox* cbCustomerName = nullptr;
    QToolButton* imgRefreshCustomerName = nullptr;
    QCheckBox* chkCreateRealName = nullptr;
    QComboBox* cbCreateRealName = nullptr;
    QToolButton* imgRefreshCreateRealName = nullptr;
    QComboBox* cbShowStyle = nullptr;
    QPushButton* btnExportExcel = nullptr;
    QPushButton* btnStat = nullptr;

    QSplitter* splitter = nullptr;
    QGroupBox* gbResult = nullptr;
    QStackedWidget* stkResult = nullptr;
    QTableView* sg1 = nullptr;
    ListTableModel* sg1Model = nullptr;
    QChartView* dbcht1 = nullptr;
    QLabel* lblSummary = nullptr;

    bool isBusy() const;

public Q_SLOTS:
    void btnStatClick();
    void btnExportExcelClick();

Q_SIGNALS:
    // A statistic has been shown (or its failure reported).
    void statFinished();

protected:
    void FormShow() override;

private:
    void InitGrid();
    void LoadConditions();
    void showResult(const SaleStatResult& result, const StatCriteria& criteria);
    void showStyle(int style);
    void drawChart();

    StatRunner* m_runner = nullptr;
    bool m_hasResult = false;
    SaleStatResult m_result;
    StatCriteria m_criteria;
};
