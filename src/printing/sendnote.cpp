/*
 * Exports one copy of a delivery note as PNG pages, and as a PDF when asked, into a folder. It
 * also keeps the last folder, copy and dpi choices in the settings file. SendToFolder first checks
 * the request. PrepareOneCopy then loads the note and its template, lays out only the chosen copy,
 * and builds a file stem from the customer, the note number and the date through SendFileStem and
 * SafeFileName. Every file is rendered to memory, all are staged beside their targets, and only
 * then is each committed. The export is recorded in the note log. cutToBytes bounds names in UTF-8
 * bytes, and UniqueFileName tracks the names already taken in a case-folded set.
 */
#include "printing/sendnote.h"

#include "core/adohelper.h"
#include "core/datafolder.h"
#include "delivery/notestore.h"
#include "printing/printjob.h"
#include "printing/report/layout.h"
#include "printing/report/reportpainter.h"
#include "printing/report/reportxml.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QBuffer>
#include <QStandardPaths>
#include <cstdio>
#include <memory>
#include <vector>

namespace Printing {

namespace {

// Settings section that holds the remembered send choices.
const QString kSection = QStringLiteral("Main");

QString copyLabel(const CopySettings& settings, int copy)
{
    // Copy 3 gives lian3 and copy 2 gives lian2. Any other number gives lian1.
    return copy == 3 ? settings.lian3 : copy == 2 ? settings.lian2 : settings.lian1;
}


// At most 120 bytes as the file system stores them (UTF-8), leaving room for an ending
// within the usual 255, cut between characters, never inside one.
constexpr int kMaxFileStemBytes = 120;

// Walks the text one code point at a time, treating a surrogate pair as one, and adds up each code
// point's UTF-8 size. It stops before the total would pass maxBytes. Example: "送货单" is 3 bytes per
// character, so with maxBytes 7 the result is "送货" (6 bytes). Empty text or a limit of 0 gives an
// empty result.
QString cutToBytes(const QString& text, int maxBytes)
{
    int bytes = 0;
    int end = 0;
    while (end < text.size()) {
        // A surrogate without its partner is measured as one unit on its own.
        const bool pair = text.at(end).isHighSurrogate() && end + 1 < text.size() && text.at(end + 1).isLowSurrogate();
        const int units = pair ? 2 : 1;
        const int size = int(text.mid(end, units).toUtf8().size());
        if (bytes + size > maxBytes)
            break;
        bytes += size;
        end += units;
    }
    return text.left(end);
}

} // namespace

// A blank customer is replaced by "送货单", and an invalid date gives an empty date part. A blank
// customer with note number N and no date becomes "送货单_N_".
QString SendFileStem(const QString& customerName, const QString& deliveryNo, const QDate& deliveryDate)
{
    return SafeFileName(QStringLiteral("%1_%2_%3")
                            .arg(customerName.trimmed().isEmpty() ? QStringLiteral("送货单") : customerName.trimmed(),
                                 deliveryNo,
                                 deliveryDate.isValid() ? deliveryDate.toString(QStringLiteral("yyyyMMdd")) : QString()));
}

QString SafeFileName(const QString& name)
{
    QString stem = name;
    for (QChar& c : stem)
        if (c.unicode() < 0x20 || c == QChar(0x7F) || QStringLiteral("\\/:*?\"<>|").contains(c))
            c = QLatin1Char('_');
    // Nor a name that is only dots, or one a file system would trim.
    while (stem.startsWith(QLatin1Char('.')) || stem.startsWith(QLatin1Char(' ')))
        stem[0] = QLatin1Char('_');
    // Only the end character is replaced, and each loop stops once the edge is '_'. So ".. x."
    // becomes "_. x_", and an empty name stays empty.
    while (stem.endsWith(QLatin1Char('.')) || stem.endsWith(QLatin1Char(' ')))
        stem[stem.size() - 1] = QLatin1Char('_');
    return cutToBytes(stem, kMaxFileStemBytes);
}

// Adds _2, _3 and so on until the case-folded name is free. Example: with "a.png" taken, stem "A"
// and ending ".png" give "A_2.png". The stem is cut so that stem plus suffix stays within 120
// bytes; the ending is not counted in that limit.
QString UniqueFileName(const QString& stem, const QString& ending, QSet<QString>* taken)
{
    // Names differing only in letter case are one file on some file systems.
    QString name = stem + ending;
    for (int n = 2; taken->contains(name.toCaseFolded()); ++n) {
        const QString suffix = QStringLiteral("_%1").arg(n);
        name = cutToBytes(stem, kMaxFileStemBytes - int(suffix.size())) + suffix + ending;
    }
    taken->insert(name.toCaseFolded());
    return name;
}

// Clears *error first. It returns false with a message when the copy is outside 1 to 3, the note
// is missing, loading fails, or no page is produced. *stem is set before the empty-pages check.
bool PrepareOneCopy(const QString& deliveryNo, const QString& templateName, int copy, Report::PreparedReport* pages,
                    QString* stem, QString* error)
{
    error->clear();
    if (copy < 1 || copy > 3) {
        *error = QStringLiteral("联次应为 1、2 或 3。");
        return false;
    }
    if (!ADOHelper::Exists(QStringLiteral("tb_DeliveryMain"), QStringLiteral("DeliveryNO"), deliveryNo, false)) {
        *error = QStringLiteral("找不到送货单：%1").arg(deliveryNo);
        return false;
    }
    Report::Template report;
    Report::DataSets data;
    if (!LoadNoteForPrinting(deliveryNo, templateName, &report, &data, error)) {
        // A generic message is used only when the loader left *error empty.
        if (error->isEmpty())
            *error = QStringLiteral("读取送货单失败：%1").arg(deliveryNo);
        return false;
    }
    // The chosen copy alone, under its own label.
    CopySettings settings = LoadCopySettings();
    // The chosen copy is printed under lian1 with copies 2 and 3 switched off, so PrepareCopies
    // produces that copy alone.
    settings.lian1 = copyLabel(settings, copy);
    settings.isLian2 = settings.isLian3 = false;
    // Printed as the first, it keeps whether it shows prices.
    settings.noPriceCopies = settings.noPriceCopies.contains(copy) ? QList<int>{1} : QList<int>{};
    *pages = PrepareCopies(report, data, settings);
    const Report::DataSet* main = data.find(QStringLiteral("frxDsMain"));
    const QString customer = main ? main->value(0, QStringLiteral("CustomerName")).toString() : QString();
    const QVariant when = main ? main->value(0, QStringLiteral("DeliveryDate")) : QVariant();
    // DeliveryDate is read as a date-time first. If that fails, its first ten characters are
    // parsed as yyyy-MM-dd. If both fail, the stem has no date part.
    QDate date = when.toDateTime().date();
    if (!date.isValid())
        date = QDate::fromString(when.toString().left(10), QStringLiteral("yyyy-MM-dd"));
    *stem = SendFileStem(customer, deliveryNo, date);
    if (pages->isEmpty()) {
        *error = QStringLiteral("打印模板“%1”没有输出任何页面。").arg(templateName);
        return false;
    }
    return true;
}

QImage PagePicture(const Report::PreparedPage& page, int dpi)
{
    // Opaque: a chat shows transparent pixels black or checkered.
    return Report::RenderPage(page, dpi).convertToFormat(QImage::Format_RGB32);
}

// *result is reset on entry and again on every failure, so a caller never gets a partial list of
// files.
bool SendToFolder(const SendRequest& request, SendResult* result, QString* error)
{
    *result = SendResult();
    // The dpi range is checked before any loading or rendering.
    if (request.dpi < kMinSendDpi || request.dpi > kMaxSendDpi) {
        *error = QStringLiteral("分辨率应在 %1 到 %2 dpi 之间。").arg(kMinSendDpi).arg(kMaxSendDpi);
        return false;
    }
    if (request.folder.trimmed().isEmpty()) {
        *error = QStringLiteral("没有选择保存的文件夹。");
        return false;
    }
    Report::PreparedReport pages;
    QString stem;
    if (!PrepareOneCopy(request.deliveryNo, request.templateName, request.copy, &pages, &stem, error))
        return false;
    const QDir folder(request.folder);
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(folder.absolutePath())) {
        *error = QStringLiteral("无法创建文件夹：%1").arg(QDir::toNativeSeparators(folder.absolutePath()));
        return false;
    }
    // Every file is made and written beside its target first; only when all of them are
    // whole on the disk are they put in place, so a failure leaves the folder as it was.
    struct Output {
        QString file;
        QByteArray bytes;
        std::unique_ptr<FileReplace::Staged> staged;
    };
    std::vector<Output> outputs;
    // Page i is written as stem_(i+1).png, so numbering starts at 1.
    for (int i = 0; i < pages.pages.size(); ++i) {
        const QImage picture = PagePicture(pages.pages.at(i), request.dpi);
        Output out;
        // One arg() with both parts: a "%1" inside a customer's name stays as written.
        out.file = folder.filePath(QStringLiteral("%1_%2.png").arg(stem, QString::number(i + 1)));
        QBuffer buffer(&out.bytes);
        buffer.open(QIODevice::WriteOnly);
        // A failed encoding, or bytes that are not a whole PNG, stops the export before any file
        // on disk is touched.
        if (!picture.save(&buffer, "PNG") || !FileReplace::IsWholePng(out.bytes)) {
            *result = SendResult();
            *error = FileReplace::Failure(out.file, QStringLiteral("无法生成图片"));
            return false;
        }
        // The first page's image is returned to the caller along with the file names.
        if (i == 0)
            result->firstPage = picture;
        outputs.push_back(std::move(out));
    }
    if (request.pdf) {
        Output out;
        out.file = folder.filePath(stem + QStringLiteral(".pdf"));
        QString why;
        // The PDF is titled "送货单 " followed by the note number. why carries the renderer's reason
        // for a failure.
        if (!Report::RenderPdf(pages, QStringLiteral("送货单 %1").arg(request.deliveryNo), &out.bytes, &why)) {
            *result = SendResult();
            *error = FileReplace::Failure(out.file, why);
            return false;
        }
        outputs.push_back(std::move(out));
    }
    // All files are reserved and written to temporary paths before any is committed. A failure
    // here returns with nothing committed.
    for (Output& out : outputs) {
        out.staged = std::make_unique<FileReplace::Staged>(out.file);
        QString why;
        if (!out.staged->Reserve(&why) || !FileReplace::WriteWhole(out.staged->TempPath(), out.bytes, &why)) {
            *result = SendResult();
            *error = FileReplace::Failure(out.file, why);
            return false; // the staged files go with `outputs`
        }
    }
    for (Output& out : outputs) {
        QString why;
        if (!out.staged->Commit(&why)) {
            *result = SendResult();
            *error = FileReplace::Failure(out.file, why);
            return false;
        }
        // Files are sorted into the result by the .pdf ending, in commit order.
        if (out.file.endsWith(QStringLiteral(".pdf")))
            result->pdf = out.file;
        else
            result->pictures << out.file;
    }
    // The log entry records the copy number, the picture count, whether a PDF was made, and the
    // folder.
    NoteLog::RecordExport(request.deliveryNo, QStringLiteral("第%1联图片 %2 张%3：%4")
                                                  .arg(request.copy)
                                                  .arg(result->pictures.size())
                                                  .arg(request.pdf ? QStringLiteral("及PDF") : QString(),
                                                       QDir::toNativeSeparators(folder.absolutePath())));
    return true;
}

// The folder defaults to the pictures location, or the home folder when there is none. Copy
// (default 2) is clamped to 1 to 3, and dpi to the allowed range.
SendRequest LastSendChoice()
{
    SendRequest r;
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    r.folder = IniHelper::ReadString(kSection, QStringLiteral("SendFolder"),
                                     pictures.isEmpty() ? QDir::homePath() : pictures);
    r.copy = qBound(1, IniHelper::ReadInteger(kSection, QStringLiteral("SendCopy"), 2), 3);
    r.dpi = qBound(kMinSendDpi, IniHelper::ReadInteger(kSection, QStringLiteral("SendDpi"), kDefaultSendDpi), kMaxSendDpi);
    return r;
}

// Writes folder, copy and dpi under the Main section. Values are clamped when LastSendChoice reads
// them back.
void RememberSendChoice(const SendRequest& request)
{
    IniHelper::WriteString(kSection, QStringLiteral("SendFolder"), request.folder);
    IniHelper::WriteInteger(kSection, QStringLiteral("SendCopy"), request.copy);
    IniHelper::WriteInteger(kSection, QStringLiteral("SendDpi"), request.dpi);
}

} // namespace Printing
