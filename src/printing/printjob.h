#pragma once
#include "delivery/note.h"
#include "printing/report/expression.h"
#include "printing/report/preparedreport.h"
#include "printing/report/reportmodel.h"

#include <QList>
#include <QString>
#include <QStringList>

// What every printed note shares: the page content (logo, title, bottom remark) in
// row id = 1 of tb_PrintSetting, and the copy settings in section Main of Config.ini.
// Both are read at every print; nothing is cached.
namespace Printing {

struct PageContent {
    QString logo;          // path of a picture file; empty for none
    QString deliveryTitle;
    QString bottomRemark;  // lines separated by CR LF
};

// A logo is a small picture; a path naming a huge file must not be read whole at
// every print.
constexpr qint64 kMaxLogoBytes = 20LL * 1024 * 1024;
// Empty when the file may be used as the logo (or is no file at all); otherwise the
// Chinese message that refuses it.
QString LogoRefusal(const QString& path);

// False when the row is missing or the query failed (the data layer reported it).
bool LoadPageContent(PageContent* content);
// Updates row id = 1; true when a row changed. Values are stored as given.
bool SavePageContent(const PageContent& content);

// The range the floor of the type size may be set in, points.
constexpr double kMinFontSizeLow = 4;
constexpr double kMinFontSizeHigh = 12;

struct CopySettings {
    QString printCopies = QStringLiteral("1"); // as typed; see copyCount()
    bool isPortrait = true;
    bool isLian2 = false;
    bool isLian3 = false;
    QString lian1 = QStringLiteral("① 存根联");
    QString lian2 = QStringLiteral("② 客户联");
    QString lian3 = QStringLiteral("③ 财务联");
    // The smallest type any text is set in to fit its box (points); below it text wraps
    // and its band grows instead.
    double minFontSize = 7;
    // Copies (1-based) printed without prices: 单价, 金额, 合计 and the capitals left
    // empty, the ruled form kept; for the warehouse or the driver.
    QList<int> noPriceCopies;
    bool financialCapitals = false; // 金额大写样式 财务 ("肆佰元整") rather than 逐位
    // 打印二维码: the note number's QR code of the standard templates is printed, so a
    // scanner at the 查找 box opens the note again.
    bool printQRCode = false;

    // How many times the set is printed: an empty, non-numeric or non-positive value is 1.
    int copyCount() const;
    // The labels of the copies printed, in paper order: the first always, then the
    // second and third when switched on.
    QStringList labels() const;
    // The numbers (1-3) of those copies, in the same order.
    QList<int> copyNumbers() const;
};

CopySettings LoadCopySettings();
// Writes the keys in a fixed order: isPortrait, PrintCopies, isLian2, isLian3, Lian1-3,
// MinFontSize, NoPriceCopies ("3", "2,3"), CapitalStyle (逐位 or 财务), PrintQRCode.
void SaveCopySettings(const CopySettings& settings);

// The printer a template was last printed on at this workstation (Config.ini, section
// TemplatePrinter, by template name), preselected when it prints again; empty for the
// default printer.
QString RememberedPrinter(const QString& templateName);
// An empty printer name forgets the choice. False when the file cannot be written.
bool RememberPrinter(const QString& templateName, const QString& printerName);

// Leading and trailing blanks and control characters removed.
QString TrimText(const QString& text);

} // namespace Printing

