#pragma once
#include "printing/printeradjust.h"

// The papers the designer and the calibration page offer: the standard presets, then
// each installed printer's custom paper where the system reports one.
namespace Printing {
QVector<PaperPreset> PaperPresets();
QStringList PrinterNames();      // installed printers, the default first
QString DefaultPrinterName();
} // namespace Printing
