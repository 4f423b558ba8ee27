#pragma once
#include <QByteArray>
#include <QString>

// The workbook library writes every number with 16 significant digits, so 93.10 lands
// in the file as 93.09999999999999. These put each worksheet's numbers back in their
// shortest exact form (93.1) by rewriting the zipped workbook.
namespace XlsxNumbers {

// The workbook with every <v> number of its worksheets in shortest round-trip form;
// false (and *out untouched) when the bytes are not a zip this can read.
bool ShortestNumbers(const QByteArray& xlsx, QByteArray* out);

// One part of a zip, inflated; empty when missing or unreadable (tests, checks).
QByteArray ReadPart(const QByteArray& zip, const QString& name);

} // namespace XlsxNumbers
