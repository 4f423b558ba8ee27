#pragma once
#include "printing/printeradjust.h"

// The papers the designer and the calibration page offer: the standard presets, then
// each installed printer's custom paper where the system reports one.
namespace Printing {
QVector<PaperPreset> PaperPresets();
// The standard presets and that printer's own custom papers, each size once.
QVector<PaperPreset> PaperPresetsOf(const QString& printerName);
QStringList PrinterNames();      // installed printers, the default first
QString DefaultPrinterName();
} // namespace Printing
