#pragma once
#include "printing/report/reportmodel.h"

#include <QFont>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QVector>

// How the text of an object is set in its box: the one rule that layout (which lets a
// box grow) and every painter (which draws the lines) share, so that what layout
// measured is what lands on paper.
//
// - No text is set smaller than the floor (MinimumTextSize, 7 pt unless the print
//   settings say otherwise; a 9-pin printer prints nothing smaller legibly), nor below
//   kMinTextScale of its own size. Text designed smaller than the floor keeps its size.
// - An amount (figures such as "￥1,234,567,890.10", capitals such as
//   "壹仟贰佰叁拾肆元伍角整", or either after a caption: "合计金额（大写）：…") is not
//   broken: it stays on one line, set smaller until it fits the width of its box. Only
//   when it is still too wide at the floor it breaks, between its digit groups where it
//   can, and is reported as not fitting so its box grows.
// - Other wrapped text is broken at word boundaries or anywhere and set smaller, down
//   to the floor, until every line fits the box. Text that still does not fit is
//   reported (`fits` false): layout then gives the box more height.
// - Unwrapped text stays on one line; wider than its box it is set smaller down to the
//   floor, and only then overflows its box.
namespace Report {

constexpr double kMinTextScale = 0.5;
constexpr double kDefaultMinimumTextSize = 7; // points

// The floor for the whole process (printing sets it from the print settings before it
// lays out); 0 or an absurd value restores the default.
void SetMinimumTextSize(double points);
double MinimumTextSize();
// How far text of that size may shrink: 1 when it is at or under the floor already.
double MinimumTextScale(double pointSize);
// Text keeps a small gap from its box, so it never touches a rule drawn on the box.
constexpr double kTextGapX = 0.5;  // mm
constexpr double kTextGapY = 0.25; // mm

struct FittedLine {
    int start = 0;  // in the display text
    int length = 0;
    QString text;   // without trailing blanks and line breaks
    double top = 0; // from the top of the text box (inside the gaps), reference units
    double ascent = 0;
    double height = 0;
    double width = 0; // natural width, reference units
};

struct FittedText {
    QString text;     // the display text: every line break as U+2028
    QFont font;       // at reference size, shrunk as needed
    double scale = 1; // of the object's font size
    QVector<FittedLine> lines;
    double height = 0; // of all lines, reference units
    bool oneLine = false;
    bool fits = true; // every line inside the box
};

// The text with every line break (CR LF, LF, CR) as U+2028, as it is laid out.
QString DisplayText(const QString& text);

// "￥1,234.50", "-12.5", "1,234,567,890.10", "壹仟贰佰叁拾肆元伍角整", "负伍元整": text that
// must be read whole.
bool IsAmountText(const QString& text);

// The text box of an upright (not rotated, not vertical) object: its box less the gaps,
// in reference units from the object's top left corner.
QSizeF TextBoxSize(const ReportObject& object);

// Sets the object's text in a box of `box` (reference units).
FittedText FitText(const ReportObject& object, const QSizeF& box);

// The height in millimetres the object's box needs for its text to fit at the smallest
// size; 0 when the box is high enough already or the text is not wrapped, upright text.
double NeededBoxHeight(const ReportObject& object);

// Each line of an upright text item as it prints: its characters and its box in
// millimetres from the paper's top left corner (tests and the preview's checks).
struct PrintedLine {
    QString text;
    QRectF rect;
    double pointSize = 0;
};
QVector<PrintedLine> PrintedLines(const ReportObject& item);

} // namespace Report

// Template font names are those of the machines the templates come from; they print
// with installed stand-ins. The AR PL faces keep Chinese text copyable out of a PDF.
namespace Report {
// Maps 宋体/新宋体 (and their "@" vertical forms), 楷体, 黑体 and Arial onto installed
// fonts. Safe to call more than once.
void InstallFontSubstitutions();
// The first of the families that is installed, or an empty text.
QString FirstInstalledFamily(const QStringList& families);
// A face with outlines for emoji and symbols the template's font lacks (Symbola), or
// an empty text. Printers and PDFs leave out the glyphs of colour-bitmap emoji fonts,
// which the window font falls back on.
QString SymbolFallbackFamily();
}
