#include "printing/printerpapers.h"

#include <QPageSize>
#include <QPrinterInfo>

namespace Printing {

QVector<PaperPreset> PaperPresets()
{
    QVector<PaperPreset> presets = StandardPaperPresets();
    for (const QPrinterInfo& printer : QPrinterInfo::availablePrinters()) {
        for (const QPageSize& size : printer.supportedPageSizes()) {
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

QStringList PrinterNames()
{
    QStringList names = QPrinterInfo::availablePrinterNames();
    const QString preferred = DefaultPrinterName();
    if (!preferred.isEmpty() && names.removeAll(preferred) > 0)
        names.prepend(preferred);
    return names;
}

QString DefaultPrinterName() { return QPrinterInfo::defaultPrinterName(); }

} // namespace Printing
