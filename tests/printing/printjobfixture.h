/*
 * Runs the pdfinfo and pdftotext tools on a PDF and parses their text output to get the page
 * count, the page size in points, one page's text, or a word's position in millimetres. Every
 * reader goes through run, which waits at most 30 seconds and gives empty output on a timeout. The
 * readers then fall back to -1, an empty size, (-1, -1) or empty text. setCopies writes the copy
 * options to the Main section through IniHelper, and lastPreview finds a preview window below a
 * host widget.
 */
#pragma once
// A stored note (NO-1, three lines) on a fresh Data folder with the standard templates,
// a fake shell for boxes, and PDF readers: shared by the print and send tests.
#include "common/fakeshell.h"
#include "common/filesizelimit.h"
#include "common/testdatafolder.h"
#include "core/searchfilehelper.h"
#include "core/datafolder.h"
#include "printing/notefixture.h"
#include "printing/printdelivery.h"
#include "printing/printjob.h"
#include "printing/sendnote.h"
#include "printing/sendnotedialog.h"
#include "printing/report/previewwindow.h"
#include "printing/report/textfit.h"
#include "common/machinefonts.h"
#include "printing/report/reportprinter.h"
#include "printing/report/reportxml.h"
#include "printing/standardtemplates.h"

#include <QAction>
#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QFileInfo>
#include <QTest>

namespace PrintJobTest {

QString run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    // Only standard output is read. If the program has not finished within 30 seconds, the result
    // is an empty string, the same as a program that printed nothing.
    if (!p.waitForFinished(30000))
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

int pdfPages(const QString& pdf)
{
    // Reads the number after "Pages:" in pdfinfo's report.
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(run(QStringLiteral("pdfinfo"), {pdf}));
    // If pdfinfo failed or printed no page count, this gives -1, so tests comparing with a real
    // count fail instead of matching zero.
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

QSizeF pdfPageSize(const QString& pdf)
{
    // Matches the "Page size: W x H pts" line and gives the width and height in PostScript points.
    // For example, "595.28 x 841.89 pts" gives QSizeF(595.28, 841.89).
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+) pts"))
                                          .match(run(QStringLiteral("pdfinfo"), {pdf}));
    return m.hasMatch() ? QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()) : QSizeF();
}

QString pdfText(const QString& pdf, int page)
{
    // The -f and -l options both take the same page, so only that page is extracted, and "-" sends
    // the text to standard output.
    return run(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                             QString::number(page), pdf, QStringLiteral("-")});
}

// The top left corner (mm) of the first word of page 1 that starts with the text.
QPointF wordPosition(const QString& pdf, const QString& word)
{
    // The -bbox option makes pdftotext write each word of page 1 as a word element with its box in
    // points.
    const QString html = run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-f"), QStringLiteral("1"),
                                                           QStringLiteral("-l"), QStringLiteral("1"), pdf, QStringLiteral("-")});
    // The searched text is escaped and placed directly after the element's closing bracket, so the
    // match is the first word whose text begins with it.
    const QRegularExpression re(QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\"[^>]*>%1")
                                    .arg(QRegularExpression::escape(word)));
    const QRegularExpressionMatch m = re.match(html);
    if (!m.hasMatch())
        return QPointF(-1, -1);
    // Converts points to millimetres at 25.4 mm per 72 points. For example, xMin 72 gives 25.4 mm.
    return QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()) * (25.4 / 72.0);
}

// Writes the two copy switches and the copy count as Main/isLian2, Main/isLian3 and
// Main/PrintCopies.
void setCopies(bool lian2, bool lian3, const QString& printCopies = QStringLiteral("1"))
{
    IniHelper::WriteBool(QStringLiteral("Main"), QStringLiteral("isLian2"), lian2);
    IniHelper::WriteBool(QStringLiteral("Main"), QStringLiteral("isLian3"), lian3);
    IniHelper::WriteString(QStringLiteral("Main"), QStringLiteral("PrintCopies"), printCopies);
}

Report::PreviewWindow* lastPreview(QWidget* host)
{
    const auto previews = host->findChildren<Report::PreviewWindow*>();
    // Gives the last window in the order findChildren returns them, which searches all
    // descendants, or null when the host has none.
    return previews.isEmpty() ? nullptr : previews.last();
}

} // namespace PrintJobTest

using namespace PrintJobTest;
