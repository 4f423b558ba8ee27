#pragma once
#include "printing/report/reportmodel.h"

#include <QSizeF>
#include <QString>
#include <QVector>

// Prepared pages: what layout produces and every painter draws. Items are template
// objects with their final text, placed in millimetres from the paper's top left
// corner, fonts resolved.
namespace Report {

// Where a band landed, for the preview's navigation and for tests.
struct PlacedBand {
    BandKind kind = BandKind::Detail;
    QString name;
    double top = 0;    // mm from the paper's top edge
    double height = 0;
    int row = -1;      // Detail: the dataset row; otherwise -1
};

// A text box whose band had to grow for it: even at the smallest type the text did
// not fit the box and the free room around it.
struct GrownText {
    QString object;  // the object's name
    QString caption; // Chinese: the field it prints ("客户名称"), else the object's name
    double grow = 0; // mm added to the band
    int lines = 0;   // lines of its text that took
};

struct PreparedPage {
    QSizeF size;       // paper, mm
    QVector<ReportObject> items;
    QVector<PlacedBand> bands;
    int copy = 0;      // which labelled copy (0-based) the page belongs to
    QVector<GrownText> grown;

    int countBands(BandKind kind) const;
    const PlacedBand* firstBand(BandKind kind) const;
    // The first text item of that object name, or nullptr.
    const ReportObject* item(const QString& objectName) const;
};

// The line that names note and copy on a continuation page; printing moves it into
// the area the printer can reach when the printer reports a wider top margin.
inline const QString kContinuationStampName = QStringLiteral("ContinuationStamp");

struct PreparedReport {
    QVector<PreparedPage> pages;
    QString templateName; // as the template list shows it, where known (the preview's notes)
    bool isEmpty() const { return pages.isEmpty(); }
    void append(const PreparedReport& other) { pages += other.pages; }
};

} // namespace Report
