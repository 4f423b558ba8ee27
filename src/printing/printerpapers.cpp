/*
 * Lists paper sizes and printer names from the system's printer information for the designer and
 * the calibration page. Both preset functions start from StandardPaperPresets and append only
 * printer-reported sizes whose id is QPageSize::Custom and whose sides both reach
 * Report::kMinPaperSide. PaperPresets walks every installed printer and keeps each custom size it
 * finds, so two printers reporting the same size give two entries; PaperPresetsOf looks at one
 * printer and drops sizes already listed.
 */
#include "printing/printerpapers.h"

#include <QPageSize>
#include <QPrinterInfo>

namespace Printing {

QVector<PaperPreset> PaperPresets()
{
    QVector<PaperPreset> presets = StandardPaperPresets();
    for (const QPrinterInfo& printer : QPrinterInfo::availablePrinters()) {
        for (const QPageSize& size : printer.supportedPageSizes()) {
            // Named standard sizes such as A4 are skipped here; only sizes the printer reports as
            // custom are offered.
            if (size.id() != QPageSize::Custom)
                continue;
            const QSizeF mm = size.size(QPageSize::Millimeter);
            if (mm.width() < Report::kMinPaperSide || mm.height() < Report::kMinPaperSide)
                continue;
            presets.append({QStringLiteral("打印机“%1”的自定义纸张 %2 × %3")
                                .arg(printer.printerName())
                                .arg(mm.width(), 0, 'f', 1)
                                .arg(mm.height(), 0, 'f', 1),
                            mm});
        }
    }
    return presets;
}

QVector<PaperPreset> PaperPresetsOf(const QString& printerName)
{
    QVector<PaperPreset> presets = StandardPaperPresets();
    // A name that matches no installed printer gives a null QPrinterInfo, and the caller gets just
    // the standard presets.
    const QPrinterInfo printer = QPrinterInfo::printerInfo(printerName);
    if (printer.isNull())
        return presets;
    for (const QPageSize& size : printer.supportedPageSizes()) {
        if (size.id() != QPageSize::Custom)
            continue;
        const QSizeF mm = size.size(QPageSize::Millimeter);
        if (mm.width() < Report::kMinPaperSide || mm.height() < Report::kMinPaperSide)
            continue;
        bool known = false;
        // The comparison also covers sizes appended earlier in this loop, so a printer reporting
        // one custom size twice lists it once; sides within 0.05 mm count as equal, e.g. 241.02 ×
        // 93.1 matches the 241 × 93.1 preset.
        for (const PaperPreset& p : presets)
            known = known || (qAbs(p.size.width() - mm.width()) < 0.05 && qAbs(p.size.height() - mm.height()) < 0.05);
        if (!known)
            presets.append({QStringLiteral("自定义纸张 %1 × %2").arg(mm.width(), 0, 'f', 1).arg(mm.height(), 0, 'f', 1), mm});
    }
    return presets;
}

QStringList PrinterNames()
{
    QStringList names = QPrinterInfo::availablePrinterNames();
    const QString preferred = DefaultPrinterName();
    // removeAll returning more than zero means the default is installed, so it is moved to the
    // front only then and never added when absent.
    if (!preferred.isEmpty() && names.removeAll(preferred) > 0)
        names.prepend(preferred);
    return names;
}

QString DefaultPrinterName() { return QPrinterInfo::defaultPrinterName(); }

} // namespace Printing
