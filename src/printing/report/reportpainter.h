#pragma once
#include "printing/report/preparedreport.h"

#include <QImage>
#include <QPageLayout>
#include <QString>

class QPainter;

// The one painter of prepared pages, for screen, printer, PDF and image alike. Text is
// laid out in a fixed reference resolution with unhinted design metrics and then only
// scaled, so a line breaks at the same character in the preview and on paper.
namespace Report {

constexpr double kReferenceDpi = 720.0;

// Paints the page with its top left corner at the painter's origin, `dotsPerMm`
// device units per millimetre. Nothing outside the page is touched.
void PaintPage(QPainter& painter, const PreparedPage& page, double dotsPerMm);

// How the paper sits in one printer: the whole page moved by (offsetX, offsetY) mm and
// scaled by `scale` (1 = 100 %) about the paper's top left corner. For paper only;
// a PDF or picture is never adjusted.
struct PaperAdjustment {
    double offsetX = 0;
    double offsetY = 0;
    double scale = 1;
    bool isIdentity() const { return offsetX == 0 && offsetY == 0 && scale == 1; }
};

// PaintPage with the printer's adjustment applied.
void PaintPage(QPainter& painter, const PreparedPage& page, double dotsPerMm, const PaperAdjustment& adjustment);

// Paints one object, placed by its x and y, with the same rules as PaintPage.
void PaintObject(QPainter& painter, const ReportObject& object, double dotsPerMm);

// The page as a white picture at `dpi` dots per inch.
QImage RenderPage(const PreparedPage& page, double dpi);

// The page's exact paper at full page (no margins), as the printer is asked for it: a
// standard sheet laid out wide is that sheet in landscape; every other paper is its
// own size, upright, however wide (continuous forms: 241 × 93.1 mm is 241 mm across).
QPageLayout PageLayoutFor(const PreparedPage& page);

// Makes the PDF of every page, each at its own paper size, in memory; it is checked to
// be whole (trailer and all) before it is handed out.
bool RenderPdf(const PreparedReport& report, const QString& title, QByteArray* pdf, QString* error);
// Writes every page to a PDF file through the one file seam: the old file stays unless
// the new one is whole on the disk. `error` names the file and says why.
bool WritePdf(const QString& fileName, const PreparedReport& report, const QString& title, QString* error);

// The font a template font name prints with, sized in reference units. Names with a
// leading "@" (vertical faces) use the face without it.
QFont ReportFont(const QString& family, double pointSize, bool bold, bool italic, bool underline);

} // namespace Report
