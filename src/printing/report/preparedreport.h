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

struct PreparedPage {
    QSizeF size;       // paper, mm
    QVector<ReportObject> items;
    QVector<PlacedBand> bands;
    int copy = 0;      // which labelled copy (0-based) the page belongs to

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
    bool isEmpty() const { return pages.isEmpty(); }
    void append(const PreparedReport& other) { pages += other.pages; }
};

} // namespace Report