// A print of one stored note: the template reloaded from its file, the three datasets
// bound to fresh query results, the logo and the copy label filled in, and the copies
// prepared one after the other. Nothing is written to the database.
namespace Printing {

// Data/Template/<name>.tpl
QString TemplateFile(const QString& templateName);

// The three datasets of a note: frxDsMain (its header row), frxDsDetail (its lines) and
// frxDsSetting (the print settings row). False when a query failed; the data layer has
// reported it.
bool LoadDeliveryData(const QString& deliveryNo, Report::DataSets* data);
// frxDsMain and frxDsDetail of a typed note (fields only, no rows, for none), under the
// stored columns' names.
void AddNoteData(const Note* note, Report::DataSets* data);
// The datasets the designer offers and previews: those of the newest stored note, or
// of none (fields only) when there is no note yet.
bool LoadDesignerData(Report::DataSets* data);

// Puts the copy settings' orientation on every page, the logo file into PicLogo (when
// the file is a picture) and prepares one labelled copy after the other into mmLian,
// a copy set to print without prices without them, the capitals in the style set. The
// template and datasets are the caller's; the template is left as the last copy had it.
Report::PreparedReport PrepareCopies(Report::Template& report, const Report::DataSets& data,
                                     const CopySettings& settings);

// The template with every price and amount field taken out of its texts (and the
// currency sign before it): what a copy without prices prints. Captions and rules stay.
Report::Template WithoutPrices(const Report::Template& report);
// The template with the note number's QR code of the standard templates
// (kNoteQrCodeName) taken out, or, to print it, with the texts that reach into it from
// the left ended before it. Other QR codes a template carries always print.
Report::Template WithNoteQrCode(const Report::Template& report, bool print);
// The datasets with frxDsMain's TotalMoneyBig written anew from TotalMoney in the
// financial form of capitals ("肆佰元整").
Report::DataSets WithFinancialCapitals(const Report::DataSets& data);

// The note number of the datasets (frxDsMain's first row); empty without one.
QString NoteNumberOf(const Report::DataSets& data);

// Every page after the first of one labelled copy names its note and copy ("NO. …
// ② 客户联 第2页/共3页" at the top) unless the page shows the number already,
// so a separated sheet can be matched to its note.
// The stamp is never above 5 mm from the paper's edge, where most printers cannot
// print; in the top margin when it is wide enough, else the pages after the first
// leave it room above their bands.
constexpr double kContinuationStampMinTop = 5;     // mm
constexpr double kContinuationStampHeight = 4;     // mm
double ContinuationStampTop(const Report::Page& page);
void StampContinuationPages(Report::PreparedReport& copy, const Report::Template& report, const QString& number,
                            const QString& label);

// A voided note prints marked: a large "作废" across every page of every copy, drawn
// over the note in a translucent red so every figure stays readable.
bool IsVoidedNote(const Report::DataSets& data);
void StampVoidMark(Report::PreparedReport& pages);
inline const QString kVoidMarkName = QStringLiteral("VoidMark");

struct PreparedDelivery {
    Report::PreparedReport report; // one set: the labelled copies in paper order
    int copyCount = 1;             // how many times the set is printed
    QString title;                 // for the print job and the PDF
};

// The template (checked against the data) and the three datasets of a note. False with
// a Chinese reason, or with *error empty when the data layer has reported a failed read.
bool LoadNoteForPrinting(const QString& deliveryNo, const QString& templateName, Report::Template* report,
                         Report::DataSets* data, QString* error);

// Everything PrintDelivery needs. On failure returns false with a Chinese message
// naming the problem in *error (empty when the data layer already reported it).
bool PrepareDelivery(const QString& deliveryNo, const QString& templateName, PreparedDelivery* result, QString* error);

// Writes the pages "预览送货单" shows (one set) to a PDF file. Unlike the window, it
// refuses a note number that is not stored. A written file is logged as an export.
bool ExportDeliveryPdf(const QString& deliveryNo, const QString& templateName, const QString& pdfFile, QString* error);

// Several stored notes in one job: each note's labelled copies, its set as many times
// as the print settings ask, one note after the other, so every note starts on a form
// of its own (copyCount is then 1). Numbers not stored, or repeated, are refused before
// anything is prepared, naming them.
bool PrepareDeliveries(const QStringList& deliveryNos, const QString& templateName, PreparedDelivery* result,
                       QString* error);
// One PDF of one set of each note, in the order given; each note's log gets the export.
bool ExportDeliveriesPdf(const QStringList& deliveryNos, const QString& templateName, const QString& pdfFile,
                         QString* error);

// The template the main window would print with: the name at DeliveryTemplateIndex in
// the template list, else the first; empty when there is none.
QString DefaultTemplateName();

} // namespace Printing
