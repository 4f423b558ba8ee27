#pragma once
#include "printing/report/dataset.h"

#include <QString>
#include <QVector>

// The texts of text objects: literal text with expressions in square brackets.
//   [frxDsMain."CustomerName"]   a field of a dataset (also written <frxDsMain."CustomerName">)
//   [Page#] [TotalPages#]        page number and page count of the copy being printed
//   [Line#]                      number of the detail row being printed
//   [Date] [Time]                the moment of printing
// A "[" without its "]" is literal text.
namespace Report {

struct Segment {
    enum Kind { Literal, Field, PageNumber, TotalPages, LineNumber, Date, Time };
    Kind kind = Literal;
    QString text;    // Literal: the text; other kinds: the expression as written
    QString dataset; // Field
    QString field;   // Field
};

struct ParsedText {
    QVector<Segment> segments;
    QString error; // the first expression that could not be read, in Chinese; empty when fine
    bool isConstant() const;
};

ParsedText ParseText(const QString& text);

// What an expression sees while a band is printed.
struct EvalContext {
    const DataSets* data = nullptr;
    QString rowDataset;   // the dataset of the detail row being printed, if any
    int row = 0;          // its row; -1 prints its fields empty (a padding row)
    int pageNumber = 0;
    QString totalPages;   // the page count, or a marker replaced when it is known
    int lineNumber = 0;   // 0 outside a detail row
};

// The text with every expression replaced; the format applies to field values.
QString Evaluate(const ParsedText& parsed, const QString& format, const EvalContext& context);

// The dataset field names a text refers to, as "dataset.field" pairs.
QVector<QPair<QString, QString>> ReferencedFields(const ParsedText& parsed);

} // namespace Report
