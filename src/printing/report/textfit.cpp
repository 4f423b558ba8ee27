#include "printing/report/textfit.h"

#include "printing/report/reportpainter.h"

#include <QFont>
#include <QFontDatabase>
#include <QRegularExpression>
#include <QTextLayout>

namespace Report {

namespace {

constexpr double kUnitsPerMm = kReferenceDpi / 25.4;
// Shrinking goes in steps of 5 % of the size.
constexpr int kSteps = 20;

// Breaks the text into lines at the font's size; the lines and their total height.
// With a limit, breaking stops at the first line that ends below it: a size at which the
// text overflows its box is known to be too large without setting all of the text, so
// trying the smaller sizes costs what the box can hold, not what the text holds.
double breakLines(const QString& text, const QFont& font, double width, bool wrap, QVector<FittedLine>* lines,
                  double limit = -1)
{
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    option.setUseDesignMetrics(true);
    layout.setTextOption(option);
    layout.beginLayout();
    double height = 0;
    lines->clear();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(wrap ? qMax(1.0, width) : 1e7);
        FittedLine fitted;
        fitted.start = line.textStart();
        fitted.length = line.textLength();
        fitted.text = text.mid(fitted.start, fitted.length);
        fitted.text.remove(QChar(0x200B)); // break points put between an amount's digit groups
        while (!fitted.text.isEmpty()
               && (fitted.text.back() == QChar::LineSeparator || fitted.text.back() == QLatin1Char(' ')))
            fitted.text.chop(1);
        fitted.top = height;
        fitted.ascent = line.ascent();
        fitted.height = line.height();
        fitted.width = line.naturalTextWidth();
        height += line.height();
        lines->append(fitted);
        if (limit >= 0 && lines->size() > 1 && height > limit)
            break;
    }
    layout.endLayout();
    return height;
}

// A single line fits by its width: a face's line height may exceed a tight box while
// its glyphs do not, and such a line has always printed whole at its size.
bool linesFit(const QVector<FittedLine>& lines, double height, const QSizeF& box)
{
    if (lines.size() > 1 && height > box.height() + 0.5)
        return false;
    for (const FittedLine& line : lines)
        if (line.width > box.width() + 0.5)
            return false;
    return true;
}

QFont scaled(const QFont& font, double scale)
{
    QFont f = font;
    f.setPixelSize(qMax(1, qRound(font.pixelSize() * scale)));
    return f;
}

double g_floor = kDefaultMinimumTextSize;

} // namespace

void SetMinimumTextSize(double points)
{
    g_floor = points > 0 && points < 72 ? points : kDefaultMinimumTextSize;
}

double MinimumTextSize() { return g_floor; }

double MinimumTextScale(double pointSize)
{
    if (pointSize <= 0)
        return 1;
    return qMin(1.0, qMax(kMinTextScale, g_floor / pointSize));
}

QString DisplayText(const QString& text)
{
    QString out = text;
    out.replace(QLatin1String("\r\n"), QString(QChar::LineSeparator));
    out.replace(QLatin1Char('\n'), QChar::LineSeparator);
    out.replace(QLatin1Char('\r'), QChar::LineSeparator);
    return out;
}

bool IsAmountText(const QString& text)
{
    static const QRegularExpression figures(
        QStringLiteral("^\\s*[￥¥$]?\\s*[-+]?\\s*[￥¥$]?\\s*\\d{1,3}(,?\\d{3})*(\\.\\d+)?\\s*(元)?\\s*$"));
    static const QRegularExpression capitals(
        QStringLiteral("^\\s*[（(]?\\s*(人民币)?\\s*负?[零壹贰叁肆伍陆柒捌玖拾佰仟万亿元圆角分整正十百千 ]+[）)]?\\s*$"));
    // "合计金额（大写）：…", "合计：￥…": a short caption ending in a colon before the amount.
    static const QRegularExpression caption(QStringLiteral("^[^：:\\x{2028}\\n]{1,16}[：:]\\s*"));
    QString amount = text;
    const QRegularExpressionMatch lead = caption.match(text);
    if (lead.hasMatch())
        amount = text.mid(lead.capturedLength());
    if (amount.trimmed().isEmpty())
        return false;
    if (figures.match(amount).hasMatch())
        return true;
    // Capitals need a unit of money, so "十" alone or a name made of such characters is
    // not taken for an amount.
    return capitals.match(amount).hasMatch()
           && (amount.contains(QChar(0x5143)) || amount.contains(QChar(0x5706)) || amount.contains(QChar(0x89D2))
               || amount.contains(QChar(0x5206)) || amount.contains(QChar(0x6574)));
}

QSizeF TextBoxSize(const ReportObject& o)
{
    return QSizeF(qMax(0.0, (o.width - 2 * kTextGapX) * kUnitsPerMm), qMax(0.0, (o.height - 2 * kTextGapY) * kUnitsPerMm));
}

