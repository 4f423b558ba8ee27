/*
 * Reads one worksheet from a file into a WorkbookSheet and chooses the reader by the file's
 * leading bytes. A zip goes to the .xlsx or .ods reader, depending on its content types or
 * mimetype. A compound file goes to the .xls reader, and text files with a csv or txt suffix are
 * decoded and parsed as CSV. The suffix only picks the message when the content fits no reader.
 * Every failure clears the sheet and returns a Status with a message; a limit set by a reader
 * always yields TooLarge.
 */
#include "masterdata/workbookreader.h"
#include "core/codepage.h"

#include "masterdata/odsimport.h"
#include "masterdata/csvreader.h"
#include "masterdata/workbooklimits.h"
#include "masterdata/xlscells.h"
#include "masterdata/xlsformulas.h"
#include "masterdata/xlsimport.h"
#include "masterdata/xlsximport.h"
#include "masterdata/ziparchive.h"

#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QStringDecoder>

namespace {

// Compared with the file's first bytes to choose the zip branch in Read; kCompoundFile below
// chooses the .xls branch.
const QByteArray kZip("PK\x03\x04", 4);
const QByteArray kCompoundFile("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);

// An encrypted .xlsx is a compound file holding a stream of this name.
bool isEncryptedOoxml(const QByteArray& bytes)
{
    // Stream names in a compound file are stored as UTF-16LE, so a zero byte follows each ASCII
    // letter; the pattern is built once and searched for anywhere in the file.
    static const QByteArray name = [] {
        QByteArray n;
        for (char c : QByteArray("EncryptedPackage"))
            n.append(c).append('\0');
        return n;
    }();
    return bytes.contains(name);
}

bool validUtf8(const QByteArray& bytes)
{
    // Decodes the whole buffer without state; hasError becomes true on any sequence that is not
    // valid UTF-8.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    return !decoder.hasError();
}

QString damaged(const QString& path, const QString& detail)
{
    return QStringLiteral("工作簿已损坏，无法读取：%1\n（%2）").arg(QDir::toNativeSeparators(path), detail);
}

QString password(const QString& path)
{
    return QStringLiteral("工作簿设有密码，无法读取：%1\n请在 Excel 中取消密码并保存后再导入。")
        .arg(QDir::toNativeSeparators(path));
}

WorkbookReader::Status tooLarge(const QString& path, const QString& limit, QString* message)
{
    *message = QStringLiteral("文件“%1”超出限制：%2").arg(QDir::toNativeSeparators(path), limit);
    return WorkbookReader::Status::TooLarge;
}

// What the package's content types say the main part is.
bool namesWorkbook(const QByteArray& contentTypes)
{
    for (const char* type : {"spreadsheetml.sheet.main+xml", "spreadsheetml.template.main+xml",
                             "ms-excel.sheet.macroEnabled.main+xml", "ms-excel.template.macroEnabled.main+xml"})
        if (contentTypes.contains(type))
            return true;
    return false;
}

} // namespace

namespace WorkbookReader {

// Tries in order: with a UTF-8 byte-order mark, the mark is dropped and the rest read as UTF-8; if
// all bytes are valid UTF-8, they are read as UTF-8; otherwise code page 936 is used if available,
// else UTF-8 with invalid bytes replaced. Empty input counts as valid UTF-8.
QString DecodeCsv(const QByteArray& bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    if (validUtf8(bytes))
        return QString::fromUtf8(bytes);
    return CodePage::Available(936) ? CodePage::Decode(bytes, 936) : QString::fromUtf8(bytes);
}

Status Read(const QString& path, WorkbookSheet* sheet, QString* message)
{
    // The sheet is cleared first, so every return leaves it holding only what this call read.
    sheet->clear();
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists() || !info.isFile()) {
        *message = QStringLiteral("找不到文件：%1").arg(QDir::toNativeSeparators(path));
        return Status::NoFile;
    }
    // Checked before the file is read: the whole of it is held in memory.
    if (info.size() > WorkbookLimits::kMaxPartBytes)
        return tooLarge(path, QStringLiteral("文件超过 %1 MB").arg(WorkbookLimits::kMaxPartBytes / (1024 * 1024)), message);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *message = QStringLiteral("无法打开文件：%1\n（%2）").arg(QDir::toNativeSeparators(path), file.errorString());
        return Status::NoFile;
    }
    const QByteArray bytes = file.readAll();
    file.close();
    const QString suffix = info.suffix().toLower();
    QString error;

    if (bytes.startsWith(kZip)) {
        ZipArchive archive;
        if (!archive.open(bytes, &error)) {
            *message = damaged(path, error);
            return Status::Damaged;
        }
        // Before anything is inflated: a part may declare gigabytes from a few kilobytes.
        if (archive.declaresTooMuch())
            return tooLarge(path, WorkbookLimits::PartSizeLimit(), message);
        // A missing part leaves its array empty and makes the checks below fail; only a TooLarge
        // result stops the read here.
        QByteArray contentTypes, mimetype;
        if (archive.read(QStringLiteral("[Content_Types].xml"), &contentTypes, &error) == ZipArchive::Result::TooLarge
            || archive.read(QStringLiteral("mimetype"), &mimetype, &error) == ZipArchive::Result::TooLarge)
            return tooLarge(path, WorkbookLimits::PartSizeLimit(), message);
        bool ok = false;
        {
            // Content types are checked before the mimetype, so a package naming a workbook part
            // is read as .xlsx.
            if (namesWorkbook(contentTypes)) {
                sheet->kind = WorkbookSheet::Kind::Xlsx;
                ok = XlsxImport::ReadXlsx(archive, sheet, &error);
            } else if (mimetype.startsWith("application/vnd.oasis.opendocument.spreadsheet")) {
                sheet->kind = WorkbookSheet::Kind::Ods;
                ok = OdsImport::ReadOds(archive, sheet, &error);
            } else if (suffix == QLatin1String("xlsx") || suffix == QLatin1String("ods")) {
                error = QStringLiteral("压缩包中没有工作表");
            } else {
                *message = QStringLiteral("“%1”不是可以导入的工作簿。\n请选择 Excel 工作簿（.xls、.xlsx）、"
                                          "OpenDocument 表格（.ods）或 CSV 文件。")
                               .arg(QDir::toNativeSeparators(path));
                return Status::NotWorkbook;
            }
        }
        // A reader that stopped at a limit is reported as TooLarge, even though it also failed.
        if (!sheet->exceededLimit.isEmpty()) {
            const QString limit = sheet->exceededLimit;
            sheet->clear();
            return tooLarge(path, limit, message);
        }
        if (!ok) {
            sheet->clear();
            *message = damaged(path, error);
            return Status::Damaged;
        }
        return Status::Ok;
    }

