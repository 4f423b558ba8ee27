#pragma once
#include "stats/statsquery.h"

#include <QString>
#include <QVector>

class QChart;
class QChartView;

// Draws statistics as Qt charts: one series titled "TotalMoney" in the chosen style
// (bar, pie, line, area or point), amounts in yuan, Chinese titles and labels.
namespace StatChartBuilder {

struct ChartRequest {
    int style = 1;               // a chart position of the display style list (1 … 5)
    QString title;
    QString categoryTitle;       // what the categories are ("日期", "产品")
    QVector<StatChartPoint> points;
};

QChart* Build(const ChartRequest& request);

// The label of an amount axis tick: in 亿 or 万 when the axis reaches that far
// ("30亿", "2.5万"), else in yuan with thousands separators ("1,200"); places as the
// step between ticks needs them.
QString AxisLabel(double yuan, double step, double largest);
// Replaces the chart of the view (the old one is deleted).
void Show(QChartView* view, const ChartRequest& request);

} // namespace StatChartBuilder
