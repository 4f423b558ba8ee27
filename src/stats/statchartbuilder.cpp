/*
 * Turns a ChartRequest into a QChart. Build converts each point's fen to yuan and picks a series
 * by request.style: pie, line, area or point, with bars for any other value. For every style but
 * the pie it hands the series to addAxes, which lets a throwaway QValueAxis choose round tick
 * positions and then writes each tick through AxisLabel onto a QCategoryAxis. Every series carries
 * kSeriesName as its object name. Value labels appear only while there are at most kLabelledPoints
 * points, or on a pie only on slices of at least kLabelledShare per cent. Show swaps a freshly
 * built chart into a view.
 */
#include "stats/statchartbuilder.h"

#include "core/money.h"
#include "stats/statdecimal.h"
#include "stats/statsettings.h"

#include <QAreaSeries>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPieSeries>
#include <QPieSlice>
#include <QScatterSeries>
#include <QValueAxis>
#include <cmath>

namespace {

const QString kSeriesName = QStringLiteral("TotalMoney");
const QString kAmountTitle = QStringLiteral("金额（元）");

const QColor kLabelColour(0x33, 0x33, 0x33);

// Values are written on the chart only while they still fit.
constexpr int kLabelledPoints = 8;
constexpr double kLabelledShare = 2.5; // per cent of the pie

// Every amount drawn on the chart comes through here, from stored fen to yuan as a double.
double yuan(qint64 fen) { return StatDecimal::ToDouble(fen, StatDecimal::kMoneyScale); }

// minimum and maximum are in yuan and already include zero, since Build starts both from 0.
void addAxes(QChart* chart, QAbstractSeries* series, const StatChartBuilder::ChartRequest& request, double minimum, double maximum)
{
    auto* x = new QBarCategoryAxis(chart);
    QStringList categories;
    for (const StatChartPoint& p : request.points)
        categories << p.label;
    x->append(categories);
    x->setTitleText(request.categoryTitle);
    // Many or long labels stand upright so they neither overlap nor get cut to "…".
    x->setTruncateLabels(false);
    // Up to six labels lie flat; from the seventh on, all of them turn upright.
    if (categories.size() > 6)
        x->setLabelsAngle(-90);
    chart->addAxis(x, Qt::AlignBottom);
    series->attachAxis(x);

    // Qt's value axis prints its ticks with a printf format ("3000000000"); the ticks
    // are worked out by it and labelled by us, in 万 and 亿 the way amounts are read.
    QValueAxis nice;
    // The upper end gets 10% headroom so values written above the tallest bar or point stay inside
    // the plot. When nothing is above zero, the upper end is 1.0 so the range is never empty;
    // applyNiceNumbers then widens both ends to round ticks.
    nice.setRange(qMin(0.0, minimum), maximum > 0 ? maximum * 1.1 : 1.0);
    nice.applyNiceNumbers();
    const double low = nice.min(), high = nice.max();
    // At least two ticks, so the divisor ticks - 1 in the step is never zero.
    const int ticks = qMax(2, nice.tickCount());
    const double step = (high - low) / (ticks - 1);
    // One unit is chosen for the whole axis from its largest magnitude, so every tick is read in
    // the same 万 or 亿.
    const double largest = qMax(qAbs(low), qAbs(high));
    auto* y = new QCategoryAxis(chart);
    y->setTitleText(kAmountTitle);
    y->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    y->setRange(low, high);
    // Each appended category ends at its tick. Starting a thousandth of a step below low gives the
    // first tick a category of non-zero width to carry its label.
    y->setStartValue(low - step / 1000);
    for (int i = 0; i < ticks; ++i) {
        const double at = low + i * step;
        y->append(StatChartBuilder::AxisLabel(at, step, largest), at);
    }
    chart->addAxis(y, Qt::AlignLeft);
    series->attachAxis(y);
}

} // namespace

