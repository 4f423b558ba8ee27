/*
 * Carries out the note commands: finding notes, listing number gaps, filling search texts,
 * exporting notes as PDF or PNG, printing, and writing a customer statement. Each function checks
 * its arguments first and returns Usage on bad input. It then calls the data or printing routine,
 * writes results meant for scripts through Out and messages through Say. Where a function ends
 * with return Say(...), Say's result is the exit code; passing 0 marks a message that goes with
 * success.
 */
#include "app/notecommands.h"

#include "app/commandoutput.h"
#include "core/adohelper.h"
#include "core/datafolder.h"
#include "delivery/notestore.h"
#include "core/notesearch.h"
#include "core/storage.h"
#include "core/money.h"
#include "delivery/notelist.h"
#include "delivery/numbergaps.h"
#include "printing/printdelivery.h"
#include "printing/printjob.h"
#include "printing/sendnote.h"
#include "receivables/receivables.h"
#include "receivables/statementprint.h"

#include <QDate>

using CommandOutput::Out;
using CommandOutput::Say;
using CommandOutput::Usage;

namespace {

// Shown when a date is missing or is not a real yyyy-MM-dd date, whichever command asked.
const QString kDateRangeUsage =
    QStringLiteral("请同时用 --from yyyy-MM-dd --to yyyy-MM-dd 给出日期范围。\n（piaobao --help 列出全部选项）");
// Every command takes a reversed range as a mistake, not as an empty period.
const QString kReversedRange = QStringLiteral("--from 的日期晚于 --to 的日期。");

// Only the exact yyyy-MM-dd form parses. Empty or otherwise written text gives an invalid QDate,
// which every caller turns into a usage error.
QDate day(const QString& text) { return QDate::fromString(text, QStringLiteral("yyyy-MM-dd")); }

// The template asked for, else the one the main window prints with; empty with the
// message said when the template folder holds none.
QString templateOrDefault(const QString& asked)
{
    const QString name = asked.isEmpty() ? Printing::DefaultTemplateName() : asked;
    if (name.isEmpty())
        Say(QStringLiteral("模板目录中没有打印模板：%1").arg(DataPaths::TemplateFolder()));
    return name;
}

} // namespace

