#pragma once
#include "printing/report/preparedreport.h"
#include "printing/report/reportpainter.h"

#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVector>

// Pre-printed and continuous forms: each printer feeds its paper a little off, so the
// user measures once on a calibration page and stores an offset and a scale for that
// printer (Config.ini, section PrinterAdjust, by printer name). Paper only: PDFs and
// pictures are never moved.
namespace Printing {

constexpr double kMaxPrinterOffset = 20; // mm, either way
constexpr double kMinPrinterScale = 50;  // %
constexpr double kMaxPrinterScale = 150; // %

struct PrinterAdjustment {
    double offsetX = 0;   // mm, to the right
    double offsetY = 0;   // mm, down
    double scale = 100;   // %
    Report::PaperAdjustment paper() const { return {offsetX, offsetY, scale / 100.0}; }
};

// What is stored for the printer; none (0, 0, 100 %) when nothing or nothing sane is.
PrinterAdjustment LoadPrinterAdjustment(const QString& printerName);
// Offsets to the tenth of a millimetre within ±20 mm, scale within 50–150 %; false
// with a Chinese reason otherwise (nothing is written then).
bool SavePrinterAdjustment(const QString& printerName, const PrinterAdjustment& adjustment, QString* error);

// A calibration page of the paper's size: a millimetre ruler along the top and the left
// edge, a grid every 10 mm, crosses at known positions with their coordinates, and the
// printer's current offsets printed on it. Measure a cross from the paper's edges; the
// difference from its label is the offset to add.
Report::PreparedPage CalibrationPage(const QSizeF& paper, const QString& printerName, const PrinterAdjustment& current);
// The crosses of the page, in mm from the paper's top left corner.
QVector<QPointF> CalibrationCrosses(const QSizeF& paper);

struct PaperPreset {
    QString name;
    QSizeF size; // mm, width × height as laid out
};
// Continuous forms (241 × 93.1, 241 × 139.7, 241 × 279.4 mm), A4 and A5.
QVector<PaperPreset> StandardPaperPresets();

} // namespace Printing
