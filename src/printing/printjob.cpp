/*
 * Turns a stored delivery note and a template file into prepared pages for printing or a PDF, and
 * keeps the print settings those pages depend on. Page content lives in row id 1 of
 * tb_PrintSetting and copy settings in Config.ini; both are read at each call. LoadNoteForPrinting
 * finds and loads the template, binds frxDsSetting, frxDsMain and frxDsDetail, and checks the
 * template against them. PrepareCopies then applies orientation, logo, QR code and capitals, and
 * lays out one copy per label, stamping continuation pages and void marks. The single, batch and
 * PDF entry points build on that chain; the batch ones verify every number before preparing any.
 */
#include "printing/printjob.h"

#include "core/adohelper.h"
#include "core/datafolder.h"
#include "core/money.h"
#include "core/searchfilehelper.h"
#include "delivery/notestore.h"
#include "printing/report/layout.h"
#include "printing/report/reportpainter.h"
#include "printing/report/reportxml.h"
#include "printing/report/textfit.h"
#include "printing/standardtemplates.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <cstdio>

namespace Printing {

// Returns empty for an empty path, a path that is no regular file, or a file of at most
// kMaxLogoBytes, so only a real file over the limit yields the message. The size in the message is
// whole megabytes by integer division, so the 20 MiB limit reads as 20.
QString LogoRefusal(const QString& path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile() || info.size() <= kMaxLogoBytes)
        return QString();
    return QStringLiteral("Logo 图片“%1”超过 %2 MB，不能使用。请选择较小的图片。")
        .arg(QDir::toNativeSeparators(path))
        .arg(kMaxLogoBytes / (1024 * 1024));
}

namespace {
// Config.ini section holding the copy settings, used by both loading and saving.
const QString kMain = QStringLiteral("Main");
}

bool LoadPageContent(PageContent* content)
{
    QSqlQuery query;
    if (!ADOHelper::GetQuery(query, ADOHelper::Lines({QStringLiteral(" select * "), QStringLiteral(" from tb_PrintSetting "),
                                                       QStringLiteral(" where id = 1")})))
        return false;
    // Positions before the first row so the next() below lands on it; an empty result makes next()
    // false and leaves content untouched.
    query.seek(QSql::BeforeFirstRow);
    if (!query.next())
        return false;
    content->logo = query.value(QStringLiteral("Logo")).toString();
    content->deliveryTitle = query.value(QStringLiteral("DeliveryTitle")).toString();
    content->bottomRemark = query.value(QStringLiteral("BottomRemark")).toString();
    return true;
}

bool SavePageContent(const PageContent& content)
{
    // The three placeholders are bound by position, so the value list must stay in the order Logo,
    // DeliveryTitle, BottomRemark.
    return ADOHelper::ExecSql(ADOHelper::Lines({QStringLiteral(" update tb_PrintSetting set "), QStringLiteral(" Logo =?"),
                                                QStringLiteral(",DeliveryTitle =?"), QStringLiteral(",BottomRemark =?"),
                                                QStringLiteral(" where id = 1 ")}),
                              {content.logo, content.deliveryTitle, content.bottomRemark});
}

int CopySettings::copyCount() const
{
    bool ok = false;
    // Surrounding blanks are ignored: " 3 " gives 3, while "", "abc", "0" or "-2" give 1.
    const int n = printCopies.trimmed().toInt(&ok);
    return ok && n > 0 ? n : 1;
}

QStringList CopySettings::labels() const
{
    // labels() and copyNumbers() must test the same flags in the same order, because PrepareCopies
    // pairs them by position: with only isLian3 on, labels is {lian1, lian3} and the numbers are
    // {1, 3}.
    QStringList list{lian1};
    if (isLian2)
        list << lian2;
    if (isLian3)
        list << lian3;
    return list;
}

QList<int> CopySettings::copyNumbers() const
{
    QList<int> numbers{1};
    if (isLian2)
        numbers << 2;
    if (isLian3)
        numbers << 3;
    return numbers;
}