namespace StatChartBuilder {

// Example: ticks 5000 apart on an axis reaching 30000 give unit 1e4 and a scaled step of 0.5,
// hence one place. 25000 then reads "2.5万", and 20000 goes "2.0", then "2.", then "2万".
QString AxisLabel(double yuan, double step, double largest)
{
    double unit = 1;
    QString name;
    if (largest >= 1e8) {
        unit = 1e8;
        name = QStringLiteral("亿");
    } else if (largest >= 1e4) {
        unit = 1e4;
        name = QStringLiteral("万");
    }
    // As many places as the step between ticks needs, no more than four.
    int places = 0;
    // The loop counts how many times the scaled step must be multiplied by ten to reach one,
    // stopping at four. The 0.999999 bound keeps a step such as 0.9999999, left by floating error,
    // from costing an extra place.
    for (double s = step / unit; places < 4 && s > 0 && s < 0.999999; s *= 10)
        ++places;
    const double value = yuan / unit;
    // Anything that would round to zero at the chosen places is written as a plain "0". Otherwise
    // a tiny negative would print as "-0" after the zeros are trimmed, or a zero tick as "0万".
    if (qAbs(value) < 0.5 * std::pow(10.0, -places))
        return QStringLiteral("0");
    QString text = QString::number(value, 'f', places);
    if (places > 0) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    // Separators go into the digits before the unit name is added, e.g. 1200 yuan on an axis below
    // 1e4 becomes "1,200".
    return Money::GroupThousands(text) + name;
}

QChart* Build(const ChartRequest& request)
{
    auto* chart = new QChart;
    chart->setAnimationOptions(QChart::NoAnimation);
    QFont titleFont = chart->titleFont();
    titleFont.setPointSizeF(titleFont.pointSizeF() + 2);
    titleFont.setBold(true);
    chart->setTitleFont(titleFont);
    // With no points, the title says so and the chart is returned without any series or axes.
    chart->setTitle(request.points.isEmpty() ? request.title + QStringLiteral("（没有符合条件的数据）") : request.title);
    if (request.points.isEmpty())
        return chart;

    // Both limits start at 0, so the range handed to addAxes always spans zero.
    double minimum = 0, maximum = 0;
    for (const StatChartPoint& p : request.points) {
        minimum = qMin(minimum, yuan(p.fen));
        maximum = qMax(maximum, yuan(p.fen));
    }
    const bool labelled = request.points.size() <= kLabelledPoints;

    switch (request.style) {
    case StatSettings::Pie: {
        auto* series = new QPieSeries(chart);
        series->setObjectName(kSeriesName);
        series->setName(kAmountTitle);
        // Only positive amounts count towards the total, so the shares of the slices drawn add up
        // to 100; e.g. 300 and 100 fen give 75.0% and 25.0%.
        qint64 total = 0;
        for (const StatChartPoint& p : request.points)
            total += qMax<qint64>(0, p.fen);
        // A slice cannot be negative or empty: such entries are left out of the pie.
        for (const StatChartPoint& p : request.points) {
            if (p.fen <= 0)
                continue;
            const double share = total > 0 ? 100.0 * double(p.fen) / double(total) : 0;
            auto* slice = series->append(p.label, yuan(p.fen));
            // A slice label reads name, full-width colon, grouped amount in 元, then the share to
            // one place in full-width brackets.
            slice->setLabel(QStringLiteral("%1：%2元（%3%）")
                                .arg(p.label, Money::FormatFenGrouped(p.fen), QString::number(share, 'f', 1)));
            // Thin slices would write over each other; the legend names them all.
            slice->setLabelVisible(share >= kLabelledShare);
        }
        series->setPieSize(0.6);
        chart->addSeries(series);
        chart->legend()->setAlignment(Qt::AlignRight);
        QFont legendFont = chart->legend()->font();
        legendFont.setPointSizeF(legendFont.pointSizeF() * 0.9);
        chart->legend()->setFont(legendFont);
        // The legend shows the names; the slices carry the figures.
        const auto markers = chart->legend()->markers(series);
        // Each legend marker gets the part of its slice's label before the first "：", the name
        // alone. The loop is bounded by both the marker and the slice counts.
        for (int i = 0; i < markers.size() && i < series->slices().size(); ++i)
            markers.at(i)->setLabel(series->slices().at(i)->label().section(QStringLiteral("："), 0, 0));
        break;
    }
    case StatSettings::Line:
    case StatSettings::Area:
    case StatSettings::Point: {
        QXYSeries* points = nullptr;
        if (request.style == StatSettings::Point) {
            auto* scatter = new QScatterSeries(chart);
            scatter->setMarkerSize(10);
            points = scatter;
        } else {
            points = new QLineSeries(chart);
        }
        // x is the point's index, 0 to n-1, matching the positions of the category axis laid out
        // in request order.
        for (int i = 0; i < request.points.size(); ++i)
            points->append(i, yuan(request.points.at(i).fen));
        QAbstractSeries* series = points;
        if (request.style == StatSettings::Area) {
            // For Area, points is always the QLineSeries made just above. The area series takes it
            // as its upper line and is given the chart as parent explicitly.
            auto* area = new QAreaSeries(static_cast<QLineSeries*>(points));
            area->setParent(chart);
            area->setPointLabelsVisible(labelled);
            area->setPointLabelsFormat(QStringLiteral("@yPoint"));
            area->setPointLabelsColor(kLabelColour);
            area->setPointLabelsClipping(false);
            series = area;
        } else {
            // Line and point series show their points so each value stands at a visible mark.
            points->setPointsVisible(true);
            points->setPointLabelsVisible(labelled);
            points->setPointLabelsFormat(QStringLiteral("@yPoint"));
            points->setPointLabelsColor(kLabelColour);
            points->setPointLabelsClipping(false);
        }
        series->setObjectName(kSeriesName);
        series->setName(kAmountTitle);
        chart->addSeries(series);
        addAxes(chart, series, request, minimum, maximum);
        // A single series needs no legend; the axis title names the amount.
        chart->legend()->hide();
        break;
    }
    // Bars are drawn for the bar style and for any style value not listed above.
    default: {
        auto* set = new QBarSet(kAmountTitle);
        // Values stand above the bars, on the chart's background rather than the bar's colour.
        set->setLabelColor(kLabelColour);
        for (const StatChartPoint& p : request.points)
            *set << yuan(p.fen);
        auto* series = new QBarSeries(chart);
        series->setObjectName(kSeriesName);
        series->setName(kAmountTitle);
        series->append(set);
        series->setLabelsVisible(labelled);
        series->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
        // Fifteen significant digits keep the bar labels from being rounded to Qt's default six,
        // which would blur large yuan amounts.
        series->setLabelsPrecision(15);
        chart->addSeries(series);
        addAxes(chart, series, request, minimum, maximum);
        chart->legend()->hide();
        break;
    }
    }
    return chart;
}

void Show(QChartView* view, const ChartRequest& request)
{
    QChart* old = view->chart();
    view->setChart(Build(request));
    // setChart does not delete the chart it replaces, so the old one is deleted only after the
    // view holds the new one.
    delete old;
}

} // namespace StatChartBuilder
