#pragma once
#include "printing/report/reportmodel.h"

#include <QString>
#include <QStringList>

namespace Printing {
// Writes the standard templates into a template folder where they are missing; a
// template the user changed is never overwritten. False when one could not be written.
bool WriteStandardTemplates(const QString& templateFolder);

// The file names (without ".tpl") of the templates a fresh Data folder holds.
QStringList StandardTemplateNames();
// The template of that name, or an empty template when it is none of ours.
Report::Template StandardTemplate(const QString& name);

// The square QR code of the note's number the standard templates carry; printed only
// when the print settings ask for it.
inline const QString kNoteQrCodeName = QStringLiteral("QRDeliveryNO");

// The default delivery-note layout: 150 x 190 mm, fifteen fixed rows, no copy label.
Report::Template DefaultDeliveryLayout();
inline const QString kDefaultLayoutName = QStringLiteral("默认送货单");
}
