/*
 * Keeps a per-printer paper offset and scale in the PrinterAdjust section of the settings, and
 * builds the calibration page used to measure them. Each value sits under its own key, the
 * printer's key plus ".OffsetX", ".OffsetY" or ".Scale". Loading falls back to no adjustment when
 * a value is unreadable, not finite or out of range; saving checks all three values before writing
 * any of them. CalibrationPage lays out rulers, a grid, the crosses from CalibrationCrosses and
 * instructions as ready-made line and text objects in millimetres.
 */
#include "printing/printeradjust.h"

#include "core/datafolder.h"

#include <QtMath>
#include <cmath>

namespace Printing {

namespace {

const QString kSection = QStringLiteral("PrinterAdjust");

QString keyFor(const QString& printerName, const char* what)
{
    return IniHelper::KeyFor(printerName) + QLatin1Char('.') + QLatin1String(what);
}

double readNumber(const QString& key, double fallback)
{
    bool ok = false;
    const double value = IniHelper::ReadString(kSection, key, QString()).toDouble(&ok);
    return ok && std::isfinite(value) ? value : fallback;
}

Report::ReportObject line(double x, double y, double w, double h, double width = 0.1)
{
    Report::ReportObject o;
    o.kind = Report::ObjectKind::Line;
    o.x = x;
    o.y = y;
    o.width = w;
    o.height = h;
    o.lineWidth = width;
    return o;
}

// Text objects on this page are always one line in 新宋体; a long label is not wrapped.
Report::ReportObject text(const QString& content, double x, double y, double w, double h, double size,
                          Report::HAlign align = Report::HAlign::Left)
{
    Report::ReportObject o;
    o.kind = Report::ObjectKind::Text;
    o.text = content;
    o.x = x;
    o.y = y;
    o.width = w;
    o.height = h;
    o.fontFamily = QStringLiteral("新宋体");
    o.fontSize = size;
    o.hAlign = align;
    o.wordWrap = false;
    return o;
}

// Positive values get a "+", negative ones keep the minus sign from the number and zero gets none:
// 2 gives "+2.0 毫米", -1.5 gives "-1.5 毫米", 0 gives "0.0 毫米".
QString signedMm(double mm) { return QStringLiteral("%1%2 毫米").arg(mm > 0 ? QStringLiteral("+") : QString()).arg(mm, 0, 'f', 1); }

} // namespace

PrinterAdjustment LoadPrinterAdjustment(const QString& printerName)
{
    PrinterAdjustment a;
    // An empty name (e.g. printing to a file) means no adjustment, and the settings are not read
    // at all.
    if (printerName.isEmpty())
        return a;
    a.offsetX = readNumber(keyFor(printerName, "OffsetX"), 0);
    a.offsetY = readNumber(keyFor(printerName, "OffsetY"), 0);
    a.scale = readNumber(keyFor(printerName, "Scale"), 100);
    // A value edited by hand beyond the ranges is not applied.
    if (qAbs(a.offsetX) > kMaxPrinterOffset || qAbs(a.offsetY) > kMaxPrinterOffset || a.scale < kMinPrinterScale
        || a.scale > kMaxPrinterScale)
        return PrinterAdjustment();
    return a;
}

bool SavePrinterAdjustment(const QString& printerName, const PrinterAdjustment& adjustment, QString* error)
{
    // Trimming first means a name of only spaces is rejected too.
    if (printerName.trimmed().isEmpty()) {
        *error = QStringLiteral("请选择打印机。");
        return false;
    }
    // isfinite comes before the range test because NaN fails every comparison and would slip
    // through it.
    if (!std::isfinite(adjustment.offsetX) || !std::isfinite(adjustment.offsetY) || qAbs(adjustment.offsetX) > kMaxPrinterOffset
        || qAbs(adjustment.offsetY) > kMaxPrinterOffset) {
        *error = QStringLiteral("偏移应在 -%1 到 +%1 毫米之间。").arg(kMaxPrinterOffset);
        return false;
    }
    if (!std::isfinite(adjustment.scale) || adjustment.scale < kMinPrinterScale || adjustment.scale > kMaxPrinterScale) {
        *error = QStringLiteral("缩放应在 %1% 到 %2% 之间。").arg(kMinPrinterScale).arg(kMaxPrinterScale);
        return false;
    }
    // Rounds to a tenth before writing, so 1.26 is stored as "1.3" and a later load gives the
    // rounded value.
    const auto tenth = [](double v) { return QString::number(std::round(v * 10) / 10, 'f', 1); };
    // The && stops at the first failed write; keys written before it stay written.
    const bool ok = IniHelper::WriteString(kSection, keyFor(printerName, "OffsetX"), tenth(adjustment.offsetX))
                    && IniHelper::WriteString(kSection, keyFor(printerName, "OffsetY"), tenth(adjustment.offsetY))
                    && IniHelper::WriteString(kSection, keyFor(printerName, "Scale"), tenth(adjustment.scale));
    if (!ok)
        *error = QStringLiteral("无法写入配置文件。");
    return ok;
}

QVector<QPointF> CalibrationCrosses(const QSizeF& paper)
{
    // 20 mm in from each corner (10 mm on small paper), on whole millimetres.
    const double inset = qMin(paper.width(), paper.height()) >= 80 ? 20 : 10;
    const double right = std::floor(paper.width() - inset);
    const double bottom = std::floor(paper.height() - inset);
    QVector<QPointF> crosses{QPointF(inset, inset), QPointF(right, inset), QPointF(inset, bottom), QPointF(right, bottom)};
    // The middle one where the page has room for it beside the text.
    if (paper.height() >= 150)
        crosses << QPointF(std::floor(paper.width() / 2), std::floor(paper.height() / 2));
    return crosses;
}

Report::PreparedPage CalibrationPage(const QSizeF& paper, const QString& printerName, const PrinterAdjustment& current)
{
    Report::PreparedPage page;
    page.size = paper;
    // Ruler: a tick every millimetre along the top and left edges, longer every 5 and
    // 10 mm, numbered every 10 mm.
    for (int mm = 1; mm < paper.width(); ++mm) {
        const double length = mm % 10 == 0 ? 5 : mm % 5 == 0 ? 3.5 : 2;
        page.items << line(mm, 0, 0, length);
        if (mm % 10 == 0 && mm + 6 < paper.width())
            page.items << text(QString::number(mm), mm - 5, 5, 10, 3, 6, Report::HAlign::Center);
    }
    // Left-edge numbers start at 5.5 mm, just right of the longest 5 mm ticks, and are raised 1.5
    // mm to sit on their tick.
    for (int mm = 1; mm < paper.height(); ++mm) {
        const double length = mm % 10 == 0 ? 5 : mm % 5 == 0 ? 3.5 : 2;
        page.items << line(0, mm, length, 0);
        if (mm % 10 == 0 && mm + 2 < paper.height())
            page.items << text(QString::number(mm), 5.5, mm - 1.5, 8, 3, 6);
    }
    // A light grid every 10 mm.
    for (int mm = 10; mm < paper.width(); mm += 10) {
        Report::ReportObject rule = line(mm, 10, 0, paper.height() - 10, 0.05);
        rule.color = QColor(180, 180, 180);
        page.items << rule;
    }
    for (int mm = 10; mm < paper.height(); mm += 10) {
        Report::ReportObject rule = line(10, mm, paper.width() - 10, 0, 0.05);
        rule.color = QColor(180, 180, 180);
        page.items << rule;
    }
    for (const QPointF& c : CalibrationCrosses(paper)) {
        // Each cross is two 8 mm lines centred on the point, with its coordinates printed 1 mm
        // right and 0.8 mm below the centre.
        page.items << line(c.x() - 4, c.y(), 8, 0, 0.2) << line(c.x(), c.y() - 4, 0, 8, 0.2);
        page.items << text(QStringLiteral("(%1, %2)").arg(c.x()).arg(c.y()), c.x() + 1, c.y() + 0.8, 24, 3.5, 7);
    }
    // On tall paper the text starts 30 mm down; on short paper it moves up, e.g. 80 mm paper gives
    // 80 / 2 - 12 = 28; the lines below take up top to top + 28.
    const double left = 14, top = qMin(30.0, paper.height() / 2 - 12);
    // The text keeps 8 mm from the right edge on any paper, A5 included.
    const double width = qMin(150.0, paper.width() - left - 8);
    page.items << text(QStringLiteral("打印机校准页　%1 × %2 毫米").arg(paper.width()).arg(paper.height()), left, top, width, 5, 11);
    page.items << text(QStringLiteral("打印机：%1").arg(printerName.isEmpty() ? QStringLiteral("（打印到文件，未经打印机）") : printerName),
                       left, top + 5.5, width, 4, 9);
    page.items << text(QStringLiteral("当前设置：水平偏移 %1，垂直偏移 %2，缩放 %3%")
                           .arg(signedMm(current.offsetX), signedMm(current.offsetY))
                           .arg(current.scale, 0, 'f', 1),
                       left, top + 10, width, 4, 9);
    page.items << text(QStringLiteral("用尺子量十字中心到纸张左边、上边的距离，与括号中的数字相比："), left, top + 15, width, 4, 9);
    page.items << text(QStringLiteral("量得比标注小几毫米，偏移就加几毫米（向右、向下为正）；"), left, top + 19.5, width, 4, 9);
    page.items << text(QStringLiteral("两个十字的间距不符时调整缩放。"), left, top + 24, width, 4, 9);
    return page;
}

// Sizes are width × height in millimetres, matching the labels.
QVector<PaperPreset> StandardPaperPresets()
{
    return {{QStringLiteral("三等分连续纸 241 × 93.1"), QSizeF(241, 93.1)},
            {QStringLiteral("二等分连续纸 241 × 139.7"), QSizeF(241, 139.7)},
            {QStringLiteral("整张连续纸 241 × 279.4"), QSizeF(241, 279.4)},
            {QStringLiteral("A4 210 × 297"), QSizeF(210, 297)},
            {QStringLiteral("A5 148 × 210"), QSizeF(148, 210)}};
}

} // namespace Printing
