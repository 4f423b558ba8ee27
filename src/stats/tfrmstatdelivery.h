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

// "单据统计": the notes that match the criteria, newest first, with their total; the lines
// of the note clicked; the total per day as a chart; the note list as a workbook.
class TfrmStatDelivery : public SecondaryWindow
{
    Q_OBJECT
public:
    explicit TfrmStatDelivery(QWidget* parent = nullptr);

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
    QSplitter* splitterResult = nullptr;
    QGroupBox* gbMain = nullptr;
    QTableView* sgMain = nullptr;
    ListTableModel* sgMainModel = nullptr;
    QLabel* lblSummary = nullptr;
    QGroupBox* gbDetail = nullptr;
    QTableView* sgDetail = nullptr;
    ListTableModel* sgDetailModel = nullptr;
    QChartView* dbcht1 = nullptr;

    bool isBusy() const;

public Q_SLOTS:
    void btnStatClick();
    void btnExportExcelClick();
    void sgMainClick();

Q_SIGNALS:
    // A statistic has been shown (or its failure reported).
    void statFinished();

protected:
    void FormShow() override;

private:
    void InitGrids();
    void LoadConditions();
    void showResult(const DeliveryStatResult& result, const StatCriteria& criteria);
    void showStyle(int style);
    void drawChart();
    void showLines(const QString& number);

    StatRunner* m_runner = nullptr;
    bool m_hasResult = false;
    DeliveryStatResult m_result;
    StatCriteria m_criteria;
};
