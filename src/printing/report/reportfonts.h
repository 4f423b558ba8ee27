#pragma once
#include <QString>
#include <QStringList>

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
