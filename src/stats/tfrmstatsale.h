#pragma once
#include "stats/statwindowbase.h"

class QTableView;
class StatTotalRow;

// "销量统计": what was sold on the notes that match the criteria, one row per product
// name and unit, largest amount first, with the total; the largest products as a chart;
// the rows as a workbook.
class TfrmStatSale : public StatWindowBase
{
    Q_OBJECT
public:
    explicit TfrmStatSale(QWidget* parent = nullptr);

    QTableView* sg1 = nullptr;
    ListTableModel* sg1Model = nullptr;
    // The grand total under the products, in figures mode.
    StatTotalRow* sg1Total = nullptr;

protected:
    void InitGrids() override;
    void startStat(const StatCriteria& criteria) override;
    void fillChart(StatChartBuilder::ChartRequest* request) const override;

private:
    SaleStatResult m_result;
};