CopySettings LoadCopySettings()
{
    CopySettings s;
    s.printCopies = IniHelper::ReadString(kMain, QStringLiteral("PrintCopies"), QStringLiteral("1"));
    s.isPortrait = IniHelper::ReadBool(kMain, QStringLiteral("isPortrait"), true);
    s.isLian2 = IniHelper::ReadBool(kMain, QStringLiteral("isLian2"), false);
    s.isLian3 = IniHelper::ReadBool(kMain, QStringLiteral("isLian3"), false);
    s.lian1 = IniHelper::ReadString(kMain, QStringLiteral("Lian1"), QStringLiteral("① 存根联"));
    s.lian2 = IniHelper::ReadString(kMain, QStringLiteral("Lian2"), QStringLiteral("② 客户联"));
    s.lian3 = IniHelper::ReadString(kMain, QStringLiteral("Lian3"), QStringLiteral("③ 财务联"));
    bool ok = false;
    // The range test is inclusive, so "4" and "12" are kept while "3", "15" or a non-number fall
    // back to 7.
    const double floor = IniHelper::ReadString(kMain, QStringLiteral("MinFontSize"), QStringLiteral("7")).trimmed().toDouble(&ok);
    // A floor outside what type can be is a typing slip: the usual one holds.
    s.minFontSize = ok && floor >= kMinFontSizeLow && floor <= kMinFontSizeHigh ? floor : 7;
    // An empty key splits into one empty part that fails toInt, so nothing is added. "3, 2,3,x,5"
    // yields [3, 2]: the repeat, the non-number and the out-of-range 5 are dropped, and first-seen
    // order is kept.
    for (const QString& part : IniHelper::ReadString(kMain, QStringLiteral("NoPriceCopies"), QString()).split(QLatin1Char(','))) {
        const int copy = part.trimmed().toInt(&ok);
        if (ok && copy >= 1 && copy <= 3 && !s.noPriceCopies.contains(copy))
            s.noPriceCopies << copy;
    }
    // No ini key is read here; the flag comes from MyHelper's configured style, and only the
    // Financial value sets it.
    s.financialCapitals = MyHelper::ConfiguredCapitalStyle() == MyHelper::CapitalStyle::Financial;
    s.printQRCode = IniHelper::ReadBool(kMain, QStringLiteral("PrintQRCode"), false);
    return s;
}

void SaveCopySettings(const CopySettings& s)
{
    IniHelper::WriteBool(kMain, QStringLiteral("isPortrait"), s.isPortrait);
    IniHelper::WriteString(kMain, QStringLiteral("PrintCopies"), s.printCopies);
    IniHelper::WriteBool(kMain, QStringLiteral("isLian2"), s.isLian2);
    IniHelper::WriteBool(kMain, QStringLiteral("isLian3"), s.isLian3);
    IniHelper::WriteString(kMain, QStringLiteral("Lian1"), s.lian1);
    IniHelper::WriteString(kMain, QStringLiteral("Lian2"), s.lian2);
    IniHelper::WriteString(kMain, QStringLiteral("Lian3"), s.lian3);
    // QString::number writes the shortest form, so 7 is stored as "7" and 7.5 as "7.5".
    IniHelper::WriteString(kMain, QStringLiteral("MinFontSize"), QString::number(s.minFontSize));
    QStringList copies;
    for (int copy : s.noPriceCopies)
        copies << QString::number(copy);
    // An empty list writes an empty string, which LoadCopySettings reads back as no copies.
    IniHelper::WriteString(kMain, QStringLiteral("NoPriceCopies"), copies.join(QLatin1Char(',')));
    // Stored under CapitalStyle as one of MyHelper's two constants, while LoadCopySettings takes
    // the style from MyHelper::ConfiguredCapitalStyle rather than reading this key itself.
    IniHelper::WriteString(kMain, QStringLiteral("CapitalStyle"),
                           s.financialCapitals ? MyHelper::kCapitalStyleFinancial : MyHelper::kCapitalStylePerPlace);
    IniHelper::WriteBool(kMain, QStringLiteral("PrintQRCode"), s.printQRCode);
}

namespace {
// Config.ini section mapping each template's key to a printer name.
const QString kTemplatePrinter = QStringLiteral("TemplatePrinter");
}

