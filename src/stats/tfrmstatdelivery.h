#pragma once
#include "stats/statwindowbase.h"

class QTableView;

// "单据统计": the notes that match the criteria, newest first, with their total; the lines
// of the note clicked; the total per day as a chart; the note list as a workbook.
class TfrmStatDelivery : public StatWindowBase
{
    Q_OBJECT
public:
    explicit TfrmStatDelivery(QWidget* parent = nullptr);

    QSplitter* splitterResult = nullptr;
    QGroupBox* gbMain = nullptr;
    QTableView* sgMain = nullptr;
    ListTableModel* sgMainModel = nullptr;
    QGroupBox* gbDetail = nullptr;
    QTableView* sgDetail = nullptr;
    ListTableModel* sgDetailModel = nullptr;

public Q_SLOTS:
    void sgMainClick();

protected:
    void InitGrids() override;
    void startStat(const StatCriteria& criteria) override;
    void fillChart(StatChartBuilder::ChartRequest* request) const override;

private:
    void showLines(const QString& number);

    DeliveryStatResult m_result;
};
