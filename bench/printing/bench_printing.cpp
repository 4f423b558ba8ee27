// Printing benchmark: prepares and writes three labelled copies of a 50-line note to
// PDF, times the preview's first page, and checks the default layout's fidelity in the
// PDF (object positions by pdftotext -bbox, page size by pdfinfo).
//   bench_printing [--png DIR]   DIR: also render every shipped template as PNG
#include "core/adohelper.h"
#include "core/datafolder.h"
#include "core/schema.h"
#include "printing/notefixture.h"
#include "printing/printjob.h"
#include "printing/report/layout.h"
#include "printing/report/textfit.h"
#include "printing/report/reportpainter.h"
#include "printing/report/reportxml.h"
#include "printing/standardtemplates.h"
#include "printing/report/previewwindow.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <algorithm>
#include <QEventLoop>
#include <QTimer>
#include <cstdio>
#include <functional>

namespace {

// Takes the vector by value and sorts that copy; for an even count it returns the upper of the two
// middle values (1, 2, 3, 4 gives 3), and 0 when there are none.
double median(QVector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0 : v.at(v.size() / 2);
}

// Runs work the given number of times, timing each run on its own in milliseconds from
// nanoseconds, and returns their median, so a single slow run does not move the result.
double timeMs(const std::function<void()>& work, int runs)
{
    QVector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        work();
        times << t.nsecsElapsed() / 1e6;
    }
    return median(times);
}

struct Word {
    QString text;
    double xMin, yMin, xMax, yMax; // mm
};

// Runs pdftotext -bbox on one page, writing to standard output, and reads each word element's box,
// converting points to millimetres (72 pt becomes 25.4 mm). If the tool fails or runs past 30 s,
// the output is empty and so is the list.
QVector<Word> pdfWords(const QString& pdf, int page)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-f"), QString::number(page),
                                          QStringLiteral("-l"), QString::number(page), pdf, QStringLiteral("-")});
    p.waitForFinished(30000);
    QByteArray html = p.readAllStandardOutput();
    QVector<Word> words;
    QXmlStreamReader xml(html);
    const double mmPerPt = 25.4 / 72.0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("word")) {
            const auto a = xml.attributes();
            Word w;
            w.xMin = a.value(QLatin1String("xMin")).toDouble() * mmPerPt;
            w.yMin = a.value(QLatin1String("yMin")).toDouble() * mmPerPt;
            w.xMax = a.value(QLatin1String("xMax")).toDouble() * mmPerPt;
            w.yMax = a.value(QLatin1String("yMax")).toDouble() * mmPerPt;
            // Reading the text consumes the word element, so its box attributes have to be read
            // before this call.
            w.text = xml.readElementText();
            words << w;
        }
    }
    return words;
}

// Takes the first "Page size: W x H pts" line of pdfinfo's output; with no such line it returns a
// default QSizeF, which is -1 x -1 and prints as -1.00 x -1.00.
QSizeF pdfPageSizePt(const QString& pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {pdf});
    p.waitForFinished(30000);
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+) pts")).match(out);
    return m.hasMatch() ? QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()) : QSizeF();
}