QString RememberedPrinter(const QString& templateName)
{
    // An empty name returns empty without touching the file; the key is IniHelper::KeyFor of the
    // name, as in RememberPrinter.
    if (templateName.isEmpty())
        return QString();
    return IniHelper::ReadString(kTemplatePrinter, IniHelper::KeyFor(templateName), QString());
}

bool RememberPrinter(const QString& templateName, const QString& printerName)
{
    // An empty template name writes nothing and reports false.
    if (templateName.isEmpty())
        return false;
    return IniHelper::WriteString(kTemplatePrinter, IniHelper::KeyFor(templateName), printerName);
}

// Every character at or below U+0020 counts as blank: space, tab, CR, LF and the other C0
// controls. "\t Ab \r\n" gives "Ab", and an all-blank string gives empty once begin meets end.
// Inner characters are kept, and wider spaces such as U+3000 are not trimmed.
QString TrimText(const QString& text)
{
    int begin = 0;
    int end = int(text.size());
    while (begin < end && text.at(begin).unicode() <= 0x20)
        ++begin;
    while (end > begin && text.at(end - 1).unicode() <= 0x20)
        --end;
    return text.mid(begin, end - begin);
}

} // namespace Printing

namespace Printing {

namespace {
// Runs the query with its parameters and adds the result as a dataset called name; a failed query
// adds nothing and returns false.
bool bind(Report::DataSets* data, const QString& name, const QStringList& lines, const QVariantList& params)
{
    QSqlQuery query;
    if (!ADOHelper::GetQuery(query, ADOHelper::Lines(lines), params))
        return false;
    data->add(Report::DataSet::FromQuery(name, query));
    return true;
}

// Fills PicLogo only when the template has it as a picture object. The path comes from the Logo
// column of frxDsSetting's first row; a missing dataset, an empty path, an absent file or a file
// that fails to open leaves the template's own picture data in place.
void loadLogo(Report::Template& report, const Report::DataSets& data)
{
    Report::ReportObject* logo = report.findObject(QStringLiteral("PicLogo"));
    if (!logo || logo->kind != Report::ObjectKind::Picture)
        return;
    const Report::DataSet* setting = data.find(QStringLiteral("frxDsSetting"));
    const QString path = setting ? setting->value(0, QStringLiteral("Logo")).toString() : QString();
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return;
    // The note still prints, without the picture.
    const QString refusal = LogoRefusal(path);
    if (!refusal.isEmpty()) {
        qWarning("%s", qPrintable(refusal));
        return;
    }
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
        logo->setPictureData(file.readAll());
}
} // namespace

// Tries the lower-case ending first, then scans the listing, hidden files included, for a name
// equal ignoring case whose start matches templateName exactly: "Big" finds "Big.TPL" but not
// "big.tpl". With no match the lower-case path is returned, so callers still check that it exists.
QString TemplateFile(const QString& templateName)
{
    const QDir folder(DataPaths::TemplateFolder());
    const QString usual = folder.filePath(templateName + QStringLiteral(".tpl"));
    if (QFileInfo::exists(usual))
        return usual;
    // The list shows "Big" for Big.TPL too: find the file whatever the ending's case.
    const QString wanted = templateName + QStringLiteral(".tpl");
    for (const QString& entry : folder.entryList(QDir::Files | QDir::Hidden))
        if (entry.compare(wanted, Qt::CaseInsensitive) == 0 && entry.startsWith(templateName))
            return folder.filePath(entry);
    return usual;
}

bool LoadDesignerData(Report::DataSets* data)
{
    // The newest note is the one with the highest ID, whatever its date.
    const QStringList newest = ADOHelper::GetList(ADOHelper::Lines(
        {QStringLiteral(" select DeliveryNO "), QStringLiteral(" from tb_DeliveryMain "), QStringLiteral(" order by ID desc "),
         QStringLiteral(" limit 1 ")}));
    // With no note stored an empty number is passed; when NoteStore finds nothing, AddNoteData
    // gives fields only.
    return LoadDeliveryData(newest.isEmpty() ? QString() : newest.first(), data);
}

namespace {
// A figure as a stored column reads back: its shortest exact form ("12.3", "5").
QVariant figure(qint64 hundredths) { return Notes::QuantityText(hundredths); }
} // namespace

// Both sets are always added with the same field lists, so a null note yields the same fields with
// no rows.
void AddNoteData(const Note* note, Report::DataSets* data)
{
    Report::DataSet main(QStringLiteral("frxDsMain"),
                         {QStringLiteral("ID"), QStringLiteral("DeliveryNO"), QStringLiteral("DeliveryDate"),
                          QStringLiteral("CustomerName"), QStringLiteral("CustomerRealName"), QStringLiteral("CustomerPhone"),
                          QStringLiteral("CustomerAddress"), QStringLiteral("TotalMoney"), QStringLiteral("TotalMoneyBig"),
                          QStringLiteral("Remark"), QStringLiteral("CreateRealName"), QStringLiteral("Voided")});
    QStringList lineFields{QStringLiteral("ID"),    QStringLiteral("index"),    QStringLiteral("DeliveryNO"),
                           QStringLiteral("Product"), QStringLiteral("ProUnit"), QStringLiteral("Price"),
                           QStringLiteral("Num"),     QStringLiteral("SubTotal"), QStringLiteral("Remark")};
    // Money9 down to Money1 follow the nine common fields, giving 18 fields in all.
    for (int k = 9; k >= 1; --k)
        lineFields << QStringLiteral("Money%1").arg(k);
    Report::DataSet detail(QStringLiteral("frxDsDetail"), lineFields);
    if (note) {
        // Values must follow the field list's order; Voided goes in as 1 or 0, and money and
        // quantities as their shortest text.
        main.appendRow({note->id, note->deliveryNo, note->dateText(), note->customerName, note->customerRealName,
                        note->customerPhone, note->customerAddress, figure(note->totalMoney), note->totalMoneyBig,
                        note->remark, note->createRealName, note->voided ? 1 : 0});
        // Lines print in the order they were written.
        for (const NoteLine& line : note->lines) {
            const QString amount = Money::FormatFen(line.subTotal);
            QVector<QVariant> row{line.id,           line.index,          note->deliveryNo,
                                  line.product,      line.unit,           figure(line.price),
                                  figure(line.num),  figure(line.subTotal), line.remark};
            // k from 8 down to 0 pairs Money9 with kMoneyDigitPlaces[8] and Money1 with
            // kMoneyDigitPlaces[0], matching the field order; each digit is read from the
            // formatted subtotal text.
            for (int k = 8; k >= 0; --k)
                row << MyHelper::MoneyDigitAt(amount, MyHelper::kMoneyDigitPlaces[k]);
            detail.appendRow(row);
        }
    }
    data->add(main);
    data->add(detail);
}

bool LoadDeliveryData(const QString& deliveryNo, Report::DataSets* data)
{
    // Cleared first, so after a failed note read data holds frxDsSetting alone.
    data->clear();
    if (!bind(data, QStringLiteral("frxDsSetting"),
              {QStringLiteral(" select * "), QStringLiteral(" from tb_PrintSetting "), QStringLiteral(" where id = 1 ")}, {}))
        return false;
    // The note prints from its one typed form, as the editor stored it.
    Note note;
    bool readFailed = false;
    const bool found = NoteStore::LoadNote(deliveryNo, &note, &readFailed);
    // A note that is simply not found still succeeds, with frxDsMain and frxDsDetail having fields
    // but no rows; only a failed read returns false.
    if (readFailed)
        return false;
    AddNoteData(found ? &note : nullptr, data);
    return true;
}

QString NoteNumberOf(const Report::DataSets& data)
{
    const Report::DataSet* main = data.find(QStringLiteral("frxDsMain"));
    // Empty when frxDsMain is missing or has no row, which also turns off continuation stamps.
    return main && main->rowCount() > 0 ? main->value(0, QStringLiteral("DeliveryNO")).toString() : QString();
}

double ContinuationStampTop(const Report::Page& page)
{
    // A 20 mm margin gives 16. A 7 mm margin gives max(5, 3) = 5, so the 4 mm stamp ends at 9 mm,
    // 2 mm below the margin; PrepareCopies reserves that room through continuationTop.
    return qMax(kContinuationStampMinTop, page.marginTop - kContinuationStampHeight);
}

void StampContinuationPages(Report::PreparedReport& copy, const Report::Template& report, const QString& number,
                            const QString& label)
{
    // Nothing is stamped without a number, on a one-page copy, or when the template has no page to
    // take margins from.
    if (number.isEmpty() || copy.pages.size() < 2 || report.pages.isEmpty())
        return;
    const int total = int(copy.pages.size());
    // Page i, counted from 0, is labelled i + 1 of total: with three pages the second reads
    // 第2页/共3页.
    for (int i = 1; i < total; ++i) {
        Report::PreparedPage& page = copy.pages[i];
        bool named = false;
        // A page that already has a text containing the number is left alone, so a band repeating
        // it gets no second copy.
        for (const Report::ReportObject& item : page.items)
            named = named || (item.kind == Report::ObjectKind::Text && item.text.contains(number));
        if (named)
            continue;
        // The template page this one was laid out from: the one of its size.
        const Report::Page* source = &report.pages.first();
        // The last template page of matching size wins; with none matching, the first page's
        // margins are used.
        for (const Report::Page& p : report.pages)
            if (QSizeF(p.width, p.height) == page.size)
                source = &p;
        Report::ReportObject stamp;
        stamp.kind = Report::ObjectKind::Text;
        stamp.name = Report::kContinuationStampName;
        stamp.text = QStringLiteral("NO. %1　%2　第%3页/共%4页").arg(number, label).arg(i + 1).arg(total);
        stamp.fontFamily = QStringLiteral("新宋体");
        stamp.fontSize = 8;
        stamp.hAlign = Report::HAlign::Right;
        stamp.vAlign = Report::VAlign::Bottom;
        stamp.x = source->marginLeft;
        // The width stays at least 10 even when the printable width is smaller.
        stamp.width = qMax(10.0, source->printableWidth());
        stamp.height = kContinuationStampHeight;
        stamp.y = ContinuationStampTop(*source);
        page.items.append(stamp);
    }
}

bool IsVoidedNote(const Report::DataSets& data)
{
    const Report::DataSet* main = data.find(QStringLiteral("frxDsMain"));
    // True only when frxDsMain has a first row whose Voided is nonzero.
    return main && main->rowCount() > 0 && main->value(0, QStringLiteral("Voided")).toInt() != 0;
}

void StampVoidMark(Report::PreparedReport& pages)
{
    for (Report::PreparedPage& page : pages.pages) {
        // Two characters about a third of the shorter side high, across the middle.
        const double em = qMin(page.size.width(), page.size.height()) * 0.34;
        Report::ReportObject mark;
        mark.kind = Report::ObjectKind::Text;
        mark.name = kVoidMarkName;
        mark.text = QStringLiteral("作废");
        mark.fontFamily = QStringLiteral("宋体");
        // On A4 (210 × 297 mm) em is 71.4 mm; dividing by 25.4 and multiplying by 72 makes about
        // 202 pt. The box is then 185.6 × 100 mm, placed at x 12.2 and y 98.5 to centre it.
        mark.fontSize = em / 25.4 * 72;
        mark.bold = true;
        mark.hAlign = Report::HAlign::Center;
        mark.vAlign = Report::VAlign::Center;
        mark.wordWrap = false;
        mark.rotation = 30;
        mark.color = QColor(220, 0, 0, 110);
        mark.width = em * 2.6;
        mark.height = em * 1.4;
        mark.x = (page.size.width() - mark.width) / 2;
        mark.y = (page.size.height() - mark.height) / 2;
        page.items.append(mark);
    }
}

Report::Template WithoutPrices(const Report::Template& report)
{
    // A field of a price or an amount, with the currency sign written before it.
    static const QRegularExpression price(
        QStringLiteral("[￥¥]?\\s*\\[\\s*frxDs(Main|Detail)\\s*\\.\\s*\"(Price|SubTotal|TotalMoney|TotalMoneyBig|Money[1-9])\"\\s*\\]"),
        QRegularExpression::CaseInsensitiveOption);
    // Only text objects inside bands are touched, and the words around a field stay:
    // "单价：￥[frxDsDetail."Price"]" becomes "单价：". Spaces are allowed inside the brackets and around
    // the dot, and matching ignores case.
    Report::Template copy = report;
    for (Report::Page& page : copy.pages)
        for (Report::Band& band : page.bands)
            for (Report::ReportObject& object : band.objects)
                if (object.kind == Report::ObjectKind::Text)
                    object.text.remove(price);
    return copy;
}

Report::Template WithNoteQrCode(const Report::Template& report, bool print)
{
    Report::Template copy = report;
    for (Report::Page& page : copy.pages)
        for (Report::Band& band : page.bands) {
            QVector<Report::ReportObject>& objects = band.objects;
            // Walks backwards so that removeAt never shifts an unvisited object into the index
            // just handled.
            for (int i = objects.size() - 1; i >= 0; --i) {
                // Copied by value, since the loop below changes objects in the same vector.
                const Report::ReportObject qr = objects.at(i);
                if (qr.kind != Report::ObjectKind::QRCode || qr.name != kNoteQrCodeName)
                    continue;
                if (!print) {
                    objects.removeAt(i);
                    continue;
                }
                // A text printed over the code would make it unreadable: what reaches
                // into it from the left ends a millimetre before it.
                const double gap = 1;
                for (Report::ReportObject& o : objects) {
                    if (o.kind != Report::ObjectKind::Text || o.x >= qr.x)
                        continue;
                    const bool level = o.y < qr.y + qr.height && o.y + o.height > qr.y;
                    // The vertical extents must overlap and the new width must stay positive: with
                    // the code at x 150, a text at x 100 and 70 wide becomes 49 wide and ends at
                    // 149, while one at x 149.5 is left as it was.
                    if (level && o.x + o.width > qr.x - gap && qr.x - gap - o.x > 0)
                        o.width = qr.x - gap - o.x;
                }
            }
        }
    return copy;
}

Report::DataSets WithFinancialCapitals(const Report::DataSets& data)
{
    Report::DataSets out;
    // Each set is copied into a fresh collection, so data is unchanged. Only a set named
    // frxDsMain, in any case, with both fields is rewritten; a row whose TotalMoney does not parse
    // keeps its stored TotalMoneyBig.
    for (Report::DataSet set : data.all()) {
        if (set.name().compare(QLatin1String("frxDsMain"), Qt::CaseInsensitive) == 0 && set.hasField(QStringLiteral("TotalMoney"))
            && set.hasField(QStringLiteral("TotalMoneyBig"))) {
            for (int row = 0; row < set.rowCount(); ++row) {
                qint64 fen = 0;
                if (Money::FenFromVariant(set.value(row, QStringLiteral("TotalMoney")), &fen) == Money::Status::Ok)
                    set.setValue(row, QStringLiteral("TotalMoneyBig"), MyHelper::MoneyToFinancialCapitals(fen));
            }
        }
        out.add(set);
    }
    return out;
}

Report::PreparedReport PrepareCopies(Report::Template& report, const Report::DataSets& data,
                                     const CopySettings& settings)
{
    // Orientation, type floor, logo and QR code are applied once, before the priced snapshot, so
    // every copy inherits them.
    report.setOrientation(settings.isPortrait ? Report::Orientation::Portrait : Report::Orientation::Landscape);
    Report::SetMinimumTextSize(settings.minFontSize);
    loadLogo(report, data);
    report = WithNoteQrCode(report, settings.printQRCode);
    const Report::DataSets& shown = settings.financialCapitals ? WithFinancialCapitals(data) : data;
    // Each copy restarts from priced, so one copy's label or removed prices never reach the next.
    const Report::Template priced = report;
    Report::PreparedReport prepared;
    const QStringList labels = settings.labels();
    const QList<int> numbers = settings.copyNumbers();
    for (int copy = 0; copy < labels.size(); ++copy) {
        // The copy's number is looked up, not its position: with copies 1 and 3 on and
        // noPriceCopies [3], the second prepared copy loses its prices.
        const bool withoutPrices = settings.noPriceCopies.contains(numbers.value(copy));
        report = withoutPrices ? WithoutPrices(priced) : priced;
        Report::ReportObject* label = report.findObject(QStringLiteral("mmLian"));
        if (label && label->kind == Report::ObjectKind::Text)
            label->text = labels.at(copy);
        // The stamp on later pages needs its room when the top margin is narrower.
        double continuationTop = 0;
        // Room is reserved only when there is a note number, since only then are stamps added; the
        // value is the stamp's bottom, e.g. 9 mm for a 7 mm margin.
        if (!NoteNumberOf(data).isEmpty() && !report.pages.isEmpty())
            continuationTop = ContinuationStampTop(report.pages.first()) + kContinuationStampHeight;
        Report::PreparedReport pages = Report::Prepare(report, shown, continuationTop);
        // page.copy is the 0-based position in labels, not the copy number.
        for (Report::PreparedPage& page : pages.pages)
            page.copy = copy;
        StampContinuationPages(pages, report, NoteNumberOf(data), labels.at(copy));
        if (IsVoidedNote(data))
            StampVoidMark(pages);
        // Copies are appended in label order, giving one set in paper order.
        prepared.append(pages);
    }
    return prepared;
}

bool LoadNoteForPrinting(const QString& deliveryNo, const QString& templateName, Report::Template* report,
                         Report::DataSets* data, QString* error)
{
    // Cleared first, so a false return with an empty error means the data layer reported the
    // failure.
    error->clear();
    const QString file = TemplateFile(templateName);
    // The empty name is tested first, so a missing choice is not reported as a missing ".tpl"
    // file.
    if (templateName.isEmpty() || !QFileInfo(file).isFile()) {
        *error = templateName.isEmpty() ? QStringLiteral("没有选择打印模板。")
                                        : QStringLiteral("找不到打印模板“%1”：\n%2")
                                              .arg(templateName, QDir::toNativeSeparators(file));
        return false;
    }
    if (!Report::LoadTemplateFile(file, report, error))
        return false;
    if (!LoadDeliveryData(deliveryNo, data))
        return false;
    const QStringList problems = Report::CheckTemplate(*report, *data);
    if (!problems.isEmpty()) {
        *error = QStringLiteral("打印模板“%1”有错误，无法打印：\n%2").arg(templateName, problems.mid(0, 5).join(QLatin1Char('\n')));
        return false;
    }
    return true;
}

bool PrepareDelivery(const QString& deliveryNo, const QString& templateName, PreparedDelivery* result, QString* error)
{
    Report::Template report;
    Report::DataSets data;
    if (!LoadNoteForPrinting(deliveryNo, templateName, &report, &data, error))
        return false;
    // Settings are read on every call, after the template and data load; copyCount is passed on,
    // not applied to the pages here.
    const CopySettings settings = LoadCopySettings();
    result->report = PrepareCopies(report, data, settings);
    result->report.templateName = templateName;
    result->copyCount = settings.copyCount();
    result->title = QStringLiteral("送货单 %1").arg(deliveryNo);
    return true;
}

bool ExportDeliveryPdf(const QString& deliveryNo, const QString& templateName, const QString& pdfFile, QString* error)
{
    // Checked before preparing, because LoadDeliveryData accepts an unknown number and would give
    // a form with empty fields.
    if (!ADOHelper::Exists(QStringLiteral("tb_DeliveryMain"), QStringLiteral("DeliveryNO"), deliveryNo, false)) {
        *error = QStringLiteral("找不到送货单：%1").arg(deliveryNo);
        return false;
    }
    PreparedDelivery prepared;
    if (!PrepareDelivery(deliveryNo, templateName, &prepared, error)) {
        // A failure the data layer reported leaves error empty; it gets a generic read-failure
        // message here.
        if (error->isEmpty())
            *error = QStringLiteral("读取送货单失败：%1").arg(deliveryNo);
        return false;
    }
    if (!Report::WritePdf(pdfFile, prepared.report, prepared.title, error))
        return false;
    // Logged only after WritePdf has succeeded.
    NoteLog::RecordExport(deliveryNo, QStringLiteral("PDF：%1").arg(QDir::toNativeSeparators(pdfFile)));
    return true;
}

namespace {
bool checkStored(const QStringList& deliveryNos, QString* error)
{
    if (deliveryNos.isEmpty()) {
        *error = QStringLiteral("没有选择送货单。");
        return false;
    }
    // Repeats compare ignoring case: ["A1", "a1", "A1"] lists "a1" and "A1" as given twice. Every
    // entry, repeats included, is checked against tb_DeliveryMain, and missing numbers are
    // reported in preference to repeats.
    QStringList missing, twice, seen;
    for (const QString& number : deliveryNos) {
        if (seen.contains(number, Qt::CaseInsensitive))
            twice << number;
        seen << number;
        if (!ADOHelper::Exists(QStringLiteral("tb_DeliveryMain"), QStringLiteral("DeliveryNO"), number, false))
            missing << number;
    }
    if (!missing.isEmpty())
        *error = QStringLiteral("找不到送货单：%1").arg(missing.join(QStringLiteral("、")));
    else if (!twice.isEmpty())
        *error = QStringLiteral("送货单重复给出：%1").arg(twice.join(QStringLiteral("、")));
    return missing.isEmpty() && twice.isEmpty();
}

QString batchTitle(const QStringList& deliveryNos)
{
    // ["N1", "N2", "N3"] gives "送货单 N1 等 3 张".
    return deliveryNos.size() == 1 ? QStringLiteral("送货单 %1").arg(deliveryNos.first())
                                   : QStringLiteral("送货单 %1 等 %2 张").arg(deliveryNos.first()).arg(deliveryNos.size());
}

// Each note prepared on its own; `sets` times its labelled copies when sets > 0, else as
// many as the print settings ask.
bool prepareEach(const QStringList& deliveryNos, const QString& templateName, int sets, PreparedDelivery* result,
                 QString* error)
{
    if (!checkStored(deliveryNos, error))
        return false;
    PreparedDelivery all;
    for (const QString& number : deliveryNos) {
        PreparedDelivery one;
        if (!PrepareDelivery(number, templateName, &one, error)) {
            if (error->isEmpty())
                *error = QStringLiteral("读取送货单失败：%1").arg(number);
            return false;
        }
        // With sets 0 each note's own copyCount applies, so a note set to print twice appends its
        // set twice; the repeats are already in the pages, hence copyCount 1 below.
        for (int set = 0; set < (sets > 0 ? sets : one.copyCount); ++set)
            all.report.append(one.report);
    }
    all.report.templateName = templateName;
    all.copyCount = 1;
    all.title = batchTitle(deliveryNos);
    *result = all;
    return true;
}
} // namespace

bool PrepareDeliveries(const QStringList& deliveryNos, const QString& templateName, PreparedDelivery* result,
                       QString* error)
{
    // Cleared because checkStored and the calls after it set error only on failure.
    error->clear();
    return prepareEach(deliveryNos, templateName, 0, result, error);
}

bool ExportDeliveriesPdf(const QStringList& deliveryNos, const QString& templateName, const QString& pdfFile,
                         QString* error)
{
    error->clear();
    PreparedDelivery prepared;
    // Exactly one set per note, whatever PrintCopies says.
    if (!prepareEach(deliveryNos, templateName, 1, &prepared, error))
        return false;
    if (!Report::WritePdf(pdfFile, prepared.report, prepared.title, error))
        return false;
    for (const QString& number : deliveryNos)
        NoteLog::RecordExport(number, QStringLiteral("PDF：%1").arg(QDir::toNativeSeparators(pdfFile)));
    return true;
}

QString DefaultTemplateName()
{
    const QStringList names = SearchFileHelper::SearchFiles(DataPaths::TemplateFolder(), true, QStringLiteral(".tpl"));
    if (names.isEmpty())
        return QString();
    // Same Main section as kMain; a negative or too large index falls back to the first name.
    const int index = IniHelper::ReadInteger(QStringLiteral("Main"), QStringLiteral("DeliveryTemplateIndex"), 0);
    return index >= 0 && index < names.size() ? names.at(index) : names.first();
}

} // namespace Printing