    if (bytes.startsWith(kCompoundFile)) {
        // An encrypted .xlsx is also a compound file, so it is sorted out before the .xls reader
        // sees it.
        if (isEncryptedOoxml(bytes)) {
            *message = password(path);
            return Status::Password;
        }
        sheet->kind = WorkbookSheet::Kind::Xls;
        // The first visible sheet's index tells the .xls reader which sheet to read; its name is
        // kept whichever reader succeeds.
        const XlsFormulas::Sheet visible = XlsFormulas::FirstVisibleSheet(bytes);
        XlsImport::Result result = XlsImport::ReadXls(path, visible.index, sheet, &error);
        if (result == XlsImport::Result::Damaged && sheet->exceededLimit.isEmpty()) {
            // libfreexl refuses a whole workbook whose string table holds an empty text
            // (LibreOffice writes one for every cell holding ""): our own reading of the
            // cells, bounds-checked, takes it.
            sheet->clear();
            sheet->kind = WorkbookSheet::Kind::Xls;
            QString ownError;
            // The second reading counts as success only if it also stayed within the limits; a
            // limit it hit is reported just below.
            if (XlsCells::Read(bytes, sheet, &ownError) && sheet->exceededLimit.isEmpty())
                result = XlsImport::Result::Ok;
        }
        sheet->sheetName = visible.name;
        if (!sheet->exceededLimit.isEmpty()) {
            const QString limit = sheet->exceededLimit;
            sheet->clear();
            return tooLarge(path, limit, message);
        }
        switch (result) {
        case XlsImport::Result::Ok:
            // What libfreexl gives for a formula cell is no result (a text formula has read
            // as "0", or as another cell's text): the result saved in the workbook's
            // records always replaces it, as every other format gives it.
            for (const XlsFormulas::Cell& formula : XlsFormulas::FirstSheetFormulaCells(bytes)) {
                // Only formulas without a saved result are recorded and blanked, so formulaCells
                // counts just those.
                if (!formula.hasValue)
                    sheet->formulaPositions.append({formula.row, formula.column});
                sheet->setCell(formula.row, formula.column, formula.hasValue ? formula.value : QString());
                if (!sheet->exceededLimit.isEmpty()) {
                    const QString limit = sheet->exceededLimit;
                    sheet->clear();
                    return tooLarge(path, limit, message);
                }
            }
            sheet->formulaCells = int(sheet->formulaPositions.size());
            return Status::Ok;
        case XlsImport::Result::Password:
            sheet->clear();
            *message = password(path);
            return Status::Password;
        case XlsImport::Result::NoReader:
            sheet->clear();
            *message = QStringLiteral("无法读取 .xls 工作簿：%1\n程序无法启动读取它的子进程（%2），文件没有被读取。"
                                      "请关闭一些程序后再试，或在 Excel 中另存为 .xlsx 后导入。")
                           .arg(QDir::toNativeSeparators(path), error);
            return Status::Damaged;
        case XlsImport::Result::Damaged: break;
        }
        sheet->clear();
        *message = damaged(path, error);
        return Status::Damaged;
    }

    // Only files with neither header get here, and the suffix alone decides whether they are read
    // as text.
    if (suffix == QLatin1String("csv") || suffix == QLatin1String("txt")) {
        // Text with NUL bytes is no CSV of ours (UTF-16 or binary).
        if (!bytes.contains('\0')) {
            sheet->kind = WorkbookSheet::Kind::Csv;
            const bool ok = CsvReader::Read(DecodeCsv(bytes), sheet, &error);
            if (!sheet->exceededLimit.isEmpty()) {
                const QString limit = sheet->exceededLimit;
                sheet->clear();
                return tooLarge(path, limit, message);
            }
            if (ok)
                return Status::Ok;
            sheet->clear();
            *message = damaged(path, error);
            return Status::Damaged;
        }
    }

    // A .csv or .txt holding NUL bytes falls through past this check and ends as NotWorkbook,
    // while these three suffixes promised a workbook and are reported as damaged.
    if (suffix == QLatin1String("xls") || suffix == QLatin1String("xlsx") || suffix == QLatin1String("ods")) {
        *message = damaged(path, QStringLiteral("文件内容不是工作簿格式"));
        return Status::Damaged;
    }
    *message = QStringLiteral("“%1”不是可以导入的工作簿。\n请选择 Excel 工作簿（.xls、.xlsx）、"
                              "OpenDocument 表格（.ods）或 CSV 文件。")
                   .arg(QDir::toNativeSeparators(path));
    return Status::NotWorkbook;
}

} // namespace WorkbookReader