FittedText FitText(const ReportObject& o, const QSizeF& box)
{
    FittedText fit;
    fit.text = DisplayText(o.text);
    const QFont font = ReportFont(o.fontFamily, o.fontSize, o.bold, o.italic, o.underline);
    fit.font = font;
    if (fit.text.isEmpty())
        return fit;
    const double minScale = MinimumTextScale(o.fontSize);
    const int minPixels = qMax(1, qRound(font.pixelSize() * minScale));
    const bool amount = IsAmountText(fit.text);
    if (amount || !o.wordWrap) {
        // One line, as small as the floor allows.
        QString single = fit.text;
        if (amount)
            single.replace(QChar::LineSeparator, QLatin1Char(' '));
        fit.text = single;
        fit.oneLine = true;
        fit.height = breakLines(fit.text, font, box.width(), false, &fit.lines);
        const double width = fit.lines.isEmpty() ? 0 : fit.lines.first().width;
        if (width > box.width() && width > 0) {
            fit.scale = qMax(minScale, box.width() / width);
            fit.font = scaled(font, fit.scale);
            fit.height = breakLines(fit.text, fit.font, box.width(), false, &fit.lines);
            // Whole pixels of the reference size can leave a hair too much.
            while (!fit.lines.isEmpty() && fit.lines.first().width > box.width() && fit.font.pixelSize() > minPixels) {
                fit.font.setPixelSize(fit.font.pixelSize() - 1);
                fit.scale = double(fit.font.pixelSize()) / qMax(1, font.pixelSize());
                fit.height = breakLines(fit.text, fit.font, box.width(), false, &fit.lines);
            }
        }
        const bool wide = !fit.lines.isEmpty() && fit.lines.first().width > box.width() + 0.5;
        // Unwrapped text still too wide at the floor overflows its box, as designed; a
        // wrapped amount breaks instead, between its digit groups where it can, and its
        // box grows.
        if (!amount || !wide || !o.wordWrap)
            return fit;
        fit.oneLine = false;
        fit.text = single.replace(QLatin1Char(','), QStringLiteral(",\u200b"));
        fit.height = breakLines(fit.text, fit.font, box.width(), true, &fit.lines);
        fit.fits = linesFit(fit.lines, fit.height, box);
        return fit;
    }
    // Each size is tried only as far as the box reaches (linesFit allows half a unit).
    const double limit = box.height() + 0.5;
    fit.height = breakLines(fit.text, font, box.width(), true, &fit.lines, limit);
    if (linesFit(fit.lines, fit.height, box))
        return fit;
    // Smaller in steps of 5 %, the last step exactly at the floor.
    for (int step = kSteps - 1;; --step) {
        const double scale = qMax(minScale, double(step) / kSteps);
        const QFont smaller = scaled(font, scale);
        QVector<FittedLine> lines;
        const double height = breakLines(fit.text, smaller, box.width(), true, &lines, limit);
        fit.font = smaller;
        fit.scale = scale;
        fit.lines = lines;
        fit.height = height;
        if (linesFit(lines, height, box))
            return fit;
        if (scale <= minScale)
            break;
    }
    // Too long even at the smallest size: set whole, for the box to grow to it.
    fit.height = breakLines(fit.text, fit.font, box.width(), true, &fit.lines);
    fit.fits = false;
    return fit;
}

double NeededBoxHeight(const ReportObject& o)
{
    if (o.kind != ObjectKind::Text || !o.wordWrap || o.rotation != 0 || o.fontFamily.startsWith(QLatin1Char('@')))
        return 0;
    const FittedText fit = FitText(o, TextBoxSize(o));
    if (fit.fits)
        return 0;
    return fit.height / kUnitsPerMm + 2 * kTextGapY + 0.05;
}

QVector<PrintedLine> PrintedLines(const ReportObject& o)
{
    QVector<PrintedLine> printed;
    if (o.kind != ObjectKind::Text || o.rotation != 0 || o.fontFamily.startsWith(QLatin1Char('@')))
        return printed;
    const QSizeF box = TextBoxSize(o);
    const FittedText fit = FitText(o, box);
    double y = 0;
    if (o.vAlign == VAlign::Center)
        y = (box.height() - fit.height) / 2;
    else if (o.vAlign == VAlign::Bottom)
        y = box.height() - fit.height;
    for (const FittedLine& line : fit.lines) {
        double x = 0;
        if (o.hAlign == HAlign::Center)
            x = (box.width() - line.width) / 2;
        else if (o.hAlign == HAlign::Right)
            x = box.width() - line.width;
        const QRectF units(x, y + line.top, line.width, line.height);
        printed.append({line.text,
                        QRectF(o.x + kTextGapX + units.x() / kUnitsPerMm, o.y + kTextGapY + units.y() / kUnitsPerMm,
                               units.width() / kUnitsPerMm, units.height() / kUnitsPerMm),
                        o.fontSize * fit.scale});
    }
    return printed;
}

} // namespace Report

namespace Report {

QString FirstInstalledFamily(const QStringList& families)
{
    const QStringList installed = QFontDatabase::families();
    for (const QString& f : families)
        if (installed.contains(f, Qt::CaseInsensitive))
            return f;
    return QString();
}

QString SymbolFallbackFamily()
{
    static const QString family = FirstInstalledFamily({QStringLiteral("Symbola")});
    return family;
}

void InstallFontSubstitutions()
{
    const QString song = FirstInstalledFamily({QStringLiteral("AR PL UMing CN"), QStringLiteral("AR PL UMing TW")});
    const QString kai = FirstInstalledFamily({QStringLiteral("AR PL UKai CN"), QStringLiteral("AR PL UKai TW")});
    const QString hei = FirstInstalledFamily({QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Noto Sans SC")});
    const QString arial = FirstInstalledFamily({QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    for (const char* name : {"宋体", "新宋体", "@宋体", "@新宋体", "SimSun", "NSimSun"})
        if (!song.isEmpty())
            QFont::insertSubstitution(QString::fromUtf8(name), song);
    for (const char* name : {"楷体", "@楷体", "楷体_GB2312", "KaiTi"})
        if (!kai.isEmpty())
            QFont::insertSubstitution(QString::fromUtf8(name), kai);
    for (const char* name : {"黑体", "@黑体", "SimHei", "微软雅黑"})
        if (!hei.isEmpty())
            QFont::insertSubstitution(QString::fromUtf8(name), hei);
    if (!arial.isEmpty())
        QFont::insertSubstitution(QStringLiteral("Arial"), arial);
}

} // namespace Report
