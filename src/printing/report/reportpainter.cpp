#include "printing/report/reportpainter.h"

#include "printing/report/qrcode.h"
#include "printing/report/textfit.h"
#include "core/datafolder.h"

#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPageSize>
#include <QPainter>
#include <QBuffer>
#include <QPdfWriter>
#include <QTextLayout>
#include <QtMath>
#include <cmath>
#include <memory>

namespace Report {

namespace {

constexpr double kUnitsPerMm = kReferenceDpi / 25.4;

QRectF unitsRect(const ReportObject& o)
{
    return QRectF(o.x * kUnitsPerMm, o.y * kUnitsPerMm, o.width * kUnitsPerMm, o.height * kUnitsPerMm);
}

// A ruled line is a whole number of device dots wide (at least one), so rules of
// the same width look the same wherever they fall.
QPen rulePen(const QColor& color, double widthMm, double scale)
{
    const double dots = qMax(1.0, std::round(widthMm * kUnitsPerMm * scale));
    QPen pen(color);
    pen.setWidthF(dots / scale);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

void paintFrame(QPainter& painter, const ReportObject& o, const QRectF& r, double scale)
{
    if (!o.frame.any())
        return;
    painter.setPen(rulePen(o.color, o.lineWidth, scale));
    if (o.frame.all()) {
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(r);
        return;
    }
    if (o.frame.left)
        painter.drawLine(r.topLeft(), r.bottomLeft());
    if (o.frame.top)
        painter.drawLine(r.topLeft(), r.topRight());
    if (o.frame.right)
        painter.drawLine(r.topRight(), r.bottomRight());
    if (o.frame.bottom)
        painter.drawLine(r.bottomLeft(), r.bottomRight());
}

// The font at the device's own size, so glyphs are drawn (and emboldened where the
// face has no bold) by the device rather than scaled from the reference size.
QFont deviceFont(const QFont& reference, QPainter& painter, double scale)
{
    QFont font = reference;
    const int dpi = painter.device() ? painter.device()->logicalDpiY() : 96;
    font.setPointSizeF(reference.pixelSize() * scale * 72.0 / qMax(1, dpi));
    return font;
}

// Draws `text` on one line with its left end of the baseline at `origin` (reference
// units). Glyphs are placed at device size with design metrics; `width` and `align`
// place the line inside a box of that width measured in device units.
void drawLine(QPainter& painter, const QString& text, const QFont& font, const QPointF& origin, double width,
              HAlign align, double scale)
{
    QTextLayout layout(text, font, painter.device());
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setUseDesignMetrics(true);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (!line.isValid()) {
        layout.endLayout();
        return;
    }
    line.setLineWidth(1e7);
    line.setPosition(QPointF(0, 0));
    layout.endLayout();
    double x = 0;
    const double room = width * scale;
    // Layout measured the line to fit; a coarse device (the preview, a 150 dpi PNG)
    // rounds the type up and makes it a few per cent wider. Such a line is drawn that
    // little bit narrower rather than run over its box or be cut off.
    double squeeze = 1;
    const double natural = line.naturalTextWidth();
    if (natural > room && room > 0 && natural < room * 1.08)
        squeeze = room / natural;
    if (align == HAlign::Center)
        x = (room - natural * squeeze) / 2;
    else if (align == HAlign::Right)
        x = room - natural * squeeze;
    painter.save();
    painter.translate(origin);
    painter.scale(1 / scale, 1 / scale);
    if (squeeze < 1) {
        painter.translate(x, 0);
        painter.scale(squeeze, 1);
        x = 0;
    }
    layout.draw(&painter, QPointF(x, -line.ascent()));
    painter.restore();
}

// Upright characters in columns from the right, as a vertical face prints them.
void paintVerticalText(QPainter& painter, const ReportObject& o, const QString& text, const QFont& font,
                       const QRectF& box, double scale)
{
    QString chars = text;
    chars.remove(QChar::LineSeparator);
    if (chars.isEmpty())
        return;
    const double em = font.pixelSize();
    const int perColumn = o.wordWrap ? qMax(1, int((box.height() + 0.001) / em)) : int(chars.size());
    const int columns = (int(chars.size()) + perColumn - 1) / perColumn;
    const double totalWidth = columns * em;
    double right = box.right();
    if (o.hAlign == HAlign::Center)
        right = box.center().x() + totalWidth / 2;
    else if (o.hAlign == HAlign::Left)
        right = box.left() + totalWidth;
    const double columnHeight = qMin<int>(perColumn, chars.size()) * em;
    double top = box.top();
    if (o.vAlign == VAlign::Center)
        top = box.center().y() - columnHeight / 2;
    else if (o.vAlign == VAlign::Bottom)
        top = box.bottom() - columnHeight;
    const QFontMetricsF metrics(font);
    const QFont device = deviceFont(font, painter, scale);
    // A glyph sits in its em square: its baseline where the face's ascent ends.
    const double baseline = (em - (metrics.ascent() + metrics.descent())) / 2 + metrics.ascent();
    for (int i = 0; i < chars.size(); ++i) {
        const int column = i / perColumn;
        const int place = i % perColumn;
        drawLine(painter, QString(chars.at(i)), device, QPointF(right - (column + 1) * em, top + place * em + baseline),
                 em, HAlign::Center, scale);
    }
}

void paintText(QPainter& painter, const ReportObject& o, double scale)
{
    const QRectF r = unitsRect(o);
    if (o.fill.isValid())
        painter.fillRect(r, o.fill);
    const QString text = DisplayText(o.text);
    if (!text.isEmpty()) {
        painter.save();
        const QFont font = ReportFont(o.fontFamily, o.fontSize, o.bold, o.italic, o.underline);
        painter.setPen(o.color);
        // An amount is measured to fit its box; at a coarse resolution its glyphs may
        // come out a hair wider, and a cut-off last figure would misstate it.
        if (o.wordWrap && !IsAmountText(text))
            painter.setClipRect(r, Qt::IntersectClip);
        const bool vertical = o.fontFamily.startsWith(QLatin1Char('@'));
        QRectF box = r;
        if (o.rotation != 0 && !vertical) {
            painter.translate(r.center());
            painter.rotate(-o.rotation);
            box = (o.rotation == 90 || o.rotation == 270) ? QRectF(-r.height() / 2, -r.width() / 2, r.height(), r.width())
                                                         : QRectF(-r.width() / 2, -r.height() / 2, r.width(), r.height());
        }
        box.adjust(kTextGapX * kUnitsPerMm, kTextGapY * kUnitsPerMm, -kTextGapX * kUnitsPerMm,
                   -kTextGapY * kUnitsPerMm);
        if (vertical) {
            paintVerticalText(painter, o, text, font, box, scale);
        } else {
            // Lines are broken in reference units, the same for every device, by the
            // rule layout measured the box with.
            const FittedText fit = FitText(o, box.size());
            double y = 0;
            if (o.vAlign == VAlign::Center)
                y = (box.height() - fit.height) / 2;
            else if (o.vAlign == VAlign::Bottom)
                y = box.height() - fit.height;
            const QFont device = deviceFont(fit.font, painter, scale);
            for (const FittedLine& line : fit.lines)
                if (!line.text.isEmpty())
                    drawLine(painter, line.text, device, box.topLeft() + QPointF(0, y + line.top + line.ascent),
                             box.width(), o.hAlign, scale);
        }
        painter.restore();
    }
    paintFrame(painter, o, r, scale);
}

void paintPicture(QPainter& painter, const ReportObject& o, double scale)
{
    const QRectF r = unitsRect(o);
    if (o.fill.isValid())
        painter.fillRect(r, o.fill);
    if (!o.picture.isNull() && r.width() > 0 && r.height() > 0) {
        QRectF target = r;
        if (o.keepAspect) {
            const QSizeF size = QSizeF(o.picture.size()).scaled(r.size(), Qt::KeepAspectRatio);
            target = QRectF(QPointF(0, 0), size);
            target.moveCenter(r.center());
        }
        painter.save();
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        painter.drawImage(target, o.picture);
        painter.restore();
    }
    paintFrame(painter, o, r, scale);
}

void paintQrCode(QPainter& painter, const ReportObject& o, double scale)
{
    const QRectF r = unitsRect(o);
    if (o.fill.isValid())
        painter.fillRect(r, o.fill);
    const QrSymbol symbol = EncodeQr(o.text);
    if (!symbol.isNull()) {
        painter.save();
        // Hard edges: a smoothed module edge is grey, and grey is what a reader misjudges.
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.fillPath(QrPath(symbol, r), o.color);
        painter.restore();
    }
    paintFrame(painter, o, r, scale);
}

} // namespace

QFont ReportFont(const QString& family, double pointSize, bool bold, bool italic, bool underline)
{
    const QString requested = family.startsWith(QLatin1Char('@')) ? family.mid(1) : family;
    QFont font(requested);
    // What the face lacks (💡) comes from a face with outlines before any colour emoji
    // font, so paper and PDF show it too. Only behind an installed face: a missing one
    // would make the symbol face the text's face.
    const QString symbols = SymbolFallbackFamily();
    const QString face = QFont::substitute(requested);
    if (!symbols.isEmpty() && QFontDatabase::hasFamily(face))
        font.setFamilies({face, symbols});
    font.setPixelSize(qMax(1, qRound(pointSize * kReferenceDpi / 72.0)));
    font.setBold(bold);
    font.setItalic(italic);
    font.setUnderline(underline);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::PreferOutline);
    return font;
}

namespace {
void paintObject(QPainter& painter, const ReportObject& o, double scale)
{
    switch (o.kind) {
    case ObjectKind::Text:
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setRenderHint(QPainter::TextAntialiasing, true);
        paintText(painter, o, scale);
        break;
    case ObjectKind::Picture:
        paintPicture(painter, o, scale);
        break;
    case ObjectKind::QRCode:
        paintQrCode(painter, o, scale);
        break;
    case ObjectKind::Line:
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(rulePen(o.color, o.lineWidth, scale));
        painter.drawLine(QPointF(o.x, o.y) * kUnitsPerMm, QPointF(o.x + o.width, o.y + o.height) * kUnitsPerMm);
        break;
    case ObjectKind::Rect: {
        painter.setRenderHint(QPainter::Antialiasing, false);
        const QRectF r = unitsRect(o);
        if (o.fill.isValid())
            painter.fillRect(r, o.fill);
        painter.setPen(rulePen(o.color, o.lineWidth, scale));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(r);
        break;
    }
    }
}
} // namespace

void PaintObject(QPainter& painter, const ReportObject& object, double dotsPerMm)
{
    const double scale = dotsPerMm / kUnitsPerMm;
    painter.save();
    painter.scale(scale, scale);
    paintObject(painter, object, scale);
    painter.restore();
}

void PaintPage(QPainter& painter, const PreparedPage& page, double dotsPerMm)
{
    const double scale = dotsPerMm / kUnitsPerMm;
    painter.save();
    painter.scale(scale, scale);
    painter.setClipRect(QRectF(0, 0, page.size.width() * kUnitsPerMm, page.size.height() * kUnitsPerMm),
                        Qt::IntersectClip);
    for (const ReportObject& o : page.items)
        paintObject(painter, o, scale);
    painter.restore();
}

void PaintPage(QPainter& painter, const PreparedPage& page, double dotsPerMm, const PaperAdjustment& adjustment)
{
    painter.save();
    painter.translate(adjustment.offsetX * dotsPerMm, adjustment.offsetY * dotsPerMm);
    painter.scale(adjustment.scale, adjustment.scale);
    PaintPage(painter, page, dotsPerMm);
    painter.restore();
}

QImage RenderPage(const PreparedPage& page, double dpi)
{
    const double dotsPerMm = dpi / 25.4;
    QImage image(qMax(1, qCeil(page.size.width() * dotsPerMm)), qMax(1, qCeil(page.size.height() * dotsPerMm)),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDotsPerMeterX(qRound(dotsPerMm * 1000));
    image.setDotsPerMeterY(qRound(dotsPerMm * 1000));
    image.fill(Qt::white);
    QPainter painter(&image);
    PaintPage(painter, page, dotsPerMm);
    painter.end();
    return image;
}

QPageLayout PageLayoutFor(const PreparedPage& page)
{
    const QSizeF size = page.size;
    if (size.width() > size.height()) {
        // A standard sheet laid out wide (A4 under 横向) lies sideways in the tray: it is
        // that sheet, landscape, and the driver turns the picture onto it.
        const QPageSize turned(size.transposed(), QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
        if (turned.id() != QPageSize::Custom)
            return QPageLayout(turned, QPageLayout::Landscape, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    }
    // Any other paper goes out as the template defines it: a continuous form 241 mm
    // wide and 93.1 mm long is fed 93.1 mm a note, with the text along its width.
    return QPageLayout(QPageSize(size, QPageSize::Millimeter, QString(), QPageSize::ExactMatch), QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

bool RenderPdf(const PreparedReport& report, const QString& title, QByteArray* pdf, QString* error)
{
    if (report.isEmpty()) {
        if (error)
            *error = QStringLiteral("没有可输出的页面");
        return false;
    }
    // QPdfWriter says nothing of a write it could not make: the PDF is made in memory
    // and its trailer checked, so a PDF cut short never replaces a good one.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setCreator(QStringLiteral("票宝"));
        writer.setTitle(title);
        writer.setResolution(1200);
        writer.setPageLayout(PageLayoutFor(report.pages.first()));
        QPainter painter;
        if (!painter.begin(&writer)) {
            if (error)
                *error = QStringLiteral("无法生成 PDF");
            return false;
        }
        const double dotsPerMm = writer.resolution() / 25.4;
        for (int i = 0; i < report.pages.size(); ++i) {
            if (i > 0) {
                writer.setPageLayout(PageLayoutFor(report.pages.at(i)));
                writer.newPage();
            }
            PaintPage(painter, report.pages.at(i), dotsPerMm);
        }
        painter.end();
    }
    if (!FileReplace::IsWholePdf(buffer.data())) {
        if (error)
            *error = QStringLiteral("生成的 PDF 不完整");
        return false;
    }
    *pdf = buffer.data();
    return true;
}

bool WritePdf(const QString& fileName, const PreparedReport& report, const QString& title, QString* error)
{
    QByteArray bytes;
    QString why;
    if (!RenderPdf(report, title, &bytes, &why) || !FileReplace::WriteWhole(fileName, bytes, &why)) {
        if (error)
            *error = FileReplace::Failure(fileName, why);
        return false;
    }
    return true;
}

} // namespace Report