// Where the painter puts the first glyph of a left-aligned, top-aligned text: its box
// plus the text gap. Other alignments are checked on the axis they do not move.
void checkFidelity(const QString& folder)
{
    // Default copy settings, unlike the three copies set in renderAll; only the first prepared
    // page is compared below.
    Printing::CopySettings one;
    Report::Template layout = Printing::DefaultDeliveryLayout();
    Report::DataSets data;
    Printing::LoadDeliveryData(QStringLiteral("BENCH-50"), &data);
    const Report::PreparedReport report = Printing::PrepareCopies(layout, data, one);
    const QString pdf = QDir(folder).filePath(QStringLiteral("fidelity.pdf"));
    QString error;
    if (!Report::WritePdf(pdf, report, QStringLiteral("fidelity"), &error)) {
        std::printf("fidelity: %s\n", qPrintable(error));
        return;
    }
    const QSizeF pt = pdfPageSizePt(pdf);
    // The reference is the template's 150 x 190 mm in points: 150 / 25.4 * 72 = 425.20 and 190 /
    // 25.4 * 72 = 538.58.
    std::printf("default layout page size: %.2f x %.2f pt (template %.2f x %.2f pt)\n", pt.width(), pt.height(),
                150 / 25.4 * 72, 190 / 25.4 * 72);

    const QVector<Word> words = pdfWords(pdf, 1);
    const Report::PreparedPage& page = report.pages.first();
    double worst = 0;
    int checked = 0;
    for (const Report::ReportObject& item : page.items) {
        // Only upright, non-blank text objects are compared; objects of other kinds and rotated
        // texts are skipped.
        if (item.kind != Report::ObjectKind::Text || item.text.trimmed().isEmpty() || item.rotation != 0)
            continue;
        // Only the first space-separated token is matched, since pdftotext reports single words.
        const QString first = item.text.trimmed().section(QLatin1Char(' '), 0, 0);
        const Word* match = nullptr;
        // A word matches if either string is a prefix of the other, which covers tokens that
        // pdftotext joins or splits. Among the matches, the one nearest the object's top-left
        // corner wins, by summed x and y distance in mm, so repeated values pair with their own
        // object.
        for (const Word& w : words)
            if (first.startsWith(w.text) || w.text.startsWith(first)) {
                if (!match || std::abs(w.yMin - item.y) + std::abs(w.xMin - item.x)
                                  < std::abs(match->yMin - item.y) + std::abs(match->xMin - item.x))
                    match = &w;
            }
        if (!match)
            continue;
        // Vertical: the glyph box's top against the text line's top for top-aligned
        // texts; horizontal: left edge for left-aligned texts.
        double dx = 0, dy = 0;
        // The expected left edge is x plus the 0.5 mm text gap and the expected top is y plus 0.25
        // mm; an axis that the alignment moves stays 0. Example: item.x 10 and word xMin 10.62
        // give dx 0.12.
        if (item.hAlign == Report::HAlign::Left)
            dx = std::abs(match->xMin - (item.x + 0.5));
        if (item.vAlign == Report::VAlign::Top)
            dy = std::abs(match->yMin - (item.y + 0.25));
        const double d = std::max(dx, dy);
        worst = std::max(worst, d);
        ++checked;
        // Objects past the 0.3 mm target are listed by name, with d being the worse of the two
        // axes.
        if (d > 0.3)
            std::printf("  %-16s off by %.2f mm (dx %.2f, dy %.2f)\n", qPrintable(item.name), d, dx, dy);
    }
    std::printf("default layout text objects checked: %d, worst deviation %.3f mm (target <= 0.3)\n", checked, worst);
}

// For every shipped template and both fixture notes, writes a three-copy PDF and PNGs of chosen
// pages into dir, which is created along with any missing parents.
void renderAll(const QString& dir)
{
    QDir().mkpath(dir);
    Printing::CopySettings three;
    three.isLian2 = three.isLian3 = true;
    for (const QString& name : Printing::StandardTemplateNames()) {
        for (const auto& [no, tag] : {std::pair{QStringLiteral("BENCH-50"), QStringLiteral("50")},
                                      std::pair{QStringLiteral("BENCH-3"), QStringLiteral("3")}}) {
            Report::Template report = Printing::StandardTemplate(name);
            Report::DataSets data;
            Printing::LoadDeliveryData(no, &data);
            const Report::PreparedReport pages = Printing::PrepareCopies(report, data, three);
            QString why;
            // The write result and why are not checked; the PNGs are rendered from the prepared
            // pages, not from this PDF.
            Report::WritePdf(QDir(dir).filePath(QStringLiteral("%1-%2.pdf").arg(name, tag)), pages, name, &why);
            for (int i = 0; i < pages.pages.size(); ++i) {
                // For the 50-line note only the first copy's pages are rendered, and for the
                // 3-line note only the first two pages.
                if (tag == QLatin1String("50") && pages.pages.at(i).copy > 0)
                    continue;
                if (tag == QLatin1String("3") && i > 1)
                    continue;
                const QString file = QDir(dir).filePath(QStringLiteral("%1-%2-p%3.png").arg(name, tag).arg(i + 1));
                Report::RenderPage(pages.pages.at(i), 150).save(file);
            }
        }
    }
    std::printf("PNG pages written to %s\n", qPrintable(dir));
}

} // namespace