namespace NoteCommands {

// Dates narrow the search only when one is given, and then both must be valid. The range is
// checked before the text, so a bad date is reported even when the text is also unusable.
int Find(const QString& text, const QString& from, const QString& to)
{
    NoteList::Filter filter;
    filter.search = text;
    if (!from.isEmpty() || !to.isEmpty()) {
        filter.range = NoteList::CustomNotes;
        filter.from = day(from);
        filter.to = day(to);
        if (!filter.from.isValid() || !filter.to.isValid())
            return Usage(kDateRangeUsage);
        if (filter.from > filter.to)
            return Usage(kReversedRange);
    }
    if (NoteSearch::Needles(text).isEmpty())
        return Usage(QStringLiteral("请给出要查找的内容：单号、客户、联系人、产品、备注或金额的任意一部分。"));
    // read stays false when the notes could not all be read. No partial list is printed then, and
    // the failure is reported instead.
    bool read = false;
    const QStringList numbers = NoteList::FindNotes(filter, &read);
    if (!read)
        return Say(QStringLiteral("查找失败：无法读完送货单（数据库可能已损坏，请用“还原数据”恢复备份）。"));
    for (const QString& number : numbers)
        Out(number + QLatin1Char('\n'));
    // The count goes to stderr so that stdout holds only note numbers.
    Say(QStringLiteral("找到 %1 张送货单。").arg(numbers.size()), 0);
    return 0;
}

int NumberGaps(const QString& from, const QString& to)
{
    const QDate first = day(from);
    const QDate last = day(to);
    if (!first.isValid() || !last.isValid())
        return Usage(kDateRangeUsage);
    if (first > last)
        return Usage(kReversedRange);
    NumberGaps::Result result;
    QString error;
    if (!NumberGaps::ForDays(first, last, &result, &error))
        return Say(error);
    for (const QString& line : result.lines())
        Out(line + QLatin1Char('\n'));
    QString summary = QStringLiteral("%1 至 %2：%3 张送货单，缺号 %4 个。")
                          .arg(first.toString(Qt::ISODate), last.toString(Qt::ISODate))
                          .arg(result.notes)
                          .arg(result.missingCount());
    // Numbers outside the current numbering rule are all counted, but at most the first ten are
    // named: with 14 such notes, the line says 14 and lists ten.
    if (!result.unmatched.isEmpty())
        summary += QStringLiteral("另有 %1 张送货单的单号不符合当前的编号规则，未计入：%2")
                       .arg(result.unmatched.size())
                       .arg(result.unmatched.mid(0, 10).join(QStringLiteral("、")));
    return Say(summary, 0);
}

int RepairSearch()
{
    // Repair and commit share one write transaction. If either fails, Repair's own error is shown,
    // and the transaction's error text is used only when Repair gave none.
    Transaction transaction(Transaction::Write);
    QString error;
    qint64 filled = 0;
    if (!NoteSearch::Repair(ADOHelper::Database(), &error, &filled) || !transaction.commit())
        return Say(QStringLiteral("无法修复查找文字：%1").arg(error.isEmpty() ? transaction.errorText() : error));
    // The bare count goes to stdout for scripts; the sentence goes to stderr.
    Out(QString::number(filled) + QLatin1Char('\n'));
    // A server keeps its index of the texts itself; the embedded file's is made again.
    return Say((DbEngine::IsServer() ? QStringLiteral("已为 %1 张送货单建立查找文字。")
                                      : QStringLiteral("已为 %1 张送货单建立查找文字，查找索引已重建。"))
                   .arg(filled),
               0);
}

int ExportPdf(const QStringList& deliveryNos, const QString& pdfFile, const QString& templateName)
{
    // No window may open: data-layer failures are written out, not shown.
    CommandOutput::ReportDataErrors();
    // --out is checked before the template, so a missing output file is the first problem
    // reported.
    if (pdfFile.isEmpty())
        return Say(QStringLiteral("缺少 --out FILE.pdf"));
    const QString name = templateOrDefault(templateName);
    if (name.isEmpty())
        return 1;
    QString error;
    // One number uses the single-note export; any other count uses the combined one.
    const bool written = deliveryNos.size() == 1 ? Printing::ExportDeliveryPdf(deliveryNos.first(), name, pdfFile, &error)
                                                 : Printing::ExportDeliveriesPdf(deliveryNos, name, pdfFile, &error);
    if (!written)
        return Say(error);
    if (deliveryNos.size() == 1)
        Out(QStringLiteral("已导出：%1（模板：%2）\n").arg(pdfFile, name));
    else
        Out(QStringLiteral("已导出 %1 张送货单：%2（模板：%3）\n").arg(deliveryNos.size()).arg(pdfFile, name));
    return 0;
}

int ExportPng(const QString& deliveryNo, const QString& folder, const QString& templateName, const QString& dpi,
              const QString& copy)
{
    CommandOutput::ReportDataErrors();
    Printing::SendRequest request;
    request.deliveryNo = deliveryNo;
    request.folder = folder;
    request.pdf = false;
    // ok starts true, so an absent --dpi leaves request.dpi as it already was and only its range
    // is checked; --dpi 72x fails toInt and is a usage error. The same ok is reused for --copy,
    // and it is still true there because a failed --dpi has already returned.
    bool ok = true;
    if (!dpi.isEmpty())
        request.dpi = dpi.toInt(&ok);
    if (!ok || request.dpi < Printing::kMinSendDpi || request.dpi > Printing::kMaxSendDpi)
        return Usage(QStringLiteral("--dpi 应为 %1 到 %2 之间的整数").arg(Printing::kMinSendDpi).arg(Printing::kMaxSendDpi));
    if (!copy.isEmpty())
        request.copy = copy.toInt(&ok);
    if (!ok || request.copy < 1 || request.copy > 3)
        return Usage(QStringLiteral("--copy 应为 1、2 或 3"));
    request.templateName = templateOrDefault(templateName);
    if (request.templateName.isEmpty())
        return 1;
    Printing::SendResult result;
    QString error;
    if (!Printing::SendToFolder(request, &result, &error))
        return Say(error);
    for (const QString& file : result.pictures)
        Out(file + QLatin1Char('\n'));
    return 0;
}

int Print(const QStringList& deliveryNos, const QString& templateName, const QString& printerName)
{
    const QString name = templateOrDefault(templateName);
    if (name.isEmpty())
        return 1;
    Printing::PreparedDelivery prepared;
    QString error;
    if (deliveryNos.size() == 1) {
        const QString& deliveryNo = deliveryNos.first();
        // A missing note is reported by its number before any preparing starts.
        if (!ADOHelper::Exists(QStringLiteral("tb_DeliveryMain"), QStringLiteral("DeliveryNO"), deliveryNo, false))
            return Say(QStringLiteral("找不到送货单：%1").arg(deliveryNo));
        if (!Printing::PrepareDelivery(deliveryNo, name, &prepared, &error))
            return Say(error.isEmpty() ? QStringLiteral("读取送货单失败：%1").arg(deliveryNo) : error);
    } else if (!Printing::PrepareDeliveries(deliveryNos, name, &prepared, &error)) {
        return Say(error);
    }
    const Report::PrintOutcome outcome =
        Printing::PrintPrepared(nullptr, prepared.report, prepared.copyCount, prepared.title, name, printerName);
    // The outcome is recorded for every number, whether the printer took the job or not.
    for (const QString& deliveryNo : deliveryNos)
        Printing::RecordPrintOutcome(deliveryNo, outcome);
    if (!outcome.printed()) {
        QString message = outcome.error;
        // The PDF export is suggested as a way out only when no printer is available.
        if (outcome.result == Report::PrintOutcome::Result::NoPrinter)
            message += QStringLiteral("可以用 --export-pdf NOTE_NO --out FILE.pdf 导出 PDF 文件。");
        return Say(message);
    }
    // A job id is shown only when the print system gave a positive one.
    const QString job = outcome.jobId > 0 ? QStringLiteral("，作业 %1").arg(outcome.jobId) : QString();
    Out(QStringLiteral("已送到打印机“%1”：%2（模板：%3%4）\n").arg(outcome.printerName, prepared.title, name, job));
    return 0;
}

int ExportStatement(const QString& customer, const QString& from, const QString& to, const QString& out)
{
    CommandOutput::ReportDataErrors();
    const QDate first = day(from);
    const QDate last = day(to);
    // The ending picks the format regardless of case: out.PDF writes a PDF, out.Xlsx writes a
    // workbook, and anything else is a usage error.
    const bool pdf = out.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive);
    if (!first.isValid() || !last.isValid() || (!pdf && !out.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive)))
        return Usage(QStringLiteral("--export-statement 需要 --from yyyy-MM-dd --to yyyy-MM-dd --out FILE.pdf 或 FILE.xlsx"));
    if (first > last)
        return Usage(kReversedRange);
    Receivables::Statement statement;
    QString error;
    if (!Receivables::MakeStatement(customer, first, last, &statement, &error))
        return Say(error);
    QString note;
    if (!(pdf ? StatementPrint::WritePdf(statement, out, &error)
              : Receivables::WriteStatementXlsx(statement, out, &error, &note)))
        return Say(error);
    // A note from the workbook writer goes to stderr with 0, before the summary line.
    if (!note.isEmpty())
        Say(note, 0);
    // One tab-separated line: the file, then the opening, delivered, received and closing amounts,
    // each formatted from fen.
    Out(QStringLiteral("%1\t期初 %2\t送货 %3\t收款 %4\t期末 %5\n")
            .arg(out, Money::FormatFen(statement.openingFen), Money::FormatFen(statement.deliveredFen),
                 Money::FormatFen(statement.receivedFen), Money::FormatFen(statement.closingFen)));
    return 0;
}

} // namespace NoteCommands
