#pragma once
#include "printing/report/reportmodel.h"

#include <QByteArray>
#include <QString>

// Reading and writing templates. The file is UTF-8 XML, lengths in millimetres with
// "." decimals. Writing is deterministic: a template read and written again gives the
// same bytes.
namespace Report {

// Parses a template. On failure returns false and *error names the line, column and
// element that are wrong, in Chinese. A template whose lengths no printer could use
// (GeometryProblems) is refused too, named by its file or else by its own name.
bool ReadTemplate(const QByteArray& xml, Template* result, QString* error);
bool LoadTemplateFile(const QString& fileName, Template* result, QString* error);

QByteArray WriteTemplate(const Template& report);
// Writes through a temporary file and renames it, so a failed save leaves the old file.
bool SaveTemplateFile(const QString& fileName, const Template& report, QString* error);

// A length as the file writes it: up to three decimals, no trailing zeros ("102.5").
QString FormatLength(double mm);

} // namespace Report