int main(int argc, char* argv[])
{
    // Without a chosen platform the offscreen one is used, so the benchmark needs no display; a
    // platform already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Report::InstallFontSubstitutions();
    // The data folder, bench.pdf and fidelity.pdf go in this temporary directory, which is removed
    // when main returns; the --png directory is not.
    QTemporaryDir tmp;
    QString error;
    if (!Schema::PrepareDataFolder(tmp.filePath(QStringLiteral("Data")), &error)) {
        std::printf("cannot prepare data folder: %s\n", qPrintable(error));
        return 1;
    }
    Printing::WriteStandardTemplates(DataPaths::TemplateFolder());
    // BENCH-50 and BENCH-3 carry 50 and 3 lines; renderAll uses both, while the timings and the
    // fidelity check use only BENCH-50.
    NoteFixture::InsertNote(QStringLiteral("BENCH-50"), 50);
    NoteFixture::InsertNote(QStringLiteral("BENCH-3"), 3);
    // These two options match the CopySettings flags renderAll sets, which give the three labelled
    // copies the timing reports.
    IniHelper::WriteBool(QStringLiteral("Main"), QStringLiteral("isLian2"), true);
    IniHelper::WriteBool(QStringLiteral("Main"), QStringLiteral("isLian3"), true);

    const QStringList args = app.arguments();
    // Index 0 is the program itself, so a positive index means the option was given; a DIR must
    // also follow it, or no PNGs are made.
    const int png = int(args.indexOf(QStringLiteral("--png")));
    if (png > 0 && png + 1 < args.size())
        renderAll(args.at(png + 1));

    const QString pdf = tmp.filePath(QStringLiteral("bench.pdf"));
    std::printf("three labelled copies of a 50-line note, prepare + PDF (median of 10):\n");
    // Every run prepares from scratch and overwrites the same bench.pdf; pages keeps the last
    // run's count, and failures left in why are not reported.
    for (const QString& name : {QStringLiteral("默认送货单"), QStringLiteral("三等分（固定行数）"),
                                QStringLiteral("A4纸张（自适应行数）")}) {
        int pages = 0;
        const double ms = timeMs(
            [&] {
                Printing::PreparedDelivery prepared;
                QString why;
                Printing::PrepareDelivery(QStringLiteral("BENCH-50"), name, &prepared, &why);
                Report::WritePdf(pdf, prepared.report, prepared.title, &why);
                pages = int(prepared.report.pages.size());
            },
            10);
        std::printf("  %-14s %3d pages  %7.1f ms  (target <= 300 ms)\n", qPrintable(name), pages, ms);
    }

    std::printf("preview, button to first page painted (median of 5):\n");
    for (const QString& name : {QStringLiteral("默认送货单"), QStringLiteral("A4纸张（固定行数）")}) {
        const double ms = timeMs(
            [&] {
                Printing::PreparedDelivery prepared;
                QString why;
                Printing::PrepareDelivery(QStringLiteral("BENCH-50"), name, &prepared, &why);
                Report::PreviewWindow preview(prepared.report, prepared.copyCount, prepared.title);
                preview.resize(1000, 800);
                // Done when a page has been painted at the zoom the window settled on.
                QEventLoop painted;
                QObject::connect(&preview, &Report::PreviewWindow::pagePainted, &painted, [&] {
                    if (preview.paintedAtCurrentZoom())
                        painted.quit();
                });
                // The 5 s single shot ends the loop if no suitable paint arrives, so a stalled
                // preview adds up to that much to the time instead of hanging the run.
                QTimer::singleShot(5000, &painted, &QEventLoop::quit);
                preview.show();
                // A quit sent during show, before exec, would not end a later exec, so the loop is
                // entered only while no page has been painted at the current zoom.
                if (!preview.paintedAtCurrentZoom())
                    painted.exec();
            },
            5);
        std::printf("  %-14s %7.1f ms  (target <= 200 ms)\n", qPrintable(name), ms);
    }

    // The fitting of one box is bounded by what the box holds: a long text in a small
    // wrapped box costs about one setting of the text, not one per size tried.
    std::printf("fitting a wrapped 40 x 10 mm box (median of 5):\n");
    for (int chars : {200, 2000, 20000}) {
        Report::ReportObject box;
        box.kind = Report::ObjectKind::Text;
        box.wordWrap = true;
        box.width = 40;
        box.height = 10;
        box.fontSize = 10;
        box.fontFamily = QStringLiteral("宋体");
        QString text;
        // The 14-character phrase repeats until the text reaches chars and is then cut to exactly
        // that length: for 200, 15 repeats give 210 characters, cut to 200.
        while (text.size() < chars)
            text += QStringLiteral("六角螺栓 M8×30 镀锌 ");
        box.text = text.left(chars);
        // TextBoxSize is evaluated inside the lambda, so both it and FitText fall within each
        // timed run.
        const double ms = timeMs([&] { Report::FitText(box, Report::TextBoxSize(box)); }, 5);
        std::printf("  %6d characters %8.1f ms\n", chars, ms);
    }

    // Runs last, after the timings, and writes fidelity.pdf next to bench.pdf.
    checkFidelity(tmp.path());
    return 0;
}
